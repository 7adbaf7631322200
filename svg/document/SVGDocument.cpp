#include "svg/document/SVGDocument.h"

#include <algorithm>
#include <cctype>
#include <tuple>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <utility>

#include "platform/core/Format.h"
#include "platform/core/Guards.h"
#include "platform/core/OSServices.h"
#include "platform/core/StrUtils.h"
#include "platform/core/Streaming.h"
#include "svg/document/SVGCompositing.h"
#include "svg/document/SVGFilters.h"
#include "svg/document/SVGImage.h"
#include "svg/document/SVGMarkers.h"
#include "svg/document/SVGPaintServers.h"
#include "svg/document/SVGRenderCache.h"
#include "svg/values/SVGProperties.h"
#include "svg/values/SVGXmlHelpers.h"

namespace ov {

void RegisterDocumentElementClasses() {
  static const bool FDone = [] {
    RegisterSVGElementClass<TSVGDocument>(etDoc);
    RegisterSVGElementClass<TSVGGroup>(etGroup);
    RegisterSVGElementClass<TSVGImage>(etImage);
    RegisterSVGElementClass<TSVGDefs>(etDefs);
    RegisterSVGElementClass<TSVGUse>(etUse);
    RegisterSVGElementClass<TSVGPath>(etPath);
    RegisterSVGElementClass<TSVGSwitch>(etSwitch);
    RegisterSVGElementClass<TSVGClipPath>(etClipPath);
    RegisterSVGElementClass<TSVGLinearGradient>(etLinearGradient);
    RegisterSVGElementClass<TSVGRadialGradient>(etRadialGradient);
    RegisterSVGElementClass<TSVGGradientStop>(etGradientStop);
    RegisterSVGElementClass<TSVGMarker>(etMarker);
    RegisterSVGElementClass<TSVGMetadata>(etMetadata);
    RegisterSVGElementClass<TSVGScript>(etScript);
    RegisterSVGElementClass<TSVGSymbol>(etSymbol);
    RegisterSVGElementClass<TSVGPattern>(etPattern);
    RegisterSVGElementTag<TSVGAnchor>("a");
    RegisterSVGElementTag<TSVGMask>("mask");
    RegisterFilterElements();
    return true;
  }();
  (void)FDone;
}

// ---------------------------------------------------------------------------------------------
// Languages of the user interface

// The platform's answer, which falls back to English when the locale names no language (C,
// POSIX, unset): documents that choose by systemLanguage are mostly written for that default.
std::string GetUserPreferredLanguages() { return GetUserUILanguages(); }

// ---------------------------------------------------------------------------------------------
// Life cycle

void TSVGDocument::PublishProperties(TPropertyBuilder<TSVGDocument>& B) {
  using D = TSVGDocument;
  B.Integer("DPI", &D::GetDPI, &D::SetDPI, 96);
  // There is a getter but no setter: the aspect ratio object belongs to the document for its whole
  // life and is edited in place, where its OnChange reports the edit.
  B.Object("DefaultAspectRatio", [](const D& d) { return d.FDefaultAspectRatio.get(); });
  B.Enum("DefaultColorInterpolation", &D::GetDefaultColorInterpolation, &D::SetDefaultColorInterpolation, sciSRGB);
  B.Enum("DefaultColorRendering", &D::GetDefaultColorRendering, &D::SetDefaultColorRendering, clrnAuto);
  B.Enum("DefaultShapeRendering", &D::GetDefaultShapeRendering, &D::SetDefaultShapeRendering, srnGeometricPrecision);
  B.Enum("DefaultTextRendering", &D::GetDefaultTextRendering, &D::SetDefaultTextRendering, txrnAuto);
  B.String("FormatStr", &D::GetFormatStr, &D::SetFormatStr).Stored(&D::IsFormatStrStored);
  B.Set("Options", &D::GetOptions, &D::SetOptions, SVGDefaultOptions);
  B.String("PreferredLanguage", &D::GetPreferredLanguage, &D::SetPreferredLanguage);
}

TSVGDocument::TSVGDocument(TSVGDocument* aOwner) : TSVGCustomViewBox(aOwner) {
  FAllItems = std::make_unique<TSVGElementTable>();
  // The handler only raises a flag. The gradient, marker and pattern lists are rebuilt at the next
  // request for one of them, so adding a thousand elements costs no rebuild until somebody asks.
  FAllItems->SetOnValueNotify([this](TObject*, TSVGElement* const&, TCollectionNotification) {
    FAllItemsModified = true;
  });
  FStyles = std::make_unique<TSVGStyleTable>();
  FStyles->SetOnValueNotify(
      [this](TObject*, TSVGStyle* const& Rule, TCollectionNotification Action) { StyleNotify(Rule, Action); });
  // The values in force start out equal to the defaults. They are separate fields, and Clear
  // brings them back to the defaults.
  FColorInterpolation = FDefaultColorInterpolation;
  FColorRendering = FDefaultColorRendering;
  FShapeRendering = FDefaultShapeRendering;
  FTextRendering = FDefaultTextRendering;
  FDefaultAspectRatio = std::make_unique<TSVGPreserveAspectRatio>(saXMidYMid, false, false);
  FDefaultAspectRatio->OnChange = [this](TObject*) { Changed(this); };
  FPrefLanguages = std::make_unique<TStringList>();
  ComputeUnitFactors();
  FWidth->SetPixels(100);
  FHeight->SetPixels(100);
  FViewBox->SetRect(TRectF(0, 0, 100, 100));
  // The 100 x 100 rectangle is a stand-by size and not a viewBox given by the document.
  // GetViewMatrix tests this flag to decide which aspect ratio applies, so it has to be false at
  // the end of the set-up.
  FViewBox->SetSpecified(false);
  // What the binary reader starts from; a size of 0 is then written like any other.
  for (TSVGLength* l : {FWidth.get(), FHeight.get(), FViewBox->GetWidth(), FViewBox->GetHeight()})
    l->SetDefaultRaw(100);
  // The list is filled before its change handler is attached, so seeding it with the user's
  // languages does not count as a change to the document.
  FPrefLanguages->SetCommaText(GetUserPreferredLanguages());
  FPrefLanguages->SetOnChange([this](TObject*) { Changed(this); });
}

TSVGDocument::~TSVGDocument() {
  // Set before anything is torn down: Changed, ElementListChanged and StyleNotify test this flag
  // and raise no events on a document that is half gone.
  FElementState.Include(esDestroying);
  // The id table is emptied in one go first: every element would otherwise take its own entry
  // out (a look-up and a removal each).
  FAllItems->Clear();
  // The child elements go here, while the id and style tables still exist, and not in the base
  // destructor, which runs after the members of this class are destroyed.
  FItems->Clear();
  FPrefLanguages->SetOnChange(nullptr);
  FDefaultAspectRatio->OnChange = nullptr;
  // With the handler detached, StyleNotify, which deletes a rule on removal, cannot run for rules
  // that the loop below has already deleted.
  FStyles->SetOnValueNotify(nullptr);
  for (const auto& item : *FStyles) delete item.Value;
  FStyles->Clear();
}

// ---------------------------------------------------------------------------------------------
// Settings

std::string TSVGDocument::GetBaseFolder() const { return FOwner ? FOwner->GetBaseFolder() : FBaseFolder; }

// A nested document answers with the options of its owner, and so on up to the outermost one. Its
// own FOptions is not consulted while it has an owner.
TSVGOptions TSVGDocument::GetOptions() const { return FOwner ? FOwner->GetOptions() : FOptions; }

// The comparison uses the effective options, which for a nested document are the owner's, while
// the value is stored in this document's own field. Reset comes before Changed so that listeners
// find no cache built under the old options.
void TSVGDocument::SetOptions(TSVGOptions Value) {
  if (Value == GetOptions()) return;
  FOptions = Value;
  Reset();
  Changed(this);
}

// Fills the table of pixels per unit from FDPI, and must run again whenever FDPI changes. At 96
// DPI a point is 96 / 72 = 1.333 pixels, a pica 16, a millimetre about 3.78, a centimetre about
// 37.8 and an inch 96. The font units are left at 1 because the font size is not known here;
// GetUnitFactors multiplies it in.
void TSVGDocument::ComputeUnitFactors() {
  const float dpi = float(FDPI);
  FUnitFactors[suNone] = 1;
  FUnitFactors[suPixels] = 1;
  FUnitFactors[suPoints] = dpi / 72;
  FUnitFactors[suPicas] = dpi / 72 * 12;
  FUnitFactors[suMillimeters] = dpi / 2.54f / 10;
  FUnitFactors[suCentimeters] = dpi / 2.54f;
  FUnitFactors[suInches] = dpi;
  FUnitFactors[suFontSize] = 1;
  FUnitFactors[suFontXHeight] = 1;
  FUnitFactors[suPercent] = 1;
}

void TSVGDocument::SetDPI(int Value) {
  // The value is raised to at least 10 before the comparison, so asking for 5 when the DPI is
  // already 10 changes nothing and triggers no reset.
  Value = std::max(Value, 10);
  if (Value == FDPI) return;
  FDPI = Value;
  ComputeUnitFactors();
  // Lengths in physical units were resolved with the old factors: every cache is stale.
  Reset();
  Changed(this);
}

// Works on a copy, so the stored table stays free of the font size and a later font change needs
// no recomputation. The x-height is taken as half the font size: with size 16 the two font factors
// become 16 and 8.
TSVGUnitFactors TSVGDocument::GetUnitFactors() {
  TSVGUnitFactors f = FUnitFactors;
  f[suFontSize] *= FFont->GetSize();
  f[suFontXHeight] *= FFont->GetSize() / 2;
  return f;
}

void TSVGDocument::SetFormatStr(const std::string& Value) {
  if (Value == FFormatStr) return;
  (void)FormatFloat(Value, 123.45);  // an unusable picture raises here and is not stored
  FFormatStr = Value;
  Changed(this);
}

void TSVGDocument::SetDefaultShapeRendering(TSVGShapeRendering Value) {
  if (Value == FDefaultShapeRendering) return;
  // Setting a default also overwrites the value in force, so the new default takes effect at once
  // and not only after the next Clear. The three setters below work the same way.
  FDefaultShapeRendering = FShapeRendering = Value;
  Changed(this);
}

void TSVGDocument::SetDefaultColorRendering(TSVGColorRendering Value) {
  if (Value == FDefaultColorRendering) return;
  FDefaultColorRendering = FColorRendering = Value;
  Changed(this);
}

void TSVGDocument::SetDefaultTextRendering(TSVGTextRendering Value) {
  if (Value == FDefaultTextRendering) return;
  FDefaultTextRendering = FTextRendering = Value;
  Changed(this);
}

void TSVGDocument::SetDefaultColorInterpolation(TSVGColorInterpolation Value) {
  if (Value == FDefaultColorInterpolation) return;
  FDefaultColorInterpolation = FColorInterpolation = Value;
  Changed(this);
}

// ---------------------------------------------------------------------------------------------
// Change notification

void TSVGDocument::Changed(TObject* Sender) {
  // The stamp moves before the checks below, so a change made during an update or while destroying
  // still marks kept drawings as outdated, even though OnChange is not raised for it.
  ++FDrawingStamp;
  TSVGCustomViewBox::Changed(Sender);
  if (FElementState.Contains(esDestroying) || IsUpdatingDocument()) return;
  if (OnChange) OnChange(Sender);
}

// Caches rebuilt from scratch may come out different from what they replace (a linked file
// that changed on disk): a kept drawing is not reused after that either.
void TSVGDocument::Reset() {
  ++FDrawingStamp;
  TSVGCustomViewBox::Reset();
}

void TSVGDocument::ElementListChanged(TSVGElement* Parent, TSVGElement* Item, TCollectionNotification Action) {
  // An extracted item raises no event and no change. For additions and removals, the events are
  // held back during an update, but the parent is still told of the change, so its own state
  // follows.
  if (FElementState.Contains(esDestroying) || Action == cnExtracted) return;
  if (!IsUpdatingDocument()) {
    if (Action == cnAdded && OnAddElement) OnAddElement(Parent, Item);
    if (Action == cnRemoved && OnRemoveElement) OnRemoveElement(Parent, Item);
  }
  Parent->Changed(Parent);
}

// The style table holds plain pointers and this handler frees a rule when it is removed. The event
// comes first, so that the listener still sees a live rule. An extracted rule also raises
// OnRemoveStyle but is not deleted, since its ownership passes to whoever extracted it.
void TSVGDocument::StyleNotify(TSVGStyle* aStyle, TCollectionNotification Action) {
  if (!FElementState.Contains(esDestroying)) {
    if (Action == cnAdded) {
      if (OnAddStyle) OnAddStyle(this, aStyle);
    } else if (OnRemoveStyle) {
      OnRemoveStyle(this, aStyle);
    }
  }
  if (Action == cnRemoved) delete aStyle;
  if (!FElementState.Contains(esDestroying)) Changed(this);
}

void TSVGDocument::DoParsingNode(const IXMLNode& Node) {
  // Only the outermost document raises this event as a document and marks itself as reading; a
  // nested one behaves like an ordinary element. The esReading flag set here is what lets
  // LoadFromXML on a nested svg recognise that its owner is being read.
  if (FOwner) return TSVGCustomViewBox::DoParsingNode(Node);
  if (OnParsingNode) OnParsingNode(this, Node);
  FElementState.Include(esReading);
}

void TSVGDocument::DoParsedNode() {
  if (FOwner) return TSVGCustomViewBox::DoParsedNode();
  if (OnParsedNode) OnParsedNode(this, this);
  FElementState.Exclude(esReading);
}

bool TSVGDocument::DoSavingElement(const IXMLNode& Node) {
  if (FOwner) return TSVGCustomViewBox::DoSavingElement(Node);
  // Saving goes ahead unless the listener turns it down. The esWriting flag is set only when it
  // does go ahead, and DoSavedElement takes it away again.
  bool doSave = true;
  if (OnSavingElement) OnSavingElement(this, this, Node, doSave);
  if (doSave) FElementState.Include(esWriting);
  return doSave;
}

void TSVGDocument::DoSavedElement(const IXMLNode& Node) {
  if (FOwner) return TSVGCustomViewBox::DoSavedElement(Node);
  if (OnSavedElement) OnSavedElement(this, this, Node);
  FElementState.Exclude(esWriting);
}

// ---------------------------------------------------------------------------------------------
// Ids and resources

TSVGElement* TSVGDocument::FindElement(const std::string& Id) const {
  TSVGElement* element = nullptr;
  if (FAllItems->TryGetValue(Id, element) || !GetOptions().Contains(soSVGRules)) return element;
  TSVGDocument* outermost = const_cast<TSVGDocument*>(this);
  for (TSVGDocument* up = GetOwnerDocument(); up; up = up->GetOwnerDocument()) {
    if (up->FAllItems->TryGetValue(Id, element)) return element;
    outermost = up;
  }
  return outermost->FindNestedElement(Id);
}

TSVGElement* TSVGDocument::FindNestedElement(const std::string& Id) {
  if (!FNestedDocuments || FAllItemsModified) RebuildResourceLists();
  for (TSVGDocument* nested : *FNestedDocuments) {
    TSVGElement* element = nullptr;
    if (nested->FAllItems->TryGetValue(Id, element)) return element;
    if ((element = nested->FindNestedElement(Id))) return element;
  }
  return nullptr;
}

// Finds a free id but does not reserve it: the caller has to enter it in the table. If "a" is
// taken the answer is "a Copy", then "a Copy (1)", "a Copy (2)" and so on.
std::string TSVGDocument::UniqueID(const std::string& Value) {
  if (!FAllItems->ContainsKey(Value)) return Value;
  std::string candidate = Value + " Copy";
  if (!FAllItems->ContainsKey(candidate)) return candidate;
  // The last number tried is remembered for each base id, so making many copies of one element
  // does not probe from 1 again each time. The loop still checks the table, since an id of that
  // form may have come from elsewhere.
  int& counter = FCopyCounters[Value];
  do candidate = Value + " Copy (" + std::to_string(++counter) + ")";
  while (FAllItems->ContainsKey(candidate));
  return candidate;
}

void TSVGDocument::RebuildResourceLists() {
  FAllItemsModified = false;
  if (!FGradients) FGradients = std::make_unique<std::vector<TSVGCustomGradient*>>();
  if (!FMarkers) FMarkers = std::make_unique<std::vector<TSVGMarker*>>();
  if (!FPatterns) FPatterns = std::make_unique<std::vector<TSVGPattern*>>();
  if (!FNestedDocuments) FNestedDocuments = std::make_unique<std::vector<TSVGDocument*>>();
  FGradients->clear();
  FMarkers->clear();
  FPatterns->clear();
  FNestedDocuments->clear();
  for (const auto& item : *FAllItems) {
    TSVGElement* e = item.Value;
    switch (e->GetSVGType()) {
      case etLinearGradient:
      case etRadialGradient:
        FGradients->push_back(static_cast<TSVGCustomGradient*>(e));
        break;
      case etMarker:
        FMarkers->push_back(static_cast<TSVGMarker*>(e));
        break;
      case etPattern:
        FPatterns->push_back(static_cast<TSVGPattern*>(e));
        break;
      case etDoc:
        if (e != this) FNestedDocuments->push_back(static_cast<TSVGDocument*>(e));
        break;
      default:
        break;
    }
  }
}

// The reference stays bound to the same vector, but the next rebuild, started by any of the three
// getters, replaces its contents. Do not keep iterators or element pointers across changes to the
// document.
const std::vector<TSVGCustomGradient*>& TSVGDocument::GetGradients() {
  if (!FGradients || FAllItemsModified) RebuildResourceLists();
  return *FGradients;
}

const std::vector<TSVGMarker*>& TSVGDocument::GetMarkers() {
  if (!FMarkers || FAllItemsModified) RebuildResourceLists();
  return *FMarkers;
}

const std::vector<TSVGPattern*>& TSVGDocument::GetPatterns() {
  if (!FPatterns || FAllItemsModified) RebuildResourceLists();
  return *FPatterns;
}

// ---------------------------------------------------------------------------------------------
// Style sheets

void TSVGDocument::SetStyles(const TSVGStyleTable& Value) {
  if (&Value == FStyles.get()) return;
  TUpdateGuard update(this);
  for (const auto& item : *FStyles) delete item.Value;
  FStyles->Clear();
  FImportant.clear();
  for (const auto& item : Value) {
    auto rule = std::make_unique<TSVGStyle>();
    rule->Assign(item.Value);
    FStyles->Add(item.Key, rule.get());
    rule.release();
  }
}

namespace {

// The longhands a shorthand property stands for (none for any other name), and the reverse.
const std::vector<std::string_view>& ShorthandLonghands(std::string_view Name) {
  static const std::vector<std::string_view> kNone, kFont{"font-style", "font-variant", "font-weight", "font-size",
                                                         "font-family"},
      kMarker{"marker-start", "marker-mid", "marker-end"};
  return Name == "font" ? kFont : Name == "marker" ? kMarker : kNone;
}

std::string_view ShorthandOf(std::string_view Name) {
  for (std::string_view s : {"font", "marker"})
    for (std::string_view l : ShorthandLonghands(s))
      if (l == Name) return s;
  return {};
}

// The declarations of a block, with their importance: (name, value without !important, important).
std::vector<std::tuple<std::string, std::string, bool>> SplitDeclarations(const std::string& Text) {
  std::vector<std::tuple<std::string, std::string, bool>> out;
  for (const std::string_view view : SplitCSSDeclarations(Text)) {
    const std::string piece(view);
    const size_t colon = piece.find(':');
    if (colon == std::string::npos) continue;
    const std::string name = Trim(piece.substr(0, colon));
    std::string value = Trim(piece.substr(colon + 1));
    bool important = false;
    if (const size_t bang = value.rfind('!'); bang != std::string::npos && SameText(Trim(value.substr(bang + 1)), "important")) {
      important = true;
      value = Trim(value.substr(0, bang));
    }
    if (!name.empty()) out.emplace_back(name, value, important);
  }
  return out;
}

}  // namespace

std::vector<std::pair<std::string, std::string>> TSVGDocument::ImportantDeclarations(const std::string& Declarations) {
  std::vector<std::pair<std::string, std::string>> out;
  for (auto& [name, value, important] : SplitDeclarations(StripComments(Declarations)))
    if (important) out.emplace_back(std::move(name), std::move(value));
  return out;
}

void TSVGDocument::MergeDeclarations(TSVGStyle& Rule, const std::string& Declarations) {
  std::set<std::string>& important = FImportant[Rule.GetName()];
  for (auto [name, value, isImportant] : SplitDeclarations(Declarations)) {
    // CSS syntax is case-insensitive (CSS 2, 4.1.3): "FiLl" names fill. A custom property
    // ("--x") keeps its case.
    if (name.rfind("--", 0) != 0)
      for (char& c : name) c = char(std::tolower(static_cast<unsigned char>(c)));
    const std::vector<std::string_view>& longhands = ShorthandLonghands(name);
    const std::string_view shorthand = ShorthandOf(name);
    if (!isImportant && (important.count(name) || (!shorthand.empty() && important.count(std::string(shorthand)))))
      continue;
    // A shorthand stands for its longhands: the ones declared before it are replaced, unless
    // they outweigh it by their importance (CSS 2, 6.4.1 and 6.4.2).
    for (std::string_view l : longhands) {
      const std::string key(l);
      if (!isImportant && important.count(key)) continue;
      if (Rule.GetStyleValues().ContainsKey(key)) Rule.GetStyleValues().Remove(key);
      important.erase(key);
    }
    if (isImportant) important.insert(name);
    Rule.AddStyle(name + ":" + value);
  }
}

namespace {
// Whether a CSS 2 media type list (empty: every medium) names a screen: "screen" or "all". A
// media query with features is not a type and never matches.
bool ForScreen(std::string_view Media) {
  const std::string types = Trim(std::string(Media));
  if (types.empty()) return true;
  for (size_t start = 0; start <= types.size();) {
    size_t comma = types.find(',', start);
    if (comma == std::string::npos) comma = types.size();
    const std::string t = Trim(types.substr(start, comma - start));
    if (SameText(t, "all") || SameText(t, "screen")) return true;
    start = comma + 1;
  }
  return false;
}
}  // namespace

void TSVGDocument::ImportStyleSheet(std::string_view Prelude) {
  // url("x") | url(x) | "x", then an optional list of media types.
  std::string_view ref, media;
  if (StartsText("url(", Prelude)) {
    const size_t close = Prelude.find(')');
    if (close == std::string_view::npos) return;
    ref = TrimView(Prelude.substr(4, close - 4));
    media = Prelude.substr(close + 1);
  } else {
    ref = Prelude;
    media = {};
    if (!ref.empty() && (ref.front() == '"' || ref.front() == '\'')) {
      const size_t close = ref.find(ref.front(), 1);
      if (close == std::string_view::npos) return;
      media = ref.substr(close + 1);
      ref = ref.substr(0, close + 1);
    }
  }
  if (ref.size() >= 2 && (ref.front() == '"' || ref.front() == '\'') && ref.back() == ref.front())
    ref = ref.substr(1, ref.size() - 2);
  LinkStyleSheet(std::string(ref), media);
}

void TSVGDocument::LinkStyleSheet(const std::string& Reference, std::string_view Media) {
  // A sheet for other media than a screen is not for drawing.
  if (!ForScreen(Media)) return;
  constexpr size_t kMaxImportDepth = 16;
  constexpr std::streamsize kMaxSheetSize = 16 << 20;
  // A relative reference of an imported sheet is relative to that sheet's folder; whether it
  // may be read is judged from the document's folder, as for all linked files.
  std::string reference(Reference);
  if (reference.empty()) return;
  if (!FImporting.empty() && reference.find(':') == std::string::npos &&
      !std::filesystem::path(reference).is_absolute()) {
    std::error_code ec;
    const std::string baseFolder = GetBaseFolder();
    const std::filesystem::path base =
        std::filesystem::canonical(baseFolder.empty() ? std::filesystem::current_path(ec) : std::filesystem::path(baseFolder), ec);
    if (ec) return;
    reference = (std::filesystem::path(FImporting.back()).parent_path().lexically_relative(base) / reference).string();
  }
  const std::string file = ResolveLinkedFile(reference, GetBaseFolder(), GetOptions().Contains(soAllowLocalFiles));
  if (file.empty() || FImporting.size() >= kMaxImportDepth ||
      std::find(FImporting.begin(), FImporting.end(), file) != FImporting.end())
    return;
  std::ifstream in(file, std::ios::binary);
  if (!in) return;
  std::string text(size_t(kMaxSheetSize), '\0');
  in.read(text.data(), kMaxSheetSize);
  text.resize(size_t(in.gcount()));
  FImporting.push_back(file);
  try {
    ParseStyleSheet(text);
  } catch (...) {
    FImporting.pop_back();
    throw;
  }
  FImporting.pop_back();
}

namespace {

// The pseudo-attributes of an xml-stylesheet instruction: name="value" or name='value' pairs;
// the predefined entities and character references in a value are replaced. Data that breaks
// that grammar links nothing (empty result).
std::map<std::string, std::string> StyleSheetPseudoAttributes(std::string_view Data) {
  std::map<std::string, std::string> out;
  size_t i = 0;
  auto space = [&] {
    while (i < Data.size() && std::isspace(static_cast<unsigned char>(Data[i]))) ++i;
  };
  for (space(); i < Data.size(); space()) {
    const size_t nameStart = i;
    while (i < Data.size() && Data[i] != '=' && !std::isspace(static_cast<unsigned char>(Data[i]))) ++i;
    const std::string name(Data.substr(nameStart, i - nameStart));
    space();
    if (name.empty() || i >= Data.size() || Data[i] != '=') return {};
    ++i;
    space();
    if (i >= Data.size() || (Data[i] != '"' && Data[i] != '\'')) return {};
    const char quote = Data[i++];
    const size_t close = Data.find(quote, i);
    if (close == std::string_view::npos) return {};
    std::string value;
    for (size_t k = i; k < close; ++k) {
      if (Data[k] != '&') {
        value += Data[k];
        continue;
      }
      const size_t semi = Data.find(';', k);
      if (semi == std::string_view::npos || semi > close) return {};
      const std::string_view entity = Data.substr(k + 1, semi - k - 1);
      static const std::pair<std::string_view, char> named[] = {
          {"amp", '&'}, {"lt", '<'}, {"gt", '>'}, {"quot", '"'}, {"apos", '\''}};
      bool known = false;
      for (const auto& [n, c] : named)
        if (entity == n) value += c, known = true;
      if (!known && entity.size() > 1 && entity[0] == '#') {
        const bool hex = entity[1] == 'x';
        const std::string digits(entity.substr(hex ? 2 : 1));
        char* end = nullptr;
        const unsigned long code = std::strtoul(digits.c_str(), &end, hex ? 16 : 10);
        // Only the ASCII ones matter for a file name or a media list.
        if (!digits.empty() && end && *end == '\0' && code > 0 && code < 0x80) value += char(code), known = true;
      }
      if (!known) return {};
      k = semi;
    }
    out[name] = value;
    i = close + 1;
  }
  return out;
}

}  // namespace

void TSVGDocument::ReadStyleSheetInstructions(const IXMLNode& Root) {
  if (!GetOptions().Contains(soSVGRules)) return;
  // The prolog in document order: the sheets come before any style element of the document.
  std::vector<IXMLNode> prolog;
  for (IXMLNode n = Root.GetPreviousSibling(); n; n = n.GetPreviousSibling()) prolog.push_back(n);
  for (auto it = prolog.rbegin(); it != prolog.rend(); ++it) {
    if (it->GetNodeType() != ntProcessingInstr || it->GetLocalName() != "xml-stylesheet") continue;
    const auto pseudo = StyleSheetPseudoAttributes(it->GetText());
    const auto href = pseudo.find("href");
    if (href == pseudo.end()) continue;
    // Only CSS is ours to read; an alternate sheet is one the user would have to choose.
    if (const auto type = pseudo.find("type"); type != pseudo.end() && !SameText(Trim(type->second), "text/css"))
      continue;
    if (const auto alternate = pseudo.find("alternate"); alternate != pseudo.end() && alternate->second == "yes")
      continue;
    const auto media = pseudo.find("media");
    LinkStyleSheet(Trim(href->second), media == pseudo.end() ? std::string_view() : std::string_view(media->second));
  }
}

TSVGStyle* TSVGDocument::AddStyleRule(const std::string& aName, const std::string& aStyles) {
  auto rule = std::make_unique<TSVGStyle>(aName, aStyles);
  FStyles->Add(aName, rule.get());  // a selector already present raises and frees the new rule
  return rule.release();
}

// Rules are "selectors { declarations }" blocks, one after the other; blocks do not nest. Two
// things from real sheets are handled apart, so that nothing they hold styles elements by
// mistake:
// - at-rules are skipped whole: a statement (@import, @charset, @namespace) up to its ";",
//   a block (@media, @font-face, @supports, @keyframes, @page) up to its matching "}", inner
//   blocks included. An @import reads nothing unless SVG's rules are on (below).
// - a stray "}" before a selector (left by an unbalanced block) is dropped with everything
//   before it, so the next rule keeps its own selector.
void TSVGDocument::ParseStyleSheet(const std::string& Text) {
  const std::string sheet = StripComments(Text);
  const std::string_view text(sheet);
  size_t pos = 0;
  // With SVG's rules the @import rules at the head of a sheet (CSS 2, 6.3; after @charset only)
  // bring in their sheets' rules first, read from linked files under the same rules as images.
  // (Inside an @media block an @import is out of place and ignored.)
  if (GetOptions().Contains(soSVGRules) && FMediaDepth == 0)
    for (;;) {
      while (pos < text.size() && std::isspace(static_cast<unsigned char>(text[pos]))) ++pos;
      const bool charset = StartsText("@charset", text.substr(pos)), import = StartsText("@import", text.substr(pos));
      if (!charset && !import) break;
      const size_t semicolon = FindCSSDelimiter(text, ';', pos);
      if (semicolon == std::string_view::npos) break;
      if (import) ImportStyleSheet(TrimView(text.substr(pos + 7, semicolon - pos - 7)));
      pos = semicolon + 1;
    }
  for (;;) {
    const size_t open = text.find('{', pos);
    if (open == std::string_view::npos) break;
    std::string_view prelude = text.substr(pos, open - pos);
    if (const size_t stray = prelude.rfind('}'); stray != std::string_view::npos) prelude.remove_prefix(stray + 1);
    prelude = TrimView(prelude);
    // Statement at-rules before the selector.
    while (!prelude.empty() && prelude.front() == '@') {
      const size_t semicolon = FindCSSDelimiter(prelude, ';');
      if (semicolon == std::string_view::npos) break;
      prelude = TrimView(prelude.substr(semicolon + 1));
    }
    if (!prelude.empty() && prelude.front() == '@') {
      // A block at-rule: skip to its matching brace; an unclosed one ends the sheet.
      int depth = 0;
      size_t i = open;
      for (; i < text.size(); ++i) {
        if (text[i] == '{') ++depth;
        else if (text[i] == '}' && --depth == 0) break;
      }
      if (i >= text.size()) break;
      // With SVG's rules the rules of an @media block for a screen count as the sheet's own
      // (CSS 2, 7.2).
      constexpr int kMaxMediaDepth = 8;
      if (GetOptions().Contains(soSVGRules) && StartsText("@media", prelude) && FMediaDepth < kMaxMediaDepth &&
          ForScreen(prelude.substr(6))) {
        TScopedValue depth(FMediaDepth, FMediaDepth + 1);
        ParseStyleSheet(std::string(text.substr(open + 1, i - open - 1)));
      }
      pos = i + 1;
      continue;
    }
    const size_t close = text.find('}', open + 1);
    if (close == std::string_view::npos) break;
    const std::string declarations(text.substr(open + 1, close - open - 1));
    size_t start = 0;
    while (start <= prelude.size()) {
      size_t comma = prelude.find(',', start);
      if (comma == std::string_view::npos) comma = prelude.size();
      const std::string selector = Trim(prelude.substr(start, comma - start));
      if (selector.empty()) {
      } else if (TSVGStyle* existing = nullptr; GetOptions().Contains(soSVGRules) && FStyles->TryGetValue(selector, existing)) {
        // CSS lets several rules name one selector: the later declarations join the rule's,
        // an !important one outweighing any that is not (CSS 2, 6.4.2).
        MergeDeclarations(*existing, declarations);
      } else if (GetOptions().Contains(soSVGRules)) {
        // Read like a join onto an empty rule, so an !important declaration outweighs a later
        // plain one of the same block too.
        MergeDeclarations(*AddStyleRule(selector, std::string()), declarations);
      } else {
        AddStyleRule(selector, declarations);
      }
      start = comma + 1;
    }
    pos = close + 1;
  }
}

TSVGDocument* TSVGDocument::SheetDocument() {
  TSVGDocument* doc = this;
  if (GetOptions().Contains(soSVGRules))
    while (auto* up = dynamic_cast<TSVGDocument*>(doc->GetOwner())) doc = up;
  return doc;
}

void TSVGDocument::ReadStyleElement(const IXMLNode& Node) {
  // A style sheet in another language than CSS is not ours to read (SVG 1.1, 6.4: the type
  // attribute, "text/css" when absent).
  if (Node.HasAttribute("type")) {
    const std::string type = Trim(Node.GetAttribute("type"));
    if (!type.empty() && !SameText(type, "text/css")) return;
  }
  const IXMLNodeList children = Node.GetChildNodes();
  for (int i = 0; i < children.GetCount(); ++i)
    if (children[i].GetNodeType() == ntCData) ParseStyleSheet(children[i].GetText());
  if (Node.IsTextElement()) ParseStyleSheet(Node.GetText());
}

// ---------------------------------------------------------------------------------------------
// Conditional processing

bool TSVGDocument::SupportsFeature(const std::string& Feature) const {
  const int index = FeatureFromString(Feature);
  // The index is 1-based, with 0 or less meaning an unknown feature, hence the subtraction below.
  if (index <= 0) return false;
  const std::string_view id = SVGFeatureStrings[size_t(index - 1)];
  // Only the part after "#" is compared, and it has to match a name in full. An entry without "#"
  // is used whole, because npos + 1 wraps round to 0.
  const std::string_view fragment = id.substr(id.find('#') + 1);
  static constexpr std::string_view kSupported[] = {
      "CoreAttribute", "Structure", "BasicStructure", "ConditionalProcessing", "Style", "Shape", "BasicText",
      "BasicPaintAttribute", "OpacityAttribute", "BasicGraphicsAttribute", "Marker", "Gradient", "Clip"};
  return std::find(std::begin(kSupported), std::end(kSupported), fragment) != std::end(kSupported);
}

bool TSVGDocument::SupportsLanguage(const std::string& Language) const {
  const std::vector<std::string> pieces = SplitLanguageList(Language);
  if (pieces.empty()) return false;
  std::vector<std::string> candidates;
  if (GetOptions().Contains(soUseLocaleForLanguage)) {
    TStringList list;
    list.SetCommaText(GetUserPreferredLanguages());
    for (int i = 0; i < list.GetCount(); ++i) candidates.push_back(list[i]);
  } else {
    for (int i = 0; i < FPrefLanguages->GetCount(); ++i) candidates.push_back(FPrefLanguages->GetStrings(i));
  }
  // SVG 1.1 (5.8.5) also matches a user language that is a whole-subtag prefix of the attribute's
  // ("en" for "en-US").
  const bool svgRule = GetOptions().Contains(soSVGRules);
  for (const std::string& candidate : candidates)
    for (const std::string& piece : pieces) {
      if (StartsText(piece, candidate)) return true;
      if (svgRule && !candidate.empty() && StartsText(candidate, piece) &&
          (piece.size() == candidate.size() || piece[candidate.size()] == '-'))
        return true;
    }
  return false;
}

// ---------------------------------------------------------------------------------------------
// Geometry

TMatrix TSVGDocument::GetViewMatrix(const TMatrix& OldTransformation, const TRectF& aRect) {
  // A viewBox given by the document is fitted with the document's own aspect ratio; without one,
  // the default aspect ratio is used. The inherited mapping serves only when there is no viewBox
  // and neither ratio asks for alignment.
  const bool specified = FViewBox->GetSpecified();
  if (!specified && FAspectRatio->GetAlign() == saNone && FDefaultAspectRatio->GetAlign() == saNone)
    return TSVGCustomViewBox::GetViewMatrix(OldTransformation, aRect);
  const TSVGPreserveAspectRatio& aspect = specified ? *FAspectRatio : *FDefaultAspectRatio;
  float sx, sy, tx, ty;
  CalcViewBoxScale(aRect, aspect, sy, sx, ty, tx);
  // The factors apply from left to right: the viewBox corner is moved to the origin, the content
  // is scaled there, and the result is shifted to its place. Scaling first would scale the corner
  // offset as well.
  return TMatrix::CreateTranslation(-FViewBox->GetLeft(), -FViewBox->GetTop()) * TMatrix::CreateScaling(sx, sy) *
         TMatrix::CreateTranslation(tx, ty);
}

// ---------------------------------------------------------------------------------------------
// Clearing, assignment, cloning

void TSVGDocument::Clear() {
  TUpdateGuard update(this);
  TSVGCustomViewBox::Clear();
  FAllItems->Clear();
  FAllItemsModified = true;
  FCopyCounters.clear();
  for (const auto& item : *FStyles) delete item.Value;
  FStyles->Clear();
  FImportant.clear();
  FColorInterpolation = FDefaultColorInterpolation;
  FColorRendering = FDefaultColorRendering;
  FShapeRendering = FDefaultShapeRendering;
  FTextRendering = FDefaultTextRendering;
  // An empty document is a 100 x 100 viewport.
  FWidth->SetPixels(100);
  FHeight->SetPixels(100);
  FViewBox->SetRect(TRectF(0, 0, 100, 100));
  FViewBox->SetSpecified(false);
}

void TSVGDocument::Assign(const TPersistent* Source) { TSVGCustomViewBox::Assign(Source); }

void TSVGDocument::AssignProperties(const TPersistent* Source) {
  if (auto* src = dynamic_cast<const TSVGDocument*>(Source)) {
    // The fields are copied directly, without the setters and their resets and notifications. This
    // is why FUnitFactors has to travel with FDPI: nothing here recomputes it.
    FDPI = src->FDPI;
    FUnitFactors = src->FUnitFactors;
    // Takes the options in effect for the source, so a copy of a nested document keeps behaving as
    // it did under its owner.
    FOptions = src->GetOptions();
    FFormatStr = src->FFormatStr;
    FDefaultColorInterpolation = src->FDefaultColorInterpolation;
    FDefaultColorRendering = src->FDefaultColorRendering;
    FDefaultShapeRendering = src->FDefaultShapeRendering;
    FDefaultTextRendering = src->FDefaultTextRendering;
    FPrefLanguages->Assign(*src->FPrefLanguages);
    // Each document owns its rules: copies, never shared objects.
    SetStyles(*src->FStyles);
    FDefaultAspectRatio->Assign(src->FDefaultAspectRatio.get());
  }
  TSVGCustomViewBox::AssignProperties(Source);
}

TSVGElement* TSVGDocument::Clone(TSVGDocument* aOwner) const { return TSVGCustomViewBox::Clone(aOwner); }

// ---------------------------------------------------------------------------------------------
// Loading SVG text

void TSVGDocument::LoadFromFile(const std::string& FileName) {
  // The file is opened first, so one that cannot be opened raises before FLoadingFolder is
  // touched.
  TFileStream stream(FileName, fmOpenRead | fmShareDenyWrite);
  std::error_code ec;
  // Hands the folder over to LoadFromStream, which has no file name to derive it from. The
  // error_code form does not raise for a failed look-up; it gives an empty path, and so an empty
  // folder.
  FLoadingFolder = std::filesystem::absolute(FileName, ec).parent_path().string();
  LoadFromStream(stream);
}

void TSVGDocument::LoadFromText(const std::string& Text) {
  TStringStream stream(Text);
  LoadFromStream(stream);
}

void TSVGDocument::LoadFromStream(TStream& Stream) {
  // Only LoadFromFile gives a folder; text and streams resolve against the current directory.
  std::string folder = std::exchange(FLoadingFolder, std::string());
  IXMLDocument xml = NewXMLDocument();
  std::string bytes = Stream.ReadAll();
  // A gzip-compressed document (.svgz) reads like its inflated text.
  if (IsGzip(bytes)) {
    try {
      bytes = Gunzip(bytes);
    } catch (const std::runtime_error& E) {
      throw ESVGException(std::string("Cannot read the compressed SVG document: ") + E.what());
    }
  }
  xml.LoadFromBytes(bytes);  // parse errors leave this document untouched
  FBaseFolder = std::move(folder);
  LoadFromXML(xml);
}

// Both checks come before anything is cleared, so a refused document leaves the present content as
// it was. The root is judged by its local name, which means a prefixed root such as "svg:svg" is
// accepted.
void TSVGDocument::LoadFromXML(const IXMLDocument& XML) {
  IXMLNode root = XML ? XML.GetDocumentElement() : IXMLNode();
  if (!root) throw ESVGException("Empty XML document");
  if (root.GetLocalName() != "svg") throw ESVGException("Not a valid SVG");
  LoadFromXML(root);
}

void TSVGDocument::LoadFromXML(const IXMLNode& Node) {
  if (!Node || Node.GetLocalName() != "svg") return;
  if (FOwner && FOwner->GetElementState().Contains(esReading)) {
    // A nested svg read as part of its enclosing document.
    TSVGElement::LoadFromXML(Node);
    return;
  }
  TUpdateGuard update(this);
  Clear();
  ReadStyleSheetInstructions(Node);
  {
    TSVGElementCountGuard count;
    try {
      TSVGElement::LoadFromXML(Node);
      count.AddShownByUses(this);
    } catch (...) {
      // Drawing what was read of a document past the limit could take ages: keep none of it.
      if (count.Exceeded()) Clear();
      throw;
    }
  }
  ApplyStyles();
}

// ---------------------------------------------------------------------------------------------
// Saving SVG text

void TSVGDocument::SaveToXML(const IXMLDocument& XML) {
  // The handle is copied only because the parameter is const and SetDocumentElement is not. Both
  // handles share one tree, so the caller's document receives the new root and loses its previous
  // one.
  IXMLDocument xml = XML;
  xml.SetDocumentElement(xml.CreateElement("svg", SVGNamespaceURI));
  IXMLNode root = xml.GetDocumentElement();
  WriteElement(root);
}

void TSVGDocument::WriteAttributes(IXMLNode& Node) {
  // Only the outermost svg declares the namespaces, since nested ones have them in scope. They are
  // declared before the attributes are written, so an xlink attribute finds its prefix.
  if (!FOwner) {
    Node.DeclareNamespace("", SVGNamespaceURI);
    Node.DeclareNamespace("xlink", XLinkNamespaceURI);
  }
  TSVGCustomViewBox::WriteAttributes(Node);
  // The size defaults to 100 (100 % when nested), so a zero size must be written.
  WriteLengthAttribute(Node, "x", *FX, 0, 100);
  WriteLengthAttribute(Node, "y", *FY, 0, 100);
  WriteLengthAttribute(Node, "width", *FWidth, 0, 100, false);
  WriteLengthAttribute(Node, "height", *FHeight, 0, 100, false);
  Node.SetAttribute("version", "1.1");
}

void TSVGDocument::SaveToStream(TStream& Stream, int SplitPathLines) {
  IXMLDocument xml = NewXMLDocument();
  xml.SetNodeAutoIndent(true);
  SaveToXML(xml);
  // Output may be appended to a stream that already has content, so the rewriting below works from
  // this position and not from 0.
  const int64_t start = Stream.GetPosition();
  xml.SaveToStream(Stream);
  // A limit of 32 or less means no splitting. Above that, the text just written is read back,
  // split and written again, so the stream has to support reading and seeking.
  if (SplitPathLines <= 32) return;
  Stream.SetPosition(start);
  TStringList lines;
  lines.LoadFromStream(Stream);
  SVGSplitLines(lines, SplitPathLines);
  std::string text;
  for (int i = 0; i < lines.GetCount(); ++i) {
    text += lines[i];
    text += '\n';
  }
  Stream.SetPosition(start);
  Stream.WriteBuffer(text.data(), int64_t(text.size()));
  // Cuts the stream right after the new text. Without this, a rewritten text shorter than the
  // first one would be followed by the tail of the old.
  Stream.SetSize(start + int64_t(text.size()));
}

void TSVGDocument::SaveToFile(const std::string& FileName, int SplitPathLines) {
  TFileStream stream(FileName, fmCreate);
  SaveToStream(stream, SplitPathLines);
}

std::string TSVGDocument::SaveToText(int SplitPathLines) {
  TStringStream stream;
  SaveToStream(stream, SplitPathLines);
  return stream.DataString();
}

// ---------------------------------------------------------------------------------------------
// The binary form

namespace {

// Every string of a document stream ends up in SVG text (ids, attribute names and values,
// character data, kept markup), so one that XML cannot hold is refused here: what the binary
// form loads always saves to text that parses.
void ReadDocumentStream(TStream& Stream, TSVGDocument& Doc) {
  TReader reader(Stream);
  // The check has to be installed before the first read, so that it covers the strings of the
  // whole stream.
  reader.SetStringCheck([](std::string_view Text) {
    if (!IsXMLText(Text)) throw EReadError("Invalid stream format: text that is not UTF-8 or not allowed in XML");
  });
  reader.ReadSignature();
  reader.ReadProperties(&Doc);
  // References can name objects that come later in the stream, so they are resolved after all
  // properties have been read.
  reader.FixupReferences();
}

}  // namespace

void TSVGDocument::SaveToBinaryStream(TStream& Stream) {
  // The flag is set by hand here and taken away on both ways out, so a failed write does not leave
  // the document marked as writing.
  FElementState.Include(esWriting);
  try {
    WritePersistent(Stream, this);
  } catch (...) {
    FElementState.Exclude(esWriting);
    throw;
  }
  FElementState.Exclude(esWriting);
}

void TSVGDocument::LoadFromBinaryStream(TStream& Stream) {
  TUpdateGuard update(this);
  // The old content is gone before the stream is looked at, so a stream that turns out to be
  // invalid does not bring it back. A text load differs: there a parse error leaves the document
  // untouched.
  Clear();
  FElementState.Include(esReading);
  TSVGElementCountGuard count;
  try {
    ReadDocumentStream(Stream, *this);
    count.AddShownByUses(this);
  } catch (...) {
    // The reading flag goes first, so that the clearing below happens in the document's normal
    // state. As with text, content is dropped only when the element limit was exceeded.
    FElementState.Exclude(esReading);
    if (count.Exceeded()) Clear();
    throw;
  }
  FElementState.Exclude(esReading);
}

void TSVGDocument::SaveToBinaryFile(const std::string& FileName) {
  TFileStream stream(FileName, fmCreate);
  SaveToBinaryStream(stream);
}

void TSVGDocument::LoadFromBinaryFile(const std::string& FileName) {
  TFileStream stream(FileName, fmOpenRead | fmShareDenyWrite);
  LoadFromBinaryStream(stream);
}

// ---------------------------------------------------------------------------------------------
// Validation

bool TSVGDocument::IsValidSVG(const IXMLDocument& XML, bool StrictVerification) {
  try {
    // The quick check looks at the name of the root and nothing below it. The strict one loads
    // everything into a temporary document, so it costs as much as a real load, and any exception
    // on the way, a nil document included, counts as invalid.
    if (!StrictVerification) {
      IXMLNode root = XML ? XML.GetDocumentElement() : IXMLNode();
      return root && root.GetLocalName() == "svg";
    }
    TSVGDocument probe;
    probe.LoadFromXML(XML);
    return true;
  } catch (...) {
    return false;
  }
}

// Reads from the current position and does not move the stream back, so a caller who wants to load
// it afterwards has to rewind it.
bool TSVGDocument::IsValidSVG(TStream& Stream, bool StrictVerification) {
  try {
    IXMLDocument xml = NewXMLDocument();
    xml.LoadFromStream(Stream);
    return IsValidSVG(xml, StrictVerification);
  } catch (...) {
    return false;
  }
}

// A file that cannot be opened is answered with false, the same as one with unsuitable content.
bool TSVGDocument::IsValidSVG(const std::string& FileName, bool StrictVerification) {
  try {
    TFileStream stream(FileName, fmOpenRead | fmShareDenyWrite);
    return IsValidSVG(stream, StrictVerification);
  } catch (...) {
    return false;
  }
}

// The flag comes first here to tell this overload from the one above: both take a string, but this
// one is the SVG text itself and the other a file name.
bool TSVGDocument::IsValidSVG(bool StrictVerification, const std::string& Text) {
  try {
    TStringStream stream(Text);
    return IsValidSVG(stream, StrictVerification);
  } catch (...) {
    return false;
  }
}

}  // namespace ov
