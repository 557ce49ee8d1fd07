// The main dialog's File > Open File Using > Picture Editor command.
#include "app/list_item.h"
#include "app/pelmora_dlg.h"
#include "picture/picture_editor.h"
#include "res/resource.h"

#include <cstdint>

void CPelmoraDlg::OnOpenWithPictureEditor() {
  // Without a current item the editor gets the name of its previous opening.
  std::array<char, kTextSize> item{};
  if (GetListItem(m_ListQueue, m_ListQueue.GetCurSel(), item)) g_pictureFile = item;
  const auto instance =
      reinterpret_cast<HINSTANCE>(static_cast<std::intptr_t>(GetWindowLongA(m_hWnd, GWL_HINSTANCE)));
  RunModalDialog(instance, MAKEINTRESOURCEA(IDD_PICTURE_EDITOR), m_hWnd, PictureEditorDlgProc, 0);
}
