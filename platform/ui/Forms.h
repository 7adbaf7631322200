#pragma once
// Forms and the application. A form is the root control of a tree and its scene: it owns the
// back buffer the tree is painted into, routes the mouse (hit test, capture, hover with
// IsMouseOver, clicks, wheel), and talks to its native window through an IFormHost. Without a
// host (tests, headless runs) it works the same; PaintBuffer renders it on demand.

#include <exception>
#include <memory>
#include <string>
#include <vector>

#include "platform/graphics/Bitmap.h"
#include "platform/ui/Controls.h"
#include "platform/ui/Platform.h"

namespace ov {

// Keys of TKeyEvent that have no character (KeyChar 0); character keys come with Key 0.
inline constexpr uint16_t vkBack = 8, vkTab = 9, vkReturn = 13, vkEscape = 27, vkPrior = 33, vkNext = 34,
                          vkEnd = 35, vkHome = 36, vkLeft = 37, vkUp = 38, vkRight = 39, vkDown = 40,
                          vkDelete = 46, vkF1 = 112, vkF5 = 116;
using TKeyEvent = std::function<void(TObject* Sender, uint16_t& Key, char32_t& KeyChar, TShiftState Shift)>;

class TCustomForm : public TControl, public IScene {
  OV_CLASS(TCustomForm, TControl)

 public:
  explicit TCustomForm(TComponent* AOwner);
  ~TCustomForm() override;
  static void PublishProperties(TPropertyBuilder<TCustomForm>& B);

  // Runs OnCreate once the most-derived constructor has built the form.
  void AfterConstruction() override;

  const std::string& GetCaption() const { return FCaption; }
  void SetCaption(const std::string& Value);
  // The client area is the form's own size.
  float GetClientWidth() const { return GetWidth(); }
  float GetClientHeight() const { return GetHeight(); }
  void SetClientWidth(float Value);
  void SetClientHeight(float Value);
  TAlphaColor GetFill() const { return FFill; }
  void SetFill(TAlphaColor Value);

  // Creates the native window (when the platform gives one) and shows it.
  void Show();
  void Hide();
  // Hides the form; closing the application's main form ends the event loop.
  void Close();
  bool GetShown() const { return FShown; }
  IFormHost* GetHost() const { return FHost.get(); }
  // Attaches a window (tests attach fakes); the form owns it.
  void SetHost(std::unique_ptr<IFormHost> Host);

  // --- IScene
  IScene* GetScene() const override { return const_cast<TCustomForm*>(this); }
  TCanvas* GetCanvas() override;
  float GetSceneScale() const override;
  void AddUpdateRect(const TRectF& R) override;
  void ControlCursorChanged(TControl* Control) override;
  void ControlRemoved(TControl* Control) override;
  bool PaintCovers(const TRectF& R) const override;

  // Whether something asked for a repaint since the last PaintBuffer.
  bool GetNeedsRepaint() const { return FNeedsRepaint; }
  // Brings the back buffer (client size times the display scale) up to date and returns it:
  // the first paint, a new size or scale, or a fill that is not opaque paints everything;
  // otherwise only the rectangles asked for since the last paint are cleared and painted again,
  // each by the controls that meet it. Errors in paint handlers go to the application's
  // handler.
  const TBitmap& PaintBuffer();
  // The next PaintBuffer paints the whole form.
  void InvalidateAll();
  // Renders the form and writes it as PNG.
  void SaveScreenshot(const std::string& FileName);

  // --- events from the host (form client coordinates). They never throw: errors go to the
  // application's handler.
  void HandleMouseDown(TMouseButton Button, TShiftState Shift, float X, float Y);
  void HandleMouseMove(TShiftState Shift, float X, float Y);
  void HandleMouseUp(TMouseButton Button, TShiftState Shift, float X, float Y);
  void HandleMouseWheel(TShiftState Shift, int WheelDelta, float X, float Y);
  void HandleMouseLeave();
  void HandleResize(float Width, float Height);
  void HandleDisplayScaleChanged();
  // A key went down while the window has the focus (fires OnKeyDown).
  void HandleKeyDown(uint16_t Key, char32_t KeyChar, TShiftState Shift);
  // Asks to close (the window's close button).
  void HandleClose();

