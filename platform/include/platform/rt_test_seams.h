// Test seams of the run-time half of the layer: the one clock, the local time
// zone, the socket waits, forced failures of the Winsock start-up and of
// gethostname, this computer's name, a way to wait for a started program
// without racing the layer's own reaping, a full disk for the file writes,
// and memory that runs out for the guarded growths. Production code never
// calls these.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace seam {

// The clock: once set, win::_time64 (and everything built on it) reads this
// fixed UTC time until it is set, advanced or reset again.
void SetClock(std::int64_t utcSeconds);
void AdvanceClock(std::int64_t seconds);  // moves a set clock on (sets it from now otherwise)
void ResetClock();                        // back to the system's clock
bool ClockIsSet();

// The local time zone: local time = UTC + offset, without daylight saving.
void SetLocalOffsetSeconds(int offsetSeconds);
void ResetLocalOffset();  // back to the system's time zone

// Socket waits: a select() time-out of t seconds waits t * scale seconds, and
// so do the 80 seconds after which a send or a connection gives up (1.0 at
// start). A scale of 0.001 passes an 80-second reply time-out in 80 ms.
void SetSocketWaitScale(double scale);
double SocketWaitScale();

// The next WSAStartup call fails with this Winsock code (for example 10091,
// WSASYSNOTREADY) and counts no start-up; later calls work again. 0 cancels.
void FailNextWsaStartup(int wsaCode);
// The next gethostname call fails with this code (for example 10093 or 10050),
// which WSAGetLastError then reports. 0 cancels.
void FailNextGethostname(int wsaCode);
// gethostname (and getaddrinfo's empty name for this computer) give this
// name instead of the system's, cut to 255 bytes; the name is still resolved
// for real (a name under ".invalid" never resolves, "localhost" does). An
// empty name puts the system's back.
void SetHostName(std::string_view name);
// How many WSAStartup calls are not yet matched by WSACleanup.
int WsaStartupCount();

// How many writes the socket sends have handed to the system so far: a burst
// of small sends on a socket without delay takes far fewer writes than sends.
std::int64_t SystemSendCount();

// The Winsock code that a failing socket call reports for this errno value.
int WinsockCodeFromErrno(int errnoValue);

// Puts the socket seams above (waits, forced failures, the name) back to
// their start state.
void ResetSocketSeams();

// The Windows command-line rules that win::_spawnvp applies (to each entry of
// its argument list that is not enclosed in quotes): the arguments a started
// program receives from one command line.
std::vector<std::string> SplitCommandLine(std::string_view commandLine);

// Waits until a process started by win::_spawnvp (_P_NOWAIT) has ended and
// been reaped. Result: its exit code (128 + the signal number when a signal
// ended it), or -1 when it did not end within timeoutMs or is not known.
int WaitForSpawnedProcess(std::intptr_t pid, int timeoutMs);
// How many programs win::_spawnvp has started in this process so far: a test
// that compares the count before and after a command knows at once that the
// command started nothing, without waiting for a start that cannot come.
std::size_t SpawnedProgramCount();

// A full disk: after `bytes` more bytes, every write of a stream to the file
// system fails (ENOSPC). Negative: no limit (the start state).
void FailFileWritesAfter(std::int64_t bytes);

// Memory that runs out: after `growths` more guarded growths (win::TryGrow:
// list and combo box items, server records, the entries of a folder search,
// the composer's text buffers, the picture file's buffers) have succeeded,
// the next one fails as an exhausted allocation would; later ones succeed
// again.
// Negative: none fails (the start state).
void FailGrowthAfter(long long growths);
// Whether the failure that FailGrowthAfter set is still to come: false once
// that growth has failed, and when none is set. A test that refuses the n-th
// growth of a command learns from it whether the command grew that often.
bool GrowthFailurePending();
// A small memory budget: every guarded growth of more than `bytes` at once
// fails as one past the budget would, the smaller ones go on as before. 0
// lifts it (the start state).
void LimitGrowthAtOnce(std::size_t bytes);

// Puts every seam above back to its start state: the clock, the time zone,
// the file writes, the sockets and the growths, each by its own reset.
void ResetRuntimeSeams();

}  // namespace seam
