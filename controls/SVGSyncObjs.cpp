#include "controls/SVGSyncObjs.h"

#include <algorithm>

#include "controls/SVGImageDrawing.h"

namespace ov {

// --- jobs ------------------------------------------------------------------------------------

TSVGLoadJob::TSVGLoadJob(std::unique_ptr<TStream> aStream, TSVGDocumentRef aSVG)
    : TSVGServerJob(std::move(aSVG)), FStream(std::move(aStream)) {}

TSVGLoadJob::TSVGLoadJob(const std::string& aFilename, TSVGDocumentRef aSVG)
    : TSVGServerJob(std::move(aSVG)),
      FStream(std::make_unique<TFileStream>(aFilename, fmOpenRead | fmShareDenyWrite)),
      FFilename(aFilename) {}

namespace {
// Thrown from the parser's node event to stop a load that is no longer wanted.
struct TJobStopped {};
}  // namespace

bool TSVGLoadJob::Execute() {
  if (!FStream) return true;
  try {
    if (!FSVG) FSVG = std::make_shared<TSVGSharedDocument>(std::make_unique<TSVGDocument>());
    std::lock_guard<std::mutex> Guard(FSVG->Lock);
    TSVGDocument& doc = *FSVG->SVG;
    // Linked files resolve against the file's folder, as LoadFromFile would have it.
    if (!FFilename.empty()) {
      const size_t slash = FFilename.find_last_of('/');
      doc.SetBaseFolder(slash == std::string::npos ? std::string() : FFilename.substr(0, slash + 1));
    }
    doc.OnParsingNode = [this](TObject*, const IXMLNode&) {
      if (Cancelled()) throw TJobStopped{};
    };
    try {
      doc.LoadFromStream(*FStream);
    } catch (...) {
      doc.OnParsingNode = nullptr;
      throw;
    }
    doc.OnParsingNode = nullptr;
    return true;
  } catch (const TJobStopped&) {
    FAborted = true;
    return false;
  } catch (...) {
    return false;
  }
}

TSVGPaintJob::TSVGPaintJob(TSVGDocumentRef aSVG, float aWidth, float aHeight) : TSVGServerJob(std::move(aSVG)) {
  SetDefaultWidth(aWidth);
  SetDefaultHeight(aHeight);
}

void TSVGPaintJob::SetScaleFactor(float Value) {
  if (!(Value > 0.01f)) Value = 0.01f;
  if (Value > 100) Value = 100;
  FScaleFactor = Value;
}

void TSVGPaintJob::SetDocumentSettings(const TSVGPreserveAspectRatio& AspectRatio, TSVGOptions Options, int DPI) {
  FAspectRatio.Assign(&AspectRatio);
  FOptions = Options;
  FDPI = DPI;
  FHasSettings = true;
}

bool TSVGPaintJob::Execute() {
  if (!(FDefaultWidth * FDefaultHeight > 0) || !FSVG) return true;
  try {
    std::lock_guard<std::mutex> Guard(FSVG->Lock);
    TSVGDocument& doc = *FSVG->SVG;
    if (FHasSettings) {
      TSVGPreserveAspectRatio* ar = doc.GetDefaultAspectRatio();
      ar->SetAlign(FAspectRatio.GetAlign());
      ar->SetDefer(FAspectRatio.GetDefer());
      ar->SetSlice(FAspectRatio.GetSlice());
      doc.SetOptions(FOptions);
      doc.SetDPI(FDPI);
    }
    TSVGGraphicElement* root = &doc;
    if (!FSVGRootID.empty()) root = dynamic_cast<TSVGGraphicElement*>(doc.FindElement(FSVGRootID));
    const TRectF b = root ? root->GetBoundsRect() : TRectF();
    const TSizeF size = BufferSize(FWrapMode, FScaleFactor, b.Width(), b.Height(), FDefaultWidth, FDefaultHeight);
    if (!FBitmap) FBitmap = std::make_unique<TBitmap>(1, 1);
    FBitmap->SetSize(int(size.Width), int(size.Height));
    // A job that is no longer wanted skips the painting of what is left, so it ends soon.
    doc.OnDrawing = [this](TObject*, TMatrix, TCanvas*, TRectF, bool& DoDraw) {
      if (Cancelled()) {
        DoDraw = false;
        FAborted = true;
      }
    };
    try {
      RenderToBitmap(*FBitmap, root, true);
    } catch (...) {
      doc.OnDrawing = nullptr;
      throw;
    }
    doc.OnDrawing = nullptr;
    return !FAborted;
  } catch (...) {
    return false;
  }
}

// --- job list ----------------------------------------------------------------------------------

void TSVGJobList::Add(TSVGServerJobPtr Job) {
  std::lock_guard<std::mutex> Guard(FLock);
  FJobs.push_back(std::move(Job));
}

TSVGServerJobPtr TSVGJobList::TakeFirst() {
  std::lock_guard<std::mutex> Guard(FLock);
  if (FJobs.empty()) return nullptr;
  TSVGServerJobPtr Job = std::move(FJobs.front());
  FJobs.pop_front();
  return Job;
}

int TSVGJobList::Count() {
  std::lock_guard<std::mutex> Guard(FLock);
  return int(FJobs.size());
}

// --- server thread -------------------------------------------------------------------------------

TSVGServerThread::TSVGServerThread() = default;

TSVGServerThread::~TSVGServerThread() {
  // Execute uses the lists: stop it before they go. Jobs still queued, or finished but never
  // taken (their hand-over was cancelled), are freed with the lists.
  TerminateAndWait();
}

TSVGServerJobPtr TSVGServerThread::TakeJob() {
  return FJobs.Locked([](std::deque<TSVGServerJobPtr>& Jobs) -> TSVGServerJobPtr {
    if (Jobs.empty()) return nullptr;
    TSVGServerJobPtr J = std::move(Jobs.front());
    Jobs.pop_front();
    if (!J->GetSVG()) return J;
    // The newest job for the same document wins; the older ones are dropped.
    bool replaced = false;
    for (size_t i = Jobs.size(); i-- > 0;) {
      if (Jobs[i]->GetSVG() != J->GetSVG()) continue;
      if (!replaced) {
        J = std::move(Jobs[i]);
        replaced = true;
      }
      Jobs.erase(Jobs.begin() + std::ptrdiff_t(i));
    }
    return J;
  });
}

void TSVGServerThread::Execute() {
  while (!GetTerminated()) {
    FWaitEvent.ResetEvent();
    TSVGServerJobPtr J = TakeJob();
    if (!J) {
      FWaitEvent.WaitFor(100);
      continue;
    }
    // A running job gives way to termination and to any newer request: whatever is queued
    // behind it is for the same control and makes its result stale.
    J->SetCancelCheck([this] { return GetTerminated() || FJobs.Count() > 0; });
    if (GetTerminated()) break;
    J->Execute();
    ++FExecuted;
    J->SetCancelCheck(nullptr);
    if (GetTerminated() || J->GetAborted()) continue;
    FOutJobs.Add(std::move(J));
    Synchronize([this] {
      if (OnJobComplete) OnJobComplete(nullptr);
    });
  }
}

}  // namespace ov
