// The scripted server itself, driven by a plain loopback client.
#include "support/scripted_smtp_server.h"

#include <chrono>

#include <gtest/gtest.h>

#include "support/loopback_client.h"

namespace {

using namespace std::chrono_literals;
using smtp_test::LoopbackClient;
using smtp_test::ScriptedReply;
using smtp_test::ScriptedSmtpServer;
using smtp_test::SmtpEvent;
using smtp_test::SmtpScript;

// An upper bound for each receive and session wait, far above what a loopback reply needs.
constexpr auto kWait = 3000ms;

// With no script the server greets with 220 and answers each command by its verb in any letter
// case, so "rcpt" works too. It replies 354 to DATA and records the raw bytes, each message and
// each command.
TEST(ScriptedSmtpServer, AnswersTheDefaultDialogueAndRecordsEveryByte) {
  ScriptedSmtpServer server;
  ASSERT_TRUE(server.Listening());
  LoopbackClient client(server.Port());
  ASSERT_TRUE(client.Connected());
  EXPECT_EQ(client.ReceiveLine(kWait), "220 rtty.test ESMTP scripted\r\n");
  // Only the first four characters of each reply are checked: the code and the blank that marks a
  // final line.
  const std::pair<const char*, const char*> steps[] = {{"HELO me\r\n", "250 "},
                                                       {"MAIL FROM:<a@b>\r\n", "250 "},
                                                       {"rcpt TO:<c@d>\r\n", "250 "},
                                                       {"DATA\r\n", "354 "}};
  for (const auto& [command, reply] : steps) {
    ASSERT_TRUE(client.Send(command));
    EXPECT_EQ(client.ReceiveLine(kWait).substr(0, 4), reply) << command;
  }
  // The data, with the marker split over three sends.
  ASSERT_TRUE(client.Send("Subject: x\r\n\r\nbody\r\n..\r\nmore\r"));
  ASSERT_TRUE(client.Send("\n."));
  ASSERT_TRUE(client.Send("\r\n"));
  EXPECT_EQ(client.ReceiveLine(kWait), "250 2.0.0 queued as 42\r\n");
  ASSERT_TRUE(client.Send("RSET\r\n"));
  EXPECT_EQ(client.ReceiveLine(kWait), "250 2.0.0 reset\r\n");
  ASSERT_TRUE(client.Send("QUIT\r\n"));
  EXPECT_EQ(client.ReceiveLine(kWait), "221 2.0.0 bye\r\n");
  client.Close();
  ASSERT_TRUE(server.WaitForEndedSessions(1, kWait));

  const auto session = server.Session(0);
  EXPECT_EQ(session.received,
            "HELO me\r\nMAIL FROM:<a@b>\r\nrcpt TO:<c@d>\r\nDATA\r\n"
            "Subject: x\r\n\r\nbody\r\n..\r\nmore\r\n.\r\nRSET\r\nQUIT\r\n");
  // Every line before the dot line, with its CR LF; doubled dots as sent.
  ASSERT_EQ(session.messages.size(), 1u);
  EXPECT_EQ(session.messages[0], "Subject: x\r\n\r\nbody\r\n..\r\nmore\r\n");
  // The end of data counts as a command, giving seven events. text holds the line without its CR
  // LF, as commands[5] shows.
  ASSERT_EQ(session.commands.size(), 7u);
  const SmtpEvent events[] = {SmtpEvent::Helo,      SmtpEvent::Mail, SmtpEvent::Rcpt, SmtpEvent::Data,
                              SmtpEvent::EndOfData, SmtpEvent::Rset, SmtpEvent::Quit};
  for (std::size_t i = 0; i < 7; ++i) {
    EXPECT_EQ(session.commands[i].event, events[i]) << i;
  }
  EXPECT_EQ(session.commands[5].text, "RSET");
  // The client closed first, after QUIT, so the server did not.
  EXPECT_FALSE(session.closedByServer);
}

// Pieces sends each string on its own, 150 ms apart, so each ReceiveOnce gets exactly one line.
TEST(ScriptedSmtpServer, SplitGreetingArrivesInSeparateReceives) {
  ScriptedSmtpServer server(SmtpScript().On(
      SmtpEvent::Greeting, ScriptedReply::Pieces({"220-first line\r\n", "220 second line\r\n"}, 150ms)));
  LoopbackClient client(server.Port());
  EXPECT_EQ(client.ReceiveOnce(kWait), "220-first line\r\n");
  EXPECT_EQ(client.ReceiveOnce(kWait), "220 second line\r\n");
}

TEST(ScriptedSmtpServer, DelayedAndMissingGreetings) {
  ScriptedSmtpServer server(
      SmtpScript().On(SmtpEvent::Greeting, ScriptedReply::Say("220 late").After(300ms)));
  {
    LoopbackClient client(server.Port());
    // Within 100 ms of a 300 ms delay nothing has arrived; ReceiveLine then waits for the late
    // greeting.
    EXPECT_EQ(client.ReceiveOnce(100ms), "");
    EXPECT_EQ(client.ReceiveLine(kWait), "220 late\r\n");
  }
  ASSERT_TRUE(server.WaitForEndedSessions(1, kWait));
  // The new script governs the next connection on the same listener.
  server.SetScript(SmtpScript().On(SmtpEvent::Greeting, ScriptedReply::Silence()));
  LoopbackClient client(server.Port());
  // Starts true, so the check below proves ReceiveOnce cleared it: a silent server keeps the
  // connection open.
  bool closed = true;
  EXPECT_EQ(client.ReceiveOnce(300ms, &closed), "");
  EXPECT_FALSE(closed);
}

TEST(ScriptedSmtpServer, SilenceAndCloseAtAStep) {
  ScriptedSmtpServer server(SmtpScript()
                                .On(SmtpEvent::Helo, ScriptedReply::Silence())
                                .On(SmtpEvent::Mail, ScriptedReply::Say("421 going away").ThenClose()));
  LoopbackClient client(server.Port());
  client.ReceiveLine(kWait);
  client.Send("HELO from me\r\n");
  // Silence at HELO sends nothing but keeps reading commands, so the following MAIL still gets its
  // reply.
  EXPECT_EQ(client.ReceiveOnce(300ms), "");
  client.Send("MAIL FROM:<a@b>\r\n");
  EXPECT_EQ(client.ReceiveLine(kWait), "421 going away\r\n");
  // ThenClose sends the reply and then closes. The client sees the close, and the record has
  // closedByServer set.
  bool closed = false;
  client.ReceiveOnce(kWait, &closed);
  EXPECT_TRUE(closed);
  ASSERT_TRUE(server.WaitForEndedSessions(1, kWait));
  EXPECT_TRUE(server.Session(0).closedByServer);
}

TEST(ScriptedSmtpServer, NthOccurrenceRepliesCountPerSession) {
  // OnNth counts the event within one session. Only the second RCPT of each connection is refused,
  // and the count starts again in the next connection.
  ScriptedSmtpServer server(SmtpScript().OnNth(SmtpEvent::Rcpt, 2, ScriptedReply::Say("550 no such user")));
  for (int session = 0; session < 2; ++session) {
    LoopbackClient client(server.Port());
    client.ReceiveLine(kWait);
    client.Send("RCPT TO:<a@b>\r\n");
    EXPECT_EQ(client.ReceiveLine(kWait).substr(0, 3), "250");
    client.Send("RCPT TO:<a@b>\r\n");
    EXPECT_EQ(client.ReceiveLine(kWait).substr(0, 3), "550");
    client.Send("RCPT TO:<a@b>\r\n");
    EXPECT_EQ(client.ReceiveLine(kWait).substr(0, 3), "250");
  }
  ASSERT_TRUE(server.WaitForEndedSessions(2, kWait));
  EXPECT_EQ(server.SessionCount(), 2u);
  // Only the three RCPT commands are recorded, since the client sent no QUIT.
  EXPECT_EQ(server.Session(1).commands.size(), 3u);
}

// Only a 354 reply puts the server into data mode. After 503 the next line is read as a command,
// so QUIT gets 221 and no message is recorded. Text after the verb does not change the event.
TEST(ScriptedSmtpServer, ADataReplyOtherThan354KeepsCommandMode) {
  ScriptedSmtpServer server(SmtpScript().On(SmtpEvent::Data, ScriptedReply::Say("503 bad sequence")));
  LoopbackClient client(server.Port());
  client.ReceiveLine(kWait);
  client.Send("DATA x\r\n");
  EXPECT_EQ(client.ReceiveLine(kWait), "503 bad sequence\r\n");
  client.Send("QUIT x\r\n");
  EXPECT_EQ(client.ReceiveLine(kWait).substr(0, 3), "221");
  client.Close();
  ASSERT_TRUE(server.WaitForEndedSessions(1, kWait));
  EXPECT_TRUE(server.Session(0).messages.empty());
}

TEST(ScriptedSmtpServer, CountsWithoutKeepingWhenAsked) {
  ScriptedSmtpServer server;
  // received stays empty while receivedCount counts every byte: 8 for "DATA x" with its CR LF,
  // plus 100000, plus 5 for the marker. messageSizes keeps the body plus the CR LF ending its last
  // line, 100002.
  server.SetKeepBytes(false);
  LoopbackClient client(server.Port());
  client.ReceiveLine(kWait);
  client.Send("DATA x\r\n");
  client.ReceiveLine(kWait);
  const std::string body(100000, 'z');
  client.Send(body + "\r\n.\r\n");
  EXPECT_EQ(client.ReceiveLine(kWait).substr(0, 3), "250");
  client.Close();
  ASSERT_TRUE(server.WaitForEndedSessions(1, kWait));
  const auto session = server.Session(0);
  EXPECT_TRUE(session.received.empty());
  EXPECT_EQ(session.receivedCount, 8 + body.size() + 5);
  ASSERT_EQ(session.messageSizes.size(), 1u);
  EXPECT_EQ(session.messageSizes[0], body.size() + 2);
}

// A 200 ms idle limit closes a silent client. The second client, under a 60-second limit, is still
// open when the server leaves scope. The whole block ending within 2.5 s shows the destructor does
// not wait out that limit.
TEST(ScriptedSmtpServer, IdleConnectionIsClosedAndDestructorStopsAnOpenOne) {
  auto started = std::chrono::steady_clock::now();
  {
    ScriptedSmtpServer server;
    server.SetIdleLimit(200ms);
    LoopbackClient idle(server.Port());
    idle.ReceiveLine(kWait);
    bool closed = false;
    idle.ReceiveOnce(kWait, &closed);
    EXPECT_TRUE(closed);
    ASSERT_TRUE(server.WaitForEndedSessions(1, kWait));
    server.SetIdleLimit(60000ms);
    LoopbackClient open(server.Port());
    open.ReceiveLine(kWait);
  }
  EXPECT_LT(std::chrono::steady_clock::now() - started, 2500ms);
}

}  // namespace
