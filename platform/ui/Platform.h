#pragma once
// The seam between the control tree and the windowing system. ov_ui declares what it needs
// (a native window per form, the event loop, a wake-up for the timer queue, a message box) and
// ov_qt_host (platform/qt/host) implements it and installs it as the default from its library
// initialiser. A program without a host runs headless. Tests install their own services.
//
// Also here: the GUI-thread timer queue that drives TTimer and the animation clock (one clock,
// replaceable by tests), and the display-scale-changed notification.

#include <functional>
#include <map>
#include <memory>
#include <string>

#include "platform/core/Types.h"
#include "platform/graphics/GraphicsTypes.h"

namespace ov {

class TCustomForm;
class TApplication;

// One native window showing a form. The host forwards paint, resize, mouse and wheel events
// to the form's Handle* methods and shows what TCustomForm::PaintBuffer renders.
class IFormHost {
 public:
  virtual ~IFormHost() = default;
  // Schedules a repaint of the whole window (coalesced by the windowing system).
  virtual void Invalidate() = 0;
  virtual void SetCaption(const std::string& Caption) = 0;
  virtual void SetClientSize(int Width, int Height) = 0;
  virtual void Show() = 0;
  virtual void Hide() = 0;
  virtual void SetCursor(TCursor Cursor) = 0;
  // Device pixels per logical unit of the screen the window is on.
  virtual float GetDisplayScale() const = 0;
};

class TPlatformServices {
 public:
  virtual ~TPlatformServices() = default;
  // Prepares the windowing system (argc/argv as given to main).
  virtual void Initialize(int& argc, char** argv) = 0;
  // A window for Form; nullptr runs the form without a window (headless).
  virtual std::unique_ptr<IFormHost> CreateFormHost(TCustomForm& Form) = 0;
  // Runs the event loop until TerminateLoop; answers the exit status.
  virtual int RunLoop(TApplication& App) = 0;
  virtual void TerminateLoop() = 0;
  // Handles the events waiting now, then returns.
  virtual void ProcessMessages() = 0;
  // The timer queue's next deadline is DelaySeconds from now (negative: none).
  virtual void ScheduleTimers(double DelaySeconds) = 0;
  // A modal information box with an OK button; returns when it is closed.
  virtual void ShowMessage(const std::string& Text) = 0;
  // A modal dialog that picks an existing file; false when cancelled or not possible (headless).
  // Filter: "SVG files (*.svg)" style patterns, ";;" between entries.
  virtual bool SelectOpenFile(const std::string& Title, const std::string& Filter, std::string& FileName) {
    (void)Title, (void)Filter, (void)FileName;
    return false;
  }
};

// The services in use: the installed ones, else the default (the host's, when the program
// links one; else headless services: no windows, no event loop, messages go to stderr).
TPlatformServices& PlatformServices();
// Installs other services (tests); nullptr goes back to the default. Not owned.
void SetPlatformServices(TPlatformServices* Services);
// Sets the default services: called by a host library's initialiser. Not owned.
void SetDefaultPlatformServices(TPlatformServices* Services);

// Shows Text in a modal message box (OK button) and waits for it to close.
void ShowMessage(const std::string& Text);
// Lets the user pick a file to open (see TPlatformServices::SelectOpenFile).
bool SelectOpenFile(const std::string& Title, const std::string& Filter, std::string& FileName);

// --- timer queue ---------------------------------------------------------------------------------------

// Periodic callbacks on the GUI thread, in seconds of one clock. The platform wakes the queue
// (Process) at the deadline it is told through ScheduleTimers; tests replace the clock and call
// Process themselves. A callback that is late fires once, and its next deadline counts from now.
class TTimerQueue {
 public:
  using TClock = std::function<double()>;
  using TCallback = std::function<void()>;

  static TTimerQueue& Instance();

  // Seconds of the queue's clock (a monotonic clock unless replaced).
  double Now() const;
  // Replaces the clock (nullptr: back to the monotonic clock).
  void SetClock(TClock Clock);

  // Adds a periodic callback; answers its id (never 0).
  int Add(double IntervalSeconds, TCallback Callback);
  void Remove(int Id);
  bool Contains(int Id) const { return FItems.count(Id) != 0; }
  int Count() const { return int(FItems.size()); }

  // Fires every callback that is due; exceptions go to the application's handler. Answers the
  // seconds until the next deadline (negative when the queue is empty).
  double Process();
  double NextDelay() const;

 private:
  struct TItem {
    double Interval;
    double Due;
    TCallback Callback;
  };
  void Reschedule();

  std::map<int, TItem> FItems;
  int FNextId = 1;
  TClock FClock;
};

// --- display scale ------------------------------------------------------------------------------------

// Subscribers hear of a change of the display scale (device pixels per logical unit).
int SubscribeDisplayScaleChanged(std::function<void(float Scale)> Handler);
void UnsubscribeDisplayScaleChanged(int Id);
// Called by the host.
void NotifyDisplayScaleChanged(float Scale);

}  // namespace ov
