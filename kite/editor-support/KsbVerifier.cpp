#include "editor-support/KsbVerifier.h"

#include <unordered_map>

#include "editor-support/SceneLoader.h"

namespace editor {

namespace ksb_verifier_detail {

std::unordered_map<std::string, KsbVerifier::OptionsVerify>& optionsVerifiers() {
  // Made on first use: registrations run from other files' static records.
  static auto* verifiers = new std::unordered_map<std::string, KsbVerifier::OptionsVerify>();
  return *verifiers;
}

// The library's verifier asserts on buffers of 2 GB and more, and checks
// alignment only relative to the buffer's start (8: the widest scalar).
bool verifiableSize(const uint8_t* bytes, size_t size) {
  return bytes != nullptr && reinterpret_cast<uintptr_t>(bytes) % alignof(uint64_t) == 0 &&
         size >= sizeof(flatbuffers::uoffset_t) && size < FLATBUFFERS_MAX_BUFFER_SIZE;
}

// The start of the root table, or null.
const flatbuffers::Table* rootTable(flatbuffers::Verifier& verifier, const uint8_t* bytes) {
  const flatbuffers::uoffset_t offset = verifier.VerifyOffset(0);
  if (offset == 0) return nullptr;
  const auto* root = reinterpret_cast<const flatbuffers::Table*>(bytes + offset);
  return root->VerifyTableStart(verifier) ? root : nullptr;
}

bool verifyNodeOptions(flatbuffers::Verifier& verifier, const flatbuffers::NodeTree* node) {
  const flatbuffers::Options* options = node->options();
  if (options == nullptr) return true;
  const flatbuffers::Table* wrapper = ksb::asTable(options);
  if (!wrapper->VerifyTableStart(verifier) || !wrapper->VerifyOffset(verifier, flatbuffers::Options::VT_DATA) ||
      !verifier.EndTable()) {
    return false;
  }
  const flatbuffers::Table* data = ksb::optionsData(node);
  if (data == nullptr) return true;
  const KsbVerifier::OptionsVerify verify = KsbVerifier::getOptionsVerify(kite::SceneLoader::optionsClassName(node));
  return verify == nullptr || verify(verifier, data);
}

bool verifyNode(flatbuffers::Verifier& verifier, const flatbuffers::NodeTree* node, int depth, int* nodesLeft) {
  if (node == nullptr) return true;
  if (depth > KsbVerifier::kMaxTreeDepth || *nodesLeft <= 0) return false;
  --*nodesLeft;
  const flatbuffers::Table* table = ksb::asTable(node);
  // The node's own fields first: the class name picks the options' verifier.
  if (!table->VerifyTableStart(verifier) ||
      !table->VerifyOffset(verifier, flatbuffers::NodeTree::VT_CLASSNAME) ||
      !verifier.VerifyString(node->classname()) ||
      !table->VerifyOffset(verifier, flatbuffers::NodeTree::VT_CUSTOMCLASSNAME) ||
      !verifier.VerifyString(node->customClassName()) ||
      !table->VerifyOffset(verifier, flatbuffers::NodeTree::VT_OPTIONS) || !verifyNodeOptions(verifier, node) ||
      !table->VerifyOffset(verifier, flatbuffers::NodeTree::VT_CHILDREN) || !verifier.VerifyVector(node->children()) ||
      !verifier.EndTable()) {
    return false;
  }
  // Children after the node's table is closed, so the library's nesting
  // count stays flat and only kMaxTreeDepth bounds the tree.
  const auto* children = node->children();
  for (uint32_t i = 0; i < ksb::size(children); ++i) {
    if (!verifyNode(verifier, children->Get(i), depth + 1, nodesLeft)) return false;
  }
  return true;
}

}  // namespace ksb_verifier_detail

bool KsbVerifier::verifyCommonOptionsOnly(flatbuffers::Verifier& verifier, const flatbuffers::Table* options) {
  constexpr flatbuffers::voffset_t kFieldZero = 4;
  return options->VerifyTableStart(verifier) && options->VerifyOffset(verifier, kFieldZero) &&
         verifier.VerifyTable(ksb::commonOptions(options)) && verifier.EndTable();
}

void KsbVerifier::registerOptionsVerify(const std::string& className, OptionsVerify verify) {
  if (verify != nullptr) ksb_verifier_detail::optionsVerifiers().emplace(className, verify);
}

KsbVerifier::OptionsVerify KsbVerifier::getOptionsVerify(const std::string& className) {
  const auto& verifiers = ksb_verifier_detail::optionsVerifiers();
  const auto found = verifiers.find(className);
  return found != verifiers.end() ? found->second : nullptr;
}

const flatbuffers::KsbRoot* KsbVerifier::verifyNodeTree(const uint8_t* bytes, size_t size) {
  if (!ksb_verifier_detail::verifiableSize(bytes, size)) return nullptr;
  flatbuffers::Verifier verifier(bytes, size);
  const flatbuffers::Table* table = ksb_verifier_detail::rootTable(verifier, bytes);
  if (table == nullptr) return nullptr;
  const auto* root = ksb::as<flatbuffers::KsbRoot>(table);
  int nodesLeft = kMaxTreeNodes;
  const bool valid = table->VerifyOffset(verifier, flatbuffers::KsbRoot::VT_TEXTURES) &&
                     verifier.VerifyVector(root->textures()) && verifier.VerifyVectorOfStrings(root->textures()) &&
                     table->VerifyOffset(verifier, flatbuffers::KsbRoot::VT_NODETREE) &&
                     ksb_verifier_detail::verifyNode(verifier, root->nodeTree(), 1, &nodesLeft) && verifier.EndTable();
  return valid ? root : nullptr;
}

const flatbuffers::KsbRoot* KsbVerifier::verifyTimeline(const uint8_t* bytes, size_t size) {
  if (!ksb_verifier_detail::verifiableSize(bytes, size)) return nullptr;
  flatbuffers::Verifier verifier(bytes, size);
  const flatbuffers::Table* table = ksb_verifier_detail::rootTable(verifier, bytes);
  if (table == nullptr) return nullptr;
  const auto* root = ksb::as<flatbuffers::KsbRoot>(table);
  const bool valid = table->VerifyOffset(verifier, flatbuffers::KsbRoot::VT_ACTION) &&
                     verifier.VerifyTable(root->action()) &&
                     table->VerifyOffset(verifier, flatbuffers::KsbRoot::VT_ANIMATIONLIST) &&
                     verifier.VerifyVector(root->animationList()) &&
                     verifier.VerifyVectorOfTables(root->animationList()) && verifier.EndTable();
  return valid ? root : nullptr;
}

}  // namespace editor
