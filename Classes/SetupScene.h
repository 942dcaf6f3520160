#pragma once
// The town's set-up page of the hero and the fairy. The town menu places it
// beside its own layout, attaches its back button and calls showLayer and
// hideLayer around its slides. For now the layout with its back button.
#include <functional>

#include "ScreenLayer.h"

namespace kite::ui {
class Button;
}

class SetupScene : public ScreenLayer<SetupScene> {
 public:
  bool init() override;

  // Called when the page has slid into view, and after it has slid away.
  void showLayer();
  void hideLayer();

  // The parent attaches its handler.
  kite::ui::Button* backButton = nullptr;
  // Told, with the page as sender, when the chosen fairy or its level changed.
  std::function<void(kite::Ref*)> changeCallback;

 private:
  kite::Node* root = nullptr;
};
