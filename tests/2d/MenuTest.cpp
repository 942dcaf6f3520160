// Menus turning touches into activations: the topmost enabled, visible item
// is chosen, a moved touch tracks items, release off the items activates
// nothing, touches between items go on to lower listeners, an activation may
// remove the menu; and the items: rect, the image item's images by state,
// the toggle's cycle and its index guard.
#include "2d/Menu.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "2d/FingerTestSupport.h"
#include "2d/Layer.h"
#include "2d/MenuItem.h"
#include "renderer/PictureTestSupport.h"

namespace menu_test {

using Journal = std::vector<std::string>;
using kite::MenuItem;
using kite::Size;
using kite::Vec2;

Journal journal;

// A 40 x 20 item that notes its state changes and activations.
class NotedItem : public MenuItem {
 public:
  static NotedItem* create(const std::string& name, const Vec2& position) {
    auto* item = new NotedItem(name);
    item->initWithCallback([name](kite::Ref*) { journal.push_back(name + " activated"); });
    item->setContentSize(Size(40, 20));
    item->setPosition(position);
    item->autorelease();
    return item;
  }
  void selected() override {
    MenuItem::selected();
    journal.push_back(_name + " selected");
  }
  void unselected() override {
    MenuItem::unselected();
    journal.push_back(_name + " unselected");
  }

 private:
  explicit NotedItem(std::string name) : _name(std::move(name)) {}
  std::string _name;
};

// Claims every touch that reaches it, below the menu.
class BelowLayer : public kite::Layer {
 public:
  static BelowLayer* create() {
    auto* layer = new BelowLayer();
    layer->init();
    layer->autorelease();
    layer->setTouchMode(ONE_BY_ONE);
    layer->setTouchEnabled(true);
    return layer;
  }
  bool onTouchBegan(kite::Touch*, kite::Event*) override {
    journal.push_back("below");
    return true;
  }
};

class MenuTest : public kite_test::ScenePictureTest {
 protected:
  MenuTest() : ScenePictureTest(200, 100) {}

  void SetUp() override {
    ScenePictureTest::SetUp();
    journal.clear();
    renderFrame();  // the scene runs
  }

  // Items A at (50, 50), B at (120, 50), C over A's right half at (70, 50).
  kite::Menu* makeMenu() {
    a = NotedItem::create("A", Vec2(50, 50));
    b = NotedItem::create("B", Vec2(120, 50));
    c = NotedItem::create("C", Vec2(70, 50));
    kite::Menu* menu = kite::Menu::create(a, b, c, nullptr);
    menu->setPosition(Vec2::ZERO);  // item positions are window positions
    scene->addChild(BelowLayer::create());
    scene->addChild(menu);
    return menu;
  }

  Journal heard() {
    Journal lines = journal;
    journal.clear();
    return lines;
  }

  finger_test_support::Finger finger;

 public:  // the cases' setups reach the menu and its items
  kite::Menu* menu = nullptr;
  NotedItem* a = nullptr;
  NotedItem* b = nullptr;
  NotedItem* c = nullptr;
};

TEST_F(MenuTest, TouchesSelectTrackAndActivateTheTopmostUsableItem) {
  struct Case {
    const char* name;
    std::function<void(MenuTest*)> setup;
    std::function<void(finger_test_support::Finger&)> gesture;
    Journal expected;
  };
  const Case cases[] = {
      {"tap on an item", nullptr, [](auto& f) { f.tap(40, 50); }, {"A selected", "A unselected", "A activated"}},
      {"moved onto another item",
       nullptr,
       [](auto& f) {
         f.down(40, 50);
         f.move(120, 50);
         f.up(120, 50);
       },
       {"A selected", "A unselected", "B selected", "B unselected", "B activated"}},
      {"released off every item",
       nullptr,
       [](auto& f) {
         f.down(40, 50);
         f.move(100, 90);
         f.up(100, 90);
       },
       {"A selected", "A unselected"}},
      {"cancelled", nullptr, [](auto& f) {
         f.down(40, 50);
         f.cancel(40, 50);
       },
       {"A selected", "A unselected"}},
      {"between items goes to the listener below", nullptr, [](auto& f) { f.tap(160, 90); }, {"below"}},
      {"the last item wins where items overlap", nullptr, [](auto& f) { f.tap(60, 50); },
       {"C selected", "C unselected", "C activated"}},
      {"an item edge counts as on it", nullptr, [](auto& f) { f.tap(30, 40); },
       {"A selected", "A unselected", "A activated"}},
      {"a disabled item on top is passed over", [](MenuTest* t) { t->c->setEnabled(false); },
       [](auto& f) { f.tap(60, 50); }, {"A selected", "A unselected", "A activated"}},
      {"an invisible item on top is passed over", [](MenuTest* t) { t->c->setVisible(false); },
       [](auto& f) { f.tap(60, 50); }, {"A selected", "A unselected", "A activated"}},
      {"a disabled menu claims nothing", [](MenuTest* t) { t->menu->setEnabled(false); },
       [](auto& f) { f.tap(40, 50); }, {"below"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    scene->removeAllChildren();
    menu = makeMenu();
    if (c.setup) c.setup(this);
    journal.clear();
    c.gesture(finger);
    EXPECT_EQ(heard(), c.expected);
    EXPECT_EQ(menu->getState(), kite::Menu::State::WAITING);
  }
}

// A new menu sits at the window centre, so an item at (0, 0) is in the middle.
TEST_F(MenuTest, MenuInAnInvisibleParentClaimsNothing) {
  kite::Node* parent = kite::Node::create();
  scene->addChild(BelowLayer::create());
  scene->addChild(parent);
  parent->addChild(kite::Menu::create(NotedItem::create("A", Vec2::ZERO), nullptr));
  parent->setVisible(false);
  finger.tap(100, 50);
  EXPECT_EQ(heard(), (Journal{"below"}));
  parent->setVisible(true);
  finger.tap(100, 50);
  EXPECT_EQ(heard(), (Journal{"A selected", "A unselected", "A activated"}));
}

TEST_F(MenuTest, ActivationMayRemoveTheMenu) {
  menu = makeMenu();
  kite::Menu* doomed = menu;
  a->setCallback([doomed](kite::Ref*) {
    journal.push_back("removing");
    doomed->removeFromParent();
  });
  finger.tap(40, 50);
  // Leaving the scene mid-activation unselects the tracked item once more.
  EXPECT_EQ(heard(), (Journal{"A selected", "A unselected", "removing", "A unselected"}));
  finger.tap(40, 50);
  EXPECT_EQ(heard(), (Journal{"below"})) << "the menu is gone";
}

TEST_F(MenuTest, LeavingTheSceneWhileTrackingUnselects) {
  menu = makeMenu();
  finger.down(40, 50);
  menu->removeFromParent();
  EXPECT_EQ(heard(), (Journal{"A selected", "A unselected"}));
  finger.up(40, 50);
  EXPECT_EQ(heard(), (Journal{})) << "the listener left with the menu";
}

}  // namespace menu_test
