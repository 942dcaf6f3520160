/*
 * The player's hero: a physics body driven each frame by its behaviour tree, an armature whose
 * animations follow the action state, HP with invincibility, and the chosen fairy. update ticks
 * the tree, which reads updateAIInput and getActionData and hands its output to applyActionData.
 * That call changes the state through changeActionState and moves the body. Contacts maintain the
 * touched-entity list in the AI input, which the tree, the ice tests and the landing check read.
 */
#include "hero/HeroBase.h"

#include <algorithm>
#include <cmath>
#include <new>

#include "Box2dCompat.h"
#include "ZQBox2d.h"
#include "data/DataFile.h"
#include "data/DataRecordCodec.h"
#include "data/HeroModelBLL.h"
#include "data/PlayerModelBLL.h"
#include "entities/EntityFactory.h"
#include "entities/GameEnum.h"
#include "hero/HeroBehaviourTree.h"
#include "hero/HeroBuffManager.h"
#include "hero/PetBase.h"
#include "hud/GameUILayer.h"
#include "stage/GameBLL.h"
#include "2d/ActionInstant.h"
#include "2d/ActionInterval.h"
#include "base/Create.h"
#include "base/Log.h"
#include "editor-support/armature/Armature.h"
#include "editor-support/armature/ArmatureAnimation.h"
#include "editor-support/armature/ArmatureDataManager.h"
#include "platform/FileUtils.h"

namespace {

constexpr int kIceLandType = 28;
constexpr int kLandType = 2;
constexpr int kCardType = 1001;
constexpr int kPetZOrder = 10000000;

// Null when no game exists yet or it has no UI layer, so HUD updates are skipped without error.
GameUILayer* heroHud() {
  GameBLL* game = GameBLL::getInstanceIfExists();
  return game != nullptr ? game->getGameUILayer() : nullptr;
}

}  // namespace

HeroBase* HeroBase::create() {
  return kite::finishCreate(new (std::nothrow) HeroBase(), [](HeroBase* hero) { return hero->init(); });
}

// The hero model comes from the data file when it loads; otherwise heroModel keeps its defaults.
HeroBase::HeroBase() : MouseJointBaseObject(this), behaviourTree(new HeroBehaviourTree(this)) {
  if (HeroModelBLL* heroes = HeroModelBLL::create(dataFilePath(kDataFileVersion))) {
    if (const HeroModel* record = heroes->getModel()) heroModel = *record;
  }
  _contactEnabled = true;
  _solveEnabled = true;
}

HeroBase::~HeroBase() {
  delete behaviourTree;
  if (pet != nullptr) pet->release();
}

bool HeroBase::init() {
  if (!EntityBase::init()) return false;
  // Registered only when present: a file once registered is never read
  // again, and a later stage may find it.
  if (!kite::FileUtils::getInstance()->fullPathForFilename(kArmatureFile).empty())
    editor::ArmatureDataManager::getInstance()->addArmatureFileInfo(kArmatureFile);
  armature = editor::Armature::create(kArmatureName);
  if (armature != nullptr) {
    armature->setPosition(kite::Vec2(0.0f, kArmatureOffsetY));
    addChild(armature);
    armature->getAnimation()->setMovementEventCallFunc(
        [this](editor::Armature* source, editor::MovementEventType type, const std::string& name) {
          onMovementEvent(source, type, name);
        });
  } else {
    kite::log("HeroBase: no armature \"%s\" in %s", kArmatureName, kArmatureFile);
  }
  // The chosen fairy straight from the data file, which the player's
  // choices are saved to at once.
  PlayerModelBLL* players = PlayerModelBLL::create(dataFilePath(kDataFileVersion));
  const PlayerModel* player = players != nullptr ? players->getModel() : nullptr;
  // The fairy is retained here and released in the destructor, so it survives being moved between
  // layers by attachPet.
  pet = player != nullptr ? createPetByIndex(player->SpriteIndex) : nullptr;
  if (pet != nullptr) pet->retain();
  // HP starts full whatever the record held. The tree is built before the first state change,
  // which plays the stand animation.
  heroModel.Hp = heroModel.MaxHp;
  behaviourTree->build();
  changeActionState(HeroActionState::Stand);
  return true;
}

