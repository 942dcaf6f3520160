#pragma once
// kite::SpriteBatchNode: draws every sprite of its subtree, all sharing one
// texture, with a single batch command. Each descendant keeps one quad in
// the node's texture atlas, in drawing order: descendant i owns quad i.
// Children are not visited; they are drawn through the atlas.
#include <sys/types.h>

#include <string>
#include <vector>

#include "base/Node.h"
#include "base/Protocols.h"
#include "base/Types.h"
#include "renderer/BatchCommand.h"

namespace kite {

class Sprite;
class Texture2D;
class TextureAtlas;

class SpriteBatchNode : public Node, public TextureProtocol {
 public:
  // Capacity 0 starts the atlas at DEFAULT_CAPACITY quads.
  static constexpr ssize_t DEFAULT_CAPACITY = 29;

  // A new autoreleased batch node, or null.
  static SpriteBatchNode* createWithTexture(Texture2D* texture, ssize_t capacity = DEFAULT_CAPACITY);

  Texture2D* getTexture() const override;
  void setTexture(Texture2D* texture) override;
  void setBlendFunc(const BlendFunc& blendFunc) override { _blendFunc = blendFunc; }
  const BlendFunc& getBlendFunc() const override { return _blendFunc; }

  bool initWithTexture(Texture2D* texture, ssize_t capacity = DEFAULT_CAPACITY);
  void updateBlendFunc();

  // Node overrides.
  std::string getDescription() const override;
  bool init() override;
  using Node::addChild;
  // The child must be a sprite of this node's texture.
  void addChild(Node* child, int zOrder, int tag) override;
  void addChild(Node* child, int zOrder, const std::string& name) override;
  void removeChild(Node* child, bool cleanup = true) override;
  void removeAllChildrenWithCleanup(bool cleanup) override;
  void reorderChild(Node* child, int zOrder) override;
  void sortAllChildren() override;
  void draw(Renderer* renderer, const Mat4& transform, uint32_t flags) override;
  void visit(Renderer* renderer, const Mat4& parentTransform, uint32_t parentFlags) override;

  // Gives the sprite and its subtree quads at the end of the atlas.
  void appendChild(Sprite* sprite);
  // Takes the quads of the sprite and its subtree out; they draw themselves
  // again.
  void removeSpriteFromAtlas(Sprite* sprite);
  void reorderBatch(bool reorder) { _reorderChildDirty = reorder; }
  // Puts the quad of a sprite that is not a child at the index (labels and
  // tile layers build their quads this way), growing the atlas as needed.
  void insertQuadFromSprite(Sprite* sprite, ssize_t index);
  // Adds the child with atlas index z and no quad; the caller fills it.
  SpriteBatchNode* addSpriteWithoutQuad(Sprite* child, int z, int tag);

  TextureAtlas* getTextureAtlas() const { return _textureAtlas; }
  const std::vector<Sprite*>& getDescendants() const { return _descendants; }
  const BatchCommand& getBatchCommand() const { return _batchCommand; }

 protected:
  SpriteBatchNode() = default;
  ~SpriteBatchNode() override;

  // (capacity + 1) * 4 / 3; false (logged) when the atlas cannot grow.
  bool increaseAtlasCapacity();
  // Gives the sprite (and its subtree) the next indices of the running index.
  void updateAtlasIndex(Sprite* sprite, ssize_t* currentIndex);
  // Gives the sprite the running index, swapping its quad into place.
  void takeNextAtlasIndex(Sprite* sprite, ssize_t* currentIndex);
  // Exchanges two quads and the two descendants that own them.
  void swap(ssize_t oldIndex, ssize_t newIndex);

  TextureAtlas* _textureAtlas = nullptr;  // owned
  BlendFunc _blendFunc = BlendFunc::ALPHA_PREMULTIPLIED;
  BatchCommand _batchCommand;
  std::vector<Sprite*> _descendants;  // not retained; index == atlas index
};

}  // namespace kite
