// Label effects and the draw command: programs per effect, draw passes,
// colours in the quads and the system-font shadow sprite.
#include <gtest/gtest.h>

#include "2d/FontAtlasCache.h"
#include "2d/Label.h"
#include "2d/Sprite.h"
#include "FontTestSupport.h"
#include "LabelTestSupport.h"
#include "base/Director.h"
#include "renderer/GLFunctions.h"
#include "renderer/GLProgram.h"
#include "renderer/GLProgramCache.h"
#include "renderer/TextureAtlas.h"

namespace label_effects_test {

using kite::Color4B;
using kite::GLProgramCache;
using kite::Label;
using kite::LabelEffect;
using kite::TTFConfig;
using kite_test::GLCall;
using kite_test::GLCallRecorder;

// Checks how a label's effects change its program, its draw passes and the colours in its quads,
// and how system-font labels draw their text and shadow as sprites. Labels come from the fixture's
// makeLabel or from trueTypeLabel, and updateContent is called before anything is read so that
// letters and quads exist. Draw passes are counted by running the label's custom command body
// directly under a GL call recorder, outside the renderer. Programs are compared by pointer with
// the entries in the shared program cache, and uniforms are read back from the program the label
// holds.
class LabelEffectsTest : public label_test_support::FakeFontLabelTest {
 protected:
  static Label* trueTypeLabel(const char* text, int outline = 0) {
    Label* label = Label::create();
    // The outline argument goes into the config itself. A test that then calls enableOutline with
    // the same size keeps the atlas it was given.
    EXPECT_TRUE(label->setTTFConfig(
        TTFConfig(font_test_support::kDejaVuSans, 20, kite::GlyphCollection::DYNAMIC, nullptr, false, outline)));
    label->setString(text);
    // Without this, the quads would not exist yet when a test runs the draw command or reads the
    // atlas.
    label->updateContent();
    return label;
  }

  // Runs the label's draw command body and counts its draw calls.
  static int drawCalls(Label* label) {
    // The recorder is made before func() runs, so it sees only the GL calls of this one command
    // body.
    GLCallRecorder recorder;
    label->getCustomCommand().func();
    return recorder.count(GLCall::DrawElements);
  }

  static kite::GLProgram* program(const char* key) { return GLProgramCache::getInstance()->getGLProgram(key); }

