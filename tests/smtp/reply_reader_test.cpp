// Reading replies and logging Winsock errors, on real loopback sockets.
#include "smtp/reply_reader.h"
#include "smtp/smtp_limits.h"

#include <array>
#include <chrono>
#include <string>
#include <thread>

#include <gtest/gtest.h>

#include "session_test_support.h"
#include "support/wait_until.h"

namespace smtp_test {
namespace {

using Lines = std::vector<std::string>;

// Drives ReceiveReply and WaitReadable on a raw Winsock socket connected to the fixture's scripted
// server, outside any session.
class ReplyReaderTest : public SmtpSessionTest {
 protected:
  void TearDown() override {
    // The socket is closed only if Connect made one. WSACleanup runs only if this fixture's own
    // WSAStartup succeeded, which keeps startup and cleanup paired before the base fixture stops
    // the server.
    if (m_socket != win::INVALID_SOCKET) win::closesocket(m_socket);
    if (m_started) win::WSACleanup();
    SmtpSessionTest::TearDown();
  }

  // A connected socket to the scripted server, through the layer.
  win::SOCKET Connect(std::uint16_t port) {
    // The connect result is stored in m_connected, 0 or SOCKET_ERROR, and not asserted, so a test
    // can expect a refused connection.
    win::WSADATA data{};
    m_started = win::WSAStartup(win::MAKEWORD(2, 2), &data) == 0;
    m_socket = win::socket(win::AF_INET, win::SOCK_STREAM, win::IPPROTO_TCP);
    win::sockaddr_in address{};
    address.sin_family = static_cast<win::u_short>(win::AF_INET);
    address.sin_port = win::htons(port);
    address.sin_addr.s_addr = win::htonl(win::INADDR_LOOPBACK);
    m_connected = win::connect(m_socket, reinterpret_cast<const win::sockaddr*>(&address), sizeof(address));
    return m_socket;
  }

  // Every byte is '#', so a test can see exactly where ReceiveReply stopped writing, its
  // terminating NUL included.
  std::array<char, kReplyBufferSize> Filled() {
    std::array<char, kReplyBufferSize> buffer{};
    buffer.fill('#');
    return buffer;
  }

