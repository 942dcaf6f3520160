#pragma once
// Numbers stored as text (geometry strings, property lists, layouts), read
// the same way by every reader of the engine.

namespace kite {
namespace utils {

// Parses a number stored as text with limited precision: at most seven
// characters after the first decimal point are read (exponent included).
// A null text or a text without a number gives 0.0.
double atof(const char* text);

}  // namespace utils
}  // namespace kite
