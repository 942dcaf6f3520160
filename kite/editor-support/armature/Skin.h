#pragma once
// editor::Skin: the sprite of an image display. Its node matrix is the
// bone's armature-space transform times the skin's own pose inside the bone,
// so it is drawn under the armature's model-view matrix with a quad command
// of its own; it is never a child of any node.
#include <string>

#include "2d/Sprite.h"
#include "editor-support/armature/BaseData.h"
#include "math/Mat4.h"
#include "renderer/QuadCommand.h"

namespace editor {

class Armature;
class Bone;

class Skin : public kite::Sprite {
 public:
  // An empty sprite; null when allocation fails.
  static Skin* create();
  // Null when the sprite-frame cache lacks the frame.
  static Skin* createWithSpriteFrameName(const std::string& frameName);

  Skin() = default;
  ~Skin() override = default;

  // The display name becomes the frame name, whether the frame is found or not.
  bool initWithSpriteFrameName(const std::string& frameName) override;
  bool initWithFile(const std::string& filename) override;

  // Places the image inside its bone: scale, rotation skews (radians to
  // degrees, y negated) and position, then the armature-space transform.
  virtual void setSkinData(const BaseData& data);
  virtual const BaseData& getSkinData() const { return _skinData; }
  // Also takes the bone's armature.
  virtual void setBone(Bone* bone);
  virtual Bone* getBone() const { return _bone; }
  virtual const std::string& getDisplayName() const { return _displayName; }

  // The node matrix becomes bone transform x skin transform; the node's dirty
  // flags stay as they are, so the matrix holds until the next call.
  void updateArmatureTransform();
  const kite::Mat4& getSkinTransform() const { return _skinTransform; }

  // The quad's corners in armature space; collapsed to the origin while
  // invisible.
  void updateTransform() override;
  // One quad command under the model-view matrix on top of the director's
  // stack (the armature's); the transform argument is not used.
  void draw(kite::Renderer* renderer, const kite::Mat4& transform, uint32_t flags) override;
  kite::Mat4 getNodeToWorldTransform() const override;

  const kite::QuadCommand& getQuadCommand() const { return _quadCommand; }

 private:
  BaseData _skinData;
  Bone* _bone = nullptr;
  Armature* _armature = nullptr;
  kite::Mat4 _skinTransform;
  std::string _displayName;
  kite::QuadCommand _quadCommand;
};

}  // namespace editor
