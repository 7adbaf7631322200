// The platform services over Qt: QApplication start-up, the event loop, one QTimer that wakes
// the timer queue at its next deadline, the GUI-thread queue of worker calls, message boxes, and
// the headless screenshot run.

#include <QApplication>
#include <QFileDialog>
#include <QMessageBox>
#include <QMetaObject>
#include <QTimer>

#include <cmath>
#include <cstdio>
#include <memory>

#include "platform/qt/host/HostWindow.h"
#include "platform/qt/host/QtApplication.h"
#include "platform/qt/graphics/QtCanvas.h"
#include "platform/qt/graphics/QtConvert.h"
#include "platform/threads/Threads.h"
#include "platform/ui/Forms.h"
#include "platform/ui/Platform.h"

namespace ov {

namespace {

bool Headless() { return !Application().GetScreenshotFile().empty(); }

class TQtPlatformServices : public TPlatformServices {
 public:
  void Initialize(int& argc, char** argv) override {
    if (QCoreApplication::instance()) {
      if (!Headless() && !qobject_cast<QApplication*>(QCoreApplication::instance()))
        std::fprintf(stderr, "Something drew before Application().Initialize: forms will have no window.\n");
      return;
    }
    if (Headless() && qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    // Windows need a QApplication; it must exist before anything draws text.
    FApp = std::make_unique<QApplication>(argc, argv);
  }

  std::unique_ptr<IFormHost> CreateFormHost(TCustomForm& Form) override {
    if (Headless() || !qobject_cast<QApplication*>(QCoreApplication::instance())) return nullptr;
    return std::make_unique<TQtFormHost>(Form);
  }

  int RunLoop(TApplication& App) override {
    EnsureGuiApplication();
    AttachToLoop();
    int Status = 0;
    TCustomForm* Main = App.GetMainForm();
    if (Main && !App.GetTerminated()) {
      Main->Show();
      if (Headless()) {
        std::string File = App.GetScreenshotFile();
        QTimer::singleShot(App.GetScreenshotDelayMs(), [File, &App] {
          int Code = 0;
          try {
            if (!App.GetMainForm()) throw Exception("The main form is gone");
            App.GetMainForm()->SaveScreenshot(File);
          } catch (const std::exception& E) {
            std::fprintf(stderr, "Screenshot failed: %s\n", E.what());
            Code = 1;
          }
          QCoreApplication::exit(Code);
        });
      }
      if (!App.GetTerminated()) Status = QCoreApplication::exec();
    }
    SetWakeMainThread(nullptr);
    FAttached = false;
    return Status;
  }

  // The loop that runs (ours or the program's own QApplication::exec) wakes the timer queue
  // and drains the worker calls.
  void AttachToLoop() {
    if (!QCoreApplication::instance()) return;
    if (!FAttached) {
      FAttached = true;
      SetWakeMainThread([] {
        // From any thread: drain the worker calls on the GUI thread, soon.
        if (auto* Core = QCoreApplication::instance())
          QMetaObject::invokeMethod(Core, [] { SafeCall(nullptr, [] { CheckSynchronize(0); }); }, Qt::QueuedConnection);
      });
    }
    SafeCall(nullptr, [] { CheckSynchronize(0); });
    // Timers added before Qt started were not armed.
    ScheduleTimers(TTimerQueue::Instance().NextDelay());
  }

  void TerminateLoop() override {
    if (QCoreApplication::instance()) QCoreApplication::quit();
  }

  void ProcessMessages() override {
    if (QCoreApplication::instance()) {
      QCoreApplication::processEvents();
      // Windows released with deleteLater go now, also outside the loop.
      QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
    SafeCall(nullptr, [] { CheckSynchronize(0); });
  }

  void ScheduleTimers(double DelaySeconds) override {
    // Timers set up before Qt starts are armed when the loop starts.
    if (!QCoreApplication::instance()) return;
    if (!FTimer) {
      FTimer = std::make_unique<QTimer>();
      FTimer->setSingleShot(true);
      FTimer->setTimerType(Qt::PreciseTimer);
      QObject::connect(FTimer.get(), &QTimer::timeout, [] { TTimerQueue::Instance().Process(); });
    }
    if (DelaySeconds < 0) {
      FTimer->stop();
      return;
    }
    FTimer->start(int(std::ceil(DelaySeconds * 1000)));
  }

  void ShowMessage(const std::string& Text) override {
    // Headless runs have nobody to press OK.
    if (Headless() || !qobject_cast<QApplication*>(QCoreApplication::instance())) {
      std::fprintf(stderr, "%s\n", Text.c_str());
      return;
    }
    QMessageBox::information(nullptr, QCoreApplication::applicationName(), ToQString(Text));
  }

  bool SelectOpenFile(const std::string& Title, const std::string& Filter, std::string& FileName) override {
    if (Headless() || !qobject_cast<QApplication*>(QCoreApplication::instance())) return false;
    const QString picked = QFileDialog::getOpenFileName(nullptr, ToQString(Title), ToQString(FileName), ToQString(Filter));
    if (picked.isEmpty()) return false;
    FileName = picked.toStdString();
    return true;
  }

 private:
  std::unique_ptr<QApplication> FApp;
  std::unique_ptr<QTimer> FTimer;
  bool FAttached = false;
};

TQtPlatformServices* QtServices() {
  // Never destroyed: Qt objects must not be torn down during static destruction.
  static TQtPlatformServices* Services = new TQtPlatformServices();
  return Services;
}

}  // namespace

void InstallQtPlatformServices() { SetDefaultPlatformServices(QtServices()); }

void AttachToQtEventLoop() {
  if (&PlatformServices() == QtServices()) QtServices()->AttachToLoop();
}

}  // namespace ov
