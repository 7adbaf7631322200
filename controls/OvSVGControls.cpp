/*
 * Implements the matrix text format and the two converted controls that need painting code of
 * their own. The path control keeps two paths: Data as given, and a current path derived from it
 * by the wrap mode, which painting and hit testing use. Changes to Data, wrap mode or size must
 * therefore pass through UpdateCurrent. The text control owns a clone of a text element, draws it
 * directly and streams it inside a temporary document.
 */
#include "controls/OvSVGControls.h"

#include <cmath>
#include <cstdio>
#include <sstream>

#include "platform/core/Format.h"
#include "platform/core/Streaming.h"
#include "platform/core/Streams.h"
#include "platform/graphics/Canvas.h"
#include "svg/document/SVGDocument.h"
#include "svg/text/SVGText.h"

namespace ov {

// Writes up to nine decimals without trailing zeros: the identity becomes "1 0 0 1 0 0".
std::string MatrixToText(const TMatrix& M) {
  return FormatFloat("0.#########", M.m11) + " " + FormatFloat("0.#########", M.m12) + " " +
         FormatFloat("0.#########", M.m21) + " " + FormatFloat("0.#########", M.m22) + " " +
         FormatFloat("0.#########", M.m31) + " " + FormatFloat("0.#########", M.m32);
}

TMatrix MatrixFromText(const std::string& Text) {
  std::istringstream in(Text);
  // The classic locale makes the point the decimal separator, whatever the global locale is.
  in.imbue(std::locale::classic());
  float v[6];
  // One missing or non-finite number discards the whole matrix: "1 0 0 1 5" gives the identity,
  // not a partial translation.
  for (float& x : v)
    if (!(in >> x) || !std::isfinite(x)) return TMatrix::Identity();
  return TMatrix::FromAffine(v[0], v[1], v[2], v[3], v[4], v[5]);
}

// --- TOvSVGPath ----------------------------------------------------------------------------------

void TOvSVGPath::PublishProperties(TPropertyBuilder<TOvSVGPath>& B) {
  TOvSVGControlBase<TShape, TOvSVGPath>::PublishProperties(B);
  B.String(
       "Data", [](const TOvSVGPath& P) { return P.GetData().GetData(); },
       [](TOvSVGPath& P, const std::string& V) { P.GetData().SetData(V); })
      .Stored([](const TOvSVGPath& P) { return !P.GetData().IsEmpty(); });
  B.Enum("WrapMode", &TOvSVGPath::GetWrapMode, &TOvSVGPath::SetWrapMode, pwStretch);
}

TOvSVGPath::TOvSVGPath(TComponent* AOwner)
    : TOvSVGShapeBase(AOwner), FData(std::make_unique<TOvPathData>()), FCurrent(std::make_unique<TOvPathData>()) {
  // Covers edits made in place through GetData() as well as SetData, so the derived path follows
  // either way.
  FData->OnChanged = [this](TObject*) {
    UpdateCurrent();
    Repaint();
  };
}

// Members die in reverse order, FCurrent before FData, so a late notification from FData would
// reach a path that is already gone.
TOvSVGPath::~TOvSVGPath() { FData->OnChanged = nullptr; }

void TOvSVGPath::SetData(const TPathData& Value) { FData->Assign(Value); }

void TOvSVGPath::SetWrapMode(TPathWrapMode Value) {
  if (Value == FWrapMode) return;
  FWrapMode = Value;
  UpdateCurrent();
  Repaint();
}

// Derives the path again once loading is over, when Data, wrap mode and size have all been read,
// whatever their order in the stream.
void TOvSVGPath::Loaded() {
  TShape::Loaded();
  if (!IsDestroying()) UpdateCurrent();
}

void TOvSVGPath::Resize() {
  TShape::Resize();
  UpdateCurrent();
}

// Rebuilds FCurrent from an untouched copy of Data each time, so repeated resizing does not
// accumulate scaling errors.
void TOvSVGPath::UpdateCurrent() {
  if (FData->IsEmpty()) {
    FCurrent->Clear();
    return;
  }
  FCurrent->Assign(*FData);
  const TRectF b = FData->GetBounds();
  const TRectF s = GetShapeRect();
  switch (FWrapMode) {
    case pwOriginal: break;
    case pwFit: {
      TRectF fit = b;
      if (s.Width() > 0 && s.Height() > 0 && b.Width() > 0 && b.Height() > 0) {
        // The larger ratio decides, and paths are only ever shrunk. Bounds of 200 by 100 in a 100
        // by 100 rectangle give r = 2, hence 100 by 50 placed 25 below the top. Bounds of 50 by 20
        // give r = 0.5 and keep their size, merely centred.
        const float r = std::max(b.Width() / s.Width(), b.Height() / s.Height());
        if (r >= 1) fit = TRectF(0, 0, b.Width() / r, b.Height() / r);
      }
      const float w = fit.Width(), h = fit.Height();
      fit = TRectF(s.Left + (s.Width() - w) / 2, s.Top + (s.Height() - h) / 2, 0, 0);
      fit.SetWidth(w);
      fit.SetHeight(h);
      FCurrent->FitToRect(fit);
      break;
    }
    case pwStretch:
      // Moved to the origin first, because scaling would otherwise multiply the offset too. Bounds
      // of 50 by 20 in a 100 by 100 shape are then scaled by 2 and 5. A straight horizontal or
      // vertical line has a zero extent and is only moved, which avoids dividing by zero.
      FCurrent->Translate(-b.Left, -b.Top);
      if (b.Width() > 0 && b.Height() > 0) FCurrent->Scale(s.Width() / b.Width(), s.Height() / b.Height());
      break;
    case pwTile: FCurrent->Translate(-b.Left, -b.Top); break;
  }
}

// Path must not be empty, since its last point is read. An open path is closed on a copy for the
// fill alone; the stroke uses the original, so no closing edge is drawn.
void TOvSVGPath::FillAndStroke(TCanvas& Canvas, const TPathData& Path, float Opacity) {
  if (Canvas.GetFill().GetKind() != bkNone && Path.Points().back().Kind != ppClose) {
    TPathData closed(Path);
    closed.ClosePath();
    Canvas.FillPath(closed, Opacity);
  } else {
    Canvas.FillPath(Path, Opacity);
  }
  Canvas.DrawPath(Path, Opacity);
}

void TOvSVGPath::Paint() {
  TCanvas* canvas = PaintCanvas();
  if (!canvas) return;
  const float opacity = GetAbsoluteOpacity();
  if (!FCurrent->IsEmpty()) {
    PrepareCanvas(*canvas);
    switch (FWrapMode) {
      case pwFit:
      case pwStretch: FillAndStroke(*canvas, *FCurrent, opacity); break;
      case pwOriginal:
      case pwTile: {
        auto state = canvas->SaveState();
        if (GetClipChildren()) canvas->IntersectClipRect(GetLocalRect());
        if (FWrapMode == pwOriginal) {
          FillAndStroke(*canvas, *FCurrent, opacity);
        } else {
          const TRectF b = FCurrent->GetBounds();
          const TRectF s = GetShapeRect();
          if (b.Width() > 0 && b.Height() > 0) {
            // Bounded: a tiny tile in a large control would otherwise take ages.
            const int nx = std::min(1000, int(std::lround(GetWidth() / b.Width())));
            const int ny = std::min(1000, int(std::lround(GetHeight() / b.Height())));
            // The inclusive bounds add one tile to the rounded count, so the far edge is covered:
            // width 100 with tiles 30 wide rounds to 3 and draws columns at 0, 30, 60 and 90 when
            // s.Left is 0. A non-zero s.Left widens each step by twice its value, leaving the
            // inset on both sides of a tile.
            for (int i = 0; i <= nx; ++i) {
              for (int j = 0; j <= ny; ++j) {
                TPathData tile(*FCurrent);
                tile.Translate(s.Left + (2 * s.Left + b.Width()) * i, s.Top + (2 * s.Top + b.Height()) * j);
                FillAndStroke(*canvas, tile, opacity);
              }
            }
          }
        }
        canvas->RestoreState(*state);
        break;
      }
    }
  }
  if (IsDesigning() && !GetLocked() && !GetInPaintTo()) {
    TRectF r = GetLocalRect();
    r.Inflate(-0.5f, -0.5f);
    canvas->DrawDashRect(r, 0, 0, AllCorners, opacity, 0xA0909090);
  }
}

bool TOvSVGPath::PointInObjectLocal(float X, float Y) {
  const bool runTime = !IsDesigning() || GetLocked() || GetInPaintTo();
  // Hits follow the outline only at run time. In tile mode FCurrent holds a single tile, so the
  // base test answers instead, as it does for an empty path and while designing.
  if (runTime && !FCurrent->IsEmpty() && FWrapMode != pwTile) return FCurrent->PtInPath(TPointF(X, Y));
  return TShape::PointInObjectLocal(X, Y);
}

// --- TOvSVGText ----------------------------------------------------------------------------------

TOvSVGText::TOvSVGText(TComponent* AOwner)
    : TOvSVGControlBase(AOwner), FSVGText(std::make_unique<TSVGText>(nullptr)) {}

TOvSVGText::~TOvSVGText() = default;

void TOvSVGText::SetSVGText(const TSVGText* Value) {
  if (!Value) {
    FSVGText = std::make_unique<TSVGText>(nullptr);
  } else {
    // Cloned before the old text is released, so passing this control's own element works.
    std::unique_ptr<TSVGElement> copy(Value->Clone(nullptr));
    auto* text = dynamic_cast<TSVGText*>(copy.get());
    if (!text) return;
    // Ownership moves only after the cast succeeded; otherwise the clone is freed and the previous
    // text stays.
    copy.release();
    FSVGText.reset(text);
  }
  Repaint();
}

void TOvSVGText::DefineProperties(TFiler& Filer) {
  TOvSVGControlBase::DefineProperties(Filer);
  Filer.DefineProperty(
      "SVGText",
      [this](TReader& R) {
        TStringStream stream(R.ReadBinary());
        TSVGDocument holder;
        holder.LoadFromBinaryStream(stream);
        // The holder document dies at the end of this reader, which is why SetSVGText has to clone
        // the element. An empty document or another kind of element gives null, which resets the
        // control to a new, empty text.
        auto* text = holder.GetCount() > 0 ? dynamic_cast<TSVGText*>(holder.GetItem(0)) : nullptr;
        SetSVGText(text);
      },
      [this](TWriter& W) {
        TSVGDocument holder;
        std::unique_ptr<TSVGElement> copy(FSVGText->Clone(&holder));
        holder.AddChild(copy.get());
        // Released only after AddChild returns, so the clone is not leaked if adding it throws;
        // from then on the holder owns it.
        copy.release();
        TStringStream stream;
        holder.SaveToBinaryStream(stream);
        const std::string bytes = stream.DataString();
        W.WriteBinary(bytes.data(), bytes.size());
      },
      true);
}

TSizeF TOvSVGText::MeasureSVGText() {
  if (TCanvas* canvas = GetCanvas()) return FSVGText->MeasureText(canvas);
  // Without a canvas of its own, for instance before the control is shown, measuring borrows that
  // of a one-pixel bitmap; nothing is drawn on it.
  TBitmap scratch(1, 1);
  return FSVGText->MeasureText(&scratch.Canvas());
}

void TOvSVGText::Paint() {
  TCanvas* canvas = PaintCanvas();
  if (!canvas) return;
  // The saved state is restored on both exits, so a failing draw cannot leave its matrix or clip
  // to the controls painted next.
  auto state = canvas->SaveState();
  const TMatrix base = canvas->GetMatrix();
  try {
    // The element draws with its own matrix on top of the canvas's (the control's).
    FSVGText->Draw(base, canvas, GetLocalRect());
  } catch (...) {
    canvas->RestoreState(*state);
    throw;
  }
  canvas->RestoreState(*state);
}

}  // namespace ov
