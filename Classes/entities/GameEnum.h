#pragma once
// Entity type numbers and the collision filter every entity body follows.
#include <box2d/box2d.h>

class EntityBase;

class GameEnum {
 public:
  // Type numbers with a rule of their own; the rest index the catalogue too.
  static constexpr int kTypeHero = 0;
  static constexpr int kTypeBox = 3;
  // Types 0 to 28 have a catalogue record and a place in the factory.
  static constexpr int kCatalogueTypeCount = 29;

  // Group -(type + 1), so two entities of one type never collide, except that
  // each call for a box takes a group of its own from a process-wide counter
  // (-10004, -10005, ...), so boxes do collide; category 1 for the hero and 4
  // otherwise; mask 0xFFFF.
  static b2Filter getb2Group(int type);
  // The filter of the entity's type and the entity as the fixture's user data.
  static void applyEntityFilter(b2FixtureDef& def, EntityBase* entity);
};
