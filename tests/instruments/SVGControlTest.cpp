// The SVG control base: placement, the layer cache and its invalidation, painting failures.
#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <memory>
#include <set>
#include <string>

#include "instruments/InstrumentClasses.h"
#include "instruments/OvSVGControl.h"
#include "platform/graphics/RecordingCanvas.h"
#include "tests/fixtures/instruments/TestInstrument.h"

namespace ov {
namespace {

std::unique_ptr<TOvTestInstrument> NewTest() { return MakeComponent<TOvTestInstrument>(); }

// Ids of the elements the document really draws, counted (the drawing event reaches every
// element; partial drawing has already said whether it draws when the handler runs).
struct TDrawLog {
  std::map<std::string, int> Count;
  void Attach(TOvSVGControl& C) {
    C.SetOnDrawing([this](TObject* Sender, TMatrix, TCanvas*, TRectF, bool& DoDraw) {
      if (auto* E = dynamic_cast<TSVGElement*>(Sender); E && DoDraw && !E->GetID().empty()) ++Count[E->GetID()];
    });
  }
  std::set<std::string> Ids() const {
    std::set<std::string> S;
    for (auto& [Id, N] : Count) S.insert(Id);
    return S;
  }
};

int MaxChannelDiff(TAlphaColor A, TAlphaColor B) {
  int D = 0;
  for (int Shift : {0, 8, 16, 24}) D = std::max(D, std::abs(int((A >> Shift) & 255) - int((B >> Shift) & 255)));
  return D;
}

TEST(SVGControl, QualityIsClampedAndTheSameValueChangesNothing) {
  auto C = NewTest();
  struct TCase { int In, Stored; } Cases[] = {{0, 1}, {-5, 1}, {20, 8}, {8, 8}, {1, 1}, {3, 3}};
  for (auto [In, Stored] : Cases) {
    C->SetQuality(In);
    EXPECT_EQ(C->GetQuality(), Stored) << In;
  }
  (void)C->PaintToBitmap();
  ASSERT_FALSE(C->GetNeedBuffers());
  C->SetQuality(C->GetQuality());
  EXPECT_FALSE(C->GetNeedBuffers()) << "writing the current quality must not touch the cache";
  C->SetQuality(2);
  EXPECT_TRUE(C->GetNeedBuffers());
}

TEST(SVGControl, DestinationRectangleFitsOrStretches) {
  auto C = NewTest();  // a square 100 x 100 document
  C->SetSize(300, 100);
  EXPECT_EQ(C->CalcDestRect(), TRectF(100, 0, 200, 100));
  C->SetStretch(true);
  EXPECT_EQ(C->CalcDestRect(), TRectF(0, 0, 300, 100));
  C->SetStretch(false);
  C->SetSize(101, 50);  // offsets are rounded to whole pixels
  EXPECT_EQ(C->CalcDestRect(), TRectF(26, 0, 76, 50));
  // A source without area counts as stretch; nothing passes the maximum side.
  EXPECT_EQ(C->FitSize(300, 100, 0, 50), TSizeF(300, 100));
  EXPECT_EQ(C->FitSize(20000, 10000, 100, 100), TSizeF(8096, 8096));
  EXPECT_EQ(C->FitSize(20000, 10000, 200, 100), TSizeF(8096, 4048));
}

TEST(SVGControl, HugeControlBuildsCappedBitmapsDrawnIntoTheWholeControl) {
  auto C = NewTest();
  C->SetSize(5000, 5000);
  C->UpdateBuffers();
  ASSERT_NE(C->GetBackground(), nullptr);
  EXPECT_EQ(C->GetBackground()->GetWidth(), 8096);
  EXPECT_EQ(C->GetBackground()->GetHeight(), 8096);
  EXPECT_EQ(C->GetForeground()->GetWidth(), 8096);
  EXPECT_EQ(C->GetForeground()->GetHeight(), 8096);
  EXPECT_EQ(C->CalcDestRect(), TRectF(0, 0, 5000, 5000));
  TRecordingCanvas Canvas;
  ASSERT_TRUE(Canvas.BeginScene());
  C->PaintTo(Canvas, C->GetLocalRect());
  Canvas.EndScene();
  int Blits = 0;
  for (const TCanvasRecord& R : Canvas.Records())
    if (R.Kind == crkDrawBitmap) {
      ++Blits;
      // The layers go out scaled to the destination once per rebuild, then pixel for pixel;
      // the active element is drawn at device resolution and the part it covers copied.
      EXPECT_EQ(R.BitmapWidth, 5000);
      if (Blits == 2) {
        EXPECT_EQ(R.Rect, R.SrcRect);
        EXPECT_LT(R.Rect.Width(), 5000);
      } else {
        EXPECT_EQ(R.Rect, TRectF(0, 0, 5000, 5000));
      }
    }
  EXPECT_EQ(Blits, 3);  // background, the active element's part, foreground
}

TEST(SVGControl, WithoutAnActiveElementTheWholeDocumentIsDrawnAndNoBitmapIsMade) {
  auto C = MakeComponent<TOvSVGControl>();
  C->LoadFromResource("TestInstrumentSVG");
  C->SetSize(100, 100);
  TDrawLog Log;
  Log.Attach(*C);
  for (int i = 0; i < 2; ++i) {
    Log.Count.clear();
    TBitmap B = C->PaintToBitmap();
    EXPECT_EQ(Log.Count["Face"], 1);
    EXPECT_EQ(Log.Count["Needle"], 1);
    EXPECT_EQ(Log.Count["Glass"], 1);
    EXPECT_GE(GetRed(B.GetPixel(30, 50)), 0xA0) << "the needle, drawn with the rest";
  }
  EXPECT_EQ(C->GetBackground(), nullptr);
  EXPECT_EQ(C->GetForeground(), nullptr);
}

TEST(SVGControl, MissingResourceRaisesAndKeepsTheDocument) {
  auto C = MakeComponent<TOvSVGControl>();
  C->LoadFromResource("TestInstrumentSVG");
  const int Count = C->GetSVG()->GetCount();
  EXPECT_THROW(C->LoadFromResource("NoSuchResource"), EResNotFound);
  EXPECT_EQ(C->GetSVG()->GetCount(), Count);
}

TEST(SVGControl, TheActiveElementAndSwitchesMarkTheCacheStale) {
  auto C = NewTest();
  (void)C->PaintToBitmap();
  ASSERT_FALSE(C->GetNeedBuffers());
  C->SetActiveSVGElement(C->GetActiveSVGElement());
  EXPECT_FALSE(C->GetNeedBuffers()) << "the same active element twice keeps the cache";
  TSVGGraphicElement* Cap = nullptr;
  ASSERT_TRUE(C->TryGetElement("Cap", Cap));
  C->SetActiveSVGElement(Cap);
  EXPECT_TRUE(C->GetNeedBuffers());
  (void)C->PaintToBitmap();
  C->SetStretch(true);
  EXPECT_TRUE(C->GetNeedBuffers());
  (void)C->PaintToBitmap();
  C->SetSize(120, 100);
  EXPECT_TRUE(C->GetNeedBuffers());
  (void)C->PaintToBitmap();
  C->SetBuffered(false);
  EXPECT_FALSE(C->GetNeedBuffers());
  C->SetBuffered(true);
  EXPECT_TRUE(C->GetNeedBuffers()) << "switching buffering on always rebuilds";
}

// The layered picture must be the picture: buffered (at each quality) against unbuffered.
TEST(SVGControl, BufferedPaintMatchesTheUnbufferedDrawing) {
  for (int Quality : {1, 2, 4}) {
    auto C = NewTest();
    C->SetValue(25);
    C->SetBuffered(false);
    TBitmap Plain = C->PaintToBitmap();
    C->SetBuffered(true);
    C->SetQuality(Quality);
    (void)C->PaintToBitmap(150, 150);  // another device size in between must not stick
    C->SetValue(75);  // the needle drawn before must leave no trace
    (void)C->PaintToBitmap();
    C->SetValue(25);
    TBitmap Layered = C->PaintToBitmap();
    ASSERT_EQ(Layered.GetWidth(), Plain.GetWidth());
    int Bad = 0;
    for (int y = 0; y < Plain.GetHeight(); ++y)
      for (int x = 0; x < Plain.GetWidth(); ++x)
        if (MaxChannelDiff(Plain.GetPixel(x, y), Layered.GetPixel(x, y)) > 48) ++Bad;
    // Supersampled edges differ a little; the parts and their places may not.
    EXPECT_LT(Bad, Plain.GetWidth() * Plain.GetHeight() / 50) << "quality " << Quality;
    EXPECT_GE(GetRed(Layered.GetPixel(50, 20)), 0xA0) << "the needle turned up, quality " << Quality;
  }
}

// The live element is drawn one of two ways, chosen by timing the first paints: every paint,
// whichever way it took, shows the same picture and leaves no trace of the last one.
TEST(SVGControl, EveryLivePaintShowsTheCurrentValueOnly) {
  auto C = NewTest();
  C->SetValue(25);
  C->SetBuffered(false);
  const TBitmap At25 = C->PaintToBitmap();
  C->SetValue(75);
  const TBitmap At75 = C->PaintToBitmap();
  C->SetBuffered(true);
  TBitmap Target(100, 100);
  for (int Paint = 0; Paint < 12; ++Paint) {
    C->SetValue(Paint % 2 ? 75 : 25);
    const TBitmap& Plain = Paint % 2 ? At75 : At25;
    TCanvas& Canvas = Target.Canvas();
    ASSERT_TRUE(Canvas.BeginScene());
    Canvas.Clear(0);
    C->PaintTo(Canvas, C->GetLocalRect());
    Canvas.EndScene();
    int Bad = 0;
    for (int y = 0; y < 100; ++y)
      for (int x = 0; x < 100; ++x)
        if (MaxChannelDiff(Plain.GetPixel(x, y), Target.GetPixel(x, y)) > 48) ++Bad;
    EXPECT_LT(Bad, 200) << "paint " << Paint;
  }
}

TEST(SVGControl, AValueChangeRedrawsOnlyTheActiveElement) {
  auto C = NewTest();
  TDrawLog Log;
  Log.Attach(*C);
  (void)C->PaintToBitmap();
  EXPECT_EQ(C->RebuildCount, 1);
  EXPECT_EQ(Log.Count["Face"], 1);
  EXPECT_EQ(Log.Count["Glass"], 1);

  Log.Count.clear();
  C->SetValue(50);
  EXPECT_FALSE(C->GetNeedBuffers());
  (void)C->PaintToBitmap();
  EXPECT_EQ(C->RebuildCount, 1);
  EXPECT_EQ(Log.Ids(), (std::set<std::string>{"Needle", "NeedleShape"}));

  // A colour outside the active element rebuilds both bitmaps, once.
  Log.Count.clear();
  C->SetFaceColor(0xFF003366);
  EXPECT_TRUE(C->GetNeedBuffers());
  (void)C->PaintToBitmap();
  (void)C->PaintToBitmap();
  EXPECT_EQ(C->RebuildCount, 2);
  EXPECT_EQ(Log.Count["Face"], 1);   // background, once
  EXPECT_EQ(Log.Count["Glass"], 1);  // foreground, once
  EXPECT_EQ(Log.Count["NeedleShape"], 2);  // live on both paints
}

TEST(SVGControl, BufferedPaintAtQualityOneHandsTheCanvasTwoBlitsAndTheNeedle) {
  auto C = NewTest();
  C->SetQuality(1);
  TRecordingCanvas Canvas;
  ASSERT_TRUE(Canvas.BeginScene());
  C->PaintTo(Canvas, C->GetLocalRect());
  Canvas.EndScene();
  std::vector<TCanvasRecordKind> Kinds;
  TAlphaColor NeedleFill = 0;
  for (const TCanvasRecord& R : Canvas.Records()) {
    if (R.Kind == crkBeginScene || R.Kind == crkEndScene) continue;
    Kinds.push_back(R.Kind);
    if (R.Kind == crkFillPath) NeedleFill = R.Fill.GetColor();
  }
  ASSERT_EQ(Kinds, (std::vector<TCanvasRecordKind>{crkDrawBitmap, crkFillPath, crkDrawBitmap}));
  EXPECT_EQ(NeedleFill, 0xFFCC0000u);
}

TEST(SVGControl, ScenesAreClosedWhenDrawingRaises) {
  for (int Quality : {1, 2}) {
    auto C = NewTest();
    C->SetQuality(Quality);
    bool Throw = true;
    C->SetOnDrawing([&](TObject* Sender, TMatrix, TCanvas*, TRectF, bool&) {
      auto* E = dynamic_cast<TSVGElement*>(Sender);
      if (Throw && E && E->GetID() == "NeedleShape") throw EAbort("stop");
    });
    TBitmap Target(100, 100);
    ASSERT_TRUE(Target.Canvas().BeginScene());
    EXPECT_THROW(C->PaintTo(Target.Canvas(), C->GetLocalRect()), EAbort);
    EXPECT_EQ(Target.Canvas().GetBeginSceneCount(), 1) << "the control's own scene was closed";
    Target.Canvas().EndScene();
    // The layer bitmaps left no scene open: the next paint resizes and draws them.
    Throw = false;
    C->SetSize(80, 80);
    TBitmap After = C->PaintToBitmap();
    EXPECT_EQ(After.GetWidth(), 80);
    EXPECT_GE(GetRed(After.GetPixel(15, 40)), 0xA0) << "quality " << Quality;
  }
}

}  // namespace
}  // namespace ov

namespace ov {
namespace {

// Every template file is compiled in under its own name and loads.
TEST(SVGControl, EveryTemplateFileIsAResourceThatLoads) {
  namespace fs = std::filesystem;
  RegisterInstrumentClasses();
  const fs::path Dir = fs::path(OV_TEMPLATES_DIR);
  if (!fs::exists(Dir)) GTEST_SKIP() << "no templates yet";
  for (const auto& Entry : fs::directory_iterator(Dir)) {
    if (Entry.path().extension() != ".svg") continue;
    const std::string Name = Entry.path().stem().string();
    SCOPED_TRACE(Name);
    auto C = MakeComponent<TOvSVGControl>();
    ASSERT_NO_THROW(C->LoadFromResource(Name));
    EXPECT_GT(C->GetSVG()->GetCount(), 0);
    C->SetSize(64, 64);
    TBitmap B = C->PaintToBitmap();
    int Opaque = 0;
    for (int y = 0; y < 64; ++y)
      for (int x = 0; x < 64; ++x) Opaque += GetAlpha(B.GetPixel(x, y)) > 0;
    EXPECT_GT(Opaque, 64 * 64 / 10) << "draws something";
  }
}

}  // namespace
}  // namespace ov
