#include "picture/picture_file.h"

#include "picture/picture_text.h"
#include "res/resource.h"

#include <platform/crt.h>
#include <platform/try_grow.h>

#include <span>
#include <string_view>
#include <vector>

namespace {

using OpenFunction = win::FILE* (*)(const char*, const char*);

// Opens the file with `open`, or reports it in a box without an owner: the
// path as the text and `caption` naming the failure.
win::FILE* OpenOrReport(OpenFunction open, const char* name, const char* mode, const char* caption) {
  win::FILE* file = open(name, mode);
  if (file == nullptr) MessageBoxA(nullptr, name, caption, MB_ICONERROR);
  return file;
}

constexpr const char* kCannotOpenWriteCaption = "Cannot Open Write File";
constexpr const char* kWriteFailedCaption = "File Write Failed";

}  // namespace

int LoadPictureFile(HWND dialog, const char* path) {
  const char* name = path != nullptr ? path : "";
  win::FILE* file = OpenOrReport(win::fopen, name, "rb", "File doesn't exist!");
  if (file == nullptr) return 1;
  std::vector<unsigned char> bytes;
  std::vector<char> text;
  if (!win::TryGrow(kPictureReadLimit + 1 + kDisplayTextRoom, [&] {
        bytes.resize(kPictureReadLimit + 1);
        text.resize(kDisplayTextRoom);
      })) {
    win::fclose(file);
    return -1;
  }
  const std::size_t count = win::fread(bytes.data(), 1, kPictureReadLimit, file);
  win::fclose(file);

  const std::span<char> room(text.data(), kDisplayTextRoom - 1);
  const std::size_t length = BuildPictureDisplayText({bytes.data(), count}, room);
  text[length] = '\0';
  SetWindowTextA(GetDlgItem(dialog, IDC_PICTURE), text.data());
  return 0;
}

int SavePictureFile(HWND dialog, const char* path) {
  const char* name = path != nullptr ? path : "";
  // The memory first: a save without it touches no file, and says that the
  // picture was not written.
  std::vector<char> text;
  std::vector<unsigned char> bytes;
  if (!win::TryGrow(2 * kPictureTextBufferSize + 1, [&] {
        text.resize(kPictureTextBufferSize);
        bytes.resize(kPictureTextBufferSize + 1);
      })) {
    MessageBoxA(nullptr, name, kWriteFailedCaption, MB_ICONERROR);
    return -1;
  }
  // Written whole or not at all: until the close puts it in place the
  // picture goes to a file of its own, so a failed write leaves an old file
  // as it was and no torn one behind.
  win::FILE* file = OpenOrReport(win::fopen_replace, name, "wb", kCannotOpenWriteCaption);
  if (file == nullptr) return 1;
  const int length =
      GetWindowTextA(GetDlgItem(dialog, IDC_PICTURE), text.data(), static_cast<int>(kPictureTextBufferSize));
  const std::string_view picture(text.data(), static_cast<std::size_t>(length > 0 ? length : 0));
  const std::size_t count = ConvertPictureText(picture, {bytes.data(), kPictureTextBufferSize + 1});

  // A picture that did not reach the disk whole is a failed save, not a
  // finished one: the write and the close both have to succeed.
  bool saved = false;
  if (win::fwrite(bytes.data(), 1, count, file) == count) {
    saved = win::fclose(file) == 0;
  } else {
    win::fclose_discard(file);
  }
  if (!saved) {
    MessageBoxA(nullptr, name, kWriteFailedCaption, MB_ICONERROR);
    return 1;
  }
  MessageBoxA(nullptr, "Task complete", "File Saved", MB_OK);
  return 0;
}
