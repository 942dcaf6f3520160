/*
 * Turns the picture catalogue into PNG files. writePictures first runs assignColours over the
 * whole list, then draws each entry with drawPicture and saves it with savePng, adding a manifest
 * line only after that save succeeds. A colour comes from hashing the picture's path with FNV-1a
 * and mapping the hash to a lively HSV colour, with a salt bumped until the colour is unused.
 * drawPicture tests each pixel centre against the shape, fills it inside a darker outline band,
 * then letters the label. The first failure goes to the staging folder and stops the run.
 */
#include "PictureWriter.h"

#include <algorithm>
#include <cmath>
#include <set>

#include "Manifest.h"
#include "PictureLabel.h"
#include "StagingFolder.h"
#include "renderer/Image.h"

namespace respack {

namespace picture_writer_detail {

// 32-bit FNV-1a with the salt XORed into the offset basis, so each salt gives a different hash of
// the same path.
uint32_t fnv1a(const std::string& text, uint32_t salt) {
  uint32_t hash = 2166136261u ^ salt;
  for (unsigned char c : text) hash = (hash ^ c) * 16777619u;
  return hash;
}

// Takes hue in degrees [0, 360) and saturation and value in [0, 1]; h / 60 picks one of six
// sectors, and m lifts every channel so the largest equals value.
unsigned fromHsv(float hue, float saturation, float value) {
  const float c = value * saturation;
  const float h = hue / 60.0f;
  const float x = c * (1.0f - std::fabs(std::fmod(h, 2.0f) - 1.0f));
  float r = 0, g = 0, b = 0;
  switch (static_cast<int>(h) % 6) {
    case 0: r = c, g = x; break;
    case 1: r = x, g = c; break;
    case 2: g = c, b = x; break;
    case 3: g = x, b = c; break;
    case 4: r = x, b = c; break;
    default: r = c, b = x; break;
  }
  const float m = value - c;
  auto channel = [m](float v) { return static_cast<unsigned>(std::lround((v + m) * 255.0f)); };
  return channel(r) << 16 | channel(g) << 8 | channel(b);
}

// A lively colour from the hash: never close to black, white or grey.
unsigned colourOfHash(uint32_t hash) {
  // Separate bits of the hash give hue 0 to 359, saturation 0.45 to 0.84 and value 0.65 to 0.94;
  // for example, hash 1000 gives hue 280, saturation 0.46 and value 0.65.
  const float hue = static_cast<float>(hash % 360u);
  const float saturation = 0.45f + static_cast<float>((hash >> 9) % 40u) / 100.0f;
  const float value = 0.65f + static_cast<float>((hash >> 17) % 30u) / 100.0f;
  return fromHsv(hue, saturation, value);
}

// Whether the pixel centre (x, y) lies in the shape filling the box
// [left, right] × [top, bottom] (image coordinates, y down).
bool insideShape(Shape shape, float x, float y, float left, float top, float right, float bottom) {
  // An empty or inverted box holds no shape, which also keeps the divisions by hw, hh and the box
  // sides below off zero.
  if (x < left || x > right || y < top || y > bottom || right <= left || bottom <= top) return false;
  const float cx = (left + right) / 2, cy = (top + bottom) / 2;
  const float hw = (right - left) / 2, hh = (bottom - top) / 2;
  const float dx = std::fabs(x - cx), dy = std::fabs(y - cy);
  switch (shape) {
    case Shape::Rect:
      return true;
    case Shape::RoundRect: {
      // The corner radius is half the smaller half-extent, so a 64 × 32 box has radius 8; only
      // points past both straight edges are tested against the corner circle.
      const float radius = std::min(hw, hh) * 0.5f;
      const float ox = dx - (hw - radius), oy = dy - (hh - radius);
      return ox <= 0 || oy <= 0 || ox * ox + oy * oy <= radius * radius;
    }
    case Shape::Ellipse:
      return (dx / hw) * (dx / hw) + (dy / hh) * (dy / hh) <= 1.0f;
    case Shape::Diamond:
      return dx / hw + dy / hh <= 1.0f;
    case Shape::Triangle:
      // Apex at the top centre, base along the bottom.
      return dx <= hw * (y - top) / (bottom - top);
    // The apex sits at the right middle and the full height runs along the left edge; the other
    // arrows mirror or turn this.
    case Shape::RightArrow:
      return dy <= hh * (right - x) / (right - left);
    case Shape::LeftArrow:
      return dy <= hh * (x - left) / (right - left);
    case Shape::DownArrow:
      return dx <= hw * (bottom - y) / (bottom - top);
  }
  return false;
}

void putPixel(std::vector<uint8_t>& rgba, size_t at, unsigned rgb) {
  rgba[at] = static_cast<uint8_t>(rgb >> 16);
  rgba[at + 1] = static_cast<uint8_t>(rgb >> 8);
  rgba[at + 2] = static_cast<uint8_t>(rgb);
  rgba[at + 3] = 255;
}

}  // namespace picture_writer_detail

// Both checks run before any colour is derived, so all fixed colours are reserved first and no
// derived colour can take one.
bool assignColours(std::vector<PictureSpec>& pictures, std::string& error) {
  std::set<unsigned> used;
  std::set<std::string> paths;
  for (const PictureSpec& picture : pictures) {
    if (!paths.insert(picture.path).second) {
      error = "the picture " + picture.path + " is listed twice";
      return false;
    }
    if (picture.rgb != 0 && !used.insert(picture.rgb).second) {
      error = "two pictures share the fixed colour of " + picture.path;
      return false;
    }
  }
  for (PictureSpec& picture : pictures) {
    // Salts go 0, 1, 2 and so on until a colour is free. Pictures claim colours in list order, so
    // reordering the catalogue can change derived colours.
    for (uint32_t salt = 0; picture.rgb == 0; ++salt) {
      const unsigned rgb = picture_writer_detail::colourOfHash(picture_writer_detail::fnv1a(picture.path, salt));
      if (used.insert(rgb).second) picture.rgb = rgb;
    }
  }
  return true;
}

unsigned outlineColour(unsigned rgb) {
  // Integer 9/20 of each channel: 0xd83c3c becomes 0x611b1b.
  auto darker = [rgb](int shift) { return (((rgb >> shift) & 0xffu) * 9 / 20) << shift; };
  return darker(16) | darker(8) | darker(0);
}

std::vector<uint8_t> drawPicture(const PictureSpec& picture) {
  using picture_writer_detail::insideShape;
  const int w = picture.width, h = picture.height;
  std::vector<uint8_t> rgba(static_cast<size_t>(w) * static_cast<size_t>(h) * 4, 0);
  // The outline is a twelfth of the shorter side, clamped to 1 to 4 px: 64 × 64 gives 4, 24 × 24
  // gives 2 and 42 × 11 gives 1.
  const float inset = picture.outlined ? static_cast<float>(std::clamp(std::min(w, h) / 12, 1, 4)) : 0;
  const unsigned outline = outlineColour(picture.rgb);
  for (int row = 0; row < h; ++row) {
    for (int column = 0; column < w; ++column) {
      const float x = static_cast<float>(column) + 0.5f, y = static_cast<float>(row) + 0.5f;
      const size_t at = (static_cast<size_t>(row) * static_cast<size_t>(w) + static_cast<size_t>(column)) * 4;
      // Inside the inset shape a pixel is fill; inside only the full-box shape it is outline;
      // elsewhere it stays transparent zeros.
      if (insideShape(picture.shape, x, y, inset, inset, static_cast<float>(w) - inset, static_cast<float>(h) - inset)) {
        picture_writer_detail::putPixel(rgba, at, picture.rgb);
      } else if (insideShape(picture.shape, x, y, 0, 0, static_cast<float>(w), static_cast<float>(h))) {
        picture_writer_detail::putPixel(rgba, at, outline);
      }
    }
  }
  drawLabel(rgba, w, h, picture.label, outline);
  return rgba;
}

bool savePng(StagingFolder& folder, const std::string& name, const std::vector<uint8_t>& rgba, int width, int height) {
  const std::string full = folder.prepare(name);
  // An empty path means nothing can be written under this name.
  if (full.empty()) return false;
  kite::Image* image = new kite::Image();
  const bool saved = image->initWithRawData(rgba.data(), static_cast<ssize_t>(rgba.size()), width, height, 8) &&
                     image->saveToFile(full, false);
  image->release();
  if (!saved) folder.fail("cannot write the picture " + full);
  return saved;
}

void writePictures(StagingFolder& folder, Manifest& manifest) {
  std::vector<PictureSpec> pictures = pictureCatalogue();
  std::string error;
  if (!assignColours(pictures, error)) {
    folder.fail(error);
    return;
  }
  for (const PictureSpec& picture : pictures) {
    // The manifest gets only pictures already written.
    if (!savePng(folder, picture.path, drawPicture(picture), picture.width, picture.height)) return;
    manifest.addPicture(picture.path, picture.width, picture.height, picture.rgb);
  }
}

}  // namespace respack
