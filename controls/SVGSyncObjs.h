#pragma once
// The render server: a worker thread with an input queue of jobs (load a document; paint a
// document into a bitmap) and an output queue of finished jobs, handed to the GUI thread one at
// a time through Synchronize.
//
// Documents are shared between the GUI thread and the jobs as TSVGSharedDocument: a reference
// count keeps a document alive while any job still holds it, and its lock lets one thread at a
// time use it (the engine's documents have no locks of their own; even drawing fills caches).
// A paint job carries the settings the document is to have and applies them itself, under the
// lock, so a document is never reconfigured while another thread draws it.

#include <atomic>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <string>

#include "platform/core/Events.h"
#include "platform/core/Streams.h"
#include "platform/graphics/Bitmap.h"
#include "platform/threads/Threads.h"
#include "svg/document/SVGDocument.h"

namespace ov {

struct TSVGSharedDocument {
  explicit TSVGSharedDocument(std::unique_ptr<TSVGDocument> ASVG) : SVG(std::move(ASVG)) {}
  std::mutex Lock;
  const std::unique_ptr<TSVGDocument> SVG;
};
using TSVGDocumentRef = std::shared_ptr<TSVGSharedDocument>;

class TSVGServerJob : public TPersistent {
  OV_CLASS(TSVGServerJob, TPersistent)

 public:
  explicit TSVGServerJob(TSVGDocumentRef aSVG) : FSVG(std::move(aSVG)) {}

  const TSVGDocumentRef& GetSVG() const { return FSVG; }
  void SetSVG(TSVGDocumentRef Value) { FSVG = std::move(Value); }
  // Runs the job in the worker; errors are swallowed and answer false.
  virtual bool Execute() { return true; }
  // Asked while the job runs: true stops it early (its result is then not used).
  void SetCancelCheck(std::function<bool()> Check) { FCancelCheck = std::move(Check); }
  bool Cancelled() const { return FCancelCheck && FCancelCheck(); }
  bool GetAborted() const { return FAborted; }

 protected:
  TSVGDocumentRef FSVG;
  std::function<bool()> FCancelCheck;
  bool FAborted = false;
};

class TSVGLoadJob : public TSVGServerJob {
  OV_CLASS(TSVGLoadJob, TSVGServerJob)

 public:
  // Takes the stream.
  TSVGLoadJob(std::unique_ptr<TStream> aStream, TSVGDocumentRef aSVG);
  // Opens the file now, in the calling thread (a missing file raises here).
  TSVGLoadJob(const std::string& aFilename, TSVGDocumentRef aSVG);

  TStream* GetStream() const { return FStream.get(); }
  const std::string& GetFilename() const { return FFilename; }
  bool Execute() override;

 private:
  std::unique_ptr<TStream> FStream;
  std::string FFilename;
};

class TSVGPaintJob : public TSVGServerJob {
  OV_CLASS(TSVGPaintJob, TSVGServerJob)

 public:
  TSVGPaintJob(TSVGDocumentRef aSVG, float aWidth, float aHeight);

  float GetDefaultWidth() const { return FDefaultWidth; }
  void SetDefaultWidth(float Value) { FDefaultWidth = Value < 0 ? 0 : Value; }
  float GetDefaultHeight() const { return FDefaultHeight; }
  void SetDefaultHeight(float Value) { FDefaultHeight = Value < 0 ? 0 : Value; }
  float GetScaleFactor() const { return FScaleFactor; }
  void SetScaleFactor(float Value);
  TSVGImageWrapMode GetWrapMode() const { return FWrapMode; }
  void SetWrapMode(TSVGImageWrapMode Value) { FWrapMode = Value; }
  const std::string& GetSVGRootID() const { return FSVGRootID; }
  void SetSVGRootID(const std::string& Value) { FSVGRootID = Value; }
  // The settings the document gets before it is drawn.
  void SetDocumentSettings(const TSVGPreserveAspectRatio& AspectRatio, TSVGOptions Options, int DPI);

  // The result, owned by the job until taken.
  TBitmap* GetBitmap() const { return FBitmap.get(); }
  std::unique_ptr<TBitmap> TakeBitmap() { return std::move(FBitmap); }
  bool Execute() override;

 private:
  float FDefaultHeight = 0;
  std::unique_ptr<TBitmap> FBitmap;
  float FScaleFactor = 1;
  float FDefaultWidth = 0;
  TSVGImageWrapMode FWrapMode = iwFit;
  std::string FSVGRootID;
  bool FHasSettings = false;
  TSVGPreserveAspectRatio FAspectRatio{saXMidYMid, false, false};
  TSVGOptions FOptions = SVGDefaultOptions;
  int FDPI = 96;
};

using TSVGServerJobPtr = std::unique_ptr<TSVGServerJob>;

// A queue of jobs behind its own lock.
class TSVGJobList {
 public:
  // Runs Fn(queue) with the lock held.
  template <class F>
  auto Locked(F&& Fn) {
    std::lock_guard<std::mutex> Guard(FLock);
    return Fn(FJobs);
  }
  void Add(TSVGServerJobPtr Job);
  // The first job, taken out (nullptr when empty).
  TSVGServerJobPtr TakeFirst();
  int Count();

 private:
  std::mutex FLock;
  std::deque<TSVGServerJobPtr> FJobs;
};

class TSVGServerThread : public TThread {
 public:
  TSVGServerThread();
  ~TSVGServerThread() override;

  TSVGJobList& GetJobs() { return FJobs; }
  TSVGJobList& GetOutJobs() { return FOutJobs; }
  // Called in the GUI thread for every finished job, while the worker waits.
  TNotifyEvent OnJobComplete;
  // Wakes the worker (a job was added).
  void Wake() { FWaitEvent.SetEvent(); }
  // Jobs executed so far (finished or stopped early); for tests and measurements.
  int GetExecutedCount() const { return FExecuted.load(); }

 protected:
  void Execute() override;
  void TerminatedSet() override { FWaitEvent.SetEvent(); }

 private:
  // The first job, with the newer jobs for the same document coalesced into it.
  TSVGServerJobPtr TakeJob();

  TSVGJobList FJobs;
  TSVGJobList FOutJobs;
  TSimpleEvent FWaitEvent;
  std::atomic<int> FExecuted{0};
};

}  // namespace ov
