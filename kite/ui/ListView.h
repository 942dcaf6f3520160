#pragma once
// kite::ui::ListView: a scroll view whose widget children are items stacked
// in one column (vertical) or one row (horizontal). The list gives each item
// a linear layout parameter carrying its gravity and the gap before it, and
// sizes the inner container to the items; the inner container's linear
// layout places them. Changes only mark the list for a refresh, done at its
// next layout pass.
//
// A touch on an item reports ON_SELECTED_ITEM_START and, unless it turned
// into a scroll, ON_SELECTED_ITEM_END.
#include <cstdint>
#include <string>
#include <unordered_map>

#include "base/Vector.h"
#include "ui/ScrollView.h"

namespace kite {
namespace ui {

class ListView : public ScrollView {
 public:
  // Cross-axis placement: the first three for vertical lists, the last
  // three for horizontal ones.
  enum class Gravity : int32_t {
    LEFT = 0,
    RIGHT = 1,
    CENTER_HORIZONTAL = 2,
    TOP = 3,
    BOTTOM = 4,
    CENTER_VERTICAL = 5,
  };
  enum class EventType : int32_t { ON_SELECTED_ITEM_START = 0, ON_SELECTED_ITEM_END = 1 };

  static ListView* create();
  static Ref* createInstance();
  ~ListView() override;

  std::string getDescription() const override { return "ListView"; }
  bool init() override;

  // Appends the item after fitting its layout parameter.
  void pushBackCustomItem(Widget* item);
  void removeAllItems();
  const Vector<Widget*>& getItems() const { return _items; }
  // Null outside [0, item count).
  Widget* getItem(ssize_t index) const;
  // The item's position in the list, or -1: constant time, but for the
  // items behind a removal, whose places are found again once.
  ssize_t getIndex(Widget* item) const;

  // An equal value changes nothing.
  void setGravity(Gravity gravity);
  Gravity getGravity() const { return _gravity; }
  void setItemsMargin(float margin);
  float getItemsMargin() const { return _itemsMargin; }

  // Fits every item's z order and layout parameter and sizes the inner
  // container; normally run by the next layout pass.
  void refreshView();
  bool isRefreshViewDirty() const { return _refreshViewDirty; }

  // Widget children added in any form are appended to the items.
  void addChild(Node* child) override;
  void addChild(Node* child, int localZOrder) override;
  void addChild(Node* child, int localZOrder, int tag) override;
  void addChild(Node* child, int localZOrder, const std::string& name) override;
  void removeChild(Node* child, bool cleanup = true) override;
  void removeAllChildren() override;
  void removeAllChildrenWithCleanup(bool cleanup) override;

  // Vertical and horizontal lists stack their items that way.
  void setDirection(Direction direction) override;
  void doLayout() override;
  void forceDoLayout() override;
  void interceptTouchEvent(TouchEventType event, Widget* sender, Touch* touch) override;

 protected:
  ListView() = default;

  void onSizeChanged() override;
  Widget* createCloneInstance() override;
  void copySpecialProperties(Widget* model) override;
  void copyClonedWidgetChildren(Widget* model) override;

 private:
  // Gives the item a linear parameter (a new one when its current one is of
  // another kind) with the list's gravity and the gap before position index.
  void fitItemLayoutParameter(Widget* item, ssize_t index);
  void updateInnerContainerSize();
  // Lists the child when it landed in the inner container.
  void appendItem(Node* child);
  // Unlists the item, when listed.
  void removeItem(Widget* item);
  void refreshIfDirty();
  void fireSelectedItemEvent(EventType type);

  static ObjectFactory::TInfo typeInfo;

  // In list order, each retained while listed.
  Vector<Widget*> _items;
  // Every listed item's place in _items, so that a push needs no search.
  // Places from _indexedCount on may be out of date after a removal and are
  // set again when next asked for.
  mutable std::unordered_map<const Widget*, ssize_t> _itemIndices;
  mutable ssize_t _indexedCount = 0;
  Gravity _gravity = Gravity::CENTER_VERTICAL;
  // The gap between neighbouring items.
  float _itemsMargin = 0.0f;
  bool _refreshViewDirty = true;
};

}  // namespace ui
}  // namespace kite
