// Control classes of the class library: thin wrappers that send the control
// messages to their window. Behaviour lives in the control window classes.
#pragma once

#include <platform/wnd.h>

// Reads and sets the check state through BM_GETCHECK and BM_SETCHECK; the state number passes
// through unchanged, so its meaning is whatever the control window class gives it.
class CButton : public CWnd {
 public:
  int GetCheck() const { return static_cast<int>(::SendMessageA(m_hWnd, BM_GETCHECK, 0, 0)); }
  void SetCheck(int check) { ::SendMessageA(m_hWnd, BM_SETCHECK, static_cast<WPARAM>(check), 0); }
};

// Adds no members of its own; a static control is handled only through what CWnd offers.
class CStatic : public CWnd {};

// Every member except SetSel, GetSel and GetLine is an inline message send on m_hWnd, so each acts
// on whatever window m_hWnd holds at the moment of the call.
class CEdit : public CWnd {
 public:
  void SetSel(int start, int end, BOOL noScroll = FALSE);
  void GetSel(int& start, int& end) const;
  void ReplaceSel(const char* text, BOOL canUndo = FALSE) {
    ::SendMessageA(m_hWnd, EM_REPLACESEL, static_cast<WPARAM>(canUndo), reinterpret_cast<LPARAM>(text));
  }
  void Clear() { ::SendMessageA(m_hWnd, WM_CLEAR, 0, 0); }
  void Copy() { ::SendMessageA(m_hWnd, WM_COPY, 0, 0); }
  void Cut() { ::SendMessageA(m_hWnd, WM_CUT, 0, 0); }
  void Paste() { ::SendMessageA(m_hWnd, WM_PASTE, 0, 0); }
  // Gives back the control's answer to EM_SETREADONLY, cast to BOOL; passing FALSE makes the text
  // editable again.
  BOOL SetReadOnly(BOOL readOnly = TRUE) {
    return static_cast<BOOL>(::SendMessageA(m_hWnd, EM_SETREADONLY, static_cast<WPARAM>(readOnly), 0));
  }
  // Both margins travel in one LPARAM, left in the low word and right in the high word, each cast
  // to WORD first: left 4 and right 8 give 0x00080004, and a value above 65535 keeps only its low
  // 16 bits.
  void SetMargins(UINT left, UINT right) {
    ::SendMessageA(m_hWnd, EM_SETMARGINS, EC_LEFTMARGIN | EC_RIGHTMARGIN,
                   MAKELPARAM(static_cast<WORD>(left), static_cast<WORD>(right)));
  }
  // With TRUE the text handed out carries CR CR LF at every soft (wrap) break.
  BOOL FmtLines(BOOL addEol) {
    return static_cast<BOOL>(::SendMessageA(m_hWnd, EM_FMTLINES, static_cast<WPARAM>(addEol), 0));
  }
  int GetLineCount() const { return static_cast<int>(::SendMessageA(m_hWnd, EM_GETLINECOUNT, 0, 0)); }
  int LineIndex(int line = -1) const {
    return static_cast<int>(::SendMessageA(m_hWnd, EM_LINEINDEX, static_cast<WPARAM>(line), 0));
  }
  int LineLength(int charIndex = -1) const {
    return static_cast<int>(::SendMessageA(m_hWnd, EM_LINELENGTH, static_cast<WPARAM>(charIndex), 0));
  }
  int LineFromChar(int charIndex = -1) const {
    return static_cast<int>(::SendMessageA(m_hWnd, EM_LINEFROMCHAR, static_cast<WPARAM>(charIndex), 0));
  }
  // Copies line `line` into buffer (its first WORD gives the room, as EM_GETLINE); no NUL is added.
  int GetLine(int line, char* buffer, int maxLength) const;
  // The count goes out as WPARAM unchanged, so the meaning of the default 0 rests with the edit
  // control's handling of EM_LIMITTEXT.
  void LimitText(int chars = 0) { ::SendMessageA(m_hWnd, EM_LIMITTEXT, static_cast<WPARAM>(chars), 0); }
};