  win::SOCKET m_socket = win::INVALID_SOCKET;
  bool m_started = false;
  int m_connected = win::SOCKET_ERROR;
};

// 200 bytes take two receives of at most kReplyReceiveSize: 128, then 200 - 128 = 72. The first
// receive puts a NUL at index 128 and writes nothing past it.
TEST_F(ReplyReaderTest, A200ByteReplyComesAs128And72) {
  const std::string reply = "250-" + std::string(194, 'y') + "\r\n";
  Server().SetScript(SmtpScript().On(SmtpEvent::Greeting, ScriptedReply::Say(reply)));
  const win::SOCKET s = Connect(Server().Port());
  ASSERT_EQ(m_connected, 0);
  auto buffer = Filled();
  // Let the whole reply arrive before the first receive.
  ASSERT_EQ(WaitReadable(s, 80), 1);
  // Waiting until all 200 bytes are queued proves the cut at 128 comes from the receive size, not
  // from how the server split its sends.
  ASSERT_TRUE(pelmora_test::WaitForBytes(s, static_cast<int>(reply.size())));
  EXPECT_EQ(ReceiveReply(Dialog(), s, buffer, kReplyReceiveSize, 0), 128);
  EXPECT_EQ(std::string(buffer.data(), 128), reply.substr(0, 128));
  EXPECT_EQ(buffer[128], '\0');
  EXPECT_EQ(buffer[129], '#');
  buffer = Filled();
  EXPECT_EQ(ReceiveReply(Dialog(), s, buffer, kReplyReceiveSize, 0), 72);
  EXPECT_EQ(std::string(buffer.data()), reply.substr(128));
  // Receives that return data add no log line.
  EXPECT_TRUE(LogTexts().empty());
}

TEST_F(ReplyReaderTest, AReplyOfExactly128BytesEndsWithANulAtItsEnd) {
  const std::string reply = "220 " + std::string(122, 'z') + "\r\n";
  ASSERT_EQ(reply.size(), 128u);
  Server().SetScript(SmtpScript().On(SmtpEvent::Greeting, ScriptedReply::Say(reply)));
  const win::SOCKET s = Connect(Server().Port());
  auto buffer = Filled();
  EXPECT_EQ(ReceiveReply(Dialog(), s, buffer, kReplyReceiveSize, 0), 128);
  EXPECT_EQ(std::string(buffer.data()), reply);
  // Exactly 128 bytes fill one receive; the NUL lands at index 128, and index 129 keeps its
  // filler.
  EXPECT_EQ(buffer[129], '#');
}

// With no reply, the scaled 80-second wait ends with 0, the marker text in the buffer, the
// time-out line in the log and the socket closed.
TEST_F(ReplyReaderTest, SilenceTimesOutAndTheClosedSocketThenFails) {
  Server().SetScript(SmtpScript().On(SmtpEvent::Greeting, ScriptedReply::Silence()));
  const win::SOCKET s = Connect(Server().Port());
  auto buffer = Filled();
  const auto started = std::chrono::steady_clock::now();
  EXPECT_EQ(ReceiveReply(Dialog(), s, buffer, kReplyReceiveSize, 0), 0);
  const auto waited = std::chrono::steady_clock::now() - started;
  EXPECT_GE(waited, 700ms);  // 80 s at the test's scale is 800 ms
  EXPECT_LT(waited, 5s);
  EXPECT_STREQ(buffer.data(), "[Socket Closed]");
  EXPECT_EQ(LogTexts(), Lines{kTimeoutLine});
  // The server sees the close.
  EXPECT_TRUE(Server().WaitForEndedSessions(1, kSessionWait));

  buffer = Filled();
  // The handle is gone now, so the next read fails at once: it returns -1, writes the other marker
  // and logs the WSAENOTSOCK text. WaitReadable on the handle also returns SOCKET_ERROR.
  EXPECT_EQ(ReceiveReply(Dialog(), s, buffer, kReplyReceiveSize, 0), -1);
  EXPECT_STREQ(buffer.data(), "[WSA Error]");
  EXPECT_EQ(LogTexts(), (Lines{kTimeoutLine, "WSAENOTSOCK - The descriptor is not a socket."}));
  EXPECT_EQ(WaitReadable(s, 1), win::SOCKET_ERROR);
}

// A peer close is a 0-byte receive with an empty string and no log line. Unlike a time-out it
// leaves the socket open, so a second read returns 0 again, not -1.
TEST_F(ReplyReaderTest, APeerCloseGivesAnEmptyReplyAndKeepsTheSocket) {
  Server().SetScript(SmtpScript().On(SmtpEvent::Greeting, ScriptedReply::Close()));
  const win::SOCKET s = Connect(Server().Port());
  auto buffer = Filled();
  EXPECT_EQ(ReceiveReply(Dialog(), s, buffer, kReplyReceiveSize, 0), 0);
  EXPECT_STREQ(buffer.data(), "");
  EXPECT_TRUE(LogTexts().empty());
  // Still open: the next read sees the close again, not a bad handle.
  EXPECT_EQ(ReceiveReply(Dialog(), s, buffer, kReplyReceiveSize, 0), 0);
  EXPECT_TRUE(LogTexts().empty());
}

TEST_F(ReplyReaderTest, WaitReadableTimesOutOrSeesData) {
  Server().SetScript(SmtpScript().On(SmtpEvent::Greeting, ScriptedReply::Say("220 late").After(300ms)));
  const win::SOCKET s = Connect(Server().Port());
  // The greeting comes after 300 ms. A wait of 1 (10 ms at this scale) sees nothing and gives 0; a
  // wait of 80 (800 ms) sees the greeting and gives 1.
  EXPECT_EQ(WaitReadable(s, 1), 0);  // 10 ms at the test's scale
  EXPECT_EQ(WaitReadable(s, 80), 1);
}

TEST_F(ReplyReaderTest, LogWinsockErrorTakesTheLastErrorForZero) {
  std::uint16_t closedPort = 0;
  {
    // The server is destroyed at once, leaving a loopback port with no listener, so the connect
    // below is refused.
    ScriptedSmtpServer gone;
    closedPort = gone.Port();
  }
  Connect(closedPort);
  ASSERT_EQ(m_connected, win::SOCKET_ERROR);
  // With 0, LogWinsockError takes WSAGetLastError, here the refused connect. After
  // WSASetLastError(0) it logs "Error Code 0". A code with no text, such as 11001, is logged as
  // "Error Code" and the number.
  Dialog().LogWinsockError(0);
  Dialog().LogWinsockError(11001);
  win::WSASetLastError(0);
  Dialog().LogWinsockError(0);
  Dialog().LogWinsockError(10047);
  EXPECT_EQ(LogTexts(),
            (Lines{"WSAECONNREFUSED - Connection refused. The attempt to connect was forcefully rejected. ",
                   "Error Code 11001", "Error Code 0",
                   "WSAEAFNOSUPPORT  - Address family not supported by protocol family."}));
}

}  // namespace
}  // namespace smtp_test
