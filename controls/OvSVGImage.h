#pragma once
// TOvSVGImage: shows the document of a document component, or one element of it chosen by id,
// inside its bounds by a wrap mode; keeps the drawing as a cached bitmap (or draws the vectors
// directly), stretches it by nine-slice margins, reports clicks on elements and can follow the
// mouse with the cursor of the element under it.

#include <functional>
#include <string>

#include "controls/OvSVGDocument.h"
#include "controls/SVGImageDrawing.h"
#include "platform/graphics/Bitmap.h"
#include "platform/ui/Controls.h"

namespace ov {

using TSVGGraphicElementEvent = std::function<void(TObject* Sender, TSVGGraphicElement* Element)>;

class TOvSVGImage : public TControl, public ISVGViewer {
  OV_CLASS(TOvSVGImage, TControl)

 public:
  static void PublishProperties(TPropertyBuilder<TOvSVGImage>& B);

  explicit TOvSVGImage(TComponent* AOwner);
  ~TOvSVGImage() override;

  // The cached rendering, brought up to date first.
  TBitmap& GetBitmap();
  TBounds& GetSVGMargins() { return FSVGMargins; }
  const TBounds& GetSVGMargins() const { return FSVGMargins; }
  void SetSVGMargins(const TBounds& Value) { FSVGMargins.Assign(&Value); }
  TSVGImageWrapMode GetWrapMode() const { return FWrapMode; }
  void SetWrapMode(TSVGImageWrapMode Value);
  bool GetDisableInterpolation() const { return FDisableInterpolation; }
  void SetDisableInterpolation(bool Value);
  TSVGImageWrapMode GetMarginWrapMode() const { return FMarginWrapMode; }
  void SetMarginWrapMode(TSVGImageWrapMode Value);
  const std::string& GetSVGRootID() const { return FSVGRootID; }
  void SetSVGRootID(const std::string& Value);
  TOvFmxSVGDocument* GetSVGDocument() const { return FSVGDocument; }
  void SetSVGDocument(TOvFmxSVGDocument* Value);
  TSVGGraphicElement* GetSVGRoot() const { return FSVGRoot; }
  float GetScaleOriginal() const { return FScaleOriginal; }
  void SetScaleOriginal(float Value);
  bool GetBuffered() const { return FBuffered; }
  void SetBuffered(bool Value);
  TSVGFindOptions GetFindOptions() const { return FFindOptions; }
  void SetFindOptions(TSVGFindOptions Value) { FFindOptions = Value; }
  bool GetCursorTracking() const { return FCursorTracking; }
  void SetCursorTracking(bool Value) { FCursorTracking = Value; }
  int GetQuality() const { return FQuality; }
  void SetQuality(int Value);
  // Also the cursor shown where no element is under the mouse.
  void SetCursor(TCursor Value) override;
  bool GetNeedBitmapUpdate() const { return FNeedBitmapUpdate; }

  // --- ISVGViewer
  TComponent* GetComponent() override { return this; }
  void SVGDocumentChanged(TObject* Sender) override;

  virtual TSVGGraphicElement* FindRoot();
  // Reports the element under Point (local units) through OnClickElement.
  virtual void ClickElement(const TPointF& Point);
  virtual void UpdateBitmap();
  virtual bool IsBuffered() const;

  void MouseMove(TShiftState Shift, float X, float Y) override;
  void MouseUp(TMouseButton Button, TShiftState Shift, float X, float Y) override;
  void Notification(TComponent* AComponent, TOperation Operation) override;

  TSVGGraphicElementEvent OnClickElement;

 protected:
  void Paint() override;
  void Resize() override;
  void MarkStale();

 private:
  void UpdateCursor(const TPointF& Point);

  TBitmap FBitmap;
  TBounds FSVGMargins;
  TSVGImageWrapMode FWrapMode = iwFit;
  bool FDisableInterpolation = false;
  TSVGImageWrapMode FMarginWrapMode = iwStretch;
  std::string FSVGRootID;
  TOvFmxSVGDocument* FSVGDocument = nullptr;
  TSVGGraphicElement* FSVGRoot = nullptr;
  float FScaleOriginal = 1;
  bool FBuffered = true;
  TSVGFindOptions FFindOptions;
  TCursor FDefaultCursor = crDefault;
  bool FCursorTracking = false;
  bool FNeedBitmapUpdate = true;
  int FQuality = 2;
};

}  // namespace ov
