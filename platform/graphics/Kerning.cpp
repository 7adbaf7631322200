#include "platform/graphics/Kerning.h"

#include <algorithm>
#include <bit>
#include <unordered_map>

namespace ov {

namespace {

// Big-endian reads inside one table; anything past its end reads as 0 and Has says whether a
// block fits. Offsets inside OpenType tables are relative to the structure that holds them, so
// At gives the view from such a structure to the end of the whole table.
class TBytes {
 public:
  explicit TBytes(std::string_view Data = {}) : FData(Data) {}
  bool Has(size_t Offset, size_t Length) const { return Offset <= FData.size() && Length <= FData.size() - Offset; }
  uint16_t U16(size_t Offset) const {
    if (!Has(Offset, 2)) return 0;
    return uint16_t(uint8_t(FData[Offset]) << 8 | uint8_t(FData[Offset + 1]));
  }
  int16_t S16(size_t Offset) const { return int16_t(U16(Offset)); }
  uint32_t U32(size_t Offset) const { return Has(Offset, 4) ? uint32_t(U16(Offset)) << 16 | U16(Offset + 2) : 0; }
  bool Tag(size_t Offset, std::string_view Tag) const { return Has(Offset, 4) && FData.substr(Offset, 4) == Tag; }
  TBytes At(size_t Offset) const { return Offset <= FData.size() ? TBytes(FData.substr(Offset)) : TBytes(); }
  bool Empty() const { return FData.empty(); }

