/*
 * Reads form text into live components and checks the resulting values, ownership, event bindings
 * and error messages. Most tests hand a literal text to ReadFormText together with a
 * stack-allocated root and the fixture's event table; the last one sets single properties through
 * SetPropertyFromText instead. The fixture registers the classes the texts name and checks after
 * each test that the count of live components is back at zero.
 */
#include "platform/core/FormText.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/core/Colors.h"
#include "platform/core/PropertyText.h"
#include "platform/core/Strings.h"
#include "tests/fixtures/StreamingFixture.h"

namespace ov {
namespace {

using namespace streamtest;

// A component with an event, for the handler bindings.
class TTestButton : public TTestLeaf {
  OV_CLASS(TTestButton, TTestLeaf)
 public:
  using TTestLeaf::TTestLeaf;
  // The reader reaches this event through the fixture's Events.Slot, which hands out its address.
  TNotifyEvent OnPress;
};

class FormTextTest : public ::testing::Test {
 protected:
  void SetUp() override {
    RegisterStreamingClasses();
    RegisterClass<TTestButton>();
    // The counter is global, so it is cleared to keep one test's leak from failing the next.
    GLive = 0;
    // Maps an object and an event name to the event's storage. Null means the object has no such
    // event, which is how a TTestLeaf given OnPress ends in an error.
    Events.Slot = [](TObject& O, std::string_view Name) -> TNotifyEvent* {
      auto* B = dynamic_cast<TTestButton*>(&O);
      return B && Name == "OnPress" ? &B->OnPress : nullptr;
    };
    // The handler records its sender, so a test can tell both that it ran and for which component.
    Events.Handlers["Pressed"] = [this](TObject* Sender) { Pressed.push_back(Sender); };
  }
  // Runs after the test body's locals are destroyed, so even the roots must be gone by now. A
  // positive count is a leak, a negative one a double free.
  void TearDown() override { EXPECT_EQ(GLive, 0) << "a test component leaked or was freed twice"; }

  TFormEvents Events;
  std::vector<TObject*> Pressed;
};

TEST_F(FormTextTest, EveryValueKindReachesItsProperty) {
  TTestAll Root(nullptr);
  // The values are picked for their edges: Big does not fit in 32 bits, the doubled quote stands
  // for one quote, the slashes inside the string are text, and Font.Extra.Weight goes through two
  // nested objects.
  ReadFormText(R"(
    // a designer's text, comments and all
    object Main: TTestAll
      Int = -363
      Big = 9000000000
      Single = -2.5
      Double = 1e-3
      Flag = False
      Text = 'it''s // not a comment'
      Shade = shDark
      Shades = [shLight, shDark]
      Color = 0xFF00FF7F
      When = 42510.32330225695
      Font.Size = 22
      Font.Extra.Weight = 700
      Lines = (
        'E'
        ''
        'F')
    end)",
               &Root, Events);
  EXPECT_EQ(Root.GetName(), "Main");
  EXPECT_EQ(Root.GetInt(), -363);
  EXPECT_EQ(Root.GetBig(), 9000000000);
  EXPECT_FLOAT_EQ(Root.GetSingle(), -2.5f);
  EXPECT_DOUBLE_EQ(Root.GetDouble(), 0.001);
  EXPECT_FALSE(Root.GetFlag());
  EXPECT_EQ(Root.GetText(), "it's // not a comment");
  EXPECT_EQ(Root.GetShade(), shDark);
  EXPECT_TRUE(Root.GetShades() == (TSet<TShade>{shLight, shDark}));
  EXPECT_EQ(Root.GetColor(), 0xFF00FF7Fu);
  EXPECT_DOUBLE_EQ(Root.GetWhen(), 42510.32330225695);
  EXPECT_FLOAT_EQ(Root.GetFont()->GetSize(), 22);
  EXPECT_EQ(Root.GetFont()->GetExtra()->GetWeight(), 700);
  ASSERT_EQ(Root.GetLines()->GetCount(), 3);
  // The empty middle string must survive as a line of its own, which keeps the count at three.
  EXPECT_EQ((*Root.GetLines())[1], "");
  EXPECT_EQ((*Root.GetLines())[2], "F");
  // As the binary reader does: every setter ran while loading, reading and inside an update;
  // Loaded came once, after everything.
  for (const std::string& Entry : Root.Log) EXPECT_EQ(Entry.find('!'), std::string::npos) << Entry;
  EXPECT_EQ(Root.LoadedCalls, 1);
  EXPECT_FALSE(Root.IsLoading());
}

TEST_F(FormTextTest, InnerObjectsAreMadeByClassNameAndHandlersBoundByName) {
  TTestAll Root(nullptr);
  ReadFormText(R"(object Main: TTestAll
  object Panel: TTestAll
    Int = 1
    object Button1: TTestButton
      Level = 3
      OnPress = Pressed
    end
  end
  object Other: TTestLeaf
  end
end
)",
               &Root, Events);
  auto* Panel = dynamic_cast<TTestAll*>(Root.FindComponent("Panel"));
  ASSERT_NE(Panel, nullptr);
  EXPECT_EQ(Panel->GetInt(), 1);
  // A component's children belong to its child owner (the component itself here).
  auto* Button = dynamic_cast<TTestButton*>(Panel->FindComponent("Button1"));
  ASSERT_NE(Button, nullptr);
  EXPECT_EQ(Button->GetLevel(), 3);
  ASSERT_NE(dynamic_cast<TTestLeaf*>(Root.FindComponent("Other")), nullptr);
  // Only Panel and Other count here; Button1 is owned by Panel, one level down.
  EXPECT_EQ(Root.GetComponentCount(), 2);
  EXPECT_EQ(Button->LoadedCalls, 1);
  ASSERT_TRUE(Button->OnPress);
  // Calling the event proves that the bound handler is the one registered as Pressed, not merely
  // that something was assigned.
  Button->OnPress(Button);
  EXPECT_EQ(Pressed, std::vector<TObject*>{Button});
}