void HeroBase::update(float dt) {
  // A dead hero's tree and fairy stay frozen until revive changes the state.
  if (actionState == HeroActionState::Die) return;
  behaviourTree->tick(dt);
  if (pet != nullptr) pet->update(dt);
}

b2Body* HeroBase::createBody() {
  b2World* world = GameBLL::getInstance()->getWorld();
  if (world == nullptr) return nullptr;
  b2BodyDef def;
  def.type = b2_dynamicBody;
  def.position = ZQBox2d::pixelsToMetres(getPosition());
  // Sleep is turned off, so the body keeps receiving forces and contacts while it rests.
  def.allowSleep = false;
  def.awake = true;
  box2d_compat::setActive(def, true);
  def.bullet = false;
  def.gravityScale = 1.0f;
  box2d_compat::setUserEntity(def, this);
  _body = world->CreateBody(&def);
  // Fixed rotation keeps the box upright however it is hit.
  _body->SetFixedRotation(true);

  // A box without area would abort inside the physics library.
  if (_entityModel.EntitySizeWidth <= 0.0f || _entityModel.EntitySizeHeigth <= 0.0f) {
    kite::log("HeroBase: record size %g x %g; no fixture", _entityModel.EntitySizeWidth, _entityModel.EntitySizeHeigth);
    return _body;
  }
  b2PolygonShape box;
  // SetAsBox takes half extents, so the box is twice the record's width and height.
  box.SetAsBox(_entityModel.EntitySizeWidth / ZQBox2d::kPixelsPerMetre,
               _entityModel.EntitySizeHeigth / ZQBox2d::kPixelsPerMetre);
  b2FixtureDef fixture;
  fixture.shape = &box;
  fixture.friction = 1.0f;
  fixture.restitution = 0.0f;
  fixture.density = 1.0f;
  fixture.isSensor = false;
  GameEnum::applyEntityFilter(fixture, this);
  _body->CreateFixture(&fixture);
  return _body;
}

void HeroBase::setBodyBox(float halfHeightScale, const b2Vec2& centre) {
  // Only the first fixture is reshaped, and only if it is a polygon.
  if (_body == nullptr || _body->GetFixtureList() == nullptr) return;
  b2Shape* shape = _body->GetFixtureList()->GetShape();
  if (shape->GetType() != b2Shape::e_polygon) return;
  // Only the half height is scaled. A scale of 0.75 with centre (0, -0.5) m gives the shorter,
  // lowered box used for crouching.
  static_cast<b2PolygonShape*>(shape)->SetAsBox(
      _entityModel.EntitySizeWidth / ZQBox2d::kPixelsPerMetre,
      _entityModel.EntitySizeHeigth * halfHeightScale / ZQBox2d::kPixelsPerMetre, centre, 0.0f);
}

void HeroBase::playAnimation(const std::string& name) {
  // Asking for the name already playing does nothing, so repeat calls do not restart the
  // animation.
  if (name == currentAnimation) return;
  currentAnimation = name;
  if (armature != nullptr) armature->getAnimation()->play(name, -1, -1);
}

void HeroBase::onMovementEvent(editor::Armature* /*armature*/, editor::MovementEventType type,
                               const std::string& name) {
  // Both a one-shot clip's end and a loop's completion count as an animation end.
  if (type == editor::MovementEventType::COMPLETE || type == editor::MovementEventType::LOOP_COMPLETE)
    onAnimationEnd(name);
}

