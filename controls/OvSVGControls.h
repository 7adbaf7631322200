#pragma once
// The controls an SVG document is converted into: a layout, the shape controls (every shape
// element becomes a TOvSVGPath), a text control that paints its own copy of the text element,
// and an image. Each carries the id of its element (SVGID) and an extra transform appended to
// its own local matrix (SVGMatrix).

#include <memory>
#include <string>

#include "platform/ui/Layouts.h"
#include "platform/ui/Shapes.h"
#include "svg/geometry/OvPathData.h"

namespace ov {

class TSVGText;

// "a b c d e f" of an affine matrix; the identity reads back from any text that is not six
// numbers.
std::string MatrixToText(const TMatrix& M);
TMatrix MatrixFromText(const std::string& Text);

// What the generated control classes add to their platform base.
template <class Base, class Self>
class TOvSVGControlBase : public Base {
 public:
  explicit TOvSVGControlBase(TComponent* AOwner) : Base(AOwner) {}
  static void PublishProperties(TPropertyBuilder<Self>& B) {
    B.String("SVGID", &Self::GetSVGID, &Self::SetSVGID, "");
    B.String(
         "SVGMatrix", [](const Self& S) { return MatrixToText(S.GetSVGMatrix()); },
         [](Self& S, const std::string& V) { S.SetSVGMatrix(MatrixFromText(V)); })
        .Stored([](const Self& S) { return !S.GetSVGMatrix().IsIdentity(); });
  }

  const std::string& GetSVGID() const { return FSVGID; }
  void SetSVGID(const std::string& Value) { FSVGID = Value; }
  const TMatrix& GetSVGMatrix() const { return FSVGMatrix; }
  void SetSVGMatrix(const TMatrix& Value) {
    FSVGMatrix = Value;
    this->MatrixChanged();
  }

 protected:
  // The control's own local matrix, then SVGMatrix.
  void MatrixChanged() override {
    if (FInMatrixChange) return;
    FInMatrixChange = true;
    try {
      this->FLocalMatrix = this->CalcLocalMatrix() * FSVGMatrix;
      this->RecalcAbsolute();
      this->RepaintAfterMatrix();
    } catch (...) {
      FInMatrixChange = false;
      throw;
    }
    FInMatrixChange = false;
  }

 private:
  std::string FSVGID;
  TMatrix FSVGMatrix;
  bool FInMatrixChange = false;
};

// Shapes start with SVG's defaults: an opaque black fill and no stroke.
template <class Base, class Self>
class TOvSVGShapeBase : public TOvSVGControlBase<Base, Self> {
 public:
  explicit TOvSVGShapeBase(TComponent* AOwner) : TOvSVGControlBase<Base, Self>(AOwner) {
    this->GetFill().SetDefaultColor(0xFF000000);
    this->GetFill().SetColor(0xFF000000);
    this->GetStroke().SetDefaultKind(bkNone);
    this->GetStroke().SetKind(bkNone);
  }
};

class TOvSVGLayout : public TOvSVGControlBase<TLayout, TOvSVGLayout> {
  OV_CLASS(TOvSVGLayout, TLayout)
 public:
  explicit TOvSVGLayout(TComponent* AOwner) : TOvSVGControlBase(AOwner) {}
};

class TOvSVGCircle : public TOvSVGShapeBase<TCircle, TOvSVGCircle> {
  OV_CLASS(TOvSVGCircle, TCircle)
 public:
  explicit TOvSVGCircle(TComponent* AOwner) : TOvSVGShapeBase(AOwner) {}
};

class TOvSVGEllipse : public TOvSVGShapeBase<TEllipse, TOvSVGEllipse> {
  OV_CLASS(TOvSVGEllipse, TEllipse)
 public:
  explicit TOvSVGEllipse(TComponent* AOwner) : TOvSVGShapeBase(AOwner) {}
};

class TOvSVGLine : public TOvSVGShapeBase<TLine, TOvSVGLine> {
  OV_CLASS(TOvSVGLine, TLine)
 public:
  explicit TOvSVGLine(TComponent* AOwner) : TOvSVGShapeBase(AOwner) {}
};

class TOvSVGRectangle : public TOvSVGShapeBase<TRectangle, TOvSVGRectangle> {
  OV_CLASS(TOvSVGRectangle, TRectangle)
 public:
  explicit TOvSVGRectangle(TComponent* AOwner) : TOvSVGShapeBase(AOwner) {}
};

class TOvSVG_Image : public TOvSVGControlBase<TImage, TOvSVG_Image> {
  OV_CLASS(TOvSVG_Image, TImage)
 public:
  explicit TOvSVG_Image(TComponent* AOwner) : TOvSVGControlBase(AOwner) {}
};

// How TOvSVGPath places its Data in the shape rectangle.
enum TPathWrapMode : uint8_t { pwOriginal, pwFit, pwStretch, pwTile };
OV_ENUM_INFO(TPathWrapMode, "Original", "Fit", "Stretch", "Tile")

class TOvSVGPath : public TOvSVGShapeBase<TShape, TOvSVGPath> {
  OV_CLASS(TOvSVGPath, TShape)
 public:
  static void PublishProperties(TPropertyBuilder<TOvSVGPath>& B);
  explicit TOvSVGPath(TComponent* AOwner);
  ~TOvSVGPath() override;

  TOvPathData& GetData() { return *FData; }
  const TOvPathData& GetData() const { return *FData; }
  // Copies the path.
  void SetData(const TPathData& Value);
  TPathWrapMode GetWrapMode() const { return FWrapMode; }
  void SetWrapMode(TPathWrapMode Value);
  // The path as painted (Data placed by the wrap mode).
  const TOvPathData& GetCurrentPath() const { return *FCurrent; }

  bool PointInObjectLocal(float X, float Y) override;
  void Loaded() override;

 protected:
  void Paint() override;
  void Resize() override;
  void UpdateCurrent();

 private:
  void FillAndStroke(TCanvas& Canvas, const TPathData& Path, float Opacity);

  std::unique_ptr<TOvPathData> FData;
  TPathWrapMode FWrapMode = pwStretch;
  std::unique_ptr<TOvPathData> FCurrent;
};

// Paints its own copy of a text element (spans included) with the identity matrix into its
// bounds; SVGMatrix places it.
class TOvSVGText : public TOvSVGControlBase<TText, TOvSVGText> {
  OV_CLASS(TOvSVGText, TText)
 public:
  explicit TOvSVGText(TComponent* AOwner);
  ~TOvSVGText() override;

  TSVGText* GetSVGText() const { return FSVGText.get(); }
  // Copies the element.
  void SetSVGText(const TSVGText* Value);
  // The copy's measured size on the control's canvas (or a scratch one).
  TSizeF MeasureSVGText();
  // The text element travels in the extra property "SVGText" (the binary form of a document
  // holding it).
  void DefineProperties(TFiler& Filer) override;

 protected:
  void Paint() override;

 private:
  std::unique_ptr<TSVGText> FSVGText;
};

}  // namespace ov
