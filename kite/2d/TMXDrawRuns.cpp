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
  std::vector<std::pair<uint32_t, ssize_t>>& own = _levels[picture];
  const uint32_t id = uint32_t(picture) + 1;
  const auto columns = span(box.getMinX(), box.getMaxX(), _origin.x, _bucket.width, _columns);
  const auto rows = span(box.getMinY(), box.getMaxY(), _origin.y, _bucket.height, _rows);

  // Over everything of another picture it overlaps, and not below its own
  // picture's last quad (the atlas is drawn in order).
  uint32_t level = own.empty() ? 0 : own.back().first;
  for (int32_t row = rows.first; row <= rows.second; ++row) {
    for (int32_t column = columns.first; column <= columns.second; ++column) {
      const Bucket& bucket = _buckets[size_t(row) * size_t(_columns) + size_t(column)];
      const uint32_t below = bucket.topPicture != id ? bucket.top : bucket.other;
      // `below` is a level plus one: the level just above it.
      level = std::max(level, below);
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
  if (own.empty() || own.back().first != level) {
    own.emplace_back(level, 1);
  } else {
    ++own.back().second;
  }
}

std::vector<TMXDrawRuns::Run> TMXDrawRuns::runs() const {
  std::vector<std::pair<uint32_t, Run>> byLevel;
  for (size_t picture = 0; picture < _levels.size(); ++picture) {
    ssize_t start = 0;
    for (const auto& level : _levels[picture]) {
      byLevel.push_back({level.first, Run{picture, start, level.second}});
      start += level.second;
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
