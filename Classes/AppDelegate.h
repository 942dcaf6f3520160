#pragma once
// The game's application: configures the engine at launch, seeds the data
// file, shows the logo scene and stops drawing while the window is out of
// sight. The one instance is made in app/; tests make their own.
#include "platform/Application.h"

class AppDelegate : public kite::Application {
 public:
  bool applicationDidFinishLaunching() override;
  void applicationDidEnterBackground() override;
  void applicationWillEnterForeground() override;
  void initGLContextAttrs() override;

  // Logs "className:<name>" for every catalogue record and builds one entity
  // of each type the factory knows, so a broken type shows at start-up.
  void checkEntityCatalogue();
};
