#include "platform/qt/widget/QtControlHost.h"

#include <QEnterEvent>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QWheelEvent>

#include <cmath>
#include <memory>

#include "platform/core/Guards.h"
#include "platform/graphics/Bitmap.h"
#include "platform/qt/graphics/QtConvert.h"
#include "platform/qt/host/HostWindow.h"
#include "platform/qt/host/QtApplication.h"
#include "platform/ui/Forms.h"

namespace ov {

// The window of the scene: the widget itself. Owned by the scene (the form), so it hears when
// a hosted form dies.
class TQtControlHost::TFormHost : public IFormHost {
 public:
  TFormHost(TQtControlHost* Widget, bool HostsForm) : FWidget(Widget), FHostsForm(HostsForm) {}
  ~TFormHost() override {
    if (FWidget && FHostsForm) FWidget->ControlGone();
  }
  void Detach() { FWidget = nullptr; }

  void Invalidate() override {
    if (FWidget) FWidget->update();
  }
  void SetCaption(const std::string& Caption) override {
    if (FWidget && FHostsForm) FWidget->setWindowTitle(ToQString(Caption));
  }
  void SetClientSize(int Width, int Height) override {
    // A hosted form asking for a client size says how large it likes to be; the Qt layout
    // decides how large it is.
    if (!FWidget || !FHostsForm) return;
    FWidget->FDefaultSize = QSize(Width, Height);
    FWidget->updateGeometry();
  }
  // The Qt program shows and hides its widgets itself.
  void Show() override {}
  void Hide() override {}
  void SetCursor(TCursor Cursor) override {
    if (FWidget) FWidget->setCursor(ToQtCursor(Cursor));
  }
  float GetDisplayScale() const override { return FWidget ? FWidget->GetDisplayScale() : 1.0f; }

 private:
  TQtControlHost* FWidget;
  bool FHostsForm;
};

// The host's own scene, for a control that is not a form: transparent, so the widget shows
// what lies behind it where the control draws nothing.
class TQtControlHost::TScene : public TCustomForm {
 public:
  TScene(TComponent* AOwner, TQtControlHost* Widget) : TCustomForm(AOwner), FWidget(Widget) {
    SetFill(0x00000000);
  }
  void Detach() { FWidget = nullptr; }

 protected:
  void DoRemoveObject(TFmxObject* AObject) override {
    TCustomForm::DoRemoveObject(AObject);
    // Freed by its owner, or moved elsewhere: no longer ours to show.
    if (FWidget && AObject == FWidget->FControl) FWidget->ControlGone();
  }

