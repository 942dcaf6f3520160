// Application entry point: runs the game's application object.
#include "AppDelegate.h"

// The one application object, built before main runs.
static AppDelegate appDelegate;

int main() { return kite::Application::getInstance()->run(); }
