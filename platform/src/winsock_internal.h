// The Winsock constants as the socket sources use them. Include right after
// "platform/winsock.h" and before any POSIX header: the constants are taken
// here under names of their own, since the POSIX headers turn several
// Winsock names into macros.
#pragma once

#include "platform/winsock.h"

#include <cstddef>

namespace win::detail {

constexpr int kWinAfUnspec = win::AF_UNSPEC;
constexpr int kWinAfInet = win::AF_INET;
constexpr int kWinAfInet6 = win::AF_INET6;
constexpr int kWinMsgOob = win::MSG_OOB;
constexpr int kWinMsgPeek = win::MSG_PEEK;
constexpr int kWinMsgDontRoute = 0x4;
constexpr int kWinMsgWaitAll = win::MSG_WAITALL;
constexpr int kWinAiPassive = win::AI_PASSIVE;
constexpr int kWinAiCanonName = win::AI_CANONNAME;
constexpr int kWinAiNumericHost = win::AI_NUMERICHOST;
constexpr int kWinAiNumericServ = win::AI_NUMERICSERV;
constexpr int kWinAiAll = win::AI_ALL;
constexpr int kWinAiAddrConfig = win::AI_ADDRCONFIG;
constexpr int kWinAiV4Mapped = win::AI_V4MAPPED;
constexpr int kWinFdSetSize = win::FD_SETSIZE;
constexpr int kWinSolSocket = win::SOL_SOCKET;
constexpr int kWinSoKeepAlive = win::SO_KEEPALIVE;
constexpr int kWinSoSndBuf = win::SO_SNDBUF;
constexpr int kWinSoRcvBuf = win::SO_RCVBUF;
constexpr int kWinTcpNoDelay = win::TCP_NODELAY;
constexpr int kWinIpprotoTcp = win::IPPROTO_TCP;

// The longest host name Windows hands out, NUL included.
constexpr std::size_t kHostNameBuffer = 256;

}  // namespace win::detail
