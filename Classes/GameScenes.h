#pragma once
// The game's screens, given to the scene router by number. The application
// calls it at launch, and so does every test program that changes screens
// without one; calling it again changes nothing.
void registerGameScenes();
