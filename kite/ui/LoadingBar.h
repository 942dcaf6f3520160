#pragma once
// kite::ui::LoadingBar: a progress bar showing 0 to 100 percent of its bar
// image, growing from the left or from the right. A plain image is cropped
// by shortening its sprite's texture rectangle; a nine-sliced image is
// stretched to a preferred width instead.
#include <cstdint>
#include <string>

#include "base/ObjectFactory.h"
#include "ui/Widget.h"

namespace kite {
namespace ui {

class Scale9Sprite;

class LoadingBar : public Widget {
 public:
  enum class Direction : int32_t { LEFT = 0, RIGHT = 1 };

  static LoadingBar* create();
  static Ref* createInstance();

  std::string getDescription() const override { return "LoadingBar"; }

  // An empty name is ignored.
  void loadTexture(const std::string& texture, TextureResType type = TextureResType::LOCAL);
  void setDirection(Direction direction);
  Direction getDirection() const { return _direction; }
  // Clamped to 0..100.
  void setPercent(float percent);
  float getPercent() const { return _percent; }
  void setScale9Enabled(bool enabled);
  bool isScale9Enabled() const { return _scale9Enabled; }
  void setCapInsets(const Rect& capInsets);
  const Rect& getCapInsets() const { return _capInsets; }

  void ignoreContentAdaptWithSize(bool ignore) override;
  Node* getVirtualRenderer() override;
  Size getVirtualRendererSize() const override { return _barRendererTextureSize; }

 protected:
  LoadingBar() = default;

  void onSizeChanged() override;
  void initRenderer() override;
  void adaptRenderers() override;
  Widget* createCloneInstance() override;
  void copySpecialProperties(Widget* model) override;

  // Crops (plain) or stretches (scale-9) the bar to the percent.
  void updateProgressBar();
  void setupTexture();
  void barRendererScaleChangedWithSize();
  void placeBarRenderer();

  Direction _direction = Direction::LEFT;
  float _percent = 100.0f;
  // The width 100 percent fills; 0 until the renderer is first fitted.
  float _totalLength = 0.0f;
  Scale9Sprite* _barRenderer = nullptr;  // protected child
  TextureResType _renderBarTexType = TextureResType::LOCAL;
  Size _barRendererTextureSize;
  bool _scale9Enabled = false;
  // The ignore-size flag to restore when scale-9 goes off.
  bool _prevIgnoreSize = true;
  // Already clamped to the bar texture size.
  Rect _capInsets;
  bool _barRendererAdaptDirty = true;

 private:
  static ObjectFactory::TInfo typeInfo;
};

}  // namespace ui
}  // namespace kite