void HeroBase::onAnimationEnd(const std::string& name) {
  // The landing's end clip and the hit reaction return the hero to standing; other clips end
  // without a state change.
  if (name == "test_jumpfallEnd" || name == "test_beattack") changeActionState(HeroActionState::Stand);
}

bool HeroBase::isTouchingType(int type) const { return aiInput->findTouchingOfType(type) != nullptr; }

void HeroBase::changeActionState(int state) {
  // previousActionState gets the state being left. After Land it ends up as Land, because Land
  // goes straight on to Move.
  previousActionState = actionState;
  actionState = state;
  // Each change first restores the full box, so only Crouch keeps the smaller one.
  setBodyBox(1.0f, b2Vec2(0.0f, 0.0f));
  switch (state) {
    case HeroActionState::Jump:
      jump();
      playAnimation("test_jump");
      break;
    case HeroActionState::JumpFall:
      // DownSpeed serves as the gravity scale while falling; Land resets it to 1.
      if (_body != nullptr) _body->SetGravityScale(heroModel.DownSpeed);
      playAnimation("test_jumpfall");
      break;
    case HeroActionState::Land:
      if (_body != nullptr) _body->SetGravityScale(1.0f);
      changeActionState(HeroActionState::Move);
      break;
    case HeroActionState::Crouch:
      playAnimation("test_down");
      setBodyBox(0.75f, b2Vec2(0.0f, -0.5f));
      break;
    case HeroActionState::Stand:
      playAnimation("test_stand");
      // Ice keeps the slide going.
      if (_body != nullptr && _body->GetType() != b2_staticBody && !isTouchingType(kIceLandType))
        _body->SetLinearVelocity(b2Vec2(0.0f, 0.0f));
      break;
    case HeroActionState::Die:
      playAnimation("test_die");
      break;
    case HeroActionState::Move:
      playAnimation(HeroBuffManager::getInstance()->getTotalSpeed() > 0.0f ? "test_run" : "test_move");
      break;
    case HeroActionState::Climb:
      playAnimation("test_climb");
      break;
    case HeroActionState::Push:
      playAnimation("test_push");
      break;
    case HeroActionState::BeAttacked:
      // If the hero is already invincible, the running blink is kept rather than restarted.
      if (!invincible) setInvincible();
      playAnimation("test_beattack");
      break;
    default:
      break;
  }
}

void HeroBase::applyImpulse(const b2Vec2& impulse) {
  if (_body == nullptr || _body->GetType() != b2_dynamicBody) return;
  _body->SetAwake(true);
  _body->ApplyLinearImpulse(impulse, _body->GetWorldCenter(), true);
}

void HeroBase::move(int direction) {
  // The first move sets the facing too, whichever way it goes: the push
  // test and the push itself read it.
  if (direction != 0 && (direction != lastDirection || facing.x == 0.0f)) {
    lastDirection = direction;
    facing = kite::Vec2(static_cast<float>(direction), 0.0f);
    setFacing(facing);
  }
  if (_body == nullptr || _body->GetType() != b2_dynamicBody) return;
  // Buffs add to the base speed, and the result never drops below 1.
  const float speed = std::max(1.0f, heroModel.MoveSpeed + HeroBuffManager::getInstance()->getTotalSpeed());
  // The impulse is mass times the gap in horizontal velocity, so vx reaches direction*speed in one
  // step. For example, mass 2, speed 5, vx 1 and direction 1 give an impulse of 8, a change of 4,
  // and vx 5. Direction 0 stops the hero the same way.
  const b2Vec2 push(_body->GetMass() * (static_cast<float>(direction) * speed - _body->GetLinearVelocity().x), 0.0f);
  // On ice the same value is applied as a force, which changes velocity only over time, so the
  // hero accelerates and slides.
  if (isTouchingType(kIceLandType)) {
    _body->SetAwake(true);
    _body->ApplyForceToCenter(push, true);
  } else {
    applyImpulse(push);
  }
}

