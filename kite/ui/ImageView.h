#pragma once
// kite::ui::ImageView: a widget showing one image, from a file or a sprite
// frame, at its natural size, stretched to the widget's size, or nine-sliced
// by cap insets. The image is drawn by a nine-slice sprite held as a
// protected child and fitted lazily before the next draw.
#include <string>

#include "base/ObjectFactory.h"
#include "ui/Widget.h"

namespace kite {
namespace ui {

class Scale9Sprite;

class ImageView : public Widget {
 public:
  static ImageView* create();
  static Ref* createInstance();

  std::string getDescription() const override { return "ImageView"; }
  bool init() override;
  virtual bool init(const std::string& imageFileName, TextureResType type = TextureResType::LOCAL);

  // An empty name changes nothing.
  void loadTexture(const std::string& fileName, TextureResType type = TextureResType::LOCAL);
  // Turning it on stops the widget following the image's size; turning it
  // off brings back the ignore-size setting it had.
  void setScale9Enabled(bool enabled);
  bool isScale9Enabled() const { return _scale9Enabled; }
  // Insets wider or taller than the image are dropped on that axis.
  void setCapInsets(const Rect& capInsets);
  const Rect& getCapInsets() const { return _capInsets; }

  // Ignored while scale-9 is on and asked to follow the image.
  void ignoreContentAdaptWithSize(bool ignore) override;
  Node* getVirtualRenderer() override;
  Size getVirtualRendererSize() const override { return _imageTextureSize; }

 protected:
  ImageView() = default;

  void initRenderer() override;
  void onSizeChanged() override;
  void adaptRenderers() override;
  Widget* createCloneInstance() override;
  void copySpecialProperties(Widget* model) override;

  // After the renderer's image changed: sizes follow it.
  void setupTexture();
  void imageTextureScaleChangedWithSize();

  bool _scale9Enabled = false;
  // The ignore-size flag to restore when scale-9 goes off.
  bool _prevIgnoreSize = true;
  // Already clamped to the image size.
  Rect _capInsets;
  Scale9Sprite* _imageRenderer = nullptr;  // protected child
  TextureResType _imageTexType = TextureResType::LOCAL;
  Size _imageTextureSize;
  bool _imageRendererAdaptDirty = true;

 private:
  static ObjectFactory::TInfo typeInfo;
};

}  // namespace ui
}  // namespace kite
