// Shared by the run-time half's tests: a fresh temporary working directory
// per test, and whole-file reads and writes that bypass the layer.
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>
#include <string>

#include "platform/crt.h"
#include "platform/rt_test_seams.h"
#include "platform/winsock.h"
#include "support/temp_folder.h"

namespace rt_test {

inline std::string ReadFileBytes(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

inline void WriteFileBytes(const std::filesystem::path& path, const std::string& bytes) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

// A fresh temporary working directory for each test; the old working
// directory and every seam come back afterwards.
class TempDirTest : public ::testing::Test {
 protected:
  void SetUp() override {
    m_workDir.emplace("pelmora-rt");
    ASSERT_FALSE(Dir().empty());
  }
  void TearDown() override {
    seam::ResetRuntimeSeams();
    m_workDir.reset();
  }
  const std::filesystem::path& Dir() const { return m_workDir->Path(); }

 private:
  std::optional<pelmora_test::TempWorkingDirectory> m_workDir;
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
