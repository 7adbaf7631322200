// The image element: placement under preserveAspectRatio, painting, embedded and linked
// pictures, safe file access, link cycles, size bounds, and writing back.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "platform/core/Base64.h"
#include "platform/core/Streams.h"
#include "platform/graphics/Bitmap.h"
#include "platform/graphics/RecordingCanvas.h"
#include "svg/document/SVGDocument.h"
#include "svg/document/SVGImage.h"

namespace ov {
namespace {

namespace fs = std::filesystem;

const std::string kData = std::string(OV_TEST_DATA_DIR) + "/image/";
const std::string kHead = R"(<svg xmlns="http://www.w3.org/2000/svg" xmlns:xlink="http://www.w3.org/1999/xlink" )";

// A PNG data: URI of a W x H picture, left half red and right half blue.
std::string PngURI(int W, int H) {
  TBitmap bmp(W, H);
  for (int y = 0; y < H; ++y)
    for (int x = 0; x < W; ++x) bmp.SetPixel(x, y, x < W / 2 ? 0xFFFF0000 : 0xFF0000FF);
  const std::string png = bmp.SaveToPNGBytes();
  return MakeDataURI("image/png", png.data(), png.size());
}

std::unique_ptr<TSVGDocument> Load(const std::string& Body, const std::string& Attributes = "",
                                   TSVGOptions Extra = {}) {
  auto doc = std::make_unique<TSVGDocument>();
  doc->SetOptions(doc->GetOptions() + Extra);
  doc->LoadFromText(kHead + Attributes + ">" + Body + "</svg>");
  return doc;
}

TSVGImage* Image(TSVGDocument& Doc, const std::string& Id = "img") {
  auto* img = dynamic_cast<TSVGImage*>(Doc.FindElement(Id));
  EXPECT_NE(img, nullptr);
  return img;
}

// The bitmap drawing records of the document drawn at its own size.
std::vector<TCanvasRecord> BitmapDraws(TSVGDocument& Doc) {
  TRecordingCanvas canvas;
  canvas.BeginScene();
  Doc.Draw(TMatrix::Identity(), &canvas, TRectF(0, 0, 200, 200));
  canvas.EndScene();
  std::vector<TCanvasRecord> out;
  for (const TCanvasRecord& r : canvas.Records())
    if (r.Kind == crkDrawBitmap) out.push_back(r);
  return out;
}

// The document drawn into a W x H bitmap with its own coordinates.
TBitmap Paint(TSVGDocument& Doc, int W, int H) {
  TBitmap bmp(W, H);
  TCanvas& canvas = bmp.Canvas();
  canvas.BeginScene();
  Doc.Draw(TMatrix::Identity(), &canvas, TRectF(0, 0, float(W), float(H)));
  canvas.EndScene();
  return bmp;
}

TEST(SVGImagePlacement, AspectRatioPlacesThePictureInItsBox) {
  struct Case {
    const char* Aspect;
    float Width, Height;
    TRectF Expected;  // relative to (x, y); empty: nothing painted
  };
  const Case cases[] = {
      {"", 100, 50, TRectF(25, 0, 75, 50)},  // default xMidYMid meet
      {"none", 100, 50, TRectF(0, 0, 100, 50)},
      {"xMinYMin slice", 100, 50, TRectF(0, 0, 100, 100)},
      {"xMidYMid slice", 100, 50, TRectF(0, -25, 100, 75)},
      {"xMaxYMax meet", 100, 50, TRectF(50, 0, 100, 50)},
      {"xMinYMax meet", 50, 100, TRectF(0, 50, 50, 100)},
      {"none", 0, 50, TRectF()},
      {"none", 100, 0, TRectF()},
  };
  const std::string uri = PngURI(20, 20);
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.Aspect) + " " + std::to_string(c.Width) + "x" + std::to_string(c.Height));
    const std::string aspect = *c.Aspect ? std::string(" preserveAspectRatio=\"") + c.Aspect + "\"" : "";
    auto doc = Load("<g transform=\"translate(3 4)\"><image id=\"img\" x=\"10\" y=\"20\" width=\"" +
                    std::to_string(c.Width) + "\" height=\"" + std::to_string(c.Height) + "\"" + aspect +
                    " xlink:href=\"" + uri + "\"/></g>");
    const std::vector<TCanvasRecord> draws = BitmapDraws(*doc);
    if (c.Expected.IsEmpty()) {
      EXPECT_TRUE(draws.empty());
      continue;
    }
    ASSERT_EQ(draws.size(), 1u);
    const TCanvasRecord& r = draws[0];
    EXPECT_EQ(r.Rect, c.Expected);
    EXPECT_EQ(r.SrcRect, TRectF(0, 0, 20, 20));
    EXPECT_EQ(r.BitmapWidth, 20);
    // x, y and the parent's transform place the picture.
    EXPECT_FLOAT_EQ(r.Matrix.m31, 13);
    EXPECT_FLOAT_EQ(r.Matrix.m32, 24);
    // Only a sliced picture overhangs its box, so it must be clipped.
    if (std::string(c.Aspect).find("slice") != std::string::npos) {
      EXPECT_GE(r.ClipCount, 1);
    }
  }
}

