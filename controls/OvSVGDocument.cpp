#include "controls/OvSVGDocument.h"

#include "platform/core/Streaming.h"
#include "platform/core/Streams.h"

namespace ov {

void TOvFmxSVGDocument::PublishProperties(TPropertyBuilder<TOvFmxSVGDocument>& B) {
  using D = TOvFmxSVGDocument;
  B.Object("DefaultAspectRatio", [](const D& d) { return d.GetDefaultAspectRatio(); });
  B.Integer("DPI", &D::GetDPI, &D::SetDPI, 96);
  B.Bool("EmbedSVGAsBinary", &D::GetEmbedSVGAsBinary, &D::SetEmbedSVGAsBinary, false);
  B.String("Filename", &D::GetFilename, &D::SetFilename).Stored(&D::IsFilenameStored);
  B.Strings("Lines", [](const D& d) { return d.GetLines(); });
  B.Set("Options", &D::GetOptions, &D::SetOptions, SVGDefaultOptions);
  B.String("PreferredLanguage", &D::GetPreferredLanguage, &D::SetPreferredLanguage);
}

TOvFmxSVGDocument::TOvFmxSVGDocument(TComponent* AOwner) : TComponent(AOwner) {
  FSVG = CreateSVGDocument();
  FSVG->OnChange = [this](TObject*) { Changed(); };
  FViewers = std::make_unique<TSVGViewerList>();
  FViewers->OnNotify = [this](TObject*, ISVGViewer* const& Item, TCollectionNotification Action) {
    ViewersNotify(Item, Action);
  };
  FLines = std::make_unique<TStringList>();
  FLines->SetOnChange([this](TObject*) {
    if (FLinesReacting) LinesChanged();
  });
}

TOvFmxSVGDocument::~TOvFmxSVGDocument() {
  // Nothing may reach the viewers or this half-destroyed object from here on.
  FSVG->OnChange = nullptr;
  FLines->SetOnChange(nullptr);
  FViewers->OnNotify = nullptr;
  for (ISVGViewer* Viewer : *FViewers)
    if (TComponent* C = Viewer->GetComponent()) RemoveFreeNotification(C);
  FViewers->Clear();
}

std::unique_ptr<TSVGDocument> TOvFmxSVGDocument::CreateSVGDocument() { return std::make_unique<TSVGDocument>(); }

void TOvFmxSVGDocument::Changed() {
  if (OnChanging) OnChanging(this);
  // A viewer may leave the list while it is told; walk a copy.
  const std::vector<ISVGViewer*> Viewers = FViewers->ToVector();
  for (ISVGViewer* Viewer : Viewers)
    if (FViewers->Contains(Viewer)) Viewer->SVGDocumentChanged(this);
  if (OnChange) OnChange(this);
}

void TOvFmxSVGDocument::LinesChanged() {
  FFilename.clear();
  FEmbedSVGAsBinary = false;
  LoadSVGFromStrings(*FLines);
}

void TOvFmxSVGDocument::SetLines(const TStrings& Value) {
  // The list reports a bulk copy from a scope guard, where a load error could not propagate:
  // copy quietly, then react here, where it can.
  FLinesReacting = false;
  try {
    FLines->Assign(Value);
  } catch (...) {
    FLinesReacting = true;
    throw;
  }
  FLinesReacting = true;
  LinesChanged();
}

void TOvFmxSVGDocument::LoadSVGFromStrings(const TStrings& Lines) {
  FSVG->Clear();
  if (!Lines.IsEmpty()) FSVG->LoadFromText(Lines.GetText());
}

void TOvFmxSVGDocument::SetFilename(const std::string& Value) {
  if (Value == FFilename) return;
  FFilename = Value;
  FLinesReacting = false;
  try {
    FLines->Clear();
  } catch (...) {
    FLinesReacting = true;
    throw;
  }
  FLinesReacting = true;
  FSVG->Clear();
  if (!Value.empty()) FSVG->LoadFromFile(Value);
}

void TOvFmxSVGDocument::ViewersNotify(ISVGViewer* const& Item, TCollectionNotification Action) {
  TComponent* C = Item ? Item->GetComponent() : nullptr;
  if (!C) return;
  if (Action == cnAdded)
    FreeNotification(C);
  else
    RemoveFreeNotification(C);
}

void TOvFmxSVGDocument::Notification(TComponent* AComponent, TOperation Operation) {
  TComponent::Notification(AComponent, Operation);
  if (Operation != opRemove || !AComponent) return;
  // The viewer list holds interfaces: find the one whose component is going.
  for (int i = FViewers->GetCount() - 1; i >= 0; --i)
    if (FViewers->GetItems(i)->GetComponent() == AComponent) FViewers->Delete(i);
}

void TOvFmxSVGDocument::DefineProperties(TFiler& Filer) {
  TComponent::DefineProperties(Filer);
  Filer.DefineProperty(
      "SVGX", [this](TReader& R) { ReadSVGX(R); }, [this](TWriter& W) { WriteSVGX(W); }, FEmbedSVGAsBinary);
}

// The value is the document's own binary stream as one binary block, so reading it goes
// through the document's checked reader (nesting and element limits) like any binary file.
void TOvFmxSVGDocument::WriteSVGX(TWriter& Writer) {
  TStringStream Stream;
  FSVG->SaveToBinaryStream(Stream);
  const std::string Bytes = Stream.DataString();
  Writer.WriteBinary(Bytes.data(), Bytes.size());
}

void TOvFmxSVGDocument::ReadSVGX(TReader& Reader) {
  const std::string Bytes = Reader.ReadBinary();
  TStringStream Stream(Bytes);
  FSVG->LoadFromBinaryStream(Stream);
  FEmbedSVGAsBinary = true;
}

}  // namespace ov
