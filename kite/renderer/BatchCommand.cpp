/*
 * Stores, at init, what one draw of a texture atlas needs, and replays it at execute: the program
 * with built-in uniforms from the stored model-view matrix, the atlas texture, the blend function,
 * then a single drawQuads call.
 */
#include "renderer/BatchCommand.h"

#include "renderer/GLProgram.h"
#include "renderer/GLStateCache.h"
#include "renderer/Texture2D.h"
#include "renderer/TextureAtlas.h"

namespace kite {

BatchCommand::BatchCommand() { _type = Type::BATCH_COMMAND; }

void BatchCommand::init(float globalOrder, GLProgram* shader, BlendFunc blendType, TextureAtlas* textureAtlas,
                        const Mat4& modelViewTransform, uint32_t flags) {
  RenderCommand::init(globalOrder, modelViewTransform, flags);
  Texture2D* texture = textureAtlas != nullptr ? textureAtlas->getTexture() : nullptr;
  // A null atlas, or one without a texture, leaves the id at 0.
  _textureID = texture != nullptr ? texture->getName() : 0;
  _shader = shader;
  _blendType = blendType;
  _textureAtlas = textureAtlas;
  _mv = modelViewTransform;
}

void BatchCommand::execute() {
  _shader->use();
  _shader->setUniformsForBuiltins(_mv);
  GL::bindTexture2D(_textureID);
  GL::blendFunc(_blendType.src, _blendType.dst);
  _textureAtlas->drawQuads();
}

}  // namespace kite
