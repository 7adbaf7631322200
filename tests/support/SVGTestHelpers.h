// Helpers that many engine tests share: a document from a body, the message of the exception an
// action raises, and the colour of one pixel of a drawing.
#pragma once

#include <functional>
#include <memory>
#include <string>

#include "platform/core/Exceptions.h"
#include "platform/graphics/Bitmap.h"
#include "platform/graphics/Canvas.h"
#include "svg/document/SVGDocument.h"

namespace ov::testsupport {

// Body inside an svg root with the SVG and XLink namespaces and RootAttributes.
inline std::unique_ptr<TSVGDocument> LoadSVG(const std::string& Body,
                                             const std::string& RootAttributes = R"(width="100" height="100")") {
  auto doc = std::make_unique<TSVGDocument>();
  doc->LoadFromText(R"~(<svg xmlns="http://www.w3.org/2000/svg" xmlns:xlink="http://www.w3.org/1999/xlink" )~" +
                    RootAttributes + ">" + Body + "</svg>");
  return doc;
}

// The message of the Exception that Action raises, or "(no exception)".
inline std::string MessageOf(const std::function<void()>& Action) {
  try {
    Action();
  } catch (const Exception& e) {
    return e.Message();
  }
  return "(no exception)";
}

// Doc drawn unscaled into a W x H bitmap.
inline TBitmap DrawUnscaled(TSVGDocument& Doc, int W = 100, int H = 100) {
  TBitmap bmp(W, H);
  TCanvas& c = bmp.Canvas();
  c.BeginScene();
  Doc.Draw(TMatrix::Identity(), &c, TRectF(0, 0, float(W), float(H)));
  c.EndScene();
  return bmp;
}

// The pixel at (X, Y) of Doc drawn unscaled into a 100 x 100 bitmap.
inline TAlphaColor PixelAt(TSVGDocument& Doc, int X, int Y) { return DrawUnscaled(Doc).GetPixel(X, Y); }

}  // namespace ov::testsupport
