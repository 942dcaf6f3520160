#pragma once
// A text drawn one quad per byte straight from a grid of equal cells in one
// texture, the cells in character-code order from a first character. No
// font atlas and no layout: one line, every character one cell wide.
#include <string>

#include "2d/AtlasNode.h"
#include "base/Protocols.h"

namespace kite {

class Texture2D;

class LabelAtlas : public AtlasNode, public LabelProtocol {
 public:
  // A new, empty, autoreleased label; initWithString sets it up.
  static LabelAtlas* create();

  // False when the atlas node cannot be set up, or when the text, set
  // inside a load, is refused by it.
  bool initWithString(const std::string& text, Texture2D* texture, int itemWidth, int itemHeight,
                      int startCharMap);

  std::string getDescription() const override;
  void updateColor() override;
  void updateAtlasValues() override;

  // Text set inside a load draws its letters from it (LoadAllowance
  // LETTERS); a refused text leaves the label as it was.
  void setString(const std::string& text) override;
  const std::string& getString() const override { return _string; }

 protected:
  LabelAtlas() = default;

 private:
  void applyString(const std::string& text);

  std::string _string;
  char _mapStartChar = 0;
};

}  // namespace kite
