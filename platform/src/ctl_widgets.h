// The Qt widgets under the control windows. They pass Enter and Escape on to
// the dialog (the dialog manager's keys), filter what the operator types by
// the control's styles and report operator input to their window.
#pragma once

#include "ctl_window.h"

#include <QComboBox>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QValidator>

namespace ctl {

// What an operator may put into a line edit: letter case, a byte limit and,
// without ES_AUTOHSCROLL, no more than the field shows.
class TextRule : public QValidator {
 public:
  TextRule(QLineEdit* edit, CaseRule rule, bool fitWidth)
      : QValidator(edit), m_edit(edit), m_case(rule), m_fit(fitWidth) {}
  State validate(QString& input, int& pos) const override;
  void SetLimit(std::size_t bytes) { m_limit = bytes; }
  std::size_t limit() const { return m_limit; }

 private:
  QLineEdit* m_edit;
  CaseRule m_case;
  bool m_fit;
  std::size_t m_limit = 0;                 // 0: none
  mutable qsizetype m_acceptedLength = 0;  // of the text last let through
};

// Single-line edit field (also the edit field of a drop-down combo box).
class LineEdit : public QLineEdit, public OwnerLink {
 public:
  LineEdit(QWidget* parent, bool digitsOnly) : QLineEdit(parent), m_digitsOnly(digitsOnly) {}

 protected:
  void keyPressEvent(QKeyEvent* event) override;

 private:
  bool m_digitsOnly;
};

// Multi-line edit: shows the window's lines exactly (soft breaks are line
// separators in the document), hands typing and pasting to the window.
class TextEdit : public QPlainTextEdit, public OwnerLink {
 public:
  explicit TextEdit(QWidget* parent) : QPlainTextEdit(parent) {}
  MultiLineEditWindow* Window() const { return static_cast<MultiLineEditWindow*>(owner); }
  void SetLeftMargin(int pixels) { setViewportMargins(pixels, 0, 0, 0); }

 protected:
  void keyPressEvent(QKeyEvent* event) override;
  void inputMethodEvent(QInputMethodEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;
  void changeEvent(QEvent* event) override;
  bool canInsertFromMimeData(const QMimeData* source) const override;
  void insertFromMimeData(const QMimeData* source) override;
  QMimeData* createMimeDataFromSelection() const override;
};

class ListWidget : public QListWidget, public OwnerLink {
 public:
  explicit ListWidget(QWidget* parent) : QListWidget(parent) {}
  ListBoxWindow* Window() const { return static_cast<ListBoxWindow*>(owner); }

 protected:
  void keyPressEvent(QKeyEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;
  void mouseMoveEvent(QMouseEvent* event) override;
  void mouseDoubleClickEvent(QMouseEvent* event) override;
};

class ComboWidget : public QComboBox, public OwnerLink {
 public:
  explicit ComboWidget(QWidget* parent) : QComboBox(parent) {}

 protected:
  void keyPressEvent(QKeyEvent* event) override;
  void wheelEvent(QWheelEvent* event) override;
};

// Enter and Escape belong to the dialog manager: a control that does not
// take them for itself lets them go on to its dialog.
bool IsDialogManagerKey(const QKeyEvent* event);

// Types `text` into a line edit as key presses, over its whole text.
void TypeInto(QLineEdit* edit, const std::string& text);

// The byte data of list items: the exact text the program gave.
inline constexpr int kItemBytesRole = Qt::UserRole + 1;

}  // namespace ctl
