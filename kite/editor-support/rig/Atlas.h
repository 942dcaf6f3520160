#pragma once
// A texture atlas: pages (one image each) and named regions (rectangles in a
// page), parsed from the atlas text that sits beside a skeleton file.
//
// Text format: lines separated by byte 10 and trimmed of ASCII white space.
// A page is its image name, an optional "size: w, h" line, then format,
// filter and repeat lines; each region follows as its name, then rotate, xy,
// size, optional split and pad lines, orig, offset and index lines. Only a
// line's position tells what it holds; an empty line closes the page.

namespace rig {

struct Atlas;

enum AtlasFormat : int {
  AtlasAlpha = 0,
  AtlasIntensity,
  AtlasLuminanceAlpha,
  AtlasRGB565,
  AtlasRGBA4444,
  AtlasRGB888,
  AtlasRGBA8888,
};

enum AtlasFilter : int {
  AtlasNearest = 0,
  AtlasLinear,
  AtlasMipMap,
  AtlasMipMapNearestNearest,
  AtlasMipMapLinearNearest,
  AtlasMipMapNearestLinear,
  AtlasMipMapLinearLinear,
};

enum AtlasWrap : int {
  AtlasWrapUnset = 0,
  AtlasWrapClampToEdge = 1,
  AtlasWrapRepeat = 2,
};

struct AtlasPage {
  Atlas* atlas;
  // The image file name.
  char* name;
  // -1 when the name is not one of the known ones.
  int format;
  int minFilter, magFilter;
  int uWrap, vWrap;  // AtlasWrap
  // The page's texture (a kite::Texture2D holding one reference), set by
  // createTexture.
  void* rendererObject;
  // Pixels.
  int width, height;
  AtlasPage* next;

  using CreateTextureHook = void (*)(AtlasPage* page, const char* path);
  using DisposeTextureHook = void (*)(AtlasPage* page);
  // Default: the engine's texture cache. Replaceable, for tools and tests
  // that have no textures.
  static CreateTextureHook createTextureHook;
  static DisposeTextureHook disposeTextureHook;

  static AtlasPage* create(Atlas* atlas, const char* name);
  // Releases the texture, the name and the record.
  static void dispose(AtlasPage* self);

  // Loads the image at path into rendererObject and sets width and height to
  // its pixel size; leaves rendererObject none when it cannot be loaded.
  static void createTexture(AtlasPage* self, const char* path);
  static void disposeTexture(AtlasPage* self);
};

struct AtlasRegion {
  char* name;
  // Top-left pixel in the page.
  int x, y;
  // Size as packed, before rotation.
  int width, height;
  float u, v, u2, v2;
  int offsetX, offsetY;
  // Size before the transparent border was trimmed.
  int originalWidth, originalHeight;
  int index;
  // Stored turned by 90 degrees in the page.
  int rotate;
  // Four ints each, or none.
  int* splits;
  int* pads;
  AtlasPage* page;
  AtlasRegion* next;

  static AtlasRegion* create();
  static void dispose(AtlasRegion* self);
};

struct Atlas {
  // In file order.
  AtlasPage* pages;
  AtlasRegion* regions;
  void* rendererObject;

  // Page images are looked for in directory. None, with a logged message,
  // when the text is malformed or a page image cannot be loaded, or when
  // its pages and regions (values of the load) pass what the load has left.
  static Atlas* create(const char* text, int length, const char* directory, void* rendererObject);
  // Page images are looked for beside the atlas file. The file is a load of
  // its own, or part of the one open.
  static Atlas* createFromFile(const char* path, void* rendererObject);
  static void dispose(Atlas* self);

  // The first region with exactly that name, or none.
  static AtlasRegion* findRegion(const Atlas* self, const char* name);
};

// A new copy of the file's bytes, length of them, followed by a NUL that the
// length does not count (so text readers may take it as it is); none when
// the file cannot be read. Release with rig::deallocate.
char* readFile(const char* path, int* length);

}  // namespace rig
