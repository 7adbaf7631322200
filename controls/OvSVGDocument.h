#pragma once
// TOvFmxSVGDocument: a non-visual component that owns one SVG document, loads it from a file,
// from text lines or from an embedded binary copy in the form stream, and tells the controls
// that show it (its viewers) of every change.

#include <memory>
#include <string>

#include "collections/AssignList.h"
#include "platform/core/Component.h"
#include "platform/core/Strings.h"
#include "svg/document/SVGDocument.h"

namespace ov {

// Implemented by the controls that show a document component.
class ISVGViewer {
 public:
  virtual ~ISVGViewer() = default;
  // The viewer's own component (for free notification).
  virtual TComponent* GetComponent() = 0;
  // The document component's document changed.
  virtual void SVGDocumentChanged(TObject* Sender) = 0;
};

using TSVGViewerList = TOvAssignList<ISVGViewer*>;

class TOvFmxSVGDocument : public TComponent {
  OV_CLASS(TOvFmxSVGDocument, TComponent)

 public:
  static void PublishProperties(TPropertyBuilder<TOvFmxSVGDocument>& B);

  explicit TOvFmxSVGDocument(TComponent* AOwner);
  ~TOvFmxSVGDocument() override;

  TSVGDocument* GetSVG() const { return FSVG.get(); }

  const std::string& GetFilename() const { return FFilename; }
  // Loads the file (the document is cleared first; load errors propagate).
  void SetFilename(const std::string& Value);
  TStrings* GetLines() const { return FLines.get(); }
  // Copies the lines; the document is loaded from them.
  void SetLines(const TStrings& Value);
  bool GetEmbedSVGAsBinary() const { return FEmbedSVGAsBinary; }
  void SetEmbedSVGAsBinary(bool Value) { FEmbedSVGAsBinary = Value; }

  TSVGViewerList& GetViewers() { return *FViewers; }
  void SetViewers(const TSVGViewerList& Value) { FViewers->Assign(Value); }

  // Settings passed through to the document.
  TSVGPreserveAspectRatio* GetDefaultAspectRatio() const { return FSVG->GetDefaultAspectRatio(); }
  void SetDefaultAspectRatio(const TSVGPreserveAspectRatio* Value) { FSVG->SetDefaultAspectRatio(Value); }
  int GetDPI() const { return FSVG->GetDPI(); }
  void SetDPI(int Value) { FSVG->SetDPI(Value < 10 ? 10 : Value); }
  TSVGOptions GetOptions() const { return FSVG->GetOptions(); }
  void SetOptions(TSVGOptions Value) { FSVG->SetOptions(Value); }
  std::string GetPreferredLanguage() const { return FSVG->GetPreferredLanguage(); }
  void SetPreferredLanguage(const std::string& Value) { FSVG->SetPreferredLanguage(Value); }

  // Clears the document, then (when Lines holds anything) loads it as SVG text.
  void LoadSVGFromStrings(const TStrings& Lines);

  void Notification(TComponent* AComponent, TOperation Operation) override;
  // "SVGX": the document's binary form, when EmbedSVGAsBinary is on.
  void DefineProperties(TFiler& Filer) override;

  TNotifyEvent OnChange;
  TNotifyEvent OnChanging;
  // The document's own events, read and written through.
  TSVGDocument& Events() { return *FSVG; }

 protected:
  // Tells OnChanging, then every viewer in order, then OnChange.
  virtual void Changed();
  virtual void LinesChanged();
  virtual std::unique_ptr<TSVGDocument> CreateSVGDocument();
  virtual void ViewersNotify(ISVGViewer* const& Item, TCollectionNotification Action);

 private:
  bool IsFilenameStored() const { return !FEmbedSVGAsBinary && !FFilename.empty(); }
  void ReadSVGX(TReader& Reader);
  void WriteSVGX(TWriter& Writer);

  std::unique_ptr<TSVGDocument> FSVG;
  std::string FFilename;
  std::unique_ptr<TSVGViewerList> FViewers;
  std::unique_ptr<TStringList> FLines;
  bool FEmbedSVGAsBinary = false;
  bool FLinesReacting = true;
};

}  // namespace ov
