/*
 * Implements the base node of the SVG tree and the registry that maps element types, tags and
 * class names to factories. A parent owns its children through FItems, whose notifications end in
 * ItemsNotify: it checks type, depth and element count, sets the parent link, tells the document
 * and deletes removed children. Assign, Clone and the binary reader add children through AddChild,
 * so the same checks hold for them. Edits are reported through Changed to the owning document,
 * while PropertyChanged, Reset and ApplyStyles run down the children. The document's FAllItems
 * table maps IDs to elements and is kept in step by SetID and the destructor.
 */
#include "svg/document/SVGElement.h"

#include <array>
#include <utility>
#include <vector>

#include "platform/core/Format.h"
#include "platform/core/StrUtils.h"
#include "platform/core/Streaming.h"
#include "svg/document/SVGDocument.h"
#include "svg/document/SVGStructure.h"
#include "svg/values/SVGNumbers.h"
#include "svg/values/SVGXmlHelpers.h"

namespace ov {

// ---------------------------------------------------------------------------------------------
// Registry

namespace {

using TRegistry = std::array<TSVGElementClassEntry, kSVGElementTypeCount>;

// Constructed on first use, so the libraries' initialisers can register before main whatever the
// initialisation order of the translation units.
TRegistry& Registry() {
  // The braces leave unregistered slots empty, which is why lookups test an entry before using its
  // Class.
  static TRegistry FRegistry{};
  return FRegistry;
}

using TTagRegistry = std::vector<std::pair<std::string, TSVGElementClassEntry>>;

// Growing this vector moves its entries, so a pointer or reference handed out by the lookups below
// lasts only until the next new tag or class name is registered.
TTagRegistry& TagRegistry() {
  static TTagRegistry FTags;
  return FTags;
}

// The static's initialiser runs the registration once, at the first lookup. The Register functions
// use Registry() and TagRegistry() directly, because coming through here during that registration
// would re-enter the initialisation of the static, which is undefined behaviour.
const TRegistry& FilledRegistry() {
  static const bool FDocumentClasses = (RegisterDocumentElementClasses(), true);
  (void)FDocumentClasses;
  return Registry();
}

}  // namespace

// Type indexes the array unchecked, so it must lie below kSVGElementTypeCount. The entry may be
// empty; callers test it as Clone does.
const TSVGElementClassEntry& SVGElementClasses(TSVGElementType Type) { return FilledRegistry()[Type]; }

// A later registration for the same type replaces the earlier one.
void RegisterSVGElementClass(TSVGElementType Type, TClass Class, TSVGElementFactory Create) {
  Registry()[Type] = TSVGElementClassEntry{Class, Create};
}

void RegisterSVGElementTag(std::string_view Tag, TClass Class, TSVGElementFactory Create) {
  for (auto& [tag, entry] : TagRegistry())
    if (tag == Tag) {
      // A tag has one entry: registering it again replaces class and factory in place, so already
      // returned pointers see the new values.
      entry = TSVGElementClassEntry{Class, Create};
      return;
    }
  TagRegistry().emplace_back(std::string(Tag), TSVGElementClassEntry{Class, Create});
}

// Makes a class without a tag reachable through GetSVGElementClass, which the binary reader uses.
// The first such registration of a class stays, even if a repeat brings another factory.
void RegisterSVGElementClassName(TClass Class, TSVGElementFactory Create) {
  for (auto& [tag, entry] : TagRegistry())
    if (tag.empty() && entry.Class == Class) return;
  // No element has an empty name: the loader never finds these by tag.
  TagRegistry().emplace_back(std::string(), TSVGElementClassEntry{Class, Create});
}

const TSVGElementClassEntry* SVGElementClassByTag(std::string_view Tag) {
  // Called for its side effect: the one-time registration must have run before the tags are
  // searched.
  FilledRegistry();
  // An empty tag would otherwise match the first entry made by RegisterSVGElementClassName.
  if (Tag.empty()) return nullptr;
  for (const auto& [tag, entry] : TagRegistry())
    if (tag == Tag) return &entry;
  return nullptr;
}

// Classes registered by type win over those known by tag or name only. An unknown name throws
// instead of giving an empty entry, so the result can be used untested.
const TSVGElementClassEntry& GetSVGElementClass(std::string_view ClassName) {
  for (const TSVGElementClassEntry& entry : FilledRegistry())
    if (entry && entry.Class->ClassName() == ClassName) return entry;
  for (const auto& [tag, entry] : TagRegistry())
    if (entry.Class->ClassName() == ClassName) return entry;
  throw EClassNotFound(Format("Class %s not found", ClassName));
}

std::vector<std::string> SplitLanguageList(std::string_view Text) {
  std::vector<std::string> pieces;
  size_t start = 0;
  // Both separators count singly and empty pieces are dropped. For "en, fr" the cuts fall at 2 and
  // 3: "en" is kept, the empty piece between comma and space is skipped, and "fr" runs to the end
  // at 6; start becomes 7 and the loop ends. Empty text gives one empty piece and so an empty
  // result.
  while (start <= Text.size()) {
    size_t end = Text.find_first_of(", ", start);
    if (end == std::string_view::npos) end = Text.size();
    std::string piece = Trim(Text.substr(start, end - start));
    if (!piece.empty()) pieces.push_back(std::move(piece));
    start = end + 1;
  }
  return pieces;
}

// ---------------------------------------------------------------------------------------------
// Life cycle

void TSVGElement::PublishProperties(TPropertyBuilder<TSVGElement>& B) {
  B.String("ID", &TSVGElement::GetID, &TSVGElement::SetID, std::string());
  B.Bool("Enabled", &TSVGElement::GetEnabled, &TSVGElement::SetEnabled, true);
  B.String("Title", &TSVGElement::GetTitle, &TSVGElement::SetTitle, std::string());
  // Lists are stored when they hold lines; asking must not make them.
  B.Strings("Description", &TSVGElement::GetDescription)
      .Stored([](const TSVGElement& e) { return !Strings(e.FDescription).IsEmpty(); });
  B.Strings("Classes", &TSVGElement::GetClasses)
      .Stored([](const TSVGElement& e) { return !Strings(e.FClasses).IsEmpty(); });
  B.String("Language", &TSVGElement::GetLanguage, &TSVGElement::SetLanguage, std::string());
  B.Strings("RequiredExtensions", &TSVGElement::GetRequiredExtensions)
      .Stored([](const TSVGElement& e) { return !Strings(e.FRequiredExtensions).IsEmpty(); });
  B.Strings("RequiredFeatures", &TSVGElement::GetRequiredFeatures)
      .Stored([](const TSVGElement& e) { return !Strings(e.FRequiredFeatures).IsEmpty(); });
  B.Strings("SystemLanguages", &TSVGElement::GetSystemLanguages)
      .Stored([](const TSVGElement& e) { return !Strings(e.FSystemLanguages).IsEmpty(); });
  B.Int64("Tag", &TSVGElement::GetTag, &TSVGElement::SetTag, int64_t{0});
}

TSVGElement::TSVGElement(TSVGDocument* aOwner) : FOwner(aOwner) {
  InitLists();
  // A provisional ID taken from the table size: with three entries it is "ID#3". If removals have
  // left that name in use, SetID deals with the clash. The table already holds this pointer while
  // the constructors of derived classes are still to run.
  if (FOwner) SetID("ID#" + std::to_string(FOwner->FAllItems->GetCount()));
}

void TSVGElement::InitLists() {
  FItems = std::make_unique<TSVGElementList>();
  // The handler captures this, so the element must stay at its address for as long as the handler
  // is set.
  FItems->OnNotify = [this](TObject*, TSVGElement* const& Item, TCollectionNotification Action) {
    ItemsNotify(this, Item, Action);
  };
  FListeners = std::make_unique<TSVGElementList>();
}

// Creates the list on first use, also from const getters, hence the const_cast. Reports matters
// only at creation, so a field has to be asked for with the same flag everywhere, or its behaviour
// depends on who came first.
TStringList* TSVGElement::List(std::unique_ptr<TStringList>& Field, bool Reports) const {
  if (!Field) {
    Field = std::make_unique<TStringList>();
    auto* self = const_cast<TSVGElement*>(this);
    if (Reports) Field->SetOnChange([self](TObject*) { self->SubObjectChanged(nullptr); });
  }
  return Field.get();
}

// Reads a list without creating it; a field that was not made yet reads as one shared empty list.
const TStrings& TSVGElement::Strings(const std::unique_ptr<TStringList>& Field) {
  static const TStringList FEmpty;
  return Field ? *Field : FEmpty;
}

TSVGElement::~TSVGElement() {
  // Set first, so that emptying the list below reports neither changes nor list events to the
  // document.
  FElementState.Include(esDestroying);
  // Must happen while OnNotify is still set, because the cnRemoved branch of ItemsNotify is what
  // deletes the children.
  FItems->Clear();
  // FParent is still set only when the element is deleted directly; the cnRemoved branch clears it
  // before deleting. Extract is used because Remove would lead to a second delete of this element.
  if (FParent) {
    TSVGElement* parent = FParent;
    parent->FItems->Extract(this);
    FParent = nullptr;
  }
  NotifyListeners();
  if (FOwner && FOwner->FAllItems->GetCount() > 0) {
    TSVGElement* mapped = nullptr;
    // The ID may by now be mapped to another element, whose entry must stay.
    if (FOwner->FAllItems->TryGetValue(FID, mapped) && mapped == this) FOwner->FAllItems->Remove(FID);
  }
  // These handlers capture this and must not fire while the members are being destroyed.
  FItems->OnNotify = nullptr;
  for (TStringList* list : {FClasses.get(), FRequiredFeatures.get(), FRequiredExtensions.get()})
    if (list) list->SetOnChange(nullptr);
}

TPersistent* TSVGElement::GetOwner() const { return FOwner; }

// The children of a document belong to that document, whatever its own FOwner is; other elements
// pass on their owner.
TSVGDocument* TSVGElement::ChildOwner() const {
  if (auto* doc = dynamic_cast<const TSVGDocument*>(this)) return const_cast<TSVGDocument*>(doc);
  return FOwner;
}

std::string TSVGElement::SVGTypeName() const {
  const TSVGElementType t = GetSVGType();
  if (t == etNone) return ClassName();
  return std::string(SVGElementTypeNames[t]);
}

TSVGOptions TSVGElement::GetOptions() const { return FOwner ? FOwner->GetOptions() : SVGDefaultOptions; }

// ---------------------------------------------------------------------------------------------
// Identity and core properties

void TSVGElement::SetID(const std::string& Value) {
  if (Value == FID) return;
  // Without a document there is no table, so the ID is taken as it is, duplicates included.
  if (!FOwner) {
    FID = Value;
    return;
  }
  TSVGElementTable& table = *FOwner->FAllItems;
  std::string chosen = Value;
  if (GetOptions().Contains(soEnforceUniqueID)) {
    table.Add(Value, this);  // "Duplicates not allowed" leaves everything as it was
  } else {
    TSVGElement* existing = nullptr;
    // A name held by another element is swapped for one from UniqueID, so FID can end up different
    // from Value.
    if (table.TryGetValue(Value, existing) && existing != this) chosen = FOwner->UniqueID(Value);
    table.AddOrSetValue(chosen, this);
  }
  // The new entry is in before the old one leaves: the element is never missing from the table.
  TSVGElement* mapped = nullptr;
  // If UniqueID handed back the present ID, that entry was just rewritten and must not be removed;
  // an entry that points to another element is left alone too.
  if (table.TryGetValue(FID, mapped) && mapped == this && FID != chosen) table.Remove(FID);
  FID = chosen;
}

void TSVGElement::SetEnabled(bool Value) {
  if (Value == FEnabled) return;
  FEnabled = Value;
  EnabledChanged();
}

void TSVGElement::SetTitle(const std::string& Value) {
  if (Value == FTitle) return;
  FTitle = Value;
  Changed(this);
}

void TSVGElement::SetLanguage(const std::string& Value) {
  if (Value == FLanguage) return;
  FLanguage = Value;
  Changed(this);
}

// ---------------------------------------------------------------------------------------------
// Tree

int TSVGElement::AddChild(TSVGElement* Child) { return FItems->Add(Child); }

// A root has depth 0, its children depth 1.
int TSVGElement::GetDepth() const {
  int depth = 0;
  for (const TSVGElement* p = FParent; p; p = p->FParent) ++depth;
  return depth;
}

namespace {
// Levels below Element, counting no further than Limit.
int SubtreeHeight(const TSVGElement* Element, int Limit) {
  // The limit bounds the recursion, so a very deep subtree costs no more stack than is needed to
  // refuse it.
  if (Limit <= 0) return 0;
  int height = 0;
  for (TSVGElement* child : Element->GetItems()) height = std::max(height, 1 + SubtreeHeight(child, Limit - 1));
  return height;
}
}  // namespace

void TSVGElement::CheckDepthFor(const TSVGElement* Child) const {
  // This is the depth Child would get. The height is counted one level beyond the room left, just
  // enough to see an excess. If the maximum were 10 and this element stood at 7, the child would
  // land at 8 and counting would stop at 3: 8 + 2 = 10 passes, 8 + 3 = 11 is refused.
  const int depth = GetDepth() + 1;
  if (depth > SVGMaxNestingDepth || depth + SubtreeHeight(Child, SVGMaxNestingDepth + 1 - depth) > SVGMaxNestingDepth)
    throw ESVGException(Format("SVG elements are nested deeper than %d levels", SVGMaxNestingDepth));
}

// ---------------------------------------------------------------------------------------------
// Element count

namespace {

// The innermost open guard of this thread; while it is null nothing is counted.
thread_local TSVGElementCountGuard* gCountGuard = nullptr;

// Walks what the uses of a tree show, the way the drawing expands them: a use shows its
// reference's subtree (and what the uses in there show), no deeper than SVGMaxUseDepth and
// never a reference that would contain the use again. Each shown element is counted as it is
// reached, so a document past the limit stops the walk early, however many it would show.
class TUseExpansionWalk {
 public:
  // Walks the real tree without counting its elements, since ItemsNotify counts those as they are
  // added under a guard. Only what Expand shows from here is added.
  void Tree(TSVGElement* Element) {
    if (auto* use = dynamic_cast<TSVGUse*>(Element)) Expand(use);
    for (TSVGElement* child : Element->GetItems()) Tree(child);
  }

