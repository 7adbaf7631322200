// Contract of the circular gauge template: the ids the gauge families look up, with their
// element kinds; the layout of the tree the layer cache depends on (dial before the live hands,
// knob and glass after them); no transform on anything that is turned; the marker box and the
// label guide mapped onto the dial centre; the paint the colour writers need (own fills where a
// writer recolours, inherited fills below); and the colours read on load equal to the declared
// defaults. The checks run on the file as shipped, and on broken copies of it, which must fail.
#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <functional>
#include <map>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "svg/document/SVGDocument.h"
#include "svg/document/SVGPaintServers.h"
#include "svg/document/SVGStructure.h"
#include "svg/text/SVGText.h"

namespace ov {
namespace {

// OV_TEMPLATES_DIR has to be defined by the build as a string literal, without a trailing slash,
// since the path is joined here.
const std::string kTemplate = std::string(OV_TEMPLATES_DIR) + "/CircularGaugeSVG.svg";
// Middle of the 400 x 400 root that Root() insists on. The geometry checks and their literal 200s
// all rest on that size.
const TPointF kCentre(200, 200);

// Reads in binary, so the text searched by the edit tests is byte for byte the file, line breaks
// included. A file that cannot be opened gives an empty string rather than an error, which is why
// BrokenCopiesFail asserts that the text is not empty.
std::string ReadFile(const std::string& Name) {
  std::ifstream in(Name, std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

// Each value stands for a cast tried in Kinds(). kGroup and kGraphic are the loose ones, so they
// also rule out gradients explicitly; kGraphic rules out gradient stops as well.
enum TKind { kGroup, kGraphic, kPath, kText, kGradient, kUse };

struct TIdRule {
  const char* Id;
  TKind Kind;
};

// Every id the gauge and its families look up.
const TIdRule kIds[] = {
    {"Frame", kGroup},
    {"FrameColor", kGraphic},
    {"FrameBevelUpper", kGraphic},
    {"FrameBevelLower", kGraphic},
    {"FrameBackfaceShadow", kGraphic},
    {"Bolts", kGroup},
    {"Bolt", kGraphic},
    {"BoltShadow", kGraphic},
    {"AttachmentFaceHighlight", kGraphic},
    {"Backface", kGroup},
    {"BackfaceBevelUpper", kGraphic},
    {"BackfaceBevelLower", kGraphic},
    {"DialColor", kGraphic},
    {"DialLight", kGraphic},
    {"Dial", kGroup},
    {"DecorationUse", kUse},
    {"Decoration", kPath},
    {"MarkersAndLabels", kGroup},
    {"BigMarkers", kGroup},
    {"SmallMarkers", kGroup},
    {"Labels", kGroup},
    {"MeasurementLabels", kGroup},
    {"TextCircle", kPath},
    {"GaugeLabels", kGroup},
    {"GaugeText", kText},
    {"GaugeDetailText", kText},
    {"Hands", kGroup},
    {"BigHand", kGroup},
    {"LittleHand", kGroup},
    {"ThinHand", kGroup},
    {"KnobSwitch", kGroup},
    {"Knob", kGroup},
    {"KnobHighlight", kGraphic},
    {"GlassGroup", kGroup},
    {"GradientDarken", kGradient},
    {"GradientLighten", kGradient},
    {"linearGradient7738", kGradient},
    {"linearGradient5799", kGradient},
    {"linearGradient4348", kGradient},
    {"linearGradient4575", kGradient},
};

// Elements the code turns, and the element whose box gives the centre: none of them, nor any
// of their ancestors, may carry a transform.
const char* const kUntransformed[] = {"Hands", "BigHand", "LittleHand", "ThinHand", "KnobSwitch",
                                      "MarkersAndLabels", "Dial", "Knob"};

// Colours read into properties on load, with the declared defaults.
struct TColourRule {
  // The element whose colour is read, which need not be the one that declares it: FrameColor takes
  // its fill from Frame.
  const char* Id;
  // True reads the pen's colour, false the brush's.
  bool Stroke;
  // Alpha, red, green, blue from the high byte down. The comparison covers all four, so a wrong
  // alpha fails too.
  TAlphaColor Expected;
  const char* Property;
};
const TColourRule kColours[] = {
    {"FrameColor", false, 0xFFA9A9A9, "FrameColor"},
    {"Bolt", false, 0xFFA9A9A9, "BoltColor"},
    {"Knob", false, 0xFFA9A9A9, "KnobColor"},
    {"DialColor", false, 0xFF000000, "BackfaceColor"},
    {"BigMarkers", false, 0xFFFFFFFF, "MajorMarkersColor"},
    {"SmallMarkers", false, 0xFFFFFFFF, "MinorMarkersColor"},
    {"Labels", false, 0xFFFFFFFF, "LabelsFillColor"},
    {"Labels", true, 0xFF000000, "LabelsStrokeColor"},
    {"Decoration", false, 0xFF87CEEB, "DecorationFillColor"},
    {"Decoration", true, 0xFF000000, "DecorationStrokeColor"},
};

// Writers that set Brush.Color (or a paint server) without touching the inherit flags: their
// elements need a fill of their own.
const char* const kOwnFill[] = {"Frame", "Bolt", "Knob", "DialColor", "BigMarkers", "SmallMarkers", "Labels",
                                "Decoration", "BigHand", "LittleHand", "ThinHand", "KnobSwitch",
                                "FrameBevelUpper", "FrameBevelLower", "BackfaceBevelUpper", "BackfaceBevelLower"};

// The bevels' paint: the gradient named by the code, borrowing its stops from a shared one.
struct TBevelRule {
  // Three links of one chain: the element's fill must name Gradient, and Gradient must in turn
  // refer to StopOwner. Paint() reports the two links separately.
  const char* Id;
  const char* Gradient;
  const char* StopOwner;
};
const TBevelRule kBevels[] = {
    {"FrameBevelUpper", "linearGradient7738", "GradientLighten"},
    {"FrameBevelLower", "linearGradient5799", "GradientDarken"},
    {"BackfaceBevelUpper", "linearGradient4348", "GradientDarken"},
    {"BackfaceBevelLower", "linearGradient4575", "GradientLighten"},
};

// Runs all the checks on one loaded document and collects problems as text instead of stopping at
// the first. The document is held by reference and must outlive the object. Its tree must not
// change after construction either, because the drawing order is numbered once, in the
// constructor.
class TContract {
 public:
  explicit TContract(TSVGDocument& Doc) : FDoc(Doc) {
    Number(&FDoc);
  }

  // Problems accumulate and are not cleared, so a second call would report everything twice. The
  // later groups mostly skip an element that is missing, leaving Kinds() to report it; Order() is
  // the exception, as its positive tests are false for a missing element.
  std::vector<std::string> Check() {
    Root();
    Kinds();
    Transforms();
    Order();
    Geometry();
    Paint();
    Visibility();
    Fonts();
    return FProblems;
  }

 private:
  TSVGDocument& FDoc;
  std::vector<std::string> FProblems;
  // The document itself has index 0, and an element's index is lower than those of its descendants
  // and of what follows it.
  std::map<const TSVGElement*, int> FIndex;  // depth-first document order

  // The size is taken before the entry is made, because operator[] inserts and would change it.
  // Numbering the parent ahead of its children gives the order in which the elements open in the
  // file.
  void Number(const TSVGElement* E) {
    const int next = int(FIndex.size());
    FIndex[E] = next;
    for (TSVGElement* child : E->GetItems()) Number(child);
  }

  void Fail(const std::string& Text) { FProblems.push_back(Text); }

  // Returns null for an unknown id, which lets callers combine lookup and test in one if
  // statement.
  TSVGElement* Find(const std::string& Id) {
    TSVGElement* e = nullptr;
    return FDoc.GetAllItems().TryGetValue(Id, e) ? e : nullptr;
  }
  // Null has two meanings here: no such id, or an element that is not graphic. Kinds() tells them
  // apart for the ids in its table.
  TSVGGraphicElement* Graphic(const std::string& Id) { return dynamic_cast<TSVGGraphicElement*>(Find(Id)); }

  // Own matrix, then the ancestors' up to (not including) the document.
  TMatrix ToRoot(const TSVGElement* E) {
    // The element's own matrix stands leftmost and so applies first, with each ancestor's
    // multiplied on the right. Swapping the factors would scale the offsets wrongly. Ancestors
    // that are not graphic add nothing, and a null element gives the identity.
    TMatrix m = TMatrix::Identity();
    for (; E && E != &FDoc; E = E->GetParent())
      if (auto* g = dynamic_cast<const TSVGGraphicElement*>(E)) m = m * g->GetMatrix();
    return m;
  }

  // A descendant also has a higher index than its ancestor, so the last condition is needed to
  // make this mean "a is finished before b starts". If A lies inside B the index test already
  // fails. A missing element gives false, which Order() reports as a wrong order.
  bool Before(const char* A, const char* B) {
    TSVGElement* a = Find(A);
    TSVGElement* b = Find(B);
    return a && b && FIndex[a] < FIndex[b] && !b->HasAncestor(a);
  }
  // False when either element is missing. A required nesting therefore fails for a missing id,
  // while a forbidden nesting passes.
  bool Inside(const char* Child, const char* Parent) {
    TSVGElement* c = Find(Child);
    TSVGElement* p = Find(Parent);
    return c && p && c->HasAncestor(p);
  }

  // With size and view box both 400 x 400, one user unit is one root unit. A relative size such as
  // 100% does not come out as 400 and is rejected.
  void Root() {
    if (std::fabs(FDoc.GetWidth() - 400) > 1e-3 || std::fabs(FDoc.GetHeight() - 400) > 1e-3)
      Fail("root size is not 400 x 400");
    if (FDoc.GetViewBox()->GetRect() != TRectF(0, 0, 400, 400)) Fail("view box is not 0 0 400 400");
  }

  void Kinds() {
    for (const TIdRule& s : kIds) {
      TSVGElement* e = Find(s.Id);
      if (!e) {
        Fail(std::string("missing id ") + s.Id);
        continue;
      }
      // A duplicate is recognised by a second element listed under the id with "Copy" appended,
      // for example HandsCopy beside Hands.
      if (Find(std::string(s.Id) + "Copy")) Fail(std::string("duplicate id ") + s.Id);
      for (const TSVGElement* a = e->GetParent(); a && a != &FDoc; a = a->GetParent())
        if (a->SVGTypeName() == "svg") Fail(std::string(s.Id) + " is inside a nested svg");
      // Worked out once, ahead of the switch, because the group and graphic kinds have to exclude
      // gradients and the gradient kind has to require one.
      const bool isGradient = dynamic_cast<TSVGCustomGradient*>(e) != nullptr;
      bool ok = false;
      switch (s.Kind) {
        case kGroup: ok = dynamic_cast<TSVGCustomGroup*>(e) && !isGradient; break;
        case kGraphic:
          ok = dynamic_cast<TSVGGraphicElement*>(e) && !isGradient && !dynamic_cast<TSVGGradientStop*>(e);
          break;
        case kPath: ok = dynamic_cast<TSVGPath*>(e) != nullptr; break;
        case kText: ok = dynamic_cast<TSVGText*>(e) != nullptr; break;
        case kGradient: ok = isGradient; break;
        case kUse: ok = dynamic_cast<TSVGUse*>(e) != nullptr; break;
      }
      // The message names the type found, so turning the Decoration path into a circle gives
      // "Decoration is a circle", the text one of the edit cases looks for.
      if (!ok) Fail(std::string(s.Id) + " is a " + e->SVGTypeName() + ", not the kind the code casts to");
    }
    if (auto* use = dynamic_cast<TSVGUse*>(Find("DecorationUse")); use && use->GetReference() != "Decoration")
      Fail("DecorationUse does not show Decoration");
    // Four corner bolts, each a use of the one Bolt.
    if (TSVGElement* bolts = Find("Bolts")) {
      // Counts direct children only, and ignores any that are not a use of Bolt. Deleting one
      // corner leaves three and fails.
      int n = 0;
      for (TSVGElement* child : bolts->GetItems())
        if (auto* use = dynamic_cast<TSVGUse*>(child); use && use->GetReference() == "Bolt") ++n;
      if (n != 4) Fail("Bolts does not hold four uses of Bolt");
    }
    // Containers the code empties and refills hold nothing of the artwork's.
    for (const char* id : {"BigMarkers", "SmallMarkers", "MeasurementLabels"})
      if (TSVGElement* e = Find(id); e && e->GetCount() != 0) Fail(std::string(id) + " is not empty");
  }

  // Walks from the element up to the document and stops at the first matrix that is not the
  // identity, so each id gives at most one problem. One edit can still give several: a transform
  // on Hands is reported for Hands itself and again, as a transformed ancestor, for BigHand and
  // the other hands inside it.
  void Transforms() {
    for (const char* id : kUntransformed) {
      for (TSVGElement* e = Find(id); e && e != &FDoc; e = e->GetParent())
        if (auto* g = dynamic_cast<TSVGGraphicElement*>(e); g && !g->GetMatrix().IsIdentity()) {
          Fail(std::string(id) + (e == Find(id) ? " has a transform" : " has a transformed ancestor " + e->GetID()));
          break;
        }
    }
  }

  void Order() {
    // Background, live layer, foreground.
    for (const char* id : {"Frame", "Bolts", "Backface", "DialColor", "DialLight", "Dial", "GaugeLabels"})
      if (!Before(id, "Hands")) Fail(std::string(id) + " is not drawn before Hands");
    // Together with the next test this fixes the stack as Hands, then Knob, then GlassGroup.
    // Before() also refuses nesting, so a knob placed inside Hands fails even though it would be
    // painted after the group's start.
    if (!Before("Hands", "Knob")) Fail("Knob is not drawn after Hands");
    if (!Before("Knob", "GlassGroup")) Fail("GlassGroup is not drawn after Knob");
    // What turns together stays together; what is freed holds nothing still needed.
    struct TNest {
      const char* Child;
      const char* Parent;
    } nests[] = {{"FrameColor", "Frame"},         {"DecorationUse", "Dial"},       {"MarkersAndLabels", "Dial"},
                 {"SmallMarkers", "MarkersAndLabels"}, {"BigMarkers", "MarkersAndLabels"},
                 {"Labels", "MarkersAndLabels"},  {"MeasurementLabels", "Labels"}, {"GaugeText", "GaugeLabels"},
                 {"GaugeDetailText", "GaugeLabels"}, {"BigHand", "Hands"},        {"LittleHand", "Hands"},
                 {"ThinHand", "Hands"},           {"KnobSwitch", "Hands"},         {"KnobHighlight", "Knob"}};
    for (const TNest& n : nests)
      if (!Inside(n.Child, n.Parent)) Fail(std::string(n.Child) + " is not inside " + n.Parent);
    // Pairs that must stay separate, so that turning or hiding the outer group does not take the
    // other element with it. KnobSwitch inside BigHand, for instance, would follow the big hand.
    struct TApart {
      const char* Child;
      const char* Outside;
    } apart[] = {{"Hands", "Dial"},        {"Knob", "Dial"},           {"GlassGroup", "Dial"},
                 {"GaugeLabels", "Labels"}, {"KnobSwitch", "BigHand"}, {"KnobSwitch", "LittleHand"},
                 {"KnobSwitch", "ThinHand"}, {"BigHand", "LittleHand"}, {"BigHand", "ThinHand"}};
    for (const TApart& a : apart)
      if (Inside(a.Child, a.Outside)) Fail(std::string(a.Child) + " must not be inside " + a.Outside);
    if (!Before("SmallMarkers", "BigMarkers")) Fail("the minor ticks are not under the major ones");
  }

  // Compares each axis on its own, so the accepted area is a square, edges included. The default
  // of 0.05 absorbs float rounding; the label guide passes a tolerance that grows with its radius.
  static bool Near(const TPointF& A, const TPointF& B, float Tolerance = 0.05f) {
    return std::fabs(A.X - B.X) <= Tolerance && std::fabs(A.Y - B.Y) <= Tolerance;
  }

  void Geometry() {
    // The rotation centre: the knob's box with the identity matrix.
    if (TSVGGraphicElement* knob = Graphic("Knob")) {
      // The box is taken with the identity matrix and compared directly with root coordinates.
      // That holds only because Transforms() demands that neither Knob nor its ancestors carry a
      // transform.
      const TRectF b = knob->GetBoundsRect(TMatrix::Identity());
      if (!Near(TPointF((b.Left + b.Right) / 2, (b.Top + b.Bottom) / 2), kCentre))
        Fail("the knob's box is not centred on the dial centre");
    }
    // The hands and the lever are drawn pointing to 9 o'clock from the centre.
    for (const char* id : {"BigHand", "LittleHand", "ThinHand", "KnobSwitch"})
      if (TSVGGraphicElement* h = Graphic(id)) {
        const TRectF b = h->GetBoundsRect(TMatrix::Identity());
        // The reach to the left must exceed 1.3 times the reach to the right. A box from x 100 to
        // 250 passes, as 100 > 65; one from 100 to 280 fails, as 100 is not above 104. The box
        // must also be level with the centre.
        if (std::fabs((b.Top + b.Bottom) / 2 - kCentre.Y) > 0.05f || !(kCentre.X - b.Left > 1.3f * (b.Right - kCentre.X)))
          Fail(std::string(id) + " does not point left from the centre");
      }
    // Marker box: (50, 50) on the centre, uniform scale, the top edge inside the dial.
    float dialRadius = 0;
    if (TSVGGraphicElement* dial = Graphic("DialColor")) {
      const TRectF b = dial->GetBoundsRect(ToRoot(dial->GetParent()));
      // Upper limit for the tick rings and the label circle below. It stays 0 when DialColor is
      // missing, and those range checks then fail as well.
      dialRadius = (b.Right - b.Left) / 2;
      if (!Near(TPointF((b.Left + b.Right) / 2, (b.Top + b.Bottom) / 2), kCentre)) Fail("the dial is off centre");
    }
    TMatrix big, small;
    for (auto [id, m] : {std::pair<const char*, TMatrix*>{"BigMarkers", &big}, {"SmallMarkers", &small}})
      if (TSVGElement* e = Find(id)) {
        *m = ToRoot(e);
        // The ticks are drawn in a 100 x 100 box. With the matrix 3.3 0 0 3.3 35 35, the middle
        // (50, 50) lands on 200, 200, the top (50, 0) on 200, 35 and the right edge (100, 50) on
        // 365, 200. So r is 165 both ways, and an x offset of 36 would put the middle at 201 and
        // fail.
        const TPointF c = m->Transform(TPointF(50, 50));
        const TPointF top = m->Transform(TPointF(50, 0));
        const TPointF right = m->Transform(TPointF(100, 50));
        const float r = kCentre.Y - top.Y;
        // The middle test on top compares x only, since top.Y is passed as its own expected value.
        // Equal reach upwards and to the right is what rules out stretching, and the fixed
        // coordinates rule out turning.
        if (!Near(c, kCentre) || !Near(top, TPointF(200, top.Y)) || !Near(right, TPointF(200 + r, 200)))
          Fail(std::string(id) + ": the marker box is not a uniform scaling about the dial centre");
        // For the example above, 165 lies between 100 and the radius of the dial circle, 172.
        if (!(r > 100 && r < dialRadius)) Fail(std::string(id) + ": the tick ring is not inside the dial");
      }
    if (!big.SameMatrix(small)) Fail("the two tick rings have different marker boxes");
    // The decoration box is centred on the dial, so the compass card turns it in place.
    if (TSVGElement* use = Find("DecorationUse"); use && !Near(ToRoot(use).Transform(TPointF(50, 50)), kCentre))
      Fail("the decoration box is not centred on the dial");
    // Label guide: a circle about the centre (in dial space), twice round clockwise from -45
    // degrees, so that 1/16 of its length is 12 o'clock.
    auto* circle = dynamic_cast<TSVGPath*>(Find("TextCircle"));
    TSVGElement* labels = Find("MeasurementLabels");
    if (circle && labels) {
      // The guide is mapped as if it were a child of MeasurementLabels: its own matrix, then that
      // group's path to the root. The ancestors it is stored under play no part.
      const TMatrix toDial = circle->GetMatrix() * ToRoot(labels);
      const double length = circle->GetData()->GetLength();
      // Fractions are taken along the length in path units and only then mapped. This is valid for
      // a uniform scale, which keeps fractions of the length unchanged. The angle is required by
      // the call but not used.
      auto at = [&](double Fraction) {
        TPointF p;
        float angle = 0;
        circle->GetData()->GetPointAtDistance(Fraction * length, p, angle);
        return toDial.Transform(p);
      };
      const TPointF top = at(1.0 / 16);
      // The radius is measured from the path, not fixed. A guide of radius 65 scaled by 1.9 gives
      // r = 123.5 and k = 87.3, so its start is expected near 112.7, 112.7.
      const float r = kCentre.Y - top.Y;
      const float k = std::sqrt(0.5f) * r;
      // Two turns make the whole length, so 1/16 is 45 degrees and 3/16 is 3 o'clock; 9/16 is 12
      // o'clock again, on the second turn. A path drawn anticlockwise has reached 9 o'clock at
      // 1/16, which makes r about 0, and the first mark already fails.
      struct TMark {
        double Fraction;
        TPointF Expected;
      } marks[] = {{0, {200 - k, 200 - k}},        {1.0 / 16, {200, 200 - r}},     {3.0 / 16, {200 + r, 200}},
                   {5.0 / 16, {200, 200 + r}},     {7.0 / 16, {200 - r, 200}},     {9.0 / 16, {200, 200 - r}},
                   {13.0 / 16, {200, 200 + r}},   {1, {200 - k, 200 - k}}};
      for (const TMark& m : marks)
        if (!Near(at(m.Fraction), m.Expected, 0.02f * r)) {
          Fail("TextCircle is not a circle about the dial centre, twice clockwise from -45 degrees");
          break;
        }
      // Brings the circumference back to path units by dividing by the x scale, since length is in
      // those units. With r 123.5 and scale 1.9 it is about 408.4, so the length must be within
      // about 4.1 of 816.8.
      const float circumference = float(2 * M_PI * r / toDial.TransformVector(TPointF(1, 0)).X);
      if (std::fabs(float(length) - 2 * circumference) > 0.01f * circumference) Fail("TextCircle is not traced twice");
      if (!(r > 60 && r < dialRadius)) Fail("the label circle is not inside the dial");
    }
  }

  void Paint() {
    for (const TColourRule& c : kColours)
      if (TSVGGraphicElement* e = Graphic(c.Id)) {
        // The colour read is the one in effect, inherited or not: changing the fill of Frame shows
        // up in the reading of FrameColor.
        const TAlphaColor got = c.Stroke ? e->GetPen()->GetColor() : e->GetBrush()->GetColor();
        if (got != c.Expected) {
          char text[160];
          std::snprintf(text, sizeof text, "%s reads %08X from the %s of %s, the default is %08X", c.Property,
                        unsigned(got), c.Stroke ? "stroke" : "fill", c.Id, unsigned(c.Expected));
          Fail(text);
        }
      }
    for (const char* id : kOwnFill)
      if (TSVGGraphicElement* e = Graphic(id); e && e->IsInherited(ipFill)) Fail(std::string(id) + " has no fill of its own");
    // Solid colours where a colour is read (a url() reads as black).
    for (const char* id : {"Frame", "Bolt", "Knob", "DialColor", "BigMarkers", "SmallMarkers", "Labels", "Decoration",
                           "BigHand", "LittleHand", "ThinHand", "KnobSwitch"})
      if (TSVGGraphicElement* e = Graphic(id); e && !e->GetBrush()->GetURI().empty())
        Fail(std::string(id) + " is painted with a paint server where a colour is read");
    // Elements that follow a recoloured group have no paint of their own.
    if (TSVGGraphicElement* e = Graphic("FrameColor"); e && !e->IsInherited(ipFill))
      Fail("FrameColor has its own fill: the frame colour would not reach it");
    // Both paints must come down from Labels, the group around it, whose fill and stroke are the
    // colours that are read.
    if (TSVGGraphicElement* e = Graphic("MeasurementLabels"); e && (!e->IsInherited(ipFill) || !e->IsInherited(ipStroke)))
      Fail("MeasurementLabels has paint of its own");
    // Each recoloured group shows its colour through at least one inheriting shape.
    for (const char* id : {"Frame", "Bolt", "Knob", "BigHand", "LittleHand", "ThinHand", "KnobSwitch"})
      if (TSVGElement* e = Find(id)) {
        // Held in a std::function captured by reference, because the lambda has to call itself. A
        // child with a fill of its own closes off its whole branch, since the group's colour stops
        // there. An inheriting child counts if it has no children, otherwise only if something
        // below it counts.
        std::function<bool(const TSVGElement*)> inherits = [&](const TSVGElement* x) {
          for (TSVGElement* child : x->GetItems()) {
            auto* g = dynamic_cast<TSVGGraphicElement*>(child);
            if (!g || !g->IsInherited(ipFill)) continue;
            if (child->GetCount() == 0 || inherits(child)) return true;
          }
          return false;
        };
        if (!inherits(e)) Fail(std::string(id) + " has no shape that takes its colour");
      }
    // Bevels: the named gradient, stops borrowed from the shared shading gradient.
    for (const TBevelRule& b : kBevels) {
      TSVGGraphicElement* e = Graphic(b.Id);
      if (e && e->GetBrush()->GetURI() != b.Gradient) Fail(std::string(b.Id) + " is not painted with " + b.Gradient);
      auto* g = dynamic_cast<TSVGCustomGradient*>(Find(b.Gradient));
      // A missing gradient is already reported by Kinds(), so only the stop check is skipped.
      if (!g) continue;
      bool ownStops = false;
      for (TSVGElement* child : g->GetItems()) ownStops |= dynamic_cast<TSVGGradientStop*>(child) != nullptr;
      // Stops of its own and a wrong reference give the same message, as in both cases the shading
      // no longer follows the shared gradient.
      if (ownStops || g->GetReference() != b.StopOwner)
        Fail(std::string(b.Gradient) + " does not borrow its stops from " + b.StopOwner);
    }
    // Shared shading: white light, black shadow, shading through stop-opacity only.
    for (auto [id, rgb] : {std::pair<const char*, TAlphaColor>{"GradientLighten", 0xFFFFFF}, {"GradientDarken", 0x000000}})
      if (TSVGElement* g = Find(id)) {
        int stops = 0;
        for (TSVGElement* child : g->GetItems())
          if (auto* s = dynamic_cast<TSVGGradientStop*>(child)) {
            ++stops;
            // The mask drops the alpha byte, so opacity may vary from stop to stop. Black at
            // opacity 0.72 passes; #202020 at the same opacity fails.
            if ((s->GetStopBrush()->GetColor() & 0xFFFFFF) != rgb) Fail(std::string(id) + " has a stop of another colour");
          }
        if (stops < 2) Fail(std::string(id) + " has fewer than two stops");
      }
  }

  void Visibility() {
    // The default state: everything shown but the lever (and the label guide, in defs).
    for (const TIdRule& s : kIds) {
      TSVGGraphicElement* e = Graphic(s.Id);
      if (!e || s.Kind == kGradient || std::string(s.Id) == "TextCircle" || std::string(s.Id) == "KnobSwitch") continue;
      if (!e->GetOwnVisible()) Fail(std::string(s.Id) + " is hidden in the template");
    }
    if (TSVGGraphicElement* lever = Graphic("KnobSwitch"); lever && lever->GetOwnVisible())
      Fail("KnobSwitch is not hidden in the template");
    TSVGElement* circle = Find("TextCircle");
    bool inDefs = false;
    // A missing circle starts the walk at null, so the loop does not run. Any defs element among
    // the ancestors is enough, not just the direct parent.
    for (const TSVGElement* a = circle ? circle->GetParent() : nullptr; a; a = a->GetParent())
      inDefs |= dynamic_cast<const TSVGDefs*>(a) != nullptr;
    // Either condition is sufficient: a guide outside defs is accepted as long as it is hidden.
    if (circle && !inDefs && Graphic("TextCircle")->GetOwnVisible()) Fail("TextCircle would be drawn");
  }

  void Fonts() {
    if (TSVGGraphicElement* labels = Graphic("Labels"); labels && labels->GetTextAlign() != staCenter)
      Fail("Labels does not centre its text (text-anchor middle)");
    for (const char* id : {"Labels", "GaugeLabels"})
      if (TSVGGraphicElement* e = Graphic(id)) {
        const std::string families = e->GetFont()->FamiliesToString();
        const size_t at = families.rfind("sans-serif");
        // The literal is 10 characters long, so the match must end exactly where the list ends.
        // "sans-serif, Arial" has it at 0 and fails, as 10 is not the full length. The npos test
        // comes first because npos + 10 would wrap round.
        if (at == std::string::npos || at + 10 != families.size())
          Fail(std::string(id) + " font list does not end with a generic family: " + families);
      }
  }
};

// Loads a fresh document for each text, so no edit leaves traces for the next. The problems are
// returned by value and remain valid after the document is gone.
std::vector<std::string> CheckText(const std::string& Text) {
  TSVGDocument doc;
  doc.LoadFromText(Text);
  return TContract(doc).Check();
}

// Gives an empty string when there are no problems. In the edit tests the search then finds
// nothing, so an edit that goes unnoticed fails its case.
std::string Joined(const std::vector<std::string>& Problems) {
  std::string text;
  for (const std::string& p : Problems) text += "\n  " + p;
  return text;
}

TEST(CircularGaugeTemplate, TheShippedFileMeetsTheContract) {
  TSVGDocument doc;
  doc.LoadFromFile(kTemplate);
  const std::vector<std::string> problems = TContract(doc).Check();
  EXPECT_TRUE(problems.empty()) << Joined(problems);
}

// Tests the checker itself: each case makes one edit that must produce the named problem. Further
// problems are allowed, since one edit can break several rules. An empty Replace deletes the text.
TEST(CircularGaugeTemplate, BrokenCopiesFail) {
  const std::string original = ReadFile(kTemplate);
  ASSERT_FALSE(original.empty()) << kTemplate;
  struct Case {
    const char* Find;     // unique text in the template
    const char* Replace;  // its broken version
    const char* Problem;  // part of the problem that must be reported
  } cases[] = {
      {R"t(<g id="Hands">)t", R"t(<g id="Hands" transform="translate(1 0)">)t", "Hands has a transform"},
      {R"t(<g id="BigHand" fill="#ffffff">)t", R"t(<g id="BigHand" fill="#ffffff" transform="rotate(10 200 200)">)t",
       "BigHand has a transform"},
      {R"t(<g id="Dial">)t", R"t(<g id="Dial" transform="rotate(5 200 200)">)t", "Dial has a transform"},
      {R"t(<g id="Frame" fill="#a9a9a9">)t", R"t(<g id="Frame" fill="#aaaaaa">)t", "FrameColor reads FFAAAAAA"},
      {R"t(id="DialColor" cx="200" cy="200" r="172" fill="#000000")t", R"t(id="DialColor" cx="200" cy="200" r="172" fill="#111111")t",
       "BackfaceColor reads"},
      {R"t(fill="#87ceeb" stroke="none")t", R"t(fill="#87ceeb" stroke="#ffffff")t", "DecorationStrokeColor reads"},
      {R"t(<g id="Knob" fill="#a9a9a9">)t", R"t(<g id="Knob">)t", "Knob has no fill of its own"},
      {R"t(<rect id="FrameColor")t", R"t(<rect id="FrameColor" fill="#a9a9a9")t", "FrameColor has its own fill"},
      {R"t(<g id="MeasurementLabels"/>)t", R"t(<g id="MeasurementLabels" fill="#ffffff"/>)t",
       "MeasurementLabels has paint of its own"},
      {R"t(<g id="MeasurementLabels"/>)t", R"t(<g id="MeasurementLabels"><text>0</text></g>)t", "MeasurementLabels is not empty"},
      {R"t(<g id="KnobSwitch" fill="#a9a9a9" display="none">)t", R"t(<g id="KnobSwitch" fill="#a9a9a9">)t",
       "KnobSwitch is not hidden"},
      {R"t(<g id="GlassGroup">)t", R"t(<g id="GlassGroup" display="none">)t", "GlassGroup is hidden"},
      {R"t(<path id="TextCircle")t", R"t(<path id="TextCircleX")t", "missing id TextCircle"},
      {R"t(<path id="Decoration")t", R"t(<circle id="Decoration")t", "Decoration is a circle"},
      {R"t(text-anchor="middle"
         font-family)t", R"t(text-anchor="start"
         font-family)t", "Labels does not centre"},
      {R"t(font-family="DejaVu Sans, Liberation Sans, sans-serif" font-size="12")t",
       R"t(font-family="DejaVu Sans, Liberation Sans" font-size="12")t", "Labels font list"},
      {R"t(xlink:href="#GradientLighten" gradientUnits="userSpaceOnUse"
                    x1="64.235")t", R"t(xlink:href="#GradientDarken" gradientUnits="userSpaceOnUse"
                    x1="64.235")t", "linearGradient7738 does not borrow its stops from GradientLighten"},
      {R"t(<stop offset="0" stop-color="#000000" stop-opacity="0.72"/>)t",
       R"t(<stop offset="0" stop-color="#202020" stop-opacity="0.72"/>)t", "GradientDarken has a stop of another colour"},
      {R"t(<g id="SmallMarkers" fill="#ffffff" transform="matrix(3.3 0 0 3.3 35 35)"/>)t",
       R"t(<g id="SmallMarkers" fill="#ffffff" transform="matrix(3.3 0 0 3.3 36 35)"/>)t", "SmallMarkers: the marker box"},
      {R"t(transform="matrix(1.9 0 0 1.9 200 200)")t", R"t(transform="matrix(1.9 0 0 1.9 200 210)")t",
       "TextCircle is not a circle about the dial centre"},
      {R"t(d="M -45.961941,-45.961941 A 65,65 0 0 1 45.961941,45.961941 A 65,65 0 0 1 -45.961941,-45.961941 A 65,65 0 0 1 45.961941,45.961941 A 65,65 0 0 1 -45.961941,-45.961941")t",
       R"t(d="M -45.961941,-45.961941 A 65,65 0 0 0 45.961941,45.961941 A 65,65 0 0 0 -45.961941,-45.961941 A 65,65 0 0 0 45.961941,45.961941 A 65,65 0 0 0 -45.961941,-45.961941")t",
       "TextCircle is not a circle"},
      {R"t(<circle cx="200" cy="200" r="4" fill="#2e3436"/>)t", R"t(<circle cx="203" cy="203" r="30" fill="#2e3436"/>)t",
       "the knob's box is not centred"},
      {R"t(<use xlink:href="#Bolt" x="367" y="367"/>)t", "", "Bolts does not hold four uses"},
      {R"t(transform="matrix(1.2 0 0 1.2 140 140)")t", R"t(transform="matrix(1.2 0 0 1.2 150 150)")t",
       "the decoration box is not centred"},
      {R"t(width="400" height="400" viewBox)t", R"t(width="100%" height="100%" viewBox)t", "root size"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Problem);
    const size_t at = original.find(c.Find);
    ASSERT_NE(at, std::string::npos) << "the template no longer contains: " << c.Find;
    // Searching on from at + 1 proves that the text occurs once. Otherwise the edit might hit a
    // different element from the one the case is about. Either ASSERT ends the whole test, not
    // just the case, so changing the template's wording or spacing means updating these strings
    // too.
    ASSERT_EQ(original.find(c.Find, at + 1), std::string::npos) << "not unique: " << c.Find;
    std::string broken = original;
    broken.replace(at, std::string(c.Find).size(), c.Replace);
    const std::string problems = Joined(CheckText(broken));
    EXPECT_NE(problems.find(c.Problem), std::string::npos) << "reported instead:" << problems;
  }
}

// Moving the live layer or the foreground out of place is caught: the cases move whole blocks.
TEST(CircularGaugeTemplate, DrawingOrderIsChecked) {
  const std::string original = ReadFile(kTemplate);
  // Returns the start and one past the end of a block. The end is found by the indentation of its
  // closing tag: nested groups close further in, so the first match after the start closes the
  // block itself. EXPECT is used because ASSERT cannot appear in a lambda that returns a value.
  auto block = [&](const std::string& Start, const std::string& End) {
    const size_t a = original.find(Start);
    const size_t b = original.find(End, a);
    EXPECT_TRUE(a != std::string::npos && b != std::string::npos) << Start;
    return std::pair<size_t, size_t>(a, b + End.size());
  };
  struct Case {
    const char* Start;      // the block to move starts here ...
    const char* End;        // ... and ends after this
    const char* Before;     // it is put before this text
    const char* Problem;
  } cases[] = {
      {"  <g id=\"Knob\"", "\n  </g>\n", "  <g id=\"Hands\">", "Knob is not drawn after Hands"},
      {"  <g id=\"GlassGroup\"", "\n  </g>\n", "  <g id=\"Knob\"", "GlassGroup is not drawn after Knob"},
      {"  <g id=\"Dial\">", "\n  </g>\n", "  <g id=\"GlassGroup\"", "Dial is not drawn before Hands"},
      {"    <g id=\"KnobSwitch\"", "\n    </g>\n", "      <path fill=\"#000000\" fill-opacity=\"0.3\" d=\"M 44,200",
       "KnobSwitch must not be inside BigHand"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Problem);
    const auto [a, b] = block(c.Start, c.End);
    std::string moved = original.substr(a, b - a);
    std::string broken = original;
    broken.erase(a, b - a);
    // The target is looked up after the block has been cut out, because the cut shifts all later
    // offsets. An offset from the original text would insert in the wrong place whenever the block
    // stood before the target, as Dial does before GlassGroup.
    const size_t to = broken.find(c.Before);
    ASSERT_NE(to, std::string::npos) << c.Before;
    broken.insert(to, moved);
    const std::string problems = Joined(CheckText(broken));
    EXPECT_NE(problems.find(c.Problem), std::string::npos) << "reported instead:" << problems;
  }
}

}  // namespace
}  // namespace ov
