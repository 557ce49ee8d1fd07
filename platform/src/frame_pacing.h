// Repaints at most once per display frame, however often the program pumps.
//
// The program pumps after every log line; painting each time would cost more
// than the line itself. So a repaint asked for within one display frame of the
// last one is held back, and painted when the frame is over: by a timer of its
// own, at the next pump, or by a socket wait of the windows' thread that is
// still waiting when the frame ends (the window shows each line while the
// session waits for a reply, without painting once per reply against a quick
// server). A connection paints what waits before it starts, and resolving a
// name (a wait that cannot be cut into frames) does too.
//
// No Qt here: the socket calls use it. Every call does nothing (or says
// nothing waits) on any thread but the windows' own.
#pragma once

#include <chrono>
#include <optional>

namespace wnd {

// One display frame at 60 Hz.
constexpr std::chrono::milliseconds kDisplayFrame{16};

// How long from now the held-back repaint is due: nullopt when nothing is
// held back (or not on the windows' thread), zero or less when it is due.
std::optional<std::chrono::nanoseconds> TimeUntilPaintDue();

// Paints what is held back, at once.
void PaintWhatWaits();

// Paints what is held back if its frame is over.
void PaintIfDue();

}  // namespace wnd
