// The multi-line edit: wrapping at a fixed column count, the soft-break text,
// the line calls and what the operator types, on a real Qt widget laid out
// as the composer's text (306 x 208 dialog units of Courier New 9 point).
#include "ctl_test_host.h"

#include "platform/src/ctl_widgets.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QClipboard>
#include <QFontMetrics>
#include <QLabel>
#include <QScrollBar>
#include <QTextBlock>
#include <QTextLayout>

#include <array>
#include <cstring>

namespace {

using ctltest::Host;
using ctltest::Key;
using ctltest::Send;
using ctltest::SendText;
using ctltest::Text;

// The composer's style: many lines, upper-casing, Enter kept by the edit, scrolling down as text
// grows, the selection shown without focus, and a scroll bar, border and tab stop.
constexpr DWORD kComposeStyle = ES_MULTILINE | ES_UPPERCASE | ES_WANTRETURN | ES_AUTOVSCROLL | ES_NOHIDESEL |
                                WS_VSCROLL | WS_BORDER | WS_TABSTOP;
// A fixed column count handed to the edit; the tests expect a line to wrap after 72 characters.
constexpr short kRulerColumns = 72;

class MultiLineTest : public testing::Test {
 protected:
  static void SetUpTestSuite() { ctltest::StartQt(); }

  void SetUp() override {
    font = QFont(QStringLiteral("Liberation Mono"));
    // A monospaced font gives every character the same advance, so a column count maps to one
    // width in pixels.
    font.setPointSize(9);
    // Dialog units as the dialog manager turns them into pixels.
    const QFontMetrics metrics(font);
    const int letters =
        metrics.horizontalAdvance(QStringLiteral("ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz"));
    // This is the average width of the 52 letters, rounded. Advances totalling 364 pixels give
    // (364 / 26 + 1) / 2 = 7.
    baseX = (letters / 26 + 1) / 2;
    // The vertical dialog unit is based on the font's line height.
    baseY = metrics.height();
    edit = host.Make<ctl::MultiLineEditWindow>(ControlClass::Edit, 1012, kComposeStyle, "",
                                               Box(7, 57, 306, 208), kRulerColumns, 0, font);
    ASSERT_NE(edit, nullptr);
    // The left margin, 2, goes in the low word and the right margin, 28, in the high word.
    Send(edit, EM_SETMARGINS, EC_LEFTMARGIN | EC_RIGHTMARGIN, MAKELPARAM(2, 28));
    // Soft breaks are turned off, so the text reads back exactly as it was set.
    Send(edit, EM_FMTLINES, FALSE);
  }

  QRect Box(int x, int y, int cx, int cy) const {
    // x and width are counted in quarters of baseX, y and height in eighths of baseY, with integer
    // division. For example, a width of 306 with baseX 7 becomes 306 × 7 / 4 = 535 pixels.
    return QRect(x * baseX / 4, y * baseY / 8, cx * baseX / 4, cy * baseY / 8);
  }

  // The lines Qt shows, block by block, line by line.
  std::vector<QString> ShownLines() const {
    std::vector<QString> lines;
    const QTextDocument* doc = edit->Edit()->document();
    for (QTextBlock block = doc->begin(); block.isValid(); block = block.next()) {
      const QTextLayout* layout = block.layout();
      for (int i = 0; i < layout->lineCount(); ++i) {
        const QTextLine line = layout->lineAt(i);
        QString text = block.text().mid(line.textStart(), line.textLength());
        // Qt can keep a line separator inside a block's text; it is removed so each shown line
        // compares equal to the control's own line text.
        text.remove(QChar::LineSeparator);
        lines.push_back(text);
      }
    }
    return lines;
  }

  // EM_LINELENGTH takes a character index, so the line's first index from EM_LINEINDEX is passed
  // in. The returned count bounds the string, since no terminating NUL is expected.
  std::string Line(int index) {
    std::array<char, 256> buffer{};
    const auto length = static_cast<WORD>(
        Send(edit, EM_LINELENGTH, static_cast<WPARAM>(Send(edit, EM_LINEINDEX, static_cast<WPARAM>(index)))));
    // EM_GETLINE reads the buffer's size from its first word, so the line's length is written
    // there before the call.
    std::memcpy(buffer.data(), &length, sizeof length);
    const auto n =
        Send(edit, EM_GETLINE, static_cast<WPARAM>(index), reinterpret_cast<LPARAM>(buffer.data()));
    return std::string(buffer.data(), static_cast<std::size_t>(n));
  }

