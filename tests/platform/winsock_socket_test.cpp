// Winsock over real loopback sockets (127.0.0.1 only).
#include "platform/winsock.h"
#include "rt_test_util.h"
#include "support/full_backlog_peer.h"
#include "support/wait_until.h"
#include "wnd_test_support.h"

#include <cerrno>
#include <chrono>
#include <cstring>
#include <string>
#include <thread>
#include <vector>

namespace {

using rt_test::ReadFileBytes;

constexpr const char* kLoopback = "127.0.0.1";

class WinsockTest : public rt_test::WinsockStartedTest {
 protected:
  static win::sockaddr_in Loopback(win::u_short port) {
    win::sockaddr_in a{};
    a.sin_family = win::AF_INET;
    a.sin_port = win::htons(port);
    EXPECT_EQ(win::inet_pton(win::AF_INET, kLoopback, &a.sin_addr), 1);
    return a;
  }
  static const win::sockaddr* As(const win::sockaddr_in& a) {
    return reinterpret_cast<const win::sockaddr*>(&a);
  }

  // A bound loopback socket on a free port (listening when asked).
  win::SOCKET Bound(win::u_short* port, bool listening) {
    win::SOCKET s = win::socket(win::AF_INET, win::SOCK_STREAM, win::IPPROTO_TCP);
    EXPECT_NE(s, win::INVALID_SOCKET);
    win::sockaddr_in a = Loopback(0);
    EXPECT_EQ(win::bind(s, As(a), sizeof a), 0);
    if (listening) {
      EXPECT_EQ(win::listen(s, 4), 0);
    }
    win::sockaddr_in got{};
    int length = sizeof got;
    EXPECT_EQ(win::getsockname(s, reinterpret_cast<win::sockaddr*>(&got), &length), 0);
    *port = win::ntohs(got.sin_port);
    return s;
  }

  // A connected pair: client and the server's accepted end.
  void Pair(win::SOCKET* client, win::SOCKET* server) {
    win::u_short port = 0;
    win::SOCKET listener = Bound(&port, true);
    *client = win::socket(win::AF_INET, win::SOCK_STREAM, win::IPPROTO_TCP);
    ASSERT_NE(*client, win::INVALID_SOCKET);
    const win::sockaddr_in a = Loopback(port);
    ASSERT_EQ(win::connect(*client, As(a), sizeof a), 0) << win::WSAGetLastError();
    *server = win::accept(listener, nullptr, nullptr);
    ASSERT_NE(*server, win::INVALID_SOCKET);
    win::closesocket(listener);
  }

