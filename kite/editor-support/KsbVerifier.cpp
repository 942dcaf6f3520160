#include "editor-support/KsbVerifier.h"

#include <functional>
#include <unordered_map>
#include <utility>
#include <vector>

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
bool verifiableBuffer(const uint8_t* bytes, size_t size) {
  return bytes != nullptr && reinterpret_cast<uintptr_t>(bytes) % alignof(uint64_t) == 0 &&
         size >= sizeof(flatbuffers::uoffset_t) && size < FLATBUFFERS_MAX_BUFFER_SIZE;
}

// The root table when it and the fields `verifyFields` checks verify.
const flatbuffers::KsbRoot* verifyRoot(const uint8_t* bytes, size_t size,
                                       bool (*verifyFields)(flatbuffers::Verifier&, const flatbuffers::Table*)) {
  if (!verifiableBuffer(bytes, size)) return nullptr;
  flatbuffers::Verifier verifier(bytes, size);
  const flatbuffers::uoffset_t offset = verifier.VerifyOffset(0);
  if (offset == 0) return nullptr;
  const auto* root = reinterpret_cast<const flatbuffers::Table*>(bytes + offset);
  const bool valid = root->VerifyTableStart(verifier) && verifyFields(verifier, root) && verifier.EndTable();
  return valid ? ksb::as<flatbuffers::KsbRoot>(root) : nullptr;
}

// The verify function of each class met in one tree, looked up once, by
// the places of its names in the buffer: one lookup per node however many
// classes the tree names.
struct TreeWalk {
  struct PairHash {
    size_t operator()(const std::pair<const void*, const void*>& key) const {
      return std::hash<const void*>()(key.first) * 31 + std::hash<const void*>()(key.second);
    }
  };
  std::unordered_map<std::pair<const void*, const void*>, KsbVerifier::OptionsVerify, PairHash> classes;

  KsbVerifier::OptionsVerify verifyFor(const flatbuffers::NodeTree* node) {
    const std::pair<const void*, const void*> key{node->classname(), node->customClassName()};
    const auto known = classes.find(key);
    if (known != classes.end()) return known->second;
    const KsbVerifier::OptionsVerify verify =
        KsbVerifier::getOptionsVerify(kite::SceneLoader::optionsClassName(node));
    classes.emplace(key, verify);
    return verify;
  }
};

bool verifyNodeOptions(flatbuffers::Verifier& verifier, const flatbuffers::NodeTree* node, TreeWalk* walk) {
  const flatbuffers::Options* options = node->options();
  if (options == nullptr) return true;
  const flatbuffers::Table* wrapper = ksb::asTable(options);
  if (!wrapper->VerifyTableStart(verifier) || !wrapper->VerifyOffset(verifier, flatbuffers::Options::VT_DATA) ||
      !verifier.EndTable()) {
    return false;
  }
  const flatbuffers::Table* data = ksb::optionsData(node);
  if (data == nullptr) return true;
  const KsbVerifier::OptionsVerify verify = walk->verifyFor(node);
  return verify == nullptr || verify(verifier, data);
}

// One node's own fields: the class name picks the options' verifier.
bool verifyNode(flatbuffers::Verifier& verifier, const flatbuffers::NodeTree* node, TreeWalk* walk) {
  const flatbuffers::Table* table = ksb::asTable(node);
  return table->VerifyTableStart(verifier) && table->VerifyOffset(verifier, flatbuffers::NodeTree::VT_CLASSNAME) &&
         verifier.VerifyString(node->classname()) &&
         table->VerifyOffset(verifier, flatbuffers::NodeTree::VT_CUSTOMCLASSNAME) &&
         verifier.VerifyString(node->customClassName()) &&
         table->VerifyOffset(verifier, flatbuffers::NodeTree::VT_OPTIONS) && verifyNodeOptions(verifier, node, walk) &&
         table->VerifyOffset(verifier, flatbuffers::NodeTree::VT_CHILDREN) &&
         verifier.VerifyVector(node->children()) && verifier.EndTable();
}

// Every node of the tree, with an explicit stack: the depth is the file's
// to choose and the loader bounds it while building. Children are checked
// after their parent's table is closed, so the library's nesting count
// stays flat.
bool verifyTree(flatbuffers::Verifier& verifier, const flatbuffers::NodeTree* root) {
  TreeWalk walk;
  int nodesLeft = KsbVerifier::kMaxTreeNodes;
  std::vector<const flatbuffers::NodeTree*> pending;
  if (root != nullptr) pending.push_back(root);
  while (!pending.empty()) {
    const flatbuffers::NodeTree* node = pending.back();
    pending.pop_back();
    if (nodesLeft-- <= 0 || !verifyNode(verifier, node, &walk)) return false;
    const auto* children = node->children();
    // Every node waiting is one more to visit: a list past what is left
    // fails before it is pushed.
    if (pending.size() + ksb::size(children) > static_cast<size_t>(nodesLeft)) return false;
    for (uint32_t i = 0; i < ksb::size(children); ++i) {
      if (const flatbuffers::NodeTree* child = children->Get(i)) pending.push_back(child);
    }
  }
  return true;
}

bool verifyTreeFields(flatbuffers::Verifier& verifier, const flatbuffers::Table* table) {
  const auto* root = ksb::as<flatbuffers::KsbRoot>(table);
  return table->VerifyOffset(verifier, flatbuffers::KsbRoot::VT_TEXTURES) && verifier.VerifyVector(root->textures()) &&
         verifier.VerifyVectorOfStrings(root->textures()) &&
         table->VerifyOffset(verifier, flatbuffers::KsbRoot::VT_NODETREE) && verifyTree(verifier, root->nodeTree());
}

bool verifyTimelineFields(flatbuffers::Verifier& verifier, const flatbuffers::Table* table) {
  const auto* root = ksb::as<flatbuffers::KsbRoot>(table);
  return table->VerifyOffset(verifier, flatbuffers::KsbRoot::VT_ACTION) && verifier.VerifyTable(root->action()) &&
         table->VerifyOffset(verifier, flatbuffers::KsbRoot::VT_ANIMATIONLIST) &&
         verifier.VerifyVector(root->animationList()) && verifier.VerifyVectorOfTables(root->animationList());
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
  return ksb_verifier_detail::verifyRoot(bytes, size, &ksb_verifier_detail::verifyTreeFields);
}

const flatbuffers::KsbRoot* KsbVerifier::verifyTimeline(const uint8_t* bytes, size_t size) {
  return ksb_verifier_detail::verifyRoot(bytes, size, &ksb_verifier_detail::verifyTimelineFields);
}

}  // namespace editor
