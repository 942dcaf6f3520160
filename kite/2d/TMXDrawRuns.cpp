#include "2d/TMXDrawRuns.h"

#include <algorithm>
#include <cmath>

namespace kite {

namespace {

// Boxes that only touch do not overlap: edges are pulled in this far, so
// that float error does not make neighbours share a bucket.
constexpr float kTouch = 0.01f;

}  // namespace

TMXDrawRuns::TMXDrawRuns(const Rect& area, const Size& bucket, int64_t cells) : _origin(area.origin) {
  const float width = std::max(area.size.width, 1.0f);
  const float height = std::max(area.size.height, 1.0f);
  _bucket = Size(bucket.width > 0 ? bucket.width : width, bucket.height > 0 ? bucket.height : height);
  // No more buckets than about one a cell (an isometric layer's area is
  // twice its cells'): coarser ones only split more.
  const double limit = double(std::max<int64_t>(cells, 1)) + 64.0;
  const double wanted = std::ceil(width / _bucket.width) * std::ceil(height / _bucket.height);
  if (!(wanted <= limit)) {
    const float scale = float(std::sqrt(wanted / limit)) * 1.01f;
    _bucket = Size(_bucket.width * scale, _bucket.height * scale);
  }
  _columns = std::max(1, int32_t(std::ceil(width / _bucket.width)));
  _rows = std::max(1, int32_t(std::ceil(height / _bucket.height)));
  _buckets.resize(size_t(_columns) * size_t(_rows));
}

std::pair<int32_t, int32_t> TMXDrawRuns::span(float low, float high, float origin, float size,
                                               int32_t count) const {
  const auto clamp = [count](double value) {
    if (!(value >= 0)) return 0;
    return value >= count - 1 ? count - 1 : int32_t(value);
  };
  const int32_t first = clamp(std::floor((low + kTouch - origin) / size));
  const int32_t last = clamp(std::ceil((high - kTouch - origin) / size) - 1);
  return {first, std::max(first, last)};
}

void TMXDrawRuns::add(size_t picture, const Rect& box) {
  if (_levels.size() <= picture) _levels.resize(picture + 1);
  const uint32_t id = uint32_t(picture) + 1;
  const auto columns = span(box.getMinX(), box.getMaxX(), _origin.x, _bucket.width, _columns);
  const auto rows = span(box.getMinY(), box.getMaxY(), _origin.y, _bucket.height, _rows);

  // Above everything of another picture it overlaps, and not below its own
  // picture's quads there (stored levels are one up: a stored value is the
  // level just above the one it keeps).
  uint32_t level = 0;
  for (int32_t row = rows.first; row <= rows.second; ++row) {
    for (int32_t column = columns.first; column <= columns.second; ++column) {
      const Bucket& bucket = _buckets[size_t(row) * size_t(_columns) + size_t(column)];
      if (bucket.topPicture == id) {
        level = std::max({level, bucket.top - 1, bucket.other});
      } else {
        level = std::max(level, bucket.top);
      }
    }
  }
  // The quad is now the highest in each of its buckets.
  for (int32_t row = rows.first; row <= rows.second; ++row) {
    for (int32_t column = columns.first; column <= columns.second; ++column) {
      Bucket& bucket = _buckets[size_t(row) * size_t(_columns) + size_t(column)];
      if (bucket.topPicture != id) {
        bucket.other = bucket.top;
        bucket.topPicture = id;
      }
      bucket.top = level + 1;
    }
  }
  _levels[picture].push_back(level);
}

const std::vector<uint32_t>& TMXDrawRuns::levelsOf(size_t picture) const {
  static const std::vector<uint32_t> none;
  return picture < _levels.size() ? _levels[picture] : none;
}

std::vector<TMXDrawRuns::Run> TMXDrawRuns::runs() const {
  // Each picture's quads, sorted by level, are one run a level.
  std::vector<std::pair<uint32_t, Run>> byLevel;
  for (size_t picture = 0; picture < _levels.size(); ++picture) {
    std::vector<uint32_t> sorted = _levels[picture];
    std::sort(sorted.begin(), sorted.end());
    ssize_t start = 0;
    for (size_t at = 0; at < sorted.size();) {
      size_t end = at;
      while (end < sorted.size() && sorted[end] == sorted[at]) ++end;
      byLevel.push_back({sorted[at], Run{picture, start, ssize_t(end - at)}});
      start += ssize_t(end - at);
      at = end;
    }
  }
  std::stable_sort(byLevel.begin(), byLevel.end(),
                   [](const std::pair<uint32_t, Run>& a, const std::pair<uint32_t, Run>& b) { return a.first < b.first; });
  std::vector<Run> ordered;
  ordered.reserve(byLevel.size());
  for (const auto& entry : byLevel) ordered.push_back(entry.second);
  return ordered;
}

}  // namespace kite
