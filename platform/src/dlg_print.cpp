// CPrintDialog: it builds a request from its PRINTDLGA, hands it to the print
// dialogs' presenter (Qt's print dialog in a run, scripted answers in tests)
// and writes the answer back into the record.
#include "dlg_seam.h"
#include "gdi_internal.h"

#include <platform/commdlg.h>
#include <platform/gdi.h>
#include <platform/test_seams.h>

#include <QAbstractPrintDialog>
#include <QEvent>
#include <QPageSetupDialog>
#include <QPrintDialog>
#include <QPrinter>
#include <QRadioButton>

#include <algorithm>
#include <deque>
#include <memory>
#include <utility>

namespace {

using PrintDialogs = dlg::DialogSeam<seam::PrintDialogRequest, seam::PrintDialogAnswer>;

// The copies a record can name.
constexpr int kMaxCopies = 0xFFFF;

QAbstractPrintDialog::PrintDialogOptions OptionsFor(DWORD flags) {
  QAbstractPrintDialog::PrintDialogOptions options = QAbstractPrintDialog::PrintToFile |
                                                     QAbstractPrintDialog::PrintShowPageSize |
                                                     QAbstractPrintDialog::PrintCollateCopies;
  if ((flags & PD_NOSELECTION) == 0) options |= QAbstractPrintDialog::PrintSelection;
  if ((flags & PD_NOPAGENUMS) == 0) options |= QAbstractPrintDialog::PrintPageRange;
  return options;
}

QAbstractPrintDialog::PrintRange RangeFor(DWORD flags) {
  if ((flags & PD_SELECTION) != 0 && (flags & PD_NOSELECTION) == 0) return QAbstractPrintDialog::Selection;
  if ((flags & PD_PAGENUMS) != 0 && (flags & PD_NOPAGENUMS) == 0) return QAbstractPrintDialog::PageRange;
  return QAbstractPrintDialog::AllPages;
}

DWORD RangeFlags(QAbstractPrintDialog::PrintRange range) {
  switch (range) {
    case QAbstractPrintDialog::Selection:
      return PD_SELECTION;
    case QAbstractPrintDialog::PageRange:
      return PD_PAGENUMS;
    default:
      return PD_ALLPAGES;
  }
}

// Qt's dialog on this platform keeps a page range (and odd or even pages) to
// choose without its page-range option, for the print server to pick the
// pages. Without page numbers its print range holds all pages and the
// selection only: the rest is out of sight and out of use, and stays so
// whatever the dialog does with it later.
class PageChoiceLock : public QObject {
 public:
  explicit PageChoiceLock(QPrintDialog& dialog) {
    if (auto* all = dialog.findChild<QRadioButton*>(QStringLiteral("printAll"))) all->setChecked(true);
    QWidget* range = dialog.findChild<QWidget*>(QStringLiteral("gbPrintRange"));
    if (range == nullptr) return;
    for (QWidget* choice : range->findChildren<QWidget*>()) {
      const QString name = choice->objectName();
      if (name == QLatin1String("printAll") || name == QLatin1String("printSelection")) continue;
      choice->installEventFilter(this);
      Lock(choice);
    }
  }

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override {
    if (event->type() == QEvent::EnabledChange || event->type() == QEvent::ShowToParent) {
      if (auto* choice = qobject_cast<QWidget*>(watched)) Lock(choice);
    }
    return QObject::eventFilter(watched, event);
  }

