// Painting a window: CPaintDC and DrawIcon, and the record of icon draws
// that tests read.
#include "wnd_internal.h"

#include <platform/gdi.h>

#include <QImage>
#include <QPainter>

#include <memory>
#include <vector>

namespace {

std::vector<seam::IconDrawRecord>& IconDraws() {
  static std::vector<seam::IconDrawRecord> draws;
  return draws;
}

// A paint context that owns its painter.
struct PaintContext final : HDC__ {
  std::unique_ptr<QPainter> ownPainter;
};

}  // namespace

BOOL DrawIcon(HDC dc, int x, int y, HICON icon) {
  const int size = GetSystemMetrics(SM_CXICON);
  const QImage* image = IconDrawImage(icon, size);
  if (!dc || !image) return FALSE;
  IconDraws().push_back(seam::IconDrawRecord{dc->window, x, y, icon});
  if (dc->painter) dc->painter->drawImage(QRect(x, y, size, size), *image);
  return TRUE;
}

std::vector<seam::IconDrawRecord> seam::TakeIconDraws() {
  std::vector<IconDrawRecord> draws;
  draws.swap(IconDraws());
  return draws;
}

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
