#pragma once
// TQtControlHost: one of our controls inside an ordinary Qt program. A QWidget that hosts a
// control (an instrument, any TControl, or a whole form), lays it out to the widget's size,
// paints it at the widget's device-pixel ratio and forwards the mouse (press, move, release,
// double click, wheel, enter, leave) to it, so hover animations play and switches turn; a
// hosted form also gets the key presses (OnKeyDown) and takes the focus.
//
//   ov::TQtControlHost* Host = new ov::TQtControlHost(Parent);
//   auto* Gauge = Host->CreateControl<ov::TOvCircularSpeedometer>();
//   Gauge->SetValue(80);
//
// Timers and animations run in the program's own event loop (QApplication::exec); every host
// shares the one animation clock. Exceptions raised by the control go to
// ov::Application().OnException (standard error by default) and never reach Qt's event loop.
// Create the QApplication before the first control: fonts and canvases need it.

#include <QWidget>

#include <cstdint>

#include "platform/core/Component.h"
#include "platform/ui/Controls.h"

namespace ov {

class TCustomForm;

// Who frees the hosted control: the host (hoOwned), or its own owner (hoBorrowed; the host
// only lends it its scene and lets it go when it dies, is replaced, or the control is freed).
enum THostOwnership : uint8_t { hoOwned, hoBorrowed };

class TQtControlHost : public QWidget {
 public:
  explicit TQtControlHost(QWidget* Parent = nullptr);
  TQtControlHost(TControl* Control, THostOwnership Ownership, QWidget* Parent = nullptr);
  ~TQtControlHost() override;
  TQtControlHost(const TQtControlHost&) = delete;
  TQtControlHost& operator=(const TQtControlHost&) = delete;

  // Hosts Control in place of the current one (an owned one is freed, a borrowed one let go;
  // nullptr hosts nothing). A form is hosted whole: it becomes the scene, its Fill the
  // background. Any other control goes into the host's own scene, whose background is
  // transparent. The size hint becomes the control's size as it is now (its default size when
  // it was just created).
  void SetControl(TControl* Control, THostOwnership Ownership = hoOwned);
  TControl* GetControl() const { return FControl; }
  THostOwnership GetOwnership() const { return FOwnership; }
  // Creates a T owned by the host and hosts it.
  template <class T>
  T* CreateControl() {
    T* Control = CreateComponent<T>(nullptr);
    SetControl(Control, hoOwned);
    return Control;
  }

  // The form the control is painted in and gets its mouse events from: the hosted form, else
  // the host's own.
  TCustomForm* GetScene() const { return FScene; }
  // The display scale the scene paints at: the widget's device-pixel ratio.
  float GetDisplayScale() const;

  QSize sizeHint() const override;

 protected:
  void paintEvent(QPaintEvent* Event) override;
  void resizeEvent(QResizeEvent* Event) override;
  void mousePressEvent(QMouseEvent* Event) override;
  void mouseMoveEvent(QMouseEvent* Event) override;
  void mouseReleaseEvent(QMouseEvent* Event) override;
  void mouseDoubleClickEvent(QMouseEvent* Event) override;
  void wheelEvent(QWheelEvent* Event) override;
  void enterEvent(QEnterEvent* Event) override;
  void leaveEvent(QEvent* Event) override;
  void keyPressEvent(QKeyEvent* Event) override;

 private:
  class TFormHost;
  class TScene;
  friend class TFormHost;
  friend class TScene;

  void ReleaseControl();
  // The hosted control or form is gone (freed elsewhere, or moved out of the scene).
  void ControlGone();
  void LayOut();

  TCustomForm* FScene = nullptr;  // the hosted form, else FOwnScene
  TScene* FOwnScene = nullptr;    // the scene of a control that is not a form
  TControl* FControl = nullptr;
  THostOwnership FOwnership = hoOwned;
  QSize FDefaultSize;
  qreal FLastScale = 0;
  bool FReleasing = false;
};

}  // namespace ov
