#pragma once
// Linux half of kite::Device that the SDL view reaches: sensor events from
// its event poll, and the step that turns a reading into an event.
#include <SDL2/SDL_events.h>

namespace kite {
namespace device_linux {

// Passes a reading of the open accelerometer on; other sensors' are
// ignored.
void handleSensorEvent(const SDL_SensorEvent& event);

// Dispatches one reading (SDL's axes and units: m/s², a device at rest
// reads +g away from the earth) as an EventAcceleration in g with the
// engine's signs, unless it comes sooner than the interval after the last
// one passed on, or the accelerometer is off.
void dispatchReading(const float metresPerSecondSquared[3], double seconds);

}  // namespace device_linux
}  // namespace kite
