// The Qt implementation of the graphics backend: bitmap canvases, glyph services, installed
// font families and image codecs.

#include <QBuffer>
#include <QByteArray>
#include <QCoreApplication>
#include <QFontDatabase>
#include <QFontMetricsF>
#include <QGuiApplication>
#include <QImage>
#include <QColorSpace>
#include <QImageReader>
#include <QPainterPath>
#include <QSemaphore>
#include <QThread>
#include <QThreadPool>
#include <cmath>
#include <exception>
#include <cstdlib>
#include <map>
#include <memory>
#include <string>
#include <tuple>

#include "platform/core/Exceptions.h"
#include "platform/graphics/Backend.h"
#include "platform/graphics/Glyphs.h"
#include "platform/graphics/Kerning.h"
#include "platform/qt/graphics/PNGEncoder.h"
#include "platform/qt/graphics/QtBackend.h"
#include "platform/qt/graphics/QtCanvas.h"
#include "platform/qt/graphics/QtConvert.h"
#include "platform/qt/graphics/QtFonts.h"

namespace ov {

// ---------------------------------------------------------------------------------------------
// Qt start-up

void EnsureGuiApplication() {
  static std::once_flag once;
  std::call_once(once, [] {
    if (QCoreApplication::instance()) return;
    // Without a display a command-line program or a test still needs fonts: use the
    // offscreen platform unless the user chose one.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM") && qEnvironmentVariableIsEmpty("DISPLAY") &&
        qEnvironmentVariableIsEmpty("WAYLAND_DISPLAY"))
      qputenv("QT_QPA_PLATFORM", "offscreen");
    static int argc = 1;
    static char name[] = "nimbar";
    static char* argv[] = {name, nullptr};
    // Kept for the life of the process on purpose: tearing Qt down during static
    // destruction races with other static objects that still hold fonts.
    new QGuiApplication(argc, argv);
  });
}

// ---------------------------------------------------------------------------------------------
// Fonts

std::recursive_mutex& FontMutex() {
  static std::recursive_mutex m;
  return m;
}

const QRawFont& RawFontFor(const TFont& font) {
  using TKey = std::tuple<std::string, uint64_t, int, float>;
  thread_local std::map<TKey, QRawFont> cache;
  TKey key{font.GetFamily(), font.GetStyle().Bits(), font.EffectiveWeight(), font.GetSize()};
  auto it = cache.find(key);
  if (it != cache.end()) return it->second;
  if (cache.size() > 256) cache.clear();  // bounded: documents rarely use many sizes
  QRawFont raw;
  if (TMemoryFont::IsMemoryFamily(font.GetFamily())) {
    // A font file in memory is its own one face: its weight and style are what the file holds.
    if (std::shared_ptr<const std::string> bytes = TMemoryFont::Find(font.GetFamily()))
      raw.loadFromData(QByteArray(bytes->data(), qsizetype(bytes->size())), font.GetSize(), QFont::PreferDefaultHinting);
  } else {
    raw = QRawFont::fromFont(ToQFont(font, int(std::lround(font.GetSize()))));
  }
  if (raw.isValid()) raw.setPixelSize(font.GetSize());
  return cache.emplace(key, raw).first->second;
}

namespace {

// Glyph index of ch, 0 when the font has none.
quint32 RawGlyphIndex(const QRawFont& raw, char32_t ch) {
  if (!raw.isValid()) return 0;
  QString s = QString::fromUcs4(&ch, 1);
  QList<quint32> idx = raw.glyphIndexesForString(s);
  return idx.size() == 1 ? idx[0] : 0;
}

// Kerning pairs of a face, read from its tables once and shared by all its sizes. The key names
// the face Qt actually picked, so families that fall back to the same file share one entry.
// Call with FontMutex held.
const TKerningTable& KerningFor(const QRawFont& raw) {
  static std::map<std::string, std::unique_ptr<const TKerningTable>> faces;
  std::string key = FromQString(raw.familyName()) + '\n' + FromQString(raw.styleName()) + '\n' +
                    std::to_string(raw.weight()) + '\n' + std::to_string(int(raw.style()));
  auto it = faces.find(key);
  if (it != faces.end()) return *it->second;
  const QByteArray gpos = raw.fontTable("GPOS"), kern = raw.fontTable("kern");
  auto table = std::make_unique<const TKerningTable>(
      TKerningTable::Read(std::string_view(gpos.constData(), size_t(gpos.size())),
                          std::string_view(kern.constData(), size_t(kern.size()))));
  return *faces.emplace(std::move(key), std::move(table)).first->second;
}

float StringWidth(const TFont& font, const QRawFont& raw, const std::string& text) {
  if (!raw.isValid() || text.empty()) return 0;
  QList<quint32> idx = raw.glyphIndexesForString(ToQString(text));
  if (TVariableFace* face = VariableFaceFor(raw)) {
    double w = 0;
    for (quint32 g : idx) w += VariableGlyphAdvance(*face, font, g);
    return float(w);
  }
  QList<QPointF> adv = raw.advancesForGlyphIndexes(idx, QRawFont::UseDesignMetrics);
  double w = 0;
  for (const QPointF& a : adv) w += a.x();
  return float(w);
}

class TQtGraphicsBackend final : public TGraphicsBackend {
 public:
  std::unique_ptr<TCanvas> CreateBitmapCanvas(TBitmap& bmp) override { return std::make_unique<TQtCanvas>(bmp); }