  Host host;
  QFont font;
  int baseX = 0;
  int baseY = 0;
  ctl::MultiLineEditWindow* edit = nullptr;
};

TEST_F(MultiLineTest, WrapsAtTheRulersColumnsAndA72ColumnLineFitsTheView) {
  EXPECT_EQ(edit->Columns(), kRulerColumns);
  host.widget->show();
  SetWindowTextA(edit, std::string(72, 'M').c_str());
  EXPECT_EQ(Send(edit, EM_GETLINECOUNT), 1);
  QPlainTextEdit* view = edit->Edit();
  const QTextLine line = view->document()->firstBlock().layout()->lineAt(0);
  // The document margin is counted twice, once on each side, so the 72-character line must fit the
  // viewport without a horizontal scroll range.
  EXPECT_LE(line.naturalTextWidth() + 2 * view->document()->documentMargin(), view->viewport()->width());
  EXPECT_EQ(view->horizontalScrollBar()->maximum(), 0);
  // The columns meet a ruler in the same font: the letters stay (nearly) as wide.
  const double rulerWidth = QFontMetricsF(font).horizontalAdvance(QString(72, u'1'));
  // The 72 columns must take nearly a ruler's width in the same font, within 8 pixels, so the text
  // is not squeezed to fit.
  EXPECT_GT(line.naturalTextWidth(), rulerWidth - 8);
  SetWindowTextA(edit, std::string(73, 'M').c_str());
  EXPECT_EQ(Send(edit, EM_GETLINECOUNT), 2);
}

TEST_F(MultiLineTest, SoftBreaksAndLineCallsFollowTheWrappedLines) {
  // first has 61 characters and second has 23. Together they make 84 characters, more than 72, so
  // the wrap comes after the blank at 61. The paragraph starts at 61 + 23 + 2 for the CR LF, which
  // is 86, and runs 16 characters.
  const std::string first = std::string(60, 'A') + " ";
  const std::string second = std::string(20, 'B') + " CC";
  SetWindowTextA(edit, (first + second + "\r\nSECOND PARAGRAPH").c_str());
  // Without soft breaks the text comes back as it was set.
  EXPECT_EQ(Text(edit), first + second + "\r\nSECOND PARAGRAPH");
  EXPECT_EQ(Send(edit, EM_GETLINECOUNT), 3);
  EXPECT_EQ(Send(edit, EM_LINEINDEX, 0), 0);
  EXPECT_EQ(Send(edit, EM_LINEINDEX, 1), 61);
  EXPECT_EQ(Send(edit, EM_LINEINDEX, 2), 86);
  // There is no fourth line, so the index comes back as -1.
  EXPECT_EQ(Send(edit, EM_LINEINDEX, 3), -1);
  EXPECT_EQ(Send(edit, EM_LINELENGTH, 0), 61);
  EXPECT_EQ(Send(edit, EM_LINELENGTH, 61), 23);
  EXPECT_EQ(Send(edit, EM_LINELENGTH, 86), 16);
  EXPECT_EQ(Send(edit, EM_LINEFROMCHAR, 60), 0);
  EXPECT_EQ(Send(edit, EM_LINEFROMCHAR, 61), 1);
  EXPECT_EQ(Send(edit, EM_LINEFROMCHAR, 90), 2);
  EXPECT_EQ(Line(0), first);
  EXPECT_EQ(Line(1), second);
  EXPECT_EQ(Line(2), "SECOND PARAGRAPH");
  // The screen shows exactly these lines.
  EXPECT_EQ(ShownLines(), (std::vector<QString>{QString::fromStdString(first), QString::fromStdString(second),
                                                QStringLiteral("SECOND PARAGRAPH")}));
  // The soft break shows up in the text as "\r\r\n", while the line count and line indexes stay as
  // they were without it.
  EXPECT_EQ(Send(edit, EM_FMTLINES, TRUE), TRUE);
  EXPECT_EQ(Text(edit), first + "\r\r\n" + second + "\r\nSECOND PARAGRAPH");
  EXPECT_EQ(Send(edit, EM_GETLINECOUNT), 3);  // the line calls do not change with it
  EXPECT_EQ(Send(edit, EM_LINEINDEX, 2), 86);
  Send(edit, EM_FMTLINES, FALSE);
  EXPECT_EQ(Text(edit), first + second + "\r\nSECOND PARAGRAPH");
}

TEST_F(MultiLineTest, TypedTextIsUpperCaseAndEnterStartsALine) {
  QWidget* view = edit->Edit();
  // The key code is the upper-case character's code, as Qt uses for letter keys, while the key
  // text stays lower case; the upper-casing is the edit's own.
  for (const QChar c : QStringLiteral("de w1aw")) Key(view, c.toUpper().unicode(), QString(c));
  Key(view, Qt::Key_Return, QStringLiteral("\r"));
  Key(view, Qt::Key_K, QStringLiteral("k"));
  EXPECT_EQ(Text(edit), "DE W1AW\r\nK");
  EXPECT_TRUE(host.widget->keys.empty());  // ES_WANTRETURN keeps Enter
  EXPECT_TRUE(edit->WantsReturn());
  const auto notes = host.TakeNotifications();
  // Seven characters, Enter and K make nine keys and nine notifications, the first an EN_CHANGE
  // from control 1012.
  ASSERT_EQ(notes.size(), 9u);
  EXPECT_EQ(notes.front(), std::make_pair(1012, static_cast<int>(EN_CHANGE)));
  // The program's text is upper-cased too.
  SetWindowTextA(edit, "cq cq");
  EXPECT_EQ(Text(edit), "CQ CQ");
}

TEST_F(MultiLineTest, TypingPastTheEdgeReWrapsAndBackspaceAtAWrapDeletesTheBlank) {
  // 70 + 1 + 4 = 75 characters wrap after the blank, so the second line starts at 71.
  edit->TypeText(std::string(70, 'A') + " BBBB");
  EXPECT_EQ(Send(edit, EM_GETLINECOUNT), 2);
  EXPECT_EQ(Send(edit, EM_LINEINDEX, 1), 71);
  // The caret to the start of the wrapped line, then Backspace.
  Send(edit, EM_SETSEL, 71, 71);
  Key(edit->Edit(), Qt::Key_Backspace);
  // Backspace at the wrap removes the blank, leaving one 74-character word. That word is longer
  // than 72, so it breaks at the 72nd character.
  EXPECT_EQ(Text(edit), std::string(70, 'A') + "BBBB");
  EXPECT_EQ(Send(edit, EM_GETLINECOUNT), 2);
  EXPECT_EQ(Send(edit, EM_LINEINDEX, 1), 72);  // a long word breaks at the width
  Send(edit, EM_FMTLINES, TRUE);
  EXPECT_EQ(Text(edit), std::string(70, 'A') + "BB\r\r\nBB");
}

// The widget edits nothing: every key that changes the text goes through
// the control's text, and the document shows exactly its lines.
TEST_F(MultiLineTest, BackspaceDeleteCutAndPasteKeysChangeTheTextAndTheDocumentFollows) {
  QPlainTextEdit* view = edit->Edit();
  // The offsets are: AB at 0–1, CR LF at 2–3, CD at 4–5, then CR LF and E, followed by a two-byte
  // character.
  SetWindowTextA(edit, "AB\r\nCD\r\nE\xC3\xA9");
  Send(edit, EM_SETSEL, 4, 4);  // the start of "CD"
  Key(view, Qt::Key_Backspace);
  EXPECT_EQ(Text(edit), "ABCD\r\nE\xC3\x89");  // the line break goes whole (and the text is upper case)
  Send(edit, EM_SETSEL, 4, 4);
  Key(view, Qt::Key_Delete);
  // Delete at 4, just after "ABCD", also takes the CR LF whole, leaving five letters and the
  // two-byte character, 7 bytes in all.
  EXPECT_EQ(Text(edit), "ABCDE\xC3\x89");
  Send(edit, EM_SETSEL, 7, 7);
  Key(view, Qt::Key_Backspace);
  EXPECT_EQ(Text(edit), "ABCDE");  // a two-byte character goes whole

  // From "ABCDE", the selection 1..3 is "BC", which Ctrl+X cuts, and then Shift+Delete cuts "A"
  // from "ADE".
  Send(edit, EM_SETSEL, 1, 3);
  Key(view, Qt::Key_X, QStringLiteral("\x18"), Qt::ControlModifier);
  EXPECT_EQ(QGuiApplication::clipboard()->text(), QStringLiteral("BC"));
  EXPECT_EQ(Text(edit), "ADE");
  Send(edit, EM_SETSEL, 0, 1);
  Key(view, Qt::Key_Delete, {}, Qt::ShiftModifier);
  EXPECT_EQ(QGuiApplication::clipboard()->text(), QStringLiteral("A"));
  EXPECT_EQ(Text(edit), "DE");

  QGuiApplication::clipboard()->setText(QStringLiteral("x\ny"));
  Send(edit, EM_SETSEL, 2, 2);
  Key(view, Qt::Key_V, QStringLiteral("\x16"), Qt::ControlModifier);
  // The paste goes in at offset 2 of "DE", upper-cased, with its line feed turned into CR LF.
  EXPECT_EQ(Text(edit), "DEX\r\nY");

  // Keys Qt would edit with on its own change nothing.
  Key(view, Qt::Key_Backspace, {}, Qt::ControlModifier);
  Key(view, Qt::Key_Z, QStringLiteral("\x1a"), Qt::ControlModifier);
  EXPECT_EQ(Text(edit), "DEX\r\nY");
  EXPECT_EQ(ShownLines(), (std::vector<QString>{QStringLiteral("DEX"), QStringLiteral("Y")}));
  // Moving the caret is the widget's own.
  Key(view, Qt::Key_Home);
  Key(view, Qt::Key_Right, {}, Qt::ShiftModifier);
  DWORD start = 0, end = 0;
  Send(edit, EM_GETSEL, reinterpret_cast<WPARAM>(&start), reinterpret_cast<LPARAM>(&end));
  EXPECT_EQ(start, 5u);
  EXPECT_EQ(end, 6u);
}

TEST_F(MultiLineTest, AReadOnlyTextTakesNoKeysButCopies) {
  QPlainTextEdit* view = edit->Edit();
  SetWindowTextA(edit, "KEEP");
  // With read-only set, copying still works, but Backspace, Delete, cut, paste and typing must
  // leave the text and the shown lines unchanged.
  Send(edit, EM_SETREADONLY, TRUE);
  Send(edit, EM_SETSEL, 0, 4);
  QGuiApplication::clipboard()->setText(QStringLiteral("other"));
  Key(view, Qt::Key_C, QStringLiteral("\x03"), Qt::ControlModifier);
  EXPECT_EQ(QGuiApplication::clipboard()->text(), QStringLiteral("KEEP"));
  for (const int key : {static_cast<int>(Qt::Key_Backspace), static_cast<int>(Qt::Key_Delete)})
    Key(view, key);
  Key(view, Qt::Key_X, QStringLiteral("\x18"), Qt::ControlModifier);
  Key(view, Qt::Key_V, QStringLiteral("\x16"), Qt::ControlModifier);
  Key(view, Qt::Key_A, QStringLiteral("a"));
  EXPECT_EQ(Text(edit), "KEEP");
  EXPECT_EQ(ShownLines(), (std::vector<QString>{QStringLiteral("KEEP")}));
}

TEST_F(MultiLineTest, SelectionReplaceAndCopyCountCharactersOfTheText) {
  // 68 X's and a blank put "DARN" at 69..73. " HECK WORD" ends at 78, and CR LF moves the second
  // "DARN" to 80..84. The offsets count characters of the text, not shown lines.
  SetWindowTextA(edit, (std::string(68, 'X') + " DARN WORD\r\nDARN").c_str());
  Send(edit, EM_FMTLINES, FALSE);
  Send(edit, EM_SETSEL, 69, 73);
  DWORD start = 0, end = 0;
  Send(edit, EM_GETSEL, reinterpret_cast<WPARAM>(&start), reinterpret_cast<LPARAM>(&end));
  EXPECT_EQ(start, 69u);
  EXPECT_EQ(end, 73u);
  Send(edit, WM_COPY);
  EXPECT_EQ(QGuiApplication::clipboard()->text(), QStringLiteral("DARN"));
  SendText(edit, EM_REPLACESEL, FALSE, "heck");
  EXPECT_EQ(Text(edit), std::string(68, 'X') + " HECK WORD\r\nDARN");
  Send(edit, EM_SETSEL, 80, 84);
  SendText(edit, EM_REPLACESEL, FALSE, "GOSH");
  EXPECT_EQ(Text(edit), std::string(68, 'X') + " HECK WORD\r\nGOSH");
  // Select all, copy: the clipboard has the system's line ends and no soft breaks.
  Send(edit, EM_FMTLINES, TRUE);
  Send(edit, EM_SETSEL, 0, -1);
  Send(edit, WM_COPY);
  // The soft break that EM_FMTLINES added does not reach the clipboard, and the CR LF becomes a
  // single line feed.
  EXPECT_EQ(QGuiApplication::clipboard()->text(), QString(68, u'X') + QStringLiteral(" HECK WORD\nGOSH"));
  Send(edit, WM_CLEAR);
  EXPECT_EQ(Text(edit), "");
  EXPECT_EQ(Send(edit, EM_GETLINECOUNT), 1);
}

TEST_F(MultiLineTest, SelectionSpanningLinesAndLineLengthOfTheSelection) {
  SetWindowTextA(edit, "ONE\r\nTWO\r\nTHREE");
  // "ONE" is at 0–2, "TWO" at 5–7 and "THREE" at 10–14, so the selection 1..12 runs from "NE" to
  // "TH". Passing -1 asks about the line that holds the selection's start.
  Send(edit, EM_SETSEL, 1, 12);  // from "NE" into "THREE"
  EXPECT_EQ(Send(edit, EM_LINEFROMCHAR, static_cast<WPARAM>(-1)), 0);
  // Unselected characters on the lines the selection touches: "O" and "REE".
  EXPECT_EQ(Send(edit, EM_LINELENGTH, static_cast<WPARAM>(-1)), 4);
  Send(edit, EM_SETSEL, 5, 5);
  // With the caret at 5, -1 gives the start of the line that holds it, which is "TWO".
  EXPECT_EQ(Send(edit, EM_LINEINDEX, static_cast<WPARAM>(-1)), 5);
}

TEST_F(MultiLineTest, WithoutWantReturnEnterGoesToTheDialog) {
  auto* plain = host.Make<ctl::MultiLineEditWindow>(
      ControlClass::Edit, 1026, ES_MULTILINE | WS_BORDER | WS_VSCROLL, "", Box(7, 86, 381, 252));
  Key(plain->Edit(), Qt::Key_Return, QStringLiteral("\r"));
  Key(plain->Edit(), Qt::Key_Escape, QString(QChar(0x1B)));
  EXPECT_EQ(host.widget->keys, (std::vector<int>{Qt::Key_Return, Qt::Key_Escape}));
  EXPECT_EQ(Text(plain), "");
  EXPECT_FALSE(plain->WantsReturn());
}

TEST_F(MultiLineTest, WidthGivesTheColumnsWithoutAFixedCount) {
  host.widget->show();  // resizing reaches a shown widget
  // With a column count of 0, the columns come from the width: more than 80 at this size, and
  // about half that after the width is halved. One character more than the columns wraps to a
  // second line.
  auto* picture = host.Make<ctl::MultiLineEditWindow>(ControlClass::Edit, 1026,
                                                      ES_MULTILINE | ES_WANTRETURN | WS_BORDER | WS_VSCROLL,
                                                      "", Box(7, 86, 381, 252), 0, 0, font);
  const int before = picture->Columns();
  EXPECT_GT(before, 80);
  picture->Widget()->resize(picture->Widget()->width() / 2, picture->Widget()->height());
  EXPECT_LT(picture->Columns(), before / 2 + 2);
  SetWindowTextA(picture, std::string(static_cast<std::size_t>(picture->Columns()) + 1, 'Z').c_str());
  EXPECT_EQ(Send(picture, EM_GETLINECOUNT), 2);
}

TEST_F(MultiLineTest, LineEndsFromOutsideBecomeCrLf) {
  // A lone LF becomes CR LF and "\r\r\n" becomes a single CR LF, while a lone CR stays as text, so
  // three lines remain.
  SetWindowTextA(edit, "A\nB\r\r\nC\rD");
  EXPECT_EQ(Text(edit), "A\r\nB\r\nC\rD");
  EXPECT_EQ(Send(edit, EM_GETLINECOUNT), 3);
  QGuiApplication::clipboard()->setText(QStringLiteral("x\ny"));
  Send(edit, EM_SETSEL, 0, -1);
  // A paste over a full selection replaces it, again upper-cased, with the line feed turned into
  // CR LF.
  Send(edit, WM_PASTE);
  EXPECT_EQ(Text(edit), "X\r\nY");
}

TEST_F(MultiLineTest, RulerStaticShowsAll72Columns) {
  auto* ruler =
      host.Make<ctl::StaticWindow>(ControlClass::Static, -1, SS_LEFT | WS_GROUP,
                                   "123456789012345678901234567890123456789012345678901234567890123456789012",
                                   Box(9, 266, 290, 8), 0, 0, font);
  auto* label = static_cast<QLabel*>(ruler->Widget());
  // The label must be at least as wide as its 72 digits in the font, and it must sit at the x of
  // its dialog-unit box.
  EXPECT_GE(label->width(), QFontMetrics(font).horizontalAdvance(label->text()));
  EXPECT_EQ(label->x(), Box(9, 266, 290, 8).x());
}

}  // namespace
