#pragma once
// kite::TMXDrawRuns orders the quads of a tile layer painted from several
// pictures. Each picture's quads lie in an atlas of their own, in the
// layer's render order; where quads of two pictures overlap, the later cell
// must still be drawn over the earlier one, as a layer of one picture is.
//
// Each quad gets a level: above every earlier quad of another picture that
// it overlaps, and no lower than an earlier one of its own picture that it
// overlaps. Each atlas is then sorted by level, keeping the render order
// within a level, and drawn level by level: a picture's quads of one level
// are one run of its atlas. Quads of one level never overlap across
// pictures, so the runs of a level may go in any order. A layer whose
// pictures never overlap is one level: one run, one draw, a picture, as
// before; where they do, only the quads stacked over another picture's
// rise, so the draws grow with how deep tiles stack, not with how many.
//
// Overlaps are looked up in buckets of about a grid cell: two boxes that
// share a bucket count as overlapping, so an overlap is never missed, and
// at worst a run is split where it need not be.
#include <sys/types.h>

#include <cstddef>
#include <cstdint>
#include <utility>
#include <vector>

#include "math/Geometry.h"

namespace kite {

class TMXDrawRuns {
 public:
  // Quads of one picture's atlas, from `start`, `count` of them.
  struct Run {
    size_t picture;
    ssize_t start;
    ssize_t count;
  };

  // `area` is where the layer's cells lie, `bucket` about a cell; quads
  // outside the area share its edge buckets. `cells` bounds the buckets'
  // number: a sparse layer over a large area gets larger buckets.
  TMXDrawRuns(const Rect& area, const Size& bucket, int64_t cells);

  // The next quad in render order, of `picture` (0, 1, ...), covering `box`.
  void add(size_t picture, const Rect& box);
  // The level of each quad of a picture, in the order added; its atlas is
  // to be sorted by level, keeping that order within a level.
  const std::vector<uint32_t>& levelsOf(size_t picture) const;
  // Every quad added, in drawing order, as runs of the sorted atlases.
  std::vector<Run> runs() const;

 private:
  // Levels are kept plus one, 0 for none.
  struct Bucket {
    // The highest level of a quad in the bucket, and its picture.
    uint32_t top = 0;
    uint32_t topPicture = 0;
    // The highest level of a quad of any other picture than topPicture.
    uint32_t other = 0;
  };
  // The buckets a span covers, from `low` to `high` along one axis.
  std::pair<int32_t, int32_t> span(float low, float high, float origin, float size, int32_t count) const;

  std::vector<Bucket> _buckets;
  Vec2 _origin;
  Size _bucket;
  int32_t _columns = 1;
  int32_t _rows = 1;
  // Each picture's quads' levels, in the order added.
  std::vector<std::vector<uint32_t>> _levels;
};

}  // namespace kite
