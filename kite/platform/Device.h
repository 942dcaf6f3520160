#pragma once
// kite::Device: what the engine asks of the device it runs on: the screen
// density and an accelerometer source. Samples of a switched-on
// accelerometer reach the event dispatcher as EventAcceleration events, in
// units of g (the iOS convention: lying face up reads z = -1), with the
// timestamp in seconds.
//
// Linux: the density comes from SDL's display; the accelerometer is SDL's
// first accelerometer sensor, read by the view's event poll. SDL 2 has no
// sensor backend on Linux desktops, so there the accelerometer switches
// on and delivers no samples.
namespace kite {

class Device {
 public:
  // Dots per inch of the screen; never 0 (160 when the platform does not
  // say, as on headless runs).
  static int getDPI();
  // Overrides the platform's answer; 0 or less gives it back.
  static void setDPI(int dpi);

  static void setAccelerometerEnabled(bool enabled);
  static bool isAccelerometerEnabled();
  // Seconds between samples at the least; 0 passes every sample on.
  static void setAccelerometerInterval(double interval);
  static double getAccelerometerInterval();

  // A density for platforms that give none.
  static constexpr int kDefaultDPI = 160;
};

}  // namespace kite
