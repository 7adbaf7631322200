// The contract checks shared by the dial and clock template tests: a template is described as
// data (ids and kinds, document order, what must sit inside the moving part, what carries no
// transform, whose paint is its own, the colours the instrument reads on load) and checked in
// one pass that lists every breach, so a test can also show that a broken copy is caught.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "platform/graphics/Bitmap.h"
#include "platform/graphics/Canvas.h"
#include "svg/document/SVGDocument.h"
#include "svg/document/SVGPaintServers.h"
#include "svg/document/SVGStructure.h"
#include "svg/shapes/SVGShapes.h"
#include "svg/text/SVGText.h"

namespace ov::dialtemplates {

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

struct TContract {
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

inline std::string Hex(TAlphaColor C) {
  char text[16];
  std::snprintf(text, sizeof text, "%08X", unsigned(C));
  return text;
}

inline std::unique_ptr<TSVGDocument> LoadTemplateFile(const std::string& Name) {
  auto doc = std::make_unique<TSVGDocument>();
  doc->LoadFromFile(std::string(OV_TEMPLATES_DIR) + "/" + Name + ".svg");
  return doc;
}

inline std::unique_ptr<TSVGDocument> LoadTemplateText(const std::string& Text) {
  auto doc = std::make_unique<TSVGDocument>();
  doc->LoadFromText(Text);
  return doc;
}

// The template's text, for making broken copies.
inline std::string ReadTemplateText(const std::string& Name) {
  std::string text;
  if (FILE* f = std::fopen((std::string(OV_TEMPLATES_DIR) + "/" + Name + ".svg").c_str(), "rb")) {
    char buffer[4096];
    for (size_t n; (n = std::fread(buffer, 1, sizeof buffer, f)) > 0;) text.append(buffer, n);
    std::fclose(f);
  }
  return text;
}

// Text with the first occurrence of From replaced by To (empty when From is absent, so a
// stale edit shows as a failure instead of testing the unchanged template).
inline std::string Edited(const std::string& Text, const std::string& From, const std::string& To) {
  const size_t at = Text.find(From);
  if (at == std::string::npos) return {};
  return Text.substr(0, at) + To + Text.substr(at + From.size());
}

inline TSVGElement* Find(TSVGDocument& Doc, const std::string& Id) {
  TSVGElement* e = nullptr;
  return Doc.GetAllItems().TryGetValue(Id, e) ? e : nullptr;
}

template <class T>
T* FindAs(TSVGDocument& Doc, const std::string& Id) {
  return dynamic_cast<T*>(Find(Doc, Id));
}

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

// Depth-first position of every element with an id.
inline std::map<std::string, int> DocumentOrder(TSVGDocument& Doc) {
  std::map<std::string, int> order;
  int n = 0;
  std::vector<TSVGElement*> stack{&Doc};
  while (!stack.empty()) {
    TSVGElement* e = stack.back();
    stack.pop_back();
    if (!e->GetID().empty()) order.emplace(e->GetID(), n);
    ++n;
    for (int i = e->GetCount() - 1; i >= 0; --i) stack.push_back(e->GetItem(i));
  }
  return order;
}

inline bool Near(float A, float B, float Tolerance = 0.01f) { return std::fabs(A - B) <= Tolerance; }

// Every breach of C in Doc, one line each; empty when the template meets its contract.
inline std::vector<std::string> CheckContract(TSVGDocument& Doc, const TContract& C) {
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
    const auto ia = order.find(a), ib = order.find(b);
    if (ia == order.end() || ib == order.end() || ia->second >= ib->second) say(a + " does not come before " + b);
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

inline std::string Joined(const std::vector<std::string>& Lines) {
  std::string text;
  for (const std::string& l : Lines) text += "  " + l + "\n";
  return text;
}

// Whether Check (a callable answering the breaches of a document) reports, for the edited
// template (From replaced by To), a breach starting with Breach.
template <class TCheck>
::testing::AssertionResult Catches(const std::string& Text, TCheck Check, const std::string& From, const std::string& To,
                                   const std::string& Breach) {
  const std::string broken = Edited(Text, From, To);
  if (broken.empty()) return ::testing::AssertionFailure() << "the edit no longer applies: " << From;
  auto doc = LoadTemplateText(broken);
  const std::vector<std::string> bad = Check(*doc);
  for (const std::string& l : bad)
    if (l.rfind(Breach, 0) == 0) return ::testing::AssertionSuccess();
  return ::testing::AssertionFailure() << "not caught: " << Breach << "\n" << Joined(bad);
}

}  // namespace ov::dialtemplates
