// Label creation, font sources, the lazy rebuild, letter sprites, atlas
// pages, the distance-field scale and the atlas purge and reset events.
#include "2d/Label.h"

#include <gtest/gtest.h>

#include <string>

#include "2d/FontAtlasCache.h"
#include "2d/Sprite.h"
#include "FontTestSupport.h"
#include "LabelTestSupport.h"
#include "base/Director.h"
#include "base/EventCustom.h"
#include "base/EventDispatcher.h"
#include "renderer/GLProgramCache.h"
#include "renderer/Renderer.h"
#include "renderer/TextureAtlas.h"

namespace label_test {

using kite::Label;
using kite::LabelEffect;
using kite::LabelType;
using kite::TextHAlignment;
using kite::TextVAlignment;
using kite::TTFConfig;

// Each test here builds labels through makeLabel, which installs the fixture's fake atlas and
// marks the label as a bitmap-font label; TearDown gives back the label and atlas references that
// makeLabel takes.
class LabelTest : public label_test_support::FakeFontLabelTest {};

TEST_F(LabelTest, NewLabelIsAnEmptySystemFontLabel) {
  // A label made with no font stays a system-font label; no atlas is fetched until a font setter
  // or setFontAtlas runs.
  Label* label = Label::create();
  ASSERT_NE(label, nullptr);
  EXPECT_EQ(label->getLabelType(), LabelType::STRING_TEXTURE);
  EXPECT_EQ(label->getSystemFontName(), "Helvetica");
  EXPECT_EQ(label->getSystemFontSize(), 12.0f);
  EXPECT_EQ(label->getHorizontalAlignment(), TextHAlignment::LEFT);
  EXPECT_EQ(label->getVerticalAlignment(), TextVAlignment::TOP);
  EXPECT_EQ(label->getAnchorPoint(), kite::Vec2(0.5f, 0.5f));
  EXPECT_EQ(label->getTextColor(), kite::Color4B(255, 255, 255, 255));
  EXPECT_EQ(label->getFontAtlas(), nullptr);
  EXPECT_EQ(label->getTextureAtlas(), nullptr);
  // With no atlas the label's batch-node list holds only the label itself; letters of a second
  // page get their own batch node later (see LettersOfASecondPageGoToASecondBatchNode).
  EXPECT_EQ(label->getBatchNodes(), std::vector<kite::SpriteBatchNode*>{label});
  EXPECT_EQ(label->getTTFConfig().fontSize, 12);
  // -1 marks a label whose lines were never counted, unlike the 0 an empty text gives once it is
  // laid out (see CountsLines).
  EXPECT_EQ(label->getStringNumLines(), -1);
  label->addChild(kite::Node::create());
  label->removeAllChildren();  // a batch node still without an atlas
  // Removing children works here even though there is no texture atlas to clear.
  EXPECT_EQ(label->getChildrenCount(), 0);

  // The size becomes the label's dimensions, and its width also becomes the maximal line width
  // checked below.
  Label* titled = Label::createWithSystemFont("hi", "Sans", 20, kite::Size(100, 40), TextHAlignment::CENTER,
                                              TextVAlignment::BOTTOM);
  ASSERT_NE(titled, nullptr);
  EXPECT_EQ(titled->getString(), "hi");
  EXPECT_EQ(titled->getSystemFontName(), "Sans");
  EXPECT_EQ(titled->getSystemFontSize(), 20.0f);
  EXPECT_EQ(titled->getDimensions(), kite::Size(100, 40));
  EXPECT_EQ(titled->getMaxLineWidth(), 100.0f);
  EXPECT_EQ(titled->getHorizontalAlignment(), TextHAlignment::CENTER);
  EXPECT_EQ(titled->getVerticalAlignment(), TextVAlignment::BOTTOM);
  // The text has not been drawn into a texture yet, so the system-font flag stays set until the
  // next rebuild.
  EXPECT_TRUE(titled->isSystemFontDirty());
  titled->setTag(7);
  EXPECT_EQ(titled->getDescription(), "<Label | Tag = 7, Label = 'hi'>");
}

TEST_F(LabelTest, SettersOnlyMarkTheLabelAndOneRebuildFollows) {
  Label* label = makeLabel("abc");
  // The explicit rebuild clears the dirty flag and gives a baseline count, so later checks can
  // count rebuilds by difference.
  label->updateContent();
  const unsigned rebuilt = label->getContentUpdateCount();
  EXPECT_FALSE(label->isContentDirty());

  // Each of these setters is given the value the label already holds.
  label->setString("abc");
  label->setDimensions(0, 0);
  label->setAlignment(TextHAlignment::LEFT, TextVAlignment::TOP);
  label->setLineBreakWithoutSpace(false);
  EXPECT_FALSE(label->isContentDirty()) << "unchanged values mark nothing";

  label->setString("abcd");
  label->setString("abcde");
  // A box 100 wide is wider than "abcde" (last letter ends at 49), so the text stays on one line
  // but the content is widened to 100 by one 16-high line.
  label->setDimensions(100, 0);
  label->setAlignment(TextHAlignment::RIGHT, TextVAlignment::TOP);
  EXPECT_TRUE(label->isContentDirty());
  EXPECT_EQ(label->getContentUpdateCount(), rebuilt) << "setters do not lay out";

  kite::Renderer renderer;
  // The first visit sees the dirty flag and lays out once; the second finds nothing dirty, so four
  // setter calls cost exactly one rebuild.
  label->visit(&renderer, kite::Mat4::IDENTITY, kite::Node::FLAGS_TRANSFORM_DIRTY);
  label->visit(&renderer, kite::Mat4::IDENTITY, 0);
  EXPECT_EQ(label->getContentSize(), kite::Size(100, 16));
  EXPECT_EQ(label->getContentUpdateCount(), rebuilt + 1);
  // One quad for each of the five letters of "abcde".
  EXPECT_EQ(label->getTextureAtlas()->getTotalQuads(), 5);

  // Bytes that are not UTF-8 are left out (said in a line); the letters
  // around them stay.
  testing::internal::CaptureStdout();
  // "\xff" cannot start a UTF-8 sequence; the log line it causes is captured and thrown away.
  label->setString("ab\xff");
  testing::internal::GetCapturedStdout();
  // The string is kept exactly as set, but only the two decoded letters count toward the length.
  EXPECT_EQ(label->getString(), "ab\xff");
  EXPECT_EQ(label->getStringLength(), 2);
}

TEST_F(LabelTest, FontsThatDoNotLoadResetTheLabelAndKeepTheText) {
  struct Case {
    const char* name;
    bool (*apply)(Label*);
  };
  const Case cases[] = {
      {"TrueType", [](Label* l) { return l->setTTFConfig(TTFConfig("/no/such/font.ttf", 20)); }},
      {"bitmap font", [](Label* l) { return l->setBMFontFilePath("/no/such/font.fnt"); }},
      {"char map image", [](Label* l) { return l->setCharMap("/no/such/digits.png", 10, 20, '0'); }},
      {"char map property list", [](Label* l) { return l->setCharMap(std::string("/no/such/digits.plist")); }},
  };
  // Each case points a setter at a file that does not exist; it must return false and drop the
  // label back to a system-font label with no atlas, while the text survives.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Label* label = makeLabel("ab");
    // A shadow is switched on first so that the fallback can be seen to clear the effect too.
    label->enableShadow();
    EXPECT_FALSE(c.apply(label));
    EXPECT_EQ(label->getLabelType(), LabelType::STRING_TEXTURE);
    EXPECT_EQ(label->getFontAtlas(), nullptr);
    EXPECT_FALSE(label->isShadowEnabled());
    EXPECT_EQ(label->getString(), "ab");
  }
}

