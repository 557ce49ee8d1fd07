// Handles are handed out once in a run: a window, menu or drawing object made
// after another died never gets the dead one's handle, and a call on the stale
// handle fails as on any destroyed object.
#include "wnd_test_support.h"

#include <platform/afxwin.h>
#include <platform/gdi.h>
#include <platform/gdi_test_seams.h>

#include <set>
#include <string>
#include <vector>

namespace wndtest {
namespace {

constexpr int kRounds = 200;
constexpr UINT kUserPing = WM_USER + 7;
constexpr UINT_PTR kTimerId = 5;

// A dialog with a menu and a button that counts what reaches it.
class CountingDialog : public CDialog {
 public:
  CountingDialog() : CDialog(kMenuDialog) {}
  int pings = 0;
  int commands = 0;
  int timers = 0;

 protected:
  LRESULT OnPing(WPARAM, LPARAM) {
    ++pings;
    return 0;
  }
  void OnOther() { ++commands; }
  void OnTimer(UINT_PTR) { ++timers; }
  DECLARE_MESSAGE_MAP()
};

BEGIN_MESSAGE_MAP(CountingDialog, CDialog)
ON_MESSAGE(kUserPing, &CountingDialog::OnPing)
ON_BN_CLICKED(IDOK, &CountingDialog::OnOther)
ON_COMMAND(kCmdEditor, &CountingDialog::OnOther)
ON_WM_TIMER()
END_MESSAGE_MAP()

// Every handle a dialog holds: itself, its button, its menu and pop-ups.
struct DialogHandles {
  HWND dialog = nullptr;
  HWND button = nullptr;
  HMENU menu = nullptr;
  std::vector<const void*> all;
};

DialogHandles HandlesOf(CountingDialog& d) {
  DialogHandles h;
  h.dialog = d.m_hWnd;
  h.button = GetDlgItem(d.m_hWnd, IDOK);
  h.menu = GetMenu(d.m_hWnd);
  h.all.push_back(h.dialog);
  h.all.push_back(h.button);
  h.all.push_back(h.menu);
  for (int i = 0; i < GetMenuItemCount(h.menu); ++i) {
    if (HMENU sub = GetSubMenu(h.menu, i)) h.all.push_back(sub);
  }
  return h;
}

using HandleTest = WindowTest;

TEST_F(HandleTest, AWindowMadeAfterAnotherDiedNeverGetsItsHandlesAndAStaleHandleReachesNobody) {
  std::set<const void*> stale;
  DialogHandles last;
  for (int round = 0; round < kRounds; ++round) {
    CountingDialog dialog;
    ASSERT_TRUE(dialog.Create(kMenuDialog));
    const DialogHandles now = HandlesOf(dialog);
    ASSERT_NE(now.button, nullptr);
    ASSERT_NE(now.menu, nullptr);
    ASSERT_GE(now.all.size(), 4u);
    for (const void* handle : now.all) {
      ASSERT_EQ(stale.count(handle), 0u) << "round " << round << ": a live handle was a dead one's";
    }
    if (round > 0) {
      // What is aimed at the last dialog's handles reaches nobody, the new
      // dialog least of all.
      EXPECT_FALSE(IsWindow(last.dialog));
      EXPECT_FALSE(IsWindow(last.button));
      EXPECT_FALSE(PostMessageA(last.dialog, kUserPing, 1, 0));
      EXPECT_EQ(SendMessageA(last.dialog, kUserPing, 1, 0), 0);
      EXPECT_FALSE(PostMessageA(last.dialog, WM_COMMAND, MAKEWPARAM(IDOK, BN_CLICKED), 0));
      EXPECT_EQ(SetTimer(last.dialog, kTimerId, 10, nullptr), 0u);
      seam::Click(last.dialog, IDOK);
      seam::ChooseMenuCommand(last.dialog, kCmdEditor);
      EXPECT_EQ(CWnd::FromHandle(last.button), nullptr);
      EXPECT_EQ(GetMenuItemCount(last.menu), -1);
      EXPECT_EQ(CMenu::FromHandle(last.menu), nullptr);
      EXPECT_EQ(EnableMenuItem(last.menu, kCmdEditor, MF_GRAYED), -1);
      seam::ProcessPending();
      ASSERT_EQ(dialog.pings, 0) << "round " << round;
      ASSERT_EQ(dialog.commands, 0) << "round " << round;
      ASSERT_FALSE(seam::IsTimerRunning(dialog.m_hWnd, kTimerId)) << "round " << round;
    }
    // The live dialog does get what is aimed at it.
    ASSERT_TRUE(PostMessageA(now.dialog, kUserPing, 1, 0));
    seam::ProcessPending();
    ASSERT_EQ(dialog.pings, 1);
    stale.insert(now.all.begin(), now.all.end());
    last = now;
    dialog.DestroyWindow();
  }
}

TEST_F(HandleTest, AFontOrPenMadeAfterAnotherWasDeletedNeverGetsItsHandle) {
  std::set<HGDIOBJ> stale;
  HDC dc = seam::MakeRecordingDC();
  ASSERT_NE(dc, nullptr);
  for (int round = 0; round < kRounds; ++round) {
    HFONT font = CreateFontA(20, 0, 0, 0, FW_NORMAL, FALSE, FALSE, FALSE, ANSI_CHARSET, OUT_DEFAULT_PRECIS,
                             CLIP_DEFAULT_PRECIS, DEFAULT_QUALITY, FIXED_PITCH, "Courier New");
    HPEN pen = CreatePen(PS_SOLID, 1, RGB(255, 0, 0));
    ASSERT_NE(font, nullptr);
    ASSERT_NE(pen, nullptr);
    ASSERT_EQ(stale.count(font), 0u) << "round " << round;
    ASSERT_EQ(stale.count(pen), 0u) << "round " << round;
    ASSERT_TRUE(DeleteObject(font));
    ASSERT_TRUE(DeleteObject(pen));
    // A stale handle is no object at all.
    EXPECT_FALSE(DeleteObject(font));
    EXPECT_EQ(SelectObject(dc, pen), nullptr);
    EXPECT_EQ(CFont::FromHandle(font), nullptr);
    EXPECT_EQ(CPen::FromHandle(pen), nullptr);
    stale.insert(font);
    stale.insert(pen);
  }
  EXPECT_TRUE(DeleteDC(dc));
}

TEST_F(HandleTest, ALastingWrapperOutlivesItsHandleWithNone) {
  CountingDialog dialog;
  ASSERT_TRUE(dialog.Create(kMenuDialog));
  CMenu* file = CMenu::FromHandle(GetSubMenu(GetMenu(dialog.m_hWnd), 0));
  CWnd* button = CWnd::FromHandle(GetDlgItem(dialog.m_hWnd, IDOK));
  HPEN pen = CreatePen(PS_SOLID, 1, 0);
  CPen* penWrapper = CPen::FromHandle(pen);
  ASSERT_NE(file, nullptr);
  ASSERT_NE(button, nullptr);
  ASSERT_NE(penWrapper, nullptr);
  EXPECT_EQ(CPen::FromHandle(pen), penWrapper);
  dialog.DestroyWindow();
  ASSERT_TRUE(DeleteObject(pen));
  // The pointers handed out still point at wrappers, of no handle.
  EXPECT_EQ(file->m_hMenu, nullptr);
  EXPECT_EQ(button->m_hWnd, nullptr);
  EXPECT_EQ(penWrapper->m_hObject, nullptr);
  EXPECT_EQ(file->GetMenuItemCount(), -1);
}

}  // namespace
}  // namespace wndtest
