// Writes the binary seeds that are easier to build than to type: component streams of the
// streaming fixture (valid ones, then damaged copies) and the binary form of every text seed of
// the document target. Run by hand when the formats change:
//   fuzz_seed_writer <fuzz/corpus folder>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "platform/core/Streams.h"
#include "svg/document/SVGDocument.h"
#include "tests/fixtures/StreamingFixture.h"

using namespace ov;
using namespace ov::streamtest;
namespace fs = std::filesystem;

namespace {

// Binary mode keeps a 0x0A byte from being expanded to CR LF on Windows. An existing file is
// replaced.
void WriteFile(const fs::path& Path, const std::vector<uint8_t>& Bytes) {
  std::ofstream Out(Path, std::ios::binary);
  Out.write(reinterpret_cast<const char*>(Bytes.data()), std::streamsize(Bytes.size()));
}

std::vector<uint8_t> Save(TComponent* C) {
  TBytesStream S;
  WriteComponent(S, C);
  return S.Bytes();
}

// Collects name and byte pairs in memory and writes them to disk only at the end, since the
// damaged seeds are derived from an earlier entry.
void StreamingSeeds(const fs::path& Dir) {
  fs::create_directories(Dir);
  std::vector<std::pair<std::string, std::vector<uint8_t>>> Seeds;

  auto Plain = MakeComponent<TTestAll>();
  Seeds.emplace_back("defaults", Save(Plain.get()));

  // The values are picked to need more than the smallest encodings: -70000 does not fit 16 bits, 1
  // << 50 does not fit 32, and the text mixes a two-byte UTF-8 letter, quotes and a line break.
  auto Rich = MakeComponent<TTestAll>();
  Rich->SetName("Panel");
  Rich->SetTag(-3);
  Rich->SetInt(-70000);
  Rich->SetBig(int64_t(1) << 50);
  Rich->SetSingle(0.25f);
  Rich->SetDouble(-1e300);
  Rich->SetFlag(false);
  Rich->SetText("caf\xC3\xA9 \"quoted\"\n");
  Rich->SetShade(shDark);
  Rich->SetShades({shMedium, shDark});
  Rich->SetColor(0x80FF0000u);
  Rich->SetWhen(45000.5);
  Rich->GetFont()->SetSize(30);
  Rich->GetFont()->SetFamily("Serif");
  Rich->GetFont()->GetExtra()->SetWeight(900);
  Rich->GetLines()->Add("one");
  Rich->GetLines()->Add("");
  static_cast<TTestPoint*>(Rich->GetPoints()->Add())->SetOffset(0.5);
  Rich->GetPoints()->Add();
  Rich->Samples = {1, -2, 300000};
  auto* Leaf = CreateComponent<TTestLeaf>(Rich.get());
  Leaf->SetName("Leaf");
  Leaf->SetLevel(4);
  auto* Child = CreateComponent<TTestAll>(Rich.get());
  Child->SetName("Inner");
  // Parent and child name each other as buddy, so the stream holds a reference in both directions.
  Child->SetBuddy(Rich.get());
  Rich->SetBuddy(Child);
  // Has to stay the second entry: the damaged copies are made from Seeds[1].
  Seeds.emplace_back("every_kind", Save(Rich.get()));

  auto Deep = MakeComponent<TTestAll>();
  TComponent* Parent = Deep.get();
  // Each new component becomes the parent of the next, giving a chain Level0 to Level5 below the
  // root instead of six siblings.
  for (int i = 0; i < 6; ++i) {
    auto* C = CreateComponent<TTestAll>(Parent);
    C->SetName("Level" + std::to_string(i));
    Parent = C;
  }
  Seeds.emplace_back("nested_children", Save(Deep.get()));

  auto Leafy = MakeComponent<TTestLeaf>();
  Leafy->SetName("Alone");
  Seeds.emplace_back("leaf_root", Save(Leafy.get()));

  // Damaged copies of the rich stream.
  const std::vector<uint8_t> Good = Seeds[1].second;
  Seeds.emplace_back("truncated_half", std::vector<uint8_t>(Good.begin(), Good.begin() + Good.size() / 2));
  // Five bytes hold the four of the signature and the version at index 4, so the cut falls just
  // before the class-name length at index 5.
  Seeds.emplace_back("truncated_header", std::vector<uint8_t>(Good.begin(), Good.begin() + 5));
  std::vector<uint8_t> BadSig = Good;
  BadSig[0] = 'X';
  Seeds.emplace_back("bad_signature", BadSig);
  std::vector<uint8_t> BadVersion = Good;
  BadVersion[4] = 9;
  Seeds.emplace_back("bad_version", BadVersion);
  std::vector<uint8_t> BadClass = Good;
  BadClass[6] = 'X';  // first letter of the class name
  Seeds.emplace_back("unknown_class", BadClass);
  std::vector<uint8_t> HugeLength = Good;
  HugeLength[5] = 0xFF;  // class-name length becomes a long varint
  Seeds.emplace_back("huge_length", HugeLength);
  std::vector<uint8_t> BadTag = Good;
  // The position depends on the stream's size, so it moves when the rich component changes: in 300
  // bytes it would be index 100.
  BadTag[BadTag.size() / 3] = 0x7F;
  Seeds.emplace_back("bad_tag", BadTag);

  for (const auto& [Name, Bytes] : Seeds) WriteFile(Dir / Name, Bytes);
}

// A file that cannot be opened gives an empty string, not an error.
std::string ReadText(const fs::path& Path) {
  std::ifstream In(Path, std::ios::binary);
  return {std::istreambuf_iterator<char>(In), std::istreambuf_iterator<char>()};
}

void DocumentSeeds(const fs::path& Dir) {
  int Count = 0;
  // The folder must already exist, or the iterator throws. The extension test also passes over the
  // .bin files this loop adds to the same folder.
  for (const auto& Entry : fs::directory_iterator(Dir)) {
    if (Entry.path().extension() != ".svg") continue;
    try {
      TSVGDocument Doc;
      Doc.LoadFromText(ReadText(Entry.path()));
      TBytesStream S;
      Doc.SaveToBinaryStream(S);
      fs::path Out = Entry.path();
      Out.replace_extension(".bin");
      // Keeps the corpus small: a form of 4095 bytes is written, one of 4096 is neither written
      // nor counted.
      if (S.Bytes().size() < 4096) {
        WriteFile(Out, S.Bytes());
        ++Count;
      }
    } catch (const std::exception&) {
      // Broken text seeds have no binary form.
    }
  }
  std::printf("%d binary documents\n", Count);
}

}  // namespace

// Answers 2 for a wrong argument count. The streaming folder is created when missing, while the
// document folder has to hold the .svg seeds beforehand.
int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: %s <fuzz/corpus folder>\n", argv[0]);
    return 2;
  }
  RegisterStreamingClasses();
  const fs::path Root(argv[1]);
  StreamingSeeds(Root / "streaming");
  DocumentSeeds(Root / "document");
  return 0;
}
