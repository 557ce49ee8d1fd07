// Repaints at most once per display frame, however often the program pumps.
//
// The program pumps after every log line; painting each time would cost more
// than the line itself. So a repaint asked for within one display frame of the
// last one is held back, and painted when the frame is over: by a timer of its
// own, at the next pump, or by a socket wait of the windows' thread that is
// still waiting when the frame ends (the window shows each line while the
// session waits for a reply, without painting once per reply against a quick
// server). A wait that may last seconds (a connection, an accept, resolving a
// name) paints what waits before it starts. The windows' loop, the pump and
// the socket waits reach the pacer only through the interchange before the
// thread blocks (wnd_blocking.h), where it registers when it is installed.
//
// Every call does nothing on any thread but the windows' own.
#pragma once

#include <chrono>

namespace wnd {

// One display frame at 60 Hz.
constexpr std::chrono::milliseconds kDisplayFrame{16};

// Makes the pacer once the Qt application exists, and registers it with the
// interchange; later calls change nothing.
void InstallFramePacer();

}  // namespace wnd