 private:
  void Shown(TSVGElement* Element) {
    TSVGElementCountGuard::Add();
    if (auto* use = dynamic_cast<TSVGUse*>(Element)) Expand(use);
    for (TSVGElement* child : Element->GetItems()) Shown(child);
  }

  void Expand(TSVGUse* Use) {
    if (FPath.size() >= size_t(SVGMaxUseDepth)) return;
    TSVGElement* ref = Use->GetReferencedElement();
    if (!ref || !Expandable(Use, ref)) return;
    // If the limit is hit inside Shown, the pop is skipped; that does no harm, because
    // AddShownByUses uses a temporary walk that ends with the exception.
    FPath.push_back({Use, ref});
    Shown(ref);
    FPath.pop_back();
  }

  // While a use is expanded its reference stands in the tree as the use's child, so the
  // ancestors of a nested use run up to the reference, then on from the use showing it.
  bool Expandable(const TSVGUse* Use, const TSVGElement* Ref) const {
    for (const TExpansion& e : FPath)
      if (e.Use == Use) return false;
    size_t level = FPath.size();
    // Example: use U in group G shows R, and R holds a use V that refers to G. From V the walk
    // climbs to R, which is the reference on top of the path, jumps to U and climbs to G, which
    // equals Ref, so V is not expanded. Each jump uses up one level of the path, after which plain
    // parents lead to null, so the loop ends.
    for (const TSVGElement* e = Use; e;) {
      if (e == Ref) return false;
      if (level > 0 && e == FPath[level - 1].Ref) {
        e = FPath[--level].Use;
      } else {
        e = e->GetParent();
      }
    }
    return true;
  }

