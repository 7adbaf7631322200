/*
 * Turns the state of a graphic element back into SVG text, along two paths. Writing to an XML node
 * goes through WriteAttributes: the base class first, then the properties kept in fields, then the
 * leftovers of the remembered bag, with WriteStyleProperty choosing attribute, style declaration
 * or nothing for a field's value. Capturing into a CSS rule goes through AssignTo and
 * CaptureStyle, which store text for properties the element does not inherit. Both paths read the
 * same fields and share the text helpers, and both consult FInherits to tell own values from
 * inherited ones.
 */
#include "svg/document/SVGPresentation.h"

#include <algorithm>
#include <iterator>
#include <string>
#include <utility>
#include <vector>

#include "platform/core/Format.h"
#include "svg/document/SVGDocument.h"
#include "svg/document/SVGGraphicElement.h"
#include "svg/values/SVGColors.h"
#include "svg/values/SVGNumbers.h"
#include "svg/values/SVGProperties.h"
#include "svg/values/SVGTransform.h"
#include "svg/values/SVGXmlHelpers.h"

namespace ov {

// The views returned point at string literals, so they stay valid for the whole run. The text is
// compared literally with what the writer produces, so a spelling here must match the writer's:
// "1.0" instead of "1" would make a default opacity look like a set one.
std::string_view SVGStyleInitialValue(TSVGStyleProperty P) {
  switch (P) {
    case ipAlignmentBaseline:
    case ipClip:
    case ipColorRendering:
    case ipCursor:
    case ipDominantBaseline:
    case ipGlyphOrientationVertical:
    case ipKerning:
    case ipShapeRendering:
    case ipTextRendering:
      return "auto";
    case ipBaselineShift:
      return "baseline";
    case ipClipPath:
    case ipMarker:
    case ipMarkerStart:
    case ipMarkerMid:
    case ipMarkerEnd:
    case ipStroke:
    case ipStrokeDasharray:
    case ipTextDecoration:
    case ipVectorEffect:
      // For this group the text has a second role: WriteStyleProperty turns an empty value into
      // "none" when the initial text is "none". A property moved out of the group would have its
      // empty values dropped instead.
      return "none";
    case ipClipRule:
    case ipFillRule:
      return "nonzero";
    case ipColorInterpolation:
      return "sRGB";
    case ipDirection:
      return "ltr";
    case ipDisplay:
      return "inline";
    case ipFill:
    case ipFloodColor:
    case ipStopColor:
      return "black";
    case ipFillOpacity:
    case ipFloodOpacity:
    case ipOpacity:
    case ipStopOpacity:
    case ipStrokeOpacity:
    case ipStrokeWidth:
      return "1";
    case ipFont:
    case ipFontFamily:
      // No family text equals it: an own family list is always written.
      return "???";
    case ipFontSize:
      return "medium";
    case ipFontStyle:
    case ipFontVariant:
    case ipFontWeight:
    case ipLetterSpacing:
    case ipWordSpacing:
      return "normal";
    case ipGlyphOrientationHorizontal:
      return "0deg";
    case ipOverflow:
    case ipVisibility:
      return "visible";
    case ipStrokeDashOffset:
      return "0";
    case ipStrokeLinecap:
      return "butt";
    case ipStrokeLineJoin:
      return "miter";
    case ipStrokeMiterLimit:
      return "4";
    case ipTextAnchor:
      return "start";
    case ipWritingMode:
      return "lr-tb";
    case ipNone:
    case ipColor:
      break;
  }
  // An empty initial text equals no value that gets past the empty check in WriteStyleProperty, so
  // an own colour is written whatever it is.
  return {};
}

void WriteStyleProperty(IXMLNode& Node, TSVGStyleProperty P, std::string_view Value, std::string_view Initial,
                        bool Inherited, bool Preferred) {
  // Callers pass an empty value for "nothing set", such as a clip path without an id. That becomes
  // "none" and then runs through the same rules as a real value: left out where the property does
  // not inherit by default, written where omission would let the parent's value in. An empty
  // cursor text, whose initial is "auto", stops here.
  if (Value.empty()) {
    if (Initial != "none") return;
    Value = Initial;
  }
  // Here "standard" means that the property inherits when nothing is written, which decides what
  // leaving it out would mean to a reader.
  const bool standard = TSVGGraphicElement::DefaultInherits().Contains(P);
  const std::string_view name = SVGStylePropertyNames[P];
  std::string declaration;
  if (Inherited) {
    // An inherited value reads back as inherited by itself, unless the property does not
    // inherit by default: then only an explicit "inherit" keeps it.
    if (!Preferred || standard) return;
    declaration = std::string(name) + ":inherit";
  } else {
    // A value equal to the initial one may be left out only where leaving it out does not
    // switch the property to the parent's value.
    if (Value == Initial && !standard) return;
    if (!Preferred) {
      Node.SetAttribute(name, Value);
      return;
    }
    declaration = std::string(name) + ":" + std::string(Value);
  }
  // The existing text is read back on each call, so declarations pile up in call order: "fill:red"
  // followed by a stroke of "none" gives "fill:red; stroke:none". Setting the attribute directly
  // would lose the earlier ones.
  std::string style = Node.GetAttribute("style");
  if (!style.empty()) style += "; ";
  style += declaration;
  Node.SetAttribute("style", style);
}

namespace {

// Id comes without the "#", which is added here, and it is inserted as it stands, with no quoting.
std::string Url(const std::string& Id) { return "url(#" + Id + ")"; }

// A paint as SVG writes it: none, a paint server, or the colour.
std::string PaintText(TBrushKind Kind, const std::string& URI, TAlphaColor Color) {
  // The order of the tests matters: kind none wins even if a server id is still stored, and a
  // server id wins over the colour, which is then not written.
  if (Kind == bkNone) return "none";
  if (!URI.empty()) return Url(URI);
  return FormatColor(Color);
}

std::string_view GlyphOrientationText(TSVGGlyphOrientationHorizontal Value) {
  // Indexed by the enum value, so the order must follow the enum. The empty first entry makes the
  // writer emit nothing, since the initial text is "0deg" and not "none".
  static constexpr std::string_view kNames[] = {"", "0deg", "90deg", "180deg", "270deg"};
  return kNames[Value];
}

std::string_view GlyphOrientationText(TSVGGlyphOrientationVertical Value) {
  // "auto" shifts the angles one place compared with the horizontal table: index 2 is "0deg" here
  // but "90deg" there, so the two tables cannot be merged.
  static constexpr std::string_view kNames[] = {"", "auto", "0deg", "90deg", "180deg", "270deg"};
  return kNames[Value];
}

std::string_view CursorText(TCursor Cursor) {
  const int index = CursorToIndex(Cursor);
  // A cursor without an index gives an empty text, and the negative value must be caught before
  // the cast to size_t would turn it into a huge subscript.
  return index < 0 ? std::string_view() : SVGCursorNames[size_t(index)];
}

// Every line the font carries, as a text-decoration list ("blink" reads back with its
// underline); "none" when it has none.
std::string DecorationText(const TSVGFont& Font) {
  std::string s;
  // The space goes in front of every word but the first, so underline plus strike-out gives
  // "underline line-through" with no stray blank.
  auto add = [&s](std::string_view Word) { s += (s.empty() ? "" : " ") + std::string(Word); };
  if (Font.GetExtendStyles().Contains(fsBlink)) add("blink");
  else if (Font.GetStyle().Contains(fsUnderline)) add("underline");
  if (Font.GetExtendStyles().Contains(fsOverline)) add("overline");
  if (Font.GetStyle().Contains(fsStrikeOut)) add("line-through");
  return s.empty() ? "none" : s;
}

// Attribute names the element writes from its own fields, never from the remembered bag.
bool IsCoreAttribute(std::string_view Name) {
  static constexpr std::string_view kNames[] = {"id", "lang", "class", "requiredFeatures", "requiredExtensions",
                                                "systemLanguage", "style", "transform", "title"};
  return std::find(std::begin(kNames), std::end(kNames), Name) != std::end(kNames);
}

// Presentation properties without a field of their own: the bag is all that remembers them.
bool IsBagOnlyProperty(TSVGStyleProperty P) {
  // These are the properties WritePresentationAttributes does not write. One that gains a field
  // and a put call there has to leave this list, or the bag's older text would be written over the
  // field's.
  return P == ipFloodColor || P == ipFloodOpacity || P == ipStopColor || P == ipStopOpacity || P == ipFont;
}

}  // namespace

// ---------------------------------------------------------------------------------------------
// Writing

void TSVGGraphicElement::WriteAttributes(IXMLNode& Node) {
  // The bag comes last because it appends to the style text the earlier steps have built, and
  // because it skips the properties that the field step covers.
  TSVGElement::WriteAttributes(Node);
  WritePresentationAttributes(Node);
  WriteBagAttributes(Node);
}

void TSVGGraphicElement::WritePresentationAttributes(IXMLNode& Node) {
  const std::string fmt = FormatStr();
  const TSVGStyleProperties preferred = GetPreferredStyles()->GetValue();
  auto number = [&](float Value) { return FormatFloat(fmt, Value); };
  auto length = [&](TSVGLength& Length) { return FormatLengthValue(Length, fmt, 0, 100); };
  // The initial text is a parameter so that overflow can pass one that depends on the element; the
  // other properties go through put, which looks it up.
  auto write = [&](TSVGStyleProperty P, std::string_view Value, std::string_view Initial) {
    WriteStyleProperty(Node, P, Value, Initial, FInherits->Contains(P), preferred.Contains(P));
  };
  auto put = [&](TSVGStyleProperty P, std::string_view Value) { write(P, Value, SVGStyleInitialValue(P)); };

  // One flag feeds both properties, so a hidden element offers "hidden" and "none" together. Each
  // is still filtered on its own, by its own inherited and preferred flags.
  put(ipVisibility, FVisible ? "visible" : "hidden");
  put(ipDisplay, FVisible ? "inline" : "none");
  put(ipAlignmentBaseline, SVGAlignmentBaselineNames[FAlignmentBaseline]);
  if (FBaselineShift) {
    // Only a percentage or a length has a number to print; the other shifts are keywords taken
    // from the name table.
    const TSVGBaselineShift shift = FBaselineShift->GetShift();
    put(ipBaselineShift,
        shift == bsPercentage || shift == bsLength ? length(*FBaselineShift) : std::string(SVGBaselineShiftNames[shift]));
  }
  put(ipDominantBaseline, SVGDominantBaselineNames[FDominantBaseline]);
  put(ipColorInterpolation, SVGColorInterpolationNames[FColorInterpolation]);
  put(ipColorRendering, SVGColorRenderingNames[FColorRendering]);
  put(ipShapeRendering, SVGShapeRenderingNames[FShapeRendering]);
  put(ipTextRendering, SVGTextRenderingNames[FTextRendering]);
  // A missing or automatic length is skipped before the writer sees it, so neither "auto" nor an
  // explicit "inherit" comes out for it. The two spacings below work the same way.
  if (FKerning && !FKerning->GetAutomatic()) put(ipKerning, length(*FKerning));
  if (FLetterSpacing && !FLetterSpacing->GetAutomatic()) put(ipLetterSpacing, length(*FLetterSpacing));
  if (FWordSpacing && !FWordSpacing->GetAutomatic()) put(ipWordSpacing, length(*FWordSpacing));
  put(ipWritingMode, SVGWritingModeNames[FWritingMode]);
  put(ipGlyphOrientationHorizontal, GlyphOrientationText(FGlyphOrientationHorizontal));
  put(ipGlyphOrientationVertical, GlyphOrientationText(FGlyphOrientationVertical));
  put(ipDirection, SVGDirectionNames[FDirection]);
  // The element's own colour: without it a child's currentColor would read another colour.
  put(ipColor, FormatColor(FColor));
  put(ipFill, PaintText(FBrush->GetKind(), FBrush->GetURI(), FBrush->GetColor()));
  put(ipStroke, PaintText(FPen->GetKind(), FPen->GetURI(), FPen->GetColor()));
  put(ipFillOpacity, number(FBrush->GetOpacity()));
  put(ipFillRule, SVGFillRuleNames[FFillRule]);
  put(ipStrokeLinecap, FormatLineCap(FPen->GetCap()));
  put(ipStrokeMiterLimit, number(FPen->GetMiterLimit()));
  put(ipStrokeDashOffset, length(*FPen->GetSVGDashOffset()));
  put(ipStrokeDasharray, FPen->GetSVGDashArray());
  put(ipStrokeLineJoin, FormatLineJoin(FPen->GetJoin()));
  // A percentage thickness is held as a fraction, so 0.05 is multiplied by 100 and written as
  // "5%".
  put(ipStrokeWidth,
      FPen->GetThicknessIsPercent() ? number(FPen->GetThickness() * 100) + "%" : number(FPen->GetThickness()));
  put(ipStrokeOpacity, number(FPen->GetOpacity()));
  put(ipVectorEffect, SVGVectorEffectNames[FVectorEffect]);
  put(ipOpacity, number(FOpacity));
  put(ipFontFamily, FFont->FamiliesToString());
  // The size is written as a number and never equals the initial "medium", so an own size is
  // always written.
  put(ipFontSize, number(FFont->GetSize()));
  put(ipFontStyle, FFont->GetStyle().Contains(fsItalic) ? "italic" : "normal");
  put(ipFontWeight, SVGFontWeightNames[FFont->GetWeight()]);
  put(ipFontVariant, SVGFontVariantNames[FFont->GetFontVariant()]);
  put(ipTextAnchor, SVGTextAnchorNames[FTextAlign]);
  put(ipTextDecoration, DecorationText(*FFont));
  put(ipCursor, CursorText(FCursor));
  // The empty string is deliberate: WriteStyleProperty makes "none" of it and decides whether that
  // needs writing. The markers below rely on this too.
  put(ipClipPath, FClipURI.empty() ? std::string() : Url(FClipURI));
  put(ipClipRule, SVGFillRuleNames[FClipRule]);
  {
    const TRectF& r = FClipRect;
    // Four zeros stand for "no clip rectangle set", so a real rectangle with all four at zero
    // cannot be told apart from "auto".
    const bool isAuto = r.Left == 0 && r.Top == 0 && r.Right == 0 && r.Bottom == 0;
    // The text runs top, right, bottom, left, unlike the fields of TRectF: Left 1, Top 2, Right 3,
    // Bottom 4 gives "rect(2 3 4 1)".
    put(ipClip, isAuto ? std::string("auto")
                       : "rect(" + number(r.Top) + " " + number(r.Right) + " " + number(r.Bottom) + " " +
                             number(r.Left) + ")");
  }
  // Viewports start hidden, so for them "visible" is the value worth writing.
  write(ipOverflow, FOverflow ? "visible" : "hidden", DefaultOverflow() ? "visible" : "hidden");
  put(ipMarkerStart, FMarkerStartURI.empty() ? std::string() : Url(FMarkerStartURI));
  put(ipMarkerMid, FMarkerMidURI.empty() ? std::string() : Url(FMarkerMidURI));
  put(ipMarkerEnd, FMarkerEndURI.empty() ? std::string() : Url(FMarkerEndURI));
  // The text and the identity test both use the converted matrix, so they cannot disagree about
  // whether there is a transform to write.
  const TMatrix written = WrittenTransform(FMatrix);
  WriteAttribute(Node, "transform", FormatTransform(written), written.IsIdentity(), true);
}

void TSVGGraphicElement::WriteBagAttributes(IXMLNode& Node) {
  // What the element read but keeps in no field: unknown attributes, flood and stop
  // properties, the font shorthand. Written in name order: the bag's slot order depends on how
  // it was filled, the text must not.
  const TSVGStyleProperties preferred = GetPreferredStyles()->GetValue();
  // Entries are copied out so they can be sorted without disturbing the order of the bag itself.
  std::vector<std::pair<std::string, std::string>> entries;
  for (const auto& item : FStyle->GetStyleValues()) {
    const std::string& name = item.Key;
    if (IsCoreAttribute(name) || IsOwnAttribute(name)) continue;
    const TSVGStyleProperty p = StylePropertyFromName(name);
    // A property with a field was already handled from that field, whose value may have changed
    // since reading; the bag's text for it must not replace it.
    if (p != ipNone && !IsBagOnlyProperty(p)) continue;
    // An empty presentation value ("font:") is no value: it would not survive the binary form,
    // which streams these properties with an empty default.
    if (p != ipNone && item.Value.empty()) continue;
    entries.emplace_back(name, item.Value);
  }
  // Pairs compare by name and then by value, so even entries sharing a name come out in a fixed
  // order.
  std::sort(entries.begin(), entries.end());
  for (const auto& [name, value] : entries) {
    const TSVGStyleProperty p = StylePropertyFromName(name);
    // A declaration name that is no XML name ("--x" from a style attribute) stays a declaration;
    // so does "xmlns", which as an attribute would declare the namespace of everything below.
    if ((p != ipNone && preferred.Contains(p)) || !IsXMLNCName(name) || name == "xmlns") {
      // Read anew for every entry, because an earlier pass of this loop may have extended it.
      std::string style = Node.GetAttribute("style");
      if (!style.empty()) style += "; ";
      Node.SetAttribute("style", style + name + ":" + CSSDeclarationValue(value));
    } else if (name == "href") {
      // The bag keeps this name without its prefix, so prefix and namespace are put back here, as
      // for "space" and "base" below.
      Node.SetAttribute("xlink:href", XLinkNamespaceURI, value);
    } else if (name == "space" || name == "base") {
      Node.SetAttribute("xml:" + name, XMLNamespaceURI, value);
    } else {
      Node.SetAttribute(name, value);
    }
  }
}

// ---------------------------------------------------------------------------------------------
// Capturing into a rule

void TSVGGraphicElement::AssignTo(TPersistent* Dest) const {
  // Only a style rule as target triggers the capture; other targets are left to the base class.
  if (auto* rule = dynamic_cast<TSVGStyle*>(Dest)) {
    CaptureStyle(*rule);
    return;
  }
  TSVGElement::AssignTo(Dest);
}

// Unlike the XML writer, this does not drop values equal to the initial ones: the rule has to
// state them to override what another element has. Inherited properties are left out, so the rule
// does not pin down a value that belongs to the parent.
void TSVGGraphicElement::CaptureStyle(TSVGStyle& Dest) const {
  TSVGStyle::TStyleValues& bag = Dest.GetStyleValues();
  TUpdateGuard update(bag);
  auto own = [&](TSVGStyleProperty P) { return !FInherits->Contains(P); };
  // The check is made inside, after the argument has been evaluated. Where building the text takes
  // work or dereferences a length object, the code below therefore tests own first.
  auto set = [&](TSVGStyleProperty P, std::string_view Value) {
    if (own(P)) Dest.SetStyleProp(P, std::string(Value));
  };
  // Numbers here do not use the document's format string, so a captured rule does not depend on
  // that setting.
  auto number = [](float Value) { return SingleToStr(Value); };
  auto length = [&](TSVGLength& Length) {
    return number(Length.GetPercentValue(0, 100)) + std::string(SVGUnitSuffixes[Length.GetaUnit()]);
  };
  // A missing reference adds nothing to the rule, where the XML writer would pass it on as a
  // possible "none".
  auto url = [&](TSVGStyleProperty P, const std::string& Id) {
    if (!Id.empty()) set(P, Url(Id));
  };

  set(ipAlignmentBaseline, SVGAlignmentBaselineNames[FAlignmentBaseline]);
  set(ipDominantBaseline, SVGDominantBaselineNames[FDominantBaseline]);
  set(ipColorInterpolation, SVGColorInterpolationNames[FColorInterpolation]);
  set(ipColorRendering, SVGColorRenderingNames[FColorRendering]);
  set(ipTextAnchor, SVGTextAnchorNames[FTextAlign]);
  // No shift object means the plain baseline, and the rule says so, while the XML writer stays
  // silent in that case.
  if (!FBaselineShift) {
    set(ipBaselineShift, SVGBaselineShiftNames[bsBaseline]);
  } else if (own(ipBaselineShift)) {
    TSVGBaselineShiftLength& shift = *FBaselineShift;
    switch (shift.GetShift()) {
      case bsPercentage: set(ipBaselineShift, number(shift.GetPercentValue(0, 100)) + "%"); break;
      case bsLength: set(ipBaselineShift, number(shift.GetValue())); break;
      default: set(ipBaselineShift, SVGBaselineShiftNames[shift.GetShift()]); break;
    }
  }
  {
    const TRectF r = GetClipRect();
    set(ipClip, "rect(" + FloatToFixed(r.Top) + " " + FloatToFixed(r.Right) + " " + FloatToFixed(r.Bottom) + " " +
                    FloatToFixed(r.Left) + ")");
  }
  url(ipClipPath, FClipURI);
  set(ipClipRule, SVGFillRuleNames[GetClipRule()]);
  set(ipFillRule, SVGFillRuleNames[GetFillRule()]);
  set(ipColor, FormatColor(FColor));
  set(ipCursor, CursorText(GetCursor()));
  set(ipDirection, SVGDirectionNames[GetDirection()]);
  set(ipShapeRendering, SVGShapeRenderingNames[GetShapeRendering()]);
  set(ipGlyphOrientationHorizontal, GlyphOrientationText(GetGlyphOrientationHorizontal()));
  set(ipGlyphOrientationVertical, GlyphOrientationText(GetGlyphOrientationVertical()));
  set(ipWritingMode, SVGWritingModeNames[GetWritingMode()]);
  set(ipDisplay, GetVisible() ? "inline" : "none");
  set(ipFill, PaintText(FBrush->GetKind(), FBrush->GetURI(), FBrush->GetColor()));
  set(ipStroke, PaintText(FPen->GetKind(), FPen->GetURI(), FPen->GetColor()));
  set(ipFillOpacity, number(FBrush->GetOpacity()));
  set(ipStrokeOpacity, number(FPen->GetOpacity()));
  set(ipStrokeMiterLimit, number(FPen->GetMiterLimit()));
  set(ipStrokeDashOffset, number(FPen->GetSVGDashOffset()->GetValue()));
  set(ipFontFamily, FFont->FamiliesToString());
  if (own(ipFontSize)) {
    const float size = FFont->GetSize();
    std::string text;
    static constexpr std::string_view kKeywords[] = {"xx-small", "x-small", "small",  "medium",
                                                     "large",    "x-large", "xx-large"};
    // The keyword sizes are whatever the reader gives them, so a keyword reads back exactly.
    for (std::string_view keyword : kKeywords) {
      bool inherited = false;
      // The comparison is exact on purpose: a size merely close to a keyword stays a number, so it
      // is not altered by rounding to the keyword. The inherited flag is only there for the call
      // and is not looked at.
      if (ParseFontSize(keyword, inherited, SVGDefaultUnitFactors, size, -1) == size) {
        text = keyword;
        break;
      }
    }
    // Relative keywords are tried only after the absolute ones fail, and need a parent. With a
    // parent at 40, a size of 48 that matches no keyword becomes "larger"; a size that fits
    // neither step is written as a number.
    if (const TSVGGraphicElement* parent = GetGraphicParent(); parent && text.empty()) {
      const float parentSize = const_cast<TSVGGraphicElement*>(parent)->GetFont()->GetSize();
      if (size == parentSize * 1.2f) text = "larger";
      else if (size == parentSize / 1.2f) text = "smaller";
    }
    set(ipFontSize, text.empty() ? number(size) : text);
  }
  // "normal" and "none" are written too, so the rule restyles an italic or decorated
  // element like this one.
  set(ipFontStyle, FFont->GetStyle().Contains(fsItalic) ? "italic" : "normal");
  set(ipFontVariant, SVGFontVariantNames[FFont->GetFontVariant()]);
  set(ipFontWeight, SVGFontWeightNames[FFont->GetWeight()]);
  // Automatic kerning is captured as "auto", but automatic letter and word spacing below as
  // "normal", matching the initial texts of these properties.
  if (own(ipKerning)) {
    TSVGStylePropertyAutoLength& kerning = *GetKerning();
    set(ipKerning, kerning.GetAutomatic() ? std::string("auto") : length(kerning));
  }
  if (own(ipLetterSpacing)) {
    TSVGStylePropertyAutoLength& spacing = *GetLetterSpacing();
    set(ipLetterSpacing, spacing.GetAutomatic() ? std::string("normal") : length(spacing));
  }
  if (own(ipWordSpacing)) {
    TSVGStylePropertyAutoLength& spacing = *GetWordSpacing();
    set(ipWordSpacing, spacing.GetAutomatic() ? std::string("normal") : length(spacing));
  }
  url(ipMarkerStart, FMarkerStartURI);
  url(ipMarkerMid, FMarkerMidURI);
  url(ipMarkerEnd, FMarkerEndURI);
  set(ipOpacity, number(FOpacity));
  set(ipOverflow, GetOverflow() ? "visible" : "hidden");
  set(ipStrokeDasharray, FPen->GetSVGDashArray());
  set(ipStrokeLinecap, FormatLineCap(FPen->GetCap()));
  set(ipStrokeLineJoin, FormatLineJoin(FPen->GetJoin()));
  set(ipStrokeWidth,
      FPen->GetThicknessIsPercent() ? number(FPen->GetThickness() * 100) + "%" : number(FPen->GetThickness()));
  set(ipTextDecoration, DecorationText(*FFont));
}

}  // namespace ov
