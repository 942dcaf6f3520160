#pragma once
// The one diagnostic output of the engine and the game.
#include <cstdarg>

namespace kite {

// Largest message kept; longer ones are cut before the newline is appended.
constexpr int kMaxLogLength = 16 * 1024;

// printf-style: formats one line, writes it to standard output and offers it
// to the director's console when there is one.
void log(const char* format, ...) __attribute__((format(printf, 1, 2)));
void logv(const char* format, va_list args);

}  // namespace kite
