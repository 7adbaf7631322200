/*
 * Carries a form's picture to a native Qt window and the window's input back to the form.
 * Invalidate only asks Qt for a repaint; paintEvent later fetches the form's buffer and draws it.
 * Input handlers first turn Qt's buttons, modifiers and keys into the form's own values through
 * the free converter functions, which TQtControlHost uses too. Each handler tests FForm, because
 * the widget can outlive its form between Detach and the deferred delete.
 */
#include "platform/qt/host/HostWindow.h"

#include <QCloseEvent>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QWheelEvent>

#include "platform/qt/graphics/QtConvert.h"

namespace ov {

// Flags add up: Shift held during a left drag gives ssShift and ssLeft together. By default Qt
// reports the Command key on macOS as ControlModifier, so it arrives as ssCtrl.
TShiftState ToShiftState(Qt::KeyboardModifiers Mods, Qt::MouseButtons Buttons) {
  TShiftState S;
  if (Mods & Qt::ShiftModifier) S.Include(ssShift);
  if (Mods & Qt::AltModifier) S.Include(ssAlt);
  if (Mods & Qt::ControlModifier) S.Include(ssCtrl);
  if (Buttons & Qt::LeftButton) S.Include(ssLeft);
  if (Buttons & Qt::RightButton) S.Include(ssRight);
  if (Buttons & Qt::MiddleButton) S.Include(ssMiddle);
  return S;
}

// Out is written only when the result is true; callers pass an uninitialised variable and must
// test the result before reading it.
bool ToMouseButton(Qt::MouseButton B, TMouseButton& Out) {
  switch (B) {
    case Qt::LeftButton: Out = mbLeft; return true;
    case Qt::RightButton: Out = mbRight; return true;
    case Qt::MiddleButton: Out = mbMiddle; return true;
    default: return false;
  }
}

Qt::CursorShape ToQtCursor(TCursor Cursor) {
  switch (Cursor) {
    case crNone: return Qt::BlankCursor;
    case crCross: return Qt::CrossCursor;
    case crIBeam: return Qt::IBeamCursor;
    case crSizeNESW: return Qt::SizeBDiagCursor;
    case crSizeNS: return Qt::SizeVerCursor;
    case crSizeNWSE: return Qt::SizeFDiagCursor;
    case crSizeWE: return Qt::SizeHorCursor;
    case crUpArrow: return Qt::UpArrowCursor;
    case crHourGlass: return Qt::WaitCursor;
    case crDrag: return Qt::DragMoveCursor;
    case crNoDrop:
    case crNo: return Qt::ForbiddenCursor;
    case crHSplit: return Qt::SplitHCursor;
    case crVSplit: return Qt::SplitVCursor;
    case crMultiDrag: return Qt::DragCopyCursor;
    case crSQLWait:
    case crAppStart: return Qt::BusyCursor;
    case crHelp: return Qt::WhatsThisCursor;
    case crHandPoint: return Qt::PointingHandCursor;
    default: return Qt::ArrowCursor;
  }
}

// --- THostWidget ---

THostWidget::THostWidget(TCustomForm* Form) : FForm(Form) {
  setMouseTracking(true);  // moves without a button, for hover
  setAttribute(Qt::WA_OpaquePaintEvent);  // the buffer covers every pixel
  setFocusPolicy(Qt::StrongFocus);
}

void THostWidget::paintEvent(QPaintEvent*) {
  if (!FForm) return;
  qreal Scale = devicePixelRatioF();
  // Zero means nothing was painted yet, so the first paint only records the scale. A later change,
  // say 1 to 1.5, is announced before the buffer is fetched below.
  if (FLastScale != 0 && Scale != FLastScale) NotifyDisplayScaleChanged(float(Scale));
  FLastScale = Scale;
  const TBitmap& Buffer = FForm->PaintBuffer();
  if (Buffer.IsEmpty()) return;
  QImage Image = WrapBitmap(Buffer);
  // Qt divides the image size by this ratio: a buffer 1600 pixels wide at scale 2 covers 800
  // logical units. Without it the picture would come out twice as large.
  Image.setDevicePixelRatio(Buffer.GetBitmapScale());
  QPainter Painter(this);
  Painter.drawImage(QPointF(0, 0), Image);
}

void THostWidget::resizeEvent(QResizeEvent*) {
  if (FForm) FForm->HandleResize(float(width()), float(height()));
}

void THostWidget::mousePressEvent(QMouseEvent* Event) {
  TMouseButton B;
  if (FForm && ToMouseButton(Event->button(), B)) {
    QPointF P = Event->position();
    FForm->HandleMouseDown(B, ToShiftState(Event->modifiers(), Event->buttons()), float(P.x()), float(P.y()));
  }
}

void THostWidget::mouseDoubleClickEvent(QMouseEvent* Event) {
  // Qt sends this instead of the second press: the control sees a press flagged ssDouble.
  TMouseButton B;
  if (FForm && ToMouseButton(Event->button(), B)) {
    QPointF P = Event->position();
    FForm->HandleMouseDown(B, ToShiftState(Event->modifiers(), Event->buttons()) + ssDouble, float(P.x()), float(P.y()));
  }
}

void THostWidget::mouseMoveEvent(QMouseEvent* Event) {
  if (!FForm) return;
  QPointF P = Event->position();
  FForm->HandleMouseMove(ToShiftState(Event->modifiers(), Event->buttons()), float(P.x()), float(P.y()));
}

void THostWidget::mouseReleaseEvent(QMouseEvent* Event) {
  TMouseButton B;
  if (FForm && ToMouseButton(Event->button(), B)) {
    QPointF P = Event->position();
    // On release buttons() no longer holds the released button: letting go of a lone left button
    // passes mbLeft without ssLeft, while its press had both.
    FForm->HandleMouseUp(B, ToShiftState(Event->modifiers(), Event->buttons()), float(P.x()), float(P.y()));
  }
}

void THostWidget::wheelEvent(QWheelEvent* Event) {
  if (!FForm) return;
  QPointF P = Event->position();
  // Qt counts in eighths of a degree, so a common wheel notch of 15 degrees gives 120. Purely
  // horizontal scrolling gives 0 and is accepted without reaching the form.
  int Delta = Event->angleDelta().y();
  if (Delta != 0) FForm->HandleMouseWheel(ToShiftState(Event->modifiers(), Event->buttons()), Delta, float(P.x()), float(P.y()));
  Event->accept();
}

void THostWidget::leaveEvent(QEvent*) {
  if (FForm) FForm->HandleMouseLeave();
}

void THostWidget::closeEvent(QCloseEvent* Event) {
  Event->accept();
  // Comes last: the form may be destroyed in this call, so nothing after it may touch the form or
  // its host.
  if (FForm) FForm->HandleClose();
}

// --- TQtFormHost ---

TQtFormHost::TQtFormHost(TCustomForm& Form) : FWidget(new THostWidget(&Form)) {}

TQtFormHost::~TQtFormHost() {
  // Must precede hide, which can itself cause events that would otherwise reach a form being
  // destroyed.
  FWidget->Detach();
  FWidget->hide();
  FWidget->deleteLater();
}

void TQtFormHost::Invalidate() { FWidget->update(); }

void TQtFormHost::SetCaption(const std::string& Caption) { FWidget->setWindowTitle(ToQString(Caption)); }

void TQtFormHost::SetClientSize(int Width, int Height) { FWidget->resize(Width, Height); }

void TQtFormHost::Show() { FWidget->show(); }

void TQtFormHost::Hide() { FWidget->hide(); }

void TQtFormHost::SetCursor(TCursor Cursor) { FWidget->setCursor(ToQtCursor(Cursor)); }

float TQtFormHost::GetDisplayScale() const { return float(FWidget->devicePixelRatioF()); }

}  // namespace ov

