#pragma once
// Shared checks for the template contract tests. A TContract collects every broken rule of one
// loaded template as a readable line, so a test can show all of them at once and a table of
// deliberate edits can check that each edit is caught by the rule it breaks.
#include <gtest/gtest.h>

#include <cctype>
#include <cstdio>
#include <fstream>
#include <map>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "svg/document/SVGDocument.h"
#include "svg/document/SVGGraphicElement.h"
#include "svg/document/SVGPaintServers.h"
#include "svg/document/SVGStructure.h"
#include "svg/shapes/SVGShapes.h"
#include "svg/text/SVGText.h"

namespace ov::templatetest {

inline std::string TemplatePath(const std::string& Name) { return std::string(OV_TEMPLATES_DIR) + "/" + Name + ".svg"; }

inline std::string ReadTemplateText(const std::string& Name) {
  std::ifstream in(TemplatePath(Name), std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

inline std::unique_ptr<TSVGDocument> LoadTemplateText(const std::string& Text) {
  auto doc = std::make_unique<TSVGDocument>();
  doc->LoadFromText(Text);
  return doc;
}

// Text with the one occurrence of From replaced by To; an empty answer when From is not there
// exactly once (the edit table would otherwise test nothing).
inline std::string EditOnce(const std::string& Text, const std::string& From, const std::string& To) {
  const size_t at = Text.find(From);
  if (at == std::string::npos || Text.find(From, at + 1) != std::string::npos) return {};
  std::string edited = Text;
  edited.replace(at, From.size(), To);
  return edited;
}

inline std::string Hex(TAlphaColor C) {
  char text[16];
  std::snprintf(text, sizeof text, "%08X", C);
  return text;
}

class TContract {
 public:
  explicit TContract(TSVGDocument& D) : Doc(D) { Number(&D); }

  std::vector<std::string> Problems;

  void Fail(const std::string& Line) { Problems.push_back(Line); }

  TSVGElement* Find(const std::string& Id) {
    TSVGElement* e = nullptr;
    Doc.GetAllItems().TryGetValue(Id, e);
    return e;
  }

  // The element with that id as a T; records a problem when it is missing or of another class.
  template <class T>
  T* Need(const std::string& Id, const char* Kind) {
    TSVGElement* e = Find(Id);
    if (!e) {
      Fail(Id + ": missing");
      return nullptr;
    }
    T* t = dynamic_cast<T*>(e);
    if (!t) Fail(Id + ": not a " + Kind + " (" + e->SVGTypeName() + ")");
    return t;
  }
  TSVGGraphicElement* Graphic(const std::string& Id) { return Need<TSVGGraphicElement>(Id, "graphic"); }
  TSVGPath* Path(const std::string& Id) { return Need<TSVGPath>(Id, "path"); }
  TSVGRectangle* Rect(const std::string& Id) { return Need<TSVGRectangle>(Id, "rect"); }
  TSVGUse* Use(const std::string& Id) { return Need<TSVGUse>(Id, "use"); }
  TSVGCustomText* Text(const std::string& Id) { return Need<TSVGCustomText>(Id, "text"); }
  TSVGCustomGradient* Gradient(const std::string& Id) { return Need<TSVGCustomGradient>(Id, "gradient"); }

  void Graphics(std::initializer_list<const char*> Ids) {
    for (const char* id : Ids) Graphic(id);
  }
  void Gradients(std::initializer_list<const char*> Ids) {
    for (const char* id : Ids) Gradient(id);
  }

  // A group or shape is a plain SVG group when the code only looks it up as a graphic but the
  // artwork relies on it holding children.
  void IsGroup(const std::string& Id) {
    if (TSVGElement* e = Find(Id); e && e->SVGTypeName() != "g") Fail(Id + ": not a g (" + e->SVGTypeName() + ")");
  }

  // --- paint
  void OwnFill(const std::string& Id) {
    if (auto* g = Graphic(Id); g && g->IsInherited(ipFill)) Fail(Id + ": has no fill of its own");
  }
  void OwnStroke(const std::string& Id) {
    if (auto* g = Graphic(Id); g && g->IsInherited(ipStroke)) Fail(Id + ": has no stroke of its own");
  }
  void NoOwnPaint(const std::string& Id) {
    auto* g = Graphic(Id);
    if (!g) return;
    if (!g->IsInherited(ipFill)) Fail(Id + ": has a fill of its own");
    if (!g->IsInherited(ipStroke)) Fail(Id + ": has a stroke of its own");
  }
  // Own plain fill of that colour (what a load reads into a property).
  void FillColor(const std::string& Id, TAlphaColor C) {
    auto* g = Graphic(Id);
    if (!g) return;
    if (g->IsInherited(ipFill)) Fail(Id + ": fill is inherited, the load reads its own");
    TSVGBrush* b = g->GetBrush();
    if (!b->GetURI().empty()) Fail(Id + ": fill is a paint server, the load reads a plain colour");
    if (b->GetColor() != C) Fail(Id + ": fill reads " + Hex(b->GetColor()) + ", default is " + Hex(C));
  }
  void StrokeColor(const std::string& Id, TAlphaColor C) {
    auto* g = Graphic(Id);
    if (!g) return;
    if (g->GetPen()->GetColor() != C) Fail(Id + ": stroke reads " + Hex(g->GetPen()->GetColor()) + ", default is " + Hex(C));
  }
  // Own fill pointing at that paint server.
  void FillURI(const std::string& Id, const std::string& GradientId) {
    auto* g = Graphic(Id);
    if (!g) return;
    if (g->IsInherited(ipFill)) Fail(Id + ": fill is inherited, it must carry url(#" + GradientId + ")");
    else if (g->GetBrush()->GetURI() != GradientId)
      Fail(Id + ": fill names '" + g->GetBrush()->GetURI() + "', expected " + GradientId);
    if (!Find(GradientId)) Fail(Id + ": its gradient " + GradientId + " is missing");
  }

  // --- gradients
  std::vector<TSVGGradientStop*> Stops(TSVGCustomGradient* G) {
    std::vector<TSVGGradientStop*> stops;
    if (G)
      for (int i = 0; i < G->GetCount(); ++i)
        if (auto* s = dynamic_cast<TSVGGradientStop*>(G->GetItem(i))) stops.push_back(s);
    return stops;
  }
  void MinStops(const std::string& Id, size_t N) {
    auto* g = Gradient(Id);
    if (g && Stops(g).size() < N) Fail(Id + ": " + std::to_string(Stops(g).size()) + " stops, needs " + std::to_string(N));
  }
  // Stop Index (negative counts from the end: -1 is the last) reads C, opaque.
  void StopColor(const std::string& Id, int Index, TAlphaColor C) {
    auto* g = Gradient(Id);
    if (!g) return;
    auto stops = Stops(g);
    const int i = Index < 0 ? int(stops.size()) + Index : Index;
    if (i < 0 || i >= int(stops.size())) {
      Fail(Id + ": no stop " + std::to_string(Index));
      return;
    }
    const TAlphaColor got = stops[size_t(i)]->GetStopBrush()->GetColor();
    if (got != C) Fail(Id + ": stop " + std::to_string(Index) + " reads " + Hex(got) + ", expected " + Hex(C));
  }
  // Every stop of the gradient has that colour (any stop-opacity).
  void AllStopsRGB(const std::string& Id, TAlphaColor C) {
    auto* g = Gradient(Id);
    for (TSVGGradientStop* s : Stops(g))
      if ((s->GetStopBrush()->GetColor() & 0xFFFFFF) != (C & 0xFFFFFF))
        Fail(Id + ": a stop is " + Hex(s->GetStopBrush()->GetColor()) + ", all must be " + Hex(C) + " (any opacity)");
  }
  // An overlay laid on a colour the code changes: only white or black stops, so it lightens or
  // darkens the colour under it without tinting it, and translucent somewhere.
  void TranslucentOverlay(const std::string& Id) {
    auto stops = Stops(Gradient(Id));
    bool clear = false;
    for (TSVGGradientStop* s : stops) {
      const TAlphaColor color = s->GetStopBrush()->GetColor();
      if ((color & 0xFFFFFF) != 0xFFFFFF && (color & 0xFFFFFF) != 0) Fail(Id + ": a stop is tinted (" + Hex(color) + ")");
      clear = clear || (color >> 24) < 0xFF;
    }
    if (!stops.empty() && !clear) Fail(Id + ": opaque everywhere, it would hide the lamp");
  }
  // A gradient that borrows its stops: no stops of its own, a reference to the owner.
  void Borrows(const std::string& Id, const std::string& OwnerId) {
    auto* g = Gradient(Id);
    if (!g) return;
    if (!Stops(g).empty()) Fail(Id + ": has stops of its own, it must borrow " + OwnerId + "'s");
    if (g->GetReference() != OwnerId && g->GetReference() != "#" + OwnerId)
      Fail(Id + ": refers to '" + g->GetReference() + "', expected " + OwnerId);
  }

  // --- geometry and structure
  void NoTransform(const std::string& Id) {
    if (auto* g = Graphic(Id); g && !g->GetMatrix().IsIdentity()) Fail(Id + ": has a transform, the code replaces it");
  }
  void NoTransformBelow(const std::string& Id) {
    TSVGElement* e = Find(Id);
    if (e) Walk(e, [&](TSVGElement* c) {
        auto* g = dynamic_cast<TSVGGraphicElement*>(c);
        if (c != e && g && !g->GetMatrix().IsIdentity())
          Fail(Id + ": its descendant " + (c->GetID().empty() ? c->SVGTypeName() : c->GetID()) + " has a transform");
      });
  }
  void Inside(const std::string& Id, const std::string& AncestorId) {
    TSVGElement* e = Find(Id);
    TSVGElement* a = Find(AncestorId);
    if (!e || !a) return;
    for (TSVGElement* p = e->GetParent(); p; p = p->GetParent())
      if (p == a) return;
    Fail(Id + ": not inside " + AncestorId);
  }
  void NotInside(const std::string& Id, const std::string& AncestorId) {
    TSVGElement* e = Find(Id);
    TSVGElement* a = Find(AncestorId);
    if (!e || !a) return;
    for (TSVGElement* p = e->GetParent(); p; p = p->GetParent())
      if (p == a) Fail(Id + ": must not be inside " + AncestorId);
  }
  // A before B in document order (depth first), so A lies under B in the layer cache.
  void Before(const std::string& A, const std::string& B) {
    TSVGElement* a = Find(A);
    TSVGElement* b = Find(B);
    if (a && b && !(FOrder[a] < FOrder[b])) Fail(A + ": must come before " + B + " in document order");
  }
  void Shown(const std::string& Id) {
    if (auto* g = Graphic(Id); g && !g->GetOwnVisible()) Fail(Id + ": hidden, the template is the default state");
  }
  // No required id may sit inside a nested svg (its own id scope) or be an unreachable copy.
  void InRootScope(const std::string& Id) {
    TSVGElement* e = Find(Id);
    if (!e) return;
    for (TSVGElement* p = e->GetParent(); p && p != &Doc; p = p->GetParent())
      if (dynamic_cast<TSVGDocument*>(p)) Fail(Id + ": inside a nested svg");
  }
  // The root has a width and height equal to the view box (the cache bitmaps use them).
  void RootSize(float W, float H) {
    if (Doc.GetWidth() != W || Doc.GetHeight() != H)
      Fail("root size " + std::to_string(Doc.GetWidth()) + " x " + std::to_string(Doc.GetHeight()) + ", expected " +
           std::to_string(W) + " x " + std::to_string(H));
  }

  template <class F>
  static void Walk(TSVGElement* E, const F& Visit) {
    Visit(E);
    for (int i = 0; i < E->GetCount(); ++i) Walk(E->GetItem(i), Visit);
  }

  TSVGDocument& Doc;

 private:
  void Number(TSVGElement* E) {
    Walk(E, [&](TSVGElement* c) { FOrder[c] = int(FOrder.size()); });
  }
  std::map<const TSVGElement*, int> FOrder;
};

// What the engine draws differently or not at all, and path text its parser reads otherwise:
// filters, masks, clip paths, group opacity (multiplied into each leaf), style sheets, and `+`
// signs or a bare `.5` after a command in path data.
inline std::vector<std::string> ArtworkRuleProblems(const std::string& Text) {
  std::vector<std::string> problems;
  for (const char* banned : {"<filter", "<mask", "<clipPath", "<style", " filter=", " mask=", " clip-path=", " style="})
    if (Text.find(banned) != std::string::npos) problems.push_back(std::string("uses ") + banned);
  for (size_t at = Text.find("<g"); at != std::string::npos; at = Text.find("<g", at + 1)) {
    const std::string tag = Text.substr(at, Text.find('>', at) - at);
    if (tag.find(" opacity=") != std::string::npos) problems.push_back("group opacity in " + tag);
  }
  for (size_t at = Text.find(" d=\""); at != std::string::npos; at = Text.find(" d=\"", at + 1)) {
    const size_t end = Text.find('"', at + 4);
    const std::string data = Text.substr(at + 4, end - at - 4);
    if (data.find('+') != std::string::npos) problems.push_back("a + sign in path data " + data);
    for (size_t i = 1; i < data.size(); ++i)
      if (data[i] == '.' && !std::isdigit(static_cast<unsigned char>(data[i - 1])))
        problems.push_back("a number without its leading 0 in path data " + data);
  }
  return problems;
}

inline std::string Lines(const std::vector<std::string>& Problems) {
  std::string all;
  for (const std::string& p : Problems) all += "  " + p + "\n";
  return all;
}

// One deliberate edit of a template's text and the problem it must cause.
struct TBreakingEdit {
  const char* From;
  const char* To;
  const char* Expected;  // part of the problem line
};

// Applies each edit to the template text, checks it with Check and expects the named problem.
template <class F>
void ExpectEditsCaught(const std::string& TemplateName, std::initializer_list<TBreakingEdit> Edits, const F& Check) {
  const std::string text = ReadTemplateText(TemplateName);
  ASSERT_FALSE(text.empty()) << TemplatePath(TemplateName);
  for (const TBreakingEdit& edit : Edits) {
    SCOPED_TRACE(std::string(edit.From) + " -> " + edit.To);
    const std::string edited = EditOnce(text, edit.From, edit.To);
    ASSERT_FALSE(edited.empty()) << "the text to edit is not in the template exactly once";
    auto doc = LoadTemplateText(edited);
    TContract c(*doc);
    Check(c);
    bool found = false;
    for (const std::string& p : c.Problems) found = found || p.find(edit.Expected) != std::string::npos;
    EXPECT_TRUE(found) << "expected a problem containing '" << edit.Expected << "', got:\n" << Lines(c.Problems);
  }
}

}  // namespace ov::templatetest
