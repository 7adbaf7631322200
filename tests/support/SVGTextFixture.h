// Text layout tests: a document around a text body in a known font, the laid-out text of an
// element, and measures of placed characters.
#pragma once

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>

#include "platform/graphics/Font.h"
#include "platform/graphics/Glyphs.h"
#include "svg/document/SVGDocument.h"
#include "svg/text/SVGText.h"

namespace ov::testsupport {

inline constexpr const char* kTextFamily = "DejaVu Sans";

// Body inside a W x H root set in DejaVu Sans at FontSize; with ViewBox, a view box of the same
// size (user units are pixels either way).
inline std::unique_ptr<TSVGDocument> LoadText(const std::string& Body, int W, int H, int FontSize = 20,
                                              bool ViewBox = false) {
  const std::string w = std::to_string(W), h = std::to_string(H);
  auto doc = std::make_unique<TSVGDocument>();
  doc->LoadFromText(R"svg(<svg xmlns="http://www.w3.org/2000/svg" xmlns:xlink="http://www.w3.org/1999/xlink" width=")svg" +
                    w + "\" height=\"" + h + "\"" + (ViewBox ? " viewBox=\"0 0 " + w + " " + h + "\"" : "") +
                    " font-family=\"" + kTextFamily + "\" font-size=\"" + std::to_string(FontSize) + "\">" + Body +
                    "</svg>");
  return doc;
}

// The text element Id with its layout brought up to date.
inline TSVGCustomText* LaidOutText(TSVGDocument& Doc, const std::string& Id) {
  auto* t = dynamic_cast<TSVGCustomText*>(Doc.FindElement(Id));
  EXPECT_NE(t, nullptr) << Id;
  if (t) t->UpdateLayout();
  return t;
}

inline float TextAdvance(char32_t Ch, float Size = 20) {
  TFont f;
  f.SetFamily(kTextFamily);
  f.SetSize(Size);
  return GetGlyphAdvance(f, Ch).Width;
}

// The direction of a placed character's baseline, in degrees.
inline float AngleOf(const TSVGPlacedChar& C) { return std::atan2(C.Matrix.m12, C.Matrix.m11) * 180 / 3.14159265f; }

}  // namespace ov::testsupport
