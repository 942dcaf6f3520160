// Application entry point: runs the game's application object.
#include "platform/linux/Application.h"

int main() { return kite::Application::getInstance()->run(); }
