#pragma once
// Starts the first of SDL's drivers that show a window, each tried on its
// own so that each one's reason for failing is kept for the caller's line.
//
// An X server started without -noreset resets when its last client leaves,
// and every client it accepted before the reset began is closed with the
// rest: a game launched right after another one ended on the same display
// can have its first connection closed during its setup, and SDL then
// reports only that its X11 driver is "not available". The connection asked
// for again is accepted once the reset is done, so each driver is tried a
// few times before its reason is kept. A driver that cannot reach anything
// fails at once, so the retries cost nothing where no server answers.
#include <functional>
#include <string>
#include <vector>

namespace kite {

struct WindowedDriverStart {
  // Attempts per driver: one reset closes at most the attempt made while it
  // ran; the third covers a second client leaving in the meantime.
  static constexpr int kAttemptsPerDriver = 3;

  // Starts `name`, or answers false with SDL's reason in `error`.
  using TryDriver = std::function<bool(const std::string& name, std::string* error)>;

  // Tries each driver in order, each up to kAttemptsPerDriver times, and
  // answers the name of the one that started; on none, an empty name and in
  // `reasons` each driver's last reason with its count of attempts, split
  // by "; ".
  static std::string startFirst(const std::vector<std::string>& drivers, const TryDriver& tryDriver,
                                std::string* reasons);
};

}  // namespace kite
