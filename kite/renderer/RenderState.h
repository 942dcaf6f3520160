#pragma once
// Fixed-function GL state (blending, culling, depth) that a draw needs, and
// the base of materials, techniques and passes. Render states form a parent
// chain whose state blocks apply top-down. One process-wide default block
// mirrors what GL holds, so that each draw first puts back the engine's
// defaults for every state it does not set itself.
#include <cstdint>
#include <string>

#include "base/Ref.h"
#include "base/Types.h"
#include "renderer/GLFunctions.h"

namespace kite {

class Pass;
class Texture2D;

class RenderState : public Ref {
 public:
  class StateBlock : public Ref {
   public:
    // A bit per state that differs from the defaults.
    enum : uint64_t {
      RS_BLEND = 0x1,
      RS_BLEND_FUNC = 0x2,
      RS_CULL_FACE = 0x4,
      RS_DEPTH_TEST = 0x8,
      RS_DEPTH_WRITE = 0x10,
      RS_DEPTH_FUNC = 0x20,
      RS_CULL_FACE_SIDE = 0x40,
      RS_FRONT_FACE = 0x800,
    };

    // Autoreleased, holding the defaults.
    static StateBlock* create();
    // The block mirroring GL; null outside initialize/finalize.
    static StateBlock* getDefaultState();

    // Puts back the defaults of every state GL differs in, except those
    // whose bit is in overrideBits.
    static void restore(uint64_t overrideBits);
    // Restores what this block does not set, then applies this block.
    void bind();
    // Applies the states of this block that GL does not hold yet.
    void bindNoRestore();

    void setBlend(bool enabled);
    void setBlendSrc(GLenum src);
    void setBlendFunc(const BlendFunc& blendFunc);
    void setCullFace(bool enabled);
    void setCullFaceSide(GLenum side);
    void setDepthTest(bool enabled);
    void setDepthWrite(bool enabled);
    void setDepthFunction(GLenum func);

    uint64_t getBits() const { return _bits; }
    bool isBlend() const { return _blendEnabled; }
    BlendFunc getBlendFunc() const { return BlendFunc{_blendSrc, _blendDst}; }
    bool isCullFace() const { return _cullFaceEnabled; }
    GLenum getCullFaceSide() const { return _cullFaceSide; }
    bool isDepthTest() const { return _depthTestEnabled; }
    bool isDepthWrite() const { return _depthWriteEnabled; }
    GLenum getDepthFunction() const { return _depthFunction; }

   private:
    friend class RenderState;
    StateBlock() = default;
    ~StateBlock() override = default;

    void updateBlendFuncBit();

    bool _cullFaceEnabled = false;
    bool _depthTestEnabled = true;
    bool _depthWriteEnabled = false;
    GLenum _depthFunction = GL_LESS;
    bool _blendEnabled = true;
    GLenum _blendSrc = GL_ONE;
    GLenum _blendDst = GL_ZERO;
    GLenum _cullFaceSide = GL_BACK;
    GLenum _frontFace = GL_CCW;
    // Kept for completeness; never applied to GL.
    bool _stencilTestEnabled = false;
    GLuint _stencilWrite = 0xFFFFFFFF;
    GLenum _stencilFunction = GL_ALWAYS;
    GLint _stencilFunctionRef = 0;
    GLuint _stencilFunctionMask = 0xFFFFFFFF;
    GLenum _stencilOpSfail = GL_KEEP;
    GLenum _stencilOpDpfail = GL_KEEP;
    GLenum _stencilOpDppass = GL_KEEP;
    uint64_t _bits = 0;

    static StateBlock* s_defaultState;
  };

  // Create (when none exists) or release the default block; the director
  // calls them at start-up, restart and reset.
  static void initialize();
  static void finalize();
  static bool isInitialized();

  // Retains the new texture and releases the old one.
  void setTexture(Texture2D* texture);
  Texture2D* getTexture() const { return _texture; }
  StateBlock* getStateBlock() const { return _state; }
  const std::string& getName() const { return _name; }

  // Binds the texture, restores the defaults no state of the chain sets,
  // then applies the chain's blocks from the topmost ancestor down to this.
  void bind(Pass* pass);

 protected:
  RenderState();
  ~RenderState() override;

  void bindStateBlocks();

  uint32_t _hash = 0;
  bool _hashDirty = true;
  StateBlock* _state = nullptr;
  RenderState* _parent = nullptr;  // not retained
  std::string _name;
  Texture2D* _texture = nullptr;
};

}  // namespace kite
