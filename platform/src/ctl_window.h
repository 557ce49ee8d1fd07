// The control window classes: one HWND__ subclass per window class of the
// dialog templates, each over a Qt widget, with the Windows messages of its
// class in ClassProc. The dialog (the core) makes them through
// CreateControlWindow.
//
// Text crosses to the program as UTF-8 bytes; positions (EM_SETSEL,
// EM_LINEINDEX, ...) count bytes of that text, one per character for ASCII.
#pragma once

#include "ctl_edit_wrap.h"
#include "ctl_text.h"
#include "window_object.h"

#include <QMetaObject>
#include <QObject>
#include <QPointer>
#include <QWidget>

#include <cstddef>
#include <string>
#include <vector>

class QWidget;
class QAbstractScrollArea;
class QComboBox;

namespace ctl {

class ControlWindow;
class LineEdit;
class TextEdit;
class ListWidget;
class ComboWidget;
class ComboItems;

// A control's widget points back to its window while the window lives.
struct OwnerLink {
  ControlWindow* owner = nullptr;
};

class ControlWindow : public HWND__ {
 public:
  ControlWindow(HWND dialog, const DialogItemTemplate& item);
  ~ControlWindow() override;

  QWidget* Widget() const override { return m_widget.data(); }
  // The messages every control has: the text messages, enabling, fonts.
  LRESULT ClassProc(UINT msg, WPARAM wParam, LPARAM lParam) override;

  // The text as the program sees it (UTF-8), and setting it from the program.
  virtual std::string Text() const = 0;
  virtual void SetText(const std::string& text) = 0;

  // WM_COMMAND with `code` to the parent dialog.
  void Notify(UINT code);
  // Whether operator input reaches the control (enabled, not hidden).
  bool TakesInput() const;

 protected:
  // Pairs the window with its widget (see window_object.h for the lifetime).
  void Adopt(QWidget* widget, OwnerLink* link);
  // Receiver object of the widget's signals: the connections end with the window.
  QObject* Context() { return &m_context; }

 private:
  QPointer<QWidget> m_widget;
  OwnerLink* m_link = nullptr;
  QObject m_context;
  QMetaObject::Connection m_destroyedConnection;
};

// ------------------------------------------------------------- buttons
class ButtonWindow : public ControlWindow {
 public:
  ButtonWindow(HWND dialog, QWidget* parent, const DialogItemTemplate& item);
  LRESULT ClassProc(UINT msg, WPARAM wParam, LPARAM lParam) override;
  std::string Text() const override { return m_text; }
  void SetText(const std::string& text) override;
  bool IsPushButton() const override;
  bool IsDefaultPushButton() const override;

  DWORD Kind() const { return style & BS_TYPEMASK; }
  // A click as the mouse or the space bar gives it: check boxes toggle, then
  // the parent gets BN_CLICKED. Disabled buttons ignore it.
  void UserClick();

 private:
  std::string m_text;
};

// ------------------------------------------------------------- statics
class StaticWindow : public ControlWindow {
 public:
  StaticWindow(HWND dialog, QWidget* parent, const DialogItemTemplate& item);
  std::string Text() const override { return m_text; }
  void SetText(const std::string& text) override;
  // Puts the static at its box (a one-line static grows to show its text).
  void Place(const QRect& pixels);

 private:
  std::string m_text;
};

// ------------------------------------------------------------- edits
// What both edit kinds share; EditWindow answers the messages from these
// primitives. Offsets are bytes of the text without soft breaks.
class EditWindow : public ControlWindow {
 public:
  EditWindow(HWND dialog, const DialogItemTemplate& item);
  LRESULT ClassProc(UINT msg, WPARAM wParam, LPARAM lParam) override;

  bool ReadOnly() const { return (style & ES_READONLY) != 0; }
  virtual void SetReadOnly(bool readOnly) = 0;
  // Replaces the whole text as typing it would: styles apply (ES_NUMBER
  // drops non-digits, ES_UPPERCASE upper-cases), EN_CHANGE follows.
  virtual void TypeText(const std::string& text) = 0;