void HeroBase::jump() {
  if (_body == nullptr) return;
  const float m = _body->GetMass();
  const b2Vec2 v = _body->GetLinearVelocity();
  const float rise = heroModel.JumpHeight + HeroBuffManager::getInstance()->getTotalJump();
  // The vertical impulse sets vy to the jump height plus buffs. Horizontally, lastDirection 1
  // gives zero and keeps vx, while -1 gives -2*m*vx and turns vx into -vx.
  applyImpulse(b2Vec2(m * (v.x * static_cast<float>(lastDirection) - v.x), m * (rise - v.y)));
}

void HeroBase::pushMove() {
  if (_body == nullptr) return;
  const float m = _body->GetMass();
  const b2Vec2 v = _body->GetLinearVelocity();
  // Sets the horizontal velocity to facing.x * pushSpeed and the vertical velocity to zero in one
  // step.
  applyImpulse(b2Vec2(m * (facing.x * pushSpeed - v.x), m * (0.0f - v.y)));
}

void HeroBase::fallDown() {
  if (_body == nullptr || _body->GetType() == b2_staticBody) return;
  const b2Vec2 v = _body->GetLinearVelocity();
  // A sharp drop: vertical speed becomes -9 m/s and horizontal speed 1.5 times its current value.
  _body->SetLinearVelocity(b2Vec2(1.5f * v.x, -9.0f));
}

void HeroBase::setFacing(const kite::Vec2& direction) {
  if (armature != nullptr) armature->setScaleX(direction.x < 0.0f ? -1.0f : 1.0f);
}

void HeroBase::beginContact(EntityBase* other, b2Contact* contact) {
  // The world normal points from fixture A to fixture B; turned to point from
  // the hero to the other, so y < 0 means the other lies below.
  b2WorldManifold manifold;
  // A sensor's contact has no points and leaves the normal as it finds it.
  manifold.normal.SetZero();
  contact->GetWorldManifold(&manifold);
  // sign flips the normal when the hero is fixture B.
  const float sign = box2d_compat::userEntity(contact->GetFixtureA()) == this ? 1.0f : -1.0f;
  const kite::Vec2 normal(manifold.normal.x * sign, manifold.normal.y * sign);
  // Cards, and entities that are not solid for the hero, never enter the list. The normal is
  // stored on the other entity for the AI queries.
  if (other->isSolidForHero() && other->getType() != kCardType) {
    other->setHeroContactNormal(normal);
    addTouchingEntity(other);
  }
  // Entities with flag 3 never end a fall.
  if (other->getPropertyFlag3()) return;
  // An entity of land type counts as underfoot at any normal; anything else needs a normal y below
  // -0.95.
  const bool underfoot = normal.y < HeroAIInput::kUnderfootNormalY || other->getType() == kLandType;
  if (actionState == HeroActionState::JumpFall && underfoot) changeActionState(HeroActionState::Land);
}

// Removal runs for every entity, whether or not it had been added.
void HeroBase::endContact(EntityBase* other, b2Contact* /*contact*/) { aiInput->removeTouching(other); }

void HeroBase::addTouchingEntity(EntityBase* entity) {
  // addTouching refuses duplicates, so the log runs only when the list grows.
  if (aiInput->addTouching(entity)) kite::log("size:%d", static_cast<int>(aiInput->touching.size()));
}

void HeroBase::beAttacked(int kind) {
  if (actionState == HeroActionState::Die || invincible) return;
  // Kind 0 makes the hero jump without damage, and kind 12 is a hit with damage. Any other kind
  // does nothing.
  if (kind == 0) {
    changeActionState(HeroActionState::Jump);
  } else if (kind == HeroActionState::BeAttacked) {
    changeActionState(HeroActionState::BeAttacked);
    hurt(10);
    if (GameUILayer* hud = heroHud()) hud->playHurtEffect();
  }
}

