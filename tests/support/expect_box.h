// The check that follows a command which should show a message box: the
// boxes shown since the last look are exactly the one expected. (Queue the
// box's answer before the command with seam::AnswerNextMessageBox.)
#pragma once

#include <platform/windef.h>

#include <optional>
#include <source_location>
#include <string>

namespace pelmora_test {

// Exactly one box was shown since the last look, with this text, caption and
// MB_* type, and, when `owner` is given, owned by that window (nullptr for a
// box without an owner). Failures name the caller's line.
void ExpectBox(const std::string& text, const std::string& caption, UINT type,
               std::optional<HWND> owner = std::nullopt,
               std::source_location where = std::source_location::current());
// No box was shown since the last look.
void ExpectNoBox(std::source_location where = std::source_location::current());

}  // namespace pelmora_test
