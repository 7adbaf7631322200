#include <QApplication>
#include <QMainWindow>
#include <QTimer>

#include <cstring>

#include <nimbar/instruments/OvSVGControl.h>
#include <nimbar/platform/qt/widget/QtControlHost.h>

int main(int argc, char** argv) {
  const char* Shot = nullptr;
  for (int I = 1; I + 1 < argc; ++I)
    if (std::strcmp(argv[I], "--screenshot") == 0) Shot = argv[I + 1];
  if (Shot && qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication App(argc, argv);
  QMainWindow Window;
  auto* Host = new ov::TQtControlHost;
  auto* Dial = Host->CreateControl<ov::TOvSVGControl>();
  Dial->LoadFromResource("SpeedometerSVG");
  Window.setCentralWidget(Host);
  Window.show();
  if (Shot) QTimer::singleShot(300, [&] { App.exit(Window.grab().save(Shot) ? 0 : 1); });
  return App.exec();
}
