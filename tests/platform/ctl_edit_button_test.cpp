// Buttons, statics and single-line edits on real Qt widgets.
#include "ctl_test_host.h"

#include "platform/src/ctl_widgets.h"

#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QContextMenuEvent>
#include <QDropEvent>
#include <QLabel>
#include <QMenu>
#include <QMimeData>

#include <array>
#include <functional>
#include <cstring>
#include <utility>
#include <vector>

namespace {

using ctltest::Host;
using ctltest::Key;
using ctltest::Send;
using ctltest::SendText;
using ctltest::Text;

// Fixture for these tests. gtest builds a new fixture object for each test, so each test gets its
// own Host and starts with no controls and no notifications.
class ControlsTest : public testing::Test {
 protected:
  // gtest calls this once, before the suite's first test. The Qt startup is shared by every test
  // here rather than repeated for each one.
  static void SetUpTestSuite() { ctltest::StartQt(); }
  // The two kinds of one-line field: an edit and a drop-down combo's edit.
  std::pair<ctl::SingleLineEditWindow*, ctl::ComboBoxWindow*> MakeOneLineFields() {
    // Makes one field of each kind: a bordered auto-scrolling edit with id 1004 and a drop-down
    // combo with id 1006. The paste and drop tests then run the same steps on both, so one rule is
    // checked on both kinds of field.
    return {host.Make<ctl::SingleLineEditWindow>(ControlClass::Edit, 1004, ES_AUTOHSCROLL | WS_BORDER),
            host.Make<ctl::ComboBoxWindow>(ControlClass::ComboBox, 1006, CBS_DROPDOWN | WS_VSCROLL, "",
                                           QRect(10, 60, 300, 100))};
  }
  // Parent of every control a test makes. Tests read back the (id, code) notifications it
  // collected, and through host.widget the keys that reached it.
  Host host;
};

// ------------------------------------------------------------ buttons

TEST_F(ControlsTest, CheckBoxClickTogglesThenNotifies) {
  // BS_AUTOCHECKBOX makes the control flip its own check state on a click, so the caller does not
  // have to.
  auto* box = host.Make<ctl::ButtonWindow>(ControlClass::Button, 1008, BS_AUTOCHECKBOX | WS_TABSTOP,
                                           "Start Metered Mail");
  // ASSERT ends the test here on a null control, before any Send would use it.
  ASSERT_NE(box, nullptr);
  EXPECT_EQ(Send(box, BM_GETCHECK), BST_UNCHECKED);
  // Starts at -1, a value no check state has, so a missed read would fail the check below rather
  // than pass by chance.
  int checkSeenByHandler = -1;
  // The parent sees the new state when BN_CLICKED arrives.
  Send(box, BM_CLICK);
  checkSeenByHandler = static_cast<int>(Send(box, BM_GETCHECK));
  EXPECT_EQ(checkSeenByHandler, BST_CHECKED);
  // TakeNotifications also empties the queue. That is why the queue can be expected empty again
  // after the BM_SETCHECK below.
  EXPECT_EQ(host.TakeNotifications(),
            (std::vector<std::pair<int, int>>{{1008, static_cast<int>(BN_CLICKED)}}));
  // The program's BM_SETCHECK is no click.
  Send(box, BM_SETCHECK, BST_UNCHECKED);
  EXPECT_EQ(Send(box, BM_GETCHECK), BST_UNCHECKED);
  EXPECT_TRUE(host.TakeNotifications().empty());
  // Made with the Button class, but the check-box style keeps it from counting as a push button.
  EXPECT_FALSE(box->IsPushButton());
}

TEST_F(ControlsTest, PushButtonKindsAndDisabledIgnoresClick) {
  // IDOK with BS_DEFPUSHBUTTON makes the dialog's default button. The caption keeps two trailing
  // blanks on purpose, for the check at the end.
  auto* send =
      host.Make<ctl::ButtonWindow>(ControlClass::Button, IDOK, BS_DEFPUSHBUTTON | WS_TABSTOP, "Send Mail  ");
  // WS_DISABLED at creation is enough to make BM_CLICK produce no BN_CLICKED.
  auto* clear = host.Make<ctl::ButtonWindow>(ControlClass::Button, 1001,
                                             BS_PUSHBUTTON | WS_TABSTOP | WS_DISABLED, "Clear All");
  EXPECT_TRUE(send->IsPushButton());
  EXPECT_TRUE(send->IsDefaultPushButton());
  EXPECT_TRUE(clear->IsPushButton());
  EXPECT_FALSE(clear->IsDefaultPushButton());
  Send(clear, BM_CLICK);
  EXPECT_TRUE(host.TakeNotifications().empty());
  Send(send, BM_CLICK);
  EXPECT_EQ(host.TakeNotifications(),
            (std::vector<std::pair<int, int>>{{IDOK, static_cast<int>(BN_CLICKED)}}));
  // Trailing blanks survive the round trip, so Text returns the caption byte for byte.
  EXPECT_EQ(Text(send), "Send Mail  ");
}

// With SS_LEFT the label drops each single '&' and turns "&&" into one '&', so "&Server && Port"
// shows as "Server & Port". SS_NOPREFIX shows the text unchanged.
TEST_F(ControlsTest, StaticShowsTextWithoutPrefixMarksUnlessNoPrefix) {
  auto* plain = host.Make<ctl::StaticWindow>(ControlClass::Static, -1, SS_LEFT, "&Server && Port");
  auto* raw = host.Make<ctl::StaticWindow>(ControlClass::Static, -1, SS_NOPREFIX, "&Server && Port");
  EXPECT_EQ(static_cast<QLabel*>(plain->Widget())->text(), QStringLiteral("Server & Port"));
  EXPECT_EQ(static_cast<QLabel*>(raw->Widget())->text(), QStringLiteral("&Server && Port"));
  EXPECT_EQ(Text(plain), "&Server && Port");  // the program gets its own text back
  // WM_SETTEXT sent as a message replaces the text just as SetWindowTextA does.
  SendText(plain, WM_SETTEXT, 0, "Disabled");
  EXPECT_EQ(Text(plain), "Disabled");
}

// ------------------------------------------------------------ text count rule

struct CountCase {
  // Text set with SetWindowTextA before the read.
  const char* text;
  // Buffer size passed to GetWindowTextA; the NUL counts against it.
  int count;
  // Bytes expected before the NUL.
  std::string copied;
};

TEST_F(ControlsTest, GetWindowTextCopiesAtMostCountMinusOneBytesAndNul) {
  auto* edit = host.Make(ControlClass::Edit, 1004, ES_AUTOHSCROLL | WS_BORDER);
  // Count 7 holds "NoBody" (6 bytes) and the NUL; count 6 leaves room for only 5 bytes, so
  // "NoBod"; count 1 leaves room for the NUL alone. The third text is "A", a two-byte UTF-8
  // character, then "B". Count 3 allows 2 bytes, which would split the character after "A", so
  // only "A" is copied; count 4 allows 3 bytes, which take the whole character.
  const CountCase cases[] = {
      {"NoBody", 256, "NoBody"},
      {"NoBody", 7, "NoBody"},
      {"NoBody", 6, "NoBod"},
      {"NoBody", 1, ""},
      {"A\xC3\x84"
       "B",
       3, "A"},  // never half a UTF-8 character
      {"A\xC3\x84"
       "B",
       4, "A\xC3\x84"},
  };
  for (const CountCase& c : cases) {
    SetWindowTextA(edit, c.text);
    std::array<char, 300> buffer;
    // Filling with '#' makes any byte the call writes, or fails to write, visible.
    buffer.fill('#');
    // n is the number of bytes copied, not counting the NUL.
    const int n = GetWindowTextA(edit, buffer.data(), c.count);
    EXPECT_EQ(n, static_cast<int>(c.copied.size())) << c.text << " / " << c.count;
    EXPECT_EQ(std::string(buffer.data(), static_cast<std::size_t>(n)), c.copied);
    EXPECT_EQ(buffer[static_cast<std::size_t>(n)], '\0');
    // Index count is the first byte outside the allowed count, and it must still be '#'. The
    // largest count, 256, stays inside the 300-byte buffer.
    EXPECT_EQ(buffer[static_cast<std::size_t>(c.count)], '#') << "wrote past the count";
  }
  std::array<char, 4> untouched{'#', '#', '#', '#'};
  // A count of 0 returns 0 and writes nothing, not even a NUL.
  EXPECT_EQ(GetWindowTextA(edit, untouched.data(), 0), 0);
  EXPECT_EQ(untouched[0], '#');
}

// ------------------------------------------------------------ single-line edits

TEST_F(ControlsTest, NumberEditTakesOnlyDigitsWhenTyped) {
  // ES_NUMBER filters only what the operator types, as the last check in this test shows.
  auto* edit = host.Make<ctl::SingleLineEditWindow>(ControlClass::Edit, 1010,
                                                    ES_NUMBER | ES_CENTER | ES_AUTOHSCROLL | WS_BORDER);
  QWidget* field = edit->Widget();
  // Of these four keys only the digits stay, so '6' and '0' give "60", while 'x' and '-' are
  // dropped.
  Key(field, Qt::Key_6, QStringLiteral("6"));
  Key(field, Qt::Key_X, QStringLiteral("x"));
  Key(field, Qt::Key_Minus, QStringLiteral("-"));
  Key(field, Qt::Key_0, QStringLiteral("0"));
  EXPECT_EQ(Text(edit), "60");
  // TypeText passes the same digit filter. Its result holds only what it typed, so "1a2b3" leaves
  // "123" rather than "60123".
  edit->TypeText("1a2b3");
  EXPECT_EQ(Text(edit), "123");
  // The program may set any text.
  SetWindowTextA(edit, "abc");
  EXPECT_EQ(Text(edit), "abc");
}

TEST_F(ControlsTest, UpperCaseEditUpperCasesTypedAndSetText) {
  // With ES_UPPERCASE every path that puts text in the field converts it to upper case: typing,
  // SetWindowTextA and EM_REPLACESEL.
  auto* edit = host.Make<ctl::SingleLineEditWindow>(ControlClass::Edit, 1013,
                                                    ES_UPPERCASE | ES_AUTOHSCROLL | ES_NOHIDESEL | WS_BORDER);
  // Only letters change; digits and blanks stay as they are.
  edit->TypeText("w1aw de k1abc");
  EXPECT_EQ(Text(edit), "W1AW DE K1ABC");
  SetWindowTextA(edit, "nobody");
  EXPECT_EQ(Text(edit), "NOBODY");
  // EM_SETSEL with 0 and -1 selects the whole text, so the replacement takes the place of
  // "NOBODY".
  Send(edit, EM_SETSEL, 0, -1);
  SendText(edit, EM_REPLACESEL, FALSE, "replaced");
  EXPECT_EQ(Text(edit), "REPLACED");
}

TEST_F(ControlsTest, ChangeNotifiedWhenTypedNotWhenSet) {
  // Text set by the program notifies nothing, while a single typed key gives exactly one EN_CHANGE
  // carrying the field's id.
  auto* edit = host.Make<ctl::SingleLineEditWindow>(ControlClass::Edit, 1005, ES_AUTOHSCROLL | WS_BORDER);
  SetWindowTextA(edit, "Default");
  EXPECT_TRUE(host.TakeNotifications().empty());
  Key(edit->Widget(), Qt::Key_A, QStringLiteral("a"));
  const auto notes = host.TakeNotifications();
  ASSERT_EQ(notes.size(), 1u);
  EXPECT_EQ(notes[0], std::make_pair(1005, static_cast<int>(EN_CHANGE)));
}

TEST_F(ControlsTest, SelectionReplaceClearCopyPaste) {
  auto* edit = host.Make<ctl::SingleLineEditWindow>(ControlClass::Edit, 1018, ES_AUTOHSCROLL | WS_BORDER);
  SetWindowTextA(edit, "BAD WORD HERE");
  // Offsets 4 to 8 (end exclusive) select "WORD" in "BAD WORD HERE".
  Send(edit, EM_SETSEL, 4, 8);
  DWORD start = 0, end = 0;
  // EM_GETSEL fills both DWORDs and also packs the result: start in the low word, end in the high
  // word.
  const LRESULT packed =
      Send(edit, EM_GETSEL, reinterpret_cast<WPARAM>(&start), reinterpret_cast<LPARAM>(&end));
  EXPECT_EQ(start, 4u);
  EXPECT_EQ(end, 8u);
  EXPECT_EQ(LOWORD(static_cast<std::uintptr_t>(packed)), 4);
  EXPECT_EQ(HIWORD(static_cast<std::uintptr_t>(packed)), 8);
  Send(edit, WM_COPY);
  EXPECT_EQ(QGuiApplication::clipboard()->text(), QStringLiteral("WORD"));
  // WM_CLEAR deletes the selection and leaves both blanks, giving "BAD  HERE" with the caret set
  // between them just below.
  Send(edit, WM_CLEAR);
  EXPECT_EQ(Text(edit), "BAD  HERE");
  Send(edit, EM_SETSEL, 4, 4);
  // A two-line clipboard text. The single-line field inserts only "GOOD", at offset 4.
  QGuiApplication::clipboard()->setText(QStringLiteral("GOOD\nSECOND LINE"));
  Send(edit, WM_PASTE);
  EXPECT_EQ(Text(edit), "BAD GOOD HERE");             // one line takes the first line only
  Send(edit, EM_SETSEL, static_cast<WPARAM>(-1), 0);  // deselects, caret stays
  Send(edit, EM_GETSEL, reinterpret_cast<WPARAM>(&start), reinterpret_cast<LPARAM>(&end));
  // Equal start and end mean an empty selection.
  EXPECT_EQ(start, end);
}

// However the operator pastes into a one-line field (the keys, the context
// menu, the middle button where the window system has a selection), it takes
// the first line of the text: a line end never gets into the field. The edit
// field of a combo box is one as well.
TEST_F(ControlsTest, OperatorPastesGiveOneLineFieldsTheFirstLineOnly) {
  auto [edit, combo] = MakeOneLineFields();
  ASSERT_NE(edit, nullptr);
  ASSERT_NE(combo, nullptr);
  // Ctrl+V sent with no text of its own.
  const auto pasteByKeys = [](QWidget* field) { Key(field, Qt::Key_V, {}, Qt::ControlModifier); };
  // Sends a context-menu event, takes the visible QMenu found among the top-level widgets, and
  // triggers its item whose text starts with QLineEdit's own translation of "&Paste". Using that
  // translation lets the match hold in any language, and startsWith lets it hold when the item's
  // text goes on past the label.
  const auto pasteByMenu = [](QWidget* field) {
    QContextMenuEvent event(QContextMenuEvent::Mouse, QPoint(5, 5), field->mapToGlobal(QPoint(5, 5)));
    QCoreApplication::sendEvent(field, &event);
    QMenu* menu = nullptr;
    for (QWidget* w : QApplication::topLevelWidgets()) {
      if (auto* m = qobject_cast<QMenu*>(w); m != nullptr && m->isVisible()) menu = m;
    }
    // An ASSERT inside this lambda returns only from the lambda. The failure is still recorded for
    // the test.
    ASSERT_NE(menu, nullptr);
    QAction* paste = nullptr;
    for (QAction* item : menu->actions()) {
      if (item->text().startsWith(QLineEdit::tr("&Paste"))) paste = item;
    }
    ASSERT_NE(paste, nullptr);
    paste->trigger();
    // Closing the menu keeps it from being taken as the visible menu on the next call.
    menu->close();
  };
  struct Way {
    const char* name;
    std::function<void(QWidget*)> paste;
  };
  std::vector<Way> ways = {{"keys", pasteByKeys}, {"menu", pasteByMenu}};
  // Middle-button paste is checked only where the clipboard has a selection mode.
  if (QGuiApplication::clipboard()->supportsSelection()) {
    ways.push_back({"middle button", [](QWidget* field) {
                      // Copies the clipboard text into the Selection, which a middle-button paste
                      // reads. At this point it holds the text that the loop below has just set.
                      QGuiApplication::clipboard()->setText(QGuiApplication::clipboard()->text(),
                                                            QClipboard::Selection);
                      // The release lies near the right edge, well past the end of the short text
                      // "K1".
                      QMouseEvent release(QEvent::MouseButtonRelease, QPointF(field->width() - 2, 5),
                                          field->mapToGlobal(QPointF(field->width() - 2, 5)),
                                          Qt::MiddleButton, Qt::NoButton, Qt::NoModifier);
                      QCoreApplication::sendEvent(field, &release);
                    }});
  }
  for (const Way& way : ways) {
    // Runs every way on both fields. window is the handle given to SetWindowTextA and Text; field
    // is the Qt widget that receives the events.
    for (auto [window, field] : {std::pair<HWND, QWidget*>{edit, edit->Widget()}, {combo, combo->Edit()}}) {
      SetWindowTextA(window, "K1");
      // end(false) puts the caret after "K1" without selecting, so the paste appends.
      static_cast<QLineEdit*>(field)->end(false);
      // CRLF ends the first line, so only "ABC" is taken, giving "K1ABC".
      QGuiApplication::clipboard()->setText(QStringLiteral("ABC\r\nSECOND LINE\n"));
      way.paste(field);
      EXPECT_EQ(Text(window), "K1ABC") << way.name;
    }
  }
}

// A text dragged onto a one-line field lands where it is dropped, and only
// its first line: the field takes a drop as it takes a paste. Where the field
// takes less than the whole text the drop is a copy, so that a source that
// offered to move it keeps the lines the field left.
TEST_F(ControlsTest, DropsGiveOneLineFieldsTheFirstLineWhereTheyFall) {
  auto [edit, combo] = MakeOneLineFields();
  ASSERT_NE(edit, nullptr);
  ASSERT_NE(combo, nullptr);
  struct Case {
    const char* dropped;
    const char* field;        // "K1 W2" afterwards, dropped between "K1" and " W2"
    Qt::DropAction proposed;  // Shift asks to move, no modifier to copy
    Qt::DropAction done;      // Qt::IgnoreAction: the field refused the drop
  };
  // A one-line text keeps the proposed action. With more lines a move becomes a copy, whether the
  // lines end in LF or CR alone. A text that starts with a line end has an empty first line: the
  // field stays "K1 W2" and the drop is refused.
  const Case cases[] = {
      {"ABC", "K1ABC W2", Qt::CopyAction, Qt::CopyAction},
      {"ABC", "K1ABC W2", Qt::MoveAction, Qt::MoveAction},
      {"ABC\r\nSECOND LINE\r\n", "K1ABC W2", Qt::CopyAction, Qt::CopyAction},
      {"ABC\nSECOND LINE\n", "K1ABC W2", Qt::MoveAction, Qt::CopyAction},
      {"ABC\rSECOND LINE", "K1ABC W2", Qt::MoveAction, Qt::CopyAction},
      {"\r\nSECOND LINE", "K1 W2", Qt::MoveAction, Qt::IgnoreAction},
  };
  for (const Case& c : cases) {
    for (auto [window, field] : {std::pair<HWND, QLineEdit*>{edit, edit->Edit()}, {combo, combo->Edit()}}) {
      // Adds the field and the case index (the pointer difference into cases) to every failure in
      // this iteration.
      SCOPED_TRACE(testing::Message() << (window == edit ? "edit, case " : "combo, case ") << (&c - cases));
      SetWindowTextA(window, "K1 W2");
      // Walks right along the field's mid-height, one pixel at a time, until the point maps to
      // cursor position 2, between "K1" and " W2". The ASSERT stops the case if no such point lies
      // within the width.
      QPoint at(0, field->height() / 2);
      while (at.x() < field->width() && field->cursorPositionAt(at) != 2) at.rx() += 1;
      ASSERT_EQ(field->cursorPositionAt(at), 2);
      field->end(false);  // the drop point counts, not the caret
      QMimeData data;
      data.setText(QString::fromUtf8(c.dropped));
      // The source offers both copy and move, so the modifiers decide which is proposed.
      const Qt::DropActions offered = Qt::CopyAction | Qt::MoveAction;
      const Qt::KeyboardModifiers keys = c.proposed == Qt::MoveAction ? Qt::ShiftModifier : Qt::NoModifier;
      // Enter and move must each be accepted before the drop, or the field would not be taking the
      // drag.
      QDragEnterEvent enter(at, offered, &data, Qt::LeftButton, keys);
      QApplication::sendEvent(field, &enter);
      EXPECT_TRUE(enter.isAccepted());
      QDragMoveEvent move(at, offered, &data, Qt::LeftButton, keys);
      QApplication::sendEvent(field, &move);
      EXPECT_TRUE(move.isAccepted());
      QDropEvent drop(QPointF(at), offered, &data, Qt::LeftButton, keys);
      // Confirms that Qt turned the modifiers into the case's proposed action, before the result
      // is judged against it.
      ASSERT_EQ(drop.proposedAction(), c.proposed);
      QApplication::sendEvent(field, &drop);
      EXPECT_EQ(Text(window), c.field);
      // A drop that was not accepted counts as IgnoreAction.
      EXPECT_EQ(drop.isAccepted() ? drop.dropAction() : Qt::IgnoreAction, c.done);
    }
  }
}

TEST_F(ControlsTest, ReadOnlyRefusesTypingButNotTheProgram) {
  auto* edit = host.Make<ctl::SingleLineEditWindow>(ControlClass::Edit, 1005, ES_AUTOHSCROLL | WS_BORDER);
  SetWindowTextA(edit, "Subject");
  // EM_SETREADONLY with TRUE returns TRUE here.
  EXPECT_EQ(Send(edit, EM_SETREADONLY, TRUE), TRUE);
  EXPECT_TRUE(edit->ReadOnly());
  // Both TypeText and a raw key are refused while the field is read-only.
  edit->TypeText("typed");
  Key(edit->Widget(), Qt::Key_X, QStringLiteral("x"));
  EXPECT_EQ(Text(edit), "Subject");
  // The program can still change a read-only field's text.
  SetWindowTextA(edit, "From program");
  EXPECT_EQ(Text(edit), "From program");
  Send(edit, EM_SETREADONLY, FALSE);
  edit->TypeText("typed");
  EXPECT_EQ(Text(edit), "typed");
}

TEST_F(ControlsTest, LimitStopsTypingAtTheLimit) {
  auto* edit = host.Make<ctl::SingleLineEditWindow>(ControlClass::Edit, 1004, ES_AUTOHSCROLL | WS_BORDER);
  // A limit of 5 keeps "ABCDE" out of the eight typed letters.
  Send(edit, EM_LIMITTEXT, 5);
  edit->TypeText("ABCDEFGH");
  EXPECT_EQ(Text(edit), "ABCDE");
}

TEST_F(ControlsTest, WithoutAutoScrollTypingStopsAtTheRightEdge) {
  // Without ES_AUTOHSCROLL the 60-pixel field stops taking text once it is full, so some but not
  // all of the 200 letters stay. The auto-scrolling field below takes all 200.
  auto* narrow =
      host.Make<ctl::SingleLineEditWindow>(ControlClass::Edit, 1, WS_BORDER, "", QRect(0, 0, 60, 24));
  narrow->TypeText(std::string(200, 'W'));
  const std::string shown = Text(narrow);
  EXPECT_GT(shown.size(), 0u);
  EXPECT_LT(shown.size(), 200u);
  auto* scrolling = host.Make<ctl::SingleLineEditWindow>(ControlClass::Edit, 2, WS_BORDER | ES_AUTOHSCROLL,
                                                         "", QRect(0, 40, 60, 24));
  scrolling->TypeText(std::string(200, 'W'));
  EXPECT_EQ(Text(scrolling).size(), 200u);
}

TEST_F(ControlsTest, EnterAndEscapeInASingleLineEditGoToTheDialog) {
  auto* edit = host.Make<ctl::SingleLineEditWindow>(ControlClass::Edit, 1005, ES_AUTOHSCROLL | WS_BORDER);
  // Return and Escape in a single-line edit reach the host widget in the order sent. WantsReturn
  // is false, since ES_WANTRETURN was not given.
  Key(edit->Widget(), Qt::Key_Return, QStringLiteral("\r"));
  Key(edit->Widget(), Qt::Key_Escape, QString(QChar(0x1B)));
  EXPECT_EQ(host.widget->keys, (std::vector<int>{Qt::Key_Return, Qt::Key_Escape}));
  EXPECT_FALSE(edit->WantsReturn());
}

TEST_F(ControlsTest, GetLineOfASingleLineEditCopiesWithoutNul) {
  auto* edit = host.Make(ControlClass::Edit, 1, ES_AUTOHSCROLL | WS_BORDER, "HELLO");
  std::array<char, 8> buffer;
  buffer.fill('#');
  // EM_GETLINE reads the room from the buffer's first WORD. memcpy writes that WORD without
  // assuming the char buffer is aligned for it.
  const WORD room = 3;
  std::memcpy(buffer.data(), &room, sizeof room);
  EXPECT_EQ(Send(edit, EM_GETLINE, 0, reinterpret_cast<LPARAM>(buffer.data())), 3);
  // Three bytes "HEL" are copied with no NUL, so the fourth byte is still '#'.
  EXPECT_EQ(std::string(buffer.data(), 4), "HEL#");
  EXPECT_EQ(Send(edit, EM_GETLINECOUNT), 1);
  // EM_LINELENGTH reports the whole line's 5 characters, whatever room EM_GETLINE was given.
  EXPECT_EQ(Send(edit, EM_LINELENGTH, 0), 5);
}

}  // namespace