  bool GlyphOutline(const TFont& font, char32_t ch, TPathData& path) override {
    path.Clear();
    EnsureGuiApplication();
    std::lock_guard<std::recursive_mutex> lock(FontMutex());
    quint32 g = RawGlyphIndex(RawFontFor(font), ch);
    return g != 0 && GlyphOutlineByIndex(font, g, path);
  }

  bool GlyphOutlineByIndex(const TFont& font, uint32_t g, TPathData& path) override {
    path.Clear();
    EnsureGuiApplication();
    std::lock_guard<std::recursive_mutex> lock(FontMutex());
    const QRawFont& raw = RawFontFor(font);
    if (g == 0 || !raw.isValid()) return false;
    float ascent = float(raw.ascent());
    if (TVariableFace* face = VariableFaceFor(raw)) {
      VariableGlyphOutline(*face, font, g, ascent, path);
      return true;
    }
    QPainterPath qp = raw.pathForGlyph(g);
    for (int i = 0, n = qp.elementCount(); i < n; ++i) {
      QPainterPath::Element e = qp.elementAt(i);
      TPointF p(float(e.x), float(e.y) + ascent);  // baseline at y = ascent
      switch (e.type) {
        case QPainterPath::MoveToElement:
          // Qt leaves figures implicitly closed; ours close explicitly before the next one.
          if (!path.IsEmpty() && path.Points().back().Kind != ppClose) path.ClosePath();
          path.MoveTo(p);
          break;
        case QPainterPath::LineToElement:
          path.LineTo(p);
          break;
        case QPainterPath::CurveToElement: {
          QPainterPath::Element c2 = qp.elementAt(i + 1), end = qp.elementAt(i + 2);
          path.CurveTo(p, {float(c2.x), float(c2.y) + ascent}, {float(end.x), float(end.y) + ascent});
          i += 2;
          break;
        }
        case QPainterPath::CurveToDataElement:
          break;
      }
    }
    if (!path.IsEmpty() && path.Points().back().Kind != ppClose) path.ClosePath();
    path.SetFillMode(fmNonZero);  // font outlines are designed for the non-zero rule
    return true;
  }

  uint32_t GlyphIndex(const TFont& font, char32_t ch) override {
    EnsureGuiApplication();
    std::lock_guard<std::recursive_mutex> lock(FontMutex());
    return ov::RawGlyphIndex(RawFontFor(font), ch);
  }

  bool ColorGlyph(const TFont& font, uint32_t g, TColorGlyph& out) override {
    EnsureGuiApplication();
    std::lock_guard<std::recursive_mutex> lock(FontMutex());
    return ColorGlyphFor(font, RawFontFor(font), g, out,
                         [&](uint32_t layer, TPathData& path) { return GlyphOutlineByIndex(font, layer, path); });
  }

  std::vector<TShapedGlyph> ShapeText(const TFont& font, const std::u32string& text, bool rightToLeft, bool kerning,
                                      const std::vector<uint32_t>& features) override {
    EnsureGuiApplication();
    std::lock_guard<std::recursive_mutex> lock(FontMutex());
    return ShapeRun(font, RawFontFor(font), text, rightToLeft, kerning, features);
  }

  TJoiningType JoiningType(char32_t ch) override { return UnicodeJoiningType(ch); }
  char32_t BidiMirror(char32_t ch) override { return UnicodeBidiMirror(ch); }

  bool BidiOrder(const std::u32string& text, bool rightToLeft, std::vector<uint8_t>& levels,
                 std::vector<int>& visual) override {
    return ResolveBidi(text, rightToLeft, levels, visual);
  }

  bool ReadsFontData(const std::string& bytes) override {
    EnsureGuiApplication();
    std::lock_guard<std::recursive_mutex> lock(FontMutex());
    QRawFont raw(QByteArray(bytes.data(), qsizetype(bytes.size())), 16);
    // A face without a character map maps no text to glyphs: of no use to text.
    return raw.isValid() && !raw.fontTable("cmap").isEmpty();
  }

