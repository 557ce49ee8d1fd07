// Dialog windows from templates, the dialog manager (keys, focus, default
// processing), modal and modeless dialogs, CDialog and plain dialog
// procedures.
#include "ctl_text.h"
#include "font_pitch.h"
#include "wnd_internal.h"
#include "wnd_placement.h"

#include <QApplication>
#include <QCloseEvent>
#include <QFontMetrics>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QMenuBar>
#include <QPaintEvent>
#include <QScreen>

#include <algorithm>
#include <cstdlib>

namespace {

// The running modal dialogs, innermost last. CurrentModal reads the back, and DoModalWindow
// removes its own entry when its loop ends.
std::vector<wnd::DialogWindow*>& ModalStack() {
  static std::vector<wnd::DialogWindow*> stack;
  return stack;
}

// Rounded a * b / c, as the dialog manager maps dialog units.
int MulDiv(int a, int b, int c) {
  // Halves round away from zero, using the divisor's magnitude. MulDiv(7, 6, 4) is (42 + 2) / 4 =
  // 11 for 10.5, and MulDiv(-7, 6, 4) is (-42 - 2) / 4 = -11. A zero divisor gives 0 instead of
  // dividing.
  if (c == 0) return 0;
  const long long product = static_cast<long long>(a) * b;
  const long long half = (c > 0 ? c : -c) / 2;
  const long long rounded = product >= 0 ? (product + half) / c : (product - half) / c;
  return static_cast<int>(rounded);
}

// CreateDialogWindow averages the combined width of these 52 letters into the horizontal base
// unit; kLetterCount must match the string's length.
constexpr const char* kLetters = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz";
constexpr int kLetterCount = 52;

Qt::WindowFlags FlagsFor(DWORD style, DWORD exStyle, bool owned) {
  // An owned window becomes a Qt dialog unless WS_EX_APPWINDOW asks for a window of its own. With
  // CustomizeWindowHint, only the buttons the style asks for appear.
  Qt::WindowFlags flags = (owned && !(exStyle & WS_EX_APPWINDOW)) ? Qt::Dialog : Qt::Window;
  flags |= Qt::CustomizeWindowHint | Qt::WindowTitleHint;
  if (style & WS_SYSMENU) flags |= Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint;
  if (style & WS_MINIMIZEBOX) flags |= Qt::WindowMinimizeButtonHint;
  if (style & WS_MAXIMIZEBOX) flags |= Qt::WindowMaximizeButtonHint;
  return flags;
}

void SelectAllOf(const wnd::DialogWindow* dialog, HWND control) {
  // children and childClasses are parallel, so a control's class is found at its own index, and a
  // handle not among the children is left alone. An edit selects all its text; a combo box selects
  // the text of its edit field.
  for (std::size_t i = 0; i < dialog->children.size(); ++i) {
    if (dialog->children[i] != control) continue;
    if (dialog->childClasses[i] == ControlClass::Edit) {
      SendMessageA(control, EM_SETSEL, 0, -1);
    } else if (dialog->childClasses[i] == ControlClass::ComboBox) {
      SendMessageA(control, CB_SETEDITSEL, 0, MAKELPARAM(0, 0xFFFF));
    }
    return;
  }
}

void MoveTabFocus(wnd::DialogWindow* dialog, HWND from, bool forward) {
  const auto& children = dialog->children;
  const int count = static_cast<int>(children.size());
  // A focus outside the children leaves current at -1. The walk then starts at the first child
  // going forward, or at the last going back.
  int current = -1;
  for (int i = 0; i < count; ++i) {
    if (children[static_cast<std::size_t>(i)] == from) current = i;
  }
  HWND next = nullptr;
  for (int step = 1; step <= count && !next; ++step) {
    // The modulo wraps the walk. With 5 children and current 3, forward tries 4, 0, 1, 2 and then
    // 3 itself, and back tries 2, 1, 0, 4, 3. So a lone tab stop keeps the focus, and with no tab
    // stop the focus stays where it was.
    int i = current < 0 ? (forward ? step - 1 : count - step)
                        : (forward ? (current + step) % count : (current - step + count) % count);
    HWND candidate = children[static_cast<std::size_t>(i)];
    if (candidate->IsTabStop()) next = candidate;
  }
  if (!next) return;
  SetFocus(next);
  SelectAllOf(dialog, next);
}

placement::Box BoxOf(const QRect& r) { return {r.x(), r.y(), r.width(), r.height()}; }

// Centred on its owner (or on the owner's screen), and kept inside the
// available area of that screen, as the dialog manager keeps a dialog
// inside the work area of its monitor.
void CenterDialog(wnd::DialogWindow* dialog) {
  QWidget* top = dialog->top;
  if (!top) return;
  QScreen* screen = QGuiApplication::primaryScreen();
  QRect over;
  QSize frame(0, 0);  // what a frame adds: unknown before the window is shown, so its owner's
  wnd::DialogWindow* owner = wnd::AsDialog(dialog->parent);
  // The owner's frame is measured only while the owner is visible. Otherwise the dialog centres on
  // the primary screen's available area, with no frame added.
  if (owner && owner->top && owner->top->isVisible()) {
    over = owner->top->frameGeometry();
    frame = over.size() - owner->top->size();
    if (owner->top->screen()) screen = owner->top->screen();
  }
  if (!screen) return;
  const QRect area = screen->availableGeometry();
  if (over.isEmpty()) over = area;
  if (area.isEmpty()) return;
  // The client size plus the owner's frame stands in for the outer size that must fit inside the
  // area.
  const QSize size = top->size() + frame;
  const placement::Box placed =
      placement::CentredInside(BoxOf(over), size.width(), size.height(), BoxOf(area));
  top->move(placed.x, placed.y);
}

}  // namespace

