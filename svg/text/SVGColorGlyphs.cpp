// Colour glyphs of colour fonts: taken from the glyph services during layout and painted in
// place of the fill of their outlines. Layers are filled with their palette colours (or the
// text's fill), bitmaps drawn over the rectangle the font gives them, and SVG glyph documents
// drawn with this engine, each under the glyph's placement (position, rotation, stretch).

#include <zlib.h>

#include <map>
#include <memory>
#include <mutex>
#include <string>

#include "platform/core/Guards.h"
#include "platform/graphics/Canvas.h"
#include "platform/graphics/Glyphs.h"
#include "svg/document/SVGDocument.h"
#include "svg/text/SVGText.h"
#include "svg/text/SVGTextLayout.h"

namespace ov {

namespace {

// The plain text of a glyph document: gzip streams inflated (with a bound, as the bytes come
// from a font file); empty when the stream is broken.
std::string GlyphDocumentText(const std::string& Bytes) {
  if (Bytes.size() < 2 || uint8_t(Bytes[0]) != 0x1F || uint8_t(Bytes[1]) != 0x8B) return Bytes;
  constexpr size_t kLimit = size_t(64) << 20;
  z_stream z{};
  if (inflateInit2(&z, 16 + MAX_WBITS) != Z_OK) return {};
  z.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(Bytes.data()));
  z.avail_in = uInt(Bytes.size());
  std::string out;
  char buffer[1 << 15];
  int status = Z_OK;
  while (status == Z_OK && out.size() <= kLimit) {
    z.next_out = reinterpret_cast<Bytef*>(buffer);
    z.avail_out = sizeof buffer;
    status = inflate(&z, Z_NO_FLUSH);
    if (status != Z_OK && status != Z_STREAM_END) break;
    out.append(buffer, sizeof buffer - z.avail_out);
    if (status == Z_OK && z.avail_in == 0 && z.avail_out != 0) break;  // truncated stream
  }
  inflateEnd(&z);
  return status == Z_STREAM_END ? out : std::string();
}

// Glyph documents read once each, by the bytes they were read from (kept alive with them, so
// an address is never reused while its entry stands). One lock keeps concurrent renders of a
// document apart; it is recursive because a glyph document may hold text in a colour font.
struct TGlyphDocument {
  std::shared_ptr<const std::string> Bytes;
  std::shared_ptr<TSVGDocument> Document;  // nullptr when the bytes are no SVG we read
};

std::recursive_mutex& GlyphDocumentLock() {
  static std::recursive_mutex m;
  return m;
}

std::shared_ptr<TSVGDocument> GlyphDocumentFor(const std::shared_ptr<const std::string>& Bytes) {
  static std::map<const std::string*, TGlyphDocument> documents;
  auto it = documents.find(Bytes.get());
  if (it != documents.end()) return it->second.Document;
  if (documents.size() > 256) documents.clear();  // bounded: a text shows few documents
  TGlyphDocument entry;
  entry.Bytes = Bytes;
  const std::string text = GlyphDocumentText(*Bytes);
  if (!text.empty()) {
    try {
      auto doc = std::make_shared<TSVGDocument>();
      doc->SetOptions(SVGRecommendationOptions);
      doc->LoadFromText(text);
      entry.Document = std::move(doc);
    } catch (const std::exception&) {
      entry.Document.reset();
    }
  }
  return documents.emplace(Bytes.get(), std::move(entry)).first->second.Document;
}

// Draws the element of a glyph document that draws the glyph, in document units under M.
void DrawGlyphDocument(const TColorGlyph& Glyph, const TMatrix& M, TCanvas* Canvas) {
  std::lock_guard<std::recursive_mutex> lock(GlyphDocumentLock());
  // Glyph documents drawing colour glyphs of their own go no deeper than this.
  thread_local int depth = 0;
  if (depth >= 2) return;
  TScopedValue<int> deeper(depth, depth + 1);
  const std::shared_ptr<TSVGDocument> doc = GlyphDocumentFor(Glyph.Document);
  if (!doc) return;
  TSVGElement* element = doc->FindElement(Glyph.ElementId);
  // Lengths in percentages refer to the em square; the document's own viewport is not used.
  const TRectF em(0, 0, 1000, 1000);
  const TMatrix m = Glyph.DocumentMatrix * M;
  try {
    if (element == doc.get() || (!element && doc->GetID() == Glyph.ElementId)) {
      for (TSVGElement* child : doc->GetItems())
        if (auto* g = dynamic_cast<TSVGGraphicElement*>(child)) g->Draw(m, Canvas, em);
    } else if (auto* g = dynamic_cast<TSVGGraphicElement*>(element)) {
      doc->DrawElement(g, m, Canvas, em);
    }
  } catch (const std::exception&) {
    // A glyph document that fails to draw leaves the glyph blank.
  }
}

}  // namespace

