// Shaping of complex scripts: HarfBuzz over the tables of the face Qt picked (read through
// QRawFont), so glyph indexes are the ones QRawFont draws. Qt 6.4's own text layout shapes too,
// but gives no map from glyphs back to characters, which the per-character SVG layout needs.

#include <hb-ot.h>
#include <hb.h>

#include <QByteArray>
#include <algorithm>
#include <map>
#include <memory>
#include <string>

#include "platform/qt/graphics/QtConvert.h"
#include "platform/qt/graphics/QtFonts.h"

namespace ov {

namespace {

// A HarfBuzz face and font over one Qt face. The raw font is kept as HarfBuzz reads tables on
// demand; like every QRawFont it stays on the thread that made it (the cache is per thread).
struct THbFace {
  QRawFont Raw;
  hb_face_t* Face = nullptr;
  hb_font_t* Font = nullptr;
  ~THbFace() {
    if (Font) hb_font_destroy(Font);
    if (Face) hb_face_destroy(Face);
  }
};

hb_blob_t* ReferenceTable(hb_face_t*, hb_tag_t tag, void* user) {
  const auto* face = static_cast<const THbFace*>(user);
  const char name[5] = {char(tag >> 24), char(tag >> 16), char(tag >> 8), char(tag), 0};
  auto* data = new QByteArray(face->Raw.fontTable(name));
  if (data->isEmpty()) {
    delete data;
    return nullptr;
  }
  return hb_blob_create(data->constData(), static_cast<unsigned>(data->size()), HB_MEMORY_MODE_READONLY, data,
                        [](void* p) { delete static_cast<QByteArray*>(p); });
}

// The HarfBuzz face for raw, in design units (positions are scaled by the caller).
THbFace* HbFaceFor(const QRawFont& raw) {
  thread_local std::map<std::string, std::unique_ptr<THbFace>> faces;
  std::string key = FromQString(raw.familyName()) + '\n' + FromQString(raw.styleName()) + '\n' +
                    std::to_string(raw.weight()) + '\n' + std::to_string(int(raw.style()));
  auto it = faces.find(key);
  if (it != faces.end()) return it->second.get();
  auto face = std::make_unique<THbFace>();
  face->Raw = raw;
  face->Face = hb_face_create_for_tables(&ReferenceTable, face.get(), nullptr);
  face->Font = hb_font_create(face->Face);
  hb_ot_font_set_funcs(face->Font);
  const int upem = int(hb_face_get_upem(face->Face));
  hb_font_set_scale(face->Font, upem, upem);
  return faces.emplace(std::move(key), std::move(face)).first->second.get();
}

}  // namespace

std::vector<TShapedGlyph> ShapeRun(const TFont& font, const QRawFont& raw, const std::u32string& text, bool rightToLeft,
                                   bool kerning, const std::vector<uint32_t>& features) {
  std::vector<TShapedGlyph> out;
  if (!raw.isValid() || text.empty()) return out;
  THbFace* face = HbFaceFor(raw);
  const unsigned upem = hb_face_get_upem(face->Face);
  if (upem == 0) return out;
  // The same axis settings as the outlines: the weight on 'wght', the size on 'opsz', then the
  // explicit ones.
  std::vector<hb_variation_t> axes;
  axes.push_back({HB_TAG('w', 'g', 'h', 't'), float(font.EffectiveWeight())});
  axes.push_back({HB_TAG('o', 'p', 's', 'z'), font.GetSize()});
  for (const TFontVariation& v : font.GetVariations()) axes.push_back({hb_tag_t(v.Tag), v.Value});
  hb_font_set_variations(face->Font, axes.data(), unsigned(axes.size()));

  hb_buffer_t* buffer = hb_buffer_create();
  static_assert(sizeof(char32_t) == sizeof(uint32_t));
  hb_buffer_add_utf32(buffer, reinterpret_cast<const uint32_t*>(text.data()), int(text.size()), 0, int(text.size()));
  hb_buffer_set_direction(buffer, rightToLeft ? HB_DIRECTION_RTL : HB_DIRECTION_LTR);
  hb_buffer_guess_segment_properties(buffer);
  std::vector<hb_feature_t> settings;
  if (!kerning) settings.push_back({HB_TAG('k', 'e', 'r', 'n'), 0, HB_FEATURE_GLOBAL_START, HB_FEATURE_GLOBAL_END});
  for (uint32_t tag : features) settings.push_back({hb_tag_t(tag), 1, HB_FEATURE_GLOBAL_START, HB_FEATURE_GLOBAL_END});
  hb_shape(face->Font, buffer, settings.empty() ? nullptr : settings.data(), unsigned(settings.size()));
  unsigned count = 0;
  const hb_glyph_info_t* info = hb_buffer_get_glyph_infos(buffer, &count);
  const hb_glyph_position_t* pos = hb_buffer_get_glyph_positions(buffer, &count);
  const float scale = font.GetSize() / float(upem);
  out.reserve(count);
  for (unsigned i = 0; i < count; ++i) {
    TShapedGlyph g;
    g.Glyph = info[i].codepoint;
    g.Cluster = int(info[i].cluster);
    g.Advance = float(pos[i].x_advance) * scale;
    g.Offset = TPointF(float(pos[i].x_offset) * scale, -float(pos[i].y_offset) * scale);
    out.push_back(g);
  }
  hb_buffer_destroy(buffer);
  // HarfBuzz gives a right-to-left run in visual order: put the clusters back in logical order,
  // keeping the visual (left to right) order of the glyphs inside each cluster.
  if (rightToLeft) {
    std::vector<TShapedGlyph> logical;
    logical.reserve(out.size());
    for (size_t end = out.size(); end > 0;) {
      size_t begin = end - 1;
      while (begin > 0 && out[begin - 1].Cluster == out[end - 1].Cluster) --begin;
      logical.insert(logical.end(), out.begin() + std::ptrdiff_t(begin), out.begin() + std::ptrdiff_t(end));
      end = begin;
    }
    out = std::move(logical);
  }
  return out;
}

}  // namespace ov
