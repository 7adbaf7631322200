#pragma once
// The shared checks of the template contract tests. A template's contract is written either as
// calls on a TContract (each records a readable line for every broken rule) or as data in a
// TContractSpec checked in one pass by CheckContract; either way a test can show all breaches
// at once, and a table of deliberate edits can check that each is caught by the rule it breaks.
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdio>
#include <fstream>
#include <map>
#include <memory>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "platform/graphics/Bitmap.h"
#include "platform/graphics/Canvas.h"
#include "svg/document/SVGDocument.h"
#include "svg/document/SVGGraphicElement.h"
#include "svg/document/SVGPaintServers.h"
#include "svg/document/SVGStructure.h"
#include "svg/shapes/SVGShapes.h"
#include "svg/text/SVGText.h"

namespace ov::templatetest {

// --- reading templates

inline std::string TemplatePath(const std::string& Name) { return std::string(OV_TEMPLATES_DIR) + "/" + Name + ".svg"; }

// The template's text, for making broken copies.
inline std::string ReadTemplateText(const std::string& Name) {
  std::ifstream in(TemplatePath(Name), std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

inline std::unique_ptr<TSVGDocument> LoadTemplateFile(const std::string& Name) {
  auto doc = std::make_unique<TSVGDocument>();
  doc->LoadFromFile(TemplatePath(Name));
  return doc;
}

inline std::unique_ptr<TSVGDocument> LoadTemplateText(const std::string& Text) {
  auto doc = std::make_unique<TSVGDocument>();
  doc->LoadFromText(Text);
  return doc;
}

// --- looking at a loaded template

inline TSVGElement* Find(TSVGDocument& Doc, const std::string& Id) {
  TSVGElement* e = nullptr;
  return Doc.GetAllItems().TryGetValue(Id, e) ? e : nullptr;
}

template <class T>
T* FindAs(TSVGDocument& Doc, const std::string& Id) {
  return dynamic_cast<T*>(Find(Doc, Id));
}

template <class F>
void Walk(TSVGElement* E, const F& Visit) {
  Visit(E);
  for (int i = 0; i < E->GetCount(); ++i) Walk(E->GetItem(i), Visit);
}

// Depth-first position of every element below and including Root.
inline std::map<const TSVGElement*, int> DocumentOrder(TSVGElement& Root) {
  std::map<const TSVGElement*, int> order;
  Walk(&Root, [&](TSVGElement* e) { order.emplace(e, int(order.size())); });
  return order;
}

inline std::vector<TSVGGradientStop*> Stops(TSVGElement* Gradient) {
  std::vector<TSVGGradientStop*> stops;
  for (int i = 0; Gradient && i < Gradient->GetCount(); ++i)
    if (auto* s = dynamic_cast<TSVGGradientStop*>(Gradient->GetItem(i))) stops.push_back(s);
  return stops;
}

inline bool HasTransform(TSVGElement* E) {
  auto* g = dynamic_cast<TSVGGraphicElement*>(E);
  return g && !g->GetMatrix().IsIdentity();
}

inline bool IsInside(TSVGElement* E, TSVGElement* Ancestor) {
  for (TSVGElement* p = E ? E->GetParent() : nullptr; p; p = p->GetParent())
    if (p == Ancestor) return true;
  return false;
}

inline bool Near(float A, float B, float Tolerance = 0.01f) { return std::fabs(A - B) <= Tolerance; }

inline std::string Hex(TAlphaColor C) {
  char text[16];
  std::snprintf(text, sizeof text, "%08X", unsigned(C));
  return text;
}

inline std::string Lines(const std::vector<std::string>& Problems) {
  std::string all;
  for (const std::string& p : Problems) all += "  " + p + "\n";
  return all;
}

// --- a contract written as checks

class TContract {
 public:
  explicit TContract(TSVGDocument& D) : Doc(D), FOrder(DocumentOrder(D)) {}

  std::vector<std::string> Problems;

  void Fail(const std::string& Line) { Problems.push_back(Line); }

  TSVGElement* Find(const std::string& Id) { return templatetest::Find(Doc, Id); }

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
  static std::vector<TSVGGradientStop*> Stops(TSVGElement* G) { return templatetest::Stops(G); }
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
        if (c != e && HasTransform(c))
          Fail(Id + ": its descendant " + (c->GetID().empty() ? c->SVGTypeName() : c->GetID()) + " has a transform");
      });
  }
  void Inside(const std::string& Id, const std::string& AncestorId) {
    TSVGElement* e = Find(Id);
    TSVGElement* a = Find(AncestorId);
    if (e && a && !IsInside(e, a)) Fail(Id + ": not inside " + AncestorId);
  }
  void NotInside(const std::string& Id, const std::string& AncestorId) {
    TSVGElement* e = Find(Id);
    TSVGElement* a = Find(AncestorId);
    if (e && a && IsInside(e, a)) Fail(Id + ": must not be inside " + AncestorId);
  }
  // A before B in document order (depth first), so A lies under B in the layer cache.
  void Before(const std::string& A, const std::string& B) {
    TSVGElement* a = Find(A);
    TSVGElement* b = Find(B);
    if (a && b && !(FOrder.at(a) < FOrder.at(b))) Fail(A + ": must come before " + B + " in document order");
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

  TSVGDocument& Doc;

 private:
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

// The template Name meets the contract Check (a callable taking a TContract&) and the artwork
// rules.
template <class F>
void ExpectContractMet(const std::string& Name, const F& Check) {
  const std::string text = ReadTemplateText(Name);
  auto doc = LoadTemplateText(text);
  TContract c(*doc);
  Check(c);
  EXPECT_TRUE(c.Problems.empty()) << Lines(c.Problems);
  const auto artwork = ArtworkRuleProblems(text);
  EXPECT_TRUE(artwork.empty()) << Lines(artwork);
}

// --- a contract written as data: ids and kinds, document order, what must sit inside the moving
// part, what carries no transform, whose paint is its own, the colours the instrument reads on
// load; CheckContract lists every breach

enum class TKind { Graphic, Path, Text, Gradient, Rect };

struct TIdSpec {
  std::string Id;
  TKind Kind;
};

// Fill, stroke, or the colour of stop Stop (-1: the last stop).
enum class TPaint { Fill, Stroke, Stop };

struct TColourSpec {
  std::string Id;
  TPaint What;
  int Stop;
  TAlphaColor Expected;
};

struct TChildrenSpec {
  std::string Id;
  int Count;   // exact number of children
  TKind Kind;  // the kind every child must have
};

struct TContractSpec {
  float Width = 0, Height = 0;
  bool ViewBox = true;  // when true the view box must be 0 0 Width Height; else none at all
  std::vector<TIdSpec> Ids;
  std::vector<std::pair<std::string, std::string>> Order;   // first comes before second
  std::vector<std::pair<std::string, std::string>> Inside;  // first lies inside second
  std::vector<std::string> NoTransform;    // the element itself carries no transform
  std::vector<std::string> PlainAncestry;  // neither the element nor any ancestor is transformed
  std::vector<std::string> OwnFill;        // a fill of its own (recoloured directly)
  std::vector<std::string> OwnStroke;      // a stroke of its own
  std::vector<std::string> FollowParent;   // no fill and no stroke of its own
  std::vector<std::string> ChildrenFollow; // every child: no fill, stroke or font size of its own
  std::vector<TColourSpec> Colours;
  std::vector<std::pair<std::string, std::string>> Borrows;  // gradient without stops, refers to owner
  std::vector<std::pair<std::string, int>> StopCounts;       // exact number of stops
  std::vector<TChildrenSpec> Children;
  std::vector<std::string> Hidden;  // authored hidden; every other listed id must be visible
};

inline bool IsKind(TSVGElement* E, TKind K) {
  switch (K) {
    case TKind::Graphic: return dynamic_cast<TSVGGraphicElement*>(E) && !dynamic_cast<TSVGCustomGradient*>(E);
    case TKind::Path: return dynamic_cast<TSVGPath*>(E) != nullptr;
    case TKind::Text: return dynamic_cast<TSVGCustomText*>(E) != nullptr;
    case TKind::Gradient: return dynamic_cast<TSVGCustomGradient*>(E) != nullptr;
    case TKind::Rect: return dynamic_cast<TSVGRectangle*>(E) != nullptr;
  }
  return false;
}

// Every breach of C in Doc, one line each; empty when the template meets its contract.
inline std::vector<std::string> CheckContract(TSVGDocument& Doc, const TContractSpec& C) {
  std::vector<std::string> bad;
  auto say = [&bad](const std::string& What) { bad.push_back(What); };
  if (!Near(Doc.GetWidth(), C.Width) || !Near(Doc.GetHeight(), C.Height))
    say("root size is " + std::to_string(Doc.GetWidth()) + " x " + std::to_string(Doc.GetHeight()));
  if (C.ViewBox) {
    const TRectF vb = Doc.GetViewBox()->GetRect();
    if (!Doc.GetViewBoxSpecified() || !Near(vb.Left, 0) || !Near(vb.Top, 0) || !Near(vb.Width(), C.Width) ||
        !Near(vb.Height(), C.Height))
      say("view box is not 0 0 width height");
  } else if (Doc.GetViewBoxSpecified()) {
    say("the root has a view box");
  }
  for (const TIdSpec& s : C.Ids) {
    TSVGElement* e = Find(Doc, s.Id);
    if (!e) say("missing id " + s.Id);
    else if (!IsKind(e, s.Kind)) say("wrong kind of element for " + s.Id);
  }
  const auto order = DocumentOrder(Doc);
  for (const auto& [a, b] : C.Order) {
    TSVGElement* ea = Find(Doc, a);
    TSVGElement* eb = Find(Doc, b);
    if (!ea || !eb || order.at(ea) >= order.at(eb)) say(a + " does not come before " + b);
  }
  for (const auto& [child, ancestor] : C.Inside)
    if (!IsInside(Find(Doc, child), Find(Doc, ancestor))) say(child + " is not inside " + ancestor);
  for (const std::string& id : C.NoTransform)
    if (HasTransform(Find(Doc, id))) say(id + " carries a transform");
  for (const std::string& id : C.PlainAncestry)
    for (TSVGElement* e = Find(Doc, id); e && e != &Doc; e = e->GetParent())
      if (HasTransform(e)) {
        say(id + " or an ancestor (" + e->GetID() + ") carries a transform");
        break;
      }
  for (const std::string& id : C.OwnFill) {
    auto* g = FindAs<TSVGGraphicElement>(Doc, id);
    if (g && g->IsInherited(ipFill)) say(id + " has no fill of its own");
  }
  for (const std::string& id : C.OwnStroke) {
    auto* g = FindAs<TSVGGraphicElement>(Doc, id);
    if (g && g->IsInherited(ipStroke)) say(id + " has no stroke of its own");
  }
  for (const std::string& id : C.FollowParent) {
    auto* g = FindAs<TSVGGraphicElement>(Doc, id);
    if (g && (!g->IsInherited(ipFill) || !g->IsInherited(ipStroke))) say(id + " has paint of its own");
  }
  for (const std::string& id : C.ChildrenFollow) {
    TSVGElement* e = Find(Doc, id);
    for (int i = 0; e && i < e->GetCount(); ++i) {
      auto* g = dynamic_cast<TSVGGraphicElement*>(e->GetItem(i));
      if (g && (!g->IsInherited(ipFill) || !g->IsInherited(ipStroke) || !g->IsInherited(ipFontSize))) {
        say("a child of " + id + " has paint or a font size of its own");
        break;
      }
    }
  }
  for (const TColourSpec& s : C.Colours) {
    TSVGElement* e = Find(Doc, s.Id);
    TAlphaColor got = 0;
    bool found = false;
    if (auto* g = dynamic_cast<TSVGGraphicElement*>(e); g && s.What == TPaint::Fill) {
      got = g->GetBrush()->GetColor();
      found = true;
    } else if (g && s.What == TPaint::Stroke) {
      got = g->GetPen()->GetColor();
      found = true;
    } else if (s.What == TPaint::Stop) {
      const auto stops = Stops(e);
      const int i = s.Stop < 0 ? int(stops.size()) - 1 : s.Stop;
      if (i >= 0 && i < int(stops.size())) {
        got = stops[size_t(i)]->GetStopBrush()->GetColor();
        found = true;
      }
    }
    if (!found) say("no colour to read at " + s.Id);
    else if (got != s.Expected) say(s.Id + " reads " + Hex(got) + ", the default is " + Hex(s.Expected));
  }
  for (const auto& [id, owner] : C.Borrows) {
    auto* g = FindAs<TSVGCustomGradient>(Doc, id);
    if (!g) continue;
    std::string ref = g->GetReference();
    if (!ref.empty() && ref[0] == '#') ref.erase(0, 1);
    if (!Stops(g).empty() || ref != owner) say(id + " does not borrow its stops from " + owner);
  }
  for (const auto& [id, count] : C.StopCounts)
    if (int(Stops(Find(Doc, id)).size()) != count) say(id + " does not have " + std::to_string(count) + " stops");
  for (const TChildrenSpec& s : C.Children) {
    TSVGElement* e = Find(Doc, s.Id);
    if (!e) continue;
    bool ok = e->GetCount() == s.Count;
    for (int i = 0; ok && i < e->GetCount(); ++i) ok = IsKind(e->GetItem(i), s.Kind);
    if (!ok) say(s.Id + " does not hold exactly " + std::to_string(s.Count) + " children of the right kind");
  }
  auto visible = [&Doc](const std::string& Id) {
    auto* g = FindAs<TSVGGraphicElement>(Doc, Id);
    return g && g->GetVisible();
  };
  for (const TIdSpec& s : C.Ids) {
    const bool hidden = std::find(C.Hidden.begin(), C.Hidden.end(), s.Id) != C.Hidden.end();
    if (s.Kind == TKind::Gradient || !Find(Doc, s.Id)) continue;
    if (visible(s.Id) == hidden) say(s.Id + (hidden ? " is not hidden" : " is hidden"));
  }
  return bad;
}

// --- drawing

// The document drawn into a bitmap Scale times its own size.
inline TBitmap Render(TSVGDocument& Doc, float Scale) {
  TBitmap bitmap(int(std::lround(Doc.GetWidth() * Scale)), int(std::lround(Doc.GetHeight() * Scale)));
  TCanvas& canvas = bitmap.Canvas();
  if (canvas.BeginScene()) {
    Doc.Draw(&canvas, bitmap.BoundsF());
    canvas.EndScene();
  }
  return bitmap;
}

// Mean of red, green and blue.
inline int Brightness(TAlphaColor C) { return int(((C >> 16) & 255) + ((C >> 8) & 255) + (C & 255)) / 3; }

// --- deliberate edits

// Text with the first occurrence of From replaced by To; empty when From is absent or, with
// Once, when it is there more than once (a stale edit would otherwise test the unchanged template).
inline std::string Edited(const std::string& Text, const std::string& From, const std::string& To, bool Once = false) {
  const size_t at = Text.find(From);
  if (at == std::string::npos || (Once && Text.find(From, at + 1) != std::string::npos)) return {};
  std::string edited = Text;
  edited.replace(at, From.size(), To);
  return edited;
}

// How the expected problem line is matched: at its start, or anywhere in it.
enum class TMatch { Prefix, Anywhere };

// Whether Check (a callable answering the problems of a document) reports, for Text with From
// replaced by To, a problem containing Expected.
template <class TCheck>
::testing::AssertionResult EditCaught(const std::string& Text, const std::string& From, const std::string& To,
                                      const std::string& Expected, const TCheck& Check, bool Once, TMatch Match) {
  const std::string broken = Edited(Text, From, To, Once);
  if (broken.empty())
    return ::testing::AssertionFailure() << "the edit no longer applies" << (Once ? " exactly once" : "") << ": " << From;
  auto doc = LoadTemplateText(broken);
  const std::vector<std::string> problems = Check(*doc);
  for (const std::string& p : problems)
    if (Match == TMatch::Prefix ? p.rfind(Expected, 0) == 0 : p.find(Expected) != std::string::npos)
      return ::testing::AssertionSuccess();
  return ::testing::AssertionFailure() << "expected a problem " << (Match == TMatch::Prefix ? "starting with" : "containing")
                                       << " '" << Expected << "', got:\n" << Lines(problems);
}

// One deliberate edit of a template's text and the problem it must cause.
struct TBreakingEdit {
  const char* From;
  const char* To;
  const char* Expected;  // part of the problem line
};

// For a data contract: whether the edited template (From replaced by To, first occurrence)
// has a breach starting with Breach.
template <class TCheck>
::testing::AssertionResult Catches(const std::string& Text, TCheck Check, const std::string& From, const std::string& To,
                                   const std::string& Breach) {
  return EditCaught(Text, From, To, Breach, Check, false, TMatch::Prefix);
}

template <class TCheck>
void ExpectBreachesCaught(const std::string& Text, TCheck Check, std::initializer_list<TBreakingEdit> Edits) {
  for (const TBreakingEdit& edit : Edits) EXPECT_TRUE(Catches(Text, Check, edit.From, edit.To, edit.Expected));
}

// For a contract of checks: applies each edit (its text there exactly once) to the template,
// checks it with Check and expects a problem containing the named part.
template <class F>
void ExpectEditsCaught(const std::string& TemplateName, std::initializer_list<TBreakingEdit> Edits, const F& Check) {
  const std::string text = ReadTemplateText(TemplateName);
  ASSERT_FALSE(text.empty()) << TemplatePath(TemplateName);
  auto problems = [&Check](TSVGDocument& Doc) {
    TContract c(Doc);
    Check(c);
    return c.Problems;
  };
  for (const TBreakingEdit& edit : Edits) {
    SCOPED_TRACE(std::string(edit.From) + " -> " + edit.To);
    EXPECT_TRUE(EditCaught(text, edit.From, edit.To, edit.Expected, problems, true, TMatch::Anywhere));
  }
}

}  // namespace ov::templatetest