 private:
  TQtControlHost* FWidget;
};

TQtControlHost::TQtControlHost(QWidget* Parent) : QWidget(Parent) {
  setMouseTracking(true);  // moves without a button, for hover
  FOwnScene = CreateComponent<TScene>(nullptr, this);
  FOwnScene->SetHost(std::make_unique<TFormHost>(this, false));
  FScene = FOwnScene;
  // The program runs its own loop: timers and animations have to run in it.
  AttachToQtEventLoop();
}

TQtControlHost::TQtControlHost(TControl* Control, THostOwnership Ownership, QWidget* Parent)
    : TQtControlHost(Parent) {
  SetControl(Control, Ownership);
}

TQtControlHost::~TQtControlHost() {
  SafeCall(nullptr, [&] { ReleaseControl(); });
  FOwnScene->Detach();
  if (auto* Host = dynamic_cast<TFormHost*>(FOwnScene->GetHost())) Host->Detach();
  delete FOwnScene;
  FOwnScene = nullptr;
  FScene = nullptr;
}

float TQtControlHost::GetDisplayScale() const { return float(devicePixelRatioF()); }

void TQtControlHost::SetControl(TControl* Control, THostOwnership Ownership) {
  if (Control == FControl) {
    FOwnership = Ownership;
    return;
  }
  ReleaseControl();
  FDefaultSize = QSize();
  if (Control) {
    FDefaultSize = QSize(int(std::ceil(Control->GetWidth() - 0.001f)), int(std::ceil(Control->GetHeight() - 0.001f)));
    if (auto* Form = dynamic_cast<TCustomForm*>(Control)) {
      FScene = Form;
      FControl = Form;
      FOwnership = Ownership;
      // Replaces the window it had, if it was shown on its own.
      Form->SetHost(std::make_unique<TFormHost>(this, true));
    } else {
      FControl = Control;
      FOwnership = Ownership;
      Control->SetParent(FOwnScene);
    }
  }
  // Only a form takes keys, so only a form takes the focus.
  setFocusPolicy(FControl && FControl == FScene ? Qt::StrongFocus : Qt::NoFocus);
  LayOut();
  updateGeometry();
  update();
}

void TQtControlHost::ReleaseControl() {
  TControl* Control = FControl;
  if (!Control) return;
  TScopedValue<bool> Releasing(FReleasing, true);
  FControl = nullptr;
  if (Control == FScene) {
    auto* Form = static_cast<TCustomForm*>(Control);
    FScene = FOwnScene;
    if (auto* Host = dynamic_cast<TFormHost*>(Form->GetHost())) Host->Detach();
    if (FOwnership == hoOwned)
      delete Form;
    else
      Form->SetHost(nullptr);
  } else if (FOwnership == hoOwned) {
    delete Control;
  } else {
    Control->SetParent(nullptr);
  }
  update();
}

void TQtControlHost::ControlGone() {
  if (FReleasing) return;
  if (FControl == FScene) FScene = FOwnScene;
  FControl = nullptr;
  setFocusPolicy(Qt::NoFocus);
  update();
}

void TQtControlHost::LayOut() {
  if (!FScene) return;
  float W = float(width()), H = float(height());
  FScene->HandleResize(W, H);
  if (FControl && FControl != FScene) SafeCall(FControl, [&] { FControl->SetBounds(0, 0, W, H); });
}

QSize TQtControlHost::sizeHint() const {
  if (FDefaultSize.width() > 0 && FDefaultSize.height() > 0) return FDefaultSize;
  return QWidget::sizeHint();
}

void TQtControlHost::paintEvent(QPaintEvent*) {
  if (!FScene) return;
  qreal Scale = devicePixelRatioF();
  if (FLastScale != 0 && Scale != FLastScale) FScene->HandleDisplayScaleChanged();
  FLastScale = Scale;
  SafeCall(FScene, [&] {
    const TBitmap& Buffer = FScene->PaintBuffer();
    if (Buffer.IsEmpty()) return;
    QImage Image = WrapBitmap(Buffer);
    Image.setDevicePixelRatio(Buffer.GetBitmapScale());
    QPainter Painter(this);
    Painter.drawImage(QPointF(0, 0), Image);
  });
}

void TQtControlHost::resizeEvent(QResizeEvent*) { LayOut(); }

void TQtControlHost::mousePressEvent(QMouseEvent* Event) {
  TMouseButton B;
  if (FScene && ToMouseButton(Event->button(), B)) {
    QPointF P = Event->position();
    FScene->HandleMouseDown(B, ToShiftState(Event->modifiers(), Event->buttons()), float(P.x()), float(P.y()));
  }
}

void TQtControlHost::mouseDoubleClickEvent(QMouseEvent* Event) {
  // Qt sends this instead of the second press: the control sees a press flagged ssDouble.
  TMouseButton B;
  if (FScene && ToMouseButton(Event->button(), B)) {
    QPointF P = Event->position();
    FScene->HandleMouseDown(B, ToShiftState(Event->modifiers(), Event->buttons()) + ssDouble, float(P.x()),
                            float(P.y()));
  }
}

void TQtControlHost::mouseMoveEvent(QMouseEvent* Event) {
  if (!FScene) return;
  QPointF P = Event->position();
  FScene->HandleMouseMove(ToShiftState(Event->modifiers(), Event->buttons()), float(P.x()), float(P.y()));
}

void TQtControlHost::mouseReleaseEvent(QMouseEvent* Event) {
  TMouseButton B;
  if (FScene && ToMouseButton(Event->button(), B)) {
    QPointF P = Event->position();
    FScene->HandleMouseUp(B, ToShiftState(Event->modifiers(), Event->buttons()), float(P.x()), float(P.y()));
  }
}

void TQtControlHost::wheelEvent(QWheelEvent* Event) {
  if (!FScene) return;
  QPointF P = Event->position();
  int Delta = Event->angleDelta().y();
  if (Delta != 0)
    FScene->HandleMouseWheel(ToShiftState(Event->modifiers(), Event->buttons()), Delta, float(P.x()), float(P.y()));
  Event->accept();
}

void TQtControlHost::enterEvent(QEnterEvent* Event) {
  // Hovered from the moment the pointer comes in, before it moves.
  if (!FScene) return;
  QPointF P = Event->position();
  FScene->HandleMouseMove(ToShiftState(Event->modifiers(), QGuiApplication::mouseButtons()), float(P.x()),
                          float(P.y()));
}

void TQtControlHost::keyPressEvent(QKeyEvent* Event) {
  // A hosted form's OnKeyDown; other keys go on to the parent widget.
  uint16_t Key;
  char32_t KeyChar;
  if (!FControl || FControl != FScene || !FScene->OnKeyDown || !ToKey(Event, Key, KeyChar))
    return QWidget::keyPressEvent(Event);
  FScene->HandleKeyDown(Key, KeyChar, ToShiftState(Event->modifiers(), Qt::NoButton));
  Event->accept();
}

void TQtControlHost::leaveEvent(QEvent*) {
  if (FScene) FScene->HandleMouseLeave();
}

}  // namespace ov
