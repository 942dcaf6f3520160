/*
 * Builds the on-screen stick in the lower left: a pad with four arrows for show, a knob, and a
 * swallowing touch listener. A touch that begins in the lower-left region is claimed. On each
 * begin and move, aim works out the direction angle for the controller's direction bits and moves
 * the knob a fixed reach toward the finger. End or cancel returns the knob home and clears the
 * direction.
 */
#include "hud/Joypad.h"

#include <cmath>
#include <new>

#include "screens/LayoutPoints.h"
#include "stage/GameBLL.h"
#include "2d/Sprite.h"
#include "base/Create.h"
#include "base/Director.h"
#include "base/EventDispatcher.h"
#include "base/EventListenerTouch.h"
#include "base/Touch.h"
#include "ui/Button.h"

namespace {

constexpr const char* kPadPicture = "KiteRes/imgs/ui/btn_controller01.png";
constexpr const char* kKnobPicture = "KiteRes/imgs/ui/btn_controller02.png";
constexpr const char* kArrowPicture = "KiteRes/imgs/ui/btn_controller03.png";
constexpr const char* kArrowPressedPicture = "KiteRes/imgs/ui/btn_controller04.png";

// Where one arrow sits, as fractions of the pad's size, with its horizontal scale and rotation.
// The left arrow is the right one mirrored by a scaleX of -1.
struct ArrowPlace {
  float fx;
  float fy;
  float scaleX;
  float rotation;
};

// Right, left, up, down.
constexpr ArrowPlace kArrows[] = {
    {0.95f, 0.5f, 1.0f, 0.0f}, {0.05f, 0.5f, -1.0f, 0.0f}, {0.5f, 0.95f, 1.0f, 270.0f}, {0.5f, 0.05f, 1.0f, 90.0f}};

}  // namespace

Joypad* Joypad::create() {
  return kite::finishCreate(new (std::nothrow) Joypad(), [](Joypad* joypad) { return joypad->init(); });
}

Joypad::Joypad() : winSize(kite::Director::getInstance()->getWinSize()) {}

bool Joypad::init() {
  if (!kite::Layer::init()) return false;
  // Touch locations are measured against this point when working out angles and knob offsets.
  basePosition = kite::Vec2(170, 150);
  setPosition(basePosition);
  kite::Sprite* pad = kite::Sprite::create(kPadPicture);
  if (pad == nullptr) pad = kite::Sprite::create();
  for (const ArrowPlace& place : kArrows) {
    kite::ui::Button* arrow = kite::ui::Button::create(kArrowPicture);
    if (arrow == nullptr) continue;
    arrow->loadTexturePressed(kArrowPressedPicture);
    // The pad's own listener steers: an arrow taking the touch would swallow
    // it before the pad saw it.
    arrow->setTouchEnabled(false);
    arrow->setPosition(getNodeRatioPoint(pad, place.fx, place.fy));
    arrow->setScaleX(place.scaleX);
    arrow->setRotation(place.rotation);
    pad->addChild(arrow);
  }
  addChild(pad, kPadZOrder);
  knob = kite::Sprite::create(kKnobPicture);
  if (knob == nullptr) knob = kite::Sprite::create();
  addChild(knob, kPadZOrder);
  // The knob's rest point: aim offsets from it and releaseKnob returns to it.
  knobHome = knob->getPosition();
  registerTouchListener();
  return true;
}

void Joypad::registerTouchListener() {
  auto* listener = kite::EventListenerTouchOneByOne::create();
  listener->setSwallowTouches(true);
  listener->onTouchBegan = [this](kite::Touch* touch, kite::Event* event) { return onTouchBegan(touch, event); };
  listener->onTouchMoved = [this](kite::Touch* touch, kite::Event* event) { onTouchMoved(touch, event); };
  listener->onTouchEnded = [this](kite::Touch* touch, kite::Event* event) { onTouchEnded(touch, event); };
  // A touch the platform takes away must not leave the hero walking.
  listener->onTouchCancelled = [this](kite::Touch* touch, kite::Event* event) { onTouchCancelled(touch, event); };
  getEventDispatcher()->addEventListenerWithSceneGraphPriority(listener, this);
}

bool Joypad::onTouchBegan(kite::Touch* touch, kite::Event* /*event*/) {
  const kite::Vec2 p = touch->getLocation();
  // Only touches in the window's bottom-left part are claimed. In a 1280 by 720 window that means
  // x up to about 232.7 and y up to about 205.7. Other touches pass on to listeners behind.
  if (static_cast<double>(p.x) > winSize.width / 5.5 || static_cast<double>(p.y) > winSize.height / 3.5)
    return false;
  aim(p);
  // The first touch adds its direction to the held bits, and later moves replace it through
  // setDirectionByAngle.
  if (GameBLL* controller = GameBLL::getInstanceIfExists()) controller->addDirectionByAngle(directionAngle);
  return true;
}

void Joypad::onTouchMoved(kite::Touch* touch, kite::Event* /*event*/) {
  aim(touch->getLocation());
  if (GameBLL* controller = GameBLL::getInstanceIfExists()) controller->setDirectionByAngle(directionAngle);
}

void Joypad::onTouchEnded(kite::Touch* /*touch*/, kite::Event* /*event*/) { releaseKnob(); }

void Joypad::onTouchCancelled(kite::Touch* /*touch*/, kite::Event* /*event*/) { releaseKnob(); }

void Joypad::releaseKnob() {
  knob->setPosition(knobHome);
  if (GameBLL* controller = GameBLL::getInstanceIfExists()) controller->clearDirection();
}

// The angle is in radians, from acos of dx over the distance, and is negated when the target lies
// below from. From (0, 0) to (0, -10) gives acos(0) = π/2, negated to -π/2. Callers keep the
// points apart, as equal points make the distance zero.
float Joypad::getAngle(const kite::Vec2& from, const kite::Vec2& to) {
  const float dx = to.x - from.x;
  const float dy = from.y - to.y;
  const float distance = static_cast<float>(std::sqrt(static_cast<double>(dx) * dx + static_cast<double>(dy) * dy));
  const float angle = std::acos(dx / distance);
  return from.y > to.y ? -angle : angle;
}

kite::Vec2 Joypad::getKnobOffset(const kite::Vec2& from, const kite::Vec2& to) {
  // Equal points leave the knob at home and keep getAngle from dividing by zero.
  if (from == to) return kite::Vec2::ZERO;
  const float angle = getAngle(from, to);
  return kite::Vec2(std::cos(angle) * kKnobReach, std::sin(angle) * kKnobReach);
}

void Joypad::aim(const kite::Vec2& location) {
  const kite::Vec2 v = location - basePosition;
  // Multiplying by -57.29577951 turns radians into degrees that run clockwise, and negative
  // results wrap into 0 to 360. A touch straight below the base gives atan2 = -π/2, hence 90,
  // which IUIControl maps to the down bit.
  directionAngle = static_cast<float>(std::atan2(v.y, v.x) * -57.29577951);
  if (directionAngle < 0.0f) directionAngle += 360.0f;
  // knobAngle keeps its last value when the touch sits exactly on the base point.
  if (location != basePosition) knobAngle = getAngle(basePosition, location);
  // The knob always moves the full reach, however far the finger is. A touch 10 or 100 pixels
  // right of the base both put the knob kKnobReach right of home.
  knob->setPosition(knobHome + getKnobOffset(basePosition, location));
}
