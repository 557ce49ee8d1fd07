// Shared by the run-time half's tests: a fresh temporary working directory
// per test, and whole-file reads and writes that bypass the layer.
#pragma once

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <random>
#include <string>

#include "platform/crt.h"
#include "platform/rt_test_seams.h"
#include "platform/winsock.h"

namespace rt_test {

inline std::string ReadFileBytes(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

inline void WriteFileBytes(const std::filesystem::path& path, const std::string& bytes) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

// Makes a fresh folder, makes it the working directory for the test, and puts
// the old working directory and every seam back afterwards.
class TempDirTest : public ::testing::Test {
 protected:
  void SetUp() override {
    static std::atomic<int> counter{0};
    // Test programs may run side by side: the stamp, a random number and a
    // counter keep their folders apart.
    const auto stamp = std::chrono::steady_clock::now().time_since_epoch().count();
    std::random_device random;
    m_oldDir = std::filesystem::current_path();
    m_dir =
        std::filesystem::temp_directory_path() / ("pelmora_rt_" + std::to_string(stamp) + "_" +
                                                  std::to_string(random()) + "_" + std::to_string(counter++));
    std::filesystem::create_directories(m_dir);
    m_dir = std::filesystem::canonical(m_dir);
    std::filesystem::current_path(m_dir);
  }
  void TearDown() override {
    seam::ResetRuntimeSeams();
    std::error_code ec;
    std::filesystem::current_path(m_oldDir, ec);
    std::filesystem::remove_all(m_dir, ec);
  }
  const std::filesystem::path& Dir() const { return m_dir; }

 private:
  std::filesystem::path m_oldDir;
  std::filesystem::path m_dir;
};

// A temporary working directory with Windows Sockets 2.2 started; every
// start-up is undone afterwards.
class WinsockStartedTest : public TempDirTest {
 protected:
  void SetUp() override {
    TempDirTest::SetUp();
    win::WSADATA data{};
    ASSERT_EQ(win::WSAStartup(win::MAKEWORD(2, 2), &data), 0);
  }
  void TearDown() override {
    while (seam::WsaStartupCount() > 0) win::WSACleanup();
    TempDirTest::TearDown();
  }
};

}  // namespace rt_test
