// The scene editor's older binary export container: read the bytes, then
// walk the whole tree through every accessor, to a bounded depth and node
// count (a damaged tree may loop back on itself).
#include <cstdint>
#include <cstdlib>
#include <cstring>

#include "editor-support/KiteLoader.h"

namespace {

constexpr int kMaxDepth = 32;

void walkContainerNode(editor::KiteLoader* loader, const editor::KiteBinaryNode* node, int depth, int* budget) {
  if (depth > kMaxDepth || *budget <= 0) return;
  --*budget;
  const int type = node->getType(loader);
  if (type < editor::kKiteNull || type > editor::kKiteNumber) abort();
  // Every text must be readable to its end.
  volatile size_t length = std::strlen(node->getName(loader)) + std::strlen(node->getValue(loader));
  (void)length;
  const editor::KiteBinaryNode* children = node->getChildArray(loader);
  const int count = node->getChildNum(loader);
  if ((children == nullptr) != (count == 0)) abort();
  for (int i = 0; i < count; ++i) walkContainerNode(loader, &children[i], depth + 1, budget);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  editor::KiteLoader loader;
  loader.readBinaryBuffer(reinterpret_cast<const char*>(data), size);
  int budget = 20000;
  walkContainerNode(&loader, loader.getRootNode(), 0, &budget);
  return 0;
}
