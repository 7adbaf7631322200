// The kept drawing of a whole document: a redraw gives the pixels a fresh document gives,
// whatever changed in between, and hosts that watch the drawing still see every element.

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/graphics/Bitmap.h"
#include "platform/graphics/RecordingCanvas.h"
#include "svg/document/SVGDocument.h"
#include "svg/document/SVGPaintServers.h"

namespace ov {
namespace {

// Shapes, a gradient used by two of them, an element sized in millimetres, a language switch
// and a circle reaching past the viewport.
const char* const kSource = R"svg(<svg xmlns="http://www.w3.org/2000/svg" width="100" height="80" viewBox="0 0 100 80">
  <defs><linearGradient id="lg"><stop id="s1" offset="0" stop-color="red"/><stop offset="1" stop-color="blue"/></linearGradient></defs>
  <g id="g" opacity="0.8">
    <rect id="a" x="5" y="5" width="40" height="30" fill="url(#lg)" stroke="black" stroke-width="2"/>
    <circle id="c" cx="95" cy="60" r="20" fill="green"/>
  </g>
  <rect id="mm" x="60" y="5" width="5mm" height="5mm" fill="orange"/>
  <switch><rect systemLanguage="de" x="5" y="50" width="20" height="20" fill="purple"/>
    <rect x="5" y="50" width="20" height="20" fill="teal"/></switch>
</svg>)svg";

// With "en" as the language, the systemLanguage="de" rectangle of the switch does not match, so
// the teal one after it is the one to draw. Caching is set explicitly both ways, so neither kind
// of document depends on the default.
std::unique_ptr<TSVGDocument> Load(bool Caching = true) {
  auto doc = std::make_unique<TSVGDocument>();
  doc->SetPreferredLanguage("en");
  doc->LoadFromText(kSource);
  doc->SetRenderCaching(Caching);
  return doc;
}

// Answers null when the element found is not a graphic one. Callers dereference the result at
// once, so an id passed here has to belong to a graphic element of kSource.
TSVGGraphicElement* Graphic(TSVGDocument& Doc, const std::string& Id) {
  return dynamic_cast<TSVGGraphicElement*>(Doc.FindElement(Id));
}

// Returns void because ASSERT_TRUE leaves the function with a plain return. A failed BeginScene
// therefore ends only this helper: the test is marked failed, but its caller goes on with an
// undrawn bitmap.
void DrawInto(TSVGDocument& Doc, TBitmap& Bitmap, const TRectF& Rect) {
  TCanvas& canvas = Bitmap.Canvas();
  ASSERT_TRUE(canvas.BeginScene());
  Doc.Draw(&canvas, Rect);
  canvas.EndScene();
}

// Each call draws into a new bitmap, so two results can share pixels only through what the
// document itself keeps. The default size is that of kSource, which gives a scale of 1.
TBitmap Drawn(TSVGDocument& Doc, int Width = 100, int Height = 80) {
  TBitmap bitmap(Width, Height);
  DrawInto(Doc, bitmap, bitmap.BoundsF());
  return bitmap;
}

// Apply runs on two separate documents, the cached one and the fresh one, so it must look its
// elements up in the document it is given and hold no pointers between calls.
struct TChange {
  const char* Name;
  std::function<void(TSVGDocument&)> Apply;
};

const std::vector<TChange>& Changes() {
  static const std::vector<TChange> changes = {
      {"fill colour", [](TSVGDocument& D) { Graphic(D, "c")->GetOwnBrush()->SetColor(0xFFFFFF00); }},
      {"transform", [](TSVGDocument& D) { Graphic(D, "g")->SetTransformMatrix("translate(10 5)"); }},
      {"hidden", [](TSVGDocument& D) { Graphic(D, "a")->SetVisible(false); }},
      {"child removed", [](TSVGDocument& D) { Graphic(D, "g")->GetItems().Delete(1); }},
      {"gradient stop (through the listeners)",
       [](TSVGDocument& D) {
         auto* stop = dynamic_cast<TSVGGradientStop*>(D.FindElement("s1"));
         ASSERT_NE(stop, nullptr);
         TSVGBrush yellow(bkSolid, 0xFFFFFF00);
         // The stop paints nothing itself. The change can show only through rectangle "a", whose
         // fill names the gradient, so the kept drawing has to be dropped although no drawn
         // element was touched.
         stop->SetStopBrush(&yellow);
       }},
      {"reloaded", [](TSVGDocument& D) { D.LoadFromText(R"(<svg xmlns="http://www.w3.org/2000/svg" width="100" height="80"><rect width="50" height="50"/></svg>)"); }},
  };
  return changes;
}

TEST(RenderCache, RedrawAfterAChangeEqualsAFreshDocument) {
  for (const TChange& change : Changes()) {
    SCOPED_TRACE(change.Name);
    auto doc = Load();
    // Fills the cache before the change. Without this drawing there would be nothing stale to
    // catch below.
    const TBitmap before = Drawn(*doc);
    ASSERT_TRUE(doc->HasCachedDrawing());
    EXPECT_TRUE(Drawn(*doc).SamePixels(before));  // drawn from the cache

    change.Apply(*doc);
    const TBitmap after = Drawn(*doc);
    // The reference never caches and gets the same change before its first drawing, so it cannot
    // carry anything over from the old state.
    auto fresh = Load(false);
    change.Apply(*fresh);
    EXPECT_TRUE(after.SamePixels(Drawn(*fresh)));
    // Guards the comparison above: a change that did nothing to either document would also give
    // equal pixels.
    EXPECT_FALSE(after.SamePixels(before));  // the change shows
  }
}

TEST(RenderCache, CachedDrawingEqualsDirectDrawing) {
  auto cached = Load(), direct = Load(false);
  const TBitmap first = Drawn(*cached);
  EXPECT_TRUE(first.SamePixels(Drawn(*direct)));
  EXPECT_TRUE(Drawn(*cached).SamePixels(first));

  // Over an opaque background the cached drawing is composited as a whole: equal but for
  // rounding in the blend.
  TBitmap over(100, 80), overDirect(100, 80);
  over.Clear(0xFFF0E0D0), overDirect.Clear(0xFFF0E0D0);
  DrawInto(*cached, over, over.BoundsF());
  DrawInto(*direct, overDirect, overDirect.BoundsF());
  for (int y = 0; y < 80; ++y)
    for (int x = 0; x < 100; ++x) {
      // Premultiplied values are compared a byte at a time, at shifts 0, 8, 16 and 24. A channel
      // of 0x80 against 0x81 passes, 0x80 against 0x82 fails.
      const uint32_t p = over.GetPremultipliedPixel(x, y), q = overDirect.GetPremultipliedPixel(x, y);
      for (int shift = 0; shift < 32; shift += 8)
        ASSERT_LE(std::abs(int((p >> shift) & 0xFF) - int((q >> shift) & 0xFF)), 1) << x << "," << y;
    }
}

TEST(RenderCache, FirstDrawingOfEachKindOfContentEqualsDirectDrawing) {
  // The first drawing already goes through the kept bitmap; every kind of content (text and its
  // fonts, pictures that are documents of their own, tiles, filters, clips and masks, large
  // fills the rasteriser splits across threads) must come out as drawn directly.
  const char* const bodies[] = {
      R"~(<text x="5" y="40" font-family="sans-serif" font-size="24" fill="navy">Hello</text>)~",
      R"~(<image x="10" y="10" width="60" height="50" xlink:href="data:image/svg+xml,&lt;svg xmlns='http://www.w3.org/2000/svg' width='10' height='10'&gt;&lt;circle cx='5' cy='5' r='4' fill='red'/&gt;&lt;/svg&gt;"/>)~",
      R"~(<pattern id="p" width="10" height="10" patternUnits="userSpaceOnUse"><rect width="5" height="5" fill="teal"/></pattern><rect width="100" height="80" fill="url(#p)"/>)~",
      R"~(<filter id="f"><feGaussianBlur stdDeviation="3"/></filter><rect x="20" y="20" width="50" height="30" fill="purple" filter="url(#f)"/>)~",
      R"~(<clipPath id="c"><circle cx="50" cy="40" r="30"/></clipPath><mask id="m"><rect width="100" height="80" fill="white" opacity="0.5"/></mask>)~"
      R"~(<rect width="100" height="80" fill="orange" clip-path="url(#c)" mask="url(#m)"/>)~",
      R"~(<rect width="100" height="80" fill="green" stroke="black" stroke-width="9" opacity="0.7"/>)~",
  };
  for (const char* body : bodies) {
    SCOPED_TRACE(body);
    const std::string source = std::string(R"(<svg xmlns="http://www.w3.org/2000/svg" xmlns:xlink="http://www.w3.org/1999/xlink" width="100" height="80">)") +
                               body + "</svg>";
    // The cached document is left at its default setting, so the HasCachedDrawing check below also
    // shows that caching is on without being asked for.
    TSVGDocument cached, direct;
    cached.LoadFromText(source);
    direct.LoadFromText(source);
    direct.SetRenderCaching(false);
    const TBitmap first = Drawn(cached, 100, 80);
    ASSERT_TRUE(cached.HasCachedDrawing());
    const TBitmap expected = Drawn(direct, 100, 80);
    EXPECT_TRUE(first.SamePixels(expected));
    EXPECT_TRUE(Drawn(cached, 100, 80).SamePixels(expected));
    // Counts the pixels that are not fully transparent. Two blank drawings would be equal, so a
    // body that failed to load or draw would otherwise pass.
    int painted = 0;
    for (int y = 0; y < 80; ++y)
      for (int x = 0; x < 100; ++x) painted += expected.GetPixel(x, y) != 0;
    EXPECT_GT(painted, 20);  // the case draws something
  }
}

TEST(RenderCache, FollowsTheMatrixRectangleTargetSizeAndClip) {
  // Both documents live through all the cases, so each case meets the drawing kept from the one
  // before. The order matters: the last two cases differ only in their clip, and a cache that
  // ignored the clip would repeat the previous picture.
  auto cached = Load(), direct = Load(false);
  struct TCase {
    const char* Name;
    int Width, Height;
    TRectF Rect;
    TMatrix CanvasMatrix;
    TRectF Clip;  // empty: none
  };
  const TCase cases[] = {
      {"own size", 100, 80, TRectF(0, 0, 100, 80), TMatrix::Identity(), TRectF()},
      {"larger rectangle", 100, 80, TRectF(0, 0, 200, 160), TMatrix::Identity(), TRectF()},
      {"larger target", 300, 200, TRectF(10, 10, 210, 170), TMatrix::Identity(), TRectF()},
      {"canvas matrix", 300, 200, TRectF(10, 10, 210, 170), TMatrix::CreateRotation(0.3f), TRectF()},
      {"clip", 300, 200, TRectF(10, 10, 210, 170), TMatrix::Identity(), TRectF(20, 20, 90, 60)},
      {"other clip", 300, 200, TRectF(10, 10, 210, 170), TMatrix::Identity(), TRectF(50, 0, 300, 200)},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Name);
    TBitmap a(c.Width, c.Height), b(c.Width, c.Height);
    // The same steps run for both documents, each into its own bitmap.
    for (auto [doc, bitmap] : {std::pair{cached.get(), &a}, std::pair{direct.get(), &b}}) {
      TCanvas& canvas = bitmap->Canvas();
      ASSERT_TRUE(canvas.BeginScene());
      canvas.SetMatrix(c.CanvasMatrix);
      if (!c.Clip.IsEmpty()) canvas.IntersectClipRect(c.Clip);
      doc->Draw(doc->GetViewMatrix(c.Rect), &canvas, c.Rect);
      canvas.EndScene();
    }
    EXPECT_TRUE(a.SamePixels(b));
  }
}

TEST(RenderCache, DrawingEventsAndPartialDrawingStillWalkTheTree) {
  auto doc = Load();
  // Puts a kept drawing in place first, so the handler is attached to a document that could
  // otherwise answer from its cache.
  Drawn(*doc);
  int drawn = 0;
  doc->OnDrawing = [&](TObject*, const TMatrix&, TCanvas*, const TRectF&, bool&) { ++drawn; };
  Drawn(*doc);
  const int once = drawn;
  // Needed for the doubling check below, which zero calls would satisfy as well.
  EXPECT_GT(once, 0);
  Drawn(*doc);
  // A second drawing taken from the kept bitmap would leave the count at its first value instead
  // of doubling it.
  EXPECT_EQ(drawn, 2 * once);
  // The handler refers to the local counter and is removed before the partial drawing, which is to
  // run without one.
  doc->OnDrawing = nullptr;

  // Everything before the circle: the gradient rectangle only.
  TBitmap before(100, 80);
  TCanvas& canvas = before.Canvas();
  ASSERT_TRUE(canvas.BeginScene());
  doc->DrawBeforeElement(Graphic(*doc, "c"), &canvas, before.BoundsF(), false);
  canvas.EndScene();
  EXPECT_NE(before.GetPixel(20, 20) >> 24, 0u);
  // This point is 5 from the circle's centre, well within its radius of 20, so it shows that the
  // false argument leaves out the circle itself.
  EXPECT_EQ(before.GetPixel(90, 60), 0u);
  // Just inside the millimetre rectangle, which starts at (60, 5) and comes after the circle in
  // the document.
  EXPECT_EQ(before.GetPixel(62, 7), 0u);
}

TEST(RenderCache, KeptOnlyWhereItCanBeAndFreedOnRequest) {
  auto doc = Load();
  TRecordingCanvas recording;  // no pixels to keep
  recording.BeginScene();
  doc->Draw(&recording, TRectF(0, 0, 100, 80));
  recording.EndScene();
  EXPECT_FALSE(doc->HasCachedDrawing());
  // Shows that the drawing did reach the canvas, so the missing cache is not simply the result of
  // nothing being drawn.
  EXPECT_FALSE(recording.Records().empty());

  Drawn(*doc);
  EXPECT_TRUE(doc->HasCachedDrawing());
  // Turning caching off has to free the kept drawing at once, without waiting for another Draw.
  // The drawing after it checks that none is built again.
  doc->SetRenderCaching(false);
  EXPECT_FALSE(doc->HasCachedDrawing());
  Drawn(*doc);
  EXPECT_FALSE(doc->HasCachedDrawing());
}

}  // namespace
}  // namespace ov
