// Throughput of real sessions against the scripted server on loopback, or
// against an SMTP server of your own (--host, --port):
//   (a) many small queued files in one session, for each count given,
//   (b) one large file.
// Prints wall time, rate and peak resident memory for each. Each case runs
// in a child process of its own, so that its memory figures start clean.
//
//   smtp_bench [--files N[,N...]] [--file-size BYTES] [--large-mib N]
//              [--only files|large] [--host ADDRESS] [--port PORT]
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include <platform/rt_test_seams.h>
#include <platform/test_seams.h>

#include "app/pelmora_dlg.h"
#include "bench/bench_process.h"
#include "res/pelmora_resources.h"
#include "res/resource.h"
#include "support/scripted_smtp_server.h"

namespace {

using Clock = std::chrono::steady_clock;

// main copies each of fileCounts into files in turn before that case's child starts.
struct Options {
  std::vector<int> fileCounts = {100, 1000, 10000};
  int files = 1000;  // the count of the case running now
  std::string host;  // empty: the scripted server on 127.0.0.1
  // Used only with host set; otherwise the scripted server's own port takes its place.
  int port = 0;
  // Bytes of each (a) message file, at least 1.
  std::size_t fileSize = 2048;
  // Size of the (b) file in MiB, at least 1.
  std::size_t largeMiB = 200;
  // Empty runs both cases; "files" or "large" runs that one alone.
  std::string only;
};

using bench::PeakResidentMiB;

// A text of CR LF lines, `size` bytes long.
std::string MessageText(std::size_t size, int number) {
  // Adds the numbered line, cut where needed, then CR LF whenever both bytes still fit. When a
  // single byte is left, it becomes "X", so the text is exactly `size` bytes. For a size one byte
  // over the line's length, the result is the line plus "X".
  std::string text;
  std::string line =
      "NR " + std::to_string(number) + " RTTY BULLETIN THE QUICK BROWN FOX JUMPS OVER THE LAZY DOG";
  while (text.size() < size) {
    text += line.substr(0, std::min(line.size(), size - text.size()));
    if (text.size() + 2 <= size)
      text += "\r\n";
    else if (text.size() < size)
      text += "X";
  }
  return text;
}

void WriteLargeFile(const std::filesystem::path& path, std::size_t bytes) {
  std::string block;
  // With CR LF each line is 100 bytes; the block stops at 656 lines, 65,600 bytes, the first count
  // reaching 64 KiB.
  const std::string line(98, 'R');
  while (block.size() < 64 * 1024) block += line + "\r\n";
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  std::size_t written = 0;
  while (written < bytes) {
    // The last write is cut so the file is exactly `bytes` long, and only one block is ever held
    // in memory.
    const std::size_t n = std::min(block.size(), bytes - written);
    out.write(block.data(), static_cast<std::streamsize>(n));
    written += n;
  }
}

// Holds one sending setup: a scripted loopback server unless a host was given, and a created main
// dialog with server name, sender, subject, address and port filled in. The destructor destroys
// the dialog and then clears g_mainDlg.
struct Session {
  std::unique_ptr<smtp_test::ScriptedSmtpServer> server;
  std::unique_ptr<CPelmoraDlg> dialog;

  explicit Session(const Options& options) {
    std::string host = options.host;
    int port = options.port;
    if (host.empty()) {
      server = std::make_unique<smtp_test::ScriptedSmtpServer>();
      server->SetKeepBytes(false);
      host = "127.0.0.1";
      // The scripted server's port replaces any --port given.
      port = server->Port();
    }
    seam::StartApplication(&PelmoraResources());
    seam::SetTestMode(true);
    dialog = std::make_unique<CPelmoraDlg>();
    dialog->Create(IDD_PELMORA_DIALOG);
    dialog->m_ComboServer.SetWindowText("bench");
    dialog->m_EditMailFrom.SetWindowText("K1ABC");
    dialog->m_EditSubject.SetWindowText("Default");
    dialog->m_ComboAddress.SetWindowText(host.c_str());
    dialog->m_ComboPort.SetWindowText(std::to_string(port).c_str());
    // Clears any queue the dialog loaded on creation, so only the files a case adds are sent.
    dialog->m_ListQueue.ResetContent();
  }

  ~Session() {
    dialog->DestroyWindow();
    dialog.reset();
    g_mainDlg = nullptr;
  }

  // Runs the session; its wall time in seconds.
  double Run() {
    // The time covers SendQueuedMail alone. The wait afterwards, up to 30 s for the scripted
    // server to see one session end, lets Delivered and RunLarge read its record without adding to
    // the time.
    const auto started = Clock::now();
    dialog->SendQueuedMail();
    const double seconds = std::chrono::duration<double>(Clock::now() - started).count();
    if (server) server->WaitForEndedSessions(1, std::chrono::seconds(30));
    return seconds;
  }

