#pragma once
// Base of the renderers of a 3D particle system: a state block for the
// depth, cull and blend settings it draws with, visibility that follows the
// system's start and stop, and the scale the system last notified.
//
// A fresh renderer reports depth test on and depth write off, while its
// state block has both off until `setDepthTest` / `setDepthWrite` are
// called; subclasses rely on that split.
#include <cstdint>

#include "base/Ref.h"
#include "base/Types.h"
#include "math/Vec3.h"
#include "renderer/RenderState.h"

namespace kite {

class Mat4;
class ParticleSystem3D;
class Renderer;

class Particle3DRender : public Ref {
 public:
  Particle3DRender();
  ~Particle3DRender() override;

  virtual void render(Renderer* renderer, const Mat4& transform, ParticleSystem3D* system) = 0;
  virtual void notifyStart() { _isVisible = true; }
  virtual void notifyStop() { _isVisible = false; }
  virtual void notifyRescaled(const Vec3& scale) { _rendererScale = scale; }

  void setDepthTest(bool enabled);
  void setDepthWrite(bool enabled);
  void setBlendFunc(const BlendFunc& blendFunc);
  bool isDepthTest() const { return _depthTest; }
  bool isDepthWrite() const { return _depthWrite; }

  // Gives `render` this renderer's state block (shared, not copied) and its
  // visibility, scale and depth flags.
  void copyAttributesTo(Particle3DRender* render);

  // A retained state block as particles start with: no face culling (back
  // side chosen), no depth test or write, blending on.
  static RenderState::StateBlock* createDefaultStateBlock();

  void setParticleSystem3D(ParticleSystem3D* system) { _particleSystem = system; }
  ParticleSystem3D* getParticleSystem3D() const { return _particleSystem; }
  RenderState::StateBlock* getStateBlock() const { return _stateBlock; }
  bool isVisible() const { return _isVisible; }
  void setVisible(bool visible) { _isVisible = visible; }
  const Vec3& getRendererScale() const { return _rendererScale; }

 protected:
  // The owning system; not retained.
  ParticleSystem3D* _particleSystem = nullptr;
  // Retained.
  RenderState::StateBlock* _stateBlock = nullptr;
  bool _isVisible = true;
  Vec3 _rendererScale{1.0f, 1.0f, 1.0f};
  bool _depthTest = true;
  bool _depthWrite = false;
};

}  // namespace kite