TEST(SVGImagePainting, OpacityOfGroupImageAndFillMultiply) {
  auto doc = Load("<g opacity=\"0.5\" fill-opacity=\"0.5\"><image id=\"img\" opacity=\"0.5\" width=\"10\" "
                  "height=\"10\" xlink:href=\"" + PngURI(2, 2) + "\"/></g>");
  const std::vector<TCanvasRecord> draws = BitmapDraws(*doc);
  ASSERT_EQ(draws.size(), 1u);
  EXPECT_FLOAT_EQ(draws[0].Opacity, 0.125f);
}

TEST(SVGImagePainting, ImageRenderingPicksNearestPixelScaling) {
  struct Case {
    std::string Group, Image;
    bool HighSpeed;
  } cases[] = {
      {"", "", false},
      {"", R"(image-rendering="optimizeSpeed")", true},
      {R"(image-rendering="pixelated")", "", true},  // inherited
      {R"(style="image-rendering: crisp-edges")", R"(image-rendering="optimizeQuality")", false},
      {R"(image-rendering="optimizeSpeed")", R"(image-rendering="inherit")", true},
  };
  for (const Case& c : cases) {
    auto doc = Load("<g " + c.Group + "><image id=\"img\" width=\"10\" height=\"10\" " + c.Image +
                    " xlink:href=\"" + PngURI(2, 2) + "\"/></g>");
    const std::vector<TCanvasRecord> draws = BitmapDraws(*doc);
    ASSERT_EQ(draws.size(), 1u);
    EXPECT_EQ(draws[0].HighSpeed, c.HighSpeed) << c.Group << " | " << c.Image;
  }
}

TEST(SVGImagePainting, EmbeddedPicturesDrawTheirColours) {
  // A PNG (base64) and an SVG given as plain text, both stretched over 40 x 20.
  const std::string svgText =
      "data:image/svg+xml;utf8,%3Csvg xmlns='http://www.w3.org/2000/svg' viewBox='0 0 2 1'%3E"
      "%3Crect width='1' height='1' fill='%23FF0000'/%3E%3Crect x='1' width='1' height='1' fill='%230000FF'/%3E"
      "%3C/svg%3E";
  for (const std::string& uri : {PngURI(4, 2), svgText}) {
    SCOPED_TRACE(uri.substr(0, 20));
    auto doc = Load("<image id=\"img\" width=\"40\" height=\"20\" preserveAspectRatio=\"none\" xlink:href=\"" + uri +
                        "\"/>",
                    "width=\"40\" height=\"20\"");
    ASSERT_NE(Image(*doc)->GetBitmap(), nullptr);
    const TBitmap bmp = Paint(*doc, 40, 20);
    EXPECT_EQ(bmp.GetPixel(5, 10), 0xFFFF0000u);
    EXPECT_EQ(bmp.GetPixel(35, 10), 0xFF0000FFu);
  }
}

