#pragma once
// Pair kerning read from a font's own tables: the pair adjustments (lookup type 2, also behind
// extension lookups) of the OpenType GPOS `kern` feature, else the legacy TrueType `kern`
// table (format 0). Works on glyph indexes and font design units; the glyph services map
// characters to glyphs and scale to pixels.
//
// Font files are outside input: every offset and count is checked against the table's bytes,
// and a table that does not hold together gives no kerning rather than wrong reads.

#include <cstdint>
#include <string_view>
#include <vector>

namespace ov {

class TKerningTable {
 public:
  TKerningTable() = default;

  // Gpos and Kern are the raw tables (either may be empty). GPOS wins when its kern feature
  // has any pair adjustment; the legacy table is read only otherwise.
  static TKerningTable Read(std::string_view Gpos, std::string_view Kern);

  bool IsEmpty() const { return FLookups.empty() && FLegacy.empty(); }
  // Change of the advance of glyph Left when glyph Right follows it, in design units
  // (negative brings the two closer).
  int Lookup(uint16_t Left, uint16_t Right) const;

  // A glyph range mapped to a value (a coverage index or a class); sorted by First.
  struct TRange {
    uint16_t First = 0, Last = 0;
    uint16_t Value = 0;
  };
  // One pair-adjustment subtable: either explicit pairs per first glyph or a class matrix.
  struct TPairSubtable {
    std::vector<TRange> Coverage;
    bool ByClass = false;
    // Explicit pairs: the pairs of coverage index i are Pairs[SetStart[i] .. SetStart[i + 1]),
    // sorted by second glyph.
    std::vector<uint32_t> SetStart;
    std::vector<std::pair<uint16_t, int16_t>> Pairs;
    // Classes: Values[class1 * Class2Count + class2].
    std::vector<TRange> Class1, Class2;
    uint16_t Class1Count = 0, Class2Count = 0;
    std::vector<int16_t> Values;
    // True when the subtable applies to the pair (later subtables of the lookup are then
    // skipped); Value receives the adjustment.
    bool Apply(uint16_t Left, uint16_t Right, int& Value) const;
  };

 private:
  // Lookups of the kern feature in lookup order; their adjustments add up.
  std::vector<std::vector<TPairSubtable>> FLookups;
  // Legacy table: (left << 16 | right, value), sorted by key, subtables summed.
  std::vector<std::pair<uint32_t, int>> FLegacy;

  void ReadGpos(std::string_view Data);
  void ReadLegacy(std::string_view Data);
};

}  // namespace ov
