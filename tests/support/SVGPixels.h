// Pixel tests of drawn documents: a body wrapped in a root of a given size whose view box maps
// user units one to one onto pixels, and its drawing into a bitmap of that size.
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "platform/graphics/Bitmap.h"
#include "platform/graphics/Canvas.h"
#include "svg/document/SVGDocument.h"

namespace ov::testsupport {

inline std::unique_ptr<TSVGDocument> LoadSized(const std::string& Body, int W = 100, int H = 100) {
  const std::string w = std::to_string(W), h = std::to_string(H);
  auto doc = std::make_unique<TSVGDocument>();
  doc->LoadFromText(R"svg(<svg xmlns="http://www.w3.org/2000/svg" xmlns:xlink="http://www.w3.org/1999/xlink" width=")svg" +
                    w + "\" height=\"" + h + "\" viewBox=\"0 0 " + w + " " + h + "\">" + Body + "</svg>");
  return doc;
}

inline TBitmap RenderAtOwnSize(TSVGDocument& Doc) {
  TBitmap bitmap(int(Doc.GetWidth()), int(Doc.GetHeight()));
  TCanvas& canvas = bitmap.Canvas();
  EXPECT_TRUE(canvas.BeginScene());
  Doc.Draw(&canvas, bitmap.BoundsF());
  canvas.EndScene();
  return bitmap;
}

}  // namespace ov::testsupport
