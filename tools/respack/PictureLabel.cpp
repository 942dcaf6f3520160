#include "PictureLabel.h"

#include <algorithm>
#include <utility>

#include "PackGlyphs.h"

namespace respack {

namespace picture_label_detail {

// The share of the picture's width and height the lettering may take: the
// middle of every shape lies inside it.
constexpr float kShare = 0.6f;
// Pixels round the centre pixel the lettering keeps clear of.
constexpr int kClearance = 2;

// What a pixel of the lettering shows.
constexpr uint8_t kNone = 0, kEdge = 1, kDot = 2;

// The lettering of a text at `scale` pixels per dot, edged `edge` pixels.
struct Lettering {
  int width = 0;
  int height = 0;
  std::vector<uint8_t> ink;

  uint8_t at(int x, int y) const {
    return x < 0 || y < 0 || x >= width || y >= height ? kNone : ink[static_cast<size_t>(y * width + x)];
  }
};

Lettering letter(const std::string& text, int scale, int edge) {
  const int count = static_cast<int>(text.size());
  Lettering lettering;
  lettering.width = (count * (kGlyphColumns + 1) - 1) * scale + 2 * edge;
  lettering.height = kGlyphRows * scale + 2 * edge;
  lettering.ink.assign(static_cast<size_t>(lettering.width * lettering.height), kNone);
  auto dot = [&](int x, int y) {
    const int dotX = (x - edge) / scale, dotY = (y - edge) / scale;
    if (x < edge || y < edge || dotY >= kGlyphRows) return false;
    const int glyph = dotX / (kGlyphColumns + 1), column = dotX % (kGlyphColumns + 1);
    if (glyph >= count || column >= kGlyphColumns) return false;
    const char* const* rows = glyphRows(text[static_cast<size_t>(glyph)]);
    return rows != nullptr && rows[dotY][column] == '#';
  };
  for (int y = 0; y < lettering.height; ++y) {
    for (int x = 0; x < lettering.width; ++x) {
      uint8_t& ink = lettering.ink[static_cast<size_t>(y * lettering.width + x)];
      if (dot(x, y)) {
        ink = kDot;
        continue;
      }
      for (int dy = -edge; dy <= edge && ink == kNone; ++dy)
        for (int dx = -edge; dx <= edge && ink == kNone; ++dx)
          if (dot(x + dx, y + dy)) ink = kEdge;
    }
  }
  return lettering;
}

bool clearsCentre(const Lettering& lettering, int left, int top, int width, int height) {
  for (int y = height / 2 - kClearance; y <= height / 2 + kClearance; ++y)
    for (int x = width / 2 - kClearance; x <= width / 2 + kClearance; ++x)
      if (lettering.at(x - left, y - top) != kNone) return false;
  return true;
}

}  // namespace picture_label_detail

void drawLabel(std::vector<uint8_t>& rgba, int width, int height, const std::string& text, unsigned edgeRgb) {
  using namespace picture_label_detail;
  if (text.empty()) return;
  const int dotsWide = static_cast<int>(text.size()) * (kGlyphColumns + 1) - 1;
  const float fitsWide = kShare * static_cast<float>(width) / static_cast<float>(dotsWide);
  const float fitsHigh = kShare * static_cast<float>(height) / kGlyphRows;
  const int scale = std::max(1, static_cast<int>(std::min(fitsWide, fitsHigh)));
  const Lettering lettering = letter(text, scale, std::max(1, scale / 3));
  const int centredLeft = (width - lettering.width) / 2, centredTop = (height - lettering.height) / 2;
  // The shortest shift that clears the centre, at most the one that takes
  // the whole lettering off it; ties go to the first in a fixed order, so
  // the picture is the same on every run.
  const int reach = std::max(lettering.width, lettering.height) / 2 + kClearance + 1;
  std::vector<std::pair<int, int>> shifts;
  for (int dy = -reach; dy <= reach; ++dy)
    for (int dx = -reach; dx <= reach; ++dx) shifts.emplace_back(dx, dy);
  std::stable_sort(shifts.begin(), shifts.end(), [](const std::pair<int, int>& a, const std::pair<int, int>& b) {
    return a.first * a.first + a.second * a.second < b.first * b.first + b.second * b.second;
  });
  int left = centredLeft, top = centredTop;
  for (const auto& [dx, dy] : shifts) {
    if (!clearsCentre(lettering, centredLeft + dx, centredTop + dy, width, height)) continue;
    left = centredLeft + dx;
    top = centredTop + dy;
    break;
  }
  for (int y = 0; y < lettering.height; ++y) {
    for (int x = 0; x < lettering.width; ++x) {
      const uint8_t ink = lettering.at(x, y);
      const int px = left + x, py = top + y;
      if (ink == kNone || px < 0 || py < 0 || px >= width || py >= height) continue;
      const size_t at = (static_cast<size_t>(py) * static_cast<size_t>(width) + static_cast<size_t>(px)) * 4;
      // Only over the shape: the lettering never juts out of it.
      if (rgba[at + 3] == 0) continue;
      const unsigned rgb = ink == kDot ? 0xffffffu : edgeRgb;
      rgba[at] = static_cast<uint8_t>(rgb >> 16);
      rgba[at + 1] = static_cast<uint8_t>(rgb >> 8);
      rgba[at + 2] = static_cast<uint8_t>(rgb);
      rgba[at + 3] = 255;
    }
  }
}

}  // namespace respack
