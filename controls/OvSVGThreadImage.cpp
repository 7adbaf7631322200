/*
 * Moves loading and drawing to a worker and leaves the GUI thread with queuing jobs and painting
 * the last bitmap. A new source goes through SourceChanged and LoadSVG; JobComplete then takes the
 * document and asks for a paint job, whose bitmap comes back the same way. Results are matched by
 * document pointer, against FLoadingSVG for loads and FSVG for paints, so late answers for an
 * older source are dropped. The document is shared with the worker, so clicks and cursor tracking
 * take its lock, and they only try for it.
 */
#include "controls/OvSVGThreadImage.h"

#include <algorithm>

#include "platform/graphics/Canvas.h"

namespace ov {

void TOvSVGThreadImage::PublishProperties(TPropertyBuilder<TOvSVGThreadImage>& B) {
  using C = TOvSVGThreadImage;
  B.Object("DefaultAspectRatio", [](const C& c) { return c.GetDefaultAspectRatio(); });
  B.Integer("DPI", &C::GetDPI, &C::SetDPI, 96);
  B.String("SVGRootID", &C::GetSVGRootID, &C::SetSVGRootID, "");
  B.String("Filename", &C::GetFilename, &C::SetFilename, "");
  B.Strings("Lines", [](const C& c) { return c.GetLines(); });
  B.Integer("Quality", &C::GetQuality, &C::SetQuality, 1);
  B.Bool("CursorTracking", &C::GetCursorTracking, &C::SetCursorTracking, false);
  B.Bool("DisableInterpolation", &C::GetDisableInterpolation, &C::SetDisableInterpolation, false);
  B.Enum("MarginWrapMode", &C::GetMarginWrapMode, &C::SetMarginWrapMode, iwStretch);
  B.Set("Options", &C::GetOptions, &C::SetOptions, SVGDefaultOptions);
  B.Float("ScaleOriginal", &C::GetScaleOriginal, &C::SetScaleOriginal, 1.0);
  B.Set("FindOptions", &C::GetFindOptions, &C::SetFindOptions, TSVGFindOptions{});
  B.Enum("WrapMode", &C::GetWrapMode, &C::SetWrapMode, iwFit);
  B.Object("SVGMargins", [](C& c) { return &c.GetSVGMargins(); });
}

TOvSVGThreadImage::TOvSVGThreadImage(TComponent* AOwner) : TControl(AOwner) {
  FLines = std::make_unique<TStringList>();
  // FLinesReacting is false while the control itself edits the lines, so that one change does not
  // start two loads.
  FLines->SetOnChange([this](TObject*) {
    if (FLinesReacting) SourceChanged();
  });
  FSVGMargins.OnChange = [this](TObject*) { Repaint(); };
  FDefaultAspectRatio = std::make_unique<TSVGPreserveAspectRatio>(saXMidYMid, false, false);
  FDefaultAspectRatio->OnChange = [this](TObject*) { SourceChanged(); };
  SetSize(100, 100);
}

TOvSVGThreadImage::~TOvSVGThreadImage() {
  // The worker goes first: once it is told to stop, a hand-over it waits in is cancelled
  // rather than run, and the jobs it still holds are freed with it. Everything else is the
  // control's alone from then on.
  if (FThread) {
    FThread->OnJobComplete = nullptr;
    FThread.reset();
  }
  // The handlers capture this, so they are detached before the members go.
  FLines->SetOnChange(nullptr);
  FDefaultAspectRatio->OnChange = nullptr;
}

void TOvSVGThreadImage::CreateServerThread() {
  FThread = std::make_unique<TSVGServerThread>();
  FThread->SetPriority(tpLower);
  FThread->OnJobComplete = [this](TObject* Sender) { JobComplete(Sender); };
  FThread->Start();
}

// Works from the back and stops at the first job of another class: a queue of load, paint, paint
// given a new paint becomes load, paint. A waiting load is therefore kept when a paint is queued.
// Removing and adding happen under one lock of the queue, so the worker never sees the state
// between.
void TOvSVGThreadImage::PurgeJobs(TSVGServerJobPtr Item) {
  FThread->GetJobs().Locked([&](std::deque<TSVGServerJobPtr>& Jobs) {
    while (!Jobs.empty()) {
      TSVGServerJob* last = Jobs.back().get();
      if (Item && &last->ClassType() != &Item->ClassType()) break;
      Jobs.pop_back();
    }
    if (Item) Jobs.push_back(std::move(Item));
  });
  FThread->Wake();
}

void TOvSVGThreadImage::LoadSVG() {
  if (FFilename.empty() && FLines->IsEmpty()) {
    // No source any more: nothing is shown and nothing in flight is wanted.
    if (FThread) PurgeJobs(nullptr);
    FLoadingSVG.reset();
    FSVG.reset();
    return;
  }
  if (!FThread) CreateServerThread();
  // Whatever still waits belongs to the old source, paints included.
  PurgeJobs(nullptr);
  FLoadingSVG.reset();
  FSVG.reset();
  auto doc = std::make_unique<TSVGDocument>();
  doc->SetDefaultAspectRatio(FDefaultAspectRatio.get());
  doc->SetOptions(FOptions);
  doc->SetDPI(FDPI);
  auto shared = std::make_shared<TSVGSharedDocument>(std::move(doc));
  TSVGServerJobPtr job;
  // The file name wins when both sources are set.
  if (!FFilename.empty())
    job = std::make_unique<TSVGLoadJob>(FFilename, shared);
  else
    job = std::make_unique<TSVGLoadJob>(std::make_unique<TStringStream>(FLines->GetText()), shared);
  // Noted before the job is queued, because JobComplete accepts a load only if its document is
  // this very one.
  FLoadingSVG = shared;
  FThread->GetJobs().Add(std::move(job));
  FThread->Wake();
}

// Without a document no paint is queued; a load is started instead if there is a source and none
// is in flight, and JobComplete calls here again when it returns.
void TOvSVGThreadImage::RequestPaint() {
  if (IsLoading() || IsDestroying()) return;
  if (!FSVG) {
    // The paint follows when the load in flight returns.
    if (!FLoadingSVG && !(FFilename.empty() && FLines->IsEmpty())) LoadSVG();
    return;
  }
  if (!FThread) CreateServerThread();
  // A control of 100 by 50 with quality 2 asks for 200 by 100 pixels.
  auto job = std::make_unique<TSVGPaintJob>(FSVG, GetWidth() * FQuality, GetHeight() * FQuality);
  // The job carries the current settings, since SetDPI, for one, asks for a paint without loading
  // the document again.
  job->SetDocumentSettings(*FDefaultAspectRatio, FOptions, FDPI);
  job->SetScaleFactor(FScaleOriginal);
  job->SetWrapMode(FWrapMode);
  job->SetSVGRootID(FSVGRootID);
  PurgeJobs(std::move(job));
}

void TOvSVGThreadImage::SourceChanged() {
  if (IsLoading() || IsDestroying()) return;
  // Lines that hold text displace the file name, while SetFilename empties the lines; so one
  // source remains.
  if (!FLines->IsEmpty()) FFilename.clear();
  FBitmap.reset();
  Repaint();
  LoadSVG();
}

void TOvSVGThreadImage::Loaded() {
  TControl::Loaded();
  if (!FFilename.empty() || !FLines->IsEmpty()) SourceChanged();
}

// Takes one finished job per call. The queue may be empty by then, which is no error.
void TOvSVGThreadImage::JobComplete(TObject*) {
  if (!FThread) return;
  TSVGServerJobPtr job = FThread->GetOutJobs().TakeFirst();
  if (!job) return;
  if (dynamic_cast<TSVGLoadJob*>(job.get())) {
    // Only the load of the current source counts; an older one that was already running
    // when the source changed is dropped.
    if (job->GetSVG() == FLoadingSVG) {
      FLoadingSVG.reset();
      FSVG = job->GetSVG();
      if (OnLoaded) OnLoaded(this);
      // Comes after OnLoaded, so settings changed in that handler are already in this paint job.
      // If the handler changed the source, FSVG is empty and RequestPaint queues no paint.
      RequestPaint();
    }
  } else if (auto* paint = dynamic_cast<TSVGPaintJob*>(job.get())) {
    if (job->GetSVG() == FSVG) {
      FBitmap = paint->TakeBitmap();
      Repaint();
      if (OnPainted) OnPainted(this);
    }
  }
  job.reset();
  if (FPendingClick) {
    const TPointF p = *FPendingClick;
    // Emptied before the call, because ClickElement stores the point again if the document is
    // still busy.
    FPendingClick.reset();
    ClickElement(p);
  }
}

void TOvSVGThreadImage::SetFilename(const std::string& Value) {
  if (Value == FFilename) return;
  FFilename = Value;
  if (!Value.empty()) {
    // With the reaction on, clearing the lines would start a load of its own before the one below.
    FLinesReacting = false;
    FLines->Clear();
    FLinesReacting = true;
  }
  SourceChanged();
}

void TOvSVGThreadImage::SetLines(const TStrings& Value) {
  // Copied quietly and reacted to here, so an error can reach the caller.
  FLinesReacting = false;
  try {
    FLines->Assign(Value);
  } catch (...) {
    FLinesReacting = true;
    throw;
  }
  FLinesReacting = true;
  SourceChanged();
}

void TOvSVGThreadImage::SetOptions(TSVGOptions Value) {
  if (Value == FOptions) return;
  FOptions = Value;
  // Options need a fresh load, unlike the setters below that go through UpdateBitmap and keep the
  // document.
  SourceChanged();
}

void TOvSVGThreadImage::SetDPI(int Value) {
  // Values under 10 are raised first, so setting 5 when 10 is in force changes nothing.
  Value = std::max(Value, 10);
  if (Value == FDPI) return;
  FDPI = Value;
  UpdateBitmap();
}

void TOvSVGThreadImage::SetQuality(int Value) {
  Value = std::clamp(Value, 1, 8);
  if (Value == FQuality) return;
  FQuality = Value;
  UpdateBitmap();
}

void TOvSVGThreadImage::SetScaleOriginal(float Value) {
  if (Value == FScaleOriginal) return;
  Value = ClampScaleOriginal(Value);
  FScaleOriginal = Value;
  UpdateBitmap();
}

void TOvSVGThreadImage::SetSVGRootID(const std::string& Value) {
  if (Value == FSVGRootID) return;
  FSVGRootID = Value;
  UpdateBitmap();
}

void TOvSVGThreadImage::SetWrapMode(TSVGImageWrapMode Value) {
  if (Value == FWrapMode) return;
  FWrapMode = Value;
  UpdateBitmap();
}

void TOvSVGThreadImage::SetMarginWrapMode(TSVGImageWrapMode Value) {
  if (Value == FMarginWrapMode) return;
  FMarginWrapMode = Value;
  Repaint();
}

void TOvSVGThreadImage::SetDisableInterpolation(bool Value) {
  if (Value == FDisableInterpolation) return;
  FDisableInterpolation = Value;
  Repaint();
}

void TOvSVGThreadImage::SetCursor(TCursor Value) {
  TControl::SetCursor(Value);
  FDefaultCursor = Value;
}

void TOvSVGThreadImage::Resize() {
  TControl::Resize();
  // In the other wrap modes a resize queues no job. In these two, a bitmap of 200 by 200 serves
  // until the control grows past 200 on either side; shrinking just scales it down.
  if (FWrapMode != iwFit && FWrapMode != iwStretch) return;
  // Growing past the picture asks for a new one; so does any size change before the first
  // picture came back (it would arrive at the old size and stay blurred).
  if (FBitmap ? (FBitmap->GetWidth() < GetWidth() || FBitmap->GetHeight() < GetHeight()) : FSVG != nullptr)
    UpdateBitmap();
}

void TOvSVGThreadImage::Paint() {
  TCanvas* canvas = PaintCanvas();
  if (!canvas) return;
  const float opacity = GetAbsoluteOpacity();
  if (IsDesigning() && !GetLocked() && !GetInPaintTo()) {
    TRectF r = GetLocalRect();
    r.Inflate(-0.5f, -0.5f);
    canvas->DrawDashRect(r, 0, 0, AllCorners, opacity, 0xA0909090);
  }
  if (!FBitmap || FBitmap->IsEmpty()) return;
  TSVGBitmapPaint p;
  p.WrapMode = FWrapMode;
  p.MarginWrapMode = FMarginWrapMode;
  p.Margins = FSVGMargins.GetRect();
  p.DisableInterpolation = FDisableInterpolation;
  p.Opacity = opacity;
  const float k = GetScene() ? GetScene()->GetSceneScale() : 1;
  // A scene scale of zero or less counts as 1.
  p.DisplayScale = k > 0 ? k : 1;
  PaintBufferedBitmap(*canvas, *FBitmap, GetWidth(), GetHeight(), p);
}

// Tries the lock without waiting, so the GUI thread is not held up by a drawing job. Callers must
// test owns_lock; without a document the result owns nothing.
std::unique_lock<std::mutex> TOvSVGThreadImage::LockDocument() {
  return FSVG ? std::unique_lock<std::mutex>(FSVG->Lock, std::try_to_lock) : std::unique_lock<std::mutex>();
}

void TOvSVGThreadImage::ClickElement(const TPointF& Point) {
  if (IsDesigning() || !FSVG || !OnClickElement) return;
  // The element is handed out with the document locked, so the handler may read it while
  // the worker waits.
  std::unique_lock<std::mutex> lock = LockDocument();
  if (!lock.owns_lock()) {
    // There is room for one click, so a later one replaces it.
    FPendingClick = Point;
    return;
  }
  TSVGGraphicElement* found = ElementAtControlPoint(FSVG->SVG.get(), GetCanvas(), GetWidth(), GetHeight(),
                                                    FScaleOriginal, FWrapMode, FFindOptions, Point);
  // The handler is called even when no element was hit, with nullptr.
  OnClickElement(this, found);
}

void TOvSVGThreadImage::MouseUp(TMouseButton Button, TShiftState Shift, float X, float Y) {
  TControl::MouseUp(Button, Shift, X, Y);
  // The button is not looked at, so releasing any of them counts as a click.
  ClickElement(TPointF(X, Y));
}

void TOvSVGThreadImage::MouseMove(TShiftState Shift, float X, float Y) {
  TControl::MouseMove(Shift, X, Y);
  if (!FCursorTracking || IsDesigning() || !FSVG) return;
  // While a job draws the document the cursor stays as it is.
  std::unique_lock<std::mutex> lock = LockDocument();
  if (!lock.owns_lock()) return;
  TSVGGraphicElement* found = ElementAtControlPoint(FSVG->SVG.get(), GetCanvas(), GetWidth(), GetHeight(),
                                                    FScaleOriginal, FWrapMode, FFindOptions, TPointF(X, Y));
  // Calls the base method, because the override would store the element's cursor as the default
  // one.
  TControl::SetCursor(found ? found->GetCursor() : FDefaultCursor);
}

}  // namespace ov
