#pragma once
// The level-start story dialogue: the level's unseen lines one at a time,
// each with its speaker's portrait, a tap for the next, and the box closes
// after the last. Each line is marked seen in the data file the moment it
// shows, so a level's dialogue plays once.
#include <vector>

#include "data/DataModels.h"
#include "screens/PopBase.h"

namespace kite {
namespace ui {
class ImageView;
class Text;
}  // namespace ui
}  // namespace kite

class PopDialogLayer : public PopBase {
 public:
  static constexpr const char* kLayoutFile = "KiteRes/DialogLayer.ksb";
  static constexpr const char* kArrowsFile = "KiteRes/Armatures/DialogArrows.ksb";
  // The arrow marker's place while a fairy or the hero speaks, as fractions
  // of the visible area.
  static constexpr float kArrowsFairyX = 0.3f;
  static constexpr float kArrowsHeroX = 0.8f;
  static constexpr float kArrowsY = 0.1f;

  static PopDialogLayer* create();

  // The layout, its three widgets and the looping arrow marker.
  bool init() override;
  // Takes the level's unseen lines and shows the first; without any the
  // box removes itself.
  void showDialog(int level);
  // Shows the next line and marks it seen, or closes after the last.
  void showNextDialog();
  // Every tap shows the next line.
  bool onTouchBegan(kite::Touch* touch, kite::Event* event) override;

  const std::vector<DialogModel*>& getDialogs() const { return dialogs; }
  int getIndex() const { return index; }
  kite::Node* getArrows() const { return arrows; }
  kite::ui::ImageView* getHeroImage() const { return heroImage; }
  kite::ui::ImageView* getFairyImage() const { return fairyImage; }
  kite::ui::Text* getTextLabel() const { return textLabel; }

 private:
  PopDialogLayer() = default;

  kite::Node* root = nullptr;
  kite::Node* arrows = nullptr;
  kite::ui::ImageView* heroImage = nullptr;
  kite::ui::ImageView* fairyImage = nullptr;
  kite::ui::Text* textLabel = nullptr;
  // Records of DialogBLL's table, not owned.
  std::vector<DialogModel*> dialogs;
  int index = 0;
};
