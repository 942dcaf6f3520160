#pragma once
// Shared by the bar, check box and slider tests: images written to disk and
// loaded with nearest filtering, so that crop edges land on whole pixels.
#include <gtest/gtest.h>

#include <string>

#include "2d/SheetFixtures.h"
#include "base/Director.h"
#include "platform/TempDir.h"
#include "renderer/Texture2D.h"
#include "renderer/TextureCache.h"
#include "ui/Scale9SpriteTestSupport.h"

namespace bar_widget_test_support {

// A file path of a one-colour image of the size (needs the GL context).
inline std::string solidImage(const kite::testing_support::TempDir& files, const std::string& name, int width,
                              int height, const kite::Color4B& colour) {
  const std::string path = files.write(name, scale9_test_support::filledCanvas(width, height, colour).png());
  kite::Texture2D* texture = kite::Director::getInstance()->getTextureCache()->addImage(path);
  EXPECT_NE(texture, nullptr);
  if (texture != nullptr) texture->setAliasTexParameters();
  return path;
}

}  // namespace bar_widget_test_support
