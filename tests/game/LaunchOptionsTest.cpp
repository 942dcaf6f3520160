// The game's command line: each switch it knows, and the refusal of any
// other argument.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "LaunchOptions.h"

namespace launch_options_test {

TEST(LaunchOptionsTest, SwitchesAreReadAndOthersRefused) {
  const struct {
    std::vector<const char*> arguments;
    bool accepted;
    bool editor;
    bool help;
  } cases[] = {
      {{}, true, false, false},
      {{"--editor"}, true, true, false},
      {{"--help"}, true, false, true},
      {{"-h", "--editor"}, true, true, true},
      {{"--editor", "--bogus"}, false, true, false},
      {{"editor"}, false, false, false},
  };
  for (const auto& c : cases) {
    // argv[0] is the program's name, as on a real command line, so the count passed is the case's
    // arguments plus one.
    std::vector<const char*> argv = {"kite-game"};
    argv.insert(argv.end(), c.arguments.begin(), c.arguments.end());
    // The trace names the first argument, or "no arguments" for the empty row, so a failure points
    // at its case.
    SCOPED_TRACE(argv.size() > 1 ? argv[1] : "no arguments");
    LaunchOptions options;
    std::string error;
    EXPECT_EQ(parseLaunchOptions(static_cast<int>(argv.size()), argv.data(), options, error), c.accepted);
    // An error text is expected exactly when the line is refused.
    EXPECT_EQ(error.empty(), c.accepted) << error;
    // Switches read before a refusal stay set: "--editor" then "--bogus" still expects editor
    // true.
    EXPECT_EQ(options.editor, c.editor);
    EXPECT_EQ(options.help, c.help);
  }
}

}  // namespace launch_options_test