  static int Readable(win::SOCKET s, long seconds) {
    win::fd_set set;
    win::fd_zero(&set);
    win::fd_add(s, &set);
    win::timeval t{seconds, 0};
    return win::select(0, &set, nullptr, nullptr, &t);
  }
};

TEST_F(WinsockTest, StartupNegotiatesTheVersionAndCountsStartups) {
  const int before = seam::WsaStartupCount();
  win::WSADATA data{};
  ASSERT_EQ(win::WSAStartup(win::MAKEWORD(2, 2), &data), 0);
  EXPECT_EQ(data.wVersion, 0x0202);
  EXPECT_EQ(data.wHighVersion, 0x0202);
  ASSERT_EQ(win::WSAStartup(win::MAKEWORD(1, 1), &data), 0);
  EXPECT_EQ(data.wVersion, 0x0101);
  EXPECT_EQ(seam::WsaStartupCount(), before + 2);
  EXPECT_EQ(win::WSAStartup(win::MAKEWORD(0, 9), &data), win::WSAVERNOTSUPPORTED);
  EXPECT_EQ(win::WSAStartup(win::MAKEWORD(2, 2), nullptr), win::WSAEFAULT);
  EXPECT_EQ(seam::WsaStartupCount(), before + 2);

  seam::FailNextWsaStartup(win::WSASYSNOTREADY);
  EXPECT_EQ(win::WSAStartup(win::MAKEWORD(1, 1), &data), win::WSASYSNOTREADY);
  EXPECT_EQ(seam::WsaStartupCount(), before + 2);
  EXPECT_EQ(win::WSAStartup(win::MAKEWORD(1, 1), &data), 0);  // only the next call fails
  EXPECT_EQ(seam::WsaStartupCount(), before + 3);
}

TEST_F(WinsockTest, CallsWithoutAStartupFailWithNotInitialised) {
  while (seam::WsaStartupCount() > 0) ASSERT_EQ(win::WSACleanup(), 0);
  EXPECT_EQ(win::WSACleanup(), win::SOCKET_ERROR);
  EXPECT_EQ(win::WSAGetLastError(), win::WSANOTINITIALISED);
  EXPECT_EQ(win::socket(win::AF_INET, win::SOCK_STREAM, win::IPPROTO_TCP), win::INVALID_SOCKET);
  EXPECT_EQ(win::WSAGetLastError(), win::WSANOTINITIALISED);
  char name[256];
  EXPECT_EQ(win::gethostname(name, sizeof name), win::SOCKET_ERROR);
  EXPECT_EQ(win::WSAGetLastError(), win::WSANOTINITIALISED);
}

TEST_F(WinsockTest, LastCleanupClosesTheSocketsStillOpen) {
  win::SOCKET s = win::socket(win::AF_INET, win::SOCK_STREAM, win::IPPROTO_TCP);
  ASSERT_NE(s, win::INVALID_SOCKET);
  ASSERT_EQ(win::WSACleanup(), 0);
  win::WSADATA data{};
  ASSERT_EQ(win::WSAStartup(win::MAKEWORD(2, 2), &data), 0);
  EXPECT_EQ(win::send(s, "x", 1, 0), win::SOCKET_ERROR);
  EXPECT_EQ(win::WSAGetLastError(), win::WSAENOTSOCK);
}

TEST_F(WinsockTest, ConnectionToAClosedLoopbackPortIsRefused) {
  win::u_short port = 0;
  win::SOCKET probe = Bound(&port, false);
  ASSERT_EQ(win::closesocket(probe), 0);  // nobody listens on that port now

  win::SOCKET s = win::socket(win::AF_INET, win::SOCK_STREAM, win::IPPROTO_TCP);
  ASSERT_NE(s, win::INVALID_SOCKET);
  const win::sockaddr_in a = Loopback(port);
  EXPECT_EQ(win::connect(s, As(a), sizeof a), win::SOCKET_ERROR);
  EXPECT_EQ(win::WSAGetLastError(), win::WSAECONNREFUSED);
  win::closesocket(s);
}

// A peer whose accept queue is full drops the handshake, and the system
// would go on trying for minutes: connect gives up after the scaled 80
// seconds with WSAETIMEDOUT, and a connection to a peer that accepts still
// goes through on the same terms.
TEST_F(WinsockTest, ConnectionToAPeerThatNeverAcceptsTimesOut) {
  const pelmora_test::FullBacklogPeer peer;
  ASSERT_TRUE(peer.Full());
  seam::SetSocketWaitScale(0.002);  // 80 s become 160 ms
  win::SOCKET s = win::socket(win::AF_INET, win::SOCK_STREAM, win::IPPROTO_TCP);
  ASSERT_NE(s, win::INVALID_SOCKET);
  const win::sockaddr_in a = Loopback(peer.Port());
  const auto started = std::chrono::steady_clock::now();
  EXPECT_EQ(win::connect(s, As(a), sizeof a), win::SOCKET_ERROR);
  const auto waited = std::chrono::steady_clock::now() - started;
  EXPECT_EQ(win::WSAGetLastError(), win::WSAETIMEDOUT);
  EXPECT_GE(waited, std::chrono::milliseconds(160));
  EXPECT_LT(waited, std::chrono::seconds(20));
  win::closesocket(s);

  win::SOCKET client = win::INVALID_SOCKET, server = win::INVALID_SOCKET;
  Pair(&client, &server);  // connects within the same scaled wait
  ASSERT_EQ(win::send(client, "HELO\r\n", 6, 0), 6);
  ASSERT_TRUE(pelmora_test::WaitForBytes(server, 6));
  std::string got(6, '\0');
  EXPECT_EQ(win::recv(server, got.data(), 6, 0), 6);
  EXPECT_EQ(got, "HELO\r\n");
  win::closesocket(client);
  win::closesocket(server);
}

TEST_F(WinsockTest, ConnectRefusesTheAnyAddressAndPortZero) {
  win::SOCKET s = win::socket(win::AF_INET, win::SOCK_STREAM, win::IPPROTO_TCP);
  win::sockaddr_in any{};
  any.sin_family = win::AF_INET;
  any.sin_port = win::htons(25);
  EXPECT_EQ(win::connect(s, As(any), sizeof any), win::SOCKET_ERROR);
  EXPECT_EQ(win::WSAGetLastError(), win::WSAEADDRNOTAVAIL);
  const win::sockaddr_in zero = Loopback(0);
  EXPECT_EQ(win::connect(s, As(zero), sizeof zero), win::SOCKET_ERROR);
  EXPECT_EQ(win::WSAGetLastError(), win::WSAEADDRNOTAVAIL);
  EXPECT_EQ(win::connect(s, nullptr, 0), win::SOCKET_ERROR);
  EXPECT_EQ(win::WSAGetLastError(), win::WSAEFAULT);
  win::closesocket(s);
}

TEST_F(WinsockTest, ClosedHandleFailsWithNotSockEvenAfterItsDescriptorIsReused) {
  win::SOCKET client = 0, server = 0;
  Pair(&client, &server);
  ASSERT_EQ(win::closesocket(client), 0);

  // The OS hands the freed descriptor to whatever opens next.
  win::SOCKET fresh = win::socket(win::AF_INET, win::SOCK_STREAM, win::IPPROTO_TCP);
  ASSERT_NE(fresh, win::INVALID_SOCKET);
  EXPECT_NE(fresh, client);
  win::FILE* f = win::fopen("untouched.txt", "wb");
  ASSERT_NE(f, nullptr);
  win::fputs("kept", f);
  win::fflush(f);

  char buffer[16];
  EXPECT_EQ(win::send(client, "QUIT x\r\n", 8, 0), win::SOCKET_ERROR);
  EXPECT_EQ(win::WSAGetLastError(), win::WSAENOTSOCK);
  EXPECT_EQ(win::recv(client, buffer, sizeof buffer, 0), win::SOCKET_ERROR);
  EXPECT_EQ(win::WSAGetLastError(), win::WSAENOTSOCK);
  EXPECT_EQ(Readable(client, 1), win::SOCKET_ERROR);
  EXPECT_EQ(win::WSAGetLastError(), win::WSAENOTSOCK);
  EXPECT_EQ(win::closesocket(client), win::SOCKET_ERROR);
  EXPECT_EQ(win::WSAGetLastError(), win::WSAENOTSOCK);
  EXPECT_EQ(win::shutdown(client, win::SD_BOTH), win::SOCKET_ERROR);
  EXPECT_EQ(win::WSAGetLastError(), win::WSAENOTSOCK);

  win::fclose(f);
  EXPECT_EQ(ReadFileBytes("untouched.txt"), "kept");
  // The fresh socket works as its own.
  win::u_short port = 0;
  win::SOCKET listener = Bound(&port, true);
  const win::sockaddr_in a = Loopback(port);
  EXPECT_EQ(win::connect(fresh, As(a), sizeof a), 0);
  win::closesocket(listener);
  win::closesocket(fresh);
  win::closesocket(server);
}

TEST_F(WinsockTest, SendAndReceiveOnceAtATimeUpToTheGivenSize) {
  win::SOCKET client = 0, server = 0;
  Pair(&client, &server);
  const std::string reply(200, 'r');
  ASSERT_EQ(win::send(server, reply.data(), static_cast<int>(reply.size()), 0), 200);
  ASSERT_EQ(Readable(client, 5), 1);
  ASSERT_TRUE(pelmora_test::WaitForBytes(client, 200));
  char buffer[130];
  EXPECT_EQ(win::recv(client, buffer, 128, 0), 128);
  EXPECT_EQ(win::recv(client, buffer, 128, 0), 72);

  // The peer's close makes the socket readable, and recv gives 0.
  win::closesocket(server);
  EXPECT_EQ(Readable(client, 5), 1);
  EXPECT_EQ(win::recv(client, buffer, 128, 0), 0);
  win::closesocket(client);
}

// Everything that arrives on a socket until `count` bytes came or the peer
// ends (or nothing comes for the generous wait).
std::string ReceiveUpTo(win::SOCKET s, std::size_t count) {
  std::string got;
  char buffer[4096];
  while (got.size() < count) {
    win::fd_set set;
    win::fd_zero(&set);
    win::fd_add(s, &set);
    win::timeval t{10, 0};
    if (win::select(0, &set, nullptr, nullptr, &t) != 1) break;
    const int n = win::recv(s, buffer, sizeof buffer, 0);
    if (n <= 0) break;
    got.append(buffer, static_cast<std::size_t>(n));
  }
  return got;
}

void SetNoDelay(win::SOCKET s, int on) {
  ASSERT_EQ(
      win::setsockopt(s, win::IPPROTO_TCP, win::TCP_NODELAY, reinterpret_cast<const char*>(&on), sizeof on),
      0);
}

// A no-delay socket gathers a burst of sends; every byte still reaches the
// peer, in order, however the burst ends: by a wait on the socket, by
// turning no-delay off, by a shutdown, or by a close with a reply left
// unread (which resets the connection).
TEST_F(WinsockTest, ABurstOfSendsOnANoDelaySocketArrivesWholeHoweverItEnds) {
  enum class End { Close, Shutdown, Select, Receive, DelayOn };
  const struct {
    const char* name;
    End end;
  } rows[] = {{"closesocket", End::Close},
              {"shutdown", End::Shutdown},
              {"select", End::Select},
              {"recv", End::Receive},
              {"no-delay off", End::DelayOn}};
  for (const auto& row : rows) {
    SCOPED_TRACE(row.name);
    win::SOCKET client = 0, server = 0;
    Pair(&client, &server);
    SetNoDelay(client, 1);
    const std::string reply = "250 2.0.0 queued\r\n";
    ASSERT_EQ(win::send(server, reply.data(), static_cast<int>(reply.size()), 0),
              static_cast<int>(reply.size()));
    ASSERT_EQ(Readable(client, 5), 1);  // the reply waits, unread

    std::string expected;
    const auto send = [&](const std::string& bytes) {
      expected += bytes;
      return win::send(client, bytes.data(), static_cast<int>(bytes.size()), 0) ==
             static_cast<int>(bytes.size());
    };
    ASSERT_TRUE(send("RSET 250 2.0.0 queued\r\n"));
    for (int i = 0; i < 20; ++i) ASSERT_TRUE(send(std::string(512, static_cast<char>('a' + i))));
    ASSERT_TRUE(send("QUIT NoBody\r\n"));
    char unread[64];
    switch (row.end) {
      case End::Close:
        win::closesocket(client);
        break;
      case End::Shutdown:
        ASSERT_EQ(win::shutdown(client, win::SD_SEND), 0);
        break;
      case End::Select:
        EXPECT_EQ(Readable(client, 0), 1);
        break;
      case End::Receive:
        EXPECT_EQ(win::recv(client, unread, sizeof unread, 0), static_cast<int>(reply.size()));
        break;
      case End::DelayOn:
        SetNoDelay(client, 0);
        break;
    }

    const std::string got = ReceiveUpTo(server, expected.size());
    EXPECT_EQ(got.size(), expected.size());
    EXPECT_TRUE(got == expected);
    win::closesocket(server);
    if (row.end != End::Close) win::closesocket(client);
  }
}

// The first send of a burst goes at once: a lone command reaches the peer
// although the program makes no other call on the socket.
TEST_F(WinsockTest, ALoneSendOnANoDelaySocketGoesAtOnce) {
  win::SOCKET client = 0, server = 0;
  Pair(&client, &server);
  SetNoDelay(client, 1);
  for (const std::string line : {"HELO from here\r\n", "MAIL FROM:<a@b.test>\r\n"}) {
    ASSERT_EQ(win::send(client, line.data(), static_cast<int>(line.size()), 0),
              static_cast<int>(line.size()));
    EXPECT_EQ(ReceiveUpTo(server, line.size()), line);
    // The peer's answer, waited for, ends the burst: the next send is again
    // the first of one.
    ASSERT_EQ(win::send(server, "250 ok\r\n", 8, 0), 8);
    ASSERT_EQ(Readable(client, 5), 1);
    EXPECT_EQ(ReceiveUpTo(client, 8), "250 ok\r\n");
  }
  win::closesocket(client);
  win::closesocket(server);
}

// Many small sends in a row cost few writes to the system on a no-delay
// socket (a write per send without it), with the same bytes in order.
TEST_F(WinsockTest, ManySmallSendsOnANoDelaySocketTakeFewWrites) {
  constexpr int kSends = 400;
  constexpr int kSize = 512;
  const struct {
    const char* name;
    int noDelay;
  } rows[] = {{"no delay", 1}, {"Nagle", 0}};
  for (const auto& row : rows) {
    SCOPED_TRACE(row.name);
    win::SOCKET client = 0, server = 0;
    Pair(&client, &server);
    SetNoDelay(client, row.noDelay);
    std::string expected;
    for (int i = 0; i < kSends; ++i) expected += std::string(kSize, static_cast<char>('!' + i % 90));
    std::string got;
    std::thread reader([&] { got = ReceiveUpTo(server, expected.size()); });
    const std::int64_t before = seam::SystemSendCount();
    for (int i = 0; i < kSends; ++i) {
      ASSERT_EQ(win::send(client, expected.data() + i * kSize, kSize, 0), kSize);
    }
    ASSERT_EQ(win::shutdown(client, win::SD_SEND), 0);
    const std::int64_t writes = seam::SystemSendCount() - before;
    reader.join();
    EXPECT_TRUE(got == expected) << got.size();
    if (row.noDelay) {
      EXPECT_LE(writes, kSends / 8);
    } else {
      EXPECT_GE(writes, kSends);
    }
    win::closesocket(client);
    win::closesocket(server);
  }
}

// A burst whose program makes no further call on the socket but goes back to
// waiting for its windows' messages: the gathered sends go out before the
// loop waits.
class WinsockInWindowsLoopTest : public WinsockTest {
 protected:
  void SetUp() override {
    WinsockTest::SetUp();
    wndtest::StartWindows();
  }
  void TearDown() override {
    wndtest::EndWindows();
    WinsockTest::TearDown();
  }
};

struct LoopBurst {
  win::SOCKET client = win::INVALID_SOCKET;
  win::SOCKET server = win::INVALID_SOCKET;
  std::string expected;
  std::thread watcher;
};
LoopBurst g_loopBurst;

// Whether every byte of the burst waits at the peer (nothing is taken).
bool PeerHasTheBurst() {
  win::fd_set set;
  win::fd_zero(&set);
  win::fd_add(g_loopBurst.server, &set);
  win::timeval none{0, 0};
  if (win::select(0, &set, nullptr, nullptr, &none) != 1) return false;
  std::string peeked(g_loopBurst.expected.size(), '\0');
  const int n = win::recv(g_loopBurst.server, peeked.data(), static_cast<int>(peeked.size()), win::MSG_PEEK);
  return n == static_cast<int>(peeked.size()) && peeked == g_loopBurst.expected;
}

// Sends a burst and goes back to the loop; a thread of the peer's side ends
// the dialog once the whole burst has come (or it never came).
INT_PTR BurstThenWaitProc(HWND dialog, UINT message, WPARAM, LPARAM) {
  if (message != WM_INITDIALOG) return FALSE;
  for (int i = 0; i < 3; ++i) {
    const std::string line = "NOOP " + std::to_string(i) + "\r\n";
    g_loopBurst.expected += line;
    win::send(g_loopBurst.client, line.data(), static_cast<int>(line.size()), 0);
  }
  g_loopBurst.watcher = std::thread([dialog] {
    const bool came = pelmora_test::WaitUntil(PeerHasTheBurst);
    seam::PostTask([dialog, came] { EndDialog(dialog, came ? IDOK : IDABORT); });
  });
  return TRUE;
}

TEST_F(WinsockInWindowsLoopTest, ABurstGoesOutWhenTheWindowsLoopWaits) {
  g_loopBurst.expected.clear();
  Pair(&g_loopBurst.client, &g_loopBurst.server);
  SetNoDelay(g_loopBurst.client, 1);
  EXPECT_EQ(DialogBoxParamA(AfxGetInstanceHandle(), MAKEINTRESOURCEA(wndtest::kPlainDialog), nullptr,
                            BurstThenWaitProc, 0),
            IDOK);
  if (g_loopBurst.watcher.joinable()) g_loopBurst.watcher.join();
  win::closesocket(g_loopBurst.client);
  win::closesocket(g_loopBurst.server);
}

TEST_F(WinsockTest, SendToAClosedPeerFailsWithAWinsockCodeAndNoSignal) {
  win::SOCKET client = 0, server = 0;
  Pair(&client, &server);
  win::closesocket(server);
  // The first sends may still go out; the peer's reset makes a later one fail.
  ASSERT_TRUE(
      pelmora_test::WaitUntil([&] { return win::send(client, "DATA x\r\n", 8, 0) == win::SOCKET_ERROR; }));
  // ... and the test program is still alive.
  const int code = win::WSAGetLastError();
  EXPECT_TRUE(code == win::WSAECONNRESET || code == win::WSAECONNABORTED) << code;
  win::closesocket(client);
}

TEST_F(WinsockTest, SendAfterOurOwnShutdownFailsWithShutdown) {
  win::SOCKET client = 0, server = 0;
  Pair(&client, &server);
  ASSERT_EQ(win::shutdown(client, win::SD_SEND), 0);
  EXPECT_EQ(win::send(client, "x", 1, 0), win::SOCKET_ERROR);
  EXPECT_EQ(win::WSAGetLastError(), win::WSAESHUTDOWN);
  win::closesocket(client);
  win::closesocket(server);
}

TEST_F(WinsockTest, WaitScaleLetsAnEightySecondTimeoutPassQuickly) {
  win::SOCKET client = 0, server = 0;
  Pair(&client, &server);
  seam::SetSocketWaitScale(0.001);
  const auto start = std::chrono::steady_clock::now();
  EXPECT_EQ(Readable(client, 80), 0);  // the server stays silent
  const auto waited = std::chrono::steady_clock::now() - start;
  EXPECT_GE(waited, std::chrono::milliseconds(75));
  EXPECT_LT(waited, std::chrono::milliseconds(1000));

  // Data that is already there ends the wait at once.
  seam::SetSocketWaitScale(1.0);
  ASSERT_EQ(win::send(server, "220 ready\r\n", 11, 0), 11);
  const auto again = std::chrono::steady_clock::now();
  EXPECT_EQ(Readable(client, 80), 1);
  EXPECT_LT(std::chrono::steady_clock::now() - again, std::chrono::seconds(5));
  win::closesocket(client);
  win::closesocket(server);
}

TEST_F(WinsockTest, SelectKeepsOnlyReadySocketsAndRefusesEmptySets) {
  win::SOCKET a = 0, aPeer = 0, b = 0, bPeer = 0;
  Pair(&a, &aPeer);
  Pair(&b, &bPeer);
  ASSERT_EQ(win::send(bPeer, "250 ok\r\n", 8, 0), 8);
  win::fd_set set;
  win::fd_zero(&set);
  win::fd_add(a, &set);
  win::fd_add(b, &set);
  win::fd_add(b, &set);  // added once only
  EXPECT_EQ(set.fd_count, 2u);
  win::timeval t{5, 0};
  EXPECT_EQ(win::select(0, &set, nullptr, nullptr, &t), 1);
  EXPECT_FALSE(win::fd_isset(a, &set));
  EXPECT_TRUE(win::fd_isset(b, &set));

  win::fd_set empty;
  win::fd_zero(&empty);
  EXPECT_EQ(win::select(0, &empty, nullptr, nullptr, &t), win::SOCKET_ERROR);
  EXPECT_EQ(win::WSAGetLastError(), win::WSAEINVAL);
  for (win::SOCKET s : {a, aPeer, b, bPeer}) win::closesocket(s);
}

TEST_F(WinsockTest, ErrnoValuesMapToTheWinsockCodes) {
  struct Case {
    int errnoValue;
    int code;
  };
  const std::vector<Case> cases = {
      {ECONNREFUSED, 10061}, {ETIMEDOUT, 10060},    {EHOSTUNREACH, 10065},    {ENETUNREACH, 10051},
      {ECONNRESET, 10054},   {EPIPE, 10054},        {EBADF, 10038},           {ENOTSOCK, 10038},
      {EINTR, 10004},        {EACCES, 10013},       {EFAULT, 10014},          {EINVAL, 10022},
      {EMFILE, 10024},       {EWOULDBLOCK, 10035},  {EINPROGRESS, 10036},     {EALREADY, 10037},
      {EPROTOTYPE, 10041},   {ENOPROTOOPT, 10042},  {EPROTONOSUPPORT, 10043}, {ESOCKTNOSUPPORT, 10044},
      {EPFNOSUPPORT, 10046}, {EAFNOSUPPORT, 10047}, {EADDRINUSE, 10048},      {EADDRNOTAVAIL, 10049},
      {ENETDOWN, 10050},     {ENETRESET, 10052},    {ECONNABORTED, 10053},    {ENOBUFS, 10055},
      {EISCONN, 10056},      {ENOTCONN, 10057},     {ESHUTDOWN, 10058},       {EHOSTDOWN, 10064},
      {EOPNOTSUPP, 10045},   {EMSGSIZE, 10040},
  };
  for (const Case& c : cases) EXPECT_EQ(seam::WinsockCodeFromErrno(c.errnoValue), c.code) << c.errnoValue;
}

TEST(WinsockByteOrderTest, HostAndNetworkOrder) {
  EXPECT_EQ(win::htons(25), 0x1900);
  EXPECT_EQ(win::ntohs(win::htons(65535)), 65535);
  EXPECT_EQ(win::htonl(win::INADDR_LOOPBACK), 0x0100007Fu);
  EXPECT_EQ(win::MAKEWORD(2, 2), 0x0202);
}

// A peer that takes nothing: a send gives up after the scaled 80 seconds
// with WSAETIMEDOUT (on a no-delay socket, the send that finds its gathering
// full and cannot write it out), every later send fails at once the same
// way, and a peer that reads slowly but steadily never times a send out.
TEST_F(WinsockTest, SendToAPeerThatStopsReadingTimesOut) {
  win::SOCKET client = win::INVALID_SOCKET;
  win::SOCKET server = win::INVALID_SOCKET;
  const struct {
    const char* name;
    int noDelay;
    std::size_t size;
  } rows[] = {{"1-MiB sends", 0, 1u << 20}, {"512-byte sends without delay", 1, 512}};
  for (const auto& row : rows) {
    SCOPED_TRACE(row.name);
    Pair(&client, &server);
    SetNoDelay(client, row.noDelay);
    seam::SetSocketWaitScale(0.002);  // 80 s become 160 ms
    const std::string block(row.size, 'x');
    const auto started = std::chrono::steady_clock::now();
    int result = 0;
    for (std::size_t sent = 0; sent < (256u << 20) && result != win::SOCKET_ERROR; sent += row.size) {
      result = win::send(client, block.data(), static_cast<int>(block.size()), 0);
    }
    const auto waited = std::chrono::steady_clock::now() - started;
    ASSERT_EQ(result, win::SOCKET_ERROR);
    EXPECT_EQ(win::WSAGetLastError(), win::WSAETIMEDOUT);
    EXPECT_GE(waited, std::chrono::milliseconds(160));
    EXPECT_LT(waited, std::chrono::seconds(20));
    EXPECT_EQ(win::send(client, "a", 1, 0), win::SOCKET_ERROR);
    EXPECT_EQ(win::WSAGetLastError(), win::WSAETIMEDOUT);
    win::closesocket(client);
    win::closesocket(server);
  }

  // 4 MiB through a reader that takes 64 KiB every 20 ms: each wait for room
  // is short, so the whole send goes through although it lasts longer than
  // the scaled time-out (1.6 s here, above TCP's own pauses for a window).
  seam::SetSocketWaitScale(0.02);
  Pair(&client, &server);
  std::thread reader([server] {
    std::vector<char> buffer(1 << 16);
    for (std::size_t got = 0; got < (4u << 20);) {
      std::this_thread::sleep_for(std::chrono::milliseconds(20));
      const int n = win::recv(server, buffer.data(), static_cast<int>(buffer.size()), 0);
      if (n <= 0) break;
      got += static_cast<std::size_t>(n);
    }
  });
  const std::string large(4u << 20, 'y');
  EXPECT_EQ(win::send(client, large.data(), static_cast<int>(large.size()), 0),
            static_cast<int>(large.size()));
  win::closesocket(client);  // the reader's next receive ends, whatever came
  reader.join();
  win::closesocket(server);
}

TEST_F(WinsockTest, SocketOptionsSetAndReadBack) {
  win::SOCKET s = win::socket(win::AF_INET, win::SOCK_STREAM, win::IPPROTO_TCP);
  ASSERT_NE(s, win::INVALID_SOCKET);
  const auto get = [s](int level, int name) {
    int value = -1;
    int length = sizeof value;
    EXPECT_EQ(win::getsockopt(s, level, name, reinterpret_cast<char*>(&value), &length), 0);
    EXPECT_EQ(length, static_cast<int>(sizeof value));
    return value;
  };
  const auto set = [s](int level, int name, int value) {
    return win::setsockopt(s, level, name, reinterpret_cast<const char*>(&value), sizeof value);
  };
  EXPECT_EQ(get(win::IPPROTO_TCP, win::TCP_NODELAY), 0);
  EXPECT_EQ(set(win::IPPROTO_TCP, win::TCP_NODELAY, 1), 0);
  EXPECT_EQ(get(win::IPPROTO_TCP, win::TCP_NODELAY), 1);
  EXPECT_EQ(set(win::SOL_SOCKET, win::SO_KEEPALIVE, 7), 0);
  EXPECT_EQ(get(win::SOL_SOCKET, win::SO_KEEPALIVE), 1);
  EXPECT_EQ(set(win::SOL_SOCKET, win::SO_SNDBUF, 1 << 16), 0);
  EXPECT_GE(get(win::SOL_SOCKET, win::SO_SNDBUF), 1 << 16);
  // An option the layer does not offer, a short value, a closed socket.
  EXPECT_EQ(set(win::SOL_SOCKET, 0x7777, 1), win::SOCKET_ERROR);
  EXPECT_EQ(win::WSAGetLastError(), win::WSAENOPROTOOPT);
  EXPECT_EQ(set(win::IPPROTO_UDP, win::TCP_NODELAY, 1), win::SOCKET_ERROR);
  EXPECT_EQ(win::WSAGetLastError(), win::WSAENOPROTOOPT);
  const char one = 1;
  EXPECT_EQ(win::setsockopt(s, win::IPPROTO_TCP, win::TCP_NODELAY, &one, 1), win::SOCKET_ERROR);
  EXPECT_EQ(win::WSAGetLastError(), win::WSAEFAULT);
  win::closesocket(s);
  EXPECT_EQ(set(win::IPPROTO_TCP, win::TCP_NODELAY, 1), win::SOCKET_ERROR);
  EXPECT_EQ(win::WSAGetLastError(), win::WSAENOTSOCK);
}

}  // namespace
