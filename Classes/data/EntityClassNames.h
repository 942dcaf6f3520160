#pragma once
// The class names of entity types 0 to 28, in type order: the entity
// catalogue's records, the factory's names and the level files' "className"
// all use them. Depends on nothing, so the resource generator shares it.
namespace entity_class_names {

constexpr int kCount = 29;

constexpr const char* const kNames[kCount] = {
    "HeroBase",           "EntityExit",          "EntityLand",           "EntityBox",
    "EntityDynamicTrack", "EntityStoneHammer",   "EntityLadder",         "EntityDynamicPeaShooter",
    "EntityDynamicRabbit", "EntityDynamicCloud", "EntityBlock",          "EntityRig",
    "EntityDynamicSlime", "EntityGoldCoin",      "EntitySpiderNet",      "EntityFireFlower",
    "EntityRainyCloud",   "EntityStar",          "EntityBook",           "EntityArrow",
    "EntityPlatform",     "EntityUnrealBrick",   "EntityColorCtrlBrick", "EntityColorCtrl",
    "EntityDynamicCannon", "TextureObjGrass",    "EntityKey",            "EntityDoor",
    "EntityIceLand"};

}  // namespace entity_class_names
