// The aiosmtpd fixture itself, driven by a plain loopback client.
#include "support/aiosmtpd_server.h"

#include <chrono>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "support/loopback_client.h"
#include "support/temp_folder.h"

namespace {

using namespace std::chrono_literals;
using smtp_test::AiosmtpdServer;
using smtp_test::LoopbackClient;

// Limit for each ReceiveLine; every reply in the exchange below must arrive within ten seconds.
constexpr auto kWait = 10000ms;

TEST(AiosmtpdServer, StoresEachMessageAsTheServerTakesIt) {
  pelmora_test::TempFolder folder("aiosmtpd");
  AiosmtpdServer server(folder.Path() / "store");
  // Failure() is streamed so that a server that never listened says why.
  ASSERT_TRUE(server.Listening()) << server.Failure();
  {
    // The client lives only in this block, so it is gone before the server is asked about ended
    // connections.
    LoopbackClient client(server.Port());
    ASSERT_TRUE(client.Connected());
    // Only the reply code and its space are checked; the rest of the greeting is the server's own
    // text.
    EXPECT_EQ(client.ReceiveLine(kWait).substr(0, 4), "220 ");
    // Each command with the exact reply it must get. The DATA step sends dotted lines and a bare
    // CR, and RSET with an argument must be refused with 501.
    const std::pair<const char*, const char*> steps[] = {
        {"HELO me\r\n", "250 aiosmtpd.test\r\n"},
        {"MAIL FROM:<a@b.test>\r\n", "250 OK\r\n"},
        {"RCPT TO:<c@d.test>\r\n", "250 OK\r\n"},
        {"DATA\r\n", "354 End data with <CR><LF>.<CR><LF>\r\n"},
        {"Subject: x\r\n\r\n..\r\n...a\rb\r\n.\r\n", "250 OK stored as 1\r\n"},
        {"RSET x\r\n", "501 Syntax: RSET\r\n"},
        {"QUIT\r\n", "221 Bye\r\n"}};
    for (const auto& [command, reply] : steps) {
      ASSERT_TRUE(client.Send(command));
      EXPECT_EQ(client.ReceiveLine(kWait), reply) << command;
    }
  }
  // The store and dialogue are read only after the server counts the connection as ended, so both
  // are complete.
  ASSERT_TRUE(server.WaitForEndedConnections(1)) << server.Failure();
  const auto messages = server.Messages();
  ASSERT_EQ(messages.size(), 1u);
  // One leading dot of each line is taken away; a bare CR is no line end.
  EXPECT_EQ(messages[0].content, "Subject: x\r\n\r\n.\r\n..a\rb\r\n");
  EXPECT_EQ(messages[0].mailFrom, "a@b.test");
  EXPECT_EQ(messages[0].rcptTos, std::vector<std::string>{"c@d.test"});
  const std::vector<std::string> dialogue = server.Dialogue(1);
  ASSERT_EQ(dialogue.size(), 9u);
  // Client lines are stored with "> ", server replies with "< ", and neither keeps its CR LF.
  EXPECT_EQ(dialogue[1], "> HELO me");
  EXPECT_EQ(dialogue[7], "< 501 Syntax: RSET");
  EXPECT_EQ(dialogue[8], "< 221 Bye");
}

TEST(AiosmtpdServer, AServerThatDoesNotStartSaysWhy) {
  pelmora_test::TempFolder folder("aiosmtpd");
  // The second argument names a script that does not exist, so the server cannot start.
  AiosmtpdServer server(folder.Path() / "store", folder.Path() / "no_such_script.py");
  EXPECT_FALSE(server.Listening());
  EXPECT_NE(server.Failure().find("the server has ended"), std::string::npos) << server.Failure();
  EXPECT_NE(server.Failure().find("no_such_script.py"), std::string::npos) << server.Failure();
  // With no running server, the wait reports false instead of succeeding.
  EXPECT_FALSE(server.WaitForEndedConnections(1));
}

}  // namespace