namespace wnd {

// ------------------------------------------------------------ the widget

DialogWidget::DialogWidget(DialogWindow* w, QWidget* ownerWidget)
    : QWidget(ownerWidget, FlagsFor(w->style, w->exStyle, ownerWidget != nullptr)), window(w) {}

void DialogWidget::closeEvent(QCloseEvent* event) {
  // The window decides: the close box is WM_SYSCOMMAND SC_CLOSE.
  event->ignore();
  if (!window || !IsLiveWindow(window)) return;
  // A close from the window system is posted, to be handled from the queue. A close the program
  // asks for is sent and handled before this returns, with the window marked busy for the call.
  if (event->spontaneous()) {
    PostMessageA(window, WM_SYSCOMMAND, SC_CLOSE, 0);
  } else {
    BusyScope busy(window);
    SendMessageA(window, WM_SYSCOMMAND, SC_CLOSE, 0);
  }
}

void DialogWidget::paintEvent(QPaintEvent* event) {
  QWidget::paintEvent(event);
  if (!window || !IsLiveWindow(window)) return;
  DialogWindow* w = window;
  BusyScope busy(w);
  // inPaint brackets the WM_PAINT handler. It is cleared only if the handler left the window
  // alive, since a destroyed window may not be touched.
  w->inPaint = true;
  DeliverMessage(w, WM_PAINT, 0, 0);
  if (IsLiveWindow(w)) w->inPaint = false;
}

// ------------------------------------------------------------ the window

DialogWindow::~DialogWindow() = default;

QWidget* DialogWindow::Widget() const { return top.data(); }

LRESULT DialogWindow::ClassProc(UINT msg, WPARAM wParam, LPARAM lParam) {
  if (dlgProc) {
    const INT_PTR handled = dlgProc(this, msg, wParam, lParam);
    // For WM_INITDIALOG the procedure's result is the focus answer and is returned as it is. For
    // other messages a nonzero result means handled, and default processing is skipped when
    // handled or when the procedure destroyed the dialog.
    if (msg == WM_INITDIALOG) return handled;
    if (handled || !IsLiveWindow(this)) return handled;
  }
  return DialogDefaultProc(this, msg, wParam, lParam);
}

LRESULT DialogDefaultProc(DialogWindow* d, UINT msg, WPARAM wParam, LPARAM lParam) {
  switch (msg) {
    case WM_SETTEXT:
      // A null text sets an empty caption, and the Qt title follows only once the widget exists.
      d->caption = lParam ? reinterpret_cast<const char*>(lParam) : "";
      if (d->top) d->top->setWindowTitle(ctl::ToQ(d->caption));
      return TRUE;
    case WM_GETTEXT:
      return CopyTextToBuffer(d->caption, reinterpret_cast<char*>(lParam), static_cast<int>(wParam));
    case WM_GETTEXTLENGTH:
      return static_cast<LRESULT>(d->caption.size());
    case WM_CLOSE:
      // A dialog's close is its cancel command.
      PostMessageA(d, WM_COMMAND, MAKEWPARAM(static_cast<WORD>(IDCANCEL), static_cast<WORD>(BN_CLICKED)),
                   reinterpret_cast<LPARAM>(GetDlgItem(d, IDCANCEL)));
      // The cancel command is posted, so WM_CLOSE returns 0 before that command is handled.
      return 0;
    case WM_SYSCOMMAND:
      // The low four bits of a system command are masked off, so a code with them set still
      // matches its command. Maximizing needs WS_MAXIMIZEBOX.
      switch (static_cast<UINT>(wParam) & 0xFFF0) {
        case SC_CLOSE:
          SendMessageA(d, WM_CLOSE, 0, 0);
          break;
        case SC_MINIMIZE:
          ShowWindow(d, SW_MINIMIZE);
          break;
        case SC_RESTORE:
          ShowWindow(d, SW_RESTORE);
          break;
        case SC_MAXIMIZE:
          if ((d->style & WS_MAXIMIZEBOX) && d->top) d->top->showMaximized();
          break;
        default:
          break;
      }
      return 0;
    case WM_SETICON: {
      HICON icon = reinterpret_cast<HICON>(lParam);
      // Any wParam other than ICON_BIG sets the small icon. The value returned is the icon that
      // slot held before.
      HICON previous = wParam == ICON_BIG ? d->bigIcon : d->smallIcon;
      if (wParam == ICON_BIG) {
        d->bigIcon = icon;
      } else {
        d->smallIcon = icon;
      }
      if (d->top) {
        // The window icon is rebuilt from the pixmaps of both icons, so setting one size keeps the
        // other.
        QIcon combined;
        for (HICON h : {d->bigIcon, d->smallIcon}) {
          const QIcon part = IconOf(h);
          for (const QSize& size : part.availableSizes()) combined.addPixmap(part.pixmap(size));
        }
        d->top->setWindowIcon(combined);
      }
      return reinterpret_cast<LRESULT>(previous);
    }
    case WM_QUERYDRAGICON:
      return reinterpret_cast<LRESULT>(d->bigIcon);
    case WM_ERASEBKGND:
    case WM_ICONERASEBKGND:
      // A nonzero result reports the background as erased.
      return 1;
    default:
      // Any other message gets 0, with no further processing.
      return 0;
  }
}

QFont FontOfFace(const char* faceName) {
  // A missing or empty face name is taken as MS Sans Serif and gets the sans-serif families. The
  // match is case-insensitive.
  const QString face = faceName && *faceName ? ctl::ToQ(faceName) : QStringLiteral("MS Sans Serif");
  const QString lower = face.toLower();
  QFont font;
  if (lower == "ms sans serif" || lower == "ms shell dlg" || lower == "ms shell dlg 2" ||
      lower == "microsoft sans serif" || lower == "tahoma" || lower == "arial" || lower == "helv") {
    font.setFamilies(
        {QStringLiteral("Liberation Sans"), QStringLiteral("DejaVu Sans"), QStringLiteral("Sans Serif")});
    font.setStyleHint(QFont::SansSerif);
  } else if (lower.contains("courier") || lower == "fixedsys" || lower == "lucida console" ||
             lower == "terminal") {
    // Any face containing "courier", and the other fixed faces named here, map to monospace
    // families marked as fixed pitch.
    font.setFamilies(
        {QStringLiteral("Liberation Mono"), QStringLiteral("DejaVu Sans Mono"), QStringLiteral("Monospace")});
    font.setStyleHint(QFont::TypeWriter);
    font.setFixedPitch(true);
  } else {
    // An unknown face is tried first as given, with sans families behind it.
    font.setFamilies({face, QStringLiteral("Liberation Sans"), QStringLiteral("DejaVu Sans")});
  }
  return font;
}

QFont DialogFontFor(const char* faceName, int pointSize) {
  QFont font = FontOfFace(faceName);
  // A point size of zero or less falls back to 8.
  font.setPointSize(pointSize > 0 ? pointSize : 8);
  return font;
}

DialogWindow* CreateDialogWindow(const DialogTemplate& tmpl, HWND owner, DLGPROC proc) {
  // Widgets need the Qt application (AfxWinMain, or seam::StartApplication).
  if (!qobject_cast<QApplication*>(QCoreApplication::instance())) return nullptr;
  auto* d = new DialogWindow;
  d->tmpl = &tmpl;
  d->dlgProc = proc;
  DialogWindow* ownerDialog = DialogOf(owner);
  d->parent = ownerDialog;
  // WS_VISIBLE is stripped here, and ShowDialog sets it again when the window is actually shown.
  d->style = tmpl.style & ~WS_VISIBLE;
  d->exStyle = tmpl.exStyle;
  d->caption = tmpl.caption ? tmpl.caption : "";
  d->serial = NextDialogSerial();
  RegisterWindow(d);
  AddDialog(d);

  d->font = DialogFontFor(tmpl.fontName, tmpl.pointSize);
  const QFontMetrics metrics(d->font);
  const int lettersWidth = metrics.horizontalAdvance(QString::fromLatin1(kLetters, kLetterCount));
  // The horizontal base unit is the average letter width, rounded. Letters 312 pixels wide give
  // (312 / 26 + 1) / 2 = 6. Both units are at least 1.
  d->baseX = std::max(1, (lettersWidth / (kLetterCount / 2) + 1) / 2);
  d->baseY = std::max(1, metrics.height());
  // A fixed-pitch face steps the dialog's character width, whole pixels, as
  // on Windows: the text, the fields and the rulers share one column grid.
  d->font = fontpitch::AtWholePixelPitch(d->font, d->baseX);

  QWidget* ownerWidget = ownerDialog ? ownerDialog->top.data() : nullptr;
  d->top = new DialogWidget(d, ownerWidget);
  d->top->setWindowTitle(ctl::ToQ(d->caption));
  d->top->setFont(d->font);
  d->top->setAttribute(Qt::WA_DeleteOnClose, false);

  // The menu bar takes the top of the window, above the client area, and its height is added to
  // the window's.
  int menuHeight = 0;
  if (tmpl.menuId != 0) {
    if (const MenuTemplate* menuTemplate = AfxFindMenuTemplate(tmpl.menuId)) {
      d->menu = MenuFromTemplate(*menuTemplate);
      BuildMenuBar(d);
      if (d->menuBarView) menuHeight = d->menuBarView->sizeHint().height();
    }
  }
  // A dialog unit is a quarter of baseX across and an eighth of baseY down. cx 200 with baseX 6
  // gives 300 pixels; cy 100 with baseY 13 gives 1300 / 8 = 162.5, rounded to 163.
  const int clientWidth = MulDiv(tmpl.cx, d->baseX, 4);
  const int clientHeight = MulDiv(tmpl.cy, d->baseY, 8);
  if (d->menuBarView) d->menuBarView->setGeometry(0, 0, clientWidth, menuHeight);
  d->client = new QWidget(d->top);
  d->client->setGeometry(0, menuHeight, clientWidth, clientHeight);
  d->client->setFont(d->font);
  // Only a thick frame lets the user resize the dialog; any other dialog is fixed at its template
  // size.
  if (tmpl.style & WS_THICKFRAME) {
    d->top->resize(clientWidth, clientHeight + menuHeight);
  } else {
    d->top->setFixedSize(clientWidth, clientHeight + menuHeight);
  }

  QWidget* previousInTabOrder = nullptr;
  for (const DialogItemTemplate& item : tmpl.items) {
    const QRect pixels(MulDiv(item.x, d->baseX, 4), MulDiv(item.y, d->baseY, 8), MulDiv(item.cx, d->baseX, 4),
                       MulDiv(item.cy, d->baseY, 8));
    HWND control = CreateControlWindow(d, d->client, item, pixels, d->font);
    // A control that could not be created is skipped and leaves no gap in children or in the tab
    // order.
    if (!control) continue;
    control->parent = d;
    control->id = item.id;
    // The template's own hidden flag, not WS_VISIBLE, decides visibility, and both the style and
    // the widget are set to match.
    const bool hidden = (item.exStyle & kItemExHidden) != 0;
    control->style |= WS_CHILD;
    if (hidden) {
      control->style &= ~WS_VISIBLE;
    } else {
      control->style |= WS_VISIBLE;
    }
    if (QWidget* w = control->Widget()) {
      w->setVisible(!hidden);
      if (item.style & WS_DISABLED) w->setEnabled(false);
      // Qt's tab order follows the template order of the controls that have widgets.
      if (previousInTabOrder) QWidget::setTabOrder(previousInTabOrder, w);
      previousInTabOrder = w;
    }
    if (item.style & WS_DISABLED) control->style |= WS_DISABLED;
    // children and childClasses grow together, so each index names a control and its template
    // class.
    d->children.push_back(control);
    d->childClasses.push_back(item.cls);
  }
  return d;
}

// Returns the first tab stop in template order; DefaultPushButton below picks the same way.
HWND FirstTabStop(const DialogWindow* dialog) {
  for (HWND c : dialog->children) {
    if (c->IsTabStop()) return c;
  }
  return nullptr;
}

HWND DefaultPushButton(const DialogWindow* dialog) {
  for (HWND c : dialog->children) {
    if (c->IsDefaultPushButton()) return c;
  }
  return nullptr;
}

void InitDialog(DialogWindow* dialog, LPARAM initParam) {
  HWND first = FirstTabStop(dialog);
  // The handler receives the first tab stop in wParam. A nonzero result asks for the default
  // focus, and nothing more happens if the handler destroyed the dialog.
  const LRESULT setFocus = DeliverMessage(dialog, WM_INITDIALOG, reinterpret_cast<WPARAM>(first), initParam);
  if (!setFocus || !IsLiveWindow(dialog)) return;
  // TRUE: the focus goes to the first tab stop, as the template orders them.
  if (HWND target = FirstTabStop(dialog)) {
    SetFocus(target);
    // The focused edit or combo box gets its text selected, as tabbing does.
    SelectAllOf(dialog, target);
  }
}

void ShowDialog(DialogWindow* dialog) {
  DialogWidget* top = dialog->top;
  if (!top) return;
  // The dialog is centred only before it is first shown, and only if the program has not moved it,
  // so a second show keeps its place.
  if (!top->isVisible() && !top->testAttribute(Qt::WA_Moved)) CenterDialog(dialog);
  top->show();
  // The offscreen platform (tests) cannot raise a window and says so.
  if (QGuiApplication::platformName() != QLatin1String("offscreen")) top->raise();
  top->activateWindow();
  dialog->style |= WS_VISIBLE;
}

INT_PTR DoModalWindow(DialogWindow* dialog, LPARAM initParam) {
  // The end record is held through its own pointer, so its flags can still be read after the
  // dialog is destroyed during the loop.
  std::shared_ptr<DialogEnd> end = dialog->end;
  HWND owner = IsLiveWindow(dialog->parent) ? dialog->parent : nullptr;
  // The owner is disabled only if it was enabled, and only then is it enabled again afterwards.
  const bool disableOwner = owner && IsWindowEnabled(owner);
  if (disableOwner) EnableWindow(owner, FALSE);
  ModalStack().push_back(dialog);
  dialog->modalRunning = true;

  InitDialog(dialog, initParam);
  // WM_INITDIALOG may already end or destroy the dialog; then it is never shown and no loop runs.
  if (!end->ended && !end->destroyed) {
    ShowDialog(dialog);
    // A test's script for this dialog runs first inside its loop.
    if (std::function<void(HWND)> action = TakeModalDialogAction()) {
      EnqueueTask([action = std::move(action), dialog] { action(dialog); });
    }
    const std::string what = "the modal dialog \"" + dialog->caption + "\"";
    // The message loop runs until EndDialog marks the end or the window is destroyed. A loop that
    // returns false with no end recorded counts as result -1.
    const bool ran = RunLoopUntil([&end] { return end->ended || end->destroyed; }, what.c_str());
    if (!ran && !end->ended) {
      end->ended = true;
      end->result = -1;
    }
  }

  auto& stack = ModalStack();
  // Searches from the innermost entry and erases this dialog's; std::next(it).base() is the
  // forward iterator at that element.
  for (auto it = stack.rbegin(); it != stack.rend(); ++it) {
    if (*it == dialog) {
      stack.erase(std::next(it).base());
      break;
    }
  }
  if (disableOwner && IsLiveWindow(owner)) {
    EnableWindow(owner, TRUE);
    // The owner becomes the active window again, with its focus as it was.
    if (DialogWindow* o = AsDialog(owner); o && o->top && o->top->isVisible()) o->top->activateWindow();
  }
  // A dialog destroyed without EndDialog returns -1. One still alive is destroyed here, which
  // EndDialog leaves to this point for a modal dialog.
  const INT_PTR result = end->ended ? end->result : -1;
  if (!end->destroyed) {
    dialog->modalRunning = false;
    DestroyWindow(dialog);
  }
  return result;
}

HWND CurrentModal() {
  const auto& stack = ModalStack();
  return stack.empty() ? nullptr : stack.back();
}

bool HandleDialogKey(DialogWindow* dialog, HWND target, const QKeyEvent& key, bool act) {
  const Qt::KeyboardModifiers mods = key.modifiers();
  const bool alt = (mods & Qt::AltModifier) != 0;
  const bool ctrl = (mods & Qt::ControlModifier) != 0;
  // A key aimed at the dialog itself has no control, so Tab starts from the first or the last
  // child.
  HWND control = (target && target != dialog) ? target : nullptr;
  // With act false, the call only reports whether the dialog would take the key, and nothing is
  // sent.
  switch (key.key()) {
    case Qt::Key_F4:
      if (!alt) return false;
      if (act) SendMessageA(dialog, WM_SYSCOMMAND, SC_CLOSE, 0);
      return true;
    case Qt::Key_Space:
      if (!alt) return false;
      if (act) ShowSystemMenu(dialog);
      return true;
    case Qt::Key_Tab:
    case Qt::Key_Backtab:
      if (alt || ctrl) return false;
      if (act) MoveTabFocus(dialog, control, key.key() == Qt::Key_Tab && !(mods & Qt::ShiftModifier));
      return true;
    case Qt::Key_Return:
    case Qt::Key_Enter: {
      if (alt) return false;
      // A control that wants Return keeps Enter for itself.
      if (control && control->WantsReturn()) return false;
      if (!act) return true;
      HWND button = nullptr;
      int id = IDOK;
      // The button is the focused push button, else the default push button, else the IDOK item.
      // In the last case the id sent is IDOK even when no such item exists.
      if (control && control->IsPushButton()) {
        button = control;
        id = control->id;
      } else if ((button = DefaultPushButton(dialog)) != nullptr) {
        id = button->id;
      } else {
        button = GetDlgItem(dialog, IDOK);
      }
      // A disabled default button takes no Enter.
      if (button && !IsWindowEnabled(button)) return true;
      SendMessageA(dialog, WM_COMMAND, MAKEWPARAM(static_cast<WORD>(id), static_cast<WORD>(BN_CLICKED)),
                   reinterpret_cast<LPARAM>(button));
      return true;
    }
    // Escape is taken with any modifiers and sends IDCANCEL with the cancel control's handle.
    case Qt::Key_Escape:
      if (act)
        SendMessageA(dialog, WM_COMMAND,
                     MAKEWPARAM(static_cast<WORD>(IDCANCEL), static_cast<WORD>(BN_CLICKED)),
                     reinterpret_cast<LPARAM>(GetDlgItem(dialog, IDCANCEL)));
      return true;
    default:
      return false;
  }
}

}  // namespace wnd