void HeroBase::beAttackedFromSide(int away) {
  if (actionState == HeroActionState::Die || invincible) return;
  // The hit may kill the hero, so the state is checked again before the knock-back.
  beAttacked(HeroActionState::BeAttacked);
  if (actionState == HeroActionState::Die || _body == nullptr || _body->GetType() != b2_dynamicBody) return;
  _body->SetAwake(true);
  // The knock-back replaces the velocity outright; the sign of away picks the horizontal side.
  _body->SetLinearVelocity(b2Vec2(static_cast<float>(away) * kKnockBackSpeedX, kKnockBackSpeedY));
}

void HeroBase::hurt(int amount) {
  // The loss is a fixed share of MaxHp rather than amount, and the result is truncated. Less than
  // 1 HP left means death.
  const double next = std::trunc(static_cast<double>(heroModel.Hp) + heroModel.MaxHp * -kHitShare);
  if (next < 1.0) {
    heroModel.Hp = 0;
    changeActionState(HeroActionState::Die);
    GameBLL::getInstance()->heroDie();
  } else {
    heroModel.Hp = static_cast<int32_t>(next);
    // amount feeds only a fairy in skill mode 1. Its energy grows by that amount with no cap here,
    // and the HUD shows it as a percentage.
    if (pet != nullptr && pet->getSkillMode() == 1) {
      SpriteModel& fairy = pet->getSpriteModel();
      fairy.Energy += static_cast<float>(amount);
      if (GameUILayer* hud = heroHud()) hud->setSkillPercent(fairy.Energy / fairy.MaxEnergy * 100.0f);
    }
  }
  showHpOnHud();
}

void HeroBase::showHpOnHud() {
  if (GameUILayer* hud = heroHud()) hud->setHpPercent(getHpPercent());
}

void HeroBase::setInvincible() {
  // The blink of the fatal hit still runs when the hero is revived soon
  // after: at its end it would clear the revival's invincibility. Cut off
  // mid-blink, it leaves the visibility as it was, so he is shown first.
  if (kite::Action* earlier = getActionByTag(kInvincibleBlinkTag)) stopAction(earlier);
  setVisible(true);
  invincible = true;
  // Blinks for kInvincibleSeconds, then clears invincibility and makes the hero visible.
  kite::Action* blink = kite::Sequence::create(kite::Blink::create(kInvincibleSeconds, kInvincibleBlinks),
                                               kite::CallFunc::create([this]() {
                                                 invincible = false;
                                                 setVisible(true);
                                               }),
                                               nullptr);
  // Tagged so that a later call can find and stop it.
  blink->setTag(kInvincibleBlinkTag);
  runAction(blink);
}

void HeroBase::revive() {
  // Revival gives full HP, a standing state and a fresh spell of invincibility.
  heroModel.Hp = heroModel.MaxHp;
  if (GameUILayer* hud = heroHud()) hud->setHpPercent(100.0f);
  changeActionState(HeroActionState::Stand);
  setInvincible();
}

void HeroBase::setHp(int hp) {
  // Clamped to the range 1..MaxHp, so setHp cannot kill the hero. When MaxHp is below 1, the
  // result is 1.
  heroModel.Hp = std::max(1, std::min(hp, heroModel.MaxHp));
  showHpOnHud();
}

float HeroBase::getHpPercent() const {
  // Guards the division: a MaxHp of 0 or less reads as 0 %.
  if (heroModel.MaxHp <= 0) return 0.0f;
  return static_cast<float>(heroModel.Hp) / static_cast<float>(heroModel.MaxHp) * 100.0f;
}