class CListBox : public CWnd {
 public:
  // Returns the control's LB_ADDSTRING answer as int; InsertString differs only in sending the
  // target index as WPARAM.
  int AddString(const char* text) {
    return static_cast<int>(::SendMessageA(m_hWnd, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(text)));
  }
  int InsertString(int index, const char* text) {
    return static_cast<int>(
        ::SendMessageA(m_hWnd, LB_INSERTSTRING, static_cast<WPARAM>(index), reinterpret_cast<LPARAM>(text)));
  }
  int DeleteString(UINT index) { return static_cast<int>(::SendMessageA(m_hWnd, LB_DELETESTRING, index, 0)); }
  void ResetContent() { ::SendMessageA(m_hWnd, LB_RESETCONTENT, 0, 0); }
  int GetCount() const { return static_cast<int>(::SendMessageA(m_hWnd, LB_GETCOUNT, 0, 0)); }
  // Copies item `index` and a NUL into buffer (which must hold GetTextLen + 1); LB_ERR for no such item.
  int GetText(int index, char* buffer) const {
    return static_cast<int>(
        ::SendMessageA(m_hWnd, LB_GETTEXT, static_cast<WPARAM>(index), reinterpret_cast<LPARAM>(buffer)));
  }
  int GetTextLen(int index) const {
    return static_cast<int>(::SendMessageA(m_hWnd, LB_GETTEXTLEN, static_cast<WPARAM>(index), 0));
  }
  int GetSel(int index) const {
    return static_cast<int>(::SendMessageA(m_hWnd, LB_GETSEL, static_cast<WPARAM>(index), 0));
  }
  int SetSel(int index, BOOL select = TRUE) {
    // The arguments swap places on the way out: the select flag goes in WPARAM and the index in
    // LPARAM, the order LB_SETSEL takes, which is the reverse of this method's parameters.
    return static_cast<int>(::SendMessageA(m_hWnd, LB_SETSEL, static_cast<WPARAM>(select), index));
  }
  int GetSelCount() const { return static_cast<int>(::SendMessageA(m_hWnd, LB_GETSELCOUNT, 0, 0)); }
  int GetCurSel() const { return static_cast<int>(::SendMessageA(m_hWnd, LB_GETCURSEL, 0, 0)); }
  int SetCurSel(int index) {
    return static_cast<int>(::SendMessageA(m_hWnd, LB_SETCURSEL, static_cast<WPARAM>(index), 0));
  }
  int GetCaretIndex() const { return static_cast<int>(::SendMessageA(m_hWnd, LB_GETCARETINDEX, 0, 0)); }
  // The scroll flag rides in LPARAM beside the index in WPARAM.
  int SetCaretIndex(int index, BOOL scroll = TRUE) {
    return static_cast<int>(::SendMessageA(m_hWnd, LB_SETCARETINDEX, static_cast<WPARAM>(index), scroll));
  }
  int GetTopIndex() const { return static_cast<int>(::SendMessageA(m_hWnd, LB_GETTOPINDEX, 0, 0)); }
};

// Mirrors the CListBox wrappers with CB_ messages, and adds SetEditSel and LimitText for the combo
// box's text field.
class CComboBox : public CWnd {
 public:
  void ResetContent() { ::SendMessageA(m_hWnd, CB_RESETCONTENT, 0, 0); }
  int AddString(const char* text) {
    return static_cast<int>(::SendMessageA(m_hWnd, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(text)));
  }
  int InsertString(int index, const char* text) {
    return static_cast<int>(
        ::SendMessageA(m_hWnd, CB_INSERTSTRING, static_cast<WPARAM>(index), reinterpret_cast<LPARAM>(text)));
  }
  int DeleteString(UINT index) { return static_cast<int>(::SendMessageA(m_hWnd, CB_DELETESTRING, index, 0)); }
  int GetCount() const { return static_cast<int>(::SendMessageA(m_hWnd, CB_GETCOUNT, 0, 0)); }
  int GetCurSel() const { return static_cast<int>(::SendMessageA(m_hWnd, CB_GETCURSEL, 0, 0)); }
  int SetCurSel(int index) {
    return static_cast<int>(::SendMessageA(m_hWnd, CB_SETCURSEL, static_cast<WPARAM>(index), 0));
  }
  // No buffer size is sent with CB_GETLBTEXT, so the caller must size the buffer beforehand, for
  // instance from GetLBTextLen of the same index.
  int GetLBText(int index, char* buffer) const {
    return static_cast<int>(
        ::SendMessageA(m_hWnd, CB_GETLBTEXT, static_cast<WPARAM>(index), reinterpret_cast<LPARAM>(buffer)));
  }
  int GetLBTextLen(int index) const {
    return static_cast<int>(::SendMessageA(m_hWnd, CB_GETLBTEXTLEN, static_cast<WPARAM>(index), 0));
  }
  // Case-insensitive whole-text search after index `startAfter` (-1: from the start), wrapping.
  int FindStringExact(int startAfter, const char* text) const {
    return static_cast<int>(::SendMessageA(m_hWnd, CB_FINDSTRINGEXACT, static_cast<WPARAM>(startAfter),
                                           reinterpret_cast<LPARAM>(text)));
  }
  // start and end are cast to WORD and packed low and high into LPARAM, with WPARAM 0.
  // SetEditSel(0, -1) sends MAKELPARAM(0, 0xFFFF), and an index above 65535 loses its high bits.
  BOOL SetEditSel(int start, int end) {
    return static_cast<BOOL>(::SendMessageA(m_hWnd, CB_SETEDITSEL, 0,
                                            MAKELPARAM(static_cast<WORD>(start), static_cast<WORD>(end))));
  }
  BOOL LimitText(int chars) {
    return static_cast<BOOL>(::SendMessageA(m_hWnd, CB_LIMITTEXT, static_cast<WPARAM>(chars), 0));
  }
};