 private:
  std::string_view FData;
};

using TRange = TKerningTable::TRange;

// Appends glyph G with Value, extending the last range when both run on by one.
void AddGlyph(std::vector<TRange>& Ranges, uint16_t G, uint16_t Value, bool Counting) {
  if (!Ranges.empty()) {
    TRange& b = Ranges.back();
    const uint16_t expected = Counting ? uint16_t(b.Value + (b.Last - b.First) + 1) : b.Value;
    if (b.Last != 0xFFFF && b.Last + 1 == G && Value == expected) {
      b.Last = G;
      return;
    }
  }
  Ranges.push_back({G, G, Value});
}

void SortRanges(std::vector<TRange>& Ranges) {
  std::sort(Ranges.begin(), Ranges.end(), [](const TRange& a, const TRange& b) { return a.First < b.First; });
}

// The range holding G, or nullptr.
const TRange* FindRange(const std::vector<TRange>& Ranges, uint16_t G) {
  auto it = std::upper_bound(Ranges.begin(), Ranges.end(), G, [](uint16_t g, const TRange& r) { return g < r.First; });
  if (it == Ranges.begin()) return nullptr;
  --it;
  return G <= it->Last ? &*it : nullptr;
}

// Format 2 of both tables: a count at offset 2, then records of first glyph, last glyph, value.
bool ReadRangeRecords(TBytes T, std::vector<TRange>& Out) {
  const uint16_t count = T.U16(2);
  if (!T.Has(4, size_t(count) * 6)) return false;
  for (uint16_t i = 0; i < count; ++i) {
    const size_t r = 4 + size_t(i) * 6;
    const uint16_t first = T.U16(r), last = T.U16(r + 2);
    if (last >= first) Out.push_back({first, last, T.U16(r + 4)});
  }
  return true;
}

// Coverage table: glyph -> coverage index (range value + distance from its first glyph).
bool ReadCoverage(TBytes T, std::vector<TRange>& Out) {
  const uint16_t format = T.U16(0), count = T.U16(2);
  if (format == 1) {
    if (!T.Has(4, size_t(count) * 2)) return false;
    for (uint16_t i = 0; i < count; ++i) AddGlyph(Out, T.U16(4 + size_t(i) * 2), i, true);
  } else if (format == 2) {
    if (!ReadRangeRecords(T, Out)) return false;
  } else {
    return false;
  }
  SortRanges(Out);
  return true;
}

// Class definition: glyph -> class (0 for glyphs not listed).
bool ReadClassDef(TBytes T, std::vector<TRange>& Out) {
  const uint16_t format = T.U16(0);
  if (format == 1) {
    const uint16_t start = T.U16(2), count = T.U16(4);
    if (!T.Has(6, size_t(count) * 2) || size_t(start) + count > 0x10000) return false;
    for (uint16_t i = 0; i < count; ++i) {
      const uint16_t cls = T.U16(6 + size_t(i) * 2);
      if (cls != 0) AddGlyph(Out, uint16_t(start + i), cls, false);
    }
  } else if (format == 2) {
    if (!ReadRangeRecords(T, Out)) return false;
  } else {
    return false;
  }
  SortRanges(Out);
  return true;
}

// Pair adjustment subtable (formats 1 and 2). Only the horizontal advance of the first glyph is
// kept: that is where fonts put kerning. False for a subtable without it or that does not fit.
bool ReadPairSubtable(TBytes T, TKerningTable::TPairSubtable& Out) {
  const uint16_t format = T.U16(0);
  const uint16_t vf1 = T.U16(4), vf2 = T.U16(6);
  if (!(vf1 & 0x0004)) return false;
  // Every field of a value record is 16 bits; the X advance follows the two placements.
  const size_t size1 = size_t(std::popcount(unsigned(vf1 & 0xFF))) * 2;
  const size_t size2 = size_t(std::popcount(unsigned(vf2 & 0xFF))) * 2;
  const size_t xAdvance = size_t(std::popcount(unsigned(vf1 & 0x0003))) * 2;
  if (!ReadCoverage(T.At(T.U16(2)), Out.Coverage)) return false;
  if (format == 1) {
    const uint16_t sets = T.U16(8);
    if (!T.Has(10, size_t(sets) * 2)) return false;
    const size_t record = 2 + size1 + size2;
    Out.SetStart.reserve(size_t(sets) + 1);
    for (uint16_t i = 0; i < sets; ++i) {
      Out.SetStart.push_back(uint32_t(Out.Pairs.size()));
      const TBytes set = T.At(T.U16(10 + size_t(i) * 2));
      const uint16_t count = set.U16(0);
      if (!set.Has(2, size_t(count) * record)) continue;  // this first glyph gets no pairs
      const size_t begin = Out.Pairs.size();
      for (uint16_t k = 0; k < count; ++k) {
        const size_t r = 2 + size_t(k) * record;
        Out.Pairs.emplace_back(set.U16(r), set.S16(r + 2 + xAdvance));
      }
      std::sort(Out.Pairs.begin() + std::ptrdiff_t(begin), Out.Pairs.end(),
                [](const auto& a, const auto& b) { return a.first < b.first; });
    }
    Out.SetStart.push_back(uint32_t(Out.Pairs.size()));
    return true;
  }
  if (format == 2) {
    Out.ByClass = true;
    Out.Class1Count = T.U16(12);
    Out.Class2Count = T.U16(14);
    const size_t record = size1 + size2;
    const size_t cells = size_t(Out.Class1Count) * Out.Class2Count;
    if (!T.Has(16, cells * record)) return false;
    if (!ReadClassDef(T.At(T.U16(8)), Out.Class1) || !ReadClassDef(T.At(T.U16(10)), Out.Class2)) return false;
    Out.Values.resize(cells);
    for (size_t i = 0; i < cells; ++i) Out.Values[i] = T.S16(16 + i * record + xAdvance);
    return true;
  }
  return false;
}

// Feature indexes of the default language of the script used for kerning: Latin, else the
// default script, else the first one listed.
std::vector<uint16_t> KernScriptFeatures(TBytes ScriptList) {
  const uint16_t count = ScriptList.U16(0);
  if (!ScriptList.Has(2, size_t(count) * 6)) return {};
  int chosen = count > 0 ? 0 : -1;
  for (const char* tag : {"DFLT", "latn"})
    for (uint16_t i = 0; i < count; ++i)
      if (ScriptList.Tag(2 + size_t(i) * 6, tag)) chosen = i;
  if (chosen < 0) return {};
  const TBytes script = ScriptList.At(ScriptList.U16(2 + size_t(chosen) * 6 + 4));
  const uint16_t langSys = script.U16(0);
  if (langSys == 0) return {};
  const TBytes ls = script.At(langSys);
  std::vector<uint16_t> features;
  if (ls.U16(2) != 0xFFFF && ls.Has(2, 2)) features.push_back(ls.U16(2));  // required feature
  const uint16_t n = ls.U16(4);
  if (!ls.Has(6, size_t(n) * 2)) return features;
  for (uint16_t k = 0; k < n; ++k) features.push_back(ls.U16(6 + size_t(k) * 2));
  return features;
}

}  // namespace

bool TKerningTable::TPairSubtable::Apply(uint16_t Left, uint16_t Right, int& Value) const {
  const TRange* cover = FindRange(Coverage, Left);
  if (!cover) return false;
  if (ByClass) {
    const TRange* r1 = FindRange(Class1, Left);
    const TRange* r2 = FindRange(Class2, Right);
    const uint16_t c1 = r1 ? r1->Value : 0, c2 = r2 ? r2->Value : 0;
    if (c1 >= Class1Count || c2 >= Class2Count) return false;
    Value = Values[size_t(c1) * Class2Count + c2];
    return true;
  }
  const size_t index = size_t(cover->Value) + (Left - cover->First);
  if (index + 1 >= SetStart.size()) return false;
  const auto begin = Pairs.begin() + std::ptrdiff_t(SetStart[index]);
  const auto end = Pairs.begin() + std::ptrdiff_t(SetStart[index + 1]);
  auto it = std::lower_bound(begin, end, Right, [](const auto& p, uint16_t g) { return p.first < g; });
  if (it == end || it->first != Right) return false;
  Value = it->second;
  return true;
}

TKerningTable TKerningTable::Read(std::string_view Gpos, std::string_view Kern) {
  TKerningTable t;
  t.ReadGpos(Gpos);
  if (t.FLookups.empty()) t.ReadLegacy(Kern);
  return t;
}

void TKerningTable::ReadGpos(std::string_view Data) {
  const TBytes gpos(Data);
  if (gpos.U16(0) != 1) return;  // major version
  const TBytes features = gpos.At(gpos.U16(6));
  const TBytes lookups = gpos.At(gpos.U16(8));
  const uint16_t featureCount = features.U16(0);
  if (gpos.U16(4) == 0 || gpos.U16(6) == 0 || gpos.U16(8) == 0) return;
  if (!features.Has(2, size_t(featureCount) * 6)) return;
  std::vector<uint16_t> indexes;
  for (uint16_t f : KernScriptFeatures(gpos.At(gpos.U16(4)))) {
    if (f >= featureCount || !features.Tag(2 + size_t(f) * 6, "kern")) continue;
    const TBytes feature = features.At(features.U16(2 + size_t(f) * 6 + 4));
    const uint16_t n = feature.U16(2);
    if (!feature.Has(4, size_t(n) * 2)) continue;
    for (uint16_t k = 0; k < n; ++k) indexes.push_back(feature.U16(4 + size_t(k) * 2));
  }
  // Lookups run in the order of the lookup list, each once.
  std::sort(indexes.begin(), indexes.end());
  indexes.erase(std::unique(indexes.begin(), indexes.end()), indexes.end());
  const uint16_t lookupCount = lookups.U16(0);
  if (!lookups.Has(2, size_t(lookupCount) * 2)) return;
  for (uint16_t index : indexes) {
    if (index >= lookupCount) continue;
    const TBytes lookup = lookups.At(lookups.U16(2 + size_t(index) * 2));
    const uint16_t type = lookup.U16(0), subCount = lookup.U16(4);
    if ((type != 2 && type != 9) || !lookup.Has(6, size_t(subCount) * 2)) continue;
    std::vector<TPairSubtable> subtables;
    for (uint16_t s = 0; s < subCount; ++s) {
      TBytes sub = lookup.At(lookup.U16(6 + size_t(s) * 2));
      if (type == 9) {
        // Extension: a 32-bit offset to a subtable of the real type.
        if (sub.U16(0) != 1 || sub.U16(2) != 2) continue;
        sub = sub.At(sub.U32(4));
      }
      TPairSubtable pair;
      if (!sub.Empty() && ReadPairSubtable(sub, pair)) subtables.push_back(std::move(pair));
    }
    if (!subtables.empty()) FLookups.push_back(std::move(subtables));
  }
}

void TKerningTable::ReadLegacy(std::string_view Data) {
  const TBytes kern(Data);
  std::unordered_map<uint32_t, int> pairs;
  // Format 0 body at Body: pair count, three search fields, then (left, right, value) triples.
  // Returns the bytes it takes.
  auto readPairs = [&](size_t Body, bool Override) -> size_t {
    const uint16_t n = kern.U16(Body);
    if (!kern.Has(Body + 8, size_t(n) * 6)) return 0;
    for (uint16_t i = 0; i < n; ++i) {
      const size_t r = Body + 8 + size_t(i) * 6;
      const uint32_t key = uint32_t(kern.U16(r)) << 16 | kern.U16(r + 2);
      const int v = kern.S16(r + 4);
      if (Override) pairs[key] = v;
      else pairs[key] += v;
    }
    return 8 + size_t(n) * 6;
  };
  if (kern.U16(0) == 0) {
    // Windows form: 16-bit version, count, subtable lengths and coverage.
    const uint16_t count = kern.U16(2);
    size_t offset = 4;
    for (uint16_t i = 0; i < count && kern.Has(offset, 6); ++i) {
      const uint16_t length = kern.U16(offset + 2), coverage = kern.U16(offset + 4);
      const bool usable = (coverage >> 8) == 0 && (coverage & 0x1) && !(coverage & 0x6);
      size_t used = usable ? readPairs(offset + 6, coverage & 0x8) : 0;
      // Large subtables overflow their 16-bit length; the pair count tells the real size.
      const size_t next = std::max<size_t>(length, used ? 6 + used : 0);
      if (next < 6) break;
      offset += next;
    }
  } else if (kern.U32(0) == 0x00010000) {
    // Apple form: 32-bit version, count and lengths; format in the low byte of coverage.
    const uint32_t count = kern.U32(4);
    size_t offset = 8;
    for (uint32_t i = 0; i < count && kern.Has(offset, 8); ++i) {
      const uint32_t length = kern.U32(offset);
      const uint16_t coverage = kern.U16(offset + 4);
      if ((coverage & 0xFF) == 0 && !(coverage & 0xE000)) readPairs(offset + 8, false);
      if (length < 8) break;
      offset += length;
    }
  }
  FLegacy.reserve(pairs.size());
  for (const auto& [key, value] : pairs)
    if (value != 0) FLegacy.emplace_back(key, value);
  std::sort(FLegacy.begin(), FLegacy.end());
}

int TKerningTable::Lookup(uint16_t Left, uint16_t Right) const {
  if (!FLookups.empty()) {
    int total = 0;
    for (const std::vector<TPairSubtable>& lookup : FLookups)
      for (const TPairSubtable& sub : lookup) {
        int v = 0;
        if (sub.Apply(Left, Right, v)) {
          total += v;
          break;
        }
      }
    return total;
  }
  const uint32_t key = uint32_t(Left) << 16 | Right;
  auto it = std::lower_bound(FLegacy.begin(), FLegacy.end(), key,
                             [](const std::pair<uint32_t, int>& p, uint32_t k) { return p.first < k; });
  return it != FLegacy.end() && it->first == key ? it->second : 0;
}

}  // namespace ov
