/*
 * Keeps a tree of child controls in step with one document, or with one element of it chosen by
 * id. The setters, a resize, the end of loading and the document's own notices lead to
 * SVGDocumentChanged, which looks the root up again and calls GenerateControls. That deletes the
 * children carrying an SVGID and converts the root afresh. FSVGRoot points into the document and
 * is not owned, so it must be looked up again whenever the document changes.
 */
#include "controls/OvSVGPanel.h"

#include "controls/SVGImageDrawing.h"
#include "platform/core/Properties.h"

namespace ov {

namespace {

bool HasSVGID(const TFmxObject* Object) { return IsPublishedProp(Object, "SVGID"); }

// A child with the right id that is no TControl does not end the search, which goes on below it.
TControl* FindIn(const TFmxObject* Parent, const std::string& SVGID) {
  for (TFmxObject* child : Parent->Children()) {
    if (HasSVGID(child) && GetStrProp(child, "SVGID") == SVGID)
      if (auto* c = dynamic_cast<TControl*>(child)) return c;
    if (TControl* found = FindIn(child, SVGID)) return found;
  }
  return nullptr;
}

}  // namespace

void TOvSVGPanel::PublishProperties(TPropertyBuilder<TOvSVGPanel>& B) {
  using C = TOvSVGPanel;
  B.Component("SVGDocument", &C::GetSVGDocument, &C::SetSVGDocument);
  B.String("SVGRootID", &C::GetSVGRootID, &C::SetSVGRootID, "");
  B.Float("ScaleOriginal", &C::GetScaleOriginal, &C::SetScaleOriginal, 1.0);
  B.Enum("WrapMode", &C::GetWrapMode, &C::SetWrapMode, iwFit);
}

TOvSVGPanel::TOvSVGPanel(TComponent* AOwner) : TLayout(AOwner) {
  SetClipChildren(true);
  SetSize(100, 100);
}

TOvSVGPanel::~TOvSVGPanel() { SetSVGDocument(nullptr); }

TSVGGraphicElement* TOvSVGPanel::FindRoot() {
  if (!FSVGDocument) return nullptr;
  TSVGDocument* doc = FSVGDocument->GetSVG();
  // An empty id means the whole document. An id that is not found, or names a non-graphic element,
  // gives nullptr and leaves the panel without generated controls.
  if (FSVGRootID.empty()) return doc;
  return dynamic_cast<TSVGGraphicElement*>(doc->FindElement(FSVGRootID));
}

void TOvSVGPanel::SetSVGDocument(TOvFmxSVGDocument* Value) {
  if (Value == FSVGDocument) return;
  if (FSVGDocument) {
    // A document under destruction is no longer asked for its viewer list.
    if (!FSVGDocument->IsDestroying()) FSVGDocument->GetViewers().Remove(this);
    RemoveFreeNotification(FSVGDocument);
  }
  FSVGDocument = Value;
  FSVGRoot = FindRoot();
  if (FSVGDocument) {
    FreeNotification(FSVGDocument);
    if (!FSVGDocument->GetViewers().Contains(this)) FSVGDocument->GetViewers().Add(this);
  }
  SVGDocumentChanged(FSVGDocument);
}

void TOvSVGPanel::ClearSVGDocument() {
  if (FSVGDocument) {
    if (!FSVGDocument->IsDestroying()) FSVGDocument->GetViewers().Remove(this);
    RemoveFreeNotification(FSVGDocument);
  }
  FSVGDocument = nullptr;
  // Leaves out SVGDocumentChanged, since a rebuild would delete the generated controls.
  FSVGRoot = FindRoot();
}

void TOvSVGPanel::Notification(TComponent* AComponent, TOperation Operation) {
  TLayout::Notification(AComponent, Operation);
  if (Operation == opRemove && AComponent == FSVGDocument) SetSVGDocument(nullptr);
}

void TOvSVGPanel::SVGDocumentChanged(TObject*) {
  FSVGRoot = FindRoot();
  // While loading, the properties arrive one by one; Loaded does a single rebuild afterwards.
  if (!IsLoading() && !IsDestroying()) GenerateControls();
}

void TOvSVGPanel::SetSVGRootID(const std::string& Value) {
  if (Value == FSVGRootID) return;
  FSVGRootID = Value;
  SVGDocumentChanged(this);
}

void TOvSVGPanel::SetWrapMode(TSVGImageWrapMode Value) {
  if (Value == FWrapMode) return;
  FWrapMode = Value;
  SVGDocumentChanged(this);
}

void TOvSVGPanel::SetScaleOriginal(float Value) {
  Value = ClampScaleOriginal(Value);
  if (Value == FScaleOriginal) return;
  FScaleOriginal = Value;
  SVGDocumentChanged(this);
}

void TOvSVGPanel::Resize() {
  TLayout::Resize();
  if (FSVGRoot) SVGDocumentChanged(this);
}

void TOvSVGPanel::Loaded() {
  TLayout::Loaded();
  if (FSVGDocument) SVGDocumentChanged(this);
}

void TOvSVGPanel::GenerateControls() {
  // Runs backwards so that a deletion does not shift the indexes still to visit.
  for (int i = GetChildrenCount() - 1; i >= 0; --i) {
    TFmxObject* child = GetChild(i);
    if (HasSVGID(child)) delete child;
  }
  if (!FSVGRoot) return;
  auto* doc = dynamic_cast<TSVGDocument*>(FSVGRoot);
  if (doc && doc->GetCount() == 0) return;
  // Written as a negation so that a NaN size is turned away too.
  if (!(GetWidth() * GetHeight() > 0)) return;
  TRectF r(0, 0, GetWidth(), GetHeight());
  const TRectF t = FSVGRoot->GetBoundsRect(TMatrix::Identity());
  const TSizeF size = BufferSize(FWrapMode, FScaleOriginal, t.Width(), t.Height(), r.Width(), r.Height());
  r = TRectF(0, 0, size.Width, size.Height);
  const TMatrix m = doc ? doc->GetViewMatrix(doc->FitToRect(r, t), r) : FSVGRoot->FitToRect(r);
  TSVGControlElementEvent callback;
  if (OnGenerateControl)
    callback = [this](TSVGElement* Element, TControl* Control) { OnGenerateControl(this, Element, Control); };
  BeginUpdate();
  try {
    // The qualifier is needed because the member of the same name hides the free function.
    ov::GenerateControls(FSVGRoot, this, m, r, callback);
  } catch (...) {
    EndUpdate();
    throw;
  }
  EndUpdate();
}

TControl* TOvSVGPanel::FindControl(const std::string& SVGID) const { return FindIn(this, SVGID); }

}  // namespace ov
