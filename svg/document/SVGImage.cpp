#include "svg/document/SVGImage.h"

#include <algorithm>
#include <cmath>
#include <exception>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <vector>

#include <zlib.h>

#include "platform/core/Base64.h"
#include "platform/core/StrUtils.h"
#include "platform/graphics/Canvas.h"
#include "svg/document/SVGDocument.h"
#include "platform/xml/XmlDom.h"
#include "svg/values/SVGNumbers.h"
#include "svg/values/SVGXmlHelpers.h"

namespace ov {

namespace fs = std::filesystem;

namespace {

// Files larger than this are not read: no picture or drawing needs them, and reading one
// whole would only exhaust memory.
constexpr std::uintmax_t kMaxLinkedFileSize = std::uintmax_t(256) << 20;

// A linked SVG is drawn at up to this many times its element's box, and at most this many
// pixels (unless its own size is larger).
constexpr float kRasteriseZoom = 8;
constexpr double kRasteriseBudget = 2048.0 * 2048.0;

// Linked and embedded SVG documents that are being loaded on this thread, outermost first. A
// document that links (directly or through others) to one of these is refused, which ends a
// cycle after its first round; the depth limit ends long chains of distinct files.
constexpr size_t kMaxLinkDepth = 8;
struct TLinkChain {
  std::vector<std::string> Files;  // canonical paths; "" for an embedded document
};
thread_local TLinkChain gLinks;

class TLinkScope {
 public:
  explicit TLinkScope(std::string File) { gLinks.Files.push_back(std::move(File)); }
  ~TLinkScope() { gLinks.Files.pop_back(); }
  TLinkScope(const TLinkScope&) = delete;
  TLinkScope& operator=(const TLinkScope&) = delete;
};

bool MayEnterLink(const std::string& File) {
  if (gLinks.Files.size() >= kMaxLinkDepth) return false;
  return File.empty() || std::find(gLinks.Files.begin(), gLinks.Files.end(), File) == gLinks.Files.end();
}

// A document embedded as a data: URI has no folder of its own, so it links no files.
bool InsideEmbeddedDocument() { return !gLinks.Files.empty() && gLinks.Files.back().empty(); }

// The side bound at the current nesting: halved per level, so pictures inside linked
// documents cannot add up to more than a few times the memory of one top-level picture.
int MaxSide() { return std::max(64, SVGMaxImageSide >> gLinks.Files.size()); }

// A file: URL's local path ("" when it names another host or no absolute path).
std::string FileURLPath(std::string_view URL) {
  std::string_view rest = URL.substr(5);
  if (rest.substr(0, 2) == "//") {
    rest.remove_prefix(2);
    const size_t slash = rest.find('/');
    if (slash == std::string_view::npos) return {};
    const std::string_view host = rest.substr(0, slash);
    if (!host.empty() && !SameText(host, "localhost")) return {};
    rest.remove_prefix(slash);
  }
  rest = rest.substr(0, rest.find_first_of("?#"));
  std::string path = PercentDecode(rest);
  return fs::path(path).is_absolute() ? path : std::string();
}

// Whether Path lies in Folder (both canonical), compared by whole components.
bool IsInside(const fs::path& Path, const fs::path& Folder) {
  auto folderIt = Folder.begin();
  for (auto it = Path.begin(); it != Path.end() && folderIt != Folder.end(); ++it, ++folderIt)
    if (*it != *folderIt) return false;
  return folderIt == Folder.end();
}

// The size a linked document draws at: its view box, else its own absolute width and height,
// else Fallback.
TSizeF LinkedDocumentSize(TSVGDocument& Document, const TSizeF& Fallback) {
  if (Document.GetViewBoxSpecified()) {
    TSVGViewBox* box = Document.GetViewBox();
    return TSizeF(box->GetWidth()->GetValue(), box->GetHeight()->GetValue());
  }
  TSVGLength* w = Document.GetWidthU();
  TSVGLength* h = Document.GetHeightU();
  if (!w->GetIsPercent() && !h->GetIsPercent() && w->GetValue() > 0 && h->GetValue() > 0)
    return TSizeF(w->GetValue(), h->GetValue());
  return Fallback;
}

std::string ReadWholeFile(const std::string& File) {
  std::ifstream in(File, std::ios::binary);
  if (!in) throw std::runtime_error("cannot open " + File);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

}  // namespace

bool IsGzip(std::string_view Bytes) {
  return Bytes.size() >= 2 && uint8_t(Bytes[0]) == 0x1f && uint8_t(Bytes[1]) == 0x8b;
}

std::string Gunzip(std::string_view Bytes) {
  z_stream z{};
  if (inflateInit2(&z, 16 + MAX_WBITS) != Z_OK) throw std::runtime_error("inflateInit2");
  struct TEnd {
    z_stream* Z;
    ~TEnd() { inflateEnd(Z); }
  } end{&z};
  z.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(Bytes.data()));
  z.avail_in = uInt(Bytes.size());
  std::string out;
  char buffer[65536];
  for (;;) {
    z.next_out = reinterpret_cast<Bytef*>(buffer);
    z.avail_out = sizeof buffer;
    const int rc = inflate(&z, Z_NO_FLUSH);
    if (rc != Z_OK && rc != Z_STREAM_END) throw std::runtime_error("corrupt gzip data");
    out.append(buffer, sizeof buffer - z.avail_out);
    if (out.size() > kMaxLinkedFileSize) throw std::runtime_error("gzip data too large");
    if (rc == Z_STREAM_END) return out;
    if (z.avail_in == 0 && z.avail_out != 0) throw std::runtime_error("truncated gzip data");
  }
}

std::string ResolveLinkedFile(std::string_view Reference, const std::string& BaseFolder, bool AllowAnyLocalFile) {
  const std::string_view ref = svgdetail::TrimBlank(Reference);
  if (ref.empty() || ref.find('\0') != std::string_view::npos) return {};
  // Nothing is fetched from the network.
  if (StartsText("http:", ref) || StartsText("https:", ref)) return {};
  fs::path path;
  if (StartsText("file:", ref)) {
    if (!AllowAnyLocalFile) return {};
    path = FileURLPath(ref);
    if (path.empty()) return {};
  } else {
    path = std::string(ref);
    if (path.is_absolute() && !AllowAnyLocalFile) return {};
  }
  std::error_code ec;
  const fs::path base = BaseFolder.empty() ? fs::current_path(ec) : fs::path(BaseFolder);
  if (ec) return {};
  const fs::path real = fs::canonical(path.is_absolute() ? path : base / path, ec);
  if (ec || !fs::is_regular_file(real, ec)) return {};
  if (!AllowAnyLocalFile) {
    // Canonical forms on both sides: "..", "." and symbolic links are already followed.
    const fs::path realBase = fs::canonical(base, ec);
    if (ec || !IsInside(real, realBase)) return {};
  }
  return real.string();
}

bool ReadLinkedFile(const std::string& Reference, const std::string& BaseFolder, bool AllowAnyLocalFile, size_t Limit,
                    std::string& Bytes, std::string* Path) {
  TDataURI data;
  if (SplitDataURI(Reference, data)) {
    try {
      Bytes = DecodeDataURIPayload(data);
    } catch (...) {
      return false;
    }
    return Bytes.size() <= Limit;
  }
  const std::string path = ResolveLinkedFile(Reference, BaseFolder, AllowAnyLocalFile);
  if (path.empty()) return false;
  std::error_code ec;
  const std::uintmax_t size = fs::file_size(path, ec);
  if (ec || size > Limit) return false;
  try {
    Bytes = ReadWholeFile(path);
  } catch (const std::exception&) {
    return false;
  }
  if (Path) *Path = path;
  return true;
}

// ---------------------------------------------------------------------------------------------
// Element

void TSVGImage::PublishProperties(TPropertyBuilder<TSVGImage>& B) {
  B.String("Reference", &TSVGImage::GetReference, &TSVGImage::SetReference, std::string());
}

TSVGImage::TSVGImage(TSVGDocument* aOwner) : TSVGCustomViewBox(aOwner) {
  FAspectRatio->SetAlign(saXMidYMid);
  FAspectRatio->SetSlice(false);
}

TSVGImage::~TSVGImage() = default;

void TSVGImage::SetReference(const std::string& Value) {
  if (Value == FReference) return;
  FReference = Value;
  LoadImage();
  Changed(this);
}

TSVGOptions TSVGImage::LinkOptions() const { return FOwner ? FOwner->GetOptions() : SVGDefaultOptions; }

std::string TSVGImage::LinkBaseFolder() const { return FOwner ? FOwner->GetBaseFolder() : std::string(); }

void TSVGImage::LoadImage() {
  if (StartsText("data:", FReference)) {
    if (!FBitmap) FBitmap = std::make_unique<TBitmap>(1, 1);
    try {
      LoadDataURI();
    } catch (const std::exception&) {
      // Undecodable data keeps the picture there was.
    }
    return;
  }
  const std::string file =
      FReference.empty() ? std::string()
                         : ResolveLinkedFile(FReference, LinkBaseFolder(), LinkOptions().Contains(soAllowLocalFiles));
  // Only the exact extensions count: 'logo.SVG' goes to the raster codecs.
  const std::string ext = ExtractFileExt(FReference);
  const bool svg = ext == ".svg" || ext == ".svgz";
  FIntrinsicSize = TSizeF(0, 0);
  FUnfitted = false;
  if (file.empty() || InsideEmbeddedDocument() || (svg && !MayEnterLink(file))) {
    FBitmap.reset();
    return;
  }
  if (!FBitmap) FBitmap = std::make_unique<TBitmap>(1, 1);
  try {
    std::error_code ec;
    const std::uintmax_t size = fs::file_size(file, ec);
    if (ec || size > kMaxLinkedFileSize) return;
    if (svg) {
      const int limit = MaxSide();
      TLinkScope link(file);
      TSVGDocument doc;
      doc.SetOptions(doc.GetOptions() + (LinkOptions() * (SVGRecommendationOptions + soAllowLocalFiles)));
      LoadSVGBytes(doc, ReadWholeFile(file), fs::path(file).parent_path().string());
      Rasterise(doc, limit);
    } else {
      auto picture = std::make_unique<TBitmap>();
      picture->LoadFromFile(file);
      SetPicture(std::move(picture));
    }
  } catch (const std::exception&) {
    // An unreadable or undecodable file keeps the picture there was.
  }
}

// Whether Bytes (inflated) read like an XML document rather than a raster picture: markup
// after an optional byte-order mark and blanks.
bool LooksLikeMarkup(const std::string& Bytes) {
  size_t i = Bytes.compare(0, 3, "\xEF\xBB\xBF") == 0 ? 3 : 0;
  while (i < Bytes.size() && (Bytes[i] == ' ' || Bytes[i] == '\t' || Bytes[i] == '\r' || Bytes[i] == '\n')) ++i;
  return i < Bytes.size() && Bytes[i] == '<';
}

// Whether a data: URI names no media type ("data:;base64,..." or "data:,..."), for which the
// splitter reports its default.
bool UntypedDataURI(std::string_view URI) {
  const size_t comma = URI.find(',');
  const std::string_view header = URI.substr(5, comma == std::string_view::npos ? std::string_view::npos : comma - 5);
  const std::string_view type = header.substr(0, header.find(';'));
  return type.find('/') == std::string_view::npos;
}

void TSVGImage::LoadDataURI() {
  TDataURI parts;
  const std::string_view uri = svgdetail::TrimBlank(FReference);
  if (!SplitDataURI(uri, parts)) return;
  // Without a media type ("data:;base64,...") the content tells the format, as for a linked
  // file; a named type other than a picture is not drawn.
  const bool untyped = UntypedDataURI(uri);
  if (!untyped && !StartsText("image/", parts.MediaType)) return;
  const std::string bytes = DecodeDataURIPayload(parts);
  const bool svg = untyped ? LooksLikeMarkup(IsGzip(bytes) ? Gunzip(bytes) : bytes)
                           : SameText(parts.MediaType, "image/svg+xml");
  if (svg) {
    if (!MayEnterLink(std::string())) return;
    const int limit = MaxSide();
    TLinkScope link{std::string()};
    TSVGDocument doc;
    // A picture in SVG is drawn by the rules its host is drawn by (filters, masks, ...).
    doc.SetOptions(doc.GetOptions() + (LinkOptions() * SVGRecommendationOptions));
    LoadSVGBytes(doc, bytes, std::string());
    Rasterise(doc, limit);
    return;
  }
  auto picture = std::make_unique<TBitmap>();
  picture->LoadFromBytes(bytes);
  SetPicture(std::move(picture));
}

void TSVGImage::LoadSVGBytes(TSVGDocument& Document, const std::string& Bytes, const std::string& Folder) {
  TStringStream stream(IsGzip(Bytes) ? Gunzip(Bytes) : Bytes);
  IXMLDocument xml = NewXMLDocument();
  xml.LoadFromStream(stream);
  // Set before the tree is read: pictures inside the linked document resolve against its folder.
  Document.SetBaseFolder(Folder);
  Document.LoadFromXML(xml);
}

void TSVGImage::Rasterise(TSVGDocument& Document, int Limit) {
  const TSizeF own = LinkedDocumentSize(Document, TSizeF(GetWidth(), GetHeight()));
  if (!(own.Width > 0 && own.Height > 0 && std::isfinite(own.Width) && std::isfinite(own.Height))) return;
  FIntrinsicSize = own;
  FUnfitted = !Document.GetViewBoxSpecified();
  // Drawn once here and only scaled later, so with room for enlargement: up to a few times the
  // element's box (its own size when the box is not given yet), within a pixel budget, never
  // below the document's own size.
  float ew = GetWidth(), eh = GetHeight();
  if (!(ew > 0)) ew = eh > 0 ? eh * own.Width / own.Height : own.Width;
  if (!(eh > 0)) eh = ew * own.Height / own.Width;
  float s = 1;
  if (ew > 0 && eh > 0) {
    const float zoom = kRasteriseZoom * std::max(ew / own.Width, eh / own.Height);
    const float budget = float(std::sqrt(kRasteriseBudget / (double(own.Width) * own.Height)));
    s = std::max(1.0f, std::min(zoom, budget));
  }
  s = std::min({s, Limit / own.Width, Limit / own.Height});
  const int w = std::clamp(int(own.Width * s), 1, Limit);
  const int h = std::clamp(int(own.Height * s), 1, Limit);
  auto picture = std::make_unique<TBitmap>(w, h);
  {
    TCanvas& canvas = picture->Canvas();
    TCanvasSceneGuard scene(canvas);
    if (!scene.Active()) return;
    canvas.Clear(0);
    const TRectF r(0, 0, own.Width, own.Height);
    const TMatrix m = Document.GetViewMatrix(r) * TMatrix::CreateScaling(w / own.Width, h / own.Height);
    Document.Draw(m, &canvas, TRectF(0, 0, float(w), float(h)));
  }
  FBitmap = std::move(picture);
}

void TSVGImage::SetPicture(std::unique_ptr<TBitmap> Picture) {
  const int limit = MaxSide();
  const int w = Picture->GetWidth(), h = Picture->GetHeight();
  FIntrinsicSize = TSizeF(float(w), float(h));
  FUnfitted = false;
  if (w > limit || h > limit) {
    const double s = std::min(double(limit) / w, double(limit) / h);
    auto scaled = std::make_unique<TBitmap>(std::max(1, int(w * s)), std::max(1, int(h * s)));
    TCanvasSceneGuard scene(scaled->Canvas());
    if (scene.Active()) scaled->Canvas().DrawBitmap(*Picture, Picture->BoundsF(), scaled->BoundsF(), 1, false);
    Picture = std::move(scaled);
  }
  FBitmap = std::move(Picture);
}

// ---------------------------------------------------------------------------------------------
// Placement and drawing

TRectF TSVGImage::PlacementRect(float Width, float Height) const {
  const TRectF box(0, 0, Width, Height);
  const float bw = FBitmap ? float(FBitmap->GetWidth()) : 0, bh = FBitmap ? float(FBitmap->GetHeight()) : 0;
  if (FUnfitted && GetOptions().Contains(soSVGRules) && FIntrinsicSize.Width > 0 && FIntrinsicSize.Height > 0)
    return TRectF(0, 0, FIntrinsicSize.Width, FIntrinsicSize.Height);
  const TSVGAlign align = FAspectRatio->GetAlign();
  if (align == saNone || !(bw > 0 && bh > 0)) return box;
  const float s = FAspectRatio->GetSlice() ? std::max(Width / bw, Height / bh) : std::min(Width / bw, Height / bh);
  const float pw = bw * s, ph = bh * s;
  float dx = 0, dy = 0;
  switch (align) {
    case saXMidYMin:
    case saXMidYMid:
    case saXMidYMax: dx = (Width - pw) / 2; break;
    case saXMaxYMin:
    case saXMaxYMid:
    case saXMaxYMax: dx = Width - pw; break;
    default: break;
  }
  switch (align) {
    case saXMinYMid:
    case saXMidYMid:
    case saXMaxYMid: dy = (Height - ph) / 2; break;
    case saXMinYMax:
    case saXMidYMax:
    case saXMaxYMax: dy = Height - ph; break;
    default: break;
  }
  return TRectF(dx, dy, dx + pw, dy + ph);
}

void TSVGImage::Draw(const TMatrix& aMatrix, TCanvas* Canvas, const TRectF& aRect) {
  if (!ShouldDraw()) return;
  TCanvasStateGuard scope(Canvas);
  // The picture is placed by x, y inside the own transform: no view-box mapping applies, and a
  // sliced picture is cut at the box.
  ClipToViewport(FMatrix * aMatrix, Canvas, aRect);
  Render(aMatrix, Canvas, aRect);
}

bool TSVGImage::DrawShape(const TMatrix& M, TCanvas* Canvas, const TRectF& aRect) {
  (void)aRect;
  const TRectF b = GetBoundsRect();
  if (!(b.Width() > 0 && b.Height() > 0) || !FBitmap || FBitmap->IsEmpty()) return false;
  const TMatrix old = Canvas->GetMatrix();
  Canvas->SetMatrix(TMatrix::CreateTranslation(b.Left, b.Top) * M * old);
  const TRectF place = PlacementRect(b.Width(), b.Height());
  // Nearest-pixel scaling shows the pixels of an enlarged picture; a picture drawn at or below
  // its own resolution (such as a linked drawing rasterised for the size) stays smooth.
  const bool pixelated = GetPixelatedImages() && float(FBitmap->GetWidth()) < place.Width() * StrokeScale(M);
  Canvas->DrawBitmap(*FBitmap, FBitmap->BoundsF(), place, GetAbsoluteOpacity() * GetBrush()->GetOpacity(),
                     pixelated);
  Canvas->SetMatrix(old);
  return true;
}

// ---------------------------------------------------------------------------------------------
// Hit-testing: the painted part of the picture counts.

TRectF TSVGImage::PaintedRect() {
  const TRectF b = GetBoundsRect();
  if (!(b.Width() > 0 && b.Height() > 0) || !FBitmap || FBitmap->IsEmpty()) return TRectF();
  const TRectF d = PlacementRect(b.Width(), b.Height());
  return TRectF(std::max(b.Left, b.Left + d.Left), std::max(b.Top, b.Top + d.Top), std::min(b.Right, b.Left + d.Right),
                std::min(b.Bottom, b.Top + d.Bottom));
}

TSVGGraphicElement* TSVGImage::ElementAtPos(const TMatrix& aMatrix, TCanvas* Canvas, const TPointF& Pt,
                                            const TRectF& aRect, TSVGFindOptions Options) {
  // Like Draw: no view-box mapping.
  return TSVGGraphicElement::ElementAtPos(aMatrix, Canvas, Pt, aRect, Options);
}

TSVGGraphicElement* TSVGImage::HitTestTree(const TMatrix& aMatrix, TCanvas* Canvas, TSVGFindOptions Options,
                                           const TRectF& aRect, const TPointF& Pt) {
  // A picture is a leaf: it answers for itself, not as a group around its descriptions.
  return TSVGGraphicElement::HitTestTree(aMatrix, Canvas, Options, aRect, Pt);
}

TSVGGraphicElement* TSVGImage::HitTestSelf(const TMatrix& M, TCanvas* Canvas, TSVGFindOptions Options,
                                           const TRectF& aRect, const TPointF& Pt) {
  (void)Canvas, (void)Options, (void)aRect;
  const TRectF r = PaintedRect();
  if (!(r.Width() > 0 && r.Height() > 0)) return nullptr;
  TPathData area;
  area.AddRectangle(r, 0, 0);
  area.ApplyMatrix(M);
  return area.PtInPath(Pt) ? DoElementFound(this) : nullptr;
}

// ---------------------------------------------------------------------------------------------
// Reading, writing, assignment

void TSVGImage::ReadAttributes(const IXMLNode& Node) {
  TSVGCustomViewBox::ReadAttributes(Node);
  FReference = ReadReferenceAttribute(Node, "href", std::string(), "xlink");
  // SVG 2 writes the link without the XLink namespace.
  if (FReference.empty()) FReference = ReadReferenceAttribute(Node, "href", std::string());
  // A side is given by a length that reads (written back, an unreadable side would be left out
  // and read as "auto" next time).
  const bool hasWidth = HasLengthAttribute(Node, "width"), hasHeight = HasLengthAttribute(Node, "height");
  // A size that is not given must not shape the rasterising of a linked drawing.
  if (!hasWidth) FWidth->SetPixels(0);
  if (!hasHeight) FHeight->SetPixels(0);
  LoadImage();
  SizeFromPicture(hasWidth, hasHeight);
}

void TSVGImage::SizeFromPicture(bool HasWidth, bool HasHeight) {
  const float iw = FIntrinsicSize.Width, ih = FIntrinsicSize.Height;
  if ((HasWidth && HasHeight) || !(iw > 0) || !(ih > 0)) return;
  if (!HasWidth) FWidth->SetPixels(HasHeight ? GetHeight() * iw / ih : iw);
  if (!HasHeight) FHeight->SetPixels(HasWidth ? GetWidth() * ih / iw : ih);
}

void TSVGImage::WriteAttributes(IXMLNode& Node) {
  TSVGCustomViewBox::WriteAttributes(Node);
  if (!FViewBox->GetSpecified()) {
    const std::string aspect = FAspectRatio->ToString(IsCompactExport());
    WriteAttribute(Node, "preserveAspectRatio", aspect, aspect.empty(), true);
  }
  WriteXYWH(Node);
  // A side left out reads back as the picture's own: a zero side of a picture that has a size
  // must be written to stay zero.
  if (FIntrinsicSize.Width > 0 && FIntrinsicSize.Height > 0) {
    if (GetWidth() == 0 && !Node.HasAttribute("width")) Node.SetAttribute("width", "0");
    if (GetHeight() == 0 && !Node.HasAttribute("height")) Node.SetAttribute("height", "0");
  }
  if (FReference.empty())
    Node.RemoveAttribute("href", XLinkNamespaceURI);
  else
    Node.SetAttribute("xlink:href", XLinkNamespaceURI, FReference);
}

void TSVGImage::Clear() {
  TUpdateGuard update(this);
  TSVGCustomViewBox::Clear();
  FReference.clear();
  FBitmap.reset();
  FIntrinsicSize = TSizeF(0, 0);
  FUnfitted = false;
}

void TSVGImage::AssignProperties(const TPersistent* Source) {
  if (auto* src = dynamic_cast<const TSVGImage*>(Source)) {
    FReference = src->FReference;
    if (src->FBitmap) {
      if (!FBitmap) FBitmap = std::make_unique<TBitmap>(1, 1);
      FBitmap->Assign(*src->FBitmap);
    }
  }
  TSVGCustomViewBox::AssignProperties(Source);
}

}  // namespace ov
