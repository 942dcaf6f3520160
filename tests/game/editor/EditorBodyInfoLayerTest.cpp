// The editor's property sheet on the pack's layout: the catalogue texts,
// one formatted field per saved number laid out in the grid, the edited
// texts handed back for loadConfig, and the three buttons reporting
// through the one callback.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "editor/EditorBodyInfoLayer.h"
#include "entities/EntityBase.h"
#include "entities/EntityFactory.h"
#include "entities/EntityPlatform.h"
#include "game/screens/ScreenTestSupport.h"
#include "screens/ScreenWidgets.h"
#include "2d/Label.h"
#include "ui/Text.h"

namespace editor_body_info_layer_test {

using screen_widgets::find;

// Builds entities through the class-name factory and opens the property sheet over them on a
// running layer.
class EditorBodyInfoLayerTest : public screen_test_support::ScreenTest {
 protected:
  // The factory returns null for an unknown class; the EXPECT names the class, and loadConfig is
  // skipped so the test goes on to fail on the null.
  EntityBase* entity(const char* className, kite::ValueMap config) {
    EntityBase* made = createEntityByClassName(className);
    EXPECT_NE(made, nullptr) << className;
    if (made != nullptr) made->loadConfig(config);
    return made;
  }
  // A sheet on a running layer, as the editor shows it.
  EditorBodyInfoLayer* open(EntityBase* target) {
    // Each call makes a new caller, so a test may open several sheets; the sheet is added after
    // its entity at z 10000000, above it.
    caller = kite::Layer::create();
    caller->addChild(target);
    show(caller);
    EditorBodyInfoLayer* sheet = EditorBodyInfoLayer::create(target);
    caller->addChild(sheet, 10000000);
    // Lets 0.1 seconds of frames pass so the sheet has laid itself out before it is read.
    run(0.1);
    return sheet;
  }
  // The layer of the latest open; the button test checks the sheet is still its child after a tap.
  kite::Layer* caller = nullptr;
};

TEST_F(EditorBodyInfoLayerTest, ShowsCatalogueTextsAndOneFormattedCaptionedFieldPerSavedNumber) {
  EntityBase* platform = entity("EntityPlatform", {{"x", kite::Value(100.0f)}, {"WaitTime", kite::Value(1.5f)}});
  EditorBodyInfoLayer* sheet = open(platform);
  ASSERT_NE(sheet->getRoot(), nullptr);
  EXPECT_EQ(find<kite::ui::Text>(sheet->getRoot(), "text_name")->getString(), platform->getEntityModel().EntityName);
  EXPECT_EQ(find<kite::ui::Text>(sheet->getRoot(), "Text_Des")->getString(), platform->getEntityModel().Desc);
  // Floats show two decimals (100.0 gives "100.00", 1.5 gives "1.50"); integers such as z and
  // IsFlipX show none and take their defaults when not in the config.
  EXPECT_EQ(sheet->getField("x")->getString(), "100.00");
  EXPECT_EQ(sheet->getField("WaitTime")->getString(), "1.50");
  EXPECT_EQ(sheet->getField("z")->getString(), "0");
  EXPECT_EQ(sheet->getField("IsFlipX")->getString(), "0");
  // className is saved but gets no field, since it is not meant to be edited.
  EXPECT_EQ(sheet->getField("className"), nullptr);
  // Each field's caption is a Label child placed at (-60, 15) relative to the field.
  auto* caption = screen_test_support::childOf<kite::Label>(sheet->getField("WaitTime"));
  ASSERT_NE(caption, nullptr);
  EXPECT_EQ(caption->getString(), "等待时间:");
  EXPECT_EQ(caption->getPosition(), kite::Vec2(-60, 15));
  // Every saved key has a caption.
  for (const std::string& key : sheet->getFieldKeys()) EXPECT_FALSE(EditorBodyInfoLayer::captionOf(key).empty()) << key;

  EditorBodyInfoLayer* boxSheet = open(entity("EntityBox", {{"TextureID", kite::Value(2)}}));
  // An integer key stays without decimals on another class too.
  EXPECT_EQ(boxSheet->getField("TextureID")->getString(), "2");
}

// Fields fill the grid in the order of getFieldKeys: columns at x 150, 350 and 550, rows at y 250,
// 150 and 50, so field 7 starts a third row.
TEST_F(EditorBodyInfoLayerTest, SevenFieldsFillRowsOfThreeThreeAndOneInThePanel) {
  // The hammer saves x, y, z, r and three timings besides its class name.
  EditorBodyInfoLayer* sheet = open(entity("EntityStoneHammer", {}));
  const std::vector<std::string>& keys = sheet->getFieldKeys();
  ASSERT_EQ(keys.size(), 7u);
  auto* panel = find(sheet->getRoot(), "lay_panel");
  const kite::Vec2 expected[] = {{150, 250}, {350, 250}, {550, 250}, {150, 150},
                                 {350, 150}, {550, 150}, {150, 50}};
  for (size_t i = 0; i < keys.size(); ++i) {
    SCOPED_TRACE(keys[i]);
    EXPECT_EQ(sheet->getField(keys[i])->getParent(), panel);
    EXPECT_EQ(sheet->getField(keys[i])->getPosition(), expected[i]);
  }
}

TEST_F(EditorBodyInfoLayerTest, ValueMapHandsEditedTextsBackForLoadConfig) {
  auto* platform = static_cast<EntityPlatform*>(entity("EntityPlatform", {{"WaitTime", kite::Value(1.5f)}}));
  EditorBodyInfoLayer* sheet = open(platform);
  sheet->getField("WaitTime")->setString("3");
  sheet->getField("IsFlipX")->setString("2.7");
  sheet->getField("DelayTime")->setString("soon");
  // Nothing reaches the entity until the values are applied.
  EXPECT_EQ(platform->getWaitTime(), 1.5f);
  kite::ValueMap& values = sheet->getValueMap();
  // The class name is put into the map so loadConfig receives a complete config.
  EXPECT_EQ(values["className"].asString(), "EntityPlatform");
  // Edited texts go back as strings; loadConfig does the conversion, turning "3" into 3.0.
  EXPECT_EQ(values["WaitTime"].getType(), kite::Value::Type::STRING);
  // "2.7" read as an integer gives 2, which is nonzero, so the platform flips.
  EXPECT_EQ(values["IsFlipX"].asInt(), 2);
  platform->loadConfig(values);
  EXPECT_EQ(platform->getWaitTime(), 3.0f);
  // Text that is not a number gives a delay of 0.
  EXPECT_EQ(platform->getDelayTime(), 0.0f);
  EXPECT_TRUE(platform->isFlipX());
}

// Each button calls the callback exactly once, with the sheet itself and its type; closing the
// sheet is left to the owner of the callback.
TEST_F(EditorBodyInfoLayerTest, EachButtonReportsItsTypeAndLeavesTheSheetOpen) {
  const struct {
    const char* button;
    EditorBodyInfoLayer::ButtonType type;
  } cases[] = {{"btn_back", EditorBodyInfoLayer::kBack},
               {"Btn_Del", EditorBodyInfoLayer::kDelete},
               {"Btn_OK", EditorBodyInfoLayer::kOk}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.button);
    EditorBodyInfoLayer* sheet = open(entity("EntityBox", {}));
    std::vector<int> calls;
    // Types are stored as ints so one vector can be compared against the expected single call.
    sheet->setCallback([&](EditorBodyInfoLayer* from, EditorBodyInfoLayer::ButtonType type) {
      EXPECT_EQ(from, sheet);
      calls.push_back(type);
    });
    tap(find(sheet->getRoot(), c.button));
    EXPECT_EQ(calls, std::vector<int>{c.type});
    EXPECT_EQ(sheet->getParent(), caller);
  }
}

// No value runs into a caption, its own or a neighbour's, even for a
// far-off place with five digits before the point.
TEST_F(EditorBodyInfoLayerTest, ValuesAndCaptionsKeepApart) {
  // x = 12345 gives "12345.00", the widest text a field is tested with here.
  EditorBodyInfoLayer* sheet = open(entity("EntityPlatform", {{"x", kite::Value(12345.0f)}, {"y", kite::Value(600.0f)},
                                                             {"WaitTime", kite::Value(1.5f)}}));
  // World-space boxes of each field and its caption, collected first so every value can be checked
  // against every caption, its own included.
  std::vector<std::pair<std::string, kite::Rect>> values, captions;
  for (const std::string& key : sheet->getFieldKeys()) {
    kite::ui::TextField* field = sheet->getField(key);
    values.push_back({key, screen_test_support::worldBox(field)});
    captions.push_back({key, screen_test_support::worldBox(screen_test_support::childOf<kite::Label>(field))});
  }
  for (const auto& [valueKey, value] : values)
    for (const auto& [captionKey, caption] : captions)
      EXPECT_FALSE(screen_test_support::overlap(value, caption)) << valueKey << " value over " << captionKey << " caption";
}

}  // namespace editor_body_info_layer_test
