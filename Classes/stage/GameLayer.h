#pragma once
// The layer one child level is played in: the map panel of the level's
// layout and, as children, every entity of the level. The camera follows
// the hero by moving this layer, clamped to the map.
#include <vector>

#include "data/DataModels.h"
#include "2d/Layer.h"
#include "math/Geometry.h"
#include "renderer/CustomCommand.h"

namespace kite {
namespace ui {
class Layout;
}
}  // namespace kite
class ZQBox2d;

class GameLayer : public kite::Layer {
 public:
  // Past this many pixels before the map's right edge the hero has reached
  // its end.
  static constexpr float kMapEndMargin = 60.0f;

  static GameLayer* create(LevelModel* level);
  GameLayer();
  ~GameLayer() override;

  void onEnterTransitionDidFinish() override;
  void draw(kite::Renderer* renderer, const kite::Mat4& transform, uint32_t flags) override;
  virtual bool getStateFlag() { return stateFlag; }
  virtual void setStateFlag(bool flag) { stateFlag = flag; }
  // Loads the map of the record's MapFile and starts the stage music.
  // Without a readable map holding "Panel_1" the layer stays empty, with a
  // log line, and the map is the window's size.
  virtual bool init(LevelModel* level);

  // Keeps the hero in the middle of the screen except near the map's edges;
  // past the last screen of the map the HUD shows its "Go" hint.
  void followHero();
  // The hero's x beyond the map's width less kMapEndMargin.
  bool isHeroAtMapEnd();
  // Stops every action and scheduled callback of the layer and its entities
  // and forgets the physics world, which is about to go.
  void stopPlay();

  const kite::Size& getMapSize() const { return mapSize; }
  kite::ui::Layout* getMapPanel() const { return mapPanel; }

 private:
  using kite::Layer::init;

  bool stateFlag = true;
  std::vector<kite::Node*> unusedNodes;
  kite::Size mapSize;
  kite::Size winSize;
  kite::CustomCommand debugCommand;
  kite::ui::Layout* mapPanel = nullptr;
  kite::ui::Layout* mapPanelLookup = nullptr;
  ZQBox2d* box2d = nullptr;
};
