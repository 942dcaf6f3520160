// Platform:     Linux (SDL2).
// Limitations:  SDL 2 has no sensor backend for Linux desktops, so there the
//               accelerometer opens nothing and no samples arrive; a platform
//               SDL supports (or a future backend) is picked up unchanged.
//               The density is SDL's diagonal DPI of the first display.
// Dependencies: SDL2 (video for the display, sensor for the accelerometer).
#include "platform/linux/DeviceLinux.h"

#include <SDL2/SDL.h>

#include "base/Director.h"
#include "base/EventAcceleration.h"
#include "base/EventDispatcher.h"
#include "base/Log.h"
#include "platform/Device.h"

namespace kite {

namespace device_linux {
namespace {

int g_dpiOverride = 0;

struct Accelerometer {
  bool enabled = false;
  double interval = 0.0;
  SDL_Sensor* sensor = nullptr;  // null when the platform has none
  bool sensorSubsystem = false;
  bool delivered = false;  // a reading was passed on since switching on
  double lastDelivered = 0.0;
};
Accelerometer g_accelerometer;

SDL_Sensor* openAccelerometerSensor() {
  for (int i = 0; i < SDL_NumSensors(); ++i) {
    if (SDL_SensorGetDeviceType(i) == SDL_SENSOR_ACCEL) return SDL_SensorOpen(i);
  }
  return nullptr;
}

void startAccelerometer() {
  if (SDL_InitSubSystem(SDL_INIT_SENSOR) != 0) {
    log("Device: no sensor support: %s", SDL_GetError());
    return;
  }
  g_accelerometer.sensorSubsystem = true;
  g_accelerometer.sensor = openAccelerometerSensor();
}

void stopAccelerometer() {
  if (g_accelerometer.sensor != nullptr) SDL_SensorClose(g_accelerometer.sensor);
  g_accelerometer.sensor = nullptr;
  if (g_accelerometer.sensorSubsystem) SDL_QuitSubSystem(SDL_INIT_SENSOR);
  g_accelerometer.sensorSubsystem = false;
}

}  // namespace

void handleSensorEvent(const SDL_SensorEvent& event) {
  if (g_accelerometer.sensor == nullptr || event.which != SDL_SensorGetInstanceID(g_accelerometer.sensor)) return;
  const double seconds =
      event.timestamp_us != 0 ? static_cast<double>(event.timestamp_us) / 1e6 : event.timestamp / 1000.0;
  dispatchReading(event.data, seconds);
}

void dispatchReading(const float metresPerSecondSquared[3], double seconds) {
  if (!g_accelerometer.enabled) return;
  if (g_accelerometer.delivered && seconds - g_accelerometer.lastDelivered < g_accelerometer.interval) return;
  Director* director = Director::getInstanceIfExists();
  if (director == nullptr) return;
  g_accelerometer.delivered = true;
  g_accelerometer.lastDelivered = seconds;

  Acceleration sample;
  sample.x = -metresPerSecondSquared[0] / SDL_STANDARD_GRAVITY;
  sample.y = -metresPerSecondSquared[1] / SDL_STANDARD_GRAVITY;
  sample.z = -metresPerSecondSquared[2] / SDL_STANDARD_GRAVITY;
  sample.timestamp = seconds;
  EventAcceleration event(sample);
  director->getEventDispatcher()->dispatchEvent(&event);
}

}  // namespace device_linux

int Device::getDPI() {
  if (device_linux::g_dpiOverride > 0) return device_linux::g_dpiOverride;
  float diagonal = 0.0f;
  if (SDL_WasInit(SDL_INIT_VIDEO) != 0 && SDL_GetDisplayDPI(0, &diagonal, nullptr, nullptr) == 0 &&
      diagonal >= 1.0f) {
    return static_cast<int>(diagonal);
  }
  return kDefaultDPI;
}

void Device::setDPI(int dpi) { device_linux::g_dpiOverride = dpi > 0 ? dpi : 0; }

void Device::setAccelerometerEnabled(bool enabled) {
  auto& accelerometer = device_linux::g_accelerometer;
  if (accelerometer.enabled == enabled) return;
  accelerometer.enabled = enabled;
  accelerometer.delivered = false;
  if (enabled) {
    device_linux::startAccelerometer();
  } else {
    device_linux::stopAccelerometer();
  }
}

bool Device::isAccelerometerEnabled() { return device_linux::g_accelerometer.enabled; }

void Device::setAccelerometerInterval(double interval) {
  device_linux::g_accelerometer.interval = interval > 0.0 ? interval : 0.0;
}

double Device::getAccelerometerInterval() { return device_linux::g_accelerometer.interval; }

}  // namespace kite
