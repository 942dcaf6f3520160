#pragma once
// Four pictures counting a value in halves (hearts, luck clovers): picture i
// is full below count / 2, half at count / 2 for an odd count, else empty.
enum class HalfUnit { Full, Half, Empty };

inline HalfUnit halfUnitAt(int count, int i) {
  if (i < count / 2) return HalfUnit::Full;
  if (i == count / 2 && count % 2 > 0) return HalfUnit::Half;
  return HalfUnit::Empty;
}