TEST_F(FormTextTest, ErrorsNameTheLineAndLeaveNothingBehind) {
  struct TCase {
    const char* Text;
    int Line;
    const char* Message;
  };
  const TCase Cases[] = {
      {"object Main: TTestAll\n  object A: TTestLeaf\n  end\n  object B: TNoSuchGauge\n  end\nend", 4,
       "Class TNoSuchGauge not found"},
      {"object Main: TTestAll\n  Nope = 1\nend", 2, "unknown property 'Nope' of TTestAll"},
      {"object Main: TTestAll\n  Int = 'x'\nend", 2, "Int: bad integer 'x'"},
      {"object Main: TTestAll\n  Shade = shNeon\nend", 2, "Shade: unknown value 'shNeon'"},
      {"object Main: TTestAll\n  Shades = [shLight, shNeon]\nend", 2, "Shades: unknown value 'shNeon'"},
      {"object Main: TTestAll\n  Color = 0xFFZZ\nend", 2, "Color: bad colour '0xFFZZ'"},
      {"object Main: TTestAll\n  Computed = 2\nend", 2, "Computed: the property is read only"},
      {"object Main: TTestAll\n  Int = ('a')\nend", 2, "Int: a list of strings is only for string-list properties"},
      {"object Main: TTestAll\n  Text = 'open\nend", 2, "unterminated string"},
      {"object Main: TTestAll\n  object A: TTestLeaf\n  end\n  object A: TTestLeaf\n  end\nend", 4,
       "a component named A already exists"},
      {"object Main: TTestAll\n  object B: TTestButton\n    OnPress = Missing\n  end\nend", 3,
       "OnPress: no handler named Missing"},
      {"object Main: TTestAll\n  object B: TTestLeaf\n    OnPress = Pressed\n  end\nend", 3,
       "TTestLeaf has no event OnPress"},
      {"object Main: TTestLeaf\nend", 1, "cannot read a TTestLeaf into a TTestAll"},
      {"object Main: TTestAll\n  object A: TTestLeaf\n  end\n", 4, "missing 'end' of Main"},
      {"object Main: TTestAll\nend\nend", 3, "text after the last 'end'"},
      {"object Main: TTestAll\n  Int 5\nend", 2, "expected '=' after Int"},
  };
  for (const TCase& C : Cases) {
    SCOPED_TRACE(C.Text);
    // A new root for each case keeps the component counts below independent of earlier failures.
    TTestAll Root(nullptr);
    try {
      ReadFormText(C.Text, &Root, Events, "Dash.form");
      ADD_FAILURE() << "no error";
    } catch (const EFormTextError& E) {
      EXPECT_EQ(E.GetLine(), C.Line);
      EXPECT_EQ(E.GetWhat(), C.Message);
      // The full text puts source name and line before the message, as in "Dash.form:2: Int: bad
      // integer 'x'".
      EXPECT_EQ(std::string(E.what()), "Dash.form:" + std::to_string(C.Line) + ": " + C.Message);
    }
    EXPECT_EQ(Root.GetComponentCount(), 0);
    EXPECT_FALSE(Root.IsLoading());
    // The root itself is the one live component; a higher count would mean a child was detached
    // from it but never freed.
    EXPECT_EQ(GLive, 1) << "only the root is left";
  }
}

TEST_F(FormTextTest, PropertyTextFollowsDottedPathsAndNamesWhatItRefuses) {
  TTestAll A(nullptr);
  // Text given this way is bare, without the quotes a form needs. A bar separates list lines, and
  // a six-digit colour becomes opaque, so #102030 reads back as 0xFF102030.
  SetPropertyFromText(&A, "Font.Family", "Serif");
  SetPropertyFromText(&A, "Lines", "a|b");
  SetPropertyFromText(&A, "Color", "#102030");
  SetPropertyFromText(&A, "Shades", "[]");
  EXPECT_EQ(A.GetFont()->GetFamily(), "Serif");
  EXPECT_EQ(A.GetLines()->GetCount(), 2);
  EXPECT_EQ(A.GetColor(), 0xFF102030u);
  EXPECT_TRUE(A.GetShades().Empty());
  // Going the other way, the list comes back as one quoted string with the same bar between its
  // lines.
  EXPECT_EQ(PropertyValueText(*FindPropertyPath(&A, "Lines").Info, A), "'a|b'");
  // Returns an empty string when nothing is thrown, so a value wrongly accepted fails the
  // comparison.
  auto Message = [&](const std::string& Path, const std::string& Text) -> std::string {
    try {
      SetPropertyFromText(&A, Path, Text);
    } catch (const Exception& E) {
      return E.Message();
    }
    return "";
  };
  // Font is an object and takes no text itself; only a path to one of its properties does.
  EXPECT_EQ(Message("Font", "1"), "Font: set its properties (Font.NAME=VALUE)");
  // The message gives the whole dotted path, not just the part that failed.
  EXPECT_EQ(Message("Int.X", "1"), "unknown property 'Int.X' of TTestAll");
  EXPECT_EQ(Message("Color", "#12345"), "Color: bad colour '#12345'");
  EXPECT_EQ(Message("Flag", "yes"), "Flag: bad boolean 'yes'");
}

}  // namespace
}  // namespace ov
