#pragma once
// Reading verified .ksb tables. The verifier proves that whatever a table
// holds lies inside the buffer, not that a field the editor always writes is
// there; every reader goes through these helpers, so an absent string reads
// as "", an absent vector as empty, and an absent structure or sub-table as
// null (the reader then skips the setter or step it feeds).
#include <cstdint>
#include <initializer_list>
#include <string>

#include "base/LoadAllowance.h"
#include "editor-support/ksb_generated.h"

namespace editor {
namespace ksb {

// The text, or "" for an absent string.
inline const char* text(const flatbuffers::String* string) { return string != nullptr ? string->c_str() : ""; }

inline std::string str(const flatbuffers::String* string) {
  return string != nullptr ? std::string(string->c_str(), string->size()) : std::string();
}

inline bool isEmpty(const flatbuffers::String* string) { return string == nullptr || string->size() == 0; }

// Whether the string (absent reads as "") holds exactly `text`.
inline bool equals(const flatbuffers::String* string, const std::string& text) {
  const uint32_t length = string != nullptr ? string->size() : 0;
  return length == text.size() && (length == 0 || text.compare(0, length, string->c_str(), length) == 0);
}

// The element count, 0 for an absent vector.
template <typename Vector>
uint32_t size(const Vector* vector) {
  return vector != nullptr ? vector->size() : 0;
}

// Draws from the load the bytes of texts a reader copies out of the buffer
// (names, file names): tables can share one text, so a small file can have
// it copied onto many nodes. False when the load refuses: copy nothing.
inline bool drawCopiedTexts(std::initializer_list<const flatbuffers::String*> texts) {
  uint64_t bytes = 0;
  for (const flatbuffers::String* text : texts) bytes += text != nullptr ? text->size() : 0;
  return kite::LoadAllowance::draw(kite::LoadAllowance::Kind::BYTES, bytes);
}

// A table read as the generated type of its layout (null stays null).
template <typename TableType>
const TableType* as(const flatbuffers::Table* table) {
  return reinterpret_cast<const TableType*>(table);
}

template <typename TableType>
const flatbuffers::Table* asTable(const TableType* table) {
  return reinterpret_cast<const flatbuffers::Table*>(table);
}

// The options table of a node, whose layout its class selects; null when
// the node has none.
inline const flatbuffers::Table* optionsData(const flatbuffers::NodeTree* node) {
  const flatbuffers::Options* options = node != nullptr ? node->options() : nullptr;
  return options != nullptr ? asTable(options->data()) : nullptr;
}

// Field 0 of a class's own options table: the node's common options, which
// every class table except the common table itself begins with.
inline const flatbuffers::WidgetOptions* commonOptions(const flatbuffers::Table* classOptions) {
  constexpr flatbuffers::voffset_t kFieldZero = 4;
  return classOptions != nullptr ? classOptions->GetPointer<const flatbuffers::WidgetOptions*>(kFieldZero) : nullptr;
}

}  // namespace ksb
}  // namespace editor