TEST_F(LabelTest, TrueTypeOutlineTurnsTheDistanceFieldOff) {
  Label* label = Label::create();
  // The fifth argument asks for a distance field and the sixth for an outline of 2; the outline
  // wins, turning the distance field off both in the label and in its stored config.
  ASSERT_TRUE(label->setTTFConfig(TTFConfig(font_test_support::kDejaVuSans, 20, kite::GlyphCollection::DYNAMIC,
                                            nullptr, true, 2)));
  EXPECT_EQ(label->getLabelType(), LabelType::TTF);
  EXPECT_EQ(label->getLabelEffectType(), LabelEffect::OUTLINE);
  EXPECT_FALSE(label->isDistanceFieldEnabled());
  EXPECT_FALSE(label->isA8ShaderEnabled());
  EXPECT_FALSE(label->getTTFConfig().distanceFieldEnabled);
  EXPECT_EQ(label->getTTFConfig().outlineSize, 2);
  // The outline shader is looked up by name in the program cache, the same instance the label
  // uses.
  EXPECT_EQ(label->getGLProgram(), kite::GLProgramCache::getInstance()->getGLProgram("ShaderLabelOutline"));
}

TEST_F(LabelTest, DistanceFieldLabelsHideTheirFontScale) {
  Label* label = Label::create();
  // At size 25 with a distance field the label reports a font scale of 0.5, and its scale
  // accessors divide it out.
  ASSERT_TRUE(label->setTTFConfig(TTFConfig(font_test_support::kDejaVuSans, 25, kite::GlyphCollection::DYNAMIC,
                                            nullptr, true)));
  EXPECT_TRUE(label->isDistanceFieldEnabled());
  EXPECT_FLOAT_EQ(label->getFontScale(), 0.5f);
  // The node stores 2 × 0.5 = 1, while Label::getScaleX reports 1 / 0.5 = 2, so callers see the
  // scale they set.
  label->setScale(2.0f);
  EXPECT_FLOAT_EQ(label->Node::getScaleX(), 1.0f);
  EXPECT_FLOAT_EQ(label->getScaleX(), 2.0f);
  // Likewise 4 × 0.5 = 2 is stored for the y scale, and 4 is reported.
  label->setScaleY(4.0f);
  EXPECT_FLOAT_EQ(label->Node::getScaleY(), 2.0f);
  EXPECT_FLOAT_EQ(label->getScaleY(), 4.0f);

  Label* plain = makeLabel("a");
  plain->setScale(2.0f);
  // Without a distance field the font scale does not apply, and the node keeps the scale as given.
  EXPECT_FLOAT_EQ(plain->Node::getScaleX(), 2.0f);
}

