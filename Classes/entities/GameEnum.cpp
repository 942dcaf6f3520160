#include "entities/GameEnum.h"

#include "Box2dCompat.h"
#include "entities/EntityBase.h"

namespace game_enum_detail {

// Never reset: every box of the run gets a group no other body has.
int EntityBoxGroupID = -10000;

}  // namespace game_enum_detail

b2Filter GameEnum::getb2Group(int type) {
  b2Filter filter;
  int group = ~type;
  if (type == kTypeBox) {
    group = game_enum_detail::EntityBoxGroupID - 4;
    --game_enum_detail::EntityBoxGroupID;
  }
  filter.groupIndex = static_cast<int16_t>(group);
  filter.categoryBits = type == kTypeHero ? 1 : 4;
  filter.maskBits = 0xFFFF;
  return filter;
}

void GameEnum::applyEntityFilter(b2FixtureDef& def, EntityBase* entity) {
  def.filter = getb2Group(entity->getType());
  box2d_compat::setUserEntity(def, entity);
}