  // Streaming: the stored child objects, then owned components that have no parent (timers).
  void GetChildren(const TGetChildProc& Proc, TComponent* Root) override;

  // The control under the pointer, the one holding the mouse capture.
  TControl* GetHovered() const { return FHovered; }
  TControl* GetCaptured() const { return FCaptured; }

  TNotifyEvent OnCreate;
  TNotifyEvent OnDestroy;
  TNotifyEvent OnShow;
  TNotifyEvent OnClose;
  TKeyEvent OnKeyDown;

 protected:
  // Fires OnCreate; errors go to the application's handler.
  virtual void DoCreate();
  // Fires OnDestroy before anything of the form is freed.
  void Destroying() override;
  void Resize() override;

 private:
  void SetHovered(TControl* Control);
  void UpdateCursor();
  TControl* HitAt(float X, float Y);

  std::string FCaption;
  TAlphaColor FFill = 0xFFFFFFFF;
  std::unique_ptr<IFormHost> FHost;
  TBitmap FBuffer;
  TControl* FHovered = nullptr;
  TControl* FCaptured = nullptr;
  TControl* FPressed = nullptr;
  bool FShown = false;
  bool FPainting = false;
  bool FNeedsRepaint = true;
  // What to paint again (form client units); everything when FDirtyAll.
  std::vector<TRectF> FDirty;
  bool FDirtyAll = true;
  // The rectangle the paint under way covers (empty: the whole form).
  TRectF FPaintRect;
  bool FCreated = false;
  int FScaleSubscription = 0;
};

class TForm : public TCustomForm {
  OV_CLASS(TForm, TCustomForm)

 public:
  explicit TForm(TComponent* AOwner) : TCustomForm(AOwner) {}
};

using TExceptionEvent = std::function<void(TObject* Sender, const std::exception& E)>;

// The program: start-up, the forms, the event loop and the last-resort exception handler.
class TApplication : public TComponent {
  OV_CLASS(TApplication, TComponent)

 public:
  explicit TApplication(TComponent* AOwner);
  ~TApplication() override;

  // Reads the command line: "--screenshot FILE.png [--after-ms N]" runs the main form without
  // a window for N ms (default 500) of event-loop time, writes its picture and ends the loop
  // with status 0. Without a display (no DISPLAY or WAYLAND_DISPLAY) and without --screenshot,
  // prints one line and ends the process with status 1.
  void Initialize(int& argc, char** argv);

  // Creates a form owned by the application; the first one becomes the main form.
  template <class T>
  T* CreateForm() {
    T* Form = CreateComponent<T>(this);
    if (!FMainForm) FMainForm = Form;
    return Form;
  }
  TCustomForm* GetMainForm() const { return FMainForm; }
  void SetMainForm(TCustomForm* Value) { FMainForm = Value; }

  // Shows the main form and runs the event loop until it closes (or Terminate); then frees the
  // forms, so their workers stop before the program ends. Answers the exit status.
  int Run();
  void Terminate();
  bool GetTerminated() const { return FTerminated; }
  void ProcessMessages();

  // The headless screenshot request, when given on the command line.
  const std::string& GetScreenshotFile() const { return FScreenshotFile; }
  int GetScreenshotDelayMs() const { return FScreenshotDelayMs; }
  void SetScreenshot(const std::string& FileName, int DelayMs) {
    FScreenshotFile = FileName;
    FScreenshotDelayMs = DelayMs;
  }

  // Call inside a catch block: passes the exception in flight to OnException, or prints it to
  // standard error when there is no handler. Never throws.
  void HandleException(TObject* Sender);
  void ShowException(const std::exception& E);
  TExceptionEvent OnException;

  void Notification(TComponent* AComponent, TOperation Operation) override;

 private:
  TCustomForm* FMainForm = nullptr;
  bool FTerminated = false;
  std::string FScreenshotFile;
  int FScreenshotDelayMs = 500;
};

// The program's application object (created on first use).
TApplication& Application();

// Runs Fn and routes any exception to Application().HandleException(Sender); for dispatchers
// that must not let an exception escape (event loop, timers, animations).
template <class F>
void SafeCall(TObject* Sender, F&& Fn) noexcept {
  try {
    Fn();
  } catch (...) {
    Application().HandleException(Sender);
  }
}

}  // namespace ov
