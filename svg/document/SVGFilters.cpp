#include "svg/document/SVGFilters.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <cmath>
#include <map>
#include <memory>
#include <optional>
#include <vector>

#include "platform/core/StrUtils.h"
#include "platform/graphics/Bitmap.h"
#include "svg/document/SVGDocument.h"
#include "svg/document/SVGFilterFunctions.h"
#include "svg/document/SVGFilterKernels.h"
#include "svg/document/SVGImage.h"
#include "svg/values/SVGColors.h"
#include "svg/values/SVGProperties.h"
#include "svg/values/SVGViewBox.h"

namespace ov {

// ---------------------------------------------------------------------------------------------
// Elements

void TSVGFilter::ReadAttributes(const IXMLNode& Node) {
  // The region's defaults; the attributes read next replace them.
  ParseLengthInRange("-10%", *FX, 0, 1);
  ParseLengthInRange("-10%", *FY, 0, 1);
  ParseLengthInRange("120%", *FWidth, 0, 1);
  ParseLengthInRange("120%", *FHeight, 0, 1);
  TSVGCustomGroup::ReadAttributes(Node);
}

std::string TSVGFilterPrimitive::Attr(const std::string& Name) const {
  const TSVGStyle* bag = GetStyle();
  return bag && bag->HasValue(Name) ? Trim(bag->GetValue(Name)) : std::string();
}

bool TSVGFilterPrimitive::HasAttr(const std::string& Name) const {
  const TSVGStyle* bag = GetStyle();
  return bag && bag->HasValue(Name);
}

TSVGFEImage::TSVGFEImage(TSVGDocument* aOwner) : TSVGFilterPrimitive(aOwner) {}

TSVGFEImage::~TSVGFEImage() = default;

TSVGImage* TSVGFEImage::Picture(const std::string& Reference, const TSVGDocument& Document) {
  const TSVGOptions options = Document.GetOptions();
  const std::string folder = Document.GetBaseFolder();
  const std::string key = Reference + '\n' + folder + '\n' + std::to_string(options.Bits());
  if (key != FKey || !FPicture) {
    FPicture.reset();
    FScratch = std::make_unique<TSVGDocument>();
    FScratch->SetOptions(options);
    FScratch->SetBaseFolder(folder);
    FPicture = std::make_unique<TSVGImage>(FScratch.get());
    FPicture->SetReference(Reference);
    FKey = key;
  }
  return FPicture->GetBitmap() ? FPicture.get() : nullptr;
}

void RegisterFilterElements() {
  RegisterSVGElementTag<TSVGFilter>("filter");
  RegisterSVGElementTag<TSVGFEBlend>("feBlend");
  RegisterSVGElementTag<TSVGFEColorMatrix>("feColorMatrix");
  RegisterSVGElementTag<TSVGFEComponentTransfer>("feComponentTransfer");
  RegisterSVGElementTag<TSVGFEFuncR>("feFuncR");
  RegisterSVGElementTag<TSVGFEFuncG>("feFuncG");
  RegisterSVGElementTag<TSVGFEFuncB>("feFuncB");
  RegisterSVGElementTag<TSVGFEFuncA>("feFuncA");
  RegisterSVGElementTag<TSVGFEComposite>("feComposite");
  RegisterSVGElementTag<TSVGFEConvolveMatrix>("feConvolveMatrix");
  RegisterSVGElementTag<TSVGFEDiffuseLighting>("feDiffuseLighting");
  RegisterSVGElementTag<TSVGFEDisplacementMap>("feDisplacementMap");
  RegisterSVGElementTag<TSVGFEFlood>("feFlood");
  RegisterSVGElementTag<TSVGFEGaussianBlur>("feGaussianBlur");
  RegisterSVGElementTag<TSVGFEImage>("feImage");
  RegisterSVGElementTag<TSVGFEMerge>("feMerge");
  RegisterSVGElementTag<TSVGFEMergeNode>("feMergeNode");
  RegisterSVGElementTag<TSVGFEMorphology>("feMorphology");
  RegisterSVGElementTag<TSVGFEOffset>("feOffset");
  RegisterSVGElementTag<TSVGFESpecularLighting>("feSpecularLighting");
  RegisterSVGElementTag<TSVGFETile>("feTile");
  RegisterSVGElementTag<TSVGFETurbulence>("feTurbulence");
  RegisterSVGElementTag<TSVGFEDistantLight>("feDistantLight");
  RegisterSVGElementTag<TSVGFEPointLight>("fePointLight");
  RegisterSVGElementTag<TSVGFESpotLight>("feSpotLight");
  RegisterSVGElementTag<TSVGFEDropShadow>("feDropShadow");
}

// ---------------------------------------------------------------------------------------------
// Colour spaces

namespace {

// A pixel position from a float that may be huge or not a number (hostile lengths): held to
// a range far beyond any image, so the integer arithmetic after it cannot overflow.
int ToPixel(double V) {
  if (!(V == V)) return 0;
  return int(std::clamp(V, -268435456.0, 268435456.0));
}

constexpr int kTableSize = 4096;

struct TColourTables {
  std::array<float, kTableSize + 1> ToLinear, ToSRGB;
  TColourTables() {
    for (int i = 0; i <= kTableSize; ++i) {
      const float c = float(i) / kTableSize;
      ToLinear[i] = SRGBToLinear(c);
      ToSRGB[i] = LinearToSRGB(c);
    }
  }
};

const TColourTables& Tables() {
  static const TColourTables t;
  return t;
}

float Lookup(const std::array<float, kTableSize + 1>& T, float C) {
  if (!(C > 0)) return T[0];
  if (C >= 1) return T[kTableSize];
  const float f = C * kTableSize;
  const int i = int(f);
  return T[i] + (T[i + 1] - T[i]) * (f - float(i));
}

// Converts the un-premultiplied colour of every pixel (alpha stays).
void ConvertSpace(TFilterImage& Image, bool ToLinear) {
  const auto& t = ToLinear ? Tables().ToLinear : Tables().ToSRGB;
  float* p = Image.Px.data();
  const size_t n = size_t(Image.Width) * size_t(Image.Height);
  for (size_t i = 0; i < n; ++i, p += 4) {
    const float a = p[3];
    if (a <= 0) continue;
    for (int c = 0; c < 3; ++c) p[c] = Lookup(t, std::min(p[c] / a, 1.0f)) * a;
  }
}

}  // namespace

float SRGBToLinear(float C) {
  return C <= 0.04045f ? C / 12.92f : std::pow((C + 0.055f) / 1.055f, 2.4f);
}

float LinearToSRGB(float C) {
  return C <= 0.0031308f ? C * 12.92f : 1.055f * std::pow(C, 1.0f / 2.4f) - 0.055f;
}

// ---------------------------------------------------------------------------------------------
// Gaussian blur

namespace {

// One pass of a box blur of Size pixels along rows (Horizontal) or columns, the window ending
// Lead pixels after the centre; transparent beyond the edges. Columns are done all at once, a
// row at a time, so the image is read in memory order.
void BoxPass(TFilterImage& Image, int Size, int Lead, bool Horizontal, int C0) {
  if (Size <= 1) return;
  const int W = Image.Width, H = Image.Height;
  const float inv = 1.0f / float(Size);
  if (Horizontal) {
    std::vector<float> line(size_t(W) * 4);
    for (int y = 0; y < H; ++y) {
      float* base = Image.At(0, y);
      std::copy_n(base, size_t(W) * 4, line.data());
      // The window of output x covers [x + Lead - Size + 1, x + Lead].
      double sum[4] = {0, 0, 0, 0};
      for (int j = std::max(0, Lead - Size + 1); j <= std::min(W - 1, Lead - 1); ++j)
        for (int c = C0; c < 4; ++c) sum[c] += line[size_t(j) * 4 + c];
      for (int x = 0; x < W; ++x) {
        const int in = x + Lead, out = x + Lead - Size + 1;
        if (in >= 0 && in < W)
          for (int c = C0; c < 4; ++c) sum[c] += line[size_t(in) * 4 + c];
        for (int c = C0; c < 4; ++c) base[size_t(x) * 4 + c] = float(std::max(0.0, sum[c])) * inv;
        if (out >= 0 && out < W)
          for (int c = C0; c < 4; ++c) sum[c] -= line[size_t(out) * 4 + c];
      }
    }
    return;
  }
  const std::vector<float> src = Image.Px;
  const size_t row = size_t(W) * 4;
  std::vector<double> sum(row, 0.0);
  auto add = [&](int y, double sign) {
    const float* r = src.data() + size_t(y) * row;
    if (C0 == 0)
      for (size_t i = 0; i < row; ++i) sum[i] += sign * r[i];
    else
      for (size_t i = size_t(C0); i < row; i += 4) sum[i] += sign * r[i];
  };
  for (int j = std::max(0, Lead - Size + 1); j <= std::min(H - 1, Lead - 1); ++j) add(j, 1);
  for (int y = 0; y < H; ++y) {
    const int in = y + Lead, out = y + Lead - Size + 1;
    if (in >= 0 && in < H) add(in, 1);
    float* d = Image.At(0, y);
    for (size_t i = size_t(C0); i < row; i += C0 == 0 ? 1 : 4) d[i] = float(std::max(0.0, sum[i])) * inv;
    if (out >= 0 && out < H) add(out, -1);
  }
}

// A convolution with the sampled Gaussian along rows or columns (small deviations, where three
// boxes are a poor approximation).
void KernelPass(TFilterImage& Image, float Sigma, bool Horizontal) {
  const int radius = int(std::ceil(Sigma * 3));
  std::vector<float> k(size_t(radius) * 2 + 1);
  float total = 0;
  for (int i = -radius; i <= radius; ++i) total += k[size_t(i + radius)] = std::exp(-float(i * i) / (2 * Sigma * Sigma));
  for (float& v : k) v /= total;
  const int lines = Horizontal ? Image.Height : Image.Width;
  const int len = Horizontal ? Image.Width : Image.Height;
  const size_t step = Horizontal ? 4 : size_t(Image.Width) * 4;
  std::vector<float> line(size_t(len) * 4);
  for (int l = 0; l < lines; ++l) {
    float* base = Horizontal ? Image.At(0, l) : Image.At(l, 0);
    for (int i = 0; i < len; ++i)
      for (int c = 0; c < 4; ++c) line[size_t(i) * 4 + c] = base[size_t(i) * step + c];
    for (int i = 0; i < len; ++i) {
      float sum[4] = {0, 0, 0, 0};
      const int lo = std::max(0, i - radius), hi = std::min(len - 1, i + radius);
      for (int j = lo; j <= hi; ++j) {
        const float w = k[size_t(j - i + radius)];
        for (int c = 0; c < 4; ++c) sum[c] += w * line[size_t(j) * 4 + c];
      }
      for (int c = 0; c < 4; ++c) base[size_t(i) * step + c] = sum[c];
    }
  }
}

void BlurAxis(TFilterImage& Image, float Sigma, bool Horizontal, int C0) {
  if (!(Sigma > 0)) return;
  if (Sigma < 2) {
    KernelPass(Image, Sigma, Horizontal);
    return;
  }
  // Three successive box blurs of size d (the recommendation's approximation): odd d centres
  // each box on the pixel; even d puts two boxes off centre by half a pixel either way and the
  // third, one larger, on the centre.
  const double size = std::floor(double(Sigma) * 3 * std::sqrt(2 * 3.14159265358979) / 4 + 0.5);
  // A box that wide spreads every pixel to nothing visible.
  if (size > 1e7) {
    std::fill(Image.Px.begin(), Image.Px.end(), 0.0f);
    return;
  }
  const int d = std::max(1, int(size));
  if (d % 2 == 1) {
    for (int i = 0; i < 3; ++i) BoxPass(Image, d, d / 2, Horizontal, C0);
  } else {
    BoxPass(Image, d, d / 2, Horizontal, C0);
    BoxPass(Image, d, d / 2 - 1, Horizontal, C0);
    BoxPass(Image, d + 1, d / 2, Horizontal, C0);
  }
}

}  // namespace

void GaussianBlur(TFilterImage& Image, float SigmaX, float SigmaY, bool AlphaOnly) {
  if (Image.Empty()) return;
  BlurAxis(Image, SigmaX, true, AlphaOnly ? 3 : 0);
  BlurAxis(Image, SigmaY, false, AlphaOnly ? 3 : 0);
}

// ---------------------------------------------------------------------------------------------
// The engine

namespace {

using TImagePtr = std::shared_ptr<TFilterImage>;

// Colour space an image's colours are in; alpha-only images (SourceAlpha, transparent ones)
// are in either.
enum TSpace { spSRGB, spLinear, spAny };

struct TResult {
  TImagePtr Image;
  TRectF Sub;  // user space
  TSpace Space = spAny;
};

// Numbers separated by white space and/or one comma; nullopt when the text is malformed.
std::optional<std::vector<float>> NumberList(std::string_view Text) {
  std::vector<float> out;
  size_t i = 0;
  const size_t n = Text.size();
  auto skip = [&] {
    while (i < n && (Text[i] == ' ' || Text[i] == '\t' || Text[i] == '\n' || Text[i] == '\r')) ++i;
  };
  skip();
  while (i < n) {
    float v = 0;
    const char* first = Text.data() + i;
    if (*first == '+') ++first;
    const auto [ptr, ec] = std::from_chars(first, Text.data() + n, v);
    if (ec != std::errc() || !std::isfinite(v)) return std::nullopt;
    out.push_back(v);
    i = size_t(ptr - Text.data());
    skip();
    if (i < n && Text[i] == ',') {
      ++i;
      skip();
      if (i >= n) return std::nullopt;
    }
  }
  return out;
}

// One number, or Default when the attribute is missing or malformed.
float Number(const TSVGFilterPrimitive& P, const std::string& Name, float Default) {
  if (!P.HasAttr(Name)) return Default;
  const auto list = NumberList(P.Attr(Name));
  return list && list->size() == 1 ? (*list)[0] : Default;
}

// "n" or "nx ny"; false when missing or malformed (the caller keeps its defaults).
bool NumberPair(const TSVGFilterPrimitive& P, const std::string& Name, float& X, float& Y) {
  if (!P.HasAttr(Name)) return false;
  const auto list = NumberList(P.Attr(Name));
  if (!list || list->empty() || list->size() > 2) return false;
  X = (*list)[0];
  Y = list->size() == 2 ? (*list)[1] : X;
  return true;
}

// The bag value of an element, "" when not given.
std::string BagText(const TSVGGraphicElement& E, const std::string& Name) {
  const TSVGStyle* bag = E.GetStyle();
  return bag && bag->HasValue(Name) ? Trim(bag->GetValue(Name)) : std::string();
}

// The filter element and those it references by xlink:href, nearest first (a loop ends the chain).
std::vector<TSVGFilter*> FilterChain(TSVGFilter& Filter) {
  std::vector<TSVGFilter*> chain{&Filter};
  for (;;) {
    TSVGFilter* last = chain.back();
    std::string ref = BagText(*last, "href");
    if (ref.empty()) ref = BagText(*last, "xlink:href");
    const std::string id = ParseLocalReference(ref);
    if (id.empty()) break;
    auto* next = dynamic_cast<TSVGFilter*>(last->FindReferencedElement(id));
    if (!next || std::find(chain.begin(), chain.end(), next) != chain.end()) break;
    chain.push_back(next);
  }
  return chain;
}

TSVGFilter* ChainWith(const std::vector<TSVGFilter*>& Chain, const std::string& Name) {
  for (TSVGFilter* f : Chain)
    if (f->GetStyle() && f->GetStyle()->HasValue(Name)) return f;
  return nullptr;
}

bool BoxUnits(const std::vector<TSVGFilter*>& Chain, const std::string& Name, bool Default) {
  TSVGFilter* f = ChainWith(Chain, Name);
  if (!f) return Default;
  const std::string v = BagText(*f, Name);
  if (v == "userSpaceOnUse") return false;
  if (v == "objectBoundingBox") return true;
  return Default;
}

// A region length in bounding-box units: a percentage or a plain number, both fractions.
float BoxFraction(TSVGLength& L) { return L.GetIsPercent() ? L.GetRaw() : L.GetValue(); }

// Whether the element's own or an inherited color-interpolation-filters asks for linearRGB.
bool LinearFor(const TSVGGraphicElement& Primitive) {
  for (const TSVGElement* e = &Primitive; e; e = e->GetParent()) {
    auto* g = dynamic_cast<const TSVGGraphicElement*>(e);
    if (!g) break;
    const std::string v = BagText(*g, "color-interpolation-filters");
    if (v.empty() || v == "inherit") continue;
    if (v == "sRGB") return false;
    if (v == "linearRGB" || v == "auto") return true;
  }
  return true;
}

// A colour property of a primitive (flood-color, lighting-color) with its opacity, straight
// ARGB; currentColor is the primitive's effective colour.
TAlphaColor PrimitiveColour(const TSVGFilterPrimitive& P, const std::string& Name, TAlphaColor Default) {
  const std::string text = P.Attr(Name);
  if (text.empty()) return Default;
  bool none = false, inherited = false;
  try {
    const TAlphaColor c = ParseColor(text, Default, none, P.GetEffectiveCurrentColor(), inherited);
    return none ? 0 : c;
  } catch (const std::exception&) {
    return Default;
  }
}

// Premultiplied RGBA of a straight colour, in the linear space when Linear.
std::array<float, 4> ColourVector(TAlphaColor C, float Opacity, bool Linear) {
  const float a = float((C >> 24) & 0xFF) / 255 * std::clamp(Opacity, 0.0f, 1.0f);
  float r = float((C >> 16) & 0xFF) / 255, g = float((C >> 8) & 0xFF) / 255, b = float(C & 0xFF) / 255;
  if (Linear) r = SRGBToLinear(r), g = SRGBToLinear(g), b = SRGBToLinear(b);
  return {r * a, g * a, b * a, a};
}

class TFilterRun {
 public:
  TFilterRun(TSVGGraphicElement& Element, const TRectF& Box, const TRectF& Region, float Sx, float Sy, float Ox,
             float Oy, int W, int H, bool BoxPrimitives, const TSVGFilterDrawElement& DrawElement)
      : FElement(Element), FBox(Box), FRegion(Region), FSx(Sx), FSy(Sy), FOx(Ox), FOy(Oy), FW(W), FH(H),
        FBoxPrimitives(BoxPrimitives), FDrawElement(DrawElement) {}