  static kite::Color4F uniformColor(Label* label, const char* name) {
    kite::GLProgram* used = label->getGLProgram();
    float value[4] = {0, 0, 0, 0};
    // The value read is whatever the program last received. A colour set without a draw may not
    // show here, which is why the test at 482 draws before reading.
    kite::gl.GetUniformfv(used->getProgram(), kite::gl.GetUniformLocation(used->getProgram(), name), value);
    return kite::Color4F(value[0], value[1], value[2], value[3]);
  }
};

TEST_F(LabelEffectsTest, OutlineDrawsTheQuadsTwiceAndAShadowOnceMore) {
  Label* plain = trueTypeLabel("ab");
  EXPECT_EQ(plain->getGLProgram(), program("ShaderLabelNormal"));
  EXPECT_EQ(drawCalls(plain), 1);

  Label* outlined = trueTypeLabel("ab", 2);
  outlined->enableOutline(Color4B(0, 255, 0, 255), 2);
  EXPECT_EQ(outlined->getGLProgram(), program("ShaderLabelOutline"));
  EXPECT_EQ(drawCalls(outlined), 2);
  // The second pass hides the outline: its colour ends with alpha 0.
  EXPECT_EQ(uniformColor(outlined, "u_effectColor"), kite::Color4F(0, 1, 0, 0));
  outlined->enableShadow(Color4B(0, 0, 255, 255));
  // The shadow adds one pass on top of the two outline passes: 1 + 2 = 3.
  EXPECT_EQ(drawCalls(outlined), 3);

  // Bitmap-font letters draw once, with the shadow twice.
  Label* bitmap = makeLabel("ab");
  bitmap->updateContent();
  EXPECT_EQ(bitmap->getGLProgram(), program("ShaderPositionTextureColor"));
  EXPECT_EQ(drawCalls(bitmap), 1);
  bitmap->enableShadow();
  EXPECT_EQ(drawCalls(bitmap), 2);
}

TEST_F(LabelEffectsTest, ALabelWithoutQuadsIssuesNoGLCalls) {
  Label* label = makeLabel("");
  label->updateContent();
  GLCallRecorder recorder;
  label->getCustomCommand().func();
  // total() counts calls of every kind, so an empty label sets no state and binds nothing.
  EXPECT_EQ(recorder.total(), 0u);
}

TEST_F(LabelEffectsTest, OutlineOfAnotherSizeFetchesAnOutlinedAtlas) {
  Label* label = trueTypeLabel("ab");
  kite::FontAtlas* plainAtlas = label->getFontAtlas();
  plainAtlas->retain();  // keeps it cached while the label holds another
  label->enableOutline(Color4B(255, 0, 0, 255), 0);
  // An outline of size 0 is taken as no outline at all.
  EXPECT_EQ(label->getLabelEffectType(), LabelEffect::NORMAL) << "size 0 is no outline";
  label->enableOutline(Color4B(255, 0, 0, 255), 3);
  EXPECT_EQ(label->getLabelEffectType(), LabelEffect::OUTLINE);
  EXPECT_EQ(label->getTTFConfig().outlineSize, 3);
  // A new outline size fetches another atlas from the cache. Getting the same pointer back at 446
  // relies on the retain at 436.
  EXPECT_NE(label->getFontAtlas(), plainAtlas);
  label->disableEffect(LabelEffect::OUTLINE);
  EXPECT_EQ(label->getLabelEffectType(), LabelEffect::NORMAL);
  EXPECT_EQ(label->getTTFConfig().outlineSize, 0);
  EXPECT_EQ(label->getFontAtlas(), plainAtlas);
  // Balances the retain at 436.
  kite::FontAtlasCache::releaseFontAtlas(plainAtlas);
}

TEST_F(LabelEffectsTest, GlowSwitchesToADistanceFieldAndBack) {
  Label* label = trueTypeLabel("ab");
  label->enableGlow(Color4B(255, 255, 0, 255));
  EXPECT_EQ(label->getLabelEffectType(), LabelEffect::GLOW);
  EXPECT_TRUE(label->isDistanceFieldEnabled());
  EXPECT_TRUE(label->getTTFConfig().distanceFieldEnabled);
  EXPECT_EQ(label->getGLProgram(), program("ShaderLabelDFGlow"));
  label->disableEffect(LabelEffect::GLOW);
  EXPECT_EQ(label->getLabelEffectType(), LabelEffect::NORMAL);
  // Disabling glow leaves the distance field on, so the label falls to the distance-field normal
  // program rather than ShaderLabelNormal.
  EXPECT_EQ(label->getGLProgram(), program("ShaderLabelDFNormal"));

  Label* bitmap = makeLabel("ab");
  bitmap->enableGlow(Color4B(255, 255, 0, 255));
  EXPECT_EQ(bitmap->getLabelEffectType(), LabelEffect::NORMAL) << "glow is for TrueType only";
}

TEST_F(LabelEffectsTest, ShadowOffsetScalesAndBlurIsDropped) {
  kite::Director::getInstance()->setContentScaleFactor(2.0f);
  Label* label = makeLabel("ab");
  label->enableShadow(Color4B(10, 20, 30, 40), kite::Size(2, -2), 5);
  EXPECT_TRUE(label->isShadowEnabled());
  // With a content scale of 2, the offset (2, -2) is doubled to (4, -4). The blur of 5 is read
  // back as 0.
  EXPECT_EQ(label->getShadowOffset(), kite::Size(4, -4));
  EXPECT_EQ(label->getShadowBlurRadius(), 0);
  // Each byte of the colour is divided by 255.
  EXPECT_EQ(label->getShadowColor(), kite::Color4F(10 / 255.0f, 20 / 255.0f, 30 / 255.0f, 40 / 255.0f));
  label->disableEffect();
  EXPECT_FALSE(label->isShadowEnabled());
}

TEST_F(LabelEffectsTest, TextColourOfTrueTypeIsAUniformAndNodeColourIsInTheQuads) {
  Label* label = trueTypeLabel("ab");
  label->setTextColor(Color4B(255, 0, 0, 255));
  // For TrueType, the text colour goes to a uniform, so the content stays clean and nothing is
  // laid out again.
  EXPECT_FALSE(label->isContentDirty());
  drawCalls(label);
  EXPECT_EQ(uniformColor(label, "u_textColor"), kite::Color4F(1, 0, 0, 1));

  Label* bitmap = makeLabel("ab");
  bitmap->updateContent();
  bitmap->setTextColor(Color4B(255, 0, 0, 255));
  EXPECT_FALSE(bitmap->isContentDirty());
  // For a bitmap font, the text colour never reaches the quads, which keep the node's white.
  EXPECT_EQ(bitmap->getTextureAtlas()->getQuads()[0].tl.colors, Color4B(255, 255, 255, 255));

  struct Case {
    bool opacityModifiesRGB;
    Color4B expected;
  };
  // With opacity 128 and opacityModifiesRGB, each channel becomes 255 * 128 / 255 = 128. Without
  // it, the channels stay 255 and only alpha is 128.
  const Case cases[] = {{true, Color4B(128, 128, 128, 128)}, {false, Color4B(255, 255, 255, 128)}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.opacityModifiesRGB);
    bitmap->setOpacityModifyRGB(c.opacityModifiesRGB);
    bitmap->setOpacity(128);
    for (int i = 0; i < 2; ++i) {
      const kite::V3F_C4B_T2F_Quad& quad = bitmap->getTextureAtlas()->getQuads()[i];
      EXPECT_EQ(quad.tl.colors, c.expected);
      EXPECT_EQ(quad.br.colors, c.expected);
    }
  }
  // A shadow pass recolours the quads and puts the colour back.
  bitmap->setColor(kite::Color3B(0, 255, 0));
  bitmap->enableShadow(Color4B(0, 0, 255, 255));
  drawCalls(bitmap);
  // After the shadow pass, the quad holds the node colour (0, 255, 0) again. Alpha stays at the
  // 128 left by the last case, which did not premultiply.
  EXPECT_EQ(bitmap->getTextureAtlas()->getQuads()[0].tl.colors, Color4B(0, 255, 0, 128));
}

