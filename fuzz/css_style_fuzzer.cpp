// CSS: declaration bags (the style attribute and each rule's block) and whole style sheets.
// Neither reader documents an exception, so any exception is a finding. A bag rebuilt from its
// own entries, or streamed and read back, must hold the same entries.

#include <algorithm>
#include <string>
#include <utility>
#include <vector>

#include "fuzz/FuzzCommon.h"
#include "platform/core/Exceptions.h"
#include "platform/core/Streaming.h"
#include "platform/core/Streams.h"
#include "svg/document/SVGDocument.h"
#include "svg/document/SVGStyle.h"

using namespace ov;

namespace {

// The entries in name order: the table's own order depends on its insertion history. The
// binary form publishes the presentation properties with an empty default, so "fill:" with
// nothing after it is not written; WithEmpty = false leaves such entries out.
std::vector<std::pair<std::string, std::string>> Entries(const TSVGStyle& Style, bool WithEmpty = true) {
  std::vector<std::pair<std::string, std::string>> Out;
  for (const auto& Item : Style.GetStyleValues())
    if (WithEmpty || !Item.Value.empty()) Out.emplace_back(Item.Key, Item.Value);
  std::sort(Out.begin(), Out.end());
  return Out;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* Data, size_t Size) {
  const std::string_view Text = ovfuzz::AsText(Data, Size);

  const std::string Stripped = StripComments(Text);
  FUZZ_CHECK(Stripped.size() <= Text.size(), Stripped);

  TSVGStyle Style;
  Style.AddStyle(Text);
  const std::string Text1 = Style.StylesToString();
  Style.ToString();
  for (int P = ipNone + 1; P <= ipWritingMode; ++P) Style.GetStyleProp(TSVGStyleProperty(P));

  // The same entries as declarations read into the same bag, each value written as the
  // writer does (quoted where a ";" in it or a string or parenthesis it leaves open would cut
  // it or take in the next declaration).
  std::string Declarations;
  std::vector<std::pair<std::string, std::string>> Written;
  for (const auto& Item : Style.GetStyleValues()) {
    Written.emplace_back(Item.Key, CSSDeclarationValue(Item.Value));
    Declarations += Item.Key + ":" + Written.back().second + ";";
  }
  std::sort(Written.begin(), Written.end());
  TSVGStyle Rebuilt;
  Rebuilt.AddStyle(Declarations);
  // An unterminated comment stays in its value and could pair with a later entry's "*/".
  if (Declarations.find("/*") == std::string::npos)
    FUZZ_CHECK(Entries(Rebuilt) == Written, "bag:\n" + Text1 + "\nrebuilt:\n" + Rebuilt.StylesToString());

  TBytesStream Stream;
  WritePersistent(Stream, &Style);
  Stream.SetPosition(0);
  TSVGStyle Read;
  try {
    ReadPersistent(Stream, &Read);
  } catch (const Exception& E) {
    ovfuzz::Fail(__FILE__, __LINE__, "a streamed bag reads back", E.Message());
  }
  FUZZ_CHECK(Entries(Read, false) == Entries(Style, false), "bag:\n" + Text1 + "\nread:\n" + Read.StylesToString());

  // The whole input as a style sheet. A selector named by two rules raises the rule table's
  // duplicate error, as documented.
  TSVGDocument Doc;
  try {
    Doc.ParseStyleSheet(std::string(Text));
  } catch (const EListError& E) {
    if (E.Message() != "Duplicates not allowed") throw;
  }
  for (const auto& Rule : Doc.GetStyles()) Rule.Value->StylesToString();
  return 0;
}
