#include "app/lent_field.h"

#include "textrules/utf8_fit.h"

#include <platform/afxwin.h>

void LentFields::OwnText(const CWnd& field, std::array<char, kTextSize>& text) const {
  const LentField* earliest = nullptr;
  for (const LentField* lending = m_latest; lending != nullptr; lending = lending->m_earlier) {
    if (&lending->m_field == &field) earliest = lending;
  }
  if (earliest != nullptr) {
    CopyFitted(text, earliest->m_own.data());
  } else {
    field.GetWindowText(text.data(), kTextSize);
  }
}

LentField::LentField(LentFields& lent, CWnd& field) : m_lent(lent), m_field(field), m_earlier(lent.m_latest) {
  m_field.GetWindowText(m_own.data(), kTextSize);
  m_lent.m_latest = this;
}

LentField::~LentField() { GiveBack(); }

void LentField::Show(const char* borrowed) { m_field.SetWindowText(borrowed); }

void LentField::GiveBack() {
  if (!m_out) return;
  m_out = false;
  // Lendings end in the reverse order of their start; the walk keeps the
  // list whole all the same.
  for (LentField** link = &m_lent.m_latest; *link != nullptr; link = &(*link)->m_earlier) {
    if (*link == this) {
      *link = m_earlier;
      break;
    }
  }
  m_field.SetWindowText(m_own.data());
}