bool IsEmojiChar(char32_t Ch) {
  // The pictographs and the symbol and dingbat blocks, whose emoji take variation selectors
  // and joiners; other symbols stay with the text around them.
  return (Ch >= 0x1F000 && Ch <= 0x1FAFF) || (Ch >= 0x2600 && Ch <= 0x27BF);
}

bool IsEmojiJoiner(char32_t Ch) {
  return Ch == 0x200D || Ch == 0xFE0F || Ch == 0xFE0E || Ch == 0x20E3 || (Ch >= 0xE0020 && Ch <= 0xE007F);
}

bool AddColorGlyph(const TFont& Font, uint32_t Index, const TMatrix& Matrix, std::vector<TSVGColorGlyph>& Colors) {
  if (Index == 0) return false;
  auto glyph = std::make_shared<TColorGlyph>();
  if (!GetColorGlyph(Font, Index, *glyph)) return false;
  Colors.push_back({std::move(glyph), Matrix});
  return true;
}

void TSVGCustomText::DrawColorGlyphs(const TMatrix& M, TCanvas* Canvas, const TRectF& aRect) {
  if (FColorGlyphs.empty()) return;
  const float opacity = GetAbsoluteOpacity();
  if (!(opacity > 0)) return;
  const bool fillOn = Canvas->GetFill().GetKind() != bkNone;
  const float fillOpacity = fillOn ? GetBrush(M, aRect)->GetOpacity() : 0;
  // The parts of a glyph overlap: with an opacity below 1 they are composited as one.
  const bool group = opacity < 1;
  TCanvasStateGuard state(Canvas);
  TCanvasLayerGuard layer(*Canvas, bmNormal, opacity, group);
  const float own = group ? 1 : opacity;
  const TMatrix canvasMatrix = Canvas->GetMatrix();
  TBrush fill(Canvas->GetFill());
  for (const TSVGColorGlyph& c : FColorGlyphs) {
    if (!c.Glyph) continue;
    const TColorGlyph& g = *c.Glyph;
    const TMatrix m = c.Matrix * M;
    for (const TColorGlyphLayer& l : g.Layers) {
      TPathData p(l.Outline);
      p.ApplyMatrix(m);
      p.SetFillMode(fmNonZero);
      if (l.TextColor) {
        if (!fillOn) continue;
        Canvas->SetFill(fill);
        Canvas->FillPath(p, own * fillOpacity);
      } else {
        Canvas->GetFill().SetKind(bkSolid);
        Canvas->GetFill().SetColor(l.Color);
        Canvas->FillPath(p, own);
      }
    }
    Canvas->SetFill(fill);
    if (g.Image && !g.Image->IsEmpty()) {
      Canvas->SetMatrix(m * canvasMatrix);
      Canvas->DrawBitmap(*g.Image, g.Image->BoundsF(), g.ImageRect, own);
      Canvas->SetMatrix(canvasMatrix);
    }
    if (g.Document) {
      if (group || own >= 1) {
        DrawGlyphDocument(g, m, Canvas);
      } else {
        TCanvasLayerGuard part(*Canvas, bmNormal, own);
        DrawGlyphDocument(g, m, Canvas);
      }
      Canvas->SetMatrix(canvasMatrix);
      Canvas->SetFill(fill);
    }
  }
}

}  // namespace ov
