#pragma once
// The switches of the game's command line (`kite-game --editor`), read once
// by main and consulted by the screens they change.
#include <string>

struct LaunchOptions {
  // --editor: the town's top bar shows the button that opens the level
  // editor, which is hidden otherwise.
  bool editor = false;
  // --help: main prints the usage and leaves.
  bool help = false;
};

// Reads the arguments after the program's name; false, with `error` set,
// for a switch the game does not know. `options` keeps every switch read.
bool parseLaunchOptions(int argc, const char* const argv[], LaunchOptions& options, std::string& error);

// The options the game runs with; all off unless main set them.
LaunchOptions& launchOptions();

// One line per switch, for --help and for a wrong command line.
const char* launchUsage();
