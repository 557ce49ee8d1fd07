// Printing the composer's message: FROM, TO and SUBJECT, an empty line, then
// the text broken into lines where the compose window breaks it.
#include "composer/pelmora_editor.h"
#include "composer/printer.h"

#include <platform/commdlg.h>

#include <algorithm>
#include <cstring>
#include <memory>
#include <vector>

namespace {

// Printing only, no page ranges, no print-to-file box; the printer makes the copies.
constexpr DWORD kPrintDialogFlags =
    PD_ALLPAGES | PD_NOPAGENUMS | PD_RETURNDC | PD_USEDEVMODECOPIES | PD_HIDEPRINTTOFILE;

// EM_GETLINE reads the room from the buffer's first 16-bit word.
constexpr std::size_t kLineRoomWordSize = sizeof(WORD);
constexpr std::size_t kLargestLineRoom = 0xFFFF;

void PrintField(CPrinter& printer, const char* format, const CWnd& field) {
  CString value;
  field.GetWindowText(value);
  CString line;
  line.Format(format, value.GetString());
  printer.PrintLine(line);
}

// Line `line` of the compose edit as the window shows it, without its break.
// `buffer` serves every line and grows when a line needs more.
CString ReadEditLine(CEdit& edit, int line, std::vector<char>& buffer) {
  const int start = static_cast<int>(edit.SendMessage(EM_LINEINDEX, static_cast<WPARAM>(line)));
  const int length = static_cast<int>(edit.SendMessage(EM_LINELENGTH, static_cast<WPARAM>(start)));
  const std::size_t n =
      std::min<std::size_t>(length > 0 ? static_cast<std::size_t>(length) : 0, kLargestLineRoom);
  const std::size_t needed = std::max(n + 1, kLineRoomWordSize);
  if (buffer.size() < needed) buffer.resize(needed);
  const WORD room = static_cast<WORD>(n);
  std::memcpy(buffer.data(), &room, sizeof room);
  const auto copied = static_cast<std::size_t>(
      edit.SendMessage(EM_GETLINE, static_cast<WPARAM>(line), reinterpret_cast<LPARAM>(buffer.data())));
  const std::size_t kept = std::min(copied, n);
  buffer[kept] = '\0';
  CString text;
  text.Format("%s\n", buffer.data());
  return text;
}

}  // namespace

void PelmoraEditor::OnFilePrint() {
  CPrintDialog dialog(FALSE, kPrintDialogFlags, nullptr);
  if (dialog.DoModal() != IDOK) return;

  CDC dc;
  dc.Attach(dialog.m_pd.hDC);
  auto printer = std::make_unique<CPrinter>(&dc);
  if (printer->BeginPrinting() != 0) {
    // With soft breaks on, every wrapped piece is a line of its own.
    m_EditComposeMail.SendMessage(EM_FMTLINES, TRUE);
    const int count = static_cast<int>(m_EditComposeMail.SendMessage(EM_GETLINECOUNT));

    PrintField(*printer, "FROM:    %s\n", m_EditComposeFrom);
    PrintField(*printer, "TO:      %s\n", m_ComboComposeTo);
    PrintField(*printer, "SUBJECT: %s\n", m_EditComposeSubject);
    printer->PrintLine(CString("\n"));

    std::vector<char> buffer;
    for (int i = 0; i < count; ++i) printer->PrintLine(ReadEditLine(m_EditComposeMail, i, buffer));

    m_EditComposeMail.SendMessage(EM_FMTLINES, FALSE);
    printer->EndPrinting();
  }
  printer.reset();
  ::DeleteDC(dc.Detach());
}
