#pragma once
// editor::KsbVerifier: proves, before anything reads a .ksb buffer, that
// every table, string and vector the loaders follow lies inside it. The
// container and the node tree are walked by hand (the tree may be deeper
// than the library verifier's nesting limit); each node's options table is
// verified as the table its class selects, through a map from class name to
// verify function that every reader fills beside its registration, the
// application's own readers included. A class without an entry is not
// verified here, and the loader does not build it.
#include <cstddef>
#include <cstdint>
#include <string>

#include "editor-support/KsbAccess.h"

namespace editor {

class KsbVerifier {
 public:
  using OptionsVerify = bool (*)(flatbuffers::Verifier& verifier, const flatbuffers::Table* options);

  // Most nodes accepted in one tree. Children are offsets, so a few bytes
  // can list one subtree many times over; this bounds what they build.
  static constexpr int kMaxTreeNodes = 65536;

  // Verifies `options` as the generated table type.
  template <typename TableType>
  static bool verifyOptions(flatbuffers::Verifier& verifier, const flatbuffers::Table* options) {
    return ksb::as<TableType>(options)->Verify(verifier);
  }
  // Verifies only field 0 of `options`, the common options table, for a
  // class whose reader reads nothing else.
  static bool verifyCommonOptionsOnly(flatbuffers::Verifier& verifier, const flatbuffers::Table* options);

  // The first function registered under a class name stays.
  static void registerOptionsVerify(const std::string& className, OptionsVerify verify);
  // Null for a class without an entry.
  static OptionsVerify getOptionsVerify(const std::string& className);

  // Registers at static initialisation:
  //   const KsbVerifier::Registration nodeOptions("Node", &KsbVerifier::verifyOptions<flatbuffers::WidgetOptions>);
  struct Registration {
    Registration(const char* className, OptionsVerify verify) { registerOptionsVerify(className, verify); }
  };

  // The root table when the container, its sprite-sheet list, its node tree
  // (within kMaxTreeNodes, at any depth: the loader bounds the depth it
  // builds) and the options table of every node whose class has an entry
  // verify; null otherwise.
  static const flatbuffers::KsbRoot* verifyNodeTree(const uint8_t* bytes, size_t size);
  // The root table when the container, its action and its animation list
  // verify; null otherwise.
  static const flatbuffers::KsbRoot* verifyTimeline(const uint8_t* bytes, size_t size);
};

}  // namespace editor