  virtual std::string RawText() const = 0;  // without soft breaks
  // Anchor and caret; start = min, end = max.
  virtual void GetSelection(std::size_t& anchor, std::size_t& caret) const = 0;
  virtual void SetSelection(std::size_t anchor, std::size_t caret) = 0;
  // The program's EM_REPLACESEL: case rule applies, no limit.
  virtual void ReplaceSelection(const std::string& text) = 0;
  virtual void ScrollCaret() = 0;
  virtual void SetMargins(int left, int right) = 0;
  // Display lines (one for a single-line edit).
  virtual int LineCount() const = 0;
  virtual std::size_t LineStart(int line) const = 0;
  virtual std::size_t LineLength(int line) const = 0;
  virtual int LineOfOffset(std::size_t offset) const = 0;
  // WM_COPY: the selection onto the clipboard (nothing when it is empty).
  void CopySelection() const;
  // WM_PASTE: the clipboard's text as the operator's input.
  virtual void PasteText(const QString& text) = 0;
  virtual void LimitChanged() {}

  CaseRule Case() const;
  bool modified = false;

 protected:
  // The text as the operator's input leaves it: case rule, and digits only
  // for typed input of an ES_NUMBER edit.
  QString FilterInput(const QString& text, bool typed) const;
  // Colours: read-only face, selection kept visible with ES_NOHIDESEL.
  void ApplyLook(QWidget* widget) const;
  // EC_USEFONTINFO's margin, also a multi-line edit's own until the program sets one.
  static constexpr int kMarginFromFontPixels = 2;
  std::size_t m_limit;
  bool m_fmtLines = false;
  int m_leftMargin = 0;
  int m_rightMargin = 0;
};

class SingleLineEditWindow : public EditWindow {
 public:
  SingleLineEditWindow(HWND dialog, QWidget* parent, const DialogItemTemplate& item);
  std::string Text() const override;
  void SetText(const std::string& text) override;
  void SetReadOnly(bool readOnly) override;
  void TypeText(const std::string& text) override;
  std::string RawText() const override { return Text(); }
  void GetSelection(std::size_t& anchor, std::size_t& caret) const override;
  void SetSelection(std::size_t anchor, std::size_t caret) override;
  void ReplaceSelection(const std::string& text) override;
  void ScrollCaret() override {}
  void SetMargins(int left, int right) override;
  int LineCount() const override { return 1; }
  std::size_t LineStart(int) const override { return 0; }
  std::size_t LineLength(int) const override { return Text().size(); }
  int LineOfOffset(std::size_t) const override { return 0; }
  void PasteText(const QString& text) override;
  void LimitChanged() override;

  LineEdit* Edit() const { return m_edit; }

 private:
  LineEdit* m_edit;
  class TextRule* m_rule = nullptr;
};

class MultiLineEditWindow : public EditWindow {
 public:
  MultiLineEditWindow(HWND dialog, QWidget* parent, const DialogItemTemplate& item);
  std::string Text() const override;
  void SetText(const std::string& text) override;
  void SetReadOnly(bool readOnly) override;
  void TypeText(const std::string& text) override;
  std::string RawText() const override { return m_text; }
  void GetSelection(std::size_t& anchor, std::size_t& caret) const override;
  void SetSelection(std::size_t anchor, std::size_t caret) override;
  void ReplaceSelection(const std::string& text) override;
  void ScrollCaret() override;
  void SetMargins(int left, int right) override;
  int LineCount() const override { return static_cast<int>(m_lines.size()); }
  std::size_t LineStart(int line) const override;
  std::size_t LineLength(int line) const override;
  int LineOfOffset(std::size_t offset) const override;
  void PasteText(const QString& text) override;
  bool WantsReturn() const override { return (style & ES_WANTRETURN) != 0; }

  int Columns() const { return m_columns; }
  bool FmtLines() const { return m_fmtLines; }
  TextEdit* Edit() const { return m_edit; }