// ------------------------------------------------------------ USER32

INT_PTR DialogBoxParamA(HINSTANCE, const char* tmpl, HWND parent, DLGPROC proc, LPARAM initParam) {
  int id = 0;
  // An integer resource gives its id directly, and a string such as "#123" gives 123. Any other
  // name yields 0, and so -1.
  if (IS_INTRESOURCE(tmpl)) {
    id = static_cast<int>(reinterpret_cast<std::uintptr_t>(tmpl));
  } else if (tmpl && tmpl[0] == '#') {
    id = std::atoi(tmpl + 1);
  }
  const DialogTemplate* t = id != 0 ? AfxFindDialogTemplate(id) : nullptr;
  // A missing dialog procedure is refused with -1, as are a missing template and a failed
  // creation.
  if (!t || !proc) return -1;
  wnd::DialogWindow* dialog = wnd::CreateDialogWindow(*t, parent, proc);
  if (!dialog) return -1;
  return wnd::DoModalWindow(dialog, initParam);
}

BOOL EndDialog(HWND dialog, INT_PTR result) {
  wnd::DialogWindow* d = wnd::AsDialog(dialog);
  if (!d) return FALSE;
  // The result goes into the shared end record, which DoModalWindow reads after its loop.
  d->end->ended = true;
  d->end->result = result;
  // The window goes out of sight at once; a modal one is destroyed when its
  // loop returns, a modeless one stays hidden.
  if (d->top) d->top->hide();
  d->style &= ~WS_VISIBLE;
  return TRUE;
}

