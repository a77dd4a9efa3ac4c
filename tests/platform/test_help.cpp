#include "platform/help.h"

#include <gtest/gtest.h>

#include <vector>

#include "platform/shell.h"
#include "platform/viewer.h"

using namespace quellix;

namespace {

// The test program has no viewer module beside it, so the commands that open
// a help window cannot load one.
TEST(HelpCalls, ClosingNeverLoadsTheViewerAndOpeningWithoutItSaysWhy) {
  std::vector<std::string> said;
  const TMessageHandler old = SetMessageHandler([&](const std::string& T) { said.push_back(T); });
  EXPECT_TRUE(HtmlHelpA(nullptr, "/x/quellix.chm", HH_CLOSE_ALL, 0));
  EXPECT_EQ(LoadedViewer(), nullptr);
  EXPECT_TRUE(said.empty());

  EXPECT_FALSE(HtmlHelpA(nullptr, "/x/quellix.chm", 0x0D, 0));  // a command it does not carry out
  EXPECT_FALSE(WinHelpA(nullptr, "/x/quellix.chm", 1, 0));
  EXPECT_TRUE(said.empty());

  EXPECT_FALSE(HtmlHelpA(nullptr, "/x/quellix.chm", HH_HELP_CONTEXT, 1005));
  EXPECT_FALSE(WinHelpA(nullptr, "/x/quellix.chm", HELP_HELPONHELP, 0));
  SetMessageHandler(old);
  ASSERT_EQ(said.size(), 2u);
  EXPECT_EQ(said[0].rfind("Help cannot be shown: The viewer module", 0), 0u) << said[0];
}

}  // namespace
