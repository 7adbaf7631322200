#include "svg/document/SVGStyle.h"

#include <array>

#include "platform/core/StrUtils.h"
#include "platform/core/Streaming.h"
#include "platform/core/Strings.h"

namespace ov {

namespace {

// The scan behind FindCSSDelimiter; Open tells whether Text ended inside a string or parentheses.
size_t ScanCSS(std::string_view Text, char Delimiter, size_t From, bool& Open) {
  char quote = 0;
  int depth = 0;
  for (size_t i = From; i < Text.size(); ++i) {
    const char c = Text[i];
    if (c == '\\') {
      // A backslash at the very end would escape whatever is written after it.
      if (++i == Text.size()) {
        Open = true;
        return std::string_view::npos;
      }
    } else if (quote) {
      if (c == quote) quote = 0;
    } else if (c == '"' || c == '\'')
      quote = c;
    else if (c == '(')
      ++depth;
    else if (c == ')') {
      if (depth > 0) --depth;
    } else if (c == Delimiter && depth == 0)
      return i;
  }
  Open = quote != 0 || depth > 0;
  return std::string_view::npos;
}

// Value without a trailing "!important" (CSS 2, 6.4.2), which only weighs a declaration.
std::string_view WithoutImportance(std::string_view Value) {
  const size_t bang = Value.rfind('!');
  if (bang == std::string_view::npos || !SameText(TrimView(Value.substr(bang + 1)), "important")) return Value;
  return TrimView(Value.substr(0, bang));
}

}  // namespace

size_t FindCSSDelimiter(std::string_view Text, char Delimiter, size_t From) {
  bool open = false;
  return ScanCSS(Text, Delimiter, From, open);
}

std::vector<std::string_view> SplitCSSDeclarations(std::string_view Text) {
  std::vector<std::string_view> out;
  for (size_t start = 0;;) {
    const size_t colon = Text.find_first_of(":;", start);
    const size_t end = colon == std::string_view::npos || Text[colon] == ';' ? colon
                                                                           : FindCSSDelimiter(Text, ';', colon + 1);
    if (end == std::string_view::npos) {
      out.push_back(Text.substr(start));
      return out;
    }
    out.push_back(Text.substr(start, end - start));
    start = end + 1;
  }
}

std::string CSSDeclarationValue(std::string_view Value) {
  bool open = false;
  // A value that ends in "!important" itself would lose it, read as a weight; blanks around it
  // would be trimmed.
  if (ScanCSS(Value, ';', 0, open) == std::string_view::npos && !open && WithoutImportance(Value) == Value &&
      TrimView(Value) == Value)
    return std::string(Value);
  std::string quoted = "\"";
  for (char c : Value) {
    if (c == '"' || c == '\\') quoted += '\\';
    quoted += c;
  }
  return quoted + '"';
}

std::string StripComments(std::string_view Text) {
  // One pass, so a sheet full of comments costs linear time. A '/' left just before a removed
  // comment and a '*' just after it form a new opening pair, as they would if the comments were
  // cut out one by one. Inside a string, or escaped by a backslash, "/*" is text (CSS 2, 4.1.9).
  std::string s;
  s.reserve(Text.size());
  char quote = 0;
  bool slash = false;        // the last character kept is a '/' that can open a comment
  bool slashBefore = false;  // the same for the character before that '/'
  for (size_t i = 0; i < Text.size(); ++i) {
    const char c = Text[i];
    s += c;
    if (c == '\\' && i + 1 < Text.size()) {
      s += Text[++i];
      slash = false;
    } else if (quote) {
      if (c == quote) quote = 0;
    } else if (c == '"' || c == '\'') {
      quote = c;
      slash = false;
    } else if (c == '*' && slash) {
      const size_t close = Text.find("*/", i + 1);
      if (close == std::string_view::npos) {
        s.append(Text.substr(i + 1));
        break;
      }
      s.resize(s.size() - 2);
      i = close + 1;
      slash = slashBefore;
      slashBefore = false;
    } else {
      slashBefore = slash;
      slash = c == '/';
    }
  }
  return s;
}

namespace {

// The streamed names of the presentation properties, as the form files know them.
struct TStyleProp {
  const char* Name;
  TSVGStyleProperty Property;
};
constexpr std::array<TStyleProp, 49> kStyleProps{{
    {"Alignment_Baseline", ipAlignmentBaseline},
    {"Baseline_Shift", ipBaselineShift},
    {"Clip", ipClip},
    {"Clip_Path", ipClipPath},
    {"Clip_Rule", ipClipRule},
    {"Color", ipColor},
    {"Color_Interpolation", ipColorInterpolation},
    {"Color_Rendering", ipColorRendering},
    {"Cursor", ipCursor},
    {"Direction", ipDirection},
    {"Display", ipDisplay},
    {"Dominant_Baseline", ipDominantBaseline},
    {"Fill", ipFill},
    {"Fill_Opacity", ipFillOpacity},
    {"Fill_Rule", ipFillRule},
    {"Font", ipFont},
    {"Font_Family", ipFontFamily},
    {"Font_Size", ipFontSize},
    {"Font_Style", ipFontStyle},
    {"Font_Variant", ipFontVariant},
    {"Font_Weight", ipFontWeight},
    {"Glyph_Orientation_horizontal", ipGlyphOrientationHorizontal},
    {"Glyph_Orientation_vertical", ipGlyphOrientationVertical},
    {"Kerning", ipKerning},
    {"Letter_spacing", ipLetterSpacing},
    {"Marker", ipMarker},
    {"Marker_End", ipMarkerEnd},
    {"Marker_Mid", ipMarkerMid},
    {"Marker_Start", ipMarkerStart},
    {"Opacity", ipOpacity},
    {"Overflow", ipOverflow},
    {"Shape_Rendering", ipShapeRendering},
    {"Stop_Color", ipStopColor},
    {"Stop_Opacity", ipStopOpacity},
    {"Stroke", ipStroke},
    {"Stroke_Dasharray", ipStrokeDasharray},
    {"Stroke_Dashoffset", ipStrokeDashOffset},
    {"Stroke_Linecap", ipStrokeLinecap},
    {"Stroke_Linejoin", ipStrokeLineJoin},
    {"Stroke_Miterlimit", ipStrokeMiterLimit},
    {"Stroke_Opacity", ipStrokeOpacity},
    {"Stroke_Width", ipStrokeWidth},
    {"Text_Anchor", ipTextAnchor},
    {"Text_Decoration", ipTextDecoration},
    {"Text_Rendering", ipTextRendering},
    {"Vector_Effect", ipVectorEffect},
    {"Visibility", ipVisibility},
    {"Word_Spacing", ipWordSpacing},
    {"Writing_Mode", ipWritingMode},
}};

// A value without a trailing "!important". The cascade has no importance level: the
// declaration counts like any other of its rule, rather than its marker spoiling the value.
}  // namespace

void TSVGStyle::PublishProperties(TPropertyBuilder<TSVGStyle>& B) {
  B.String("Name", &TSVGStyle::GetName, &TSVGStyle::SetName, std::string());
  B.Bool("Enabled", &TSVGStyle::GetEnabled, &TSVGStyle::SetEnabled, true);
  for (const TStyleProp& p : kStyleProps) {
    const TSVGStyleProperty prop = p.Property;
    B.String(
        p.Name, [prop](const TSVGStyle& S) { return S.GetStyleProp(prop); },
        [prop](TSVGStyle& S, const std::string& V) { S.SetStyleProp(prop, V); }, std::string());
  }
}

// Every drawable element owns a bag, so it starts without slots and grows with its entries.
TSVGStyle::TSVGStyle() : FStyleValues(std::make_unique<TStyleValues>(0)) {
  FStyleValues->SetOnChange([this](TObject*) { BagChanged(); });
}

TSVGStyle::TSVGStyle(const std::string& aName, const std::string& aStyles) : TSVGStyle() {
  FName = aName;
  SetStyle(aStyles);
}

TSVGStyle::~TSVGStyle() {
  // The bag must not call back into a half-destroyed style.
  FStyleValues->SetOnChange(nullptr);
}

void TSVGStyle::BagChanged() { DoChange(); }

void TSVGStyle::DoChange() {
  if (FOnChange) FOnChange(this);
}

void TSVGStyle::SetName(const std::string& Value) {
  if (Value == FName) return;
  FName = Value;
  FTokensValid = false;
  DoChange();
}

const TSVGSelectorTokens& TSVGStyle::GetSelectorTokens() const {
  if (!FTokensValid) {
    FTokens = ParseSelector(FName);
    FTokensValid = true;
  }
  return FTokens;
}

void TSVGStyle::SetEnabled(bool Value) {
  if (Value == FEnabled) return;
  FEnabled = Value;
  DoChange();
}

void TSVGStyle::Clear() { FStyleValues->Clear(); }

void TSVGStyle::SetStyle(const std::string& aStyles) {
  TUpdateGuard update(*FStyleValues);
  FStyleValues->Clear();
  AddStyle(aStyles);
}

void TSVGStyle::LoadFromXML(const IXMLNode& Node) {
  TUpdateGuard update(*FStyleValues);
  FStyleValues->Clear();
  AddStyle(Node);
}

TSVGStyleProperties TSVGStyle::AddStyle(const IXMLNode& Node) {
  TSVGStyleProperties found;
  if (!Node) return found;
  TUpdateGuard update(*FStyleValues);
  const int count = Node.GetAttributeCount();
  for (int i = 0; i < count; ++i) {
    const IXMLNode attr = Node.GetAttributeNode(i);
    const std::string name = attr.GetLocalName();
    // ":" and "p:" are names to the XML parser but leave no local name, and an entry without a
    // name would be written back as an attribute without one.
    if (name.empty() || IsIgnoredAttribute(name)) continue;
    FStyleValues->AddOrSetValue(name, attr.GetText());
    const TSVGStyleProperty prop = StylePropertyFromName(name);
    if (prop != ipNone) found.Include(prop);
  }
  return found;
}

TSVGStyleProperties TSVGStyle::AddStyle(std::string_view aStyles) {
  TSVGStyleProperties found;
  const std::string text = StripComments(TrimView(aStyles));
  if (text.empty()) return found;
  TUpdateGuard update(*FStyleValues);
  for (const std::string_view piece : SplitCSSDeclarations(text)) {
    const size_t colon = piece.find(':');
    if (colon != std::string_view::npos) {
      const std::string name = Trim(piece.substr(0, colon));
      if (!name.empty()) {
        FStyleValues->AddOrSetValue(name, std::string(WithoutImportance(TrimView(piece.substr(colon + 1)))));
        const TSVGStyleProperty prop = StylePropertyFromName(name);
        if (prop != ipNone) found.Include(prop);
      }
    }
  }
  return found;
}

std::string TSVGStyle::GetStyleProp(TSVGStyleProperty Index) const {
  if (FStyleValues->GetCount() == 0) return {};
  return GetValue(std::string(SVGStylePropertyNames[Index]));
}

void TSVGStyle::SetStyleProp(TSVGStyleProperty Index, const std::string& Value) {
  if (Index == ipNone) return;
  const std::string name(SVGStylePropertyNames[Index]);
  std::string current;
  if (FStyleValues->TryGetValue(name, current) && current == Value) return;
  FStyleValues->AddOrSetValue(name, Value);
}

std::string TSVGStyle::GetValue(const std::string& Name) const {
  std::string value;
  FStyleValues->TryGetValue(Name, value);
  return value;
}

std::string TSVGStyle::StylesToString() const {
  std::string s;
  for (const auto& item : *FStyleValues) {
    if (!s.empty()) s += "\r\n";
    s += item.Key;
    s += '=';
    s += item.Value;
  }
  return TrimRight(s);
}

std::string TSVGStyle::ToString() const { return FName + " { " + StylesToString() + " }"; }

void TSVGStyle::DefineProperties(TFiler& Filer) {
  TPersistent::DefineProperties(Filer);
  // The published properties carry the presentation properties; every other entry (x, d,
  // gradient attributes, flood colour ...) travels as a list of name, value pairs.
  auto isPublished = [](const std::string& Name) {
    for (const TStyleProp& p : kStyleProps)
      if (SVGStylePropertyNames[p.Property] == Name) return true;
    return false;
  };
  bool hasOthers = false;
  for (const auto& item : *FStyleValues)
    if (!isPublished(item.Key)) hasOthers = true;
  Filer.DefineProperty(
      "Entries",
      [this](TReader& Reader) {
        TUpdateGuard update(*FStyleValues);
        Reader.ReadListBegin();
        while (!Reader.EndOfList()) {
          const std::string name = Reader.ReadString();
          FStyleValues->AddOrSetValue(name, Reader.ReadString());
        }
        Reader.ReadListEnd();
      },
      [this, isPublished](TWriter& Writer) {
        Writer.WriteListBegin();
        for (const auto& item : *FStyleValues) {
          if (isPublished(item.Key)) continue;
          Writer.WriteString(item.Key);
          Writer.WriteString(item.Value);
        }
        Writer.WriteListEnd();
      },
      hasOthers);
}

void TSVGStyle::Assign(const TPersistent* Source) {
  if (const auto* other = dynamic_cast<const TSVGStyle*>(Source)) {
    if (other == this) return;
    TUpdateGuard update(*FStyleValues);
    FName = other->FName;
    FTokensValid = false;
    FStyleValues->Assign(other->FStyleValues.get());
    return;
  }
  TPersistent::Assign(Source);
}

void TSVGStyle::Assign(const TStrings& Source) { FStyleValues->Assign(Source); }

void TSVGStyle::AssignTo(TStrings& Dest) const { Dest.SetText(StylesToString()); }

}  // namespace ov