TEST_F(LabelTest, LetterSpritesFollowTheLayout) {
  Label* label = makeLabel("ab\ncd");
  // Index 2 is the line feed of "ab\ncd": it has a record but no drawn letter.
  EXPECT_EQ(label->getLetter(2), nullptr) << "a line feed has no sprite";
  EXPECT_EQ(label->getLetter(9), nullptr);
  EXPECT_EQ(label->getLetter(-1), nullptr);
  // Index 4 is 'd', the second letter of the second line, whose top-left corner is (11, 14).
  kite::Sprite* d = label->getLetter(4);
  ASSERT_NE(d, nullptr);
  EXPECT_EQ(label->getLetter(4), d) << "made once";
  EXPECT_EQ(d->getParent(), label);
  EXPECT_EQ(d->getTag(), 4);
  EXPECT_EQ(d->getBatchNode(), label);
  // Half the 8 × 12 letter is added across and taken off down from the record's top-left corner to
  // reach the centre.
  EXPECT_EQ(d->getPosition(), kite::Vec2(11 + 4, 14 - 6)) << "centre of the letter";
  // The line feed has no quad, so 'd' is the fourth quad, index 3.
  EXPECT_EQ(d->getAtlasIndex(), 3);
  // An extra reference keeps the sprite alive after the label removes it, so its parent can still
  // be checked.
  d->retain();

  // A new text moves the sprite with its letter; a shorter one removes it.
  label->setString("wxyzd");
  label->updateContent();
  EXPECT_EQ(d->getParent(), label);
  // In "wxyzd" the 'd' is letter 4 of one line: x = 10 × 4 + 1 = 41, and with no line feed its
  // quad index is also 4.
  EXPECT_EQ(d->getPosition(), kite::Vec2(41 + 4, 14 - 6));
  EXPECT_EQ(d->getAtlasIndex(), 4);
  label->setString("abc");
  label->updateContent();
  // "abc" has no letter 4, so the sprite is taken out of the label.
  EXPECT_EQ(d->getParent(), nullptr);
  d->release();

  Label* system = Label::createWithSystemFont("ab", "Sans", 12);
  // A system-font label draws its text as one texture, so it has no letter sprites to hand out.
  EXPECT_EQ(system->getLetter(0), nullptr);
}

