#pragma once
// TOvSVGPanel: a layout that shows a document component (or one element of it) as a tree of
// controls, one per drawable element, rebuilt whenever the document, the root, the panel's
// size or its settings change. Controls the application puts into the panel itself (those
// without an SVGID property) survive the rebuilds.

#include <functional>
#include <string>

#include "controls/OvSVGDocument.h"
#include "controls/SVGGenerateControls.h"
#include "platform/ui/Layouts.h"

namespace ov {

using TSVGSenderControlElementEvent =
    std::function<void(TObject* Sender, TSVGElement* Element, TControl* Control)>;

class TOvSVGPanel : public TLayout, public ISVGViewer {
  OV_CLASS(TOvSVGPanel, TLayout)

 public:
  static void PublishProperties(TPropertyBuilder<TOvSVGPanel>& B);

  explicit TOvSVGPanel(TComponent* AOwner);
  ~TOvSVGPanel() override;

  TOvFmxSVGDocument* GetSVGDocument() const { return FSVGDocument; }
  void SetSVGDocument(TOvFmxSVGDocument* Value);
  const std::string& GetSVGRootID() const { return FSVGRootID; }
  void SetSVGRootID(const std::string& Value);
  TSVGGraphicElement* GetSVGRoot() const { return FSVGRoot; }
  float GetScaleOriginal() const { return FScaleOriginal; }
  void SetScaleOriginal(float Value);
  TSVGImageWrapMode GetWrapMode() const { return FWrapMode; }
  void SetWrapMode(TSVGImageWrapMode Value);

  // Rebuilds the controls now.
  void GenerateControls();
  // Leaves the document component; the generated controls stay.
  void ClearSVGDocument();
  // The first control below the panel (depth first, in child order) whose SVGID is the id.
  TControl* FindControl(const std::string& SVGID) const;
  virtual TSVGGraphicElement* FindRoot();

  // --- ISVGViewer
  TComponent* GetComponent() override { return this; }
  void SVGDocumentChanged(TObject* Sender) override;

  void Notification(TComponent* AComponent, TOperation Operation) override;
  void Loaded() override;

  TSVGSenderControlElementEvent OnGenerateControl;

 protected:
  void Resize() override;

 private:
  TOvFmxSVGDocument* FSVGDocument = nullptr;
  std::string FSVGRootID;
  TSVGGraphicElement* FSVGRoot = nullptr;
  float FScaleOriginal = 1;
  TSVGImageWrapMode FWrapMode = iwFit;
};

}  // namespace ov
