// The small platform additions the viewer needs: key events of a form and the file dialog.
#include <gtest/gtest.h>

#include "ControlsFixture.h"
#include "platform/ui/Platform.h"

using namespace ov;
using namespace ov::controlstest;

TEST(PlatformAdditions, KeysReachTheFormsHandlerAndItsErrorsStayInside) {
  auto form = MakeForm(100, 100);
  std::vector<std::pair<uint16_t, char32_t>> seen;
  form->OnKeyDown = [&](TObject* S, uint16_t& Key, char32_t& Ch, TShiftState) {
    EXPECT_EQ(S, form.get());
    seen.emplace_back(Key, Ch);
    if (Ch == 'x') throw Exception("handler failed");
  };
  form->HandleKeyDown(0, U'3', {});
  form->HandleKeyDown(vkF5, 0, {ssCtrl});
  // An error in the handler goes to the application's handler, not into the event loop.
  std::string reported;
  Application().OnException = [&](TObject*, const std::exception& E) { reported = E.what(); };
  EXPECT_NO_THROW(form->HandleKeyDown(0, U'x', {}));
  Application().OnException = nullptr;
  EXPECT_EQ(reported, "handler failed");
  EXPECT_EQ(seen, (std::vector<std::pair<uint16_t, char32_t>>{{0, U'3'}, {vkF5, 0}, {0, U'x'}}));
}

TEST(PlatformAdditions, FileDialogAnswersFalseWithoutAWindowSystem) {
  std::string file = "/keep/this.svg";
  EXPECT_FALSE(SelectOpenFile("Open", "SVG files (*.svg)", file));
  EXPECT_EQ(file, "/keep/this.svg");
}
