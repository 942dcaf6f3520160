#pragma once
// The town's set-up page of the hero and the chosen fairy: the fairy's
// animation, skills, level, hearts, luck and the attribute bars, with the
// fairy selection layer beside it. The town menu places it beside its own
// layout, attaches its back button and calls showLayer and hideLayer around
// its slides.
#include <functional>

#include "screens/ScreenLayer.h"
#include "base/Vector.h"
#include "ui/Widget.h"

namespace kite::ui {
class Button;
class Layout;
}  // namespace kite::ui
namespace rig {
class SkeletonAnimation;
}
class SelectSpriteScene;

class SetupScene : public ScreenLayer<SetupScene> {
 public:
  static constexpr float kSlideSeconds = 0.4f;
  static constexpr float kPageWidth = 1280;
  static constexpr float kSkillInfoOffset = 200;
  static constexpr float kTailY = 16;

  ~SetupScene() override;
  bool init() override;

  // Fills every widget from the data file.
  void updateInfo();
  // Called when the page has slid into view, and after it has slid away.
  void showLayer();
  void hideLayer();
  // The selection layer's change, passed on to the parent.
  void onSpriteChanged(kite::Ref* sender);

  void changeButtonOnTouch(kite::Ref* sender, kite::ui::Widget::TouchEventType type);
  void allSkillButtonOnTouch(kite::Ref* sender, kite::ui::Widget::TouchEventType type);
  void glyphButtonOnTouch(kite::Ref* sender, kite::ui::Widget::TouchEventType type);
  void glyphItemOnTouch(kite::Ref* sender, kite::ui::Widget::TouchEventType type);
  void skillButtonOnTouch(kite::Ref* sender, kite::ui::Widget::TouchEventType type);
  void selectBackButtonOnTouch(kite::Ref* sender, kite::ui::Widget::TouchEventType type);

  // The parent attaches its handler.
  kite::ui::Button* backButton = nullptr;
  // Told, with the page as sender, when the chosen fairy or its level changed.
  std::function<void(kite::Ref*)> changeCallback;

  kite::Node* getRoot() const { return root; }
  kite::Node* getSkillInfoNode() const { return skillInfoNode; }
  SelectSpriteScene* getSelectLayer() const { return selectLayer; }
  rig::SkeletonAnimation* getFairyRig() const { return fairyRig; }

 private:
  // Children of root that the fades and the hiding leave alone.
  bool fadesWithContent(kite::Node* child) const;

  kite::Node* root = nullptr;
  kite::Node* skillInfoNode = nullptr;
  kite::ui::Layout* fairyPanel = nullptr;
  rig::SkeletonAnimation* fairyRig = nullptr;
  SelectSpriteScene* selectLayer = nullptr;
  kite::Vector<kite::ui::Button*> glyphButtons;
};