 private:
  static void Lock(QWidget* choice) {
    if (choice->isEnabled()) choice->setEnabled(false);
    if (!choice->isHidden()) choice->hide();
  }
};

// Qt's print dialog (or its page setup dialog for setup only), set up from
// the request. The printer draws at a printer's usual resolution.
seam::PrintDialogAnswer PresentWithQt(const seam::PrintDialogRequest& request,
                                      const std::function<void(QPrintDialog&)>& whenShown) {
  auto printer = std::make_unique<QPrinter>(QPrinter::HighResolution);
  printer->setResolution(gdi::kPdfDotsPerInch);
  seam::PrintDialogAnswer answer;
  if (request.setupOnly) {
    QPageSetupDialog setup(printer.get(), dlg::OwnerWidget(request.owner));
    answer.ok = dlg::RunQtDialog(setup, request.owner, {}, "a page setup dialog") == QDialog::Accepted;
  } else {
    QPrintDialog dialog(printer.get(), dlg::OwnerWidget(request.owner));
    dialog.setOptions(OptionsFor(request.flags));
    dialog.setPrintRange(RangeFor(request.flags));
    const bool noPageNumbers = (request.flags & PD_NOPAGENUMS) != 0;
    std::unique_ptr<PageChoiceLock> lock = noPageNumbers ? std::make_unique<PageChoiceLock>(dialog) : nullptr;
    const std::function<void()> hook =
        whenShown ? std::function<void()>([&] { whenShown(dialog); }) : std::function<void()>();
    answer.ok = dlg::RunQtDialog(dialog, request.owner, hook, "a print dialog") == QDialog::Accepted;
    if (answer.ok) answer.range = RangeFlags(dialog.printRange());
    if (noPageNumbers) {
      if (answer.range == PD_PAGENUMS) answer.range = PD_ALLPAGES;
      gdi::PrintEveryPage(*printer);
    }
  }
  if (!answer.ok) return answer;
  answer.copies = std::clamp(printer->copyCount(), 1, kMaxCopies);
  // Without PD_USEDEVMODECOPIES the program prints the copies itself.
  if ((request.flags & PD_USEDEVMODECOPIES) == 0) printer->setCopyCount(1);
  if ((request.flags & PD_RETURNDC) != 0) answer.dc = gdi::MakeQtPrinterContext(std::move(printer));
  return answer;
}

std::deque<seam::PrintDialogAnswer>& ScriptedAnswers() {
  static std::deque<seam::PrintDialogAnswer> answers;
  return answers;
}

// Test mode: the answers the test queued; none queued: the dialog is
// cancelled. A context the caller did not ask for is not handed on.
seam::PrintDialogAnswer PresentScripted(const seam::PrintDialogRequest& request) {
  seam::PrintDialogAnswer next;
  if (!ScriptedAnswers().empty()) {
    next = ScriptedAnswers().front();
    ScriptedAnswers().pop_front();
  }
  if (next.dc != nullptr && (!next.ok || (request.flags & PD_RETURNDC) == 0)) {
    ::DeleteDC(next.dc);
    next.dc = nullptr;
  }
  return next;
}

PrintDialogs& TheSeam() {
  static PrintDialogs seam([](const seam::PrintDialogRequest& r) { return PresentWithQt(r, {}); },
                           PresentScripted);
  return seam;
}

}  // namespace

CPrintDialog::CPrintDialog(BOOL printSetupOnly, DWORD flags, CWnd* parent)
    : m_bPrintSetupOnly(printSetupOnly) {
  m_pParentWnd = parent;
  m_pd.hwndOwner = parent != nullptr ? parent->m_hWnd : nullptr;
  m_pd.Flags = flags;
  if (printSetupOnly) m_pd.Flags |= PD_PRINTSETUP;
}

// The context belongs to the caller once DoModal handed it over.
CPrintDialog::~CPrintDialog() = default;

INT_PTR CPrintDialog::DoModal() {
  seam::PrintDialogRequest request;
  request.owner = m_pd.hwndOwner;
  request.flags = m_pd.Flags;
  request.setupOnly = m_bPrintSetupOnly != 0;
  const seam::PrintDialogAnswer answer = TheSeam().Present(request);
  if (!answer.ok) return IDCANCEL;
  m_pd.Flags = (m_pd.Flags & ~(PD_SELECTION | PD_PAGENUMS)) | answer.range;
  m_pd.nCopies = static_cast<WORD>(std::clamp(answer.copies, 1, kMaxCopies));
  if ((m_pd.Flags & PD_RETURNDC) != 0) m_pd.hDC = answer.dc;
  return IDOK;
}

// ------------------------------------------------------------ test seams

namespace seam {

void AnswerNextPrintDialog(HDC dc, DWORD range) {
  PrintDialogAnswer answer;
  answer.ok = true;
  answer.dc = dc;
  answer.range = range & (PD_SELECTION | PD_PAGENUMS);
  ScriptedAnswers().push_back(answer);
}

void CancelNextPrintDialog() { ScriptedAnswers().push_back(PrintDialogAnswer{}); }

void PresentNextPrintDialogWithQt(std::function<void(QPrintDialog&)> whenShown) {
  TheSeam().PresentNext(
      [hook = std::move(whenShown)](const PrintDialogRequest& r) { return PresentWithQt(r, hook); });
}

std::vector<PrintDialogRecord> TakePrintDialogs() {
  std::vector<PrintDialogRecord> records;
  for (auto& presented : TheSeam().TakePresented()) records.push_back(presented.request);
  return records;
}

}  // namespace seam

namespace printdlg {

void ClearScripts() {
  for (const seam::PrintDialogAnswer& answer : ScriptedAnswers()) {
    if (answer.dc != nullptr) ::DeleteDC(answer.dc);
  }
  ScriptedAnswers().clear();
  TheSeam().DropQueuedPresenters();
}

}  // namespace printdlg