  float FontAscent(const TFont& font) override {
    EnsureGuiApplication();
    std::lock_guard<std::recursive_mutex> lock(FontMutex());
    const QRawFont& raw = RawFontFor(font);
    return raw.isValid() ? float(raw.ascent()) : font.GetSize() * 0.8f;
  }

  float FontDescent(const TFont& font) override {
    EnsureGuiApplication();
    std::lock_guard<std::recursive_mutex> lock(FontMutex());
    const QRawFont& raw = RawFontFor(font);
    return raw.isValid() ? float(raw.descent()) : font.GetSize() * 0.2f;
  }

  TSizeF GlyphAdvance(const TFont& font, char32_t ch) override {
    EnsureGuiApplication();
    std::lock_guard<std::recursive_mutex> lock(FontMutex());
    const QRawFont& raw = RawFontFor(font);
    quint32 g = RawGlyphIndex(raw, ch);
    if (g == 0) return {};
    float w = 0;
    if (TVariableFace* face = VariableFaceFor(raw)) {
      w = VariableGlyphAdvance(*face, font, g);
    } else {
      QList<QPointF> adv = raw.advancesForGlyphIndexes(QList<quint32>{g}, QRawFont::UseDesignMetrics);
      w = adv.isEmpty() ? 0.0f : float(adv[0].x());
    }
    return {w, float(raw.ascent() + raw.descent())};
  }

  TFontMetrics FontMetrics(const TFont& font) override {
    TFontMetrics m = TGraphicsBackend::FontMetrics(font);
    EnsureGuiApplication();
    std::lock_guard<std::recursive_mutex> lock(FontMutex());
    const QRawFont& raw = RawFontFor(font);
    if (!raw.isValid() || !(raw.unitsPerEm() > 0)) return m;
    const double scale = raw.pixelSize() / raw.unitsPerEm();
    // Big-endian 16-bit fields of the font's tables, in font units; 0 past the table's end.
    auto field = [](const QByteArray& table, int offset) -> int {
      if (offset + 2 > table.size()) return 0;
      return int16_t(uint16_t(uint8_t(table[offset]) << 8 | uint8_t(table[offset + 1])));
    };
    m.Ascent = float(raw.ascent());
    m.Descent = float(raw.descent());
    if (raw.xHeight() > 0) m.XHeight = float(raw.xHeight());
    const QByteArray post = raw.fontTable("post");
    if (post.size() >= 12 && field(post, 10) > 0) {
      // underlinePosition, in the font's y-up units, is taken as the centre of the line.
      m.UnderlineThickness = float(field(post, 10) * scale);
      m.UnderlinePosition = float(-field(post, 8) * scale);
    }
    const QByteArray os2 = raw.fontTable("OS/2");
    // ySubscriptYOffset (down) and ySuperscriptYOffset (up), where the font sets them.
    if (os2.size() >= 26 && field(os2, 16) > 0) m.SubscriptOffset = float(field(os2, 16) * scale);
    if (os2.size() >= 26 && field(os2, 24) > 0) m.SuperscriptOffset = float(field(os2, 24) * scale);
    if (os2.size() >= 30 && field(os2, 26) > 0) {
      m.StrikeOutThickness = float(field(os2, 26) * scale);
      // yStrikeoutPosition is taken as the centre of the line, as renderers draw it (fonts put
      // it about half the x-height up, where the line belongs).
      m.StrikeOutPosition = float(field(os2, 28) * scale);
    }
    if (os2.size() >= 90 && field(os2, 0) >= 2) {
      if (field(os2, 86) > 0) m.XHeight = float(field(os2, 86) * scale);
      if (field(os2, 88) > 0) m.CapHeight = float(field(os2, 88) * scale);
    }
    return m;
  }

  float GlyphKerning(const TFont& font, char32_t left, char32_t right) override {
    EnsureGuiApplication();
    std::lock_guard<std::recursive_mutex> lock(FontMutex());
    const QRawFont& raw = RawFontFor(font);
    const quint32 a = RawGlyphIndex(raw, left), b = RawGlyphIndex(raw, right);
    if (a == 0 || b == 0 || a > 0xFFFF || b > 0xFFFF || !(raw.unitsPerEm() > 0)) return 0;
    const int units = KerningFor(raw).Lookup(uint16_t(a), uint16_t(b));
    return units == 0 ? 0.0f : float(units * raw.pixelSize() / raw.unitsPerEm());
  }

  std::vector<std::string> FamilyAliases(const std::string& family) override { return FontConfigAliases(family); }

