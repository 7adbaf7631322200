#pragma once
// The native window of a form: a QWidget that shows the form's back buffer and forwards paint,
// resize, mouse, wheel, leave and close events to it. Every call into the form goes through the
// form's Handle* methods, which catch exceptions, so none crosses into Qt's event loop.

#include <QWidget>

#include "platform/ui/Forms.h"
#include "platform/ui/Platform.h"

namespace ov {

class THostWidget : public QWidget {
 public:
  explicit THostWidget(TCustomForm* Form);
  // The form is going away: stop forwarding.
  void Detach() { FForm = nullptr; }

 protected:
  void paintEvent(QPaintEvent* Event) override;
  void resizeEvent(QResizeEvent* Event) override;
  void mousePressEvent(QMouseEvent* Event) override;
  void mouseMoveEvent(QMouseEvent* Event) override;
  void mouseReleaseEvent(QMouseEvent* Event) override;
  void mouseDoubleClickEvent(QMouseEvent* Event) override;
  void wheelEvent(QWheelEvent* Event) override;
  void leaveEvent(QEvent* Event) override;
  void closeEvent(QCloseEvent* Event) override;
  void keyPressEvent(QKeyEvent* Event) override;

 private:
  TCustomForm* FForm;
  qreal FLastScale = 0;
};

// IFormHost over a THostWidget. The widget is released with deleteLater, so a form may be
// destroyed from inside one of its own window's events.
class TQtFormHost : public IFormHost {
 public:
  explicit TQtFormHost(TCustomForm& Form);
  ~TQtFormHost() override;

  void Invalidate() override;
  void SetCaption(const std::string& Caption) override;
  void SetClientSize(int Width, int Height) override;
  void Show() override;
  void Hide() override;
  void SetCursor(TCursor Cursor) override;
  float GetDisplayScale() const override;

  THostWidget* Widget() const { return FWidget; }

 private:
  THostWidget* FWidget;
};

// Our shift state and mouse button for Qt's (ToMouseButton is false for other buttons).
TShiftState ToShiftState(Qt::KeyboardModifiers Mods, Qt::MouseButtons Buttons);
bool ToMouseButton(Qt::MouseButton B, TMouseButton& Out);
// Our key (vk*) or character for a key press; false for keys we have neither for.
bool ToKey(const QKeyEvent* Event, uint16_t& Key, char32_t& KeyChar);

// Qt's cursor shape for one of our cursor ids.
Qt::CursorShape ToQtCursor(TCursor Cursor);

}  // namespace ov
