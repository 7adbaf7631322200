// The Qt side: a canvas over a host's QPainter, the lazy QGuiApplication, path conversion.

#include <gtest/gtest.h>

#include <QGuiApplication>
#include <QImage>
#include <QPainter>

#include "platform/graphics/Glyphs.h"
#include "platform/qt/graphics/QtCanvas.h"
#include "platform/qt/graphics/QtConvert.h"

using namespace ov;

TEST(QtBackend, FontServicesCreateTheGuiApplicationLazily) {
  EXPECT_EQ(QCoreApplication::instance(), nullptr);
  TFont f;
  EXPECT_GT(GetFontAscent(f), 0);
  EXPECT_NE(qobject_cast<QGuiApplication*>(QCoreApplication::instance()), nullptr);
}

TEST(QtCanvas, DrawsThroughAHostPainterOnItsTransformAndClip) {
  QImage img(40, 40, QImage::Format_ARGB32_Premultiplied);
  img.fill(0);
  QPainter painter(&img);
  painter.translate(10, 10);                   // the host's own offset
  painter.setClipRect(QRectF(0, 0, 20, 20));   // and its own clip (device 10..30)
  {
    TQtCanvas canvas(&painter, 20, 20);
    ASSERT_TRUE(canvas.BeginScene());
    canvas.GetFill().SetColor(0xFFFF0000);
    canvas.IntersectClipRect({5, 0, 40, 40});  // canvas space: device x from 15
    TPathData p;
    p.AddRectangle({-10, -10, 40, 40}, 0, 0);
    canvas.FillPath(p, 1);
    canvas.EndScene();
  }
  painter.end();
  EXPECT_EQ(img.pixel(20, 20), 0xFFFF0000u);
  EXPECT_EQ(img.pixel(12, 20), 0u);  // the canvas clip
  EXPECT_EQ(img.pixel(35, 20), 0u);  // the host clip survives the canvas clip changes
  EXPECT_EQ(img.pixel(5, 5), 0u);
}

TEST(QtConvert, PathsContinueFromTheFigureStartAfterAClose) {
  TPathData p;
  p.MoveTo({10, 10});
  p.LineTo({20, 10});
  p.LineTo({20, 20});
  p.ClosePath();
  p.LineTo({0, 20});  // continues at (10, 10), not at Qt's (0, 0)
  QPainterPath q = ToQPainterPath(p);
  ASSERT_GE(q.elementCount(), 5);
  QPainterPath::Element e = q.elementAt(q.elementCount() - 2);
  EXPECT_TRUE(e.isMoveTo());
  EXPECT_EQ(QPointF(e.x, e.y), QPointF(10, 10));
  EXPECT_EQ(ToQPainterPath(p).fillRule(), Qt::OddEvenFill);
  p.SetFillMode(fmNonZero);
  EXPECT_EQ(ToQPainterPath(p).fillRule(), Qt::WindingFill);
  // Matrices keep their meaning.
  TMatrix m = TMatrix::FromAffine(1, 2, 3, 4, 5, 6);
  QPointF mapped = ToQTransform(m).map(QPointF(7, 8));
  TPointF ours = m.Transform({7, 8});
  EXPECT_FLOAT_EQ(float(mapped.x()), ours.X);
  EXPECT_FLOAT_EQ(float(mapped.y()), ours.Y);
}
