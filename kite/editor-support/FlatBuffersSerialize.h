#pragma once
// editor::FlatBuffersSerialize: the singleton of the conversion from the
// scene editor's XML into .ksb buffers. Building it registers the basic
// readers with the object factory (first registration of a name wins, so
// their own static registrations are not disturbed). The readers' XML
// conversions collect sprite-sheet names into it and ask it for the
// resource type of an editor "Type" text.
#include <cstddef>
#include <string>
#include <vector>

#include <flatbuffers/flatbuffers.h>

#include "base/ObjectFactory.h"

namespace editor {

class FlatBuffersSerialize {
 public:
  // A reader name and its creator; rows without a creator are skipped.
  struct ReaderRegistration {
    const char* name;
    kite::ObjectFactory::Instance creator;
  };

  static FlatBuffersSerialize* getInstance();

  // Registers each row with a creator, in order.
  static void registerReaders(const ReaderRegistration* rows, size_t count);
  // The basic readers' rows, in order (the scene loader registers them too).
  static void registerBasicReaders();

  // The resource type of an editor "Type" text: 0 for a file ("Normal",
  // "Default", and "MarkedSubImage" while _subImagesAsFiles is set), 1 for a
  // sprite frame (any other text, "" included).
  int getResourceType(const std::string& typeText) const;

  // The names are offsets into the builder of the document being converted:
  // clear them before converting the next one.
  void clearSpriteSheetNames() { _spriteSheetNames.clear(); }

  // Sprite-sheet names met in resources of type 1, in the order met.
  std::vector<flatbuffers::Offset<flatbuffers::String>> _spriteSheetNames;
  // Counts "MarkedSubImage" resources as plain files.
  bool _subImagesAsFiles = false;

 private:
  FlatBuffersSerialize();

  FlatBuffersSerialize(const FlatBuffersSerialize&) = delete;
  FlatBuffersSerialize& operator=(const FlatBuffersSerialize&) = delete;
};

}  // namespace editor