TEST_F(LabelTest, LettersOfASecondPageGoToASecondBatchNode) {
  // Twice as wide as page 0.
  std::vector<unsigned char> pixels(8 * 4 * 4, 255);
  // Page 1 is 8 × 4 pixels against page 0's 4 × 4; the width matters for the texture coordinates
  // checked below.
  auto* page = new kite::Texture2D();
  ASSERT_TRUE(page->initWithData(pixels.data(), static_cast<ssize_t>(pixels.size()),
                                 kite::Texture2D::PixelFormat::RGBA8888, 8, 4, kite::Size(8, 4)));
  atlas->addTexture(page, 1);
  page->release();
  kite::FontLetterDefinition onPage1 = label_test_support::fakeLetter(u'W', 8, 10);
  onPage1.textureID = 1;
  atlas->addLetterDefinition(onPage1);

  // 'a' and 'b' sit on page 0 and 'W' on page 1.
  Label* label = makeLabel("aWb");
  label->updateContent();
  // The label itself draws page 0, and page 1 gets a second batch node as the label's child.
  ASSERT_EQ(label->getBatchNodes().size(), 2u);
  kite::SpriteBatchNode* second = label->getBatchNodes()[1];
  EXPECT_EQ(second->getParent(), label);
  EXPECT_EQ(second->getTag(), -1);
  EXPECT_EQ(second->getTexture(), page);
  EXPECT_EQ(label->getTextureAtlas()->getTotalQuads(), 2);
  EXPECT_EQ(second->getTextureAtlas()->getTotalQuads(), 1);
  // Quad indices count within each page: 'W' is the first quad of page 1, and 'b' is the second
  // quad of page 0 after 'a'.
  EXPECT_EQ(label->getLetterRecords()[1].atlasIndex, 0);
  EXPECT_EQ(label->getLetterRecords()[2].atlasIndex, 1);
  // Texture coordinates of each page's own size: the letters are 8 wide.
  EXPECT_FLOAT_EQ(second->getTextureAtlas()->getQuads()[0].br.texCoords.u, 1.0f);
  // 'b' is 8 wide on the 4-wide page 0, so its right edge is at 8 / 4 = 2, against 8 / 8 = 1 for
  // 'W' on page 1.
  EXPECT_FLOAT_EQ(label->getTextureAtlas()->getQuads()[1].br.texCoords.u, 2.0f);

  kite::Sprite* w = label->getLetter(1);
  ASSERT_NE(w, nullptr);
  // A letter's sprite belongs to the batch node of its own page, not to the label.
  EXPECT_EQ(w->getParent(), second);
  EXPECT_EQ(label->getLetter(1), w);
}

// A long text gives its page's atlas room for all its letters at once,
// rather than a third more at a time.
TEST_F(LabelTest, EachPageIsGivenRoomForItsLettersAtOnce) {
  Label* label = makeLabel(std::string(1000, 'a'));
  label->updateContent();
  EXPECT_EQ(label->getTextureAtlas()->getTotalQuads(), 1000);
  // A capacity equal to the 1000 quads shows the atlas was sized once, not grown step by step.
  EXPECT_EQ(label->getTextureAtlas()->getCapacity(), 1000);
}

