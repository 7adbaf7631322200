#pragma once
// Conversions between our graphics types and Qt's (internal to platform/qt).

#include <QColor>
#include <QFont>
#include <QImage>
#include <QPainterPath>
#include <QString>
#include <QTransform>

#include "platform/graphics/Bitmap.h"
#include "platform/graphics/Font.h"
#include "platform/graphics/PathData.h"

namespace ov {

// Both use row vectors (x' = x*m11 + y*m21 + m31), so the coefficients map one to one.
inline QTransform ToQTransform(const TMatrix& m) {
  return QTransform(m.m11, m.m12, m.m13, m.m21, m.m22, m.m23, m.m31, m.m32, m.m33);
}

inline QColor ToQColor(TAlphaColor c) { return QColor::fromRgba(c); }

inline QString ToQString(const std::string& s) { return QString::fromUtf8(s.data(), qsizetype(s.size())); }
inline std::string FromQString(const QString& s) { return s.toStdString(); }

QPainterPath ToQPainterPath(const TPathData& path);
// QFont pixel sizes are integers; callers needing a fractional size scale the painter.
QFont ToQFont(const TFont& font, int pixelSize);

// A QImage over the bitmap's own pixels (no copy); valid while the bitmap is not resized.
inline QImage WrapBitmap(TBitmap& bmp) {
  return QImage(reinterpret_cast<uchar*>(bmp.Bits()), bmp.GetWidth(), bmp.GetHeight(), bmp.Pitch(),
                QImage::Format_ARGB32_Premultiplied);
}
inline QImage WrapBitmap(const TBitmap& bmp) {
  return QImage(reinterpret_cast<const uchar*>(bmp.Bits()), bmp.GetWidth(), bmp.GetHeight(), bmp.Pitch(),
                QImage::Format_ARGB32_Premultiplied);
}

}  // namespace ov
