// Painting a window: CPaintDC and DrawIcon, and the record of icon draws
// that a test asks for.
#include "wnd_internal.h"

#include <platform/gdi.h>
#include <platform/test_seams.h>

#include <QImage>
#include <QPainter>

#include <memory>
#include <utility>
#include <vector>

namespace {

// The recorder that takes the draws; none outside the tests that ask.
seam::IconDrawRecorder* g_iconDrawRecorder = nullptr;

// A paint context that owns its painter.
struct PaintContext final : HDC__ {
  std::unique_ptr<QPainter> ownPainter;
};

}  // namespace

BOOL DrawIcon(HDC dc, int x, int y, HICON icon) {
  const int size = GetSystemMetrics(SM_CXICON);
  const QImage* image = IconDrawImage(icon, size);
  if (!dc || !image) return FALSE;
  if (g_iconDrawRecorder) g_iconDrawRecorder->m_draws.push_back(seam::IconDrawRecord{dc->window, x, y, icon});
  if (dc->painter) dc->painter->drawImage(QRect(x, y, size, size), *image);
  return TRUE;
}

seam::IconDrawRecorder::IconDrawRecorder() : m_previous(std::exchange(g_iconDrawRecorder, this)) {}

seam::IconDrawRecorder::~IconDrawRecorder() {
  // Out of the chain of recorders, also when a later one still lives.
  for (IconDrawRecorder** link = &g_iconDrawRecorder; *link != nullptr; link = &(*link)->m_previous) {
    if (*link == this) {
      *link = m_previous;
      break;
    }
  }
}

std::vector<seam::IconDrawRecord> seam::IconDrawRecorder::Take() { return std::exchange(m_draws, {}); }

CPaintDC::CPaintDC(CWnd* wnd) : m_hWndPaint(wnd ? wnd->m_hWnd : nullptr) {
  auto* context = new PaintContext;
  context->window = m_hWndPaint;
  // Only inside the window's paint event may a painter work on its widget.
  wnd::DialogWindow* d = wnd::AsDialog(m_hWndPaint);
  if (d && d->inPaint && d->top) {
    context->ownPainter = std::make_unique<QPainter>(d->top.data());
    context->painter = context->ownPainter.get();
  }
  m_hDC = context;
}

CPaintDC::~CPaintDC() {
  delete m_hDC;
  m_hDC = nullptr;
}
