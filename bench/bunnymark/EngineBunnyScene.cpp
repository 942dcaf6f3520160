/*
 * Draws the simulated bunnies as engine sprites that all share one texture. init sets up a
 * pixel-exact 2D view and clear colour, builds a texture, a scene and one sprite per bunny, and
 * makes that scene the running one. Each frame, place converts the simulation's top-left, y-down
 * positions into sprite centres.
 */
#include "EngineBunnyScene.h"

#include <new>

#include "BunnyTexture.h"
#include "2d/Sprite.h"
#include "2d/SpriteBatchNode.h"
#include "base/Director.h"
#include "base/Scene.h"
#include "platform/GLView.h"
#include "renderer/FrameBuffer.h"
#include "renderer/Texture2D.h"

namespace bunnymark {

namespace engine_bunny_scene_detail {

// Builds the shared bunny texture from the generated pixels; null when allocation or upload fails.
kite::Texture2D* createBunnyTexture() {
  auto* texture = new (std::nothrow) kite::Texture2D();
  if (!texture) return nullptr;
  const std::vector<uint8_t> pixels = bunnyTexturePixels();
  if (!texture->initWithData(pixels.data(), static_cast<ssize_t>(pixels.size()), kite::Texture2D::PixelFormat::RGBA8888,
                             kTextureSize, kTextureSize, kite::Size(kTextureSize, kTextureSize))) {
    // Released rather than autoreleased here, because the texture has not been handed to
    // autorelease yet.
    texture->release();
    return nullptr;
  }
  texture->setAliasTexParameters();
  texture->autorelease();
  return texture;
}

}  // namespace engine_bunny_scene_detail

bool EngineBunnyScene::init(kite::Director* director, int width, int height, int count, bool batched) {
  _height = static_cast<float>(height);
  kite::GLView* view = director->getOpenGLView();
  // Design size = window size, orthographic: one unit is one pixel.
  view->setDesignResolutionSize(static_cast<float>(width), static_cast<float>(height), kite::ResolutionPolicy::EXACT_FIT);
  director->setProjection(kite::Director::Projection::_2D);
  // Same clear colour as the raw renderer, so both paths clear to the same background.
  kite::experimental::FrameBuffer::getOrCreateDefaultFBO(view)->setClearColor(kite::Color4F(0.2f, 0.2f, 0.25f, 1.0f));

  kite::Texture2D* texture = engine_bunny_scene_detail::createBunnyTexture();
  kite::Scene* scene = kite::Scene::create();
  // The autoreleased texture and scene are left to the engine when init returns false.
  if (!texture || !scene) return false;
  kite::Node* parent = scene;
  if (batched) {
    // A batch sized for count sprites; its sprites draw through it instead of directly under the
    // scene.
    kite::SpriteBatchNode* batch = kite::SpriteBatchNode::createWithTexture(texture, count);
    if (!batch) return false;
    scene->addChild(batch);
    parent = batch;
  }
  _sprites.reserve(static_cast<size_t>(count));
  for (int i = 0; i < count; ++i) {
    kite::Sprite* sprite = kite::Sprite::createWithTexture(texture);
    if (!sprite) return false;
    parent->addChild(sprite);
    _sprites.push_back(sprite);
  }
  // The scene must be running before place is called, since place only moves sprites that already
  // exist.
  director->runWithScene(scene);
  return true;
}

// The bunnies must be no more than the sprites made in init, because each one indexes _sprites.
void EngineBunnyScene::place(const std::vector<Bunny>& bunnies) {
  // A bunny's top-left corner (y down) to its sprite's centre (y up).
  constexpr double kHalf = BunnySimulation::kBunnySize / 2.0;
  const double height = _height;
  for (size_t i = 0; i < bunnies.size(); ++i) {
    // With a height of 600, a bunny at (0, 0) goes to the sprite centre (16, 584).
    _sprites[i]->setPosition(static_cast<float>(bunnies[i].x + kHalf), static_cast<float>(height - bunnies[i].y - kHalf));
  }
}

}  // namespace bunnymark