  void SetSource(TImagePtr Source) { FSource = std::move(Source); }
  // Runs the primitives; the last result, or nullopt when there is none.
  std::optional<TResult> Run(const std::vector<TSVGFilterPrimitive*>& Primitives);

  TMatrix UserToPixel() const { return TMatrix::CreateScaling(FSx, FSy) * TMatrix::CreateTranslation(FOx, FOy); }

 private:
  TResult Input(const std::string& Name, bool& Standard);
  TImagePtr InSpace(const TResult& R, bool Linear);
  TRectF Subregion(TSVGFilterPrimitive& P, const std::vector<TResult>& Inputs, bool AnyStandard);
  // Pixel rectangle of a user-space rectangle, clipped to the image.
  void PixelRect(const TRectF& R, int& X0, int& Y0, int& X1, int& Y1) const;
  void ClipTo(TFilterImage& Image, const TRectF& Sub) const;
  // Lengths of the primitive in pixels along x and y.
  float LenX(float V) const { return V * FSx * (FBoxPrimitives ? FBox.Width() : 1); }
  float LenY(float V) const { return V * FSy * (FBoxPrimitives ? FBox.Height() : 1); }
  TImagePtr Blank() const { return std::make_shared<TFilterImage>(FW, FH); }

  TImagePtr Primitive(TSVGFilterPrimitive& P, const std::string& Tag, bool Linear, const TRectF& Sub, bool& Known);
  TImagePtr Flood(TSVGFilterPrimitive& P, bool Linear, const TRectF& Sub);
  TImagePtr Offset(TSVGFilterPrimitive& P, const TFilterImage& In);
  TImagePtr Blur(TSVGFilterPrimitive& P, const TFilterImage& In, bool AlphaOnly);
  TImagePtr Merge(TSVGFilterPrimitive& P, bool Linear);
  TImagePtr Blend(TSVGFilterPrimitive& P, const TFilterImage& A, const TFilterImage& B);
  TImagePtr Composite(TSVGFilterPrimitive& P, const TFilterImage& A, const TFilterImage& B);
  TImagePtr ColorMatrix(TSVGFilterPrimitive& P, const TFilterImage& In);
  TImagePtr ComponentTransfer(TSVGFilterPrimitive& P, const TFilterImage& In);
  TImagePtr Image(TSVGFilterPrimitive& P, const TRectF& Sub, bool Linear);
  TImagePtr Tile(const TResult& In, const TFilterImage& Img, const TRectF& Sub);
  TImagePtr DropShadow(TSVGFilterPrimitive& P, const TFilterImage& In, bool Linear);
  TImagePtr Morphology(TSVGFilterPrimitive& P, const TFilterImage& In);
  TImagePtr Convolve(TSVGFilterPrimitive& P, const TFilterImage& In);
  TImagePtr Turbulence(TSVGFilterPrimitive& P, const TRectF& Sub);
  TImagePtr Displacement(TSVGFilterPrimitive& P, const TFilterImage& In, const TFilterImage& Map);
  TImagePtr Lighting(TSVGFilterPrimitive& P, const TFilterImage& In, bool Specular, bool Linear);
  TImagePtr Paint(bool Stroke);

