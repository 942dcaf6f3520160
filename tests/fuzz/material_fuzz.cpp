// Feeds arbitrary bytes to the material script road: lexer, parser, a
// compiler of its own and the material translators into a cache of its
// own, per input, so neither the compiler's path cache nor the process-wide
// material cache grows over a run. Then reads every material back.
#include <cstddef>
#include <cstdint>
#include <string>

#include "ScriptFuzzSupport.h"
#include "base/AutoreleasePool.h"
#include "particle3d/script/PSMaterial.h"
#include "particle3d/script/PSMaterialCache.h"
#include "particle3d/script/PSScriptCompiler.h"
#include "particle3d/script/PSTranslateManager.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string text(reinterpret_cast<const char*>(data), size);
  const std::string path = "fuzz.material";

  kite::PSScriptCompiler compiler;
  const bool compiled = script_fuzz_support::compileBytes(compiler, text, path);
  if (!compiled) return 0;

  {
    kite::PSMaterialCache cache(&compiler);
    // Cached by now: the file system is never touched.
    if (!cache.loadMaterials(path)) __builtin_trap();
    bool first = true;
    const kite::PSAbstractNodeList* nodes = compiler.compile(path, first);
    kite::PSTranslateManager::getInstance()->translateMaterialSystem(&cache, nodes);
    for (const kite::PSAbstractNode* node : *nodes) {
      if (node->type != kite::PSAbstractNodeType::OBJECT) continue;
      const auto* object = static_cast<const kite::PSObjectAbstractNode*>(node);
      kite::PSMaterial* material = cache.getMaterial(object->name);
      if (material == nullptr || material->name != object->name) __builtin_trap();
    }
  }
  // Materials the cache did not keep (second definitions) go here.
  kite::PoolManager::getInstance()->getCurrentPool()->clear();
  return 0;
}