  // Messages the server took: what the scripted server recorded, or, with
  // an outside server, the 250 replies to the end of data in the log.
  std::size_t Delivered() const {
    if (server) return server->Session(0).messageSizes.size();
    std::size_t count = 0;
    // A log line containing "> 250" counts only when it comes right after a line with "characters
    // successfully sent"; any other line there ends the pairing.
    bool afterTotals = false;
    for (int i = 0; i < dialog->m_ListLog.GetCount(); ++i) {
      // GetTextLen leaves out the NUL, hence the + 1 that gives GetText room for it.
      std::string item(static_cast<std::size_t>(dialog->m_ListLog.GetTextLen(i)) + 1, '\0');
      dialog->m_ListLog.GetText(i, item.data());
      const std::string_view text(item.c_str());
      if (text.find("characters successfully sent") != std::string_view::npos) {
        afterTotals = true;
      } else if (afterTotals) {
        count += text.find("> 250") != std::string_view::npos ? 1 : 0;
        afterTotals = false;
      }
    }
    return count;
  }
};

// Writes options.files message files under q, queues each one and sends them all in one session.
// It succeeds only when the server took every file.
int RunFiles(const Options& options, const std::filesystem::path& dir) {
  Session session(options);
  std::filesystem::create_directories(dir / "q");
  for (int i = 0; i < options.files; ++i) {
    const auto path = dir / "q" / ("MSG" + std::to_string(i) + ".txt");
    std::ofstream(path, std::ios::binary) << MessageText(options.fileSize, i);
    session.dialog->m_ListQueue.AddString(path.string().c_str());
  }
  // Peak resident memory only rises, so peak - idle is what sending added; the print spreads it
  // over the log lines left.
  const double idle = PeakResidentMiB();
  const double seconds = session.Run();
  const double peak = PeakResidentMiB();
  const std::size_t delivered = session.Delivered();
  const int logLines = session.dialog->m_ListLog.GetCount();
  std::printf(
      "(a) %d queued files of %zu bytes, one session: %.3f s, %.1f messages/s, "
      "peak RSS %.1f MiB (idle %.1f MiB, +%.1f MiB, %.2f KiB per log line of %d); server took %zu messages\n",
      options.files, options.fileSize, seconds, options.files / seconds, peak, idle, peak - idle,
      (peak - idle) * 1024.0 / std::max(1, logLines), logLines, delivered);
  return delivered == static_cast<std::size_t>(options.files) ? 0 : 1;
}

int RunLarge(const Options& options, const std::filesystem::path& dir) {
  // The default 200 gives 209,715,200 bytes.
  const std::size_t bytes = options.largeMiB * 1024 * 1024;
  const auto path = dir / "LARGE.TXT";
  WriteLargeFile(path, bytes);
  Session session(options);
  session.dialog->m_ListQueue.AddString(path.string().c_str());
  const double idle = PeakResidentMiB();
  const double seconds = session.Run();
  const double peak = PeakResidentMiB();
  std::size_t received = 0;
  if (session.server) {
    const auto record = session.server->Session(0);
    // Only the first recorded message's size counts; none recorded gives 0.
    received = record.messageSizes.empty() ? 0 : record.messageSizes[0];
  } else if (session.Delivered() == 1) {
    received = bytes;  // an outside server said 250 to the whole message
  }
  std::printf(
      "(b) one file of %zu MiB: %.3f s, %.1f MiB/s, peak RSS %.1f MiB (idle %.1f MiB, +%.1f MiB); "
      "server got %zu bytes of message data\n",
      options.largeMiB, seconds, static_cast<double>(options.largeMiB) / seconds, peak, idle, peak - idle,
      received);
  // Passes when the server got more than nine tenths of the file: for 209,715,200 bytes, more than
  // 188,743,680.
  return received > bytes * 9 / 10 ? 0 : 1;
}

// Runs RunFiles or RunLarge through bench::InChild, in a forked child with a fresh directory; a
// child that does not exit normally counts as a failure.
int InChild(int (*run)(const Options&, const std::filesystem::path&), const Options& options,
            const char* name) {
  return bench::InChild([&](const std::filesystem::path& dir) { return run(options, dir); }, name);
}

}  // namespace

// Reads the flags, then runs each (a) count and the (b) case, each in a child of its own; it exits
// 1 if any case failed.
int main(int argc, char** argv) {
  Options options;
  bench::ForEachFlag(argc, argv, [&](const std::string& flag, const std::string& value) {
    if (flag == "--files") {
      // A --files list replaces the default counts.
      options.fileCounts = bench::ParseCounts(value);
    } else if (flag == "--host") {
      options.host = value;
    } else if (flag == "--port") {
      options.port = std::atoi(value.c_str());
    } else if (flag == "--file-size") {
      options.fileSize = static_cast<std::size_t>(std::max(1, std::atoi(value.c_str())));
    } else if (flag == "--large-mib") {
      options.largeMiB = static_cast<std::size_t>(std::max(1, std::atoi(value.c_str())));
    } else if (flag == "--only") {
      options.only = value;
    }
  });
  // With overwrite 0, a QT_QPA_PLATFORM already set in the environment is kept.
  setenv("QT_QPA_PLATFORM", "offscreen", 0);
  int failures = 0;
  if (options.only.empty() || options.only == "files") {
    for (const int count : options.fileCounts) {
      // Set before the fork, so the child's copy of options holds this case's count.
      options.files = count;
      failures += InChild(RunFiles, options, "files");
    }
  }
  if (options.only.empty() || options.only == "large") failures += InChild(RunLarge, options, "large");
  return failures == 0 ? 0 : 1;
}
