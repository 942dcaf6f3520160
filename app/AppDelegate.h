#pragma once
// The game's application: sets up the window and the director at launch.
#include "platform/linux/Application.h"

class AppDelegate : public kite::Application {
 public:
  void initGLContextAttrs() override;
  bool applicationDidFinishLaunching() override;
  void applicationDidEnterBackground() override;
  void applicationWillEnterForeground() override;
};
