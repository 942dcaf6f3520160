#pragma once
// The bunnies as engine sprites: N sprites of one texture, either directly
// under the scene (plain) or under one sprite batch node (batch).
#include <vector>

#include "BunnySimulation.h"

namespace kite {
class Director;
class Sprite;
}  // namespace kite

namespace bunnymark {

class EngineBunnyScene {
 public:
  // Builds the scene on the director, which must already have its view, and
  // makes it the running scene; false when anything cannot be made.
  bool init(kite::Director* director, int width, int height, int count, bool batched);
  // Moves every sprite to its bunny's place.
  void place(const std::vector<Bunny>& bunnies);

 private:
  float _height = 0;
  // Owned by the scene graph.
  std::vector<kite::Sprite*> _sprites;
};

}  // namespace bunnymark
