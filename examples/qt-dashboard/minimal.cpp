// The README's snippet: one instrument in a window, driven by a slider.
#include <QApplication>
#include <QSlider>
#include <QVBoxLayout>

#include <nimbar/instruments/OvCircularFamilies.h>
#include <nimbar/platform/qt/widget/QtControlHost.h>

int main(int argc, char** argv) {
  QApplication app(argc, argv);  // first: the controls draw text through Qt
  QWidget window;
  auto* layout = new QVBoxLayout(&window);
  auto* host = new ov::TQtControlHost;  // a QWidget that owns and shows one control
  auto* gauge = host->CreateControl<ov::TOvCircularSpeedometer>();
  auto* slider = new QSlider(Qt::Horizontal);
  slider->setRange(0, int(gauge->GetMax()));
  QObject::connect(slider, &QSlider::valueChanged, [gauge](int v) { gauge->SetValue(v); });
  layout->addWidget(host, 1);
  layout->addWidget(slider);
  window.show();
  return app.exec();
}
