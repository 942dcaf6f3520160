/*
 * Fills a command with borrowed pointers and replays them at execute. Neither the primitive nor
 * the program state is retained, so both must outlive the frame in which the command runs.
 */
#include "renderer/PrimitiveCommand.h"

#include "base/Director.h"
#include "renderer/GLProgramState.h"
#include "renderer/GLStateCache.h"
#include "renderer/Primitive.h"
#include "renderer/Renderer.h"

namespace kite {

PrimitiveCommand::PrimitiveCommand() { _type = Type::PRIMITIVE_COMMAND; }

void PrimitiveCommand::init(float globalOrder, GLuint textureId, GLProgramState* glProgramState,
                            BlendFunc blendType, Primitive* primitive, const Mat4& modelViewTransform,
                            uint32_t flags) {
  RenderCommand::init(globalOrder, modelViewTransform, flags);
  _textureID = textureId;
  _glProgramState = glProgramState;
  _blendType = blendType;
  _primitive = primitive;
  _mv = modelViewTransform;
}

void PrimitiveCommand::execute() const {
  GL::bindTexture2D(_textureID);
  GL::blendFunc(_blendType.src, _blendType.dst);
  _glProgramState->apply(_mv);
  _primitive->draw();

  // Counting is skipped when no director or renderer exists; by this point the draw has already
  // been issued.
  Director* director = Director::getInstanceIfExists();
  Renderer* renderer = director != nullptr ? director->getRenderer() : nullptr;
  if (renderer == nullptr) return;
  renderer->addDrawnBatches(1);
  // The primitive's count is added as vertices whether that count is of indices or of vertices.
  renderer->addDrawnVertices(static_cast<size_t>(_primitive->getCount()));
}

}  // namespace kite