// A picture in SVG is drawn by the drawing options of its host: a clip path in it applies when
// the host applies clip paths, as a filter does when the host runs filters.
TEST(SVGImagePainting, EmbeddedDrawingsFollowTheHostsDrawingOptions) {
  const std::string svgText =
      "data:image/svg+xml;utf8,%3Csvg xmlns='http://www.w3.org/2000/svg' viewBox='0 0 2 1'%3E"
      "%3CclipPath id='c'%3E%3Crect width='1' height='1'/%3E%3C/clipPath%3E"
      "%3Crect width='2' height='1' fill='%23FF0000' clip-path='url(%23c)'/%3E%3C/svg%3E";
  for (const bool clipping : {false, true}) {
    auto doc = Load("<image id=\"img\" width=\"40\" height=\"20\" preserveAspectRatio=\"none\" xlink:href=\"" +
                        svgText + "\"/>",
                    "width=\"40\" height=\"20\"", clipping ? SVGRecommendationOptions : TSVGOptions{});
    const TBitmap bmp = Paint(*doc, 40, 20);
    EXPECT_EQ(bmp.GetPixel(5, 10), 0xFFFF0000u) << clipping;
    EXPECT_EQ(bmp.GetPixel(35, 10), clipping ? 0u : 0xFFFF0000u) << clipping;
  }
}

// By SVG's rules a drawing without a view box keeps its own user units inside the image's
// viewport (from its top-left corner, cut at its edges); one with a view box is fitted, as the
// library fits every picture.
TEST(SVGImagePainting, DrawingsWithoutAViewBoxAreNotFitted) {
  const std::string content =
      "%3Crect width='10' height='10' fill='%23FF0000'/%3E%3Crect x='10' width='30' height='40' fill='%230000FF'/%3E"
      "%3Crect y='10' width='10' height='30' fill='%230000FF'/%3E%3C/svg%3E";
  struct Case {
    std::string Root;
    TAlphaColor Rules, Default;  // at (7, 7) of a 20 x 20 image
  } cases[] = {
      {"%3Csvg xmlns='http://www.w3.org/2000/svg' width='40' height='40'%3E", 0xFFFF0000, 0xFF0000FF},
      {"%3Csvg xmlns='http://www.w3.org/2000/svg' width='40' height='40' viewBox='0 0 40 40'%3E", 0xFF0000FF,
       0xFF0000FF},
  };
  for (const Case& c : cases)
    for (const bool rules : {true, false}) {
      auto doc = Load("<image id=\"img\" x=\"0\" y=\"0\" width=\"20\" height=\"20\" xlink:href=\"data:image/svg+xml;utf8," +
                          c.Root + content + "\"/>",
                      "width=\"40\" height=\"40\"", rules ? TSVGOptions{soSVGRules} : TSVGOptions{});
      const TBitmap b = Paint(*doc, 40, 40);
      EXPECT_EQ(b.GetPixel(7, 7), rules ? c.Rules : c.Default) << c.Root << (rules ? " (rules)" : "");
      // Nothing beyond the viewport.
      EXPECT_EQ(b.GetPixel(25, 5) >> 24, 0u) << c.Root;
    }
}

