#pragma once
// The image element: one picture (a data: URI, a raster file or an SVG file rasterised once
// when it is loaded) painted into the element's box under its preserveAspectRatio.
//
// Linked files are outside input, so a reference may only name a regular file inside the
// folder of the document that links it (after following ".." and symbolic links); absolute
// paths and file: URLs need the document option soAllowLocalFiles, and nothing is ever fetched
// from the network. A document embedded as a data: URI links no files. A reference that may
// not be read behaves as a missing file.

#include <memory>
#include <string>
#include <string_view>

#include "platform/graphics/Bitmap.h"
#include "svg/document/SVGStructure.h"

namespace ov {

// Pictures larger than this many pixels a side are scaled down to it when they are loaded.
inline constexpr int SVGMaxImageSide = 8096;

// The canonical path of the regular file Reference names, or "" when it names none that may be
// read: relative references resolve against BaseFolder (the current directory when empty) and
// must stay inside it unless AllowAnyLocalFile; absolute paths and file: URLs need
// AllowAnyLocalFile; http: and https: URLs are never files.
std::string ResolveLinkedFile(std::string_view Reference, const std::string& BaseFolder, bool AllowAnyLocalFile);

// Whether Bytes start like a gzip stream (an .svgz file).
bool IsGzip(std::string_view Bytes);
// Bytes inflated; std::runtime_error on corrupt or truncated data, or when the result would pass
// the linked-file size bound (a small file may expand enormously).
std::string Gunzip(std::string_view Bytes);

// The bytes of the file Reference names, under ResolveLinkedFile's rules, or of a data: URI;
// false when it may not be read, is missing, cannot be decoded or is larger than Limit. Path, when
// given, receives the file's canonical path (left alone for a data: URI).
bool ReadLinkedFile(const std::string& Reference, const std::string& BaseFolder, bool AllowAnyLocalFile, size_t Limit,
                    std::string& Bytes, std::string* Path = nullptr);

class TSVGImage : public TSVGCustomViewBox {
  OV_CLASS(TSVGImage, TSVGCustomViewBox)

 public:
  static void PublishProperties(TPropertyBuilder<TSVGImage>& B);
  explicit TSVGImage(TSVGDocument* aOwner);
  ~TSVGImage() override;
  static TSVGElementType SVGType() { return etImage; }
  TSVGElementType GetSVGType() const override { return SVGType(); }
  static TSVGElementTypes ChildSVGTypes() { return SVGDescriptiveTypes; }
  TSVGElementTypes GetChildSVGTypes() const override { return ChildSVGTypes(); }

  const std::string& GetReference() const { return FReference; }
  // A different text is stored and loaded; the same text does not reload.
  void SetReference(const std::string& Value);
  // The loaded picture, or nil.
  TBitmap* GetBitmap() const { return FBitmap.get(); }
  // (Re)loads the picture from the reference; errors are swallowed and keep the picture there
  // was, a missing or refused file leaves none.
  virtual void LoadImage();
  // Where the picture lands in a box of Width x Height at (0, 0) under the aspect ratio.
  TRectF PlacementRect(float Width, float Height) const;

  void Clear() override;
  void AssignProperties(const TPersistent* Source) override;
  using TSVGCustomViewBox::Draw;
  void Draw(const TMatrix& aMatrix, TCanvas* Canvas, const TRectF& aRect) override;
  using TSVGCustomViewBox::ElementAtPos;
  TSVGGraphicElement* ElementAtPos(const TMatrix& aMatrix, TCanvas* Canvas, const TPointF& Pt, const TRectF& aRect,
                                   TSVGFindOptions Options) override;

 protected:
  void ReadAttributes(const IXMLNode& Node) override;
  void WriteAttributes(IXMLNode& Node) override;
  bool IsOwnAttribute(std::string_view Name) const override {
    return IsXYWH(Name) || Name == "href" || TSVGCustomViewBox::IsOwnAttribute(Name);
  }
  bool DrawShape(const TMatrix& M, TCanvas* Canvas, const TRectF& aRect) override;
  TSVGGraphicElement* HitTestTree(const TMatrix& aMatrix, TCanvas* Canvas, TSVGFindOptions Options,
                                  const TRectF& aRect, const TPointF& Pt) override;
  TSVGGraphicElement* HitTestSelf(const TMatrix& M, TCanvas* Canvas, TSVGFindOptions Options, const TRectF& aRect,
                                  const TPointF& Pt) override;

 private:
  void LoadDataURI();
  // Loads SVG text (gzip-compressed or plain) into Document; links in it resolve against Folder.
  void LoadSVGBytes(TSVGDocument& Document, const std::string& Bytes, const std::string& Folder);
  // A width or height left out (or "auto") takes the picture's own size: both sides when both
  // are missing, else the missing one keeps the picture's proportions.
  void SizeFromPicture(bool HasWidth, bool HasHeight);
  // Draws Document into a new picture at its own size, or larger so the picture stays sharp
  // when the element's box enlarges it; at most Limit pixels a side.
  void Rasterise(TSVGDocument& Document, int Limit);
  // Replaces the picture, scaled down to the size bound first.
  void SetPicture(std::unique_ptr<TBitmap> Picture);
  TSVGOptions LinkOptions() const;
  std::string LinkBaseFolder() const;
  // The painted area in the element's user space: the placement clipped to the box.
  TRectF PaintedRect();

  std::string FReference;
  std::unique_ptr<TBitmap> FBitmap;
  // The loaded picture's own size in user units (before any scaling down); empty when none.
  TSizeF FIntrinsicSize;
  // The picture is a drawing without a view box: by SVG's rules it keeps its own user units
  // inside the image's viewport (placed at its top-left corner and cut at its edges) instead of
  // being fitted into it.
  bool FUnfitted = false;
};

}  // namespace ov
