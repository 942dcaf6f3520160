#pragma once
// Stage objects by class name, as level files and the catalogue name them,
// and fairies by number. Each entity class joins the factory from its own
// source file with KITE_REGISTER_ENTITY(ClassName); classes that are never
// created from a level file (bullets, power sensors, rain drops, the card
// projectile, the world frame) do not join, so their names give null.
#include <string>

class EntityBase;
class PetBase;

using EntityCreator = EntityBase* (*)();

class EntityFactory {
 public:
  // Keeps the first creator registered under a name; answers whether this
  // one was kept.
  static bool registerClass(const std::string& className, EntityCreator creator);
  // The creator of a registered class, or null.
  static EntityCreator findCreator(const std::string& className);
};

// A new autoreleased entity of the class, or null for a name the factory
// does not know (or when the class's create fails).
EntityBase* createEntityByClassName(const std::string& className);

// Fairy 0 to 3; null for any other number.
PetBase* createPetByIndex(int index);

// Registers ClassName::create under its own name at static initialisation.
#define KITE_REGISTER_ENTITY(ClassName)                                                           \
  namespace {                                                                                     \
  const bool ClassName##EntityRegistered =                                                        \
      EntityFactory::registerClass(#ClassName, []() -> EntityBase* { return ClassName::create(); }); \
  }
