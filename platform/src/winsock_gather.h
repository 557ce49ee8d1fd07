// The sockets' gathered sends, as the windows' loop sees them: before the
// loop waits for the next message, what the sockets gathered goes out, so a
// burst of sends never waits for a socket call that may not come.
#pragma once

namespace win::detail {

// Hands every socket's gathered bytes to the system (at once when none holds any).
void PushGatheredSends();

}  // namespace win::detail
