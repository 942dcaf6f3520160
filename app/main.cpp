// Application entry point: reads the launch switches, then runs the game's
// application object.
#include <cstdio>
#include <string>

#include "AppDelegate.h"
#include "LaunchOptions.h"

// The one application object, built before main runs.
static AppDelegate appDelegate;

int main(int argc, char* argv[]) {
  std::string error;
  if (!parseLaunchOptions(argc, argv, launchOptions(), error)) {
    std::fprintf(stderr, "%s\n%s", error.c_str(), launchUsage());
    return 2;
  }
  if (launchOptions().help) {
    std::fputs(launchUsage(), stdout);
    return 0;
  }
  return kite::Application::getInstance()->run();
}
