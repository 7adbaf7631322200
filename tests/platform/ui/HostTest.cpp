// The Qt window of a form. Each scenario runs in a fresh process (a death test) because it
// needs a QApplication made before anything else has started Qt.

#include <gtest/gtest.h>

#include <QApplication>
#include <QImage>
#include <QMouseEvent>
#include <QPixmap>
#include <QWheelEvent>
#include <QWidget>

#include <cstdlib>

#include "UiTestSupport.h"
#include "platform/qt/host/HostWindow.h"
#include "platform/ui/Shapes.h"

using namespace ov;
using namespace ov::test;

namespace {

// Each call passes its own code, 2 to 12, so the exit status that EXPECT_EXIT reports names the
// step that failed. _Exit ends the process at once, running no destructors.
void Check(bool Ok, int Code) {
  if (!Ok) std::_Exit(Code);
}

// B is the button that changed, Bs the buttons still held afterwards: a left release passes
// LeftButton and NoButton, a plain move NoButton twice.
void SendMouse(QWidget* W, QEvent::Type Type, QPointF P, Qt::MouseButton B, Qt::MouseButtons Bs) {
  QMouseEvent E(Type, P, W->mapToGlobal(P), B, Bs, Qt::NoModifier);
  QCoreApplication::sendEvent(W, &E);
}

void WidgetScenario() {
  setenv("DISPLAY", ":0", 1);  // Initialize wants a display; the offscreen platform stands in
  SetPlatformServices(nullptr);
  TTimerQueue::Instance().SetClock(nullptr);
  std::string Arg0 = "host-test";
  char* Argv[] = {Arg0.data(), nullptr};
  int Argc = 1;
  Application().Initialize(Argc, Argv);
  Check(qobject_cast<QApplication*>(QCoreApplication::instance()) != nullptr, 2);

  auto* Form = Application().CreateForm<TForm>();
  Form->SetSize(100, 80);
  Form->SetCaption("Host test");
  auto* Box = Make<TRectangle>(Form, Form, "Box");
  Box->SetBounds(10, 10, 30, 30);
  Box->SetCursor(crHandPoint);
  Box->GetFill().SetColor(0xFF00FF00);
  Box->GetStroke().SetKind(bkNone);
  int Clicks = 0;
  Box->OnClick = [&](TObject*) { ++Clicks; };
  Form->Show();
  auto* Host = dynamic_cast<TQtFormHost*>(Form->GetHost());
  Check(Host != nullptr, 3);
  QWidget* W = Host->Widget();
  Check(W->size() == QSize(100, 80) && W->windowTitle() == "Host test", 4);

  SendMouse(W, QEvent::MouseMove, {20, 20}, Qt::NoButton, Qt::NoButton);
  Check(Box->GetIsMouseOver(), 5);
  Check(W->cursor().shape() == Qt::PointingHandCursor, 6);
  SendMouse(W, QEvent::MouseButtonPress, {20, 20}, Qt::LeftButton, Qt::LeftButton);
  SendMouse(W, QEvent::MouseButtonRelease, {20, 20}, Qt::LeftButton, Qt::NoButton);
  Check(Clicks == 1, 7);
  QEvent Leave(QEvent::Leave);
  QCoreApplication::sendEvent(W, &Leave);
  Check(!Box->GetIsMouseOver() && W->cursor().shape() == Qt::ArrowCursor, 8);

  QImage Shot = W->grab().toImage();
  // The box spans 10 to 40 both ways, so (20, 20) samples its fill and (60, 60) the bare form.
  Check(Shot.pixel(20, 20) == 0xFF00FF00u && Shot.pixel(60, 60) == 0xFFFFFFFFu, 9);

  W->resize(200, 90);
  // Lets a resize event still pending reach the form before its size is read.
  QCoreApplication::processEvents();
  Check(Form->GetWidth() == 200 && Form->GetHeight() == 90, 10);

  // Closing the main window ends the loop; Run then frees the form.
  QMetaObject::invokeMethod(W, [W] { W->close(); }, Qt::QueuedConnection);
  // The close was queued, so it is delivered only once this loop runs. Form and Box dangle after
  // Run returns.
  Check(Application().Run() == 0, 11);
  Check(Application().GetMainForm() == nullptr, 12);
  std::_Exit(0);
}

}  // namespace

TEST(Host, QtWindowForwardsMouseResizeCursorPaintAndClose) {
  // The threadsafe style starts the test binary anew for the child instead of only forking, so no
  // Qt state or threads carry over.
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  // The empty pattern matches whatever is on stderr; only the exit code decides.
  EXPECT_EXIT(WidgetScenario(), testing::ExitedWithCode(0), "");
}
