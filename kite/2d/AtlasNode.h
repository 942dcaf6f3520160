#pragma once
// A node drawing a grid of equally sized items cut from one texture, all kept
// as quads in one texture atlas and drawn with one quad command. Subclasses
// fill the quads (updateAtlasValues) and set how many to draw. With a
// premultiplied texture, opacity tints the colour instead of fading alpha.
#include <sys/types.h>

#include "base/Node.h"
#include "base/Protocols.h"
#include "renderer/QuadCommand.h"

namespace kite {

class TextureAtlas;

class AtlasNode : public Node, public TextureProtocol {
 public:
  // A new autoreleased node over the texture, or null.
  static AtlasNode* create(Texture2D* texture, int itemWidth, int itemHeight, int itemsToRender);

  // Room for `itemsToRender` quads; false only when the atlas cannot be made.
  bool initWithTexture(Texture2D* texture, int itemWidth, int itemHeight, int itemsToRender);

  // Does nothing here: subclasses lay their quads out.
  virtual void updateAtlasValues();

  Texture2D* getTexture() const override;
  void setTexture(Texture2D* texture) override;
  void setBlendFunc(const BlendFunc& blendFunc) override { _blendFunc = blendFunc; }
  const BlendFunc& getBlendFunc() const override { return _blendFunc; }

  void draw(Renderer* renderer, const Mat4& transform, uint32_t flags) override;
  const Color3B& getColor() const override;
  void setColor(const Color3B& color) override;
  void setOpacity(GLubyte opacity) override;
  void setOpacityModifyRGB(bool value) override;
  bool isOpacityModifyRGB() const override { return _isOpacityModifyRGB; }

  // Item counts then use the texture's pixel size instead of its points.
  void setIgnoreContentScaleFactor(bool ignore) { _ignoreContentScaleFactor = ignore; }
  void calculateMaxItems();
  void updateBlendFunc();

  TextureAtlas* getTextureAtlas() const { return _textureAtlas; }
  ssize_t getQuadsToDraw() const { return _quadsToDraw; }
  void setQuadsToDraw(ssize_t quadsToDraw) { _quadsToDraw = quadsToDraw; }
  int getItemsPerRow() const { return _itemsPerRow; }
  int getItemsPerColumn() const { return _itemsPerColumn; }
  const QuadCommand& getQuadCommand() const { return _quadCommand; }

 protected:
  AtlasNode() = default;
  ~AtlasNode() override;

  int _itemsPerRow = 0;
  int _itemsPerColumn = 0;
  int _itemWidth = 0;
  int _itemHeight = 0;
  Color3B _colorUnmodified = Color3B::BLACK;  // the colour as set, before opacity
  TextureAtlas* _textureAtlas = nullptr;      // one reference
  bool _isOpacityModifyRGB = false;
  BlendFunc _blendFunc = BlendFunc::ALPHA_PREMULTIPLIED;
  ssize_t _quadsToDraw = 0;
  GLint _uniformColor = 0;
  bool _ignoreContentScaleFactor = false;
  QuadCommand _quadCommand;
};

}  // namespace kite