TEST_F(LabelEffectsTest, SystemFontShadowReusesTheTextTextureWhenItLooksTheSame) {
  Label* label = Label::createWithSystemFont("ab", "DejaVu Sans", 20);
  label->updateContent();
  ASSERT_NE(label->getTextSprite(), nullptr);
  // The system-font text is one sprite, and the label takes that sprite's size.
  EXPECT_EQ(label->getContentSize(), label->getTextSprite()->getContentSize());

  label->enableShadow(Color4B(255, 255, 255, 255), kite::Size(3, -3));
  ASSERT_NE(label->getShadowSprite(), nullptr);
  // A white shadow can reuse the text's texture, and its sprite sits at the offset (3, -3).
  EXPECT_EQ(label->getShadowSprite()->getTexture(), label->getTextSprite()->getTexture());
  EXPECT_EQ(label->getShadowSprite()->getPosition(), kite::Vec2(3, -3));

  label->enableShadow(Color4B(0, 0, 0, 255), kite::Size(3, -3));
  ASSERT_NE(label->getShadowSprite(), nullptr);
  // A black shadow no longer looks like the text, so it gets a texture of its own.
  EXPECT_NE(label->getShadowSprite()->getTexture(), label->getTextSprite()->getTexture());

  // Effects of system-font labels render the text again.
  label->enableOutline(Color4B(255, 0, 0, 255), 2);
  EXPECT_TRUE(label->isContentDirty());
  label->updateContent();
  EXPECT_TRUE(label->getFontDefinition()._stroke._strokeEnabled);
  EXPECT_EQ(label->getFontDefinition()._stroke._strokeSize, 2.0f);
  label->setTextColor(Color4B(0, 255, 0, 255));
  // Setting the text colour also dirties a system-font label, unlike the TrueType label at 481.
  EXPECT_TRUE(label->isContentDirty());
}

TEST_F(LabelEffectsTest, AGivenFontDefinitionIsRenderedAsItIs) {
  Label* label = Label::createWithSystemFont("ab", "DejaVu Sans", 12);
  kite::FontDefinition definition;
  definition._fontName = "DejaVu Sans";
  definition._fontSize = 30;
  definition._alignment = kite::TextHAlignment::LEFT;
  definition._shadow._shadowEnabled = true;
  definition._shadow._shadowOffset = kite::Size(2, -2);
  definition._shadow._shadowOpacity = 0.5f;
  label->setFontDefinition(definition);
  // The definition's shadow moves onto the label: an opacity of 0.5 becomes an alpha of 127 out of
  // 255.
  EXPECT_FALSE(label->getFontDefinition()._shadow._shadowEnabled) << "the label draws the shadow";
  EXPECT_TRUE(label->isShadowEnabled());
  EXPECT_EQ(label->getShadowColor(), kite::Color4F(0, 0, 0, 127 / 255.0f));

  label->updateContent();
  EXPECT_EQ(label->getFontDefinition()._fontSize, 30) << "not rebuilt from the system font size";
  ASSERT_NE(label->getShadowSprite(), nullptr);
  Label* small = Label::createWithSystemFont("ab", "DejaVu Sans", 12);
  // Text set at 30 px is more than twice as tall as the same text at 12 px, which shows the
  // definition's size was used.
  EXPECT_GT(label->getContentSize().height, small->getContentSize().height * 2);
}

}  // namespace label_effects_test
