// Driving Qt's real print dialog as the operator does: choose printing to a
// PDF file, name the file, press Print. For a seam::PresentNextPrintDialogWithQt
// hook; the test program links Qt's print support.
#pragma once

#include <QAbstractButton>
#include <QDialogButtonBox>
#include <QLineEdit>
#include <QPrintDialog>

#include <gtest/gtest.h>

#include <string>

namespace pelmora_test {

inline void PrintToPdfFile(QPrintDialog& print, const std::string& path) {
  auto* fileName = print.findChild<QLineEdit*>(QStringLiteral("filename"));
  ASSERT_NE(fileName, nullptr) << "the print dialog's file name field";
  fileName->setText(QString::fromStdString(path));
  auto* buttons = print.findChild<QDialogButtonBox*>();
  ASSERT_NE(buttons, nullptr);
  for (QAbstractButton* button : buttons->buttons()) {
    if (buttons->buttonRole(button) == QDialogButtonBox::AcceptRole) button->click();  // Print
  }
}

}  // namespace pelmora_test