  TSVGGraphicElement& FElement;
  TRectF FBox, FRegion;
  float FSx, FSy, FOx, FOy;
  int FW, FH;
  bool FBoxPrimitives;
  const TSVGFilterDrawElement& FDrawElement;
  TImagePtr FSource, FSourceAlpha, FFill, FStroke;
  std::map<std::string, TResult> FNamed;
  std::optional<TResult> FLast;
};

void TFilterRun::PixelRect(const TRectF& R, int& X0, int& Y0, int& X1, int& Y1) const {
  const float e = 1e-3f;
  X0 = std::clamp(ToPixel(std::floor(R.Left * FSx + FOx + e)), 0, FW);
  Y0 = std::clamp(ToPixel(std::floor(R.Top * FSy + FOy + e)), 0, FH);
  X1 = std::clamp(ToPixel(std::ceil(R.Right * FSx + FOx - e)), 0, FW);
  Y1 = std::clamp(ToPixel(std::ceil(R.Bottom * FSy + FOy - e)), 0, FH);
}

void TFilterRun::ClipTo(TFilterImage& Image, const TRectF& Sub) const {
  // Nothing of a primitive reaches beyond the filter region.
  int x0, y0, x1, y1;
  PixelRect(TRectF::Intersect(Sub, FRegion), x0, y0, x1, y1);
  for (int y = 0; y < Image.Height; ++y) {
    float* row = Image.At(0, y);
    if (y < y0 || y >= y1) {
      std::fill(row, row + size_t(Image.Width) * 4, 0.0f);
      continue;
    }
    std::fill(row, row + size_t(std::max(0, x0)) * 4, 0.0f);
    if (x1 < Image.Width) std::fill(row + size_t(x1) * 4, row + size_t(Image.Width) * 4, 0.0f);
  }
}

TResult TFilterRun::Input(const std::string& Name, bool& Standard) {
  Standard = false;
  if (Name == "SourceGraphic") {
    Standard = true;
    return {FSource, FRegion, spSRGB};
  }
  if (Name == "SourceAlpha") {
    Standard = true;
    if (!FSourceAlpha) {
      FSourceAlpha = std::make_shared<TFilterImage>(*FSource);
      float* p = FSourceAlpha->Px.data();
      for (size_t i = 0, n = FSourceAlpha->Px.size(); i < n; i += 4) p[i] = p[i + 1] = p[i + 2] = 0;
    }
    return {FSourceAlpha, FRegion, spAny};
  }
  if (Name == "BackgroundImage" || Name == "BackgroundAlpha") {
    // Without enable-background there is no background to take: transparent.
    Standard = true;
    return {Blank(), FRegion, spAny};
  }
  if (Name == "FillPaint" || Name == "StrokePaint") {
    Standard = true;
    return {Paint(Name == "StrokePaint"), FRegion, spSRGB};
  }
  if (!Name.empty())
    if (auto it = FNamed.find(Name); it != FNamed.end()) return it->second;
  // Not given, or naming no result: the previous result, SourceGraphic for the first.
  if (FLast) return *FLast;
  Standard = true;
  return {FSource, FRegion, spSRGB};
}

TImagePtr TFilterRun::InSpace(const TResult& R, bool Linear) {
  if (R.Space == spAny || (R.Space == spLinear) == Linear) return R.Image;
  auto copy = std::make_shared<TFilterImage>(*R.Image);
  ConvertSpace(*copy, Linear);
  return copy;
}

TRectF TFilterRun::Subregion(TSVGFilterPrimitive& P, const std::vector<TResult>& Inputs, bool AnyStandard) {
  TRectF def = FRegion;
  if (!Inputs.empty() && !AnyStandard) {
    def = Inputs[0].Sub;
    for (const TResult& r : Inputs) def = TRectF::Union(def, r.Sub);
  }
  // Each attribute given replaces its part of the default.
  auto given = [&](const char* Name) { return P.HasAttr(Name); };
  float x = def.Left, y = def.Top, w = def.Width(), h = def.Height();
  if (FBoxPrimitives) {
    if (given("x")) x = FBox.Left + BoxFraction(*P.GetXu()) * FBox.Width();
    if (given("y")) y = FBox.Top + BoxFraction(*P.GetYu()) * FBox.Height();
    if (given("width")) w = BoxFraction(*P.GetWidthU()) * FBox.Width();
    if (given("height")) h = BoxFraction(*P.GetHeightU()) * FBox.Height();
  } else {
    if (given("x")) x = P.GetXu()->GetValue();
    if (given("y")) y = P.GetYu()->GetValue();
    if (given("width")) w = P.GetWidthU()->GetValue();
    if (given("height")) h = P.GetHeightU()->GetValue();
  }
  const TRectF sub = TRectF::FromSize(x, y, w, h);
  return sub;
}

std::optional<TResult> TFilterRun::Run(const std::vector<TSVGFilterPrimitive*>& Primitives) {
  for (TSVGFilterPrimitive* p : Primitives) {
    const std::string tag = p->SVGTypeName();
    const bool linear = LinearFor(*p);
    // The inputs each primitive reads.
    std::vector<std::string> names;
    if (tag == "feMerge") {
      for (int i = 0; i < p->GetCount(); ++i)
        if (auto* node = dynamic_cast<TSVGFEMergeNode*>(p->GetItem(i))) names.push_back(node->Attr("in"));
    } else if (tag != "feFlood" && tag != "feImage" && tag != "feTurbulence") {
      names.push_back(p->Attr("in"));
      if (tag == "feBlend" || tag == "feComposite" || tag == "feDisplacementMap") names.push_back(p->Attr("in2"));
    }
    std::vector<TResult> inputs;
    bool anyStandard = false;
    for (const std::string& n : names) {
      bool standard = false;
      inputs.push_back(Input(n, standard));
      anyStandard = anyStandard || standard;
    }
    // feTile's default subregion is the filter region: it exists to fill more than its input.
    const TRectF sub = Subregion(*p, inputs, anyStandard || tag == "feTile");
    // Inputs without colour (SourceAlpha and what only moves or spreads it) give a result
    // without colour, in either space.
    const bool alphaOnly = !inputs.empty() &&
                           std::all_of(inputs.begin(), inputs.end(), [](const TResult& r) { return r.Space == spAny; }) &&
                           (tag == "feGaussianBlur" || tag == "feOffset" || tag == "feTile" || tag == "feMerge" ||
                            tag == "feMorphology");
    TImagePtr out;
    if (sub.Width() <= 0 || sub.Height() <= 0) {
      // An empty subregion gives a transparent result.
      out = Blank();
    } else if (tag == "feFlood") {
      out = Flood(*p, linear, sub);
    } else if (tag == "feImage") {
      out = Image(*p, sub, linear);
    } else if (tag == "feTurbulence") {
      out = Turbulence(*p, sub);
    } else if (tag == "feMerge") {
      out = Blank();
      for (const TResult& r : inputs) {
        TImagePtr in = InSpace(r, linear);
        float* d = out->Px.data();
        const float* s = in->Px.data();
        for (size_t i = 0, n = out->Px.size(); i < n; i += 4) {
          const float k = 1 - s[i + 3];
          for (int c = 0; c < 4; ++c) d[i + c] = s[i + c] + d[i + c] * k;
        }
      }
    } else if (tag == "feTile") {
      out = Tile(inputs[0], *InSpace(inputs[0], linear), sub);
    } else {
      TImagePtr a = InSpace(inputs[0], linear);
      TImagePtr b = inputs.size() > 1 ? InSpace(inputs[1], linear) : nullptr;
      if (tag == "feOffset") out = Offset(*p, *a);
      else if (tag == "feGaussianBlur") out = Blur(*p, *a, alphaOnly);
      else if (tag == "feBlend") out = Blend(*p, *a, *b);
      else if (tag == "feComposite") out = Composite(*p, *a, *b);
      else if (tag == "feColorMatrix") out = ColorMatrix(*p, *a);
      else if (tag == "feComponentTransfer") out = ComponentTransfer(*p, *a);
      else if (tag == "feDropShadow") out = DropShadow(*p, *a, linear);
      else if (tag == "feMorphology") out = Morphology(*p, *a);
      else if (tag == "feConvolveMatrix") out = Convolve(*p, *a);
      else if (tag == "feDisplacementMap") out = Displacement(*p, *inputs[0].Image, *b);
      else if (tag == "feDiffuseLighting") out = Lighting(*p, *a, false, linear);
      else if (tag == "feSpecularLighting") out = Lighting(*p, *a, true, linear);
      else return std::nullopt;  // not a primitive: the filter is in error
    }
    if (!out) return std::nullopt;
    if (out == FSource || out == FSourceAlpha || (!inputs.empty() && out == inputs[0].Image))
      out = std::make_shared<TFilterImage>(*out);
    ClipTo(*out, sub);
    // Clipping to the filter region is the image's own edge.
    // A displacement moves its input's pixels and keeps their space; the map alone is read in
    // the primitive's.
    const TSpace space = alphaOnly ? spAny
                         : tag == "feDisplacementMap" && inputs[0].Space != spAny ? inputs[0].Space
                         : linear ? spLinear : spSRGB;
    TResult r{out, sub, space};
    FLast = r;
    if (const std::string name = p->Attr("result"); !name.empty()) FNamed[name] = r;
  }
  return FLast;
}

TImagePtr TFilterRun::Flood(TSVGFilterPrimitive& P, bool Linear, const TRectF& Sub) {
  (void)Sub;
  float opacity = 1;
  if (P.HasAttr("flood-opacity")) {
    const std::string t = P.Attr("flood-opacity");
    if (!t.empty() && t.back() == '%') {
      if (auto l = NumberList(t.substr(0, t.size() - 1)); l && l->size() == 1) opacity = (*l)[0] / 100;
    } else if (auto l = NumberList(t); l && l->size() == 1) {
      opacity = (*l)[0];
    }
  }
  const auto c = ColourVector(PrimitiveColour(P, "flood-color", 0xFF000000), opacity, Linear);
  auto out = Blank();
  float* d = out->Px.data();
  for (size_t i = 0, n = out->Px.size(); i < n; i += 4)
    for (int k = 0; k < 4; ++k) d[i + k] = c[size_t(k)];
  return out;
}

TImagePtr TFilterRun::Offset(TSVGFilterPrimitive& P, const TFilterImage& In) {
  // The shift is whole pixels of the filter image (halves go back), so the input's edges stay
  // as sharp as they were instead of being spread over two pixels.
  const int ix = ToPixel(std::ceil(double(LenX(Number(P, "dx", 0))) - 0.5));
  const int iy = ToPixel(std::ceil(double(LenY(Number(P, "dy", 0))) - 0.5));
  auto out = Blank();
  for (int y = 0; y < FH; ++y) {
    const int sy = y - iy;
    if (sy < 0 || sy >= In.Height) continue;
    const int x0 = std::max(0, ix), x1 = std::min(FW, In.Width + ix);
    if (x0 < x1) std::copy_n(In.At(x0 - ix, sy), size_t(x1 - x0) * 4, out->At(x0, y));
  }
  return out;
}

TImagePtr TFilterRun::Blur(TSVGFilterPrimitive& P, const TFilterImage& In, bool AlphaOnly) {
  float sx = 0, sy = 0;
  NumberPair(P, "stdDeviation", sx, sy);
  auto out = std::make_shared<TFilterImage>(In);
  // A negative deviation, or zero on both axes, leaves the input as it is (as the common
  // renderers do); zero on one axis blurs along the other only.
  if (sx < 0 || sy < 0 || (sx == 0 && sy == 0)) return out;
  GaussianBlur(*out, LenX(sx), LenY(sy), AlphaOnly);
  return out;
}

TImagePtr TFilterRun::DropShadow(TSVGFilterPrimitive& P, const TFilterImage& In, bool Linear) {
  float sx = 2, sy = 2;
  NumberPair(P, "stdDeviation", sx, sy);
  auto shadow = std::make_shared<TFilterImage>(In);
  if (sx > 0 || sy > 0) GaussianBlur(*shadow, LenX(std::max(sx, 0.0f)), LenY(std::max(sy, 0.0f)));
  float opacity = Number(P, "flood-opacity", 1);
  const auto c = ColourVector(PrimitiveColour(P, "flood-color", 0xFF000000), opacity, Linear);
  for (size_t i = 0, n = shadow->Px.size(); i < n; i += 4) {
    const float a = shadow->Px[i + 3];
    for (int k = 0; k < 4; ++k) shadow->Px[i + size_t(k)] = c[size_t(k)] * a;
  }
  const float dx = Number(P, "dx", 2), dy = Number(P, "dy", 2);
  // Shift like feOffset.
  auto moved = Blank();
  const int ix = ToPixel(std::round(LenX(dx))), iy = ToPixel(std::round(LenY(dy)));
  for (int y = 0; y < FH; ++y)
    for (int x = 0; x < FW; ++x) {
      const int sx0 = x - ix, sy0 = y - iy;
      if (sx0 < 0 || sy0 < 0 || sx0 >= FW || sy0 >= FH) continue;
      std::copy_n(shadow->At(sx0, sy0), 4, moved->At(x, y));
    }
  for (size_t i = 0, n = moved->Px.size(); i < n; i += 4) {
    const float k = 1 - In.Px[i + 3];
    for (int c2 = 0; c2 < 4; ++c2) moved->Px[i + size_t(c2)] = In.Px[i + size_t(c2)] + moved->Px[i + size_t(c2)] * k;
  }
  return moved;
}

// The blend modes of feBlend: SVG 1.1's five and the rest of CSS Compositing's, by keyword.
enum TFilterBlend {
  fbNormal, fbMultiply, fbScreen, fbDarken, fbLighten, fbOverlay, fbColorDodge, fbColorBurn, fbHardLight,
  fbSoftLight, fbDifference, fbExclusion, fbHue, fbSaturation, fbColor, fbLuminosity
};

TFilterBlend BlendMode(const std::string& Text) {
  static constexpr std::pair<std::string_view, TFilterBlend> kModes[] = {
      {"multiply", fbMultiply},     {"screen", fbScreen},         {"darken", fbDarken},
      {"lighten", fbLighten},       {"overlay", fbOverlay},       {"color-dodge", fbColorDodge},
      {"color-burn", fbColorBurn},  {"hard-light", fbHardLight},  {"soft-light", fbSoftLight},
      {"difference", fbDifference}, {"exclusion", fbExclusion},   {"hue", fbHue},
      {"saturation", fbSaturation}, {"color", fbColor},           {"luminosity", fbLuminosity}};
  for (const auto& [name, mode] : kModes)
    if (Text == name) return mode;
  return fbNormal;  // "normal" and anything unknown
}

// One channel of a separable mode: Cs the layer (in), Cb the backdrop (in2), both straight.
float BlendChannel(TFilterBlend M, float Cs, float Cb) {
  auto hardLight = [](float S, float B) { return S <= 0.5f ? B * 2 * S : B + (2 * S - 1) - B * (2 * S - 1); };
  switch (M) {
    case fbMultiply: return Cs * Cb;
    case fbScreen: return Cs + Cb - Cs * Cb;
    case fbDarken: return std::min(Cs, Cb);
    case fbLighten: return std::max(Cs, Cb);
    case fbOverlay: return hardLight(Cb, Cs);
    case fbHardLight: return hardLight(Cs, Cb);
    case fbColorDodge: return Cb <= 0 ? 0 : Cs >= 1 ? 1 : std::min(1.0f, Cb / (1 - Cs));
    case fbColorBurn: return Cb >= 1 ? 1 : Cs <= 0 ? 0 : 1 - std::min(1.0f, (1 - Cb) / Cs);
    case fbSoftLight: {
      if (Cs <= 0.5f) return Cb - (1 - 2 * Cs) * Cb * (1 - Cb);
      const float d = Cb <= 0.25f ? ((16 * Cb - 12) * Cb + 4) * Cb : std::sqrt(Cb);
      return Cb + (2 * Cs - 1) * (d - Cb);
    }
    case fbDifference: return std::fabs(Cs - Cb);
    case fbExclusion: return Cs + Cb - 2 * Cs * Cb;
    default: return Cs;
  }
}

float Lum(const float* C) { return 0.3f * C[0] + 0.59f * C[1] + 0.11f * C[2]; }

void SetLum(float* C, float L) {
  const float d = L - Lum(C);
  for (int k = 0; k < 3; ++k) C[k] += d;
  // Clip into range keeping the luminosity.
  const float l = Lum(C), n = std::min({C[0], C[1], C[2]}), x = std::max({C[0], C[1], C[2]});
  for (int k = 0; k < 3; ++k) {
    if (n < 0 && l - n > 0) C[k] = l + (C[k] - l) * l / (l - n);
    if (x > 1 && x - l > 0) C[k] = l + (C[k] - l) * (1 - l) / (x - l);
  }
}

float Sat(const float* C) { return std::max({C[0], C[1], C[2]}) - std::min({C[0], C[1], C[2]}); }

void SetSat(float* C, float S) {
  int mx = 0, mn = 0;
  for (int k = 1; k < 3; ++k) {
    if (C[k] > C[mx]) mx = k;
    if (C[k] < C[mn]) mn = k;
  }
  if (mx == mn) {
    C[0] = C[1] = C[2] = 0;
    return;
  }
  const int mid = 3 - mx - mn;
  C[mid] = (C[mid] - C[mn]) * S / (C[mx] - C[mn]);
  C[mx] = S;
  C[mn] = 0;
}

TImagePtr TFilterRun::Blend(TSVGFilterPrimitive& P, const TFilterImage& A, const TFilterImage& B) {
  const TFilterBlend m = BlendMode(P.HasAttr("mode") ? P.Attr("mode") : "normal");
  auto out = Blank();
  for (size_t i = 0, n = out->Px.size(); i < n; i += 4) {
    const float* a = A.Px.data() + i;  // the layer (in)
    const float* b = B.Px.data() + i;  // the backdrop (in2)
    float* d = out->Px.data() + i;
    const float qa = a[3], qb = b[3];
    float cs[3] = {0, 0, 0}, cb[3] = {0, 0, 0};
    for (int k = 0; k < 3; ++k) {
      if (qa > 0) cs[k] = std::min(1.0f, a[k] / qa);
      if (qb > 0) cb[k] = std::min(1.0f, b[k] / qb);
    }
    float mix[3];
    if (m >= fbHue) {
      float c[3];
      if (m == fbHue || m == fbSaturation) {
        std::copy_n(m == fbHue ? cs : cb, 3, c);
        SetSat(c, Sat(m == fbHue ? cb : cs));
        SetLum(c, Lum(cb));
      } else if (m == fbColor) {
        std::copy_n(cs, 3, c);
        SetLum(c, Lum(cb));
      } else {
        std::copy_n(cb, 3, c);
        SetLum(c, Lum(cs));
      }
      std::copy_n(c, 3, mix);
    } else {
      for (int k = 0; k < 3; ++k) mix[k] = BlendChannel(m, cs[k], cb[k]);
    }
    // The layer over the backdrop, their overlap taking the mode's colour.
    for (int k = 0; k < 3; ++k)
      d[k] = std::clamp(a[k] * (1 - qb) + b[k] * (1 - qa) + qa * qb * std::clamp(mix[k], 0.0f, 1.0f), 0.0f, 1.0f);
    d[3] = qa + qb - qa * qb;
  }
  return out;
}

TImagePtr TFilterRun::Composite(TSVGFilterPrimitive& P, const TFilterImage& A, const TFilterImage& B) {
  const std::string op = P.HasAttr("operator") ? P.Attr("operator") : "over";
  const bool arithmetic = op == "arithmetic";
  // The Porter-Duff weights of in (by in2's alpha) and in2 (by in's alpha): w = a + b * alpha.
  float wa0 = 1, wa1 = 0, wb0 = 1, wb1 = -1;  // over, and anything unknown
  if (op == "in") wa0 = 0, wa1 = 1, wb0 = 0, wb1 = 0;
  else if (op == "out") wa0 = 1, wa1 = -1, wb0 = 0, wb1 = 0;
  else if (op == "atop") wa0 = 0, wa1 = 1, wb0 = 1, wb1 = -1;
  else if (op == "xor") wa0 = 1, wa1 = -1, wb0 = 1, wb1 = -1;
  else if (op == "lighter") wa0 = 1, wa1 = 0, wb0 = 1, wb1 = 0;
  auto out = Blank();
  const float k1 = Number(P, "k1", 0), k2 = Number(P, "k2", 0), k3 = Number(P, "k3", 0), k4 = Number(P, "k4", 0);
  for (size_t i = 0, n = out->Px.size(); i < n; i += 4) {
    const float* a = A.Px.data() + i;
    const float* b = B.Px.data() + i;
    float* d = out->Px.data() + i;
    const float qa = a[3], qb = b[3];
    if (arithmetic) {
      float r[4];
      for (int c = 0; c < 4; ++c) r[c] = std::clamp(k1 * a[c] * b[c] + k2 * a[c] + k3 * b[c] + k4, 0.0f, 1.0f);
      // Premultiplied colours cannot exceed their alpha.
      for (int c = 0; c < 3; ++c) d[c] = std::min(r[c], r[3]);
      d[3] = r[3];
      continue;
    }
    const float fa = wa0 + wa1 * qb, fb = wb0 + wb1 * qa;
    for (int c = 0; c < 4; ++c) d[c] = std::min(1.0f, a[c] * fa + b[c] * fb);
  }
  return out;
}

// Applies F to the un-premultiplied colour of every pixel with alpha; a pixel that gains alpha
// from nothing (a transfer of alpha) starts from transparent black.
template <class F>
void Unpremultiplied(TFilterImage& Image, F&& Fn) {
  float* p = Image.Px.data();
  for (size_t i = 0, n = Image.Px.size(); i < n; i += 4, p += 4) {
    float c[4] = {0, 0, 0, p[3]};
    if (p[3] > 0)
      for (int k = 0; k < 3; ++k) c[k] = std::min(1.0f, p[k] / p[3]);
    Fn(c);
    const float a = std::clamp(c[3], 0.0f, 1.0f);
    for (int k = 0; k < 3; ++k) p[k] = std::clamp(c[k], 0.0f, 1.0f) * a;
    p[3] = a;
  }
}

TImagePtr TFilterRun::ColorMatrix(TSVGFilterPrimitive& P, const TFilterImage& In) {
  const std::string type = P.HasAttr("type") ? P.Attr("type") : "matrix";
  std::array<float, 20> m{1, 0, 0, 0, 0, 0, 1, 0, 0, 0, 0, 0, 1, 0, 0, 0, 0, 0, 1, 0};
  const auto values = P.HasAttr("values") ? NumberList(P.Attr("values")) : std::optional<std::vector<float>>();
  if (type == "saturate") {
    float s = 1;
    if (values && values->size() == 1) s = (*values)[0];
    // Below 0 is out of range: fully desaturated.
    s = std::max(s, 0.0f);
    m = {0.213f + 0.787f * s, 0.715f - 0.715f * s, 0.072f - 0.072f * s, 0, 0,
         0.213f - 0.213f * s, 0.715f + 0.285f * s, 0.072f - 0.072f * s, 0, 0,
         0.213f - 0.213f * s, 0.715f - 0.715f * s, 0.072f + 0.928f * s, 0, 0,
         0, 0, 0, 1, 0};
  } else if (type == "hueRotate") {
    float deg = 0;
    if (values && values->size() == 1) deg = (*values)[0];
    const float a = deg * 3.14159265358979f / 180, c = std::cos(a), s = std::sin(a);
    m = {0.213f + c * 0.787f - s * 0.213f, 0.715f - c * 0.715f - s * 0.715f, 0.072f - c * 0.072f + s * 0.928f, 0, 0,
         0.213f - c * 0.213f + s * 0.143f, 0.715f + c * 0.285f + s * 0.140f, 0.072f - c * 0.072f - s * 0.283f, 0, 0,
         0.213f - c * 0.213f - s * 0.787f, 0.715f - c * 0.715f + s * 0.715f, 0.072f + c * 0.928f + s * 0.072f, 0, 0,
         0, 0, 0, 1, 0};
  } else if (type == "luminanceToAlpha") {
    m = {0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0.2125f, 0.7154f, 0.0721f, 0, 0};
  } else {
    // "matrix", also for an unknown type; anything but twenty numbers leaves the identity.
    if (values && values->size() == 20) std::copy(values->begin(), values->end(), m.begin());
  }
  auto out = std::make_shared<TFilterImage>(In);
  Unpremultiplied(*out, [&](float* c) {
    const float r = c[0], g = c[1], b = c[2], a = c[3];
    for (int row = 0; row < 4; ++row)
      c[row] = m[size_t(row) * 5] * r + m[size_t(row) * 5 + 1] * g + m[size_t(row) * 5 + 2] * b +
               m[size_t(row) * 5 + 3] * a + m[size_t(row) * 5 + 4];
  });
  return out;
}

TImagePtr TFilterRun::ComponentTransfer(TSVGFilterPrimitive& P, const TFilterImage& In) {
  // The last function of each channel counts.
  std::array<TSVGFilterPrimitive*, 4> funcs{};
  for (int i = 0; i < P.GetCount(); ++i) {
    TSVGElement* e = P.GetItem(i);
    if (dynamic_cast<TSVGFEFuncR*>(e)) funcs[0] = static_cast<TSVGFilterPrimitive*>(e);
    else if (dynamic_cast<TSVGFEFuncG*>(e)) funcs[1] = static_cast<TSVGFilterPrimitive*>(e);
    else if (dynamic_cast<TSVGFEFuncB*>(e)) funcs[2] = static_cast<TSVGFilterPrimitive*>(e);
    else if (dynamic_cast<TSVGFEFuncA*>(e)) funcs[3] = static_cast<TSVGFilterPrimitive*>(e);
  }
  struct TFunc {
    int Type = 0;  // 0 identity, 1 table, 2 discrete, 3 linear, 4 gamma
    std::vector<float> Table;
    float Slope = 1, Intercept = 0, Amplitude = 1, Exponent = 1, Offset = 0;
    float Apply(float C) const {
      switch (Type) {
        case 1: {
          const size_t n = Table.size();
          if (n < 1) return C;
          if (n == 1) return Table[0];
          const float pos = C * float(n - 1);
          const size_t k = std::min(size_t(pos), n - 2);
          return Table[k] + (pos - float(k)) * (Table[k + 1] - Table[k]);
        }
        case 2: {
          const size_t n = Table.size();
          if (n < 1) return C;
          return Table[std::min(size_t(C * float(n)), n - 1)];
        }
        case 3: return Slope * C + Intercept;
        case 4: return Amplitude * std::pow(C, Exponent) + Offset;
        default: return C;
      }
    }
  };
  std::array<TFunc, 4> f;
  for (size_t k = 0; k < 4; ++k) {
    TSVGFilterPrimitive* e = funcs[k];
    if (!e) continue;
    const std::string type = e->Attr("type");
    if (type == "table" || type == "discrete") {
      const auto list = NumberList(e->Attr("tableValues"));
      if (list && !list->empty()) {
        f[k].Type = type == "table" ? 1 : 2;
        f[k].Table = *list;
      }
    } else if (type == "linear") {
      f[k].Type = 3;
      f[k].Slope = Number(*e, "slope", 1);
      f[k].Intercept = Number(*e, "intercept", 0);
    } else if (type == "gamma") {
      f[k].Type = 4;
      f[k].Amplitude = Number(*e, "amplitude", 1);
      f[k].Exponent = Number(*e, "exponent", 1);
      f[k].Offset = Number(*e, "offset", 0);
    }
  }
  auto out = std::make_shared<TFilterImage>(In);
  Unpremultiplied(*out, [&](float* c) {
    for (size_t k = 0; k < 4; ++k) c[k] = std::clamp(f[k].Apply(std::clamp(c[k], 0.0f, 1.0f)), 0.0f, 1.0f);
  });
  return out;
}

TImagePtr TFilterRun::Image(TSVGFilterPrimitive& P, const TRectF& Sub, bool Linear) {
  std::string ref = P.Attr("href");
  if (ref.empty()) ref = P.Attr("xlink:href");
  auto out = Blank();
  if (ref.empty()) return out;
  TBitmap bmp(FW, FH);
  {
    TCanvas& canvas = bmp.Canvas();
    TCanvasSceneGuard scene(canvas);
    if (!scene.Active()) return out;
    const std::string id = ParseLocalReference(ref);
    if (!id.empty() || StartsText("#", ref)) {
      // An element, drawn as `use` draws it, in the filtered element's user space moved to the
      // subregion's corner (as the common renderers place it).
      auto* target = dynamic_cast<TSVGGraphicElement*>(FElement.FindReferencedElement(id));
      // A loop back to a filter being run ends there: that filter is then left out.
      if (!target || !FDrawElement) return out;
      TMatrix m = UserToPixel();
      m = TMatrix::CreateTranslation(Sub.Left, Sub.Top) * m;
      FDrawElement(*target, canvas, m);
    } else {
      // A picture, loaded by the image element's rules, placed into the subregion.
      const TSVGDocument* doc = FElement.GetOwnerDocument();
      if (!doc) doc = dynamic_cast<TSVGDocument*>(&FElement);
      auto* fe = dynamic_cast<TSVGFEImage*>(&P);
      if (!doc || !fe) return out;
      TSVGImage* image = fe->Picture(ref, *doc);
      if (!image) return out;
      image->SetX(Sub.Left);
      image->SetY(Sub.Top);
      image->SetWidth(Sub.Width());
      image->SetHeight(Sub.Height());
      image->GetAspectRatio()->Clear();
      if (P.HasAttr("preserveAspectRatio")) ParsePreserveAspectRatio(P.Attr("preserveAspectRatio"), *image->GetAspectRatio());
      image->Draw(UserToPixel(), &canvas, TRectF(0, 0, float(FW), float(FH)));
    }
  }
  for (int y = 0; y < FH; ++y)
    for (int x = 0; x < FW; ++x) {
      const uint32_t px = bmp.GetPremultipliedPixel(x, y);
      float* d = out->At(x, y);
      d[0] = float((px >> 16) & 0xFF) / 255;
      d[1] = float((px >> 8) & 0xFF) / 255;
      d[2] = float(px & 0xFF) / 255;
      d[3] = float(px >> 24) / 255;
    }
  if (Linear) ConvertSpace(*out, true);
  return out;
}

TImagePtr TFilterRun::Tile(const TResult& In, const TFilterImage& Img, const TRectF& Sub) {
  (void)Sub;
  auto out = Blank();
  // The tile is the input subregion, unclipped; each output pixel takes the input pixel at the
  // same place within its tile. Places are kept in fractional pixels, so the period stays exact
  // when a side is not a whole number of pixels (tiles far from the origin do not drift).
  const double ox = double(In.Sub.Left) * FSx + FOx, oy = double(In.Sub.Top) * FSy + FOy;
  const double tw = double(In.Sub.Width()) * FSx, th = double(In.Sub.Height()) * FSy;
  if (!(tw > 1e-6) || !(th > 1e-6) || !std::isfinite(ox) || !std::isfinite(oy) || !std::isfinite(tw) ||
      !std::isfinite(th))
    return out;
  auto source = [](int I, double O, double T, int Size) {
    const double u = double(I) + 0.5 - O;
    const double m = u - std::floor(u / T) * T;
    const int lo = ToPixel(std::floor(O + 1e-3)), hi = ToPixel(std::ceil(O + T - 1e-3)) - 1;
    const int v = std::clamp(ToPixel(std::floor(O + m)), lo, std::max(lo, hi));
    return v >= 0 && v < Size ? v : -1;
  };
  std::vector<int> cols(static_cast<size_t>(FW));
  for (int x = 0; x < FW; ++x) cols[size_t(x)] = source(x, ox, tw, Img.Width);
  for (int y = 0; y < FH; ++y) {
    const int sy = source(y, oy, th, Img.Height);
    if (sy < 0) continue;
    float* d = out->At(0, y);
    for (int x = 0; x < FW; ++x)
      if (const int sx = cols[size_t(x)]; sx >= 0) std::copy_n(Img.At(sx, sy), 4, d + size_t(x) * 4);
  }
  return out;
}

TImagePtr TFilterRun::Paint(bool Stroke) {
  auto out = Blank();
  TBitmap bmp(FW, FH);
  {
    TCanvas& canvas = bmp.Canvas();
    TCanvasSceneGuard scene(canvas);
    if (!scene.Active()) return out;
    // The paint with its opacity over the whole region. Server paint is placed for the drawing
    // matrix already, so the rectangle goes in transformed (the matrix only scales and moves).
    const TMatrix m = UserToPixel();
    TSVGGraphicElement& e = FElement;
    float opacity = 1;
    if (Stroke) {
      TSVGPen* pen = e.GetPen(m, FBox);
      TBrush b;
      b.Assign(*pen);
      canvas.SetFill(b);
      opacity = pen->GetOpacity();
    } else {
      TSVGBrush* brush = e.GetBrush(m, FBox);
      canvas.SetFill(*brush);
      opacity = brush->GetOpacity();
    }
    if (canvas.GetFill().GetKind() == bkNone) return out;
    canvas.FillRect(TransformRect(FRegion, m), 0, 0, {}, opacity);
  }
  for (int y = 0; y < FH; ++y)
    for (int x = 0; x < FW; ++x) {
      const uint32_t px = bmp.GetPremultipliedPixel(x, y);
      float* d = out->At(x, y);
      d[0] = float((px >> 16) & 0xFF) / 255;
      d[1] = float((px >> 8) & 0xFF) / 255;
      d[2] = float(px & 0xFF) / 255;
      d[3] = float(px >> 24) / 255;
    }
  return out;
}

TImagePtr TFilterRun::Morphology(TSVGFilterPrimitive& P, const TFilterImage& In) {
  float rx = 0, ry = 0;
  NumberPair(P, "radius", rx, ry);
  // A negative radius disables the primitive: the input passes (as the common renderers do).
  if (rx < 0 || ry < 0) return std::make_shared<TFilterImage>(In);
  const TMorphologyOperator op = P.Attr("operator") == "dilate" ? moDilate : moErode;
  // The box never needs to be wider than the image: that also bounds the work.
  const float cx = std::min(LenX(rx), float(FW)), cy = std::min(LenY(ry), float(FH));
  return std::make_shared<TFilterImage>(ov::Morphology(In, op, cx, cy));
}

// An order above this per axis is refused (transparent result): the work grows with the
// kernel's area on every pixel.
constexpr int kMaxConvolveOrder = 32;

TImagePtr TFilterRun::Convolve(TSVGFilterPrimitive& P, const TFilterImage& In) {
  TConvolveParams c;
  if (P.HasAttr("order")) {
    const auto list = NumberList(P.Attr("order"));
    if (!list || list->empty() || list->size() > 2) return Blank();
    const float ox = (*list)[0], oy = list->size() == 2 ? (*list)[1] : ox;
    // Orders are positive integers.
    if (ox != std::floor(ox) || oy != std::floor(oy) || ox < 1 || oy < 1) return Blank();
    if (ox > kMaxConvolveOrder || oy > kMaxConvolveOrder) return Blank();
    c.OrderX = int(ox);
    c.OrderY = int(oy);
  }
  const auto kernel = NumberList(P.Attr("kernelMatrix"));
  if (!kernel || kernel->size() != size_t(c.OrderX) * size_t(c.OrderY)) return Blank();
  c.Kernel = *kernel;
  // Not given: the kernel's sum. A divisor of zero given is an error.
  c.Divisor = Number(P, "divisor", 0);
  if (P.HasAttr("divisor") && c.Divisor == 0) return Blank();
  c.Bias = Number(P, "bias", 0);
  c.TargetX = c.OrderX / 2;
  c.TargetY = c.OrderY / 2;
  auto target = [&](const char* Name, int& T, int Order) {
    if (!P.HasAttr(Name)) return true;
    const float v = Number(P, Name, -1);
    if (v != std::floor(v) || v < 0 || v >= float(Order)) return false;
    T = int(v);
    return true;
  };
  if (!target("targetX", c.TargetX, c.OrderX) || !target("targetY", c.TargetY, c.OrderY)) return Blank();
  const std::string edge = P.Attr("edgeMode");
  c.EdgeMode = edge == "wrap" ? ceWrap : edge == "none" ? ceNone : ceDuplicate;
  c.PreserveAlpha = P.Attr("preserveAlpha") == "true";
  return std::make_shared<TFilterImage>(ov::ConvolveMatrix(In, c));
}

// Octaves beyond this add detail far below a pixel; more would only cost time.
constexpr int kMaxOctaves = 16;

TImagePtr TFilterRun::Turbulence(TSVGFilterPrimitive& P, const TRectF& Sub) {
  TTurbulenceParams t;
  NumberPair(P, "baseFrequency", t.BaseFrequencyX, t.BaseFrequencyY);
  // A negative frequency is in error.
  if (t.BaseFrequencyX < 0 || t.BaseFrequencyY < 0) return Blank();
  const float octaves = Number(P, "numOctaves", 1);
  t.NumOctaves = octaves < 0 ? 0 : int(std::min(octaves, float(kMaxOctaves)));
  t.Seed = Number(P, "seed", 0);
  t.FractalNoise = P.Attr("type") == "fractalNoise";
  t.StitchTiles = P.Attr("stitchTiles") == "stitch";
  // The noise is sampled in user space, or in the box's fractions under bounding-box units.
  TMatrix toUser = UserToPixel().Inverse();
  TRectF tile = Sub;
  if (FBoxPrimitives) {
    toUser = toUser * TMatrix::CreateTranslation(-FBox.Left, -FBox.Top) *
             TMatrix::CreateScaling(1 / FBox.Width(), 1 / FBox.Height());
    tile = TRectF::FromSize((Sub.Left - FBox.Left) / FBox.Width(), (Sub.Top - FBox.Top) / FBox.Height(),
                            Sub.Width() / FBox.Width(), Sub.Height() / FBox.Height());
  }
  t.Tile = tile;
  return std::make_shared<TFilterImage>(ov::Turbulence(FW, FH, toUser, t));
}

int ChannelSelector(const std::string& Text) {
  if (Text == "R") return 0;
  if (Text == "G") return 1;
  if (Text == "B") return 2;
  return 3;
}

TImagePtr TFilterRun::Displacement(TSVGFilterPrimitive& P, const TFilterImage& In, const TFilterImage& Map) {
  const float scale = Number(P, "scale", 0);
  return std::make_shared<TFilterImage>(ov::DisplacementMap(In, Map, LenX(scale), LenY(scale),
                                                            ChannelSelector(P.Attr("xChannelSelector")),
                                                            ChannelSelector(P.Attr("yChannelSelector"))));
}

TImagePtr TFilterRun::Lighting(TSVGFilterPrimitive& P, const TFilterImage& In, bool Specular, bool Linear) {
  // The first light source among the children counts; without one the result is transparent.
  TSVGFilterPrimitive* light = nullptr;
  for (int i = 0; i < P.GetCount() && !light; ++i) {
    TSVGElement* e = P.GetItem(i);
    if (dynamic_cast<TSVGFEDistantLight*>(e) || dynamic_cast<TSVGFEPointLight*>(e) || dynamic_cast<TSVGFESpotLight*>(e))
      light = static_cast<TSVGFilterPrimitive*>(e);
  }
  if (!light) return Blank();
  TLightingParams l;
  l.SurfaceScale = Number(P, "surfaceScale", 1);
  l.Constant = Number(P, Specular ? "specularConstant" : "diffuseConstant", 1);
  l.SpecularExponent = Number(P, "specularExponent", 1);
  // The specular exponent lies in 1..128; outside it the primitive is in error.
  if (Specular && !(l.SpecularExponent >= 1 && l.SpecularExponent <= 128)) return Blank();
  // The light's colour alone: an alpha in lighting-color does not dim it (as the common
  // renderers read it).
  const auto c = ColourVector(PrimitiveColour(P, "lighting-color", 0xFFFFFFFF) | 0xFF000000, 1, Linear);
  l.Red = c[0];
  l.Green = c[1];
  l.Blue = c[2];
  TLightSource& s = l.Light;
  // Positions in primitive units, then into pixels; z goes with the x axis.
  auto px = [&](float V) { return (FBoxPrimitives ? FBox.Left + V * FBox.Width() : V) * FSx + FOx; };
  auto py = [&](float V) { return (FBoxPrimitives ? FBox.Top + V * FBox.Height() : V) * FSy + FOy; };
  auto pz = [&](float V) {
    return (FBoxPrimitives ? V * std::sqrt((FBox.Width() * FBox.Width() + FBox.Height() * FBox.Height()) / 2) : V) * FSx;
  };
  if (dynamic_cast<TSVGFEDistantLight*>(light)) {
    s.Kind = lkDistant;
    s.Azimuth = Number(*light, "azimuth", 0);
    s.Elevation = Number(*light, "elevation", 0);
  } else {
    s.Kind = dynamic_cast<TSVGFESpotLight*>(light) ? lkSpot : lkPoint;
    s.X = px(Number(*light, "x", 0));
    s.Y = py(Number(*light, "y", 0));
    s.Z = pz(Number(*light, "z", 0));
    if (s.Kind == lkSpot) {
      s.PointsAtX = px(Number(*light, "pointsAtX", 0));
      s.PointsAtY = py(Number(*light, "pointsAtY", 0));
      s.PointsAtZ = pz(Number(*light, "pointsAtZ", 0));
      // A negative exponent would make the spot brightest away from its axis and without
      // bound at its side: out of range, it is the default.
      s.SpotExponent = Number(*light, "specularExponent", 1);
      if (!(s.SpotExponent >= 0)) s.SpotExponent = 1;
      s.HasConeAngle = light->HasAttr("limitingConeAngle");
      s.LimitingConeAngle = Number(*light, "limitingConeAngle", 90);
    }
  }
  return std::make_shared<TFilterImage>(Specular ? ov::SpecularLighting(In, l) : ov::DiffuseLighting(In, l));
}

}  // namespace

// ---------------------------------------------------------------------------------------------

namespace {

// One filter element ready to run: its chain of references, units, region and primitives.
struct TPreparedFilter {
  std::vector<TSVGFilter*> Chain;
  bool BoxPrimitives = false;
  TRectF Region;
  std::vector<TSVGFilterPrimitive*> Primitives;
};

enum TPrepareResult { prRun, prNothing, prPlain };

TPrepareResult PrepareFilter(TSVGFilter& Filter, TSVGGraphicElement& Element, const TRectF& Box, TPreparedFilter& P) {
  const std::vector<TSVGFilter*> chain = FilterChain(Filter);
  P.Chain = chain;
  const bool boxUnits = BoxUnits(chain, "filterUnits", true);
  const bool boxPrimitives = BoxUnits(chain, "primitiveUnits", false);
  P.BoxPrimitives = boxPrimitives;
  const bool hasBox = Box.Width() > 0 && Box.Height() > 0;
  if ((boxUnits || boxPrimitives) && !hasBox) return prNothing;
  // The region: each of x, y, width and height from the nearest filter of the chain that gives
  // it, else the default the first one holds.
  auto part = [&](const char* Name, TSVGLength* (TSVGGraphicElement::*Get)() const) -> TSVGLength& {
    TSVGFilter* f = ChainWith(chain, Name);
    return *((f ? f : &Filter)->*Get)();
  };
  TSVGLength& lx = part("x", &TSVGGraphicElement::GetXu);
  TSVGLength& ly = part("y", &TSVGGraphicElement::GetYu);
  TSVGLength& lw = part("width", &TSVGGraphicElement::GetWidthU);
  TSVGLength& lh = part("height", &TSVGGraphicElement::GetHeightU);
  const TRectF region = boxUnits ? TRectF::FromSize(Box.Left + BoxFraction(lx) * Box.Width(),
                                                    Box.Top + BoxFraction(ly) * Box.Height(),
                                                    BoxFraction(lw) * Box.Width(), BoxFraction(lh) * Box.Height())
                                 : TRectF::FromSize(lx.GetValue(), ly.GetValue(), lw.GetValue(), lh.GetValue());
  if (!(region.Width() > 0) || !(region.Height() > 0) || !std::isfinite(region.Left) || !std::isfinite(region.Top) ||
      !std::isfinite(region.Width()) || !std::isfinite(region.Height()))
    return prNothing;
  P.Region = region;
  // The primitives: those of the nearest filter of the chain that has any.
  std::vector<TSVGFilterPrimitive*>& primitives = P.Primitives;
  bool foreign = false;
  for (TSVGFilter* f : chain) {
    for (int i = 0; i < f->GetCount(); ++i) {
      if (auto* p = dynamic_cast<TSVGFilterPrimitive*>(f->GetItem(i))) primitives.push_back(p);
      else foreign = true;
    }
    if (!primitives.empty() || foreign) break;
  }
  if (primitives.empty()) return prNothing;
  // An feImage showing the filtered element itself (or what holds it) closes a loop: the filter
  // is left out and the content drawn as it is.
  for (TSVGFilterPrimitive* p : primitives)
    if (dynamic_cast<TSVGFEImage*>(p)) {
      std::string ref = p->Attr("href");
      if (ref.empty()) ref = p->Attr("xlink:href");
      TSVGElement* target = Element.FindReferencedElement(ParseLocalReference(ref));
      if (target && (target == &Element || target->HasDescendant(&Element))) return prPlain;
    }
  return prRun;
}

// What a chain of primitives costs per pixel.
double PrimitiveWeight(const std::vector<TSVGFilterPrimitive*>& Primitives) {
  double weight = 0;
  for (TSVGFilterPrimitive* p : Primitives) {
    const std::string tag = p->SVGTypeName();
    double w = 1;
    if (tag == "feMerge") {
      w = std::max(1, p->GetCount());
    } else if (tag == "feConvolveMatrix") {
      float ox = 3, oy = 3;
      NumberPair(*p, "order", ox, oy);
      w = std::clamp(double(ox), 1.0, double(kMaxConvolveOrder)) * std::clamp(double(oy), 1.0, double(kMaxConvolveOrder));
    } else if (tag == "feTurbulence") {
      w = 2 * std::clamp(double(Number(*p, "numOctaves", 1)), 1.0, double(kMaxOctaves));
    } else if (tag == "feDiffuseLighting" || tag == "feSpecularLighting" || tag == "feDropShadow") {
      w = 3;
    }
    weight += w;
  }
  return weight;
}

}  // namespace

void SVGApplyFilters(const std::vector<TSVGFilterItem>& Items, TSVGGraphicElement& Element, TCanvas& Canvas,
                     const TMatrix& M, const TRectF& Box, const TSVGFilterDrawContent& DrawContent,
                     const TSVGFilterDrawElement& DrawElement) {
  const TMatrix ctm = M * Canvas.GetMatrix();
  // Each filter element's own region; the image covers them all.
  std::vector<TPreparedFilter> prepared(Items.size());
  TRectF region;
  bool anyRegion = false, functions = false;
  float reach = 0;
  double weight = 0;
  for (size_t i = 0; i < Items.size(); ++i) {
    const TSVGFilterItem& item = Items[i];
    if (item.IsFunction) {
      functions = true;
      reach += SVGFilterFunctionReach(item.Function);
      weight += item.Function.Kind == TSVGFilterFunction::ffDropShadow ? 3 : 1;
      continue;
    }
    if (!item.Filter) return;
    switch (PrepareFilter(*item.Filter, Element, Box, prepared[i])) {
      case prNothing: return;
      case prPlain: DrawContent(Canvas, M); return;
      case prRun: break;
    }
    region = anyRegion ? TRectF::Union(region, prepared[i].Region) : prepared[i].Region;
    anyRegion = true;
    weight += PrimitiveWeight(prepared[i].Primitives);
  }
  if (functions) {
    // Functions have no region of their own: the box grown by what they spread (and a tenth,
    // for strokes and markers), within what the canvas shows.
    TRectF spread;
    if (Box.Width() > 0 || Box.Height() > 0) {
      spread = Box;
      spread.Inflate(reach + 0.1f * Box.Width() + 1, reach + 0.1f * Box.Height() + 1);
    }
    if (Canvas.GetWidth() > 0 && Canvas.GetHeight() > 0 && std::fabs(ctm.Determinant()) > 1e-12f) {
      const TRectF shown = TransformRect(TRectF(0, 0, float(Canvas.GetWidth()), float(Canvas.GetHeight())), ctm.Inverse());
      spread = spread.Width() > 0 ? TRectF::Intersect(spread, shown) : shown;
    }
    if (!(spread.Width() > 0) || !(spread.Height() > 0)) {
      if (!anyRegion) DrawContent(Canvas, M);
      if (!anyRegion) return;
    } else {
      region = anyRegion ? TRectF::Union(region, spread) : spread;
      anyRegion = true;
    }
  }
  if (!anyRegion) return;
  const double pixelBudget = std::min(double(SVGMaxFilterPixels), double(SVGMaxFilterWork) / std::max(1.0, weight));

  // The image: aligned with user space, scaled by the drawing matrix's scale factors.
  float sx = std::hypot(ctm.m11, ctm.m12), sy = std::hypot(ctm.m21, ctm.m22);
  bool aligned = std::fabs(ctm.m12) < 1e-6f && std::fabs(ctm.m21) < 1e-6f && ctm.m11 > 0 && ctm.m22 > 0;
  // filterRes counts for a filter element alone.
  if (TSVGFilter* f = Items.size() == 1 && !Items[0].IsFunction ? ChainWith(prepared[0].Chain, "filterRes") : nullptr) {
    const auto res = NumberList(BagText(*f, "filterRes"));
    if (res && (res->size() == 1 || res->size() == 2)) {
      const float rx = (*res)[0], ry = res->size() == 2 ? (*res)[1] : rx;
      if (!(rx > 0) || !(ry > 0)) return;
      sx = std::floor(rx) / region.Width();
      sy = std::floor(ry) / region.Height();
      aligned = false;
    }
  }
  if (!(sx > 0) || !(sy > 0) || !std::isfinite(sx) || !std::isfinite(sy)) return;
  {
    const double w = double(region.Width()) * sx, h = double(region.Height()) * sy;
    double k = 1;
    if (w > SVGMaxFilterSide) k = std::min(k, SVGMaxFilterSide / w);
    if (h > SVGMaxFilterSide) k = std::min(k, SVGMaxFilterSide / h);
    if (w * h * k * k > pixelBudget) k = std::min(k, std::sqrt(pixelBudget / (w * h)));
    if (k < 1) {
      sx = float(sx * k);
      sy = float(sy * k);
      aligned = false;
    }
  }
  // On an axis-aligned matrix the image lies on the device's pixel grid.
  const float fx = aligned ? ctm.m31 - std::floor(ctm.m31) : 0, fy = aligned ? ctm.m32 - std::floor(ctm.m32) : 0;
  const float left = region.Left * sx + fx, top = region.Top * sy + fy;
  // The region's far edges come from its size, so a region far from the origin keeps its width.
  const double x0d = std::floor(double(left) + 1e-3), y0d = std::floor(double(top) + 1e-3);
  const int W = std::clamp(ToPixel(std::ceil(double(left) + double(region.Width()) * sx - 1e-3) - x0d), 1,
                           SVGMaxFilterSide + 2);
  const int H = std::clamp(ToPixel(std::ceil(double(top) + double(region.Height()) * sy - 1e-3) - y0d), 1,
                           SVGMaxFilterSide + 2);
  const float ox = float(double(fx) - x0d), oy = float(double(fy) - y0d);
  const TMatrix off = TMatrix::CreateScaling(sx, sy) * TMatrix::CreateTranslation(ox, oy);

  // The content.
  auto source = std::make_shared<TFilterImage>(W, H);
  {
    TBitmap bmp(W, H);
    {
      TCanvas& canvas = bmp.Canvas();
      TCanvasSceneGuard scene(canvas);
      if (!scene.Active()) return;
      DrawContent(canvas, off);
    }
    for (int y = 0; y < H; ++y) {
      const uint32_t* row = bmp.ScanLine(y);
      float* d = source->At(0, y);
      for (int x = 0; x < W; ++x, d += 4) {
        const uint32_t px = row[x];
        d[0] = float((px >> 16) & 0xFF) / 255;
        d[1] = float((px >> 8) & 0xFF) / 255;
        d[2] = float(px & 0xFF) / 255;
        d[3] = float(px >> 24) / 255;
      }
    }
  }

  // Each item takes what the one before gave as its source graphic.
  TImagePtr current = source;
  for (size_t i = 0; i < Items.size(); ++i) {
    if (Items[i].IsFunction) {
      auto next = std::make_shared<TFilterImage>(*current);
      SVGApplyFilterFunction(*next, Items[i].Function, sx, sy, Element.GetEffectiveCurrentColor());
      current = next;
      continue;
    }
    TFilterRun run(Element, Box, prepared[i].Region, sx, sy, ox, oy, W, H, prepared[i].BoxPrimitives, DrawElement);
    run.SetSource(current);
    std::optional<TResult> result = run.Run(prepared[i].Primitives);
    if (!result) return;
    current = result->Image;
    if (result->Space == spLinear) {
      auto copy = std::make_shared<TFilterImage>(*current);
      ConvertSpace(*copy, false);
      current = copy;
    }
  }
  const TFilterImage& final = *current;

  TBitmap out(W, H);
  for (int y = 0; y < H; ++y) {
    uint32_t* row = out.ScanLine(y);
    const float* s = final.At(0, y);
    for (int x = 0; x < W; ++x, s += 4) {
      const float a = std::clamp(s[3], 0.0f, 1.0f);
      auto byte = [&](float v) { return uint32_t(std::lround(std::clamp(v, 0.0f, a) * 255)); };
      row[x] = (uint32_t(std::lround(a * 255)) << 24) | (byte(s[0]) << 16) | (byte(s[1]) << 8) | byte(s[2]);
    }
  }
  // Pixels back into the canvas: the image's own matrix undone, then the element's.
  TMatrix back = off.Inverse() * ctm;
  if (aligned) {
    back.m31 = std::round(back.m31);
    back.m32 = std::round(back.m32);
  }
  TCanvasStateGuard state(Canvas);
  Canvas.SetMatrix(back);
  Canvas.DrawBitmap(out, out.BoundsF(), out.BoundsF(), 1, false);
}

}  // namespace ov