  // Called by the widget.
  void OnGeometryChanged();
  void OnFontChanged();
  // What the operator types or pastes, at the selection, within the limit.
  void InsertFromOperator(const QString& text, bool typed);
  // Backspace (backward) and Delete (forward): the selection, or the one
  // character (a whole CR LF) beside the caret.
  void DeleteFromOperator(bool forward);
  // Cut: the selection onto the clipboard, then out of the text.
  void CutSelection();
  std::string SelectedText() const;

 private:
  int ComputeColumns() const;
  int TextRoom() const;  // pixels a line of text may take, margins not yet taken off
  void ApplyEditLook();
  void Relayout();
  void SyncDocument();
  QString DocumentText() const;
  qsizetype DocPosOf(std::size_t offset) const;
  std::size_t OffsetOfDocPos(qsizetype pos) const;
  void SetModel(std::string text, std::size_t anchor, std::size_t caret);

  TextEdit* m_edit;
  std::string m_text;  // CR LF hard breaks, no soft breaks
  std::vector<editwrap::EditLine> m_lines;
  std::vector<qsizetype> m_docStart;   // document position of each line
  std::vector<qsizetype> m_docLength;  // UTF-16 length of each line
  int m_columns = 1;
  int m_fixedColumns = 0;
  QFont m_baseFont;  // the dialog's font; a fixed column count may need it smaller
  bool m_adjustingFont = false;
};

// ------------------------------------------------------------- list boxes
class ListBoxWindow : public ControlWindow {
 public:
  ListBoxWindow(HWND dialog, QWidget* parent, const DialogItemTemplate& item);
  LRESULT ClassProc(UINT msg, WPARAM wParam, LPARAM lParam) override;
  std::string Text() const override { return m_text; }
  void SetText(const std::string& text) override { m_text = text; }

  bool MultiSelect() const { return (style & (LBS_EXTENDEDSEL | LBS_MULTIPLESEL)) != 0; }
  int Count() const;
  std::string ItemText(int index) const;
  std::vector<int> SelectedRows() const;
  int CurrentRow() const;
  // The item with the focus rectangle: the current row, or the first item
  // while no item has been current yet; LB_ERR in an empty list.
  int CaretRow() const;

  // Operator actions: a click on item `index` (with Ctrl when `add`), a
  // double-click on it.
  void UserSelect(int index, bool add);
  void UserDoubleClick(int index);
  // Called by the widget after operator input that may change the selection.
  void AfterOperatorInput(const std::vector<int>& selectedBefore, int currentBefore);

 private:
  // Puts `text` before item `index`, or at its sorted place for index -1;
  // the index it got, or LB_ERRSPACE when the list cannot take it.
  int InsertItem(int index, const std::string& text);
  ListWidget* m_list;
  std::string m_text;
};

// ------------------------------------------------------------- combo boxes
class ComboBoxWindow : public ControlWindow {
 public:
  ComboBoxWindow(HWND dialog, QWidget* parent, const DialogItemTemplate& item, int editHeight);
  LRESULT ClassProc(UINT msg, WPARAM wParam, LPARAM lParam) override;
  std::string Text() const override;
  void SetText(const std::string& text) override;

  bool Editable() const { return (style & 0x3) != CBS_DROPDOWNLIST; }
  CaseRule Case() const { return (style & CBS_UPPERCASE) ? CaseRule::Upper : CaseRule::Keep; }
  int Count() const;
  std::string ItemText(int index) const;
  int CurrentIndex() const;
  // The operator picks item `index` from the list.
  void UserChoose(int index);
  // The operator replaces the edit field's text by typing `text`.
  void TypeText(const std::string& text);
  LineEdit* Edit() const { return m_edit; }
  ComboWidget* Combo() const { return m_combo; }

 private:
  // Puts `text` before item `index`, or at its sorted place for index -1;
  // the index it got, or CB_ERRSPACE when the list cannot take it.
  int InsertItem(int index, const std::string& text);
  int FindExact(int startAfter, const std::string& text, bool prefix) const;
  ComboWidget* m_combo;
  ComboItems* m_items;         // owned by m_combo
  LineEdit* m_edit = nullptr;  // the edit field of a drop-down combo
  class TextRule* m_rule = nullptr;
  std::size_t m_limit;
};

}  // namespace ctl