  // One expansion in progress: the use and the element it currently shows.
  struct TExpansion {
    const TSVGUse* Use;
    const TSVGElement* Ref;
  };
  // Outermost expansion first; the size is the current nesting of uses, which Expand holds against
  // SVGMaxUseDepth.
  std::vector<TExpansion> FPath;
};

}  // namespace

// Guards form a stack through FOuter and must be closed in reverse order on the thread that opened
// them. An inner guard counts for itself; its count is not added to the outer one.
TSVGElementCountGuard::TSVGElementCountGuard() : FOuter(std::exchange(gCountGuard, this)) {}

TSVGElementCountGuard::~TSVGElementCountGuard() { gCountGuard = FOuter; }

void TSVGElementCountGuard::Add(int64_t Count) {
  TSVGElementCountGuard* guard = gCountGuard;
  if (!guard) return;
  guard->FCount += Count;
  // Exactly SVGMaxElementCount elements still pass; the next one throws. FExceeded stays set after
  // the throw, which tells this failure from other ESVGExceptions.
  if (guard->FCount <= SVGMaxElementCount) return;
  guard->FExceeded = true;
  throw ESVGException(Format("SVG document has more than %d elements (counting those that use elements show)",
                             SVGMaxElementCount));
}

void TSVGElementCountGuard::AddShownByUses(TSVGElement* Root) {
  // Counted in this guard even when another one was opened after it.
  TSVGElementCountGuard* current = std::exchange(gCountGuard, this);
  try {
    TUseExpansionWalk().Tree(Root);
  } catch (...) {
    // Without this the swapped-in guard would stay current after the exception, and later elements
    // would be counted in the wrong place.
    gCountGuard = current;
    throw;
  }
  gCountGuard = current;
}

// Sets the link only and leaves the item lists alone. Use AddChild to put an element into a tree;
// ItemsNotify then calls this.
void TSVGElement::SetParent(TSVGElement* Value) {
  if (Value == this) throw EInvalidOperation("An svg element cannot have itself as its parent");
  FParent = Value;
}

void TSVGElement::ItemsNotify(TSVGElement* Sender, TSVGElement* Item, TCollectionNotification Action) {
  if (Sender != this) return;
  TSVGDocument* doc = ChildOwner();
  switch (Action) {
    case cnAdded:
      if (!GetChildSVGTypes().Contains(Item->GetSVGType())) {
        // Extract takes the refused child out without the delete that cnRemoved brings, so after
        // the throw it still belongs to the caller. That is why Assign, Clone and the binary
        // reader hold a new child in a unique_ptr until AddChild has returned.
        FItems->Extract(Item);
        throw ESVGException(Format("SVG element <%s> does not allow children of <%s> element type", SVGTypeName(),
                                   Item->SVGTypeName()));
      }
      try {
        // The item is already in the list here but its parent link is not set, so the depth is
        // worked out from this element.
        CheckDepthFor(Item);
        TSVGElementCountGuard::Add();
      } catch (...) {
        FItems->Extract(Item);
        throw;
      }
      Item->SetParent(this);
      break;
    case cnRemoved:
      break;
    case cnExtracted:
      Item->SetParent(nullptr);
      break;
  }
  // The document is told before the delete below, so its handler still sees a living Item.
  if (doc && !FElementState.Contains(esDestroying)) doc->ElementListChanged(this, Item, Action);
  if (Action == cnRemoved) {
    // Released here: the child must not try to leave a list it is no longer in.
    Item->FParent = nullptr;
    delete Item;
  }
}

bool TSVGElement::HasChild(const TSVGElement* aElement) const { return aElement && aElement->FParent == this; }

bool TSVGElement::HasDescendant(const TSVGElement* aElement) const {
  // Walking up from aElement answers the same as the depth-first search, in O(depth).
  if (!aElement) return false;
  for (const TSVGElement* p = aElement->FParent; p; p = p->FParent)
    if (p == this) return true;
  return false;
}

bool TSVGElement::HasAncestor(const TSVGElement* aElement) const { return aElement && aElement->HasDescendant(this); }

// An element with a parent counts as its own sibling; the strict index comparisons in HasPreceding
// and HasFollowing then turn that case into false.
bool TSVGElement::HasSibling(const TSVGElement* aElement) const {
  return FParent && aElement && aElement->FParent == FParent;
}

// True for an earlier sibling, and also for a descendant of this element. Asked of the child at
// index 2 about the one at index 0, it compares 0 < 2 and gives true.
bool TSVGElement::HasPreceding(const TSVGElement* aElement) const {
  if (HasDescendant(aElement)) return true;
  if (!HasSibling(aElement)) return false;
  return FParent->FItems->IndexOf(const_cast<TSVGElement*>(aElement)) <
         FParent->FItems->IndexOf(const_cast<TSVGElement*>(this));
}

// The counterpart of HasPreceding: aElement comes after this element as a later sibling or
// as one of its descendants (the CSS "+" relation reads it this way).
bool TSVGElement::HasFollowing(const TSVGElement* aElement) const {
  if (HasDescendant(aElement)) return true;
  if (!HasSibling(aElement)) return false;
  return FParent->FItems->IndexOf(const_cast<TSVGElement*>(aElement)) >
         FParent->FItems->IndexOf(const_cast<TSVGElement*>(this));
}

// ---------------------------------------------------------------------------------------------
// Conditional processing

// The document that answers the conditions of an element: its owner, or, with SVG's rules, the
// outermost svg element for itself (its conditions hold like any other's).
const TSVGDocument* TSVGElement::ConditionDocument() const {
  // A null result means that nobody judges the conditions, and HasFeatures and HasLanguages then
  // return true.
  if (FOwner) return FOwner;
  auto* doc = dynamic_cast<const TSVGDocument*>(this);
  return doc && doc->GetOptions().Contains(soSVGRules) ? doc : nullptr;
}

bool TSVGElement::HasFeatures() const {
  const TSVGDocument* owner = ConditionDocument();
  if (!owner) return true;
  // Bit 1 records that requiredFeatures was present but blank. The list cannot show that, as it is
  // empty for a missing attribute as well.
  if ((FEmptyConditions & 1) && owner->GetOptions().Contains(soSVGRules)) return false;
  // All listed features must be supported, while for languages one match is enough.
  const TStrings& features = Strings(FRequiredFeatures);
  for (int i = 0; i < features.GetCount(); ++i)
    if (!owner->SupportsFeature(features.GetStrings(i))) return false;
  return true;
}

// No extension is supported, so a single listed one makes the condition fail.
bool TSVGElement::HasExtensions() const {
  if ((FEmptyConditions & 2) && GetOptions().Contains(soSVGRules)) return false;
  return Strings(FRequiredExtensions).IsEmpty();
}

bool TSVGElement::HasLanguages() const {
  const TSVGDocument* owner = ConditionDocument();
  if (!owner) return true;
  const TStrings& languages = Strings(FSystemLanguages);
  if ((FEmptyConditions & 4) && owner->GetOptions().Contains(soSVGRules)) return false;
  // By SVG's rules only systemLanguage is a condition; the library also tests xml:lang.
  const bool langIsCondition = !owner->GetOptions().Contains(soSVGRules) && !FLanguage.empty();
  if (!langIsCondition && languages.IsEmpty()) return true;
  // The element's own language and the systemLanguage entries are alternatives. With "de" as
  // language and an empty list, the answer rests on SupportsLanguage("de") alone.
  if (langIsCondition && owner->SupportsLanguage(FLanguage)) return true;
  for (int i = 0; i < languages.GetCount(); ++i)
    if (owner->SupportsLanguage(languages.GetStrings(i))) return true;
  return false;
}

// Compares by prefix: asking for "en" finds "en-US" in the list, but asking for "en-US" does not
// find "en".
bool TSVGElement::HasLanguage(const std::string& aLanguage) const {
  for (const std::string& piece : SplitLanguageList(FLanguage))
    if (StartsText(aLanguage, piece)) return true;
  return false;
}

bool TSVGElement::CanRender() { return HasFeatures() && HasExtensions() && HasLanguages(); }

// The handler runs last, so the value it leaves in doDraw is the result. The Enabled property is
// not looked at here; IsEnabled answers that.
bool TSVGElement::ShouldDraw() {
  bool doDraw = CanRender();
  if (FOwner && FOwner->OnShouldDraw) FOwner->OnShouldDraw(this, doDraw);
  return doDraw;
}

// One disabled ancestor is enough to disable the whole subtree.
bool TSVGElement::IsEnabled() const {
  if (!FEnabled) return false;
  return FParent ? FParent->IsEnabled() : true;
}

// ---------------------------------------------------------------------------------------------
// Listeners and change propagation

void TSVGElement::ChangeNotification(TSVGElement* aListener) {
  // Each listener is kept once, as a plain pointer that is not owned. It has to unregister before
  // it is destroyed, or NotifyListeners would call into a dead object.
  if (aListener && !FListeners->Contains(aListener)) FListeners->Add(aListener);
}

// Does not delete the listener: unlike FItems, this list has no ItemsNotify handler.
void TSVGElement::RemoveChangeNotification(TSVGElement* aListener) { FListeners->Remove(aListener); }

// A change in a referenced element is passed on as a change of this one, since what it shows may
// depend on it.
void TSVGElement::ReferenceChanged(TSVGElement* Sender) {
  (void)Sender;
  Changed(this);
}

void TSVGElement::NotifyListeners() {
  // A listener may unregister itself while being told.
  const std::vector<TSVGElement*> listeners = FListeners->ToVector();
  for (TSVGElement* listener : listeners) listener->ReferenceChanged(this);
}

void TSVGElement::Changed(TObject* Sender) {
  if (FElementState.Contains(esDestroying)) return;
  // Goes straight to the document, not through the parents. The test against this keeps a document
  // that is its own owner from calling itself without end.
  if (FOwner && FOwner != this) FOwner->Changed(Sender);
}

void TSVGElement::SubObjectChanged(TObject* Sender) {
  (void)Sender;
  // Reports the element and not the part that changed, so the document learns which element is
  // concerned.
  Changed(this);
}

void TSVGElement::PropertyChanged(TObject* Sender) {
  Changed(this);
  for (TSVGElement* child : *FItems) child->PropertyChanged(Sender);
}

void TSVGElement::Reset() {
  for (TSVGElement* child : *FItems) child->Reset();
}

void TSVGElement::ApplyStyles() {
  for (TSVGElement* child : *FItems) child->ApplyStyles();
}

void TSVGElement::Clear() {
  // Holds one update open over all the steps below. The scalar fields are written past their
  // setters, so they do not report one by one.
  TUpdateGuard update(this);
  FTitle.clear();
  FLanguage.clear();
  FEmptyConditions = 0;
  FEnabled = true;
  for (TStringList* list : {FDescription.get(), FClasses.get(), FSystemLanguages.get(), FRequiredFeatures.get(),
                            FRequiredExtensions.get()})
    if (list) list->Clear();
  // Deletes the children through ItemsNotify. The ID is kept, because the table in the document
  // still maps it to this element.
  FItems->Clear();
  // The listeners stay: they still point at this element and must hear when it goes away.
}

// ---------------------------------------------------------------------------------------------
// Assignment and cloning

void TSVGElement::AssignProperties(const TPersistent* Source) {
  const auto* src = dynamic_cast<const TSVGElement*>(Source);
  if (!src) return;
  // Inside one document the source still holds its ID: without soEnforceUniqueID the copy gets a
  // name from UniqueID, with it the table refuses the duplicate.
  SetID(src->FID);
  SetTitle(src->FTitle);
  SetLanguage(src->FLanguage);
  FAttributes = src->FAttributes;
  FEmptyConditions = src->FEmptyConditions;
  // An empty source list clears an existing target list but does not create one. The flag passed
  // for each field must match the one used elsewhere, because List heeds it only when it creates
  // the list.
  auto copy = [this](std::unique_ptr<TStringList>& Field, const std::unique_ptr<TStringList>& From, bool Reports) {
    if (From && !From->IsEmpty())
      List(Field, Reports)->Assign(*From);
    else if (Field)
      Field->Clear();
  };
  copy(FDescription, src->FDescription, false);
  copy(FClasses, src->FClasses, true);
  copy(FSystemLanguages, src->FSystemLanguages, false);
  copy(FRequiredFeatures, src->FRequiredFeatures, true);
  copy(FRequiredExtensions, src->FRequiredExtensions, true);
}

void TSVGElement::Assign(const TPersistent* Source) {
  const auto* src = dynamic_cast<const TSVGElement*>(Source);
  if (!src) return TPersistent::Assign(Source);
  // Assigning an element to itself would otherwise clear it before anything was copied. For the
  // same reason Source must not be a descendant of this element: Clear deletes the children.
  if (src == this) return;
  TUpdateGuard update(this);
  Clear();
  AssignProperties(src);
  TSVGDocument* owner = ChildOwner();
  for (TSVGElement* child : *src->FItems) {
    std::unique_ptr<TSVGElement> copy(child->Clone(owner));
    AddChild(copy.get());
    copy.release();
  }
}

TSVGElement* TSVGElement::Clone(TSVGDocument* aOwner) const {
  const TSVGElementClassEntry* entry = nullptr;
  // Looks for the exact class in the type registry. A class registered only by tag or class name
  // is not found there and ends in EClassNotFound.
  for (int t = 0; t < kSVGElementTypeCount && !entry; ++t) {
    const TSVGElementClassEntry& e = SVGElementClasses(TSVGElementType(t));
    if (e && e.Class == &ClassType()) entry = &e;
  }
  if (!entry) throw EClassNotFound(Format("Class %s not found", ClassName()));
  std::unique_ptr<TSVGElement> copy(entry->Create(aOwner));
  {
    // Declared after copy and in its own block, so the update ends before the element can be
    // destroyed by an exception or handed to the caller.
    TUpdateGuard update(copy.get());
    copy->AssignProperties(this);
    // If the copy is itself a document, its children must belong to it and not to aOwner.
    TSVGDocument* childOwner = copy->ChildOwner();
    for (TSVGElement* child : *FItems) {
      std::unique_ptr<TSVGElement> c(child->Clone(childOwner));
      copy->AddChild(c.get());
      c.release();
    }
  }
  return copy.release();
}

// ---------------------------------------------------------------------------------------------
// XML

void TSVGElement::DoParsingNode(const IXMLNode& Node) {
  if (FOwner && FOwner->OnParsingNode) FOwner->OnParsingNode(this, Node);
  FElementState.Include(esReading);
}

void TSVGElement::DoParsedNode() {
  if (FOwner && FOwner->OnParsedNode) FOwner->OnParsedNode(FOwner, this);
  FElementState.Exclude(esReading);
}

bool TSVGElement::DoSavingElement(const IXMLNode& Node) {
  bool doSave = true;
  // IsEnabled includes the ancestors, so an element below a disabled one is held back too, unless
  // soExportDisabled is set. OnSavingElement is then not asked.
  if (FOwner && !GetOptions().Contains(soExportDisabled) && !IsEnabled()) doSave = false;
  if (doSave && FOwner && FOwner->OnSavingElement) FOwner->OnSavingElement(FOwner, this, Node, doSave);
  // Set only when saving goes ahead; WriteElement clears it again through DoSavedElement or in its
  // catch block.
  if (doSave) FElementState.Include(esWriting);
  return doSave;
}

void TSVGElement::DoSavedElement(const IXMLNode& Node) {
  if (FOwner && FOwner->OnSavedElement) FOwner->OnSavedElement(FOwner, this, Node);
  FElementState.Exclude(esWriting);
}

void TSVGElement::LoadFromXML(const IXMLNode& Node) {
  TUpdateGuard update(this);
  DoParsingNode(Node);
  try {
    ReadAttributes(Node);
    ReadChildren(Node);
  } catch (...) {
    // DoParsedNode is skipped on failure, so the flag is cleared here. OnParsedNode therefore
    // fires only for elements that were read completely.
    FElementState.Exclude(esReading);
    throw;
  }
  DoParsedNode();
}

void TSVGElement::SaveToXML(IXMLNode Node) { WriteElement(Node); }

// False means the element was held back, in which case neither attributes nor children are written
// and OnSavedElement does not fire.
bool TSVGElement::WriteElement(IXMLNode& Node) {
  if (!DoSavingElement(Node)) return false;
  try {
    WriteAttributes(Node);
    WriteChildren(Node);
  } catch (...) {
    FElementState.Exclude(esWriting);
    throw;
  }
  DoSavedElement(Node);
  return true;
}

// The base reads no child elements; title and desc are picked up by ReadAttributes.
void TSVGElement::ReadChildren(const IXMLNode& Node) { (void)Node; }
void TSVGElement::WriteChildren(IXMLNode& Node) { (void)Node; }

void TSVGElement::ReadCoreList(const IXMLNode& Node, std::string_view Name, std::unique_ptr<TStringList>& Field,
                               bool Reports) {
  // A missing attribute empties an existing list, so that reading again leaves no old entries, but
  // creates none.
  if (!Node.HasAttribute(Name)) {
    if (Field) Field->Clear();
    return;
  }
  TStringList* list = List(Field, Reports);
  // Joins the clearing and refilling into one update, so the list does not report a change for
  // each line.
  list->BeginUpdate();
  list->Clear();
  SplitToStrings(*list, Node.GetAttribute(Name), ", ");
  list->EndUpdate();
}

void TSVGElement::ReadAttributes(const IXMLNode& Node) {
  // Without an id attribute the present ID stays, for instance the "ID#" name given by the
  // constructor.
  if (Node.HasAttribute("id")) SetID(Node.GetAttribute("id"));
  // SVG 1.1 writes the language as xml:lang; a plain lang attribute is read as well.
  SetLanguage(Node.HasAttribute("lang") ? Node.GetAttribute("lang") : Node.GetAttribute("lang", XMLNamespaceURI));
  IXMLNode title = Node.FindChild("title");
  // A title child wins over a title attribute.
  SetTitle(title ? title.GetText() : Node.GetAttribute("title"));
  if (IXMLNode desc = Node.FindChild("desc"))
    GetDescription()->SetText(desc.GetText());
  else if (FDescription)
    FDescription->Clear();
  ReadCoreList(Node, "class", FClasses, true);
  ReadCoreList(Node, "requiredFeatures", FRequiredFeatures, true);
  ReadCoreList(Node, "requiredExtensions", FRequiredExtensions, true);
  ReadCoreList(Node, "systemLanguage", FSystemLanguages, false);
  // Worked out anew on each read: requiredFeatures="" together with systemLanguage="" gives 1 | 4
  // = 5, and the Has methods test these bits.
  FEmptyConditions = 0;
  for (auto [name, bit] : {std::pair{"requiredFeatures", 1}, std::pair{"requiredExtensions", 2}, std::pair{"systemLanguage", 4}})
    if (Node.HasAttribute(name) && svgdetail::TrimBlank(Node.GetAttribute(name)).empty()) FEmptyConditions |= bit;
}

namespace {
std::string JoinLines(const TStrings& List, std::string_view Separator) {
  std::string s;
  for (int i = 0; i < List.GetCount(); ++i) {
    if (i) s += Separator;
    s += List.GetStrings(i);
  }
  return s;
}
}  // namespace

void TSVGElement::WriteAttributes(IXMLNode& Node) {
  // An ID that starts with "ID#" is treated like an empty one, because the constructor makes such
  // names. This also applies to an ID with that prefix set from outside.
  WriteAttribute(Node, "id", FID, FID.empty() || StartsStr("ID#", FID), true);
  WriteAttribute(Node, "lang", FLanguage, FLanguage.empty(), true);
  WriteChildText(Node, "title", FTitle, FTitle.empty(), true);
  // The text of a string list ends with a line break after its last line. Trailing breaks are cut,
  // so "a\nb\n" is written as "a\nb".
  std::string desc = Strings(FDescription).GetText();
  while (!desc.empty() && (desc.back() == '\n' || desc.back() == '\r')) desc.pop_back();
  WriteChildText(Node, "desc", desc, desc.empty(), true);
  const std::pair<const char*, const TStrings*> lists[] = {{"class", &Strings(FClasses)},
                                                          {"requiredFeatures", &Strings(FRequiredFeatures)},
                                                          {"requiredExtensions", &Strings(FRequiredExtensions)},
                                                          {"systemLanguage", &Strings(FSystemLanguages)}};
  // Entries are joined with spaces, which ReadCoreList splits on, so an entry that holds a space
  // itself comes back as two.
  for (const auto& [name, list] : lists) WriteAttribute(Node, name, JoinLines(*list, " "), list->IsEmpty(), true);
  // A condition read as an empty attribute is written so again (it is false by SVG's rules).
  for (auto [name, bit] : {std::pair{"requiredFeatures", 1}, std::pair{"requiredExtensions", 2}, std::pair{"systemLanguage", 4}})
    if ((FEmptyConditions & bit) && !Node.HasAttribute(name)) Node.SetAttribute(name, "");
}

std::string TSVGElement::ToString() {
  IXMLDocument xml = NewXMLDocument();
  xml.SetNodeAutoIndent(true);
  IXMLNode node = xml.CreateElement(SVGTypeName());
  xml.SetDocumentElement(node);
  // The result of saving is not passed on here: the root node exists already, so an element that
  // DoSavingElement holds back still gives its bare tag.
  SaveToXML(xml.GetDocumentElement());
  return xml.GetXML();
}

// ---------------------------------------------------------------------------------------------
// Drawing and geometry

void TSVGElement::Draw(TCanvas* Canvas, const TRectF& aRect) {
  (void)Canvas;
  (void)aRect;
  AbstractError(this, "Draw");
}

TRectF TSVGElement::GetBoundsRect() { return TRectF(); }

void TSVGElement::SetBoundsRect(const TRectF& Value) { (void)Value; }

TRectF TSVGElement::GetBoundsRect(const TMatrix& aMatrix) {
  const TRectF r = GetBoundsRect();
  if (aMatrix.IsIdentity()) return r;
  return TransformRect(r, aMatrix);
}

TMatrix TSVGElement::FitToRect(const TRectF& aRect) { return FitToRect(aRect, GetBoundsRect(TMatrix::Identity())); }

TMatrix TSVGElement::FitToRect(const TRectF& aRect, const TRectF& TargetRect) const {
  // An empty target has no scale and would divide by zero, so nothing is transformed. The base
  // GetBoundsRect returns such an empty rectangle.
  if (TargetRect.Width() == 0 || TargetRect.Height() == 0) return TMatrix::Identity();
  // The factors apply from left to right: move the target to the origin, scale it, move it to
  // aRect. For a target from (10,10) to (30,20) and aRect from (0,0) to (100,100) the scales are 5
  // and 10, and the corner (30,20) goes over (20,10) to (100,100). The axes scale separately, so
  // proportions are not kept.
  return TMatrix::CreateTranslation(-TargetRect.Left, -TargetRect.Top) *
         TMatrix::CreateScaling(aRect.Width() / TargetRect.Width(), aRect.Height() / TargetRect.Height()) *
         TMatrix::CreateTranslation(aRect.Left, aRect.Top);
}

TMatrix TSVGElement::GetViewMatrix(const TMatrix& OldTransformation, const TRectF& aRect) {
  (void)OldTransformation;
  return FitToRect(aRect);
}

// Climbs until a class answers for itself; without one the root gives null, which ScreenToLocal
// handles by returning the point unchanged.
TSVGCustomViewBox* TSVGElement::GetNearestViewBox() { return FParent ? FParent->GetNearestViewBox() : nullptr; }

TPointF TSVGElement::ScreenToLocal(const TPointF& Pt, const TRectF& aRect) {
  TSVGCustomViewBox* box = GetNearestViewBox();
  if (!box || aRect.Width() == 0 || aRect.Height() == 0) return Pt;
  const TRectF v = box->GetViewBox()->GetRect();
  // Maps the position within aRect to the same fraction of the view box. With aRect from 0 to 200
  // and a view box starting at 10 with width 100, X = 50 becomes 50 / 200 * 100 + 10 = 35.
  return {(Pt.X - aRect.Left) / aRect.Width() * v.Width() + v.Left,
          (Pt.Y - aRect.Top) / aRect.Height() * v.Height() + v.Top};
}

TSVGUnitFactors TSVGElement::GetUnitFactors() {
  return FOwner ? FOwner->GetDocumentUnitFactors() : SVGDefaultUnitFactors;
}

int TSVGElement::Matches(const std::string& Selector) {
  (void)Selector;
  return -1;
}

std::unique_ptr<TSVGLength> TSVGElement::CreateLength(const TSVGLengthRangeEvent& OnRange) {
  return WireLength(std::make_unique<TSVGLength>(), OnRange);
}

// ---------------------------------------------------------------------------------------------
// Binary form: the children as the "ChildItems" collection, each item led by "ElementClass".

void TSVGElement::DefineProperties(TFiler& Filer) {
  TPersistent::DefineProperties(Filer);
  Filer.DefineProperty(
      "ChildItems",
      [this](TReader& Reader) {
        Reader.CheckValue(vaCollection);
        // Reading replaces the present children instead of adding to them.
        FItems->Clear();
        TSVGDocument* owner = ChildOwner();
        while (!Reader.EndOfList()) {
          Reader.ReadListBegin();
          // The class name has to come first, since the child cannot be created, nor its
          // properties read, without it.
          if (Reader.ReadPropName() != "ElementClass") throw EReadError("Invalid stream format: ElementClass expected");
          const TSVGElementClassEntry& entry = GetSVGElementClass(Reader.ReadString());
          std::unique_ptr<TSVGElement> child(entry.Create(owner));
          // The child joins the tree before its properties are read, so children nested in it are
          // checked against their real depth.
          AddChild(child.get());
          // From here on the list owns the child: if reading its properties fails, it stays in the
          // tree and is deleted with its parent.
          TSVGElement* c = child.release();
          c->FElementState.Include(esReading);
          try {
            Reader.ReadProperties(c);
          } catch (...) {
            c->FElementState.Exclude(esReading);
            throw;
          }
          c->FElementState.Exclude(esReading);
        }
        Reader.ReadListEnd();
      },
      [this](TWriter& Writer) {
        // Must mirror the reader above step by step: collection mark, then for each child a list
        // with ElementClass before the properties.
        Writer.WriteCollectionBegin();
        for (TSVGElement* child : *FItems) {
          Writer.WriteListBegin();
          Writer.WritePropName("ElementClass");
          // The class name is written and not the tag, so each class saved this way must be one
          // that GetSVGElementClass can find when reading.
          Writer.WriteString(child->ClassName());
          Writer.WriteProperties(child);
          Writer.WriteListEnd();
        }
        Writer.WriteListEnd();
      },
      !FItems->IsEmpty());
}

}  // namespace ov
