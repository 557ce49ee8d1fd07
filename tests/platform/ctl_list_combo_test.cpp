// List boxes and combo boxes on real Qt widgets.
#include "ctl_test_host.h"

#include "platform/src/ctl_widgets.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QMouseEvent>
#include <QScrollBar>

#include <array>

namespace {

using ctltest::Host;
using ctltest::Send;
using ctltest::SendText;
using ctltest::Text;

using Notes = std::vector<std::pair<int, int>>;

// Fixture for the list and combo tests. Qt starts once per suite, and each test gets a new Host.
class ListComboTest : public testing::Test {
 protected:
  static void SetUpTestSuite() { ctltest::StartQt(); }

  // Reads items through the window class's Count and ItemText rather than by messages, so message
  // results can be checked against the control's own contents.
  std::vector<std::string> Items(ctl::ListBoxWindow* list) {
    std::vector<std::string> items;
    for (int i = 0; i < list->Count(); ++i) items.push_back(list->ItemText(i));
    return items;
  }
  std::vector<std::string> Items(ctl::ComboBoxWindow* combo) {
    std::vector<std::string> items;
    for (int i = 0; i < combo->Count(); ++i) items.push_back(combo->ItemText(i));
    return items;
  }

  Host host;
};

// Queue style: extended multiple selection with notifications.
constexpr DWORD kQueueStyle =
    LBS_EXTENDEDSEL | LBS_NOTIFY | LBS_NOINTEGRALHEIGHT | WS_VSCROLL | WS_HSCROLL | WS_BORDER | WS_TABSTOP;
// Log style: single selection with notifications and tab stops.
constexpr DWORD kLogStyle =
    LBS_NOTIFY | LBS_USETABSTOPS | LBS_NOINTEGRALHEIGHT | WS_VSCROLL | WS_BORDER | WS_TABSTOP;
// Style of a sorted, upper-casing drop-down combo.
constexpr DWORD kToStyle = CBS_DROPDOWN | CBS_SORT | CBS_UPPERCASE | WS_VSCROLL | WS_TABSTOP;

// ------------------------------------------------------------ list boxes

TEST_F(ListComboTest, ListKeepsTheOrderGivenUnlessSorted) {
  auto* queue =
      host.Make<ctl::ListBoxWindow>(ControlClass::ListBox, 1000, kQueueStyle, "", QRect(10, 10, 500, 120));
  auto* sorted = host.Make<ctl::ListBoxWindow>(ControlClass::ListBox, 2000, LBS_SORT | WS_BORDER, "",
                                               QRect(10, 200, 300, 120));
  // The same three texts go to both lists: the queue keeps the order given, and the LBS_SORT list
  // puts "/q/A.txt" first.
  for (const char* text : {"/q/b.txt", "/q/A.txt", "/q/c.txt"}) {
    SendText(queue, LB_ADDSTRING, 0, text);
    SendText(sorted, LB_ADDSTRING, 0, text);
  }
  EXPECT_EQ(Items(queue), (std::vector<std::string>{"/q/b.txt", "/q/A.txt", "/q/c.txt"}));
  EXPECT_EQ(Items(sorted), (std::vector<std::string>{"/q/A.txt", "/q/b.txt", "/q/c.txt"}));
  // Inserting at 0 returns 0. Inserting at -1 appends and returns 4, the end of the now four
  // items. Inserting at 9, past the end, returns LB_ERR.
  EXPECT_EQ(SendText(queue, LB_INSERTSTRING, 0, "AutoStartMail/HEAD.txt"), 0);
  EXPECT_EQ(SendText(queue, LB_INSERTSTRING, static_cast<WPARAM>(-1), "tail"), 4);
  EXPECT_EQ(SendText(queue, LB_INSERTSTRING, 9, "too far"), LB_ERR);
  EXPECT_EQ(Items(queue).front(), "AutoStartMail/HEAD.txt");
  EXPECT_EQ(Send(queue, LB_GETCOUNT), 5);
  // LB_DELETESTRING returns the count left, 4. Index 4 then no longer exists, so the second delete
  // fails.
  EXPECT_EQ(Send(queue, LB_DELETESTRING, 4), 4);
  EXPECT_EQ(Send(queue, LB_DELETESTRING, 4), LB_ERR);
  Send(queue, LB_RESETCONTENT);
  EXPECT_EQ(Send(queue, LB_GETCOUNT), 0);
  EXPECT_TRUE(host.TakeNotifications().empty());  // the program's changes notify nothing
}

TEST_F(ListComboTest, GetTextCopiesTextAndNulOrWritesNothing) {
  auto* list = host.Make(ControlClass::ListBox, 1000, kQueueStyle, "", QRect(10, 10, 500, 120));
  SendText(list, LB_ADDSTRING, 0, "/data/one file.txt");
  SendText(list, LB_ADDSTRING, 0, "");
  std::array<char, 64> buffer;
  buffer.fill('#');
  // LB_GETTEXT returns 18, the length without the NUL, and writes the NUL as well.
  EXPECT_EQ(SendText(list, LB_GETTEXT, 0, buffer.data()), 18);
  EXPECT_STREQ(buffer.data(), "/data/one file.txt");
  EXPECT_EQ(Send(list, LB_GETTEXTLEN, 0), 18);
  buffer.fill('#');
  EXPECT_EQ(SendText(list, LB_GETTEXT, 1, buffer.data()), 0);  // an empty item
  EXPECT_EQ(buffer[0], '\0');
  // Index 2 (equal to the count), -1 and 1000 all fail with LB_ERR and leave the buffer untouched.
  for (const WPARAM missing : {WPARAM{2}, static_cast<WPARAM>(-1), WPARAM{1000}}) {
    buffer.fill('#');
    EXPECT_EQ(SendText(list, LB_GETTEXT, missing, buffer.data()), LB_ERR);
    EXPECT_EQ(buffer[0], '#');
    EXPECT_EQ(Send(list, LB_GETTEXTLEN, missing), LB_ERR);
  }
}

TEST_F(ListComboTest, ExtendedSelectionWithCurrentItem) {
  auto* queue =
      host.Make<ctl::ListBoxWindow>(ControlClass::ListBox, 1000, kQueueStyle, "", QRect(10, 10, 500, 120));
  EXPECT_EQ(Send(queue, LB_GETCURSEL), LB_ERR);  // an empty queue has no current item
  for (const char* text : {"f0", "f1", "f2", "f3", "f4"}) SendText(queue, LB_ADDSTRING, 0, text);
  // Before any click the focus rectangle is on the first item.
  EXPECT_EQ(Send(queue, LB_GETCURSEL), 0);
  EXPECT_EQ(Send(queue, LB_GETCARETINDEX), 0);
  // Selects item 1, then item 3 with true, which keeps item 1 selected, as the count of 2 below
  // shows. Each user selection notifies LBN_SELCHANGE.
  queue->UserSelect(1, false);
  queue->UserSelect(3, true);
  EXPECT_EQ(host.TakeNotifications(), (Notes{{1000, LBN_SELCHANGE}, {1000, LBN_SELCHANGE}}));
  EXPECT_EQ(Send(queue, LB_GETSELCOUNT), 2);
  EXPECT_GT(Send(queue, LB_GETSEL, 1), 0);
  EXPECT_EQ(Send(queue, LB_GETSEL, 2), 0);
  EXPECT_EQ(Send(queue, LB_GETSEL, 7), LB_ERR);
  EXPECT_EQ(Send(queue, LB_GETCURSEL), 3);  // the item last clicked
  EXPECT_EQ(Send(queue, LB_GETCARETINDEX), 3);
  // Taking item 3 out of the selection leaves the current item where it is.
  EXPECT_EQ(Send(queue, LB_SETSEL, FALSE, 3), LB_OKAY);
  EXPECT_EQ(queue->SelectedRows(), (std::vector<int>{1}));
  EXPECT_EQ(Send(queue, LB_GETCURSEL), 3);
  // Index -1 applies LB_SETSEL to every item: 5 selected, then 0.
  EXPECT_EQ(Send(queue, LB_SETSEL, TRUE, -1), LB_OKAY);
  EXPECT_EQ(Send(queue, LB_GETSELCOUNT), 5);
  EXPECT_EQ(Send(queue, LB_SETSEL, FALSE, -1), LB_OKAY);
  EXPECT_EQ(Send(queue, LB_GETSELCOUNT), 0);
  EXPECT_EQ(Send(queue, LB_SETSEL, TRUE, 9), LB_ERR);
  // A multiple-selection list has no single selection to set.
  EXPECT_EQ(Send(queue, LB_SETCURSEL, 2), LB_ERR);
  // LB_SETCARETINDEX moves the current item, which LB_GETCURSEL reports in this multiple-selection
  // list.
  EXPECT_EQ(Send(queue, LB_SETCARETINDEX, 0), LB_OKAY);
  EXPECT_EQ(Send(queue, LB_GETCURSEL), 0);
  // None of the program's messages above notified.
  EXPECT_TRUE(host.TakeNotifications().empty());
}

TEST_F(ListComboTest, SingleSelectionSetCurSelSelectsAndScrollsIntoView) {
  // Only 60 pixels tall, so most of the 200 lines are out of view until selected.
  auto* log =
      host.Make<ctl::ListBoxWindow>(ControlClass::ListBox, 1007, kLogStyle, "", QRect(10, 10, 500, 60));
  for (int i = 0; i < 200; ++i)
    SendText(log, LB_ADDSTRING, 0, ("12:00:00 > line " + std::to_string(i)).c_str());
  EXPECT_EQ(Send(log, LB_GETCURSEL), LB_ERR);
  // LB_SETCURSEL returns the index it selected and scrolls that line into view.
  EXPECT_EQ(Send(log, LB_SETCURSEL, 199), 199);
  EXPECT_EQ(Send(log, LB_GETCURSEL), 199);
  EXPECT_EQ(log->SelectedRows(), (std::vector<int>{199}));
  EXPECT_GT(Send(log, LB_GETTOPINDEX), 150);  // the last line is in view
  auto* view = static_cast<ctl::ListWidget*>(log->Widget());
  EXPECT_TRUE(view->viewport()->rect().contains(view->RowRect(199)));
  // In a single-selection list LB_SETSEL and LB_GETSELCOUNT both return LB_ERR.
  EXPECT_EQ(Send(log, LB_SETSEL, TRUE, 3), LB_ERR);
  EXPECT_EQ(Send(log, LB_GETSELCOUNT), LB_ERR);
  // -1 clears the selection, yet LB_SETCURSEL still returns LB_ERR.
  EXPECT_EQ(Send(log, LB_SETCURSEL, static_cast<WPARAM>(-1)), LB_ERR);
  EXPECT_EQ(Send(log, LB_GETCURSEL), LB_ERR);
  EXPECT_TRUE(host.TakeNotifications().empty());
}

TEST_F(ListComboTest, DoubleClickNotifiesOnlyWithNotifyStyle) {
  auto* notifying =
      host.Make<ctl::ListBoxWindow>(ControlClass::ListBox, 1000, kQueueStyle, "", QRect(10, 10, 500, 120));
  auto* quiet =
      host.Make<ctl::ListBoxWindow>(ControlClass::ListBox, 1001, WS_BORDER, "", QRect(10, 200, 500, 120));
  for (auto* list : {notifying, quiet}) {
    SendText(list, LB_ADDSTRING, 0, "a");
    SendText(list, LB_ADDSTRING, 0, "b");
  }
  // Both lists select item 1, but only the LBS_NOTIFY list reports it, first LBN_SELCHANGE and
  // then LBN_DBLCLK.
  notifying->UserDoubleClick(1);
  quiet->UserDoubleClick(1);
  EXPECT_EQ(host.TakeNotifications(), (Notes{{1000, LBN_SELCHANGE}, {1000, LBN_DBLCLK}}));
  EXPECT_EQ(Send(notifying, LB_GETCURSEL), 1);
  EXPECT_EQ(Send(quiet, LB_GETCURSEL), 1);
}

TEST_F(ListComboTest, MouseClickOnAnItemSelectsAndNotifies) {
  host.widget->show();
  auto* queue =
      host.Make<ctl::ListBoxWindow>(ControlClass::ListBox, 1000, kQueueStyle, "", QRect(10, 10, 500, 120));
  for (const char* text : {"f0", "f1", "f2"}) SendText(queue, LB_ADDSTRING, 0, text);
  auto* view = static_cast<ctl::ListWidget*>(queue->Widget());
  // Center of row 2's rectangle in viewport coordinates; the mouse events go to the viewport, as
  // Qt item views take mouse input there.
  const QPoint at = view->RowRect(2).center();
  QMouseEvent press(QEvent::MouseButtonPress, at, view->viewport()->mapToGlobal(at), Qt::LeftButton,
                    Qt::LeftButton, Qt::NoModifier);
  QCoreApplication::sendEvent(view->viewport(), &press);
  QMouseEvent release(QEvent::MouseButtonRelease, at, view->viewport()->mapToGlobal(at), Qt::LeftButton,
                      Qt::NoButton, Qt::NoModifier);
  QCoreApplication::sendEvent(view->viewport(), &release);
  EXPECT_EQ(queue->SelectedRows(), (std::vector<int>{2}));
  EXPECT_EQ(Send(queue, LB_GETCURSEL), 2);
  EXPECT_EQ(host.TakeNotifications(), (Notes{{1000, LBN_SELCHANGE}}));
}

// A log of 100,000 lines: each is added and selected as the newest, stays in
// view, and the list still scrolls and answers a double-click on a line.
TEST_F(ListComboTest, AHundredThousandLinesStayUsable) {
  host.widget->show();
  auto* log =
      host.Make<ctl::ListBoxWindow>(ControlClass::ListBox, 1007, kLogStyle, "", QRect(10, 10, 500, 200));
  auto* view = static_cast<ctl::ListWidget*>(log->Widget());
  constexpr int kLines = 100000;
  // Each new line is selected at once, as a log that follows its newest line does.
  for (int i = 0; i < kLines; ++i) {
    SendText(log, LB_ADDSTRING, 0, ("12:00:00 > line " + std::to_string(i)).c_str());
    Send(log, LB_SETCURSEL, static_cast<WPARAM>(i));
  }
  EXPECT_EQ(Send(log, LB_GETCOUNT), kLines);
  EXPECT_EQ(Send(log, LB_GETCURSEL), kLines - 1);
  EXPECT_TRUE(view->viewport()->rect().contains(view->RowRect(kLines - 1)));
  // Runs the queued events before scrolling.
  QCoreApplication::processEvents();

  // Scrolling to the top and down a page, as the scroll bar does.
  view->verticalScrollBar()->setValue(0);
  EXPECT_EQ(Send(log, LB_GETTOPINDEX), 0);
  // One page step down, as a click in the scroll bar's trough gives.
  view->verticalScrollBar()->triggerAction(QAbstractSlider::SliderPageStepAdd);
  const int top = static_cast<int>(Send(log, LB_GETTOPINDEX));
  EXPECT_GT(top, 0);
  const QPoint at = view->RowRect(top + 1).center();
  EXPECT_EQ(view->RowAt(at), top + 1);
  // Drops any earlier notifications so that only the mouse's count.
  host.TakeNotifications();
  // Press, release, double-click, release: the sequence a double click delivers. It must give one
  // LBN_SELCHANGE and one LBN_DBLCLK.
  for (const QEvent::Type type : {QEvent::MouseButtonPress, QEvent::MouseButtonRelease,
                                  QEvent::MouseButtonDblClick, QEvent::MouseButtonRelease}) {
    QMouseEvent event(type, at, view->viewport()->mapToGlobal(at), Qt::LeftButton,
                      type == QEvent::MouseButtonRelease ? Qt::NoButton : Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(view->viewport(), &event);
  }
  EXPECT_EQ(Send(log, LB_GETCURSEL), top + 1);
  EXPECT_EQ(host.TakeNotifications(), (Notes{{1007, LBN_SELCHANGE}, {1007, LBN_DBLCLK}}));
  // One more byte than LB_GETTEXTLEN reports, for the NUL that LB_GETTEXT writes.
  std::string text(static_cast<std::size_t>(Send(log, LB_GETTEXTLEN, static_cast<WPARAM>(top + 1))) + 1,
                   '\0');
  Send(log, LB_GETTEXT, static_cast<WPARAM>(top + 1), reinterpret_cast<LPARAM>(text.data()));
  EXPECT_STREQ(text.c_str(), ("12:00:00 > line " + std::to_string(top + 1)).c_str());
}

TEST_F(ListComboTest, ListAndComboPassEnterAndEscapeToTheDialog) {
  auto* list = host.Make(ControlClass::ListBox, 1000, kQueueStyle, "", QRect(10, 10, 500, 120));
  auto* combo = host.Make<ctl::ComboBoxWindow>(
      ControlClass::ComboBox, 1017, CBS_DROPDOWN | WS_VSCROLL | WS_TABSTOP, "", QRect(10, 200, 300, 100));
  SendText(list, LB_ADDSTRING, 0, "item");
  // Return on the list, Return on the combo, and Escape on the combo's edit all reach the host in
  // that order.
  ctltest::Key(list->Widget(), Qt::Key_Return, QStringLiteral("\r"));
  ctltest::Key(combo->Widget(), Qt::Key_Return, QStringLiteral("\r"));
  ctltest::Key(combo->Edit(), Qt::Key_Escape, QString(QChar(0x1B)));
  EXPECT_EQ(host.widget->keys, (std::vector<int>{Qt::Key_Return, Qt::Key_Return, Qt::Key_Escape}));
}

// ------------------------------------------------------------ combo boxes

TEST_F(ListComboTest, SortedUpperCaseComboList) {
  auto* to =
      host.Make<ctl::ComboBoxWindow>(ControlClass::ComboBox, 1017, kToStyle, "", QRect(10, 10, 300, 200));
  const char* added[] = {"General Delivery", "QST QST QST", "NEWS", "all hams", "XYL'S", "Senior Citizens"};
  std::vector<LRESULT> places;
  // Each text is upper-cased and sorted in, and places records its index at the time. "GENERAL
  // DELIVERY" goes to 0, "QST QST QST" to 1, "NEWS" to 1 ahead of QST, "ALL HAMS" to 0, "XYL'S" to
  // 4 after QST, and "SENIOR CITIZENS" to 4 ahead of XYL'S.
  for (const char* text : added) places.push_back(SendText(to, CB_ADDSTRING, 0, text));
  EXPECT_EQ(Items(to), (std::vector<std::string>{"ALL HAMS", "GENERAL DELIVERY", "NEWS", "QST QST QST",
                                                 "SENIOR CITIZENS", "XYL'S"}));
  EXPECT_EQ(places, (std::vector<LRESULT>{0, 1, 1, 0, 4, 4}));  // where each went when added
  // Adding to the list selects nothing and leaves the field alone.
  EXPECT_EQ(Send(to, CB_GETCURSEL), CB_ERR);
  EXPECT_EQ(Text(to), "");
  // CB_INSERTSTRING puts the item where it is told, even in a sorted list.
  EXPECT_EQ(SendText(to, CB_INSERTSTRING, static_cast<WPARAM>(-1), "aaa"), 6);
  EXPECT_EQ(Items(to).back(), "AAA");
  EXPECT_EQ(SendText(to, CB_INSERTSTRING, 99, "x"), CB_ERR);
}

TEST_F(ListComboTest, FindStringExactIgnoresCaseStartsAfterAndWraps) {
  auto* combo =
      host.Make(ControlClass::ComboBox, 1025, CBS_DROPDOWN | WS_VSCROLL, "", QRect(10, 10, 300, 200));
  // Unsorted, so the indices are Alpha 0, bravo 1, ALPHA 2, Alphabet 3.
  for (const char* text : {"Alpha", "bravo", "ALPHA", "Alphabet"}) SendText(combo, CB_ADDSTRING, 0, text);
  struct Case {
    WPARAM startAfter;
    const char* text;
    LRESULT found;
  };
  // The search ignores case, starts after startAfter and wraps round. After 0 it finds ALPHA at 2;
  // after 2 or 3 it wraps to Alpha at 0. "alph" matches no item exactly.
  const Case cases[] = {
      {static_cast<WPARAM>(-1), "alpha", 0},
      {0, "alpha", 2},
      {2, "alpha", 0},
      {3, "alpha", 0},
      {static_cast<WPARAM>(-1), "BRAVO", 1},
      {1, "bravo", 1},  // wraps round to itself
      {static_cast<WPARAM>(-1), "alph", CB_ERR},
      {static_cast<WPARAM>(-1), "zulu", CB_ERR},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(SendText(combo, CB_FINDSTRINGEXACT, c.startAfter, c.text), c.found)
        << c.text << " after " << static_cast<int>(c.startAfter);
  }
  // CB_FINDSTRING matches prefixes: starting after 0, it skips bravo and finds ALPHA at 2.
  EXPECT_EQ(SendText(combo, CB_FINDSTRING, 0, "alph"), 2);  // prefix search
  auto* empty = host.Make(ControlClass::ComboBox, 1026, CBS_DROPDOWN, "", QRect(10, 300, 300, 200));
  EXPECT_EQ(SendText(empty, CB_FINDSTRINGEXACT, static_cast<WPARAM>(-1), ""), CB_ERR);
}

TEST_F(ListComboTest, SetCurSelFillsTheFieldWithoutNotifyingAndChoosingNotifies) {
  auto* server = host.Make<ctl::ComboBoxWindow>(
      ControlClass::ComboBox, 1017, CBS_DROPDOWN | WS_VSCROLL | WS_TABSTOP, "", QRect(10, 10, 300, 200));
  EXPECT_EQ(Send(server, CB_SETCURSEL, 0), CB_ERR);  // an empty list selects nothing
  SendText(server, CB_INSERTSTRING, static_cast<WPARAM>(-1), "Ombrel");
  SendText(server, CB_INSERTSTRING, static_cast<WPARAM>(-1), "Rovizi");
  // CB_SETCURSEL returns the index and copies that item's text into the field.
  EXPECT_EQ(Send(server, CB_SETCURSEL, 1), 1);
  EXPECT_EQ(Text(server), "Rovizi");
  EXPECT_EQ(Send(server, CB_GETCURSEL), 1);
  // The field shows the item again even when the operator typed over it.
  server->TypeText("typed");
  EXPECT_EQ(Text(server), "typed");
  EXPECT_EQ(Send(server, CB_SETCURSEL, 1), 1);
  EXPECT_EQ(Text(server), "Rovizi");
  // -1 clears the selection and the field, and returns CB_ERR.
  EXPECT_EQ(Send(server, CB_SETCURSEL, static_cast<WPARAM>(-1)), CB_ERR);
  EXPECT_EQ(Send(server, CB_GETCURSEL), CB_ERR);
  EXPECT_EQ(Text(server), "");
  const Notes programNotes = host.TakeNotifications();
  // The program's calls may have notified other codes, but never CBN_SELCHANGE.
  for (const auto& note : programNotes) EXPECT_NE(note.second, static_cast<int>(CBN_SELCHANGE));
  // Only the operator's choice notifies CBN_SELCHANGE, and it also fills the field.
  server->UserChoose(0);
  EXPECT_EQ(host.TakeNotifications(), (Notes{{1017, CBN_SELCHANGE}}));
  EXPECT_EQ(Send(server, CB_GETCURSEL), 0);
  EXPECT_EQ(Text(server), "Ombrel");
}

TEST_F(ListComboTest, ComboTextCaseEditSelectionAndReset) {
  auto* to =
      host.Make<ctl::ComboBoxWindow>(ControlClass::ComboBox, 1017, kToStyle, "", QRect(10, 10, 300, 200));
  to->TypeText("w1aw");
  EXPECT_EQ(Text(to), "W1AW");
  SetWindowTextA(to, "general delivery");
  EXPECT_EQ(Text(to), "GENERAL DELIVERY");
  // The lParam packs start 0 and end 0xFFFF, which selects to the end: 0 to 16, the length of
  // "GENERAL DELIVERY".
  EXPECT_EQ(Send(to, CB_SETEDITSEL, 0, MAKELPARAM(0, static_cast<WORD>(-1))), TRUE);
  DWORD start = 99, end = 99;
  Send(to, CB_GETEDITSEL, reinterpret_cast<WPARAM>(&start), reinterpret_cast<LPARAM>(&end));
  EXPECT_EQ(start, 0u);
  EXPECT_EQ(end, 16u);
  SendText(to, CB_ADDSTRING, 0, "news");
  std::array<char, 16> buffer;
  buffer.fill('#');
  // The added "news" was stored upper-cased; CB_GETLBTEXT returns its 4 bytes plus a NUL.
  EXPECT_EQ(SendText(to, CB_GETLBTEXT, 0, buffer.data()), 4);
  EXPECT_STREQ(buffer.data(), "NEWS");
  EXPECT_EQ(Send(to, CB_GETLBTEXTLEN, 0), 4);
  buffer.fill('#');
  // A missing index returns CB_ERR and writes nothing.
  EXPECT_EQ(SendText(to, CB_GETLBTEXT, 1, buffer.data()), CB_ERR);
  EXPECT_EQ(buffer[0], '#');
  // CB_RESETCONTENT empties both the list and the field.
  EXPECT_EQ(Send(to, CB_RESETCONTENT), CB_OKAY);
  EXPECT_EQ(Send(to, CB_GETCOUNT), 0);
  EXPECT_EQ(Text(to), "");
}

TEST_F(ListComboTest, ComboLimitAndDeleteKeepTheField) {
  auto* combo = host.Make<ctl::ComboBoxWindow>(ControlClass::ComboBox, 1018, CBS_DROPDOWN | CBS_AUTOHSCROLL,
                                               "", QRect(10, 10, 300, 200));
  // A limit of 4 cuts the typed "250025" to "2500".
  EXPECT_EQ(Send(combo, CB_LIMITTEXT, 4), TRUE);
  combo->TypeText("250025");
  EXPECT_EQ(Text(combo), "2500");
  SendText(combo, CB_ADDSTRING, 0, "25");
  SendText(combo, CB_ADDSTRING, 0, "587");
  // Selecting index 1 puts "587" in the field. Deleting it returns the one item left and clears
  // the selection, but the field keeps "587".
  Send(combo, CB_SETCURSEL, 1);
  EXPECT_EQ(Send(combo, CB_DELETESTRING, 1), 1);
  EXPECT_EQ(Send(combo, CB_GETCURSEL), CB_ERR);
  EXPECT_EQ(Text(combo), "587");
  EXPECT_EQ(Send(combo, CB_DELETESTRING, 5), CB_ERR);
}

TEST_F(ListComboTest, DropDownListComboTakesOnlyListTexts) {
  auto* list = host.Make<ctl::ComboBoxWindow>(ControlClass::ComboBox, 1, CBS_DROPDOWNLIST, "",
                                              QRect(10, 10, 300, 200));
  SendText(list, CB_ADDSTRING, 0, "one");
  SendText(list, CB_ADDSTRING, 0, "two");
  EXPECT_EQ(Text(list), "");
  // In a drop-down list WM_SETTEXT must match an item, ignoring case. "TWO" selects "two" and
  // shows the item's own text; "three" matches nothing and returns CB_ERR.
  EXPECT_EQ(SendText(list, WM_SETTEXT, 0, "TWO"), TRUE);
  EXPECT_EQ(Text(list), "two");
  EXPECT_EQ(SendText(list, WM_SETTEXT, 0, "three"), CB_ERR);
  // CB_SETEDITSEL returns CB_ERR for this style.
  EXPECT_EQ(Send(list, CB_SETEDITSEL, 0, 0), CB_ERR);
}

}  // namespace
