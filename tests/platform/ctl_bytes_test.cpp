// Every byte sequence round-trips through the controls, valid UTF-8 or not;
// lengths and positions count bytes.
#include "ctl_test_host.h"

#include "platform/src/ctl_text.h"
#include "platform/src/ctl_widgets.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using ctltest::Host;
using ctltest::Send;
using ctltest::SendText;
using ctltest::Text;

// Valid texts, stray and truncated sequences, overlong forms, encoded
// surrogates (also the ones the controls use inside), code points past
// U+10FFFF, and Latin-1 bytes.
const std::vector<std::string> kTexts = {
    "plain ASCII",
    "caf\xc3\xa9 \xe2\x82\xac \xf0\x9f\x93\xbb",
    "\xff\xfe\xc3(",
    "\x80\xbf lone continuations",
    "cut \xe2\x82",
    "cut at the end \xf0\x9f\x93",
    "overlong \xc0\xaf \xe0\x80\xaf \xf0\x80\x80\xaf",
    "surrogates \xed\xa0\x80 \xed\xb2\x80 \xed\xbf\xbf",
    "too high \xf4\x90\x80\x80 \xf5\x80\x80\x80",
    "Latin-1 \xe9t\xe9 \xa0\xfc",
};

TEST(ControlTextBytesTest, EveryByteSequenceComesBackAndPositionsCountBytes) {
  for (const std::string& text : kTexts) {
    const QString q = ctl::ToQ(text);
    EXPECT_EQ(ctl::FromQ(q), text);
    // Each position of the Qt text maps to a byte offset and back.
    for (qsizetype pos = 0; pos <= q.size(); ++pos) {
      if (pos > 0 && pos < q.size() && q.at(pos - 1).isHighSurrogate()) continue;  // inside a pair
      const std::size_t offset = ctl::Utf8OffsetOf(q, pos);
      EXPECT_EQ(ctl::FromQ(q.left(pos)).size(), offset) << text << " @" << pos;
      EXPECT_EQ(ctl::Utf16PosOf(q, offset), pos) << text << " @" << pos;
    }
    EXPECT_EQ(ctl::Utf8OffsetOf(q, q.size()), text.size());
  }
  // Valid UTF-8 decodes as Qt does: nothing else changes for it.
  EXPECT_EQ(ctl::ToQ(kTexts[1]), QString::fromUtf8(kTexts[1].c_str()));
  // A lone surrogate that came from elsewhere (not one of the byte escapes)
  // hands out the replacement character.
  EXPECT_EQ(ctl::FromQ(QString(QChar(0xD800))), "\xef\xbf\xbd");
}

class ControlBytesTest : public testing::Test {
 protected:
  static void SetUpTestSuite() { ctltest::StartQt(); }
  Host host;
};

TEST_F(ControlBytesTest, EditListAndComboGiveBackTheBytesSetIntoThem) {
  HWND edit = host.Make(ControlClass::Edit, 1004, ES_AUTOHSCROLL | WS_BORDER);
  HWND list = host.Make(ControlClass::ListBox, 1007, LBS_NOTIFY | WS_VSCROLL | WS_BORDER, "",
                        QRect(10, 40, 400, 200));
  HWND combo =
      host.Make(ControlClass::ComboBox, 1017, CBS_DROPDOWN | WS_VSCROLL, "", QRect(10, 250, 300, 200));
  ASSERT_NE(edit, nullptr);
  ASSERT_NE(list, nullptr);
  ASSERT_NE(combo, nullptr);
  for (std::size_t i = 0; i < kTexts.size(); ++i) {
    const std::string& text = kTexts[i];
    const auto length = static_cast<LRESULT>(text.size());
    SendText(edit, WM_SETTEXT, 0, text.c_str());
    EXPECT_EQ(Text(edit), text);
    EXPECT_EQ(Send(edit, WM_GETTEXTLENGTH), length);

    SendText(list, LB_ADDSTRING, 0, text.c_str());
    EXPECT_EQ(Send(list, LB_GETTEXTLEN, i), length);
    std::string item(text.size() + 1, '\0');
    EXPECT_EQ(Send(list, LB_GETTEXT, i, reinterpret_cast<LPARAM>(item.data())), length);
    item.resize(text.size());
    EXPECT_EQ(item, text);

    SendText(combo, CB_ADDSTRING, 0, text.c_str());
    EXPECT_EQ(Send(combo, CB_SETCURSEL, i), static_cast<LRESULT>(i));
    EXPECT_EQ(Text(combo), text);
    EXPECT_EQ(
        Send(combo, CB_FINDSTRINGEXACT, static_cast<WPARAM>(-1), reinterpret_cast<LPARAM>(text.c_str())),
        static_cast<LRESULT>(i));
    SendText(combo, WM_SETTEXT, 0, text.c_str());
    EXPECT_EQ(Text(combo), text);
  }
}

// A selection set in bytes covers exactly those bytes, and text put in its
// place keeps the bytes around it.
TEST_F(ControlBytesTest, TypingAndSelectionCountBytesAroundInvalidOnes) {
  HWND edit = host.Make(ControlClass::Edit, 1005, ES_AUTOHSCROLL | WS_BORDER);
  ASSERT_NE(edit, nullptr);
  SendText(edit, WM_SETTEXT, 0,
           "a\xff\xfe"
           "b");
  Send(edit, EM_SETSEL, 1, 3);  // the two invalid bytes
  DWORD start = 0;
  DWORD end = 0;
  Send(edit, EM_GETSEL, reinterpret_cast<WPARAM>(&start), reinterpret_cast<LPARAM>(&end));
  EXPECT_EQ(start, 1u);
  EXPECT_EQ(end, 3u);
  SendText(edit, EM_REPLACESEL, 0, "\xc3\xa9");
  EXPECT_EQ(Text(edit),
            "a\xc3\xa9"
            "b");
}

}  // namespace
