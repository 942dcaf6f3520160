/*
 * Keeps a name-to-creator table that registrations fill during static initialisation and that
 * level loading searches by class name. Fairies come from a fixed switch instead. Null creators
 * are refused, the first creator under a name wins, and unknown names yield null.
 */
#include "entities/EntityFactory.h"

#include <unordered_map>

#include "entities/EntityBase.h"
#include "hero/EntityDogSprite.h"
#include "hero/EntityMagicSprite.h"
#include "hero/EntitySprite.h"
#include "hero/EntityTimeSprite.h"
#include "base/Log.h"

namespace entity_factory_detail {

// Built on first use, so registrations from any file's static initialiser
// find it in place.
std::unordered_map<std::string, EntityCreator>& creators() {
  static std::unordered_map<std::string, EntityCreator> table;
  return table;
}

}  // namespace entity_factory_detail

bool EntityFactory::registerClass(const std::string& className, EntityCreator creator) {
  if (creator == nullptr) return false;
  // emplace never overwrites an existing key, and .second is false when the name was already
  // there.
  const bool kept = entity_factory_detail::creators().emplace(className, creator).second;
  if (!kept) kite::log("EntityFactory: %s is registered twice; the first one stays", className.c_str());
  return kept;
}

EntityCreator EntityFactory::findCreator(const std::string& className) {
  const auto& table = entity_factory_detail::creators();
  const auto found = table.find(className);
  return found == table.end() ? nullptr : found->second;
}

EntityBase* createEntityByClassName(const std::string& className) {
  const EntityCreator creator = EntityFactory::findCreator(className);
  // A null creator yields null without any call.
  return creator != nullptr ? creator() : nullptr;
}

PetBase* createPetByIndex(int index) {
  // Only indices 0 to 3 map to a fairy class.
  switch (index) {
    case 0:
      return EntitySprite::create();
    case 1:
      return EntityDogSprite::create();
    case 2:
      return EntityMagicSprite::create();
    case 3:
      return EntityTimeSprite::create();
    default:
      return nullptr;
  }
}