// A PNG that names its gamma (gAMA) shows the colours it means on the sRGB canvas: a mid grey
// stored with gamma 1.0 (linear light) is a light grey on screen; without the chunk it stays.
TEST(SVGImagePainting, PictureGammaIsHonoured) {
  TBitmap grey(2, 2);
  for (int y = 0; y < 2; ++y)
    for (int x = 0; x < 2; ++x) grey.SetPixel(x, y, 0xFF808080u);
  const std::string plain = grey.SaveToPNGBytes();
  // The chunk goes right after IHDR (8 bytes of signature, 25 of IHDR).
  auto chunk = [](const std::string& Type, const std::string& Data) {
    const std::string body = Type + Data;
    uint32_t crc = 0xFFFFFFFFu;
    for (unsigned char c : body) {
      crc ^= c;
      for (int k = 0; k < 8; ++k) crc = (crc >> 1) ^ (0xEDB88320u & (0u - (crc & 1u)));
    }
    crc ^= 0xFFFFFFFFu;
    auto be = [](uint32_t v) { return std::string{char(v >> 24), char(v >> 16), char(v >> 8), char(v)}; };
    return be(uint32_t(Data.size())) + body + be(crc);
  };
  const std::string linear = plain.substr(0, 33) + chunk("gAMA", std::string("\x00\x01\x86\xA0", 4)) + plain.substr(33);
  struct Case {
    const std::string* Png;
    int Grey;
  } cases[] = {{&plain, 0x80}, {&linear, 0xBC}};
  for (const Case& c : cases) {
    auto doc = Load("<image width=\"20\" height=\"20\" xlink:href=\"data:image/png;base64," + Base64Encode(*c.Png) +
                        "\"/>",
                    "width=\"20\" height=\"20\"");
    const TAlphaColor p = Paint(*doc, 20, 20).GetPixel(10, 10);
    EXPECT_NEAR(int(p & 0xFF), c.Grey, 3) << std::hex << p;
    EXPECT_EQ(p >> 24, 0xFFu);
  }
}

// A data: URI without a media type ("data:;base64,...") is drawn, its format told by the content:
// a PNG or an SVG document (base64 or plain).
TEST(SVGImageLoading, UntypedDataURIsAreDetectedFromTheirContent) {
  const std::string png = PngURI(6, 3).substr(std::string("data:image/png;base64,").size());
  const std::string svg = "<?xml version='1.0'?>\n<svg xmlns='http://www.w3.org/2000/svg' width='8' height='4'/>";
  struct Case {
    std::string Reference;
    int Width, Height;
  } cases[] = {
      {"data:;base64," + png, 6, 3},
      {MakeDataURI("", svg.data(), svg.size()), 8, 4},
      {"data:," + std::string("%3Csvg xmlns='http://www.w3.org/2000/svg' width='5' height='4'/%3E"), 5, 4},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Reference.substr(0, 24));
    TSVGImage img(nullptr);
    img.SetReference(c.Reference);
    ASSERT_NE(img.GetBitmap(), nullptr);
    // Not the 1 x 1 placeholder: the picture's own proportions (an SVG is drawn larger).
    EXPECT_GE(img.GetBitmap()->GetWidth(), c.Width);
    EXPECT_EQ(img.GetBitmap()->GetWidth() * c.Height, img.GetBitmap()->GetHeight() * c.Width);
  }
  // The picture draws its colours too.
  auto doc = Load("<image id=\"img\" width=\"40\" height=\"20\" preserveAspectRatio=\"none\" xlink:href=\"data:;base64," +
                      png + "\"/>",
                  "width=\"40\" height=\"20\"");
  const TBitmap bmp = Paint(*doc, 40, 20);
  EXPECT_EQ(bmp.GetPixel(5, 10), 0xFFFF0000u);
  EXPECT_EQ(bmp.GetPixel(35, 10), 0xFF0000FFu);
}

