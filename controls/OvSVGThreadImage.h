#pragma once
// TOvSVGThreadImage: an image control that loads and renders its own document in a worker
// thread (the render server), so large drawings never stall the GUI. A source change queues a
// load job, a size or appearance change a paint job; the control paints the last bitmap that
// came back, as the buffered TOvSVGImage paints its cache.

#include <memory>
#include <mutex>
#include <optional>
#include <string>

#include "controls/OvSVGImage.h"
#include "controls/SVGSyncObjs.h"

namespace ov {

class TOvSVGThreadImage : public TControl {
  OV_CLASS(TOvSVGThreadImage, TControl)

 public:
  static void PublishProperties(TPropertyBuilder<TOvSVGThreadImage>& B);

  explicit TOvSVGThreadImage(TComponent* AOwner);
  ~TOvSVGThreadImage() override;

  // The last painted bitmap; nullptr until a paint job returns.
  TBitmap* GetBitmap() const { return FBitmap.get(); }
  // The loaded document (nullptr while loading). Shared with the jobs: lock it before use.
  const TSVGDocumentRef& GetSVG() const { return FSVG; }
  TSVGServerThread* GetThread() const { return FThread.get(); }

  bool GetDisableInterpolation() const { return FDisableInterpolation; }
  void SetDisableInterpolation(bool Value);
  TSVGImageWrapMode GetMarginWrapMode() const { return FMarginWrapMode; }
  void SetMarginWrapMode(TSVGImageWrapMode Value);
  TSVGImageWrapMode GetWrapMode() const { return FWrapMode; }
  void SetWrapMode(TSVGImageWrapMode Value);
  float GetScaleOriginal() const { return FScaleOriginal; }
  void SetScaleOriginal(float Value);
  const std::string& GetFilename() const { return FFilename; }
  void SetFilename(const std::string& Value);
  TStrings* GetLines() const { return FLines.get(); }
  void SetLines(const TStrings& Value);
  TBounds& GetSVGMargins() { return FSVGMargins; }
  void SetSVGMargins(const TBounds& Value) { FSVGMargins.Assign(&Value); }
  const std::string& GetSVGRootID() const { return FSVGRootID; }
  void SetSVGRootID(const std::string& Value);
  TSVGPreserveAspectRatio* GetDefaultAspectRatio() const { return FDefaultAspectRatio.get(); }
  void SetDefaultAspectRatio(const TSVGPreserveAspectRatio* Value) { FDefaultAspectRatio->Assign(Value); }
  TSVGOptions GetOptions() const { return FOptions; }
  void SetOptions(TSVGOptions Value);
  int GetDPI() const { return FDPI; }
  void SetDPI(int Value);
  TSVGFindOptions GetFindOptions() const { return FFindOptions; }
  void SetFindOptions(TSVGFindOptions Value) { FFindOptions = Value; }
  bool GetCursorTracking() const { return FCursorTracking; }
  void SetCursorTracking(bool Value) { FCursorTracking = Value; }
  int GetQuality() const { return FQuality; }
  void SetQuality(int Value);
  void SetCursor(TCursor Value) override;

  // Loads the source again (the file changed on disk, say).
  void Reload() { SourceChanged(); }
  // A load job is queued or running.
  bool IsLoadPending() const { return FLoadingSVG != nullptr; }

  void MouseMove(TShiftState Shift, float X, float Y) override;
  void MouseUp(TMouseButton Button, TShiftState Shift, float X, float Y) override;

  TSVGGraphicElementEvent OnClickElement;
  // Fired in the GUI thread after a load job came back (the document is in place).
  TNotifyEvent OnLoaded;
  // Fired after a paint job's bitmap was taken.
  TNotifyEvent OnPainted;

 protected:
  virtual void CreateServerThread();
  virtual void ClickElement(const TPointF& Point);
  virtual void SourceChanged();
  virtual void UpdateBitmap() { RequestPaint(); }
  virtual void JobComplete(TObject* Sender);
  virtual void LoadSVG();
  virtual void RequestPaint();

  void Paint() override;
  void Resize() override;
  void Loaded() override;

 private:
  // Empties the queue (Item nullptr) or replaces its trailing jobs of Item's class by Item.
  void PurgeJobs(TSVGServerJobPtr Item);
  // The loaded document's lock when no job is using the document right now (else not owned).
  std::unique_lock<std::mutex> LockDocument();

  std::unique_ptr<TBitmap> FBitmap;
  bool FDisableInterpolation = false;
  TSVGImageWrapMode FMarginWrapMode = iwStretch;
  std::unique_ptr<TSVGServerThread> FThread;
  TSVGDocumentRef FSVG;
  TSVGImageWrapMode FWrapMode = iwFit;
  float FScaleOriginal = 1;
  std::string FFilename;
  std::unique_ptr<TStringList> FLines;
  TBounds FSVGMargins;
  std::string FSVGRootID;
  std::unique_ptr<TSVGPreserveAspectRatio> FDefaultAspectRatio;
  TSVGOptions FOptions = SVGDefaultOptions;
  int FDPI = 96;
  TSVGFindOptions FFindOptions;
  TCursor FDefaultCursor = crDefault;
  bool FCursorTracking = false;
  int FQuality = 1;
  // The document of the load job in flight: only its result is taken.
  TSVGDocumentRef FLoadingSVG;
  // A click that came while a job was drawing the document; answered when it is free.
  std::optional<TPointF> FPendingClick;
  bool FLinesReacting = true;
};

}  // namespace ov
