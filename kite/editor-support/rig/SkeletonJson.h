#pragma once
// Reads a skeleton file (the JSON text the rig editor exports) into a
// SkeletonData. Attachments come from an attachment loader; lengths and
// positions are multiplied by scale. Failures leave a message in error.

namespace rig {

struct Atlas;
struct AttachmentLoader;
struct SkeletonData;

struct SkeletonJson {
  // Applied to lengths and positions.
  float scale;
  AttachmentLoader* attachmentLoader;
  // The last error message, or none.
  char* error;
  // The reader disposes the loader.
  int ownsLoader;

  // Budget of one file's deform and draw order keys: every deform key
  // stores the whole vertex array of the mesh it deforms, and every draw
  // order key that moves slots the order of all slots, so a file asking for
  // more values than this (keys times vertex floats, plus keys times slots)
  // is refused. 4,000,000 values are 16 MB: a mesh of 1,000 vertices
  // deformed over 2,000 keys.
  static constexpr int kMaxDeformFloats = 4000000;

  // A reader over the given loader, which it does not own.
  static SkeletonJson* create(AttachmentLoader* attachmentLoader);
  // A reader with its own atlas attachment loader.
  static SkeletonJson* createWithAtlas(Atlas* atlas);
  static void dispose(SkeletonJson* self);

  // None, with error set, when the file cannot be read, its skeleton is
  // invalid, its text holds more values than the load has left (counted
  // before the text is parsed), its bones or keys pass what the load has
  // left, or its deform keys pass the budget. An invalid animation is left
  // out (and logged) while the rest loads; error then names it although
  // data is returned. A file is a load of its own, or part of the one open;
  // a text is part of the open load, or a load of its own.
  static SkeletonData* readSkeletonDataFile(SkeletonJson* self, const char* path);
  static SkeletonData* readSkeletonData(SkeletonJson* self, const char* json);
};

}  // namespace rig