TEST(SVGImageLoading, DataURIForms) {
  TSVGImage img(nullptr);
  // The prefix is not case-sensitive.
  img.SetReference("DATA:IMAGE/PNG;BASE64," + PngURI(6, 3).substr(std::string("data:image/png;base64,").size()));
  ASSERT_NE(img.GetBitmap(), nullptr);
  EXPECT_EQ(img.GetBitmap()->GetWidth(), 6);
  // Undecodable data keeps the good picture.
  img.SetReference("data:image/png;base64,iVBORw0KGgo=");
  ASSERT_NE(img.GetBitmap(), nullptr);
  EXPECT_EQ(img.GetBitmap()->GetWidth(), 6);

  // On a fresh element, undecodable data leaves only the 1 x 1 placeholder.
  for (const char* bad : {"data:image/png,not a picture", "data:image/png;base64,@@@", "data:text/plain,hello",
                          "data:image/svg+xml,<svg"}) {
    SCOPED_TRACE(bad);
    TSVGImage fresh(nullptr);
    fresh.SetReference(bad);
    ASSERT_NE(fresh.GetBitmap(), nullptr);
    EXPECT_EQ(fresh.GetBitmap()->GetWidth(), 1);
    EXPECT_EQ(fresh.GetBitmap()->GetHeight(), 1);
  }
}

TEST(SVGImageLoading, PicturesLargerThanTheBoundAreScaledDown) {
  // A wide PNG, and an SVG whose view box is wider than the bound.
  const std::string wideSvg =
      "data:image/svg+xml,<svg xmlns='http://www.w3.org/2000/svg' viewBox='0 0 20000 100'/>";
  struct Case {
    std::string Reference;
    int Width, Height;
  };
  const Case cases[] = {{PngURI(10000, 20), 8096, 16}, {wideSvg, 8096, 40}};
  for (const Case& c : cases) {
    TSVGImage img(nullptr);
    img.SetReference(c.Reference);
    ASSERT_NE(img.GetBitmap(), nullptr);
    EXPECT_EQ(img.GetBitmap()->GetWidth(), c.Width);
    EXPECT_EQ(img.GetBitmap()->GetHeight(), c.Height);
  }
}

// ---------------------------------------------------------------------------------------------
// Linked files

TEST(SVGImageFiles, LinkedPictureNextToTheDocumentDraws) {
  TSVGDocument doc;
  doc.LoadFromFile(kData + "linked.svg");
  ASSERT_NE(Image(doc)->GetBitmap(), nullptr);
  const TBitmap bmp = Paint(doc, 40, 20);
  EXPECT_EQ(bmp.GetPixel(5, 10), 0xFFFF0000u);
  EXPECT_EQ(bmp.GetPixel(35, 10), 0xFF0000FFu);
}

TEST(SVGImageFiles, ReferencesOutsideTheDocumentFolderNeedTheOption) {
  const std::string absolute = fs::canonical(kData + "pic.png").string();
  struct Case {
    const char* Name;
    std::string File;       // loaded from this file, or
    std::string Reference;  // from text with this reference
  };
  const Case cases[] = {
      {"'..' leaving the folder", kData + "sub/escape.svg", ""},
      {"absolute path", "", absolute},
      {"file: URL", "", "file://" + absolute},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Name);
    for (bool allow : {false, true}) {
      TSVGDocument doc;
      if (allow) doc.SetOptions(doc.GetOptions() + soAllowLocalFiles);
      if (!c.File.empty())
        doc.LoadFromFile(c.File);
      else
        doc.LoadFromText(kHead + "width=\"40\" height=\"20\"><image id=\"img\" width=\"40\" height=\"20\" "
                                 "xlink:href=\"" + c.Reference + "\"/></svg>");
      EXPECT_EQ(Image(doc)->GetBitmap() != nullptr, allow) << "allow=" << allow;
      // A refused reference paints nothing and raises nothing.
      const TBitmap bmp = Paint(doc, 40, 20);
      EXPECT_EQ(bmp.GetPixel(5, 10) == 0xFFFF0000u, allow);
    }
  }
  // The network is never asked, option or not.
  auto web = Load("<image id=\"img\" width=\"10\" height=\"10\" xlink:href=\"https://example.com/pic.png\"/>", "",
                  TSVGOptions{soAllowLocalFiles});
  EXPECT_EQ(Image(*web)->GetBitmap(), nullptr);
}

