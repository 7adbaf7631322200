#include "tools/ovsvg/Render.h"

#include <cmath>
#include <exception>
#include <filesystem>

#include "platform/core/Format.h"
#include "platform/graphics/Bitmap.h"
#include "svg/document/SVGDocument.h"
#include "svg/values/SVGColors.h"
#include "tools/ovsvg/Errors.h"

namespace ov::tool {

namespace {

// Pictures larger than this many pixels a side are refused rather than allocated.
constexpr int kMaxSide = 16384;

struct TRenderOptions {
  int Width = 0, Height = 0;  // 0: not given
  TRenderWrap Wrap = rwFit;
  TAlphaColor Background = 0;
  int DPI = 0;  // 0: the document's default
  bool AllowLocalFiles = false;  // images may link any local file, not only beside the document
  bool SpecDefaults = false;  // the library's default options, without the SVG compositing
};

// Zero is refused because the options use 0 for not given. The upper limit holds for --dpi as well
// as for the sides.
int PositiveInt(const std::string& Text, const char* Option) {
  int value = 0;
  if (!TryStrToInt(Text, value) || value <= 0 || value > kMaxSide)
    throw UsageError{std::string("bad value for ") + Option + ": '" + Text + "' (1.." + std::to_string(kMaxSide) + ")"};
  return value;
}

TRenderWrap ParseWrap(const std::string& Text) {
  if (Text == "fit") return rwFit;
  if (Text == "stretch") return rwStretch;
  if (Text == "original") return rwOriginal;
  if (Text == "center") return rwCenter;
  throw UsageError{"bad value for --wrap: '" + Text + "' (fit, stretch, original or center)"};
}

TAlphaColor ParseBackground(const std::string& Text) {
  bool none = false, inherited = false;
  TAlphaColor color = 0;
  try {
    // 0x00FFFFFF goes in as the fallback, so getting it back below means that the text gave no
    // usable colour.
    color = ParseColor(Text, 0x00FFFFFF, none, 0, inherited);
  } catch (const std::exception&) {
    throw UsageError{"bad colour for --background: '" + Text + "'"};
  }
  // Tested before the fallback check, so that "none" is accepted whatever colour came with it.
  if (none) return 0;
  if (color == 0x00FFFFFF) throw UsageError{"bad colour for --background: '" + Text + "'"};
  return color;
}

void RenderOne(const std::string& In, const std::string& Out, const TRenderOptions& Options) {
  TSVGDocument doc;
  doc.SetRenderCaching(false);  // drawn once: keeping a copy of the picture would only cost time
  try {
    if (Options.DPI > 0) doc.SetDPI(Options.DPI);
    if (Options.AllowLocalFiles) doc.SetOptions(doc.GetOptions() + soAllowLocalFiles);
    // A picture of its own is drawn the way SVG asks: group opacity composited, clip paths,
    // masks and filters applied, paint fallbacks taken (the library leaves them off by default,
    // so forms read as before).
    if (!Options.SpecDefaults) doc.SetOptions(doc.GetOptions() + SVGRecommendationOptions);
    doc.LoadFromFile(In);
  } catch (const std::exception& e) {
    throw FileError{In, OneLine(e.what())};
  }
  const TSizeF own = DocumentSize(doc);
  int w = Options.Width, h = Options.Height;
  // One side given: the other keeps the drawing's aspect ratio.
  // One side given: the other keeps the drawing's aspect ratio, rounded to the nearest pixel, and
  // the drawing is scaled by the given side alone and keeps its origin (centring it in the
  // rounded side would shift it by up to half a pixel).
  const TRenderWrap wrap = Options.Wrap;
  const bool oneSide = (w > 0) != (h > 0);
  if (w > 0 && h == 0) h = std::max(1, int(std::lround(w * own.Height / own.Width)));
  if (h > 0 && w == 0) w = std::max(1, int(std::lround(h * own.Width / own.Height)));
  if (w == 0) w = std::max(1, int(std::ceil(own.Width - 1e-3)));
  if (h == 0) h = std::max(1, int(std::ceil(own.Height - 1e-3)));
  const float oneSideScale = Options.Width > 0 ? Options.Width / own.Width : Options.Height / own.Height;
  if (w > kMaxSide || h > kMaxSide)
    throw FileError{In, "the picture would be " + std::to_string(w) + " x " + std::to_string(h) +
                            " pixels; give --width or --height"};
  TBitmap bitmap(w, h);
  if (Options.Background != 0) bitmap.Clear(Options.Background);
  try {
    TRectF placed;
    TMatrix m;
    TSVGLength* wl = doc.GetWidthU();
    TSVGLength* hl = doc.GetHeightU();
    if (!oneSide && wrap == rwFit && wl->GetIsPercent() && hl->GetIsPercent() && Options.Width > 0 &&
        Options.Height > 0) {
      // Percentages of the outermost svg refer to the viewport the picture gives: the view box is
      // fitted into that by the document's own preserveAspectRatio (none stretches it).
      const float vw = w * wl->GetRaw(), vh = h * hl->GetRaw();
      placed = TRectF(0, 0, vw, vh);
      if (vw > 0 && vh > 0 && std::isfinite(vw) && std::isfinite(vh)) m = doc.GetViewMatrix(placed);
      else placed = TRectF();
    } else if (oneSide && wrap == rwFit) {
      m = doc.GetViewMatrix(TRectF(0, 0, own.Width, own.Height)) * TMatrix::CreateScaling(oneSideScale, oneSideScale);
      placed = TRectF(0, 0, own.Width * oneSideScale, own.Height * oneSideScale);
    } else {
      m = RenderMatrix(doc, w, h, wrap, placed);
    }
    TCanvas& canvas = bitmap.Canvas();
    if (TCanvasSceneGuard scene(canvas); scene.Active()) doc.Draw(m, &canvas, placed);
  } catch (const std::exception& e) {
    throw FileError{In, OneLine(e.what())};
  }
  try {
    bitmap.SaveToFile(Out);
  } catch (const std::exception& e) {
    throw FileError{Out, OneLine(e.what())};
  }
}

}  // namespace

TSizeF DocumentSize(TSVGDocument& Document) {
  TSVGViewBox* box = Document.GetViewBox();
  const float bw = box->GetWidth()->GetValue(), bh = box->GetHeight()->GetValue();
  const bool specified = Document.GetViewBoxSpecified() && bw > 0 && bh > 0 && std::isfinite(bw) && std::isfinite(bh);
  TSVGLength* wl = Document.GetWidthU();
  TSVGLength* hl = Document.GetHeightU();
  // A percentage (a missing side is 100 %) has no viewport to refer to in a picture of its own:
  // it is taken of the view box, and with one absolute side the other keeps the view box's
  // aspect ratio, as the natural size of an embedded picture would.
  auto absolute = [](TSVGLength* Length) {
    const float v = Length->GetValue();
    return !Length->GetIsPercent() && v > 0 && std::isfinite(v) ? v : 0.0f;
  };
  auto relative = [&](TSVGLength* Length, float BoxSide) {
    // The raw value of a percentage is a fraction of one.
    const float v = Length->GetRaw() * (specified ? BoxSide : 100);
    return v > 0 && std::isfinite(v) ? v : (specified ? BoxSide : 100);
  };
  float w = absolute(wl), h = absolute(hl);
  if (w > 0 && h == 0 && specified) h = w * bh / bw;
  else if (h > 0 && w == 0 && specified) w = h * bw / bh;
  if (w == 0) w = wl->GetIsPercent() ? relative(wl, bw) : (specified ? bw : 100);
  if (h == 0) h = hl->GetIsPercent() ? relative(hl, bh) : (specified ? bh : 100);
  return TSizeF(w, h);
}

TMatrix RenderMatrix(TSVGDocument& Document, int Width, int Height, TRenderWrap Wrap, TRectF& Placed) {
  const TSizeF own = DocumentSize(Document);
  const TMatrix view = Document.GetViewMatrix(TRectF(0, 0, own.Width, own.Height));
  float sx = 1, sy = 1;
  switch (Wrap) {
    // The smaller ratio lets the whole drawing fit: 200 x 100 into 400 x 400 gives min(2, 4) = 2,
    // then dy = (400 - 200) / 2 = 100 and Placed = (0, 100, 400, 300).
    case rwFit: sx = sy = std::min(Width / own.Width, Height / own.Height); break;
    case rwStretch: sx = Width / own.Width, sy = Height / own.Height; break;
    default: break;
  }
  float dx = 0, dy = 0;
  // rwCenter keeps scale 1, so a drawing larger than the picture gets a negative offset and is cut
  // evenly on both sides. The other two modes start at the top left corner.
  if (Wrap == rwFit || Wrap == rwCenter) {
    dx = (Width - own.Width * sx) / 2;
    dy = (Height - own.Height * sy) / 2;
  }
  Placed = TRectF(dx, dy, dx + own.Width * sx, dy + own.Height * sy);
  // The offsets are in output pixels, so the translation has to come after the scaling.
  return view * TMatrix::CreateScaling(sx, sy) * TMatrix::CreateTranslation(dx, dy);
}

int RunRender(const std::vector<std::string>& Args) {
  TRenderOptions options;
  std::vector<std::string> files;
  std::string outDir;
  for (size_t i = 0; i < Args.size(); ++i) {
    const std::string& a = Args[i];
    if (a.rfind("--", 0) != 0) {
      files.push_back(a);
      continue;
    }
    if (a == "--allow-local-files") {
      options.AllowLocalFiles = true;
      continue;
    }
    if (a == "--library-defaults") {
      options.SpecDefaults = true;
      continue;
    }
    if (a != "--width" && a != "--height" && a != "--wrap" && a != "--background" && a != "--dpi" &&
        a != "--out-dir")
      throw UsageError{"unknown option " + a};
    if (i + 1 >= Args.size()) throw UsageError{a + " needs a value"};
    const std::string& v = Args[++i];
    if (a == "--width") options.Width = PositiveInt(v, "--width");
    else if (a == "--height") options.Height = PositiveInt(v, "--height");
    else if (a == "--wrap") options.Wrap = ParseWrap(v);
    else if (a == "--background") options.Background = ParseBackground(v);
    else if (a == "--dpi") options.DPI = PositiveInt(v, "--dpi");
    else outDir = v;
  }
  if (outDir.empty()) {
    if (files.size() != 2) throw UsageError{"render needs an input and an output file (or inputs and --out-dir)"};
    RenderOne(files[0], files[1], options);
    return 0;
  }
  if (files.empty()) throw UsageError{"render needs at least one input with --out-dir"};
  std::error_code ec;
  std::filesystem::create_directories(outDir, ec);
  if (!std::filesystem::is_directory(outDir)) throw FileError{outDir, "cannot create the output folder"};
  // Every input is tried; the first failure is reported on its own line and sets the exit code.
  int rc = 0;
  for (const std::string& in : files) {
    const std::string out = (std::filesystem::path(outDir) / std::filesystem::path(in).stem()).string() + ".png";
    try {
      RenderOne(in, out, options);
    } catch (const FileError& e) {
      std::fprintf(stderr, "ovsvg: %s: %s\n", e.File.c_str(), OneLine(e.Message).c_str());
      rc = 1;
    }
  }
  return rc;
}

}  // namespace ov::tool
