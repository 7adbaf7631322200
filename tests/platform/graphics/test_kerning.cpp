// Pair kerning read from font tables built here byte by byte, so that every path of the reader
// (pairs, classes, extension lookups, the legacy table) and its bounds checks are exercised.

#include <gtest/gtest.h>

#include <cstdint>
#include <random>
#include <set>
#include <string>
#include <vector>

#include "platform/graphics/Kerning.h"

using namespace ov;

namespace {

// Big-endian byte strings; Link appends children and patches 16-bit offsets to them.
struct TBytes {
  std::string B;
  TBytes& U16(int v) {
    B += char((v >> 8) & 0xFF);
    B += char(v & 0xFF);
    return *this;
  }
  TBytes& U32(uint32_t v) { return U16(int(v >> 16)).U16(int(v & 0xFFFF)); }
  TBytes& Tag(const char* t) {
    B.append(t, 4);
    return *this;
  }
  // Offsets at the given positions of the head (from its start) point at each child in turn.
  TBytes& Link(const std::vector<size_t>& At, const std::vector<std::string>& Children) {
    for (size_t i = 0; i < Children.size(); ++i) {
      const size_t offset = B.size();
      B[At[i]] = char(offset >> 8);
      B[At[i] + 1] = char(offset & 0xFF);
      B += Children[i];
    }
    return *this;
  }
};

std::string Coverage1(const std::vector<int>& Glyphs) {
  TBytes t;
  t.U16(1).U16(int(Glyphs.size()));
  for (int g : Glyphs) t.U16(g);
  return t.B;
}

std::string Coverage2(int First, int Last) { return TBytes().U16(2).U16(1).U16(First).U16(Last).U16(0).B; }

// Explicit pairs: value records hold the X advance only.
std::string PairPos1(const std::vector<int>& Firsts, const std::vector<std::vector<std::pair<int, int>>>& Sets) {
  TBytes t;
  t.U16(1).U16(0).U16(0x0004).U16(0).U16(int(Sets.size()));
  std::vector<size_t> at{2};
  std::vector<std::string> children{Coverage1(Firsts)};
  for (size_t i = 0; i < Sets.size(); ++i) {
    at.push_back(t.B.size());
    t.U16(0);
    TBytes set;
    set.U16(int(Sets[i].size()));
    for (auto [second, value] : Sets[i]) set.U16(second).U16(value);
    children.push_back(set.B);
  }
  return t.Link(at, children).B;
}

// Classes: first glyph 7 is class 1 (class-def format 1), seconds 8..9 are class 1 (format 2).
// Records carry an X placement of 999 before the X advance, which must not be read as kerning.
std::string PairPos2(int Value) {
  TBytes t;
  t.U16(2).U16(0).U16(0x0005).U16(0).U16(0).U16(0).U16(2).U16(2);
  for (int v : {0, 0, 0, Value}) t.U16(999).U16(v);
  const std::string class1 = TBytes().U16(1).U16(6).U16(2).U16(0).U16(1).B;  // glyphs 6, 7
  const std::string class2 = TBytes().U16(2).U16(1).U16(8).U16(9).U16(1).B;
  return t.Link({2, 8, 10}, {Coverage2(1, 10), class1, class2}).B;
}

std::string Lookup(int Type, const std::vector<std::string>& Subtables) {
  TBytes t;
  t.U16(Type).U16(0).U16(int(Subtables.size()));
  std::vector<size_t> at;
  for (size_t i = 0; i < Subtables.size(); ++i) {
    at.push_back(t.B.size());
    t.U16(0);
  }
  return t.Link(at, Subtables).B;
}

std::string Extension(const std::string& Pair) { return TBytes().U16(1).U16(2).U32(8).B + Pair; }

// GPOS with one script (Tag) whose default language uses features "liga" (lookup 0, which must
// be ignored) and "kern" (lookups 1 and 2).
std::string Gpos(const char* Script, const std::vector<std::string>& Lookups) {
  const std::string langSys = TBytes().U16(0).U16(0xFFFF).U16(2).U16(0).U16(1).B;
  const std::string script = TBytes().U16(4).U16(0).B + langSys;
  const std::string scripts = TBytes().U16(1).Tag(Script).U16(0).Link({6}, {script}).B;
  const std::string liga = TBytes().U16(0).U16(1).U16(0).B;
  const std::string kern = TBytes().U16(0).U16(2).U16(1).U16(2).B;
  const std::string features = TBytes().U16(2).Tag("liga").U16(0).Tag("kern").U16(0).Link({6, 12}, {liga, kern}).B;
  TBytes list;
  list.U16(int(Lookups.size()));
  std::vector<size_t> at;
  for (size_t i = 0; i < Lookups.size(); ++i) {
    at.push_back(list.B.size());
    list.U16(0);
  }
  list.Link(at, Lookups);
  return TBytes().U16(1).U16(0).U16(0).U16(0).U16(0).Link({4, 6, 8}, {scripts, features, list.B}).B;
}

std::string SampleGpos(const char* Script = "latn") {
  return Gpos(Script, {
                          Lookup(2, {PairPos1({1}, {{{2, -999}}})}),
                          // Pairs first, then classes: the first subtable that covers the glyph wins.
                          Lookup(2, {PairPos1({1, 3}, {{{4, -20}, {2, -50}}, {{2, -10}}}), PairPos2(-40)}),
                          Lookup(9, {Extension(PairPos1({1, 5}, {{{2, -5}}, {{6, 30}}}))}),
                      });
}

// Legacy table, Windows form: a subtable of (left, right, value) pairs with the given coverage.
std::string KernSubtable(int Coverage, const std::vector<std::vector<int>>& Pairs) {
  TBytes t;
  t.U16(0).U16(int(6 + 8 + Pairs.size() * 6)).U16(Coverage).U16(int(Pairs.size())).U16(0).U16(0).U16(0);
  for (const auto& p : Pairs) t.U16(p[0]).U16(p[1]).U16(p[2]);
  return t.B;
}

}  // namespace