  std::string FallbackFamily(char32_t ch) override {
    EnsureGuiApplication();
    std::lock_guard<std::recursive_mutex> lock(FontMutex());
    // Answers are kept per character; the faces per thread, as raw fonts must stay on theirs.
    static std::map<char32_t, std::string> found;
    auto it = found.find(ch);
    if (it != found.end()) return it->second;
    thread_local std::map<QString, QRawFont> faces;
    std::string family;
    for (const QString& name : QFontDatabase::families()) {
      auto face = faces.find(name);
      if (face == faces.end()) {
        QFont q(name);
        q.setPixelSize(16);
        face = faces.emplace(name, QRawFont::fromFont(q)).first;
      }
      // Skip names the font configuration substitutes: they stand for another face.
      const QRawFont& raw = face->second;
      if (raw.isValid() && raw.familyName().compare(name, Qt::CaseInsensitive) == 0 && raw.supportsCharacter(uint(ch))) {
        family = FromQString(name);
        break;
      }
    }
    if (found.size() > 4096) found.clear();
    found.emplace(ch, family);
    return family;
  }

  float TextWidth(const TFont& font, const std::string& text) override {
    EnsureGuiApplication();
    std::lock_guard<std::recursive_mutex> lock(FontMutex());
    return StringWidth(font, RawFontFor(font), text);
  }

  // Line height (ascent + descent) for any text, also the empty one, as for a one-line label.
  float TextHeight(const TFont& font, const std::string&) override {
    EnsureGuiApplication();
    std::lock_guard<std::recursive_mutex> lock(FontMutex());
    const QRawFont& raw = RawFontFor(font);
    return raw.isValid() ? float(raw.ascent() + raw.descent()) : font.GetSize();
  }

  std::vector<std::string> FontFamilies() override {
    EnsureGuiApplication();
    std::lock_guard<std::recursive_mutex> lock(FontMutex());
    std::vector<std::string> out;
    for (const QString& f : QFontDatabase::families()) out.push_back(FromQString(f));
    return out;
  }
  std::vector<std::string> SystemFontFamilies() override { return FontConfigFamilies(); }


  void DecodeImage(const std::string& bytes, TBitmap& bmp) override {
    QByteArray data = QByteArray::fromRawData(bytes.data(), qsizetype(bytes.size()));
    QBuffer buffer(&data);
    buffer.open(QIODevice::ReadOnly);
    QImageReader reader(&buffer);
    reader.setDecideFormatFromContent(true);
    // Vector documents are drawn by our own engine, under its link and size rules; Qt's SVG image
    // plugin (present when Qt Svg is installed) must not rasterise them behind its back.
    const QByteArray format = reader.format().toLower();
    if (format == "svg" || format == "svgz")
      throw EFormatError("Invalid or unsupported image data: SVG is not a raster format");
    // Refuse absurd sizes before decoding (a hostile header can ask for gigabytes).
    QSize size = reader.size();
    if (size.isValid() && qint64(size.width()) * size.height() > qint64(1) << 28)
      throw EFormatError("Image too large: " + std::to_string(size.width()) + " x " + std::to_string(size.height()));
    QImage img;
    if (!reader.read(&img) || img.isNull())
      throw EFormatError("Invalid or unsupported image data: " + FromQString(reader.errorString()));
    // A picture that names its colour space (a PNG gamma or ICC profile, a JPEG profile) is
    // shown as the colours it means on an sRGB canvas.
    if (img.colorSpace().isValid() && img.colorSpace() != QColorSpace(QColorSpace::SRgb))
      img.convertToColorSpace(QColorSpace(QColorSpace::SRgb));
    img = img.convertToFormat(QImage::Format_ARGB32_Premultiplied);
    bmp.SetSize(img.width(), img.height());
    for (int y = 0; y < img.height(); ++y)
      std::memcpy(bmp.ScanLine(y), img.constScanLine(y), size_t(img.width()) * 4);
  }

  std::string EncodePNG(const TBitmap& bmp) override { return EncodePNGBytes(bmp); }

  // Qt's raster engine fills serially on a thread of its global pool (and splits the spans
  // across that pool from any other thread): the drawing runs on one of them while the caller
  // waits. When no pool thread is free it runs here.
  void RunSerialDrawing(const std::function<void()>& Draw) override {
    QThreadPool* Pool = QThreadPool::globalInstance();
    if (!Pool || Pool->contains(QThread::currentThread())) return Draw();
    QSemaphore Done;
    std::exception_ptr Error;
    const bool Started = Pool->tryStart([&] {
      try {
        Draw();
      } catch (...) {
        Error = std::current_exception();
      }
      Done.release();
    });
    if (!Started) return Draw();
    Done.acquire();
    if (Error) std::rethrow_exception(Error);
  }
};

}  // namespace

void InstallQtGraphicsBackend() {
  static TQtGraphicsBackend backend;
  SetDefaultGraphicsBackend(&backend);
}

}  // namespace ov
