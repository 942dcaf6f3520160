#pragma once
// The book (type 18): a hazard that lies closed for 2 s, opens for 2 s and
// closes for 2 s, over and over. A hero contact that begins while it opens
// or closes hurts the hero; closed it is harmless. Its static box widens
// with the phase, changed in place between world steps.
#include "entities/EntityBase.h"

namespace kite {
class Sprite;
}
class ZQActionTimeLine;

class EntityBook : public EntityBase {
 public:
  static constexpr const char* kAnimationFile = "KiteRes/Armatures/BookArmatures.ksb";
  static constexpr const char* kPicture = "KiteRes/imgs/objects/book/book_close/book_close04.png";
  static constexpr int kPictureZOrder = 10000000;
  static constexpr float kPhaseSeconds = 2.0f;
  static constexpr int kOpenLastFrame = 50;
  static constexpr int kCloseLastFrame = 30;
  // Half the box's width in each phase, and its half height, as shares of
  // the closed picture's size.
  static constexpr float kClosedHalfWidth = 0.15f;
  static constexpr float kOpeningHalfWidth = 0.35f;
  static constexpr float kClosingHalfWidth = 0.5f;
  static constexpr float kHalfHeight = 0.3f;

  static EntityBook* create();

  ~EntityBook() override;

  // The animations, the closed picture, then the closed phase.
  bool init() override;
  // Starts the wait for the next phase when it was asked for off stage.
  void onEnter() override;
  // The animations and the picture face right when true, left when false.
  void setFlipX(bool flip) override;
  void setPositionFromBody(const kite::Vec2& position) override { setPosition(position); }
  void setRotationFromBody(float degrees) override { setRotation(degrees); }
  // A box of the closed size.
  b2Body* createBody() override;
  int getType() override { return 18; }
  // A new hero contact hurts while the book moves.
  void beginContact(EntityBase* other, b2Contact* contact) override;
  void setEditorPosition(const kite::Vec2& position) override { setPosition(position); }
  bool containsPoint(const kite::Vec2& point) override;

  // The three phases; each starts the next 2 s later.
  void stand();
  void turn();
  void close();

  bool isHarmful() const { return harmful; }
  kite::Sprite* getPicture() const { return picture; }
  kite::Node* getArmature() const { return armature; }

 private:
  // Shows only the armature's child of that animation and plays its frames
  // 0 to lastFrame once.
  void playPhase(const char* animation, int lastFrame);
  using Phase = void (EntityBook::*)();
  // The next phase after 2 s, on the book itself so a pause holds it. Off
  // stage the wait starts on entering it: a running action would hold a
  // book that never gets there.
  void after(Phase next);
  void startWaiting();
  // The first fixture's box, in place; nothing without a body.
  void resizeBox(float halfWidthShare);

  bool harmful = false;
  kite::Sprite* picture = nullptr;
  kite::Node* armature = nullptr;
  ZQActionTimeLine* timeline = nullptr;
  // The phase to wait for once the book is on stage.
  Phase waitingPhase = nullptr;
};