TEST(Kerning, GposPairsClassesAndExtensionsOfTheKernFeatureAddUp) {
  const TKerningTable t = TKerningTable::Read(SampleGpos(), {});
  ASSERT_FALSE(t.IsEmpty());
  struct TCase {
    int Left, Right, Expected;
  } cases[] = {
      {1, 2, -55},  // -50 from the pairs of lookup 1, -5 from the extension lookup; liga ignored
      {1, 4, -20},  // pairs of a set read out of order
      {3, 2, -10},
      {7, 8, -40},  // class matrix, past the X placement field
      {7, 9, -40},
      {6, 9, 0},    // class 0 row
      {1, 8, 0},    // covered by the pairs subtable without the pair: the class subtable has 0
      {5, 6, 30},   // only in the extension
      {2, 1, 0},
      {0, 0, 0},
      {0xFFFF, 0xFFFF, 0},
  };
  for (const TCase& c : cases)
    EXPECT_EQ(t.Lookup(uint16_t(c.Left), uint16_t(c.Right)), c.Expected) << c.Left << "," << c.Right;
  // The default script is read when there is no Latin one.
  EXPECT_EQ(TKerningTable::Read(SampleGpos("DFLT"), {}).Lookup(1, 2), -55);
}

TEST(Kerning, LegacyTableIsTheFallbackWhenGposHasNoKerning) {
  const std::string kern = TBytes().U16(0).U16(4).B +
                           KernSubtable(0x0001, {{1, 2, -70}, {3, 4, 15}}) +
                           KernSubtable(0x0001, {{1, 2, -5}}) +          // adds up
                           KernSubtable(0x0005, {{3, 4, 100}}) +         // cross-stream: skipped
                           KernSubtable(0x0009, {{3, 4, 12}});           // override
  // A GPOS without a kern feature (lookups only under "liga") leaves the legacy table in charge.
  const std::string ligaOnly = Gpos("latn", {Lookup(2, {PairPos1({1}, {{{2, -999}}})})});
  const TKerningTable t = TKerningTable::Read(ligaOnly, kern);
  EXPECT_EQ(t.Lookup(1, 2), -75);
  EXPECT_EQ(t.Lookup(3, 4), 12);
  EXPECT_EQ(t.Lookup(2, 1), 0);
  // GPOS kerning wins over the legacy table.
  EXPECT_EQ(TKerningTable::Read(SampleGpos(), kern).Lookup(3, 4), 0);
  // Apple form: 32-bit version and lengths.
  std::string body = KernSubtable(0, {{1, 2, -33}}).substr(6);
  const std::string apple =
      TBytes().U32(0x00010000).U32(1).U32(uint32_t(8 + body.size())).U16(0).U16(0).B + body;
  EXPECT_EQ(TKerningTable::Read({}, apple).Lookup(1, 2), -33);
}

TEST(Kerning, TruncatedOrGarbageTablesGiveNoWrongValues) {
  const std::set<int> known{0, -5, -10, -20, -40, -50, -55, 30};
  const std::string gpos = SampleGpos();
  for (size_t n = 0; n < gpos.size(); ++n) {
    const TKerningTable t = TKerningTable::Read(gpos.substr(0, n), {});
    for (auto [l, r] : {std::pair{1, 2}, {1, 4}, {3, 2}, {7, 8}, {5, 6}})
      EXPECT_TRUE(known.count(t.Lookup(uint16_t(l), uint16_t(r)))) << "cut at " << n;
  }
  const std::string kern = TBytes().U16(0).U16(1).B + KernSubtable(1, {{1, 2, -70}});
  for (size_t n = 0; n < kern.size(); ++n) {
    const int v = TKerningTable::Read({}, kern.substr(0, n)).Lookup(1, 2);
    EXPECT_TRUE(v == 0 || v == -70) << "cut at " << n;
  }
  // Counts that claim far more than the bytes hold (a class matrix of 65535 x 65535).
  std::string huge = PairPos2(-40);
  huge[12] = huge[13] = huge[14] = huge[15] = char(0xFF);
  EXPECT_EQ(TKerningTable::Read(Gpos("latn", {Lookup(2, {}), Lookup(2, {huge})}), {}).Lookup(7, 8), 0);
  std::mt19937 random(7);
  for (int round = 0; round < 200; ++round) {
    std::string noise(size_t(random() % 400), '\0');
    for (char& c : noise) c = char(random());
    if (noise.size() > 2) noise[0] = 0, noise[1] = 1;  // looks like a GPOS 1.x header
    const TKerningTable t = TKerningTable::Read(noise, noise);
    (void)t.Lookup(uint16_t(random()), uint16_t(random()));
  }
}