TEST(SVGImageFiles, EmbeddedDocumentsLinkNoFiles) {
  // Even with the option, the picture inside an embedded document stays away: only the green
  // background is drawn.
  const std::string pic = fs::canonical(kData + "pic.png").string();
  const std::string uri = "data:image/svg+xml,%3Csvg xmlns='http://www.w3.org/2000/svg' "
                          "xmlns:xlink='http://www.w3.org/1999/xlink' viewBox='0 0 4 2'%3E"
                          "%3Crect width='4' height='2' fill='%2300FF00'/%3E"
                          "%3Cimage width='4' height='2' xlink:href='" + pic + "'/%3E%3C/svg%3E";
  auto doc = Load("<image id=\"img\" width=\"40\" height=\"20\" xlink:href=\"" + uri + "\"/>", "",
                  TSVGOptions{soAllowLocalFiles});
  const TBitmap* picture = Image(*doc)->GetBitmap();
  ASSERT_NE(picture, nullptr);
  EXPECT_EQ(picture->GetPixel(picture->GetWidth() / 4, picture->GetHeight() / 2), 0xFF00FF00u);
}

// A scratch folder: doc/ holds the documents, outside.png lies beside it.
class SVGImageScratch : public ::testing::Test {
 protected:
  void SetUp() override {
    FRoot = fs::temp_directory_path() / ("ov-image-" + std::to_string(::testing::UnitTest::GetInstance()->random_seed()) +
                                         "-" + ::testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::remove_all(FRoot);
    fs::create_directories(FRoot / "doc" / "sub");
    fs::copy_file(kData + "pic.png", FRoot / "outside.png");
    fs::copy_file(kData + "pic.png", FRoot / "doc" / "inside.png");
  }
  void TearDown() override { fs::remove_all(FRoot); }
  std::string Write(const std::string& Name, const std::string& Reference) {
    const fs::path p = FRoot / "doc" / Name;
    std::ofstream(p) << kHead << "width=\"40\" height=\"20\"><image id=\"img\" width=\"40\" height=\"20\" "
                     << "xlink:href=\"" << Reference << "\"/></svg>";
    return p.string();
  }
  fs::path FRoot;
};

TEST_F(SVGImageScratch, SymbolicLinksAreFollowedBeforeTheFolderCheck) {
  fs::create_symlink(FRoot / "outside.png", FRoot / "doc" / "escape.png");
  fs::create_symlink(FRoot / "doc" / "inside.png", FRoot / "doc" / "alias.png");
  struct Case {
    const char* Reference;
    bool Loaded;
  };
  for (const Case& c : {Case{"escape.png", false}, Case{"alias.png", true}, Case{"./sub/../inside.png", true},
                        Case{"../doc/inside.png", true}}) {
    SCOPED_TRACE(c.Reference);
    TSVGDocument doc;
    doc.LoadFromFile(Write("t.svg", c.Reference));
    EXPECT_EQ(Image(doc)->GetBitmap() != nullptr, c.Loaded);
  }
}

TEST_F(SVGImageScratch, SettingTheSameReferenceDoesNotReload) {
  TSVGDocument doc;
  doc.LoadFromFile(Write("t.svg", "inside.png"));
  TSVGImage* img = Image(doc);
  ASSERT_NE(img->GetBitmap(), nullptr);
  TBitmap other(3, 3);
  other.SaveToFile((FRoot / "doc" / "inside.png").string());
  img->SetReference("inside.png");
  EXPECT_EQ(img->GetBitmap()->GetWidth(), 4);
  // The loaded document keeps its folder: a new reference resolves there, not in the current
  // directory.
  img->SetReference("./inside.png");
  EXPECT_EQ(img->GetBitmap()->GetWidth(), 3);
  img->SetReference("missing.png");
  EXPECT_EQ(img->GetBitmap(), nullptr);
}

TEST(SVGImageFiles, LinkedSVGCycleEndsAfterOneRound) {
  // a links b, b links a again, whose link to b is refused: the picture is b (blue) holding a
  // (green) holding nothing.
  TSVGDocument doc;
  doc.LoadFromFile(kData + "cycle-a.svg");
  TBitmap* picture = Image(doc)->GetBitmap();
  ASSERT_NE(picture, nullptr);
  const int w = picture->GetWidth(), h = picture->GetHeight();
  ASSERT_GE(w, 20);
  EXPECT_EQ(picture->GetPixel(w / 10, h / 10), 0xFF0000FFu);
  EXPECT_EQ(picture->GetPixel(w / 2, h / 2), 0xFF00FF00u);
}

TEST(SVGImageFiles, OnlyTheExactSvgExtensionIsRasterised) {
  // 'logo.SVG' goes to the raster codecs, fails there and leaves the 1 x 1 placeholder.
  const fs::path upper = fs::temp_directory_path() / "ov-image-logo.SVG";
  fs::copy_file(kData + "cycle-b.svg", upper, fs::copy_options::overwrite_existing);
  auto doc = Load("<image id=\"img\" width=\"10\" height=\"10\" xlink:href=\"" + upper.string() + "\"/>", "",
                  TSVGOptions{soAllowLocalFiles});
  fs::remove(upper);
  ASSERT_NE(Image(*doc)->GetBitmap(), nullptr);
  EXPECT_EQ(Image(*doc)->GetBitmap()->GetWidth(), 1);
}

TEST(SVGImageSize, MissingWidthOrHeightComesFromThePicture) {
  // A 20 x 10 picture: a side left out (or "auto") is the picture's own, or keeps its proportions.
  struct Case {
    const char* Size;
    float Width, Height;
  };
  for (const Case& c : {Case{"", 20, 10}, Case{"width=\"auto\" height=\"auto\"", 20, 10},
                        Case{"width=\"40\"", 40, 20}, Case{"height=\"5\"", 10, 5},
                        Case{"width=\"7\" height=\"3\"", 7, 3}, Case{"height=\"64abc\"", 20, 10},
                        Case{"width=\"40\" height=\"x\"", 40, 20}}) {
    SCOPED_TRACE(c.Size);
    auto doc = Load(std::string("<image id=\"img\" x=\"2\" ") + c.Size + " xlink:href=\"" + PngURI(20, 10) + "\"/>");
    const TRectF b = Image(*doc)->GetBoundsRect();
    EXPECT_FLOAT_EQ(b.Left, 2);
    EXPECT_FLOAT_EQ(b.Width(), c.Width);
    EXPECT_FLOAT_EQ(b.Height(), c.Height);
  }
  // A side in error is written back as the picture gave it, and a zero side stays zero, so a
  // second save says the same.
  for (const char* size : {"height=\"64abc\"", "width=\"0\" height=\"1\"", "width=\"0\""}) {
    SCOPED_TRACE(size);
    auto doc = Load(std::string("<image id=\"img\" ") + size + " xlink:href=\"" + PngURI(20, 10) + "\"/>");
    const std::string saved = doc->SaveToText();
    TSVGDocument again;
    again.LoadFromText(saved);
    EXPECT_EQ(again.SaveToText(), saved);
    EXPECT_FLOAT_EQ(dynamic_cast<TSVGImage*>(again.FindElement("img"))->GetWidth(), Image(*doc)->GetWidth());
  }
  // Nothing to measure: the box stays empty and nothing is painted.
  auto none = Load("<image id=\"img\" xlink:href=\"missing.png\"/>");
  EXPECT_TRUE(Image(*none)->GetBoundsRect().IsEmpty());
  EXPECT_TRUE(BitmapDraws(*none).empty());
}

TEST_F(SVGImageScratch, CompressedDrawingIsInflatedAndSizedByItsViewBox) {
  fs::copy_file(kData + "green.svgz", FRoot / "doc" / "green.svgz");
  // A corrupt copy: the gzip header survives, the stream is cut short.
  {
    std::ifstream in(kData + "green.svgz", std::ios::binary);
    std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    std::ofstream(FRoot / "doc" / "cut.svgz", std::ios::binary) << bytes.substr(0, bytes.size() / 2);
  }
  const fs::path file = FRoot / "doc" / "t.svg";
  std::ofstream(file) << kHead << "width=\"60\" height=\"30\"><image id=\"img\" xlink:href=\"green.svgz\"/>"
                      << "<image id=\"cut\" xlink:href=\"cut.svgz\"/></svg>";
  TSVGDocument doc;
  doc.LoadFromFile(file.string());
  // The view box of the linked drawing (30 x 15) gives the box.
  const TRectF b = Image(doc)->GetBoundsRect();
  EXPECT_FLOAT_EQ(b.Width(), 30);
  EXPECT_FLOAT_EQ(b.Height(), 15);
  const TBitmap bmp = Paint(doc, 60, 30);
  EXPECT_EQ(bmp.GetPixel(15, 7), 0xFF008000u);
  EXPECT_EQ(bmp.GetPixel(45, 22), 0u);
  EXPECT_TRUE(Image(doc, "cut")->GetBoundsRect().IsEmpty());
}

// ---------------------------------------------------------------------------------------------
// Writing back and hit-testing

TEST(SVGImageWriting, EmbeddedPictureSurvivesSaveAndLoad) {
  const std::string uri = PngURI(4, 2);
  auto doc = Load("<image id=\"img\" x=\"1\" y=\"2\" width=\"40\" height=\"20\" preserveAspectRatio=\"xMinYMax slice\" "
                  "xlink:href=\"  " + uri + "\n\"/>");
  const TBitmap* original = Image(*doc)->GetBitmap();
  ASSERT_NE(original, nullptr);

  TSVGDocument fromText;
  fromText.LoadFromText(doc->SaveToText());
  TSVGDocument fromBinary;
  TMemoryStream stream;
  doc->SaveToBinaryStream(stream);
  stream.SetPosition(0);
  fromBinary.LoadFromBinaryStream(stream);
  for (TSVGDocument* again : {&fromText, &fromBinary}) {
    TSVGImage* img = Image(*again);
    EXPECT_EQ(img->GetReference(), uri);  // written back whole, trimmed by the reading
    ASSERT_NE(img->GetBitmap(), nullptr);
    EXPECT_TRUE(img->GetBitmap()->SamePixels(*original));
    EXPECT_EQ(img->GetAspectRatio()->GetAlign(), saXMinYMax);
    EXPECT_TRUE(img->GetAspectRatio()->GetSlice());
    EXPECT_EQ(BitmapDraws(*again)[0].Rect, BitmapDraws(*doc)[0].Rect);
  }
}

TEST(SVGImageHitTest, ThePaintedPictureIsHit) {
  // A 20 x 20 picture met in a 100 x 50 box covers x 25..75.
  auto doc = Load("<image id=\"img\" x=\"10\" y=\"10\" width=\"100\" height=\"50\" xlink:href=\"" + PngURI(20, 20) +
                      "\"/><image id=\"none\" x=\"10\" y=\"100\" width=\"100\" height=\"50\" xlink:href=\"nothing.png\"/>",
                  "width=\"200\" height=\"200\"");
  TRecordingCanvas canvas;
  const TRectF r(0, 0, 200, 200);
  EXPECT_EQ(doc->ElementAtPos(TMatrix::Identity(), &canvas, TPointF(60, 30), r, {}), Image(*doc));
  EXPECT_EQ(doc->ElementAtPos(TMatrix::Identity(), &canvas, TPointF(20, 30), r, {}), nullptr);
  EXPECT_EQ(doc->ElementAtPos(TMatrix::Identity(), &canvas, TPointF(60, 120), r, {}), nullptr);
}

}  // namespace
}  // namespace ov
