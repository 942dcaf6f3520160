// Scenes as games ship them, which must load: a layout of 30 armature
// characters, and two mixing characters, particle lists that embed their
// picture and nested layouts (tests/honest/HonestScenes.h writes them). And
// documents a program gives from memory inside its own load: a tile map's
// text, a particle list's bytes.
#include <fstream>
#include <string>

#include "2d/ParticleSystemQuad.h"
#include "2d/TMXTiledMap.h"
#include "CaseFiles.h"
#include "CaseWriters.h"
#include "base/LoadAllowance.h"
#include "honest/HonestScenes.h"
#include "platform/FileUtils.h"

namespace hostile_loads {

namespace {

std::string mixed(const std::string& folder, int characters) {
  size_t bytes = 0;
  return honest_scenes::mixedScene(folder, characters, 100, 160, 40, 60, &bytes);
}

// The program's own data, read before its load opens, held once.
std::string contentOf(const std::string& path) {
  std::ifstream file(path, std::ios::binary | std::ios::ate);
  std::string bytes(size_t(file.tellg()), '\0');
  file.seekg(0);
  file.read(&bytes[0], std::streamsize(bytes.size()));
  return bytes;
}

}  // namespace

std::string armatureScene(const std::string& folder) {
  size_t bytes = 0;
  return honest_scenes::writeLayout(folder + "/scene.ksb", honest_scenes::characterNodes(folder, 30, &bytes));
}

std::string mixedScene20(const std::string& folder) { return mixed(folder, 20); }

std::string mixedScene12(const std::string& folder) { return mixed(folder, 12); }

std::string plainBase64MapText(const std::string& folder) { return plainBase64Map(folder); }

std::string paddedEmbeddedPictureList(const std::string& folder) {
  paddedEmbeddedPictureLayout(folder);
  return folder + "/sparks.plist";
}

std::string honestParticleList(const std::string& folder) {
  size_t bytes = 0;
  honest_scenes::particleNodes(folder, 1, 160, &bytes);
  return folder + "/sparks0.plist";
}

kite::Node* mapTextInLoad(const std::string& map) {
  const std::string text = contentOf(map);
  kite::LoadAllowance::Scope load(map);
  kite::Node* made = kite::TMXTiledMap::createWithXML(text, map.substr(0, map.rfind('/')));
  return load.prepareNodes() ? made : nullptr;
}

kite::Node* listDataInLoad(const std::string& list) {
  const std::string bytes = contentOf(list);
  kite::LoadAllowance::Scope load(list);
  const kite::ValueMap dictionary =
      kite::FileUtils::getInstance()->getValueMapFromData(bytes.data(), int(bytes.size()));
  kite::ParticleSystemQuad* system = kite::ParticleSystemQuad::create();
  const bool made = system != nullptr && !dictionary.empty() && system->initWithDictionary(dictionary, "");
  return load.prepareNodes() && made ? system : nullptr;
}

}  // namespace hostile_loads