namespace ov {

// On success exactly one of Key and KeyChar is non-zero. A named key wins over its text, so Return
// gives vkReturn and no character.
bool ToKey(const QKeyEvent* Event, uint16_t& Key, char32_t& KeyChar) {
  Key = 0;
  KeyChar = 0;
  switch (Event->key()) {
    case Qt::Key_Backspace: Key = vkBack; break;
    case Qt::Key_Tab: Key = vkTab; break;
    case Qt::Key_Return:
    case Qt::Key_Enter: Key = vkReturn; break;
    case Qt::Key_Escape: Key = vkEscape; break;
    case Qt::Key_PageUp: Key = vkPrior; break;
    case Qt::Key_PageDown: Key = vkNext; break;
    case Qt::Key_End: Key = vkEnd; break;
    case Qt::Key_Home: Key = vkHome; break;
    case Qt::Key_Left: Key = vkLeft; break;
    case Qt::Key_Up: Key = vkUp; break;
    case Qt::Key_Right: Key = vkRight; break;
    case Qt::Key_Down: Key = vkDown; break;
    case Qt::Key_Delete: Key = vkDelete; break;
    default:
      // Relies on both ranges being consecutive: F5 lies 4 after F1 and becomes vkF1 + 4.
      if (Event->key() >= Qt::Key_F1 && Event->key() <= Qt::Key_F12) Key = uint16_t(vkF1 + (Event->key() - Qt::Key_F1));
      break;
  }
  const QString Text = Event->text();
  if (Key == 0 && !Text.isEmpty() && Text.at(0).isPrint()) KeyChar = Text.toUcs4().value(0);
  return Key != 0 || KeyChar != 0;
}

void THostWidget::keyPressEvent(QKeyEvent* Event) {
  uint16_t Key;
  char32_t KeyChar;
  if (!FForm) return;
  // The base class ignores keys it does not use, which lets Qt offer them to a parent widget.
  if (!ToKey(Event, Key, KeyChar)) return QWidget::keyPressEvent(Event);
  FForm->HandleKeyDown(Key, KeyChar, ToShiftState(Event->modifiers(), Qt::NoButton));
  Event->accept();
}

}  // namespace ov