TEST_F(LabelTest, PurgeAndResetEventsGiveTheAtlasBackAndFetchItAgain) {
  const TTFConfig config(font_test_support::kDejaVuSans, 18);
  Label* label = Label::create();
  ASSERT_TRUE(label->setTTFConfig(config));
  label->setString("ab");
  label->updateContent();
  label->onEnter();  // scene-graph listeners hear events while running

  kite::FontAtlas* shared = kite::FontAtlasCache::getFontAtlasTTF(config);  // keeps it alive
  ASSERT_EQ(shared, label->getFontAtlas());
  // The count after the cache lookup is the baseline: the label's reference plus the one just
  // taken.
  const unsigned held = shared->getReferenceCount();
  kite::EventDispatcher* dispatcher = kite::Director::getInstance()->getEventDispatcher();
  const bool wasEnabled = dispatcher->isEnabled();
  // The earlier setting is saved and restored at the end, so other tests see the dispatcher as
  // they left it.
  dispatcher->setEnabled(true);

  kite::EventCustom other(kite::FontAtlas::CMD_PURGE_FONTATLAS);
  // The fixture's fake atlas is not the label's atlas, so the label ignores this purge.
  other.setUserData(atlas);
  dispatcher->dispatchEvent(&other);
  EXPECT_EQ(shared->getReferenceCount(), held) << "another atlas's purge";

  kite::EventCustom purge(kite::FontAtlas::CMD_PURGE_FONTATLAS);
  purge.setUserData(shared);
  // The purge of its own atlas makes the label give back its reference, fall back to one batch
  // node and empty its quads.
  dispatcher->dispatchEvent(&purge);
  EXPECT_EQ(shared->getReferenceCount(), held - 1);
  EXPECT_EQ(label->getBatchNodes().size(), 1u);
  EXPECT_EQ(label->getTextureAtlas()->getTotalQuads(), 0);

  kite::EventCustom reset(kite::FontAtlas::CMD_RESET_FONTATLAS);
  reset.setUserData(shared);
  // The reset makes the label fetch the same atlas again, take back its reference and mark its
  // content for a rebuild.
  dispatcher->dispatchEvent(&reset);
  EXPECT_EQ(label->getFontAtlas(), shared);
  EXPECT_EQ(shared->getReferenceCount(), held);
  EXPECT_TRUE(label->isContentDirty());

  // The label leaves the scene before the dispatcher setting is restored, so its listeners are not
  // left hearing events.
  label->onExit();
  dispatcher->setEnabled(wasEnabled);
  // Gives back the reference taken by the cache lookup above.
  kite::FontAtlasCache::releaseFontAtlas(shared);
}

// A text of more letters than a label lays out (each drawn letter is a
// quad of its page's atlas) is cut when it is set, in one line, a letter
// above U+FFFF counted once; every letter it keeps is drawn with no other
// line, also when it is laid out again. Two lines were logged for each
// letter past the atlas's budget, inside the first frame.
TEST_F(LabelTest, ATextPastTheLetterBudgetIsCutWhenSetInOneLine) {
  const size_t kept = Label::kMaxLetters;
  // kMaxLetters − 1 'a's, one letter above U+FFFF and 150 'b's make kMaxLetters + 150 letters;
  // counting the astral letter once keeps exactly the 'a's and the astral letter.
  const std::string text = std::string(kept - 1, 'a') + "\U0001F130" + std::string(150, 'b');
  testing::internal::CaptureStdout();
  Label* label = makeLabel(text);
  // The length is read before any wrapping, straight after the text is set.
  const int length = label->getStringLength();
  // Broken into lines, and again: each layout after a break decodes the
  // text anew.
  label->setLineBreakWithoutSpace(true);
  // Two wrapped layouts at different widths each decode the text again; the log below must still
  // hold one line.
  label->setDimensions(100000, 0);
  label->getContentSize();
  label->setDimensions(50000, 0);
  label->getContentSize();
  const std::string logged = testing::internal::GetCapturedStdout();

  // One line naming kMaxLetters + 150 letters, the budget, and the 150 that are dropped.
  EXPECT_EQ(logged, "Label: text of " + std::to_string(kept + 150) + " letters is over the budget of " +
                        std::to_string(kept) + " letters a label lays out; the last 150 are not drawn\n");
  EXPECT_EQ(label->getString(), text);
  EXPECT_EQ(length, static_cast<int>(kept));
  EXPECT_EQ(label->getTextureAtlas()->getTotalQuads(), static_cast<ssize_t>(kept));
  const std::string laidOut = label_test_support::laidOutText(label);
  // U+1F130 takes 4 bytes in UTF-8, so the last 5 bytes are the final 'a' and the astral letter.
  EXPECT_EQ(laidOut.substr(laidOut.size() - 5), "a\U0001F130");
  // Wrapping at 50000 points still breaks the kept letters into many lines, so the cut text is
  // laid out with line breaks.
  EXPECT_GT(label->getStringNumLines(), 100);
}

}  // namespace label_test
