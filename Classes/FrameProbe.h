#pragma once
// What the game drew, as a test sees it: with KITE_FRAME_PROBE="X,Y FILE" in
// the environment, every drawn frame appends one line to FILE, read back
// from the frame itself before it is shown, so nothing races the drawing:
//   <frame> <scene> #rrggbb
// the frame's number from 1, the running scene's name (the router names
// each screen; "-" for a nameless one, such as a slide between two) and the
// colour at X, Y pixels from the window's top left (black outside it). Off
// when unset; any other form is ignored with one line.
namespace frame_probe {

// Starts writing the lines when the environment asks for it; call once the
// director has its view.
void startFromEnvironment();

}  // namespace frame_probe
