// Where a top-level window opens and how wide a message box is: plain
// arithmetic on screen pixels, so it is checked without any window.
#pragma once

namespace placement {

struct Box {
  int x = 0;
  int y = 0;
  int width = 0;
  int height = 0;
};

// The frame of a window `width` x `height` centred on `over`, then moved the
// least that keeps it inside `area` (the available area of its screen). A
// window larger than the area keeps its top-left corner there, so its
// caption and menu stay within reach.
Box CentredInside(const Box& over, int width, int height, const Box& area);

// Room a title bar takes beside its caption's text (the window's icon, its
// buttons, the padding between them and around the text), in line heights
// of the title font: a usual window manager needs about seven.
inline constexpr int kTitleBarExtras = 8;

// The narrowest a message box may be so that a window manager's title bar
// shows its caption whole: the caption's text `captionPixels` wide in the
// title font, plus kTitleBarExtras of its line height `titleLinePixels`, and
// never wider than `areaWidth`.
int CaptionWidth(int captionPixels, int titleLinePixels, int areaWidth);

}  // namespace placement
