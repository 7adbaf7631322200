/*
 * Checks an image control that loads and draws its SVG in a worker thread and takes the results
 * over in the GUI thread. The test's own thread plays the GUI thread, so finished work reaches the
 * control only when a test runs the queue, which is why the tests pump until a condition holds. To
 * inspect waiting jobs without a race, some tests hold the worker with a blocking job, make their
 * requests and then release it. Queue length and the count of executed jobs show which requests
 * were replaced. The stress test ends controls in different states of their worker.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <random>
#include <string>
#include <thread>

#include "ControlsFixture.h"
#include "controls/OvSVGThreadImage.h"
#include "platform/core/Format.h"
#include "platform/core/Streaming.h"
#include "platform/core/Streams.h"

using namespace ov;
using namespace ov::controlstest;

namespace {

// Runs the GUI thread's queue until Done holds or the time is up.
template <class F>
bool PumpUntil(F Done, int TimeoutMs = 20000) {
  // A steady clock keeps the limit right even if the system time is changed meanwhile.
  const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(TimeoutMs);
  while (!Done()) {
    // Reports the timeout instead of failing, so the caller decides whether it matters.
    if (std::chrono::steady_clock::now() > end) return false;
    // Lets results queued by the worker run in this thread; without it the condition could wait
    // for a picture that is never handed over.
    CheckSynchronize(5);
  }
  return true;
}

// A job that holds the worker until it is released.
class TBlockingJob : public TSVGServerJob {
 public:
  // The event and the flag are borrowed, so the test has to keep both alive until the job has
  // finished.
  TBlockingJob(TSimpleEvent& Release, std::atomic<bool>& Started)
      : TSVGServerJob(nullptr), FRelease(Release), FStarted(Started) {}
  bool Execute() override {
    // Set before the wait, so a test that sees it knows the worker is held and this job has left
    // the queue.
    FStarted = true;
    // The wait is limited, so a test that ends early without releasing the job does not block the
    // worker for good.
    FRelease.WaitFor(10000);
    return true;
  }

 private:
  TSimpleEvent& FRelease;
  std::atomic<bool>& FStarted;
};

// A one-colour drawing, Count paths in a grid, 200 x 100.
std::string GridSVG(const std::string& Colour, int Count) {
  std::string s = R"(<svg xmlns="http://www.w3.org/2000/svg" width="200" height="100">)";
  s += R"(<rect id="bg" width="200" height="100" fill=")" + Colour + R"("/>)";
  // The paths have the background's colour, so Count adds drawing work while a single pixel still
  // identifies the document.
  for (int i = 0; i < Count; ++i) {
    // Spreads the paths over the area by wrapping: path 30 stands at 210 % 200 = 10 and 390 % 100
    // = 90.
    const int x = (i * 7) % 200, y = (i * 13) % 100;
    s += "<path id=\"p" + std::to_string(i) + "\" d=\"M" + std::to_string(x) + " " + std::to_string(y) +
         " l3 0 0 3 -3 0z\" fill=\"" + Colour + "\" stroke=\"" + Colour + "\" stroke-width=\"0.5\"/>";
  }
  return s + "</svg>";
}

TStringList Lines(const std::string& Text) {
  TStringList l;
  l.SetText(Text);
  return l;
}

}  // namespace

TEST(SVGThreadImage, WithoutASourceTheThreadNeverStarts) {
  // The setters below would ask for a new picture if there were a source. They have to work
  // without a thread, and clamping still applies: DPI 5 becomes 10 and quality 12 becomes 8.
  auto image = MakeComponent<TOvSVGThreadImage>();
  image->SetSize(300, 200);
  image->SetQuality(3);
  image->SetWrapMode(iwStretch);
  image->SetDPI(5);
  image->SetSVGRootID("x");
  EXPECT_EQ(image->GetThread(), nullptr);
  EXPECT_EQ(image->GetBitmap(), nullptr);
  EXPECT_EQ(image->GetDPI(), 10);
  image->SetQuality(12);
  EXPECT_EQ(image->GetQuality(), 8);
}

TEST(SVGThreadImage, LoadsAndPaintsInTheWorker) {
  auto image = MakeComponent<TOvSVGThreadImage>();
  image->SetSize(100, 50);
  image->SetQuality(2);
  int loaded = 0, painted = 0;
  image->OnLoaded = [&](TObject*) { ++loaded; };
  image->OnPainted = [&](TObject*) { ++painted; };
  image->SetLines(Lines(kSmallSVG));
  // Looked at before the queue is pumped, so the load is still open and no document has been
  // handed over.
  EXPECT_TRUE(image->IsLoadPending());
  EXPECT_EQ(image->GetSVG(), nullptr);
  ASSERT_TRUE(PumpUntil([&] { return image->GetBitmap() != nullptr; }));
  EXPECT_EQ(loaded, 1);
  EXPECT_EQ(painted, 1);
  // Quality 2 doubles the 100 x 50 control, so bitmap pixel (100, 40) is point (50, 20) of the
  // drawing.
  EXPECT_EQ(image->GetBitmap()->GetWidth(), 200);
  EXPECT_EQ(image->GetBitmap()->GetHeight(), 100);
  EXPECT_EQ(image->GetBitmap()->GetPixel(100, 40), 0xFFFF0000u);
  EXPECT_EQ(image->GetBitmap()->GetPixel(20, 40), 0xFFFFFFFFu);

  // Clicks and cursors work on the loaded document.
  std::string id = "(none)";
  image->OnClickElement = [&](TObject*, TSVGGraphicElement* E) { id = E ? E->GetID() : ""; };
  // Mouse positions are in the control's units, not in pixels of the larger bitmap.
  image->MouseUp(mbLeft, {}, 50, 20);
  EXPECT_EQ(id, "red");
}

TEST(SVGThreadImage, MissingFileRaisesInTheCallerAndReloadReadsTheFileAgain) {
  auto image = MakeComponent<TOvSVGThreadImage>();
  EXPECT_ANY_THROW(image->SetFilename("/nonexistent/none.svg"));

  TTempFile file("thread_reload.svg", GridSVG("#0000ff", 0));
  image->SetSize(200, 100);
  image->SetFilename(file.Path());
  ASSERT_TRUE(PumpUntil([&] { return image->GetBitmap() != nullptr; }));
  EXPECT_EQ(image->GetBitmap()->GetPixel(100, 50), 0xFF0000FFu);
  // The name stays the same, so Reload is what makes the control read the new content.
  file.Write(GridSVG("#00ff00", 0));
  image->Reload();
  // The picture is gone before any pumping, so the wait below cannot be satisfied by the old one.
  EXPECT_EQ(image->GetBitmap(), nullptr) << "a source change drops the old picture";
  ASSERT_TRUE(PumpUntil([&] { return image->GetBitmap() != nullptr; }));
  EXPECT_EQ(image->GetBitmap()->GetPixel(100, 50), 0xFF00FF00u);
}

TEST(SVGThreadImage, NewLinesReplaceAQueuedLoad) {
  auto image = MakeComponent<TOvSVGThreadImage>();
  image->SetSize(200, 100);
  image->SetLines(Lines(GridSVG("#0000ff", 0)));
  // The first load is finished here because the thread does not exist until there is a source.
  ASSERT_TRUE(PumpUntil([&] { return image->GetBitmap() != nullptr; }));

  std::atomic<bool> started{false};
  TSimpleEvent release;
  image->GetThread()->GetJobs().Add(std::make_unique<TBlockingJob>(release, started));
  image->GetThread()->Wake();
  // The blocker has to be running, and so out of the queue, before jobs are counted; otherwise it
  // would be counted too.
  ASSERT_TRUE(PumpUntil([&] { return started.load(); }));
  // Read while the blocker still runs, so the blocker is part of the later difference.
  const int before = image->GetThread()->GetExecutedCount();
  std::vector<std::string> ids;
  image->OnLoaded = [&](TObject*) {
    // The worker may use the same document, so its lock is held while the test reads from it.
    std::lock_guard<std::mutex> g(image->GetSVG()->Lock);
    ids.push_back(image->GetSVG()->SVG->GetItem(0)->GetID());
  };
  image->SetLines(Lines(R"(<svg xmlns="http://www.w3.org/2000/svg"><rect id="first" width="9" height="9"/></svg>)"));
  image->SetLines(Lines(R"(<svg xmlns="http://www.w3.org/2000/svg"><rect id="second" width="9" height="9"/></svg>)"));
  EXPECT_EQ(image->GetThread()->GetJobs().Count(), 1);
  release.SetEvent();
  ASSERT_TRUE(PumpUntil([&] { return image->GetBitmap() != nullptr; }));
  EXPECT_EQ(ids, std::vector<std::string>{"second"});
  // The blocker, the one load and its paint.
  EXPECT_EQ(image->GetThread()->GetExecutedCount() - before, 3);
}

TEST(SVGThreadImage, ThreePaintRequestsWhileBusyRunOnlyTheLast) {
  auto image = MakeComponent<TOvSVGThreadImage>();
  image->SetSize(100, 50);
  image->SetLines(Lines(kSmallSVG));
  ASSERT_TRUE(PumpUntil([&] { return image->GetBitmap() != nullptr; }));

  std::atomic<bool> started{false};
  TSimpleEvent release;
  image->GetThread()->GetJobs().Add(std::make_unique<TBlockingJob>(release, started));
  image->GetThread()->Wake();
  ASSERT_TRUE(PumpUntil([&] { return started.load(); }));
  const int before = image->GetThread()->GetExecutedCount();
  int painted = 0;
  image->OnPainted = [&](TObject*) { ++painted; };
  // Each change asks for a picture while the worker is held, so a newer request takes the place of
  // the waiting one.
  image->SetQuality(2);
  image->SetQuality(3);
  image->SetQuality(4);
  EXPECT_EQ(image->GetThread()->GetJobs().Count(), 1);
  release.SetEvent();
  ASSERT_TRUE(PumpUntil([&] { return painted > 0; }));
  // The counter may rise shortly after the event, so it gets time of its own. The two jobs are the
  // blocker and one paint.
  EXPECT_TRUE(PumpUntil([&] { return image->GetThread()->GetExecutedCount() - before == 2; }, 2000));
  EXPECT_EQ(painted, 1);
  // 100 wide times quality 4, the last value set.
  EXPECT_EQ(image->GetBitmap()->GetWidth(), 400);
  // A smaller size keeps the picture; a larger one asks for a new one.
  image->SetSize(80, 40);
  EXPECT_EQ(image->GetThread()->GetJobs().Count(), 0);
}

TEST(SVGThreadImage, RootIdAndDPIReachThePaintJob) {
  auto image = MakeComponent<TOvSVGThreadImage>();
  image->SetSize(40, 40);
  image->SetWrapMode(iwStretch);
  image->SetLines(Lines(kSmallSVG));
  image->SetSVGRootID("red");
  ASSERT_TRUE(PumpUntil([&] { return image->GetBitmap() != nullptr; }));
  EXPECT_EQ(image->GetBitmap()->GetPixel(20, 20), 0xFFFF0000u);
  image->SetDPI(192);
  ASSERT_TRUE(PumpUntil([&] {
    // Trying the lock keeps this thread from standing still while the worker draws; a blocked GUI
    // thread could not pump. The document is read only if the lock was gained.
    std::unique_lock<std::mutex> g(image->GetSVG()->Lock, std::try_to_lock);
    return g.owns_lock() && image->GetSVG()->SVG->GetDPI() == 192;
  }));
}

// Many rapid source and size changes on several controls, each ended at a different moment of
// its worker's life: with jobs queued, while drawing, and while waiting for the GUI thread to
// take a finished job. Every document a job may still draw must stay alive (the sanitizers
// watch this), and destruction must neither hang nor leak.
TEST(SVGThreadImageStress, RapidChangesThenDestructionMidRender) {
  const std::string docs[] = {GridSVG("#ff0000", 1500), GridSVG("#00ff00", 300), GridSVG("#0000ff", 2500)};
  const TAlphaColor colours[] = {0xFFFF0000u, 0xFF00FF00u, 0xFF0000FFu};
  // A fixed seed repeats the same sequence of changes in every run, though the timing between the
  // threads still varies.
  std::mt19937 rnd(7);
  for (int round = 0; round < 6; ++round) {
    auto image = MakeComponent<TOvSVGThreadImage>();
    image->SetSize(100, 50);
    int last = 0;
    for (int i = 0; i < 60; ++i) {
      switch (rnd() % 5) {
        case 0:
        case 1:
          // Remembered so that the final picture can be matched to the last source set.
          last = int(rnd() % 3);
          image->SetLines(Lines(docs[last]));
          break;
        case 2: image->SetSize(float(50 + rnd() % 300), float(30 + rnd() % 200)); break;
        case 3: image->SetQuality(int(1 + rnd() % 3)); break;
        default: image->SetWrapMode(TSVGImageWrapMode(rnd() % 5)); break;
      }
      // Pumps in about a third of the steps, so finished jobs often wait while further changes
      // arrive.
      if (rnd() % 3 == 0) CheckSynchronize(int(rnd() % 3));
    }
    if (round == 0) {
      // Settles: the picture is of the last source, at the last size.
      image->SetWrapMode(iwStretch);
      // The width alone is not enough, as an earlier picture could have it by chance; nothing may
      // be loading or queued either. In stretch mode the width is the control's times the quality,
      // for example 200 x 3 = 600.
      ASSERT_TRUE(PumpUntil([&] {
        return !image->IsLoadPending() && image->GetThread()->GetJobs().Count() == 0 && image->GetBitmap() &&
               image->GetBitmap()->GetWidth() == int(image->GetWidth() * image->GetQuality());
      }));
      const TBitmap& b = *image->GetBitmap();
      EXPECT_EQ(b.GetPixel(b.GetWidth() / 2, b.GetHeight() / 2), colours[last]);
    }
    switch (round % 3) {
      case 0: break;  // jobs still queued
      case 1:         // the worker draws the largest document
        image->SetLines(Lines(docs[2]));
        // The load has to be taken over first, so that the larger size below leads to a paint job
        // and not just to another wait.
        PumpUntil([&] { return !image->IsLoadPending(); });
        image->SetSize(900, 700);
        // A short pause gives the worker a chance to start drawing; the test does not depend on
        // its having done so.
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
        break;
      case 2:  // a finished job waits for the GUI thread, which does not look
        image->SetSize(image->GetWidth() + 500, image->GetHeight() + 500);
        // Sleeps without pumping, so a finished picture stays waiting to be taken.
        std::this_thread::sleep_for(std::chrono::milliseconds(300));
        break;
    }
    // The real check of each round: destruction has to return, whatever the worker is doing.
    image.reset();
  }
  // Two controls at once, freed in the middle of their work.
  auto a = MakeComponent<TOvSVGThreadImage>();
  auto b = MakeComponent<TOvSVGThreadImage>();
  for (int i = 0; i < 20; ++i) {
    // The indices differ by one, so the two controls are given different documents in each step.
    a->SetLines(Lines(docs[i % 3]));
    b->SetLines(Lines(docs[(i + 1) % 3]));
    a->SetSize(float(100 + i * 10), 80);
    b->SetSize(90, float(60 + i * 10));
    CheckSynchronize(1);
  }
  a.reset();
  // Runs what is still queued while one control is gone and the other works on; nothing in it may
  // touch the freed one.
  CheckSynchronize(1);
  b.reset();
  CheckSynchronize(0);
}

TEST(SVGThreadImage, StreamedControlLoadsItsLinesOnceReadBack) {
  RegisterControlClasses();
  TStringStream stream;
  {
    auto image = MakeComponent<TOvSVGThreadImage>();
    image->SetLines(Lines(kSmallSVG));
    image->SetQuality(3);
    image->SetWrapMode(iwStretch);
    image->SetDPI(120);
    // Written without pumping, so the lines have to be stored even though their loading was not
    // taken over.
    WriteComponent(stream, image.get());
  }
  stream.SetPosition(0);
  auto back = ReadComponentAs<TOvSVGThreadImage>(stream);
  EXPECT_EQ(back->GetQuality(), 3);
  EXPECT_EQ(back->GetWrapMode(), iwStretch);
  EXPECT_EQ(back->GetDPI(), 120);
  EXPECT_TRUE(back->IsLoadPending()) << "one load, queued after reading";
  ASSERT_TRUE(PumpUntil([&] { return back->GetBitmap() != nullptr; }));
  EXPECT_EQ(back->GetBitmap()->GetWidth(), 300);
}

TEST(SVGThreadImage, ResizeBeforeTheFirstPictureAsksForTheNewSize) {
  auto image = MakeComponent<TOvSVGThreadImage>();
  image->SetSize(100, 50);
  std::atomic<bool> started{false};
  TSimpleEvent release;
  bool blocked = false;
  image->OnLoaded = [&](TObject*) {
    // The worker is held before it can draw.
    if (blocked) return;
    blocked = true;
    // Placed at the front under the queue's lock, so the blocker runs ahead of a paint job waiting
    // there.
    image->GetThread()->GetJobs().Locked([&](std::deque<TSVGServerJobPtr>& Jobs) {
      Jobs.push_front(std::make_unique<TBlockingJob>(release, started));
    });
  };
  image->SetLines(Lines(kSmallSVG));
  ASSERT_TRUE(PumpUntil([&] { return started.load(); }));
  EXPECT_EQ(image->GetBitmap(), nullptr);
  // With no picture yet there is nothing to reuse, so the request made for 100 x 50 has to give
  // way to one for the new size.
  image->SetSize(300, 150);
  release.SetEvent();
  ASSERT_TRUE(PumpUntil([&] { return image->GetBitmap() != nullptr; }));
  EXPECT_EQ(image->GetBitmap()->GetWidth(), 300);
}