void HeroBase::attachPet(kite::Node* layer) {
  if (pet == nullptr || layer == nullptr) return;
  // The fairy is taken off any earlier layer first, so attaching it again moves it rather than
  // adding it twice.
  pet->removeFromParentAndCleanup(true);
  pet->setLocalZOrder(kPetZOrder);
  pet->setOwner(this);
  layer->addChild(pet);
  if (GameUILayer* hud = heroHud()) {
    const SpriteModel& fairy = pet->getSpriteModel();
    // The HUD gets the fairy's current energy share and both skill icons together.
    hud->setSkillPercent(fairy.Energy / fairy.MaxEnergy * 100.0f);
    hud->setSkillButtonTextures(recordText(pet->getSkillModel().IconPath),
                                recordText(pet->getSkillModel().AltIconPath));
  }
}

void HeroBase::releasePetSkill() {
  if (pet != nullptr) pet->releaseSkill();
}

void HeroBase::onPetSkillTouch(int touchType) {
  if (pet != nullptr) pet->onSkillTouch(touchType);
}

bool HeroBase::containsPoint(const kite::Vec2& point) {
  // The position is the rectangle's corner, not its centre. A hero at (100, 50) picks points from
  // (100, 50) to (100 + kPickWidth, 50 + kPickHeight).
  return kite::Rect(getPosition().x, getPosition().y, kPickWidth, kPickHeight).containsPoint(point);
}

HeroAIInput* HeroBase::updateAIInput() {
  // Refreshes the input from the hero's own state. Without a body, the last recorded velocity
  // stays.
  aiInput->control = GameBLL::getInstance();
  aiInput->actionState = actionState;
  aiInput->previousActionState = previousActionState;
  aiInput->facingX = facing.x;
  if (_body != nullptr) {
    const b2Vec2 v = _body->GetLinearVelocity();
    aiInput->velocity = kite::Vec2(v.x, v.y);
  }
  return aiInput;
}

HeroActionData* HeroBase::getActionData() {
  // Each fetch resets the output to the current state and direction; climbOffset keeps its last
  // value.
  aiOutput->requestedState = aiInput->actionState;
  aiOutput->direction = lastDirection;
  return aiOutput;
}

void HeroBase::applyActionData(HeroActionData* output) {
  // The state changes first, and the action for the new state then runs in the same frame.
  if (output->requestedState != actionState) changeActionState(output->requestedState);
  switch (actionState) {
    case HeroActionState::Jump:
    case HeroActionState::JumpFall:
    case HeroActionState::Land:
    case HeroActionState::Move:
      move(output->direction);
      break;
    case HeroActionState::Stand:
      // A climbing joint is let go only here.
      destroyMouseJoint();
      break;
    case HeroActionState::Climb:
      // A near-zero offset leaves the joint target where it is.
      if (output->climbOffset.length() > 0.001f) setMouseJointTarget(output->climbOffset);
      break;
    case HeroActionState::Push:
      pushMove();
      break;
    default:
      break;
  }
}

namespace {

struct HeroConfigKey {
  const char* key;
  // Points to the float field of HeroModel that the key maps to.
  float HeroModel::*field;
};

const HeroConfigKey kHeroConfigKeys[] = {
    {"jumpDist", &HeroModel::JumpDist},   {"jumpHeight", &HeroModel::JumpHeight},
    {"moveSpeed", &HeroModel::MoveSpeed}, {"downSpeed", &HeroModel::DownSpeed},
    {"upSpeed", &HeroModel::UpSpeed},
};

}  // namespace

void HeroBase::loadConfig(kite::ValueMap& config) {
  EntityBase::loadConfig(config);
  // The subscript leaves a missing key in the map as null.
  for (const HeroConfigKey& entry : kHeroConfigKeys) {
    const kite::Value& value = config[entry.key];
    // A missing key leaves its field as loaded, so a config may set any subset of the five.
    if (!value.isNull()) heroModel.*entry.field = value.asFloat();
  }
}

void HeroBase::saveConfig(kite::ValueMap& config) {
  EntityBase::saveConfig(config);
  // All five keys are written every time.
  for (const HeroConfigKey& entry : kHeroConfigKeys) config[entry.key] = heroModel.*entry.field;
}

KITE_REGISTER_ENTITY(HeroBase)
