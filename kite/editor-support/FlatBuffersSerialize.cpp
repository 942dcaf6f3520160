/*
 * Builds the conversion singleton once and, in its constructor, registers the table of basic
 * reader names and creators with kite::ObjectFactory. registerReaders is the routine that walks
 * any such table, and GUIReader reuses it for its own table. The file also maps an editor resource
 * Type text to 0 or 1, taking the subimage flag into account.
 */
#include "editor-support/FlatBuffersSerialize.h"

#include <iterator>

#include "editor-support/ButtonReader.h"
#include "editor-support/CheckBoxReader.h"
#include "editor-support/GameMapReader.h"
#include "editor-support/ImageViewReader.h"
#include "editor-support/LayoutReader.h"
#include "editor-support/ListViewReader.h"
#include "editor-support/LoadingBarReader.h"
#include "editor-support/NodeReader.h"
#include "editor-support/PageViewReader.h"
#include "editor-support/ParticleReader.h"
#include "editor-support/ScrollViewReader.h"
#include "editor-support/SingleNodeReader.h"
#include "editor-support/SliderReader.h"
#include "editor-support/SpriteReader.h"
#include "editor-support/TextAtlasReader.h"
#include "editor-support/TextBMFontReader.h"
#include "editor-support/TextFieldReader.h"
#include "editor-support/TextReader.h"

namespace editor {

namespace flatbuffers_serialize_detail {

// The basic readers, in registration order.
const FlatBuffersSerialize::ReaderRegistration kBasicReaders[] = {
    {"NodeReader", &NodeReader::createInstance},
    {"SingleNodeReader", &SingleNodeReader::createInstance},
    {"SpriteReader", &SpriteReader::createInstance},
    {"ParticleReader", &ParticleReader::createInstance},
    {"GameMapReader", &GameMapReader::createInstance},
    {"ButtonReader", &ButtonReader::createInstance},
    {"CheckBoxReader", &CheckBoxReader::createInstance},
    {"ImageViewReader", &ImageViewReader::createInstance},
    {"TextBMFontReader", &TextBMFontReader::createInstance},
    {"TextReader", &TextReader::createInstance},
    {"TextFieldReader", &TextFieldReader::createInstance},
    {"TextAtlasReader", &TextAtlasReader::createInstance},
    {"LoadingBarReader", &LoadingBarReader::createInstance},
    {"SliderReader", &SliderReader::createInstance},
    {"LayoutReader", &LayoutReader::createInstance},
    {"ScrollViewReader", &ScrollViewReader::createInstance},
    {"PageViewReader", &PageViewReader::createInstance},
    {"ListViewReader", &ListViewReader::createInstance},
};

}  // namespace flatbuffers_serialize_detail

FlatBuffersSerialize* FlatBuffersSerialize::getInstance() {
  // A function-local static, so construction, and with it the reader registration, happens exactly
  // once on the first call; the object is never deleted.
  static FlatBuffersSerialize* instance = new FlatBuffersSerialize();
  return instance;
}

FlatBuffersSerialize::FlatBuffersSerialize() { registerBasicReaders(); }

void FlatBuffersSerialize::registerBasicReaders() {
  // std::size takes the count from the array itself, so adding a row to kBasicReaders needs no
  // other change.
  registerReaders(flatbuffers_serialize_detail::kBasicReaders, std::size(flatbuffers_serialize_detail::kBasicReaders));
}

// Rows are registered in array order, and the first registration of a name wins, so an earlier row
// beats a later row with the same name.
void FlatBuffersSerialize::registerReaders(const ReaderRegistration* rows, size_t count) {
  for (size_t i = 0; i < count; ++i) {
    // Constructing the record registers it.
    if (rows[i].creator != nullptr) kite::ObjectFactory::TInfo registration(rows[i].name, rows[i].creator);
  }
}

int FlatBuffersSerialize::getResourceType(const std::string& typeText) const {
  // For example, "Normal" always gives 0, "MarkedSubImage" gives 0 only while _subImagesAsFiles is
  // set and 1 otherwise, and any other text gives 1.
  if (typeText == "Normal" || typeText == "Default") return 0;
  if (_subImagesAsFiles && typeText == "MarkedSubImage") return 0;
  return 1;
}

}  // namespace editor
