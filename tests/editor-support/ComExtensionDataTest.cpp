/*
 * These tests cover the extension-data component. A new one has tag 0 and an empty property, and
 * its setters store values. The tag survives the node leaving and re-entering the scene. After the
 * component is removed from the node, the tag reads 0 and later sets do not stick. The factory
 * makes the component by name.
 */
#include "editor-support/ComExtensionData.h"

#include <gtest/gtest.h>

#include "base/Node.h"
#include "base/NodeTestSupport.h"
#include "base/ObjectFactory.h"

namespace com_extension_data_test {

using editor::ComExtensionData;

using ComExtensionDataTest = node_test_support::NodeFixture;

TEST_F(ComExtensionDataTest, FreshComponentHasTagZeroAndNoProperty) {
  ComExtensionData* data = ComExtensionData::create();
  ASSERT_NE(data, nullptr);
  EXPECT_EQ(data->getName(), "ComExtensionData");
  EXPECT_EQ(data->getActionTag(), 0);
  EXPECT_EQ(data->getCustomProperty(), "");
  data->setActionTag(12);
  data->setCustomProperty("hero spawn");
  EXPECT_EQ(data->getActionTag(), 12);
  EXPECT_EQ(data->getCustomProperty(), "hero spawn");
}

TEST_F(ComExtensionDataTest, TagSurvivesLeavingAndReenteringTheSceneUntilRemoved) {
  kite::Node* node = kite::Node::create();
  ComExtensionData* data = ComExtensionData::create();
  // The component is retained so it can still be read after `removeComponent` lets go of it.
  data->retain();
  ASSERT_TRUE(node->addComponent(data));
  data->setActionTag(31);

  node->onEnter();
  node->onExit();
  node->onEnter();
  auto* found = dynamic_cast<ComExtensionData*>(node->getComponent("ComExtensionData"));
  ASSERT_EQ(found, data);
  EXPECT_EQ(found->getActionTag(), 31);
  found->setActionTag(32);
  EXPECT_EQ(found->getActionTag(), 32);
  node->onExit();

  // Once removed, the tag reads 0, and setting 40 afterwards still reads 0.
  ASSERT_TRUE(node->removeComponent("ComExtensionData"));
  EXPECT_EQ(data->getActionTag(), 0);
  data->setActionTag(40);
  EXPECT_EQ(data->getActionTag(), 0);
  // This balances the retain made at the start.
  data->release();
}

TEST_F(ComExtensionDataTest, FactoryMakesTheComponentByName) {
  kite::Ref* made = kite::ObjectFactory::getInstance()->createObject("ComExtensionData");
  auto* data = dynamic_cast<ComExtensionData*>(made);
  ASSERT_NE(data, nullptr);
  EXPECT_EQ(data->getActionTag(), 0);
}

}  // namespace com_extension_data_test
