// A dashboard in an ordinary Qt program: three Nimbar instruments in TQtControlHost widgets,
// driven by Qt's own widgets. --screenshot FILE.png draws the window headless and exits.

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QMainWindow>
#include <QSlider>
#include <QTimer>
#include <QVBoxLayout>

#include <cstdio>
#include <cstring>

#include <nimbar/instruments/OvCircularCompass.h>
#include <nimbar/instruments/OvCircularFamilies.h>
#include <nimbar/platform/core/DateTime.h>
#include <nimbar/platform/qt/widget/QtControlHost.h>

int main(int argc, char** argv) {
  const char* Screenshot = nullptr;
  // Stopping at I + 1 < argc keeps argv[I + 1] a real argument: a trailing --screenshot with no
  // file name is ignored, and of several the last wins.
  for (int I = 1; I + 1 < argc; ++I)
    if (std::strcmp(argv[I], "--screenshot") == 0) Screenshot = argv[I + 1];
  // Has to come before QApplication is constructed, which is when Qt picks its platform plugin. A
  // value already set in the environment is kept.
  if (Screenshot && qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication App(argc, argv);  // before the first control: text and canvases need it

  QMainWindow Window;
  Window.setWindowTitle("Nimbar in Qt");
  auto* Central = new QWidget;
  auto* Row = new QHBoxLayout;

  // Each instrument lives in its own host widget, which owns it.
  auto* SpeedHost = new ov::TQtControlHost;
  auto* Speed = SpeedHost->CreateControl<ov::TOvCircularSpeedometer>();
  auto* CompassHost = new ov::TQtControlHost;
  auto* Compass = CompassHost->CreateControl<ov::TOvCircularCompass>();
  auto* ClockHost = new ov::TQtControlHost;
  auto* Clock = ClockHost->CreateControl<ov::TOvCircularClock>();
  // The equal stretch of 1 shares the row's width evenly among the three hosts.
  for (ov::TQtControlHost* Host : {SpeedHost, CompassHost, ClockHost}) {
    Host->setMinimumSize(180, 180);
    Row->addWidget(Host, 1);
  }

  // Qt widgets drive them.
  auto* SpeedSlider = new QSlider(Qt::Horizontal);
  SpeedSlider->setRange(int(Speed->GetMin()), int(Speed->GetMax()));
  // The lambda holds a bare pointer to a control its host owns, so the host must live as long as
  // the slider can emit.
  QObject::connect(SpeedSlider, &QSlider::valueChanged, [Speed](int V) { Speed->SetValue(float(V)); });
  auto* HeadingSlider = new QSlider(Qt::Horizontal);
  HeadingSlider->setRange(0, 359);
  QObject::connect(HeadingSlider, &QSlider::valueChanged, [Compass](int V) { Compass->SetAngle(float(V)); });
  auto* Rotate = new QComboBox;
  Rotate->addItems({"Needle", "Face", "Face and rose"});
  // The item index is cast straight to the enum, so the item texts must stay in the enum's order.
  // Connecting after addItems matters: the first item added to an empty combo box becomes current,
  // and that signal would overwrite the compass's own starting mode.
  QObject::connect(Rotate, &QComboBox::currentIndexChanged,
                   [Compass](int I) { Compass->SetRotate(ov::TCompassMovablePart(I)); });
  auto* Simple = new QCheckBox("Simple design");
  QObject::connect(Simple, &QCheckBox::toggled, [=](bool On) {
    // The three pointers have different types, and a braced list in a range-for needs one common
    // type, hence the casts.
    for (ov::TOvSVGCustomInstrument* I : {static_cast<ov::TOvSVGCustomInstrument*>(Speed),
                                          static_cast<ov::TOvSVGCustomInstrument*>(Compass),
                                          static_cast<ov::TOvSVGCustomInstrument*>(Clock)})
      I->SetDesign(On ? ov::sdSimple : ov::sdDetailed);
  });
  auto* Form = new QFormLayout;
  Form->addRow("Speed", SpeedSlider);
  Form->addRow("Heading", HeadingSlider);
  Form->addRow("Compass turns", Rotate);
  Form->addRow(Simple);

  // The clock ticks from a QTimer in the program's own loop.
  QTimer Tick;
  // Tick is declared after Window and so is destroyed before it, which ends the ticks before the
  // clock goes away.
  QObject::connect(&Tick, &QTimer::timeout, [Clock] { Clock->SetTime(ov::Now()); });
  // The first timeout comes a full second after start, so the time is set once by hand.
  Clock->SetTime(ov::Now());
  Tick.start(1000);

  // Set after the connections, so that valueChanged carries the starting values to the
  // instruments: 35 on the heading slider becomes SetAngle(35).
  SpeedSlider->setValue(72);
  HeadingSlider->setValue(35);
  Rotate->setCurrentIndex(int(Compass->GetRotate()));

  auto* Column = new QVBoxLayout(Central);
  Column->addLayout(Row, 1);
  Column->addLayout(Form);
  Window.setCentralWidget(Central);
  Window.resize(720, 380);
  Window.show();

  // The shot fires only once exec runs the loop, leaving 300 ms for the window to be shown and
  // laid out. Its result becomes the exit code.
  if (Screenshot)
    QTimer::singleShot(300, [&] {
      bool Saved = Window.grab().save(QString::fromLocal8Bit(Screenshot));
      if (!Saved) std::fprintf(stderr, "Could not write %s\n", Screenshot);
      App.exit(Saved ? 0 : 1);
    });
  return App.exec();
}