// --------------------------------------------------------------- CDialog

IMPLEMENT_DYNAMIC(CDialog, CWnd)

BEGIN_MESSAGE_MAP(CDialog, CWnd)
ON_COMMAND(IDOK, &CDialog::OnOK)
ON_COMMAND(IDCANCEL, &CDialog::OnCancel)
END_MESSAGE_MAP()

CDialog::CDialog(UINT templateId, CWnd* parent) : m_nTemplateId(templateId), m_pParentWnd(parent) {}

CDialog::~CDialog() {
  HWND window = m_hWnd;
  // Only a window still bound to this object is destroyed, and it is unbound first; otherwise
  // m_hWnd is left as it is.
  if (IsLiveWindow(window) && window->cwnd == this) {
    window->cwnd = nullptr;
    m_hWnd = nullptr;
    ::DestroyWindow(window);
  }
}

namespace {

HWND OwnerFor(CWnd* parent, const CWnd* self) {
  // The parent's window is used while it is live. With no parent given, the application's main
  // window is used, unless it is this dialog or not live. The result is what DialogOf yields for
  // that window, or null when there is none.
  HWND owner = parent ? parent->m_hWnd : nullptr;
  if (!IsLiveWindow(owner)) {
    owner = nullptr;
    CWinApp* app = AfxGetApp();
    if (!parent && app && app->m_pMainWnd && app->m_pMainWnd != self &&
        IsLiveWindow(app->m_pMainWnd->m_hWnd)) {
      owner = app->m_pMainWnd->m_hWnd;
    }
  }
  wnd::DialogWindow* d = wnd::DialogOf(owner);
  return d;
}

}  // namespace

