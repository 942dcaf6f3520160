#pragma once
// The stage map's small panel of the focused level's best stored result:
// its four score parts, their total and the grade picture. Hidden just
// outside the right edge; shown, it slides in with an elastic stop.
#include "data/DataModels.h"
#include "2d/Layer.h"

namespace kite {
namespace ui {
class ImageView;
}
}  // namespace kite

class HistoryLayer : public kite::Layer {
 public:
  static HistoryLayer* create();

  ~HistoryLayer() override;
  bool init() override;

  // The panel just outside the right edge of the design width.
  void hideHistory();
  // Fills the panel from the record (read during the call only) and slides
  // it in by its own width. Call hideHistory first.
  void showHistory(const LevelModel* level);

  kite::ui::ImageView* getPanel() const { return panel; }

 private:
  HistoryLayer() = default;

  kite::Node* root = nullptr;
  kite::ui::ImageView* panel = nullptr;
};
