/*
 * Parses the command line into LaunchOptions and stops at the first unknown switch; a repeated
 * switch is harmless. The options the game runs with live in a function-local static, made on its
 * first use.
 */
#include "LaunchOptions.h"

bool parseLaunchOptions(int argc, const char* const argv[], LaunchOptions& options, std::string& error) {
  // argv[0], the program's name, is skipped. Switches read before an unknown one stay set in
  // options.
  for (int i = 1; i < argc; ++i) {
    const std::string argument = argv[i];
    if (argument == "--editor") {
      options.editor = true;
    } else if (argument == "--help" || argument == "-h") {
      options.help = true;
    } else {
      error = "unknown argument: " + argument;
      return false;
    }
  }
  return true;
}

LaunchOptions& launchOptions() {
  static LaunchOptions options;
  return options;
}

const char* launchUsage() {
  return "usage: kite-game [--editor] [--help]\n"
         "  --editor  show the level editor's button on the town's top bar\n"
         "  --help    print this text and leave\n";
}