INT_PTR CDialog::DoModal() {
  // A dialog that already holds a live window cannot run again.
  if (IsLiveWindow(m_hWnd)) return -1;
  const DialogTemplate* t = AfxFindDialogTemplate(static_cast<int>(m_nTemplateId));
  if (!t) return -1;
  // There is no dialog procedure; SubclassWindow binds this object to the window before
  // DoModalWindow sends WM_INITDIALOG.
  wnd::DialogWindow* dialog = wnd::CreateDialogWindow(*t, OwnerFor(m_pParentWnd, this), nullptr);
  if (!dialog) return -1;
  SubclassWindow(dialog);
  return wnd::DoModalWindow(dialog, 0);
}

BOOL CDialog::Create(UINT templateId, CWnd* parent) {
  if (IsLiveWindow(m_hWnd)) return FALSE;
  const DialogTemplate* t = AfxFindDialogTemplate(static_cast<int>(templateId));
  if (!t) return FALSE;
  m_nTemplateId = templateId;
  m_pParentWnd = parent;
  // Unlike DoModal, Create never falls back to the main window as owner.
  HWND owner = parent && IsLiveWindow(parent->m_hWnd) ? wnd::DialogOf(parent->m_hWnd) : nullptr;
  wnd::DialogWindow* dialog = wnd::CreateDialogWindow(*t, owner, nullptr);
  if (!dialog) return FALSE;
  SubclassWindow(dialog);
  wnd::InitDialog(dialog, 0);
  // WM_INITDIALOG may have destroyed the window, and then Create fails.
  if (!IsLiveWindow(dialog)) return FALSE;
  // A modeless dialog is shown only when its template asks for WS_VISIBLE and it was not ended
  // during initialization.
  if ((t->style & WS_VISIBLE) && !dialog->end->ended) wnd::ShowDialog(dialog);
  return TRUE;
}

void CDialog::EndDialog(int result) { ::EndDialog(m_hWnd, result); }

BOOL CDialog::OnInitDialog() {
  UpdateData(FALSE);
  return TRUE;
}

void CDialog::OnOK() {
  // The dialog ends with IDOK only when UpdateData(TRUE) reports success.
  if (!UpdateData(TRUE)) return;
  EndDialog(IDOK);
}

void CDialog::OnCancel() { EndDialog(IDCANCEL); }

BOOL CDialog::UpdateData(BOOL saveAndValidate) {
  CDataExchange exchange(this, saveAndValidate);
  DoDataExchange(&exchange);
  // Always returns TRUE after the exchange, whatever DoDataExchange did.
  return TRUE;
}

LRESULT CDialog::DefWindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
  // WM_INITDIALOG reaches OnInitDialog here, and its BOOL becomes the focus answer that InitDialog
  // reads.
  if (message == WM_INITDIALOG) return OnInitDialog();
  return CWnd::DefWindowProc(message, wParam, lParam);
}
