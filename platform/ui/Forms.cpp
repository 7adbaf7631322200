/*
 * Ties a tree of controls to a native window and runs the program around it. Mouse events are
 * hit-tested against the tree and reach a control in its own coordinates; repaint requests collect
 * as dirty rectangles until PaintBuffer works them off. Hover, capture and press are raw pointers
 * shared by the mouse methods, and ControlRemoved clears them, so code that has just run a handler
 * reads them again before use. The application object reads the command line, runs the platform
 * loop, frees the forms afterwards and receives the exceptions that SafeCall catches.
 */
#include "platform/ui/Forms.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "platform/graphics/Canvas.h"

namespace ov {

// --- TCustomForm ---------------------------------------------------------------------------------------

TCustomForm::TCustomForm(TComponent* AOwner) : TControl(AOwner) {
  // The form is the background, not a target: clicks on bare form reach no control.
  SetHitTest(false);
  SetSize(640, 480);
  FScaleSubscription = SubscribeDisplayScaleChanged([this](float) { HandleDisplayScaleChanged(); });
}

TCustomForm::~TCustomForm() {
  // The callback captures this, so it goes first: a scale change must not reach a form that is
  // coming apart.
  UnsubscribeDisplayScaleChanged(FScaleSubscription);
  // Called here because a virtual call from a base destructor would no longer reach this class's
  // override, and OnDestroy would not fire.
  Destroying();
  // The controls go while the scene is whole; their removal clears hover and capture.
  DeleteChildren();
  FHost.reset();
}

void TCustomForm::PublishProperties(TPropertyBuilder<TCustomForm>& B) {
  B.String("Caption", &TCustomForm::GetCaption, &TCustomForm::SetCaption, std::string());
  B.Float("ClientWidth", &TCustomForm::GetClientWidth, &TCustomForm::SetClientWidth);
  B.Float("ClientHeight", &TCustomForm::GetClientHeight, &TCustomForm::SetClientHeight);
  B.Color("Fill", &TCustomForm::GetFill, &TCustomForm::SetFill, 0xFFFFFFFFu);
}

void TCustomForm::Destroying() {
  if (!IsDestroying() && OnDestroy) SafeCall(this, [&] { OnDestroy(this); });
  TControl::Destroying();
}

void TCustomForm::AfterConstruction() {
  TControl::AfterConstruction();
  if (!FCreated) {
    // Set before DoCreate, so a nested or repeated call does not fire OnCreate twice.
    FCreated = true;
    DoCreate();
  }
}

void TCustomForm::DoCreate() {
  if (OnCreate) SafeCall(this, [&] { OnCreate(this); });
}

void TCustomForm::SetCaption(const std::string& Value) {
  FCaption = Value;
  if (FHost) FHost->SetCaption(Value);
}

void TCustomForm::SetClientWidth(float Value) {
  SetWidth(Value);
  if (FHost) FHost->SetClientSize(int(std::lround(GetWidth())), int(std::lround(GetHeight())));
}

void TCustomForm::SetClientHeight(float Value) {
  SetHeight(Value);
  if (FHost) FHost->SetClientSize(int(std::lround(GetWidth())), int(std::lround(GetHeight())));
}

void TCustomForm::SetFill(TAlphaColor Value) {
  if (Value == FFill) return;
  FFill = Value;
  Repaint();
}

void TCustomForm::Resize() {
  TControl::Resize();
  InvalidateAll();
}

void TCustomForm::InvalidateAll() {
  FDirtyAll = true;
  FDirty.clear();
  FNeedsRepaint = true;
}

void TCustomForm::GetChildren(const TGetChildProc& Proc, TComponent* Root) {
  TControl::GetChildren(Proc, Root);
  for (TComponent* C : std::vector<TComponent*>(ComponentList())) {
    auto* Object = dynamic_cast<TFmxObject*>(C);
    // A component that is no TFmxObject is passed on as it is; a TFmxObject counts here if it has
    // no parent and is stored.
    if (Object ? (!Object->GetParent() && Object->GetStored()) : true) Proc(C);
  }
}

// --- showing

void TCustomForm::SetHost(std::unique_ptr<IFormHost> Host) {
  FHost = std::move(Host);
  if (FHost) {
    // A host attached late has missed earlier SetCaption and size calls, so the present values are
    // sent again.
    FHost->SetCaption(FCaption);
    FHost->SetClientSize(int(std::lround(GetWidth())), int(std::lround(GetHeight())));
  }
}

void TCustomForm::Show() {
  if (!FHost) SetHost(PlatformServices().CreateFormHost(*this));
  FShown = true;
  if (OnShow) SafeCall(this, [&] { OnShow(this); });
  if (FHost) FHost->Show();
  Repaint();
}

void TCustomForm::Hide() {
  FShown = false;
  if (FHost) FHost->Hide();
}

void TCustomForm::Close() {
  if (OnClose) SafeCall(this, [&] { OnClose(this); });
  Hide();
  if (Application().GetMainForm() == this) Application().Terminate();
}

void TCustomForm::HandleClose() { Close(); }

void TCustomForm::HandleKeyDown(uint16_t Key, char32_t KeyChar, TShiftState Shift) {
  SafeCall(this, [&] {
    // The handler gets references to this method's own copies, so changing Key or KeyChar has no
    // effect on the caller.
    if (OnKeyDown) OnKeyDown(this, Key, KeyChar, Shift);
  });
}

// --- scene

TCanvas* TCustomForm::GetCanvas() { return &FBuffer.Canvas(); }

float TCustomForm::GetSceneScale() const { return FHost ? FHost->GetDisplayScale() : 1.0f; }

void TCustomForm::AddUpdateRect(const TRectF& R) {
  // A request made from inside a paint is dropped; otherwise a handler that calls Repaint would
  // keep the form repainting without end.
  if (FPainting || IsDestroying()) return;
  FNeedsRepaint = true;
  if (!FDirtyAll) {
    // A unit more on each side for the antialiased edges; kept to the client area.
    TRectF Area = R;
    Area.Inflate(1, 1);
    Area = TRectF::Intersect(Area, GetLocalRect());
    if (!Area.IsEmpty()) {
      // Overlapping rectangles merge; past a handful, one rectangle round them all.
      for (auto It = FDirty.begin(); It != FDirty.end();) {
        // With (0,0,10,10) waiting, a request for (5,5,20,20) grows to (4,4,21,21), overlaps, and
        // leaves the single rectangle (0,0,21,21).
        if (It->IntersectsWith(Area)) {
          Area = TRectF::Union(Area, *It);
          It = FDirty.erase(It);
        } else {
          ++It;
        }
      }
      FDirty.push_back(Area);
      if (FDirty.size() > 8) {
        TRectF All;
        for (const TRectF& D : FDirty) All = TRectF::Union(All, D);
        FDirty.assign(1, All);
      }
    }
  }
  if (FHost) FHost->Invalidate();  // the window system coalesces these
}

bool TCustomForm::PaintCovers(const TRectF& R) const { return FPaintRect.IsEmpty() || FPaintRect.IntersectsWith(R); }

void TCustomForm::ControlCursorChanged(TControl* Control) {
  if (FHovered && (Control == FHovered || Control->IsAncestorOf(FHovered))) UpdateCursor();
}

void TCustomForm::ControlRemoved(TControl* Control) {
  if (!Control) return;
  auto Gone = [&](TControl* C) { return C && (C == Control || Control->IsAncestorOf(C)); };
  // The area of the subtree is painted again without it.
  std::vector<TControl*> Stack{Control};
  while (!Stack.empty()) {
    TControl* C = Stack.back();
    Stack.pop_back();
    AddUpdateRect(C->FPaintedRect);
    C->FPaintedRect = TRectF();
    for (TControl* Child : C->Controls()) Stack.push_back(Child);
  }
  if (Gone(FHovered)) {
    // Silently: the control may be half destroyed, so no events reach it.
    FHovered->FIsMouseOver = false;
    FHovered = nullptr;
    if (!IsDestroying()) UpdateCursor();
  }
  if (Gone(FCaptured)) FCaptured = nullptr;
  // The mouse methods test these pointers after running handlers, which is how they notice that
  // their target has gone.
  if (Gone(FPressed)) FPressed = nullptr;
}

const TBitmap& TCustomForm::PaintBuffer() {
  float Scale = GetSceneScale();
  // Rounds up so a partial last pixel is kept: 101 units at scale 1.5 are 151.5, so 152 pixels.
  // The 0.001 stops float noise such as 200.0001 from adding a pixel.
  int W = int(std::ceil(GetWidth() * Scale - 0.001f)), H = int(std::ceil(GetHeight() * Scale - 0.001f));
  if (FBuffer.GetWidth() != W || FBuffer.GetHeight() != H) {
    FBuffer.SetSize(W, H);
    FDirtyAll = true;
  }
  if (FBuffer.GetBitmapScale() != Scale || (FFill >> 24) != 0xFF) FDirtyAll = true;
  FBuffer.SetBitmapScale(Scale);
  FNeedsRepaint = false;
  // Whole device pixels round each rectangle, so a repaint never leaves a seam.
  std::vector<TRectF> Parts;
  if (FDirtyAll) {
    // An empty rectangle stands for the whole form; it sets no clip below and makes PaintCovers
    // accept everything.
    Parts.push_back(TRectF());
  } else {
    // At scale 1.5 a span from 3 to 7 is 4.5 to 10.5 pixels; it widens to 4 to 11, which is about
    // 2.67 to 7.33 in units.
    for (const TRectF& D : FDirty)
      Parts.emplace_back(std::floor(D.Left * Scale) / Scale, std::floor(D.Top * Scale) / Scale,
                         std::ceil(D.Right * Scale) / Scale, std::ceil(D.Bottom * Scale) / Scale);
  }
  FDirty.clear();
  FDirtyAll = false;
  TCanvas& Canvas = FBuffer.Canvas();
  Canvas.SetScale(Scale);
  if (Parts.empty() || !Canvas.BeginScene()) return FBuffer;
  FPainting = true;
  const TMatrix Base = TMatrix::CreateScaling(Scale, Scale);
  for (const TRectF& Part : Parts) {
    // One SafeCall for each part, so an error in one leaves the others to be painted; the guard
    // and the scoped value put the canvas state and FPaintRect back during unwinding as well.
    SafeCall(this, [&] {
      TCanvasStateGuard Saved(Canvas);
      TScopedValue<TRectF> Limit(FPaintRect, Part);
      if (!Part.IsEmpty()) {
        Canvas.SetMatrix(Base);
        // Has to come before Clear, which would otherwise wipe parts of the buffer that are not
        // painted again.
        Canvas.IntersectClipRect(Part);
      }
      Canvas.Clear(FFill);
      PaintTree(Canvas, Base);
    });
  }
  FPainting = false;
  Canvas.EndScene();
  return FBuffer;
}

void TCustomForm::SaveScreenshot(const std::string& FileName) { PaintBuffer().SaveToFile(FileName); }

// --- mouse routing

TControl* TCustomForm::HitAt(float X, float Y) {
  TControl* Hit = ObjectAtPoint({X, Y});
  return Hit == this ? nullptr : Hit;
}

void TCustomForm::SetHovered(TControl* Control) {
  if (Control == FHovered) return;
  TControl* Old = FHovered;
  // Stored before the handlers run, so a ControlRemoved from inside them sees and clears the new
  // pointer.
  FHovered = Control;
  if (Old) Old->SetIsMouseOver(false);
  // The leave handlers may have removed the new control (ControlRemoved cleared FHovered).
  if (FHovered == Control && Control) Control->SetIsMouseOver(true);
  UpdateCursor();
}

void TCustomForm::UpdateCursor() {
  if (!FHost) return;
  TCursor Cursor = crDefault;
  // crDefault means undecided: the walk goes up until a control names another cursor, and stays at
  // the default if none does.
  for (TControl* C = FHovered; C && Cursor == crDefault; C = C->GetParentControl()) Cursor = C->GetCursor();
  FHost->SetCursor(Cursor);
}

void TCustomForm::HandleMouseMove(TShiftState Shift, float X, float Y) {
  SafeCall(this, [&] {
    TControl* Hit = HitAt(X, Y);
    if (FCaptured) {
      // While a button is held the captured control alone gets the moves; it is hovered only
      // while the pointer is over it.
      SetHovered(Hit == FCaptured ? FCaptured : nullptr);
      if (FCaptured) {
        TPointF P = FCaptured->AbsoluteToLocal({X, Y});
        FCaptured->MouseMove(Shift, P.X, P.Y);
      }
      return;
    }
    SetHovered(Hit);
    // FHovered and not Hit, which may be dangling once the enter and leave handlers have run.
    if (FHovered) {
      TPointF P = FHovered->AbsoluteToLocal({X, Y});
      FHovered->MouseMove(Shift, P.X, P.Y);
    }
  });
}

void TCustomForm::HandleMouseDown(TMouseButton Button, TShiftState Shift, float X, float Y) {
  SafeCall(this, [&] {
    // A second button pressed during a drag stays with the captured control, so hover is left
    // alone.
    if (!FCaptured) SetHovered(HitAt(X, Y));
    TControl* Target = FCaptured ? FCaptured : FHovered;
    if (!Target) return;
    FCaptured = Target;
    FPressed = Target;
    TPointF P = Target->AbsoluteToLocal({X, Y});
    Target->MouseDown(Button, Shift, P.X, P.Y);
    // The second press of a double click; FPressed is cleared if MouseDown freed the control.
    if (Shift.Contains(ssDouble) && Button == mbLeft && FPressed == Target) Target->DblClick();
  });
}

void TCustomForm::HandleMouseUp(TMouseButton Button, TShiftState Shift, float X, float Y) {
  SafeCall(this, [&] {
    TControl* Target = FCaptured ? FCaptured : HitAt(X, Y);
    if (Target) {
      TPointF P = Target->AbsoluteToLocal({X, Y});
      Target->MouseUp(Button, Shift, P.X, P.Y);
    }
    // Pressed and released over the same control: a click. FPressed is cleared if the
    // control went away in MouseUp.
    TControl* Pressed = FPressed;
    // Cleared before Click runs, so its handler finds no press or capture in force. Release of any
    // button ends the capture.
    FPressed = nullptr;
    FCaptured = nullptr;
    if (Pressed && Button == mbLeft && Pressed->GetParentedVisible() && HitAt(X, Y) == Pressed) Pressed->Click();
    // Hover was tied to the captured control, and Click may have changed the tree, so the pointer
    // is looked up afresh.
    SetHovered(HitAt(X, Y));
  });
}

void TCustomForm::HandleMouseWheel(TShiftState Shift, int WheelDelta, float X, float Y) {
  SafeCall(this, [&] {
    bool Handled = false;
    // The control under the pointer first, then its parents, until one takes the wheel.
    for (TControl* C = HitAt(X, Y); C && !Handled; C = C->GetParentControl()) C->MouseWheel(Shift, WheelDelta, Handled);
  });
}

void TCustomForm::HandleMouseLeave() {
  SafeCall(this, [&] {
    // During a drag the captured control keeps its state outside the window; HandleMouseUp settles
    // the hover later.
    if (!FCaptured) SetHovered(nullptr);
  });
}

void TCustomForm::HandleResize(float Width, float Height) {
  // SetSize and not SetClientWidth, which would send the size straight back to the window it came
  // from.
  SafeCall(this, [&] { SetSize(Width, Height); });
}

void TCustomForm::HandleDisplayScaleChanged() {
  SafeCall(this, [&] {
    std::vector<TControl*> Stack{this};
    while (!Stack.empty()) {
      TControl* C = Stack.back();
      Stack.pop_back();
      C->ScaleChanged();
      for (TControl* Child : C->Controls()) Stack.push_back(Child);
    }
  });
}

// --- TApplication ---------------------------------------------------------------------------------------

TApplication::TApplication(TComponent* AOwner) : TComponent(AOwner) {}

TApplication::~TApplication() = default;

void TApplication::Notification(TComponent* AComponent, TOperation Operation) {
  TComponent::Notification(AComponent, Operation);
  if (Operation == opRemove && AComponent == FMainForm) FMainForm = nullptr;
}

void TApplication::Initialize(int& argc, char** argv) {
  for (int I = 1; I < argc; ++I) {
    if (std::strcmp(argv[I], "--screenshot") == 0 && I + 1 < argc) {
      FScreenshotFile = argv[++I];
    } else if (std::strcmp(argv[I], "--after-ms") == 0 && I + 1 < argc) {
      char* End = nullptr;
      long Ms = std::strtol(argv[++I], &End, 10);
      // Text with a tail such as 500ms, or a negative number, leaves the delay as it was; larger
      // values are cut to 3600000, one hour.
      if (End && *End == 0 && Ms >= 0) FScreenshotDelayMs = int(std::min(Ms, 3600000L));
    }
  }
  if (FScreenshotFile.empty()) {
    const char* Display = std::getenv("DISPLAY");
    const char* Wayland = std::getenv("WAYLAND_DISPLAY");
    if ((!Display || !*Display) && (!Wayland || !*Wayland)) {
      std::fprintf(stderr, "No display available (DISPLAY and WAYLAND_DISPLAY are unset); use --screenshot FILE.png to run headless.\n");
      std::exit(1);
    }
  }
  PlatformServices().Initialize(argc, argv);
}

int TApplication::Run() {
  int Status = 0;
  // Without a main form the loop is skipped and the status is 0.
  if (FMainForm) Status = PlatformServices().RunLoop(*this);
  FTerminated = true;
  // Forms (and the workers their controls own) end before the program does.
  DestroyComponents();
  FMainForm = nullptr;
  // Lets the platform release what the forms left behind (windows are deleted late).
  PlatformServices().ProcessMessages();
  return Status;
}

void TApplication::Terminate() {
  FTerminated = true;
  PlatformServices().TerminateLoop();
}

void TApplication::ProcessMessages() { PlatformServices().ProcessMessages(); }

void TApplication::HandleException(TObject* Sender) {
  try {
    // Rethrows the exception in flight to sort it by type; with none in flight this would end the
    // program.
    throw;
  } catch (const std::exception& E) {
    // The inner try catches an error thrown by the handler itself; SafeCall is noexcept, so
    // letting it out would end the program.
    try {
      if (OnException)
        OnException(Sender, E);
      else
        ShowException(E);
    } catch (...) {
      std::fprintf(stderr, "Exception in the exception handler\n");
    }
  } catch (...) {
    // A thrown value that is no std::exception is wrapped, so OnException can rely on its
    // parameter type.
    Exception E("Unknown exception");
    try {
      if (OnException)
        OnException(Sender, E);
      else
        ShowException(E);
    } catch (...) {
      std::fprintf(stderr, "Exception in the exception handler\n");
    }
  }
}

void TApplication::ShowException(const std::exception& E) { std::fprintf(stderr, "%s\n", E.what()); }

TApplication& Application() {
  // Never destroyed: Run frees the forms; the object itself outlives every static that may
  // report an error during shutdown.
  static TApplication* App = new TApplication(nullptr);
  return *App;
}

}  // namespace ov
