#pragma once
// The scene-graph node that draws a 3D model. So far it carries what the 3D
// animation action drives: the skeleton (absent for a model without bones)
// and the blend function; loading, culling and drawing come on top.
#include "base/Node.h"
#include "base/Protocols.h"
#include "base/Types.h"

namespace kite {

class Skeleton3D;

class Sprite3D : public Node, public BlendProtocol {
 public:
  // An empty sprite; null when it cannot be made.
  static Sprite3D* create();

  Skeleton3D* getSkeleton() const { return _skeleton; }

  void setBlendFunc(const BlendFunc& blendFunc) override { _blend = blendFunc; }
  const BlendFunc& getBlendFunc() const override { return _blend; }

 protected:
  Sprite3D() = default;
  ~Sprite3D() override;

  // Retains the new skeleton and releases the old one.
  void setSkeleton(Skeleton3D* skeleton);

  Skeleton3D* _skeleton = nullptr;  // retained; null without bones
  BlendFunc _blend = BlendFunc::ALPHA_NON_PREMULTIPLIED;
};

}  // namespace kite
