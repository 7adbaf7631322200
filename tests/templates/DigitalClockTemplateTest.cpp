// ClockDigitalSVG: the ids the digital clock looks up, four digit groups of exactly seven
// segments in the order the segment table lights them, segments that follow the digits'
// colours, the AM/PM texts, and the size without a view box.
#include <gtest/gtest.h>

#include <algorithm>

#include "tests/templates/TemplateContract.h"

namespace ov::templatetest {
namespace {

TContractSpec DigitalClockContract() {
  TContractSpec c;
  c.Width = 337.53f;
  c.Height = 127.27f;
  c.ViewBox = false;
  const TKind g = TKind::Graphic, gr = TKind::Gradient;
  c.Ids = {{"digits", g},         {"d1", g},
           {"d2", g},             {"d3", g},
           {"d4", g},             {"AMPM", g},
           {"AM", TKind::Text},   {"PM", TKind::Text},
           {"Frame", g},          {"GradientFrame", gr},
           {"linearGradientFrame", gr}, {"Backface", g},
           {"BackfaceHighlight", g}, {"GradientBackface", gr},
           {"linearGradientBackface", gr}, {"Glass", g},
           {"linearGradientGlassTop", gr}, {"linearGradientGlassBottom", gr},
           {"Decoration", TKind::Path}};
  c.Order = {{"Frame", "Backface"}, {"Backface", "BackfaceHighlight"}, {"BackfaceHighlight", "digits"},
             {"Decoration", "digits"}, {"digits", "Glass"}, {"d1", "d2"}, {"d2", "d3"}, {"d3", "d4"}};
  c.Inside = {{"d1", "digits"}, {"d2", "digits"}, {"d3", "digits"}, {"d4", "digits"},
              {"AMPM", "digits"}, {"AM", "AMPM"}, {"PM", "AMPM"}};
  c.OwnFill = {"digits", "Frame", "Backface", "BackfaceHighlight", "Decoration"};
  c.OwnStroke = {"digits", "Decoration"};
  c.FollowParent = {"d1", "d2", "d3", "d4", "AMPM", "AM", "PM"};
  c.ChildrenFollow = {"d1", "d2", "d3", "d4"};
  const TPaint fill = TPaint::Fill, stroke = TPaint::Stroke, stop = TPaint::Stop;
  // No declared defaults: the dashboard's colours, so the template looks like the demo.
  c.Colours = {{"linearGradientFrame", stop, 0, 0xFF042B00},
               {"linearGradientFrame", stop, 1, 0xFFFFFFFF},  // takes the light colour
               {"Backface", fill, 0, 0xFF010000},
               {"digits", fill, 0, 0xFF06FF06},
               {"digits", stroke, 0, 0xFF007B00},
               {"linearGradientBackface", stop, 1, 0x2906FF06},  // the digits' colour, faint
               {"Decoration", fill, 0, 0xFF07FF07},
               {"Decoration", stroke, 0, 0xFF000000}};
  c.Borrows = {{"GradientFrame", "linearGradientFrame"}, {"GradientBackface", "linearGradientBackface"}};
  c.StopCounts = {{"linearGradientFrame", 2}};
  c.Children = {{"d1", 7, TKind::Graphic}, {"d2", 7, TKind::Graphic}, {"d3", 7, TKind::Graphic}, {"d4", 7, TKind::Graphic}};
  c.Hidden = {"PM"};  // the state the clock leaves after loading: AM shown
  return c;
}

// Breaches of the segment layout: in each digit, the children are lower left, lower right,
// upper left, upper right, top, middle and bottom, thick enough to read at 136 x 50 pixels
// (0.4 pixel per unit), and the digits run left to right.
std::vector<std::string> CheckSegments(TSVGDocument& Doc) {
  std::vector<std::string> bad;
  float lastLeft = -1;
  for (const char* id : {"d1", "d2", "d3", "d4"}) {
    TSVGElement* d = Find(Doc, id);
    if (!d || d->GetCount() != 7) continue;  // reported by the contract
    TRectF s[7];
    for (int i = 0; i < 7; ++i) s[i] = d->GetItem(i)->GetBoundsRect();
    auto cx = [&](int i) { return s[i].CenterPoint().X; };
    auto cy = [&](int i) { return s[i].CenterPoint().Y; };
    enum { LowerLeft, LowerRight, UpperLeft, UpperRight, Top, Middle, Bottom };
    const bool order = cx(LowerLeft) < cx(LowerRight) && cx(UpperLeft) < cx(UpperRight) && cy(UpperLeft) < cy(LowerLeft) &&
                       cy(UpperRight) < cy(LowerRight) && cy(Top) < cy(Middle) && cy(Middle) < cy(Bottom) &&
                       cy(Top) < cy(UpperLeft) && cy(Bottom) > cy(LowerLeft) && cx(LowerLeft) < cx(Middle) &&
                       cx(Middle) < cx(LowerRight);
    const bool shapes = std::all_of(s, s + 4, [](const TRectF& r) { return r.Height() > 2 * r.Width(); }) &&
                        std::all_of(s + 4, s + 7, [](const TRectF& r) { return r.Width() > 2 * r.Height(); });
    if (!order || !shapes) bad.push_back(std::string(id) + " does not hold its segments in the segment table's order");
    const bool thick = std::all_of(s, s + 7, [](const TRectF& r) { return std::min(r.Width(), r.Height()) >= 7.5f; });
    if (!thick) bad.push_back(std::string(id) + " has a segment too thin to read at the dashboard size");
    const float left = d->GetBoundsRect().Left;
    if (left <= lastLeft) bad.push_back(std::string(id) + " is not right of the digit before it");
    lastLeft = left;
  }
  return bad;
}

std::vector<std::string> CheckDigitalClock(TSVGDocument& Doc) {
  std::vector<std::string> bad = CheckContract(Doc, DigitalClockContract());
  for (std::string& l : CheckSegments(Doc)) bad.push_back(std::move(l));
  return bad;
}

TEST(DigitalClockTemplate, MeetsItsContract) {
  auto doc = LoadTemplateFile("ClockDigitalSVG");
  const auto bad = CheckDigitalClock(*doc);
  EXPECT_TRUE(bad.empty()) << Lines(bad);
  EXPECT_EQ(FindAs<TSVGCustomText>(*doc, "AM")->GetText(), "AM");
  EXPECT_EQ(FindAs<TSVGCustomText>(*doc, "PM")->GetText(), "PM");
  // No decoration by default.
  EXPECT_TRUE(Find(*doc, "Decoration")->GetBoundsRect().IsEmpty());
}

TEST(DigitalClockTemplate, LitSegmentsShowInTheDigitsColourAndUnlitOnesDoNot) {
  // 12:58 PM the way the clock lights it; a lit segment's centre is the digits' green, an
  // unlit one's is dark.
  auto doc = LoadTemplateFile("ClockDigitalSVG");
  const char* table[] = {"1111101", "0101000", "1001111", "0101111", "0111010",
                         "0110111", "1110111", "0101100", "1111111", "0111111"};
  const int shown[] = {1, 2, 5, 8};
  const char* ids[] = {"d1", "d2", "d3", "d4"};
  for (int d = 0; d < 4; ++d)
    for (int i = 0; i < 7; ++i)
      dynamic_cast<TSVGGraphicElement*>(Find(*doc, ids[d])->GetItem(i))->SetVisible(table[shown[d]][i] == '1');
  FindAs<TSVGGraphicElement>(*doc, "AM")->SetVisible(false);
  FindAs<TSVGGraphicElement>(*doc, "PM")->SetVisible(true);
  const TBitmap b = Render(*doc, 1);
  for (int d = 0; d < 4; ++d)
    for (int i = 0; i < 7; ++i) {
      const TPointF m = Find(*doc, ids[d])->GetItem(i)->GetBoundsRect().CenterPoint();
      const TAlphaColor px = b.GetPixel(int(m.X), int(m.Y));
      const int green = int((px >> 8) & 255);
      if (table[shown[d]][i] == '1') EXPECT_GT(green, 200) << ids[d] << " segment " << i;
      else EXPECT_LT(green, 80) << ids[d] << " segment " << i;
    }
}

TEST(DigitalClockTemplate, BrokenCopiesAreCaught) {
  const std::string text = ReadTemplateText("ClockDigitalSVG");
  ASSERT_FALSE(text.empty());
  ExpectBreachesCaught(text, CheckDigitalClock, {
      {"<g id=\"d2\">", "<g id=\"d2\"><metadata/>", "d2 does not hold exactly 7 children"},
      {"<g id=\"d3\"><path ", "<g id=\"d3\"><path fill=\"#ff0000\" ", "a child of d3 has paint"},
      {"<g id=\"d4\">", "<g id=\"dd4\">", "missing id d4"},
      {"height=\"127.27\"", "height=\"127.27\" viewBox=\"0 0 337.53 127.27\"", "the root has a view box"},
      {"<text id=\"PM\" x=\"294.76\" y=\"101.63\" display=\"none\">", "<text id=\"PM\" x=\"294.76\" y=\"101.63\">", "PM is not hidden"},
      {"fill=\"#06ff06\" stroke=\"#007b00\"", "fill=\"#06ff07\" stroke=\"#007b00\"", "digits reads"},
  });
  // Segments in another order (top first) no longer match the segment table.
  const size_t d1 = text.find("<g id=\"d1\">") + 11;
  const size_t first = text.find("/>", d1) + 2;
  const size_t fifthEnd = [&] {
    size_t at = d1;
    for (int i = 0; i < 5; ++i) at = text.find("/>", at) + 2;
    return at;
  }();
  const size_t fifthStart = text.rfind("<path", fifthEnd);
  const std::string swapped = text.substr(0, d1) + text.substr(fifthStart, fifthEnd - fifthStart) + text.substr(first, fifthStart - first) +
                              text.substr(d1, first - d1) + text.substr(fifthEnd);
  EXPECT_TRUE(Catches(swapped, CheckDigitalClock, "", "", "d1 does not hold its segments in the segment table's order"));
}

}  // namespace
}  // namespace ov::templatetest
