// ListView: items, their layout parameters, the inner container's size, the
// refresh at the layout pass and the item selection events.
#include "ui/ListView.h"

#include <new>

#include "ui/LayoutParameter.h"

namespace kite {
namespace ui {

// Pairs the type name with createInstance in ObjectFactory.
ObjectFactory::TInfo ListView::typeInfo("ListView", &ListView::createInstance);

// Returns an autoreleased list, or null when allocation or init fails; a failed init deletes the
// object.
ListView* ListView::create() {
  auto* list = new (std::nothrow) ListView();
  if (list != nullptr && list->init()) {
    list->autorelease();
    return list;
  }
  delete list;
  return nullptr;
}

Ref* ListView::createInstance() { return create(); }

ListView::~ListView() = default;

bool ListView::init() {
  if (!ScrollView::init()) return false;
  // A new list starts as a vertical stack.
  setLayoutType(Type::VERTICAL);
  return true;
}

// --- Items --------------------------------------------------------------------

void ListView::pushBackCustomItem(Widget* item) {
  if (item == nullptr) return;
  // The item is not listed yet at this point, so getIndex gives -1 and the fitted margin is the
  // gap. Because the dirty flag is set below, refreshView refits every parameter by its real place
  // at the next layout pass.
  fitItemLayoutParameter(item, getIndex(item));
  addChild(item);
  _refreshViewDirty = true;
}

void ListView::removeAllItems() { removeAllChildren(); }

Widget* ListView::getItem(ssize_t index) const {
  if (index < 0 || index >= _items.size()) return nullptr;
  return _items.at(index);
}

ssize_t ListView::getIndex(Widget* item) const {
  if (item == nullptr) return -1;
  const auto found = _itemIndices.find(item);
  if (found == _itemIndices.end()) return -1;
  // A place below _indexedCount is known to be current and is returned at once.
  if (found->second < _indexedCount) return found->second;
  // Otherwise every place from _indexedCount to the end is rewritten in one sweep, after which all
  // places are current. found still refers to this item's entry, because assigning to existing
  // keys adds nothing to the map. Example: with items A B C D, removing B leaves _indexedCount at
  // 1; asking for D (stored as 3) then rewrites C to 1 and D to 2, and returns 2.
  for (ssize_t i = _indexedCount; i < _items.size(); ++i) _itemIndices[_items.at(i)] = i;
  _indexedCount = _items.size();
  return found->second;
}

void ListView::setGravity(Gravity gravity) {
  if (gravity == _gravity) return;
  _gravity = gravity;
  _refreshViewDirty = true;
}

void ListView::setItemsMargin(float margin) {
  if (margin == _itemsMargin) return;
  _itemsMargin = margin;
  _refreshViewDirty = true;
}

// --- Children -------------------------------------------------------------------

// The forms without a tag keep the child's name.
void ListView::addChild(Node* child) {
  // A null child is passed on unchanged and never listed, since it has no name to read.
  if (child == nullptr) {
    ScrollView::addChild(child);
    return;
  }
  // Forwarded to the named form, so the child is listed once, by that overload.
  addChild(child, child->getLocalZOrder(), child->getName());
}

void ListView::addChild(Node* child, int localZOrder) {
  if (child == nullptr) {
    ScrollView::addChild(child, localZOrder);
    return;
  }
  addChild(child, localZOrder, child->getName());
}

void ListView::addChild(Node* child, int localZOrder, int tag) {
  // The base call comes first, because appendItem checks where the base put the child.
  ScrollView::addChild(child, localZOrder, tag);
  appendItem(child);
}

void ListView::addChild(Node* child, int localZOrder, const std::string& name) {
  ScrollView::addChild(child, localZOrder, name);
  appendItem(child);
}

void ListView::appendItem(Node* child) {
  // A refused child (null, or one with another parent) is not an item.
  auto* widget = dynamic_cast<Widget*>(child);
  // The count check keeps a widget listed once when it is added again.
  if (widget == nullptr || widget->getParent() != _innerContainer || _itemIndices.count(widget) != 0) return;
  _items.pushBack(widget);
  const ssize_t index = _items.size() - 1;
  _itemIndices.emplace(widget, index);
  // _indexedCount grows only while every earlier place is current. After a removal it stays
  // behind, and the new item's place, though correct, is rewritten by the next sweep in getIndex.
  if (_indexedCount == index) _indexedCount = index + 1;
}

void ListView::removeItem(Widget* item) {
  const auto found = _itemIndices.find(item);
  if (found == _itemIndices.end()) return;
  // A plain search where the place may be out of date: a removal costs
  // what it did, and needs no new places for the items behind it.
  const ssize_t index = found->second < _indexedCount ? found->second : _items.getIndex(item);
  _itemIndices.erase(found);
  _items.erase(index);
  // Lowering _indexedCount marks every place behind the removed item as stale, since each of those
  // items has moved down by one.
  if (index < _indexedCount) _indexedCount = index;
}

void ListView::removeChild(Node* child, bool cleanup) {
  // Only widgets can be items, so only they go through removeItem.
  if (auto* widget = dynamic_cast<Widget*>(child)) removeItem(widget);
  ScrollView::removeChild(child, cleanup);
}

void ListView::removeAllChildren() { removeAllChildrenWithCleanup(true); }

void ListView::removeAllChildrenWithCleanup(bool cleanup) {
  ScrollView::removeAllChildrenWithCleanup(cleanup);
  // Clearing all three together leaves the index empty and fully current: an _indexedCount of 0
  // matches zero items.
  _items.clear();
  _itemIndices.clear();
  _indexedCount = 0;
}

// --- Refresh --------------------------------------------------------------------

void ListView::fitItemLayoutParameter(Widget* item, ssize_t index) {
  using LinearGravity = LinearLayoutParameter::LinearGravity;
  auto* parameter = dynamic_cast<LinearLayoutParameter*>(item->getLayoutParameter());
  // A parameter of another kind stays in the item's map, no longer current.
  const bool created = parameter == nullptr;
  // A fresh parameter is filled first and handed to the item only at the end; an existing one is
  // changed in place.
  if (created) parameter = LinearLayoutParameter::create();
  switch (_direction) {
    case Direction::VERTICAL:
      // Gravities meant for the other axis fall through to default and leave the parameter's
      // gravity as it was.
      switch (_gravity) {
        case Gravity::LEFT:
          parameter->setGravity(LinearGravity::LEFT);
          break;
        case Gravity::RIGHT:
          parameter->setGravity(LinearGravity::RIGHT);
          break;
        case Gravity::CENTER_HORIZONTAL:
          parameter->setGravity(LinearGravity::CENTER_HORIZONTAL);
          break;
        default:
          break;
      }
      // Only the first item has no gap. Each later item gets the items margin on its top side
      // (vertical) or left side (horizontal), so n items hold n-1 gaps.
      parameter->setMargin(index == 0 ? Margin() : Margin(0.0f, _itemsMargin, 0.0f, 0.0f));
      break;
    case Direction::HORIZONTAL:
      switch (_gravity) {
        case Gravity::TOP:
          parameter->setGravity(LinearGravity::TOP);
          break;
        case Gravity::BOTTOM:
          parameter->setGravity(LinearGravity::BOTTOM);
          break;
        case Gravity::CENTER_VERTICAL:
          parameter->setGravity(LinearGravity::CENTER_VERTICAL);
          break;
        default:
          break;
      }
      parameter->setMargin(index == 0 ? Margin() : Margin(_itemsMargin, 0.0f, 0.0f, 0.0f));
      break;
    // A list in neither direction gets no gravity or margin, only a parameter created when one was
    // missing.
    default:
      break;
  }
  if (created) item->setLayoutParameter(parameter);
}

void ListView::updateInnerContainerSize() {
  const ssize_t count = _items.size();
  // Example: three items of heights 40, 50 and 60 with margin 10 in a vertical list give 2*10 +
  // 150 = 170 as the inner height. An empty list gives 0.
  const float gaps = count > 0 ? static_cast<float>(count - 1) * _itemsMargin : 0.0f;
  float total = gaps;
  switch (_direction) {
    case Direction::VERTICAL:
      for (Widget* item : _items) total += item->getContentSize().height;
      // The cross size is the list's own width.
      setInnerContainerSize(Size(_contentSize.width, total));
      break;
    case Direction::HORIZONTAL:
      for (Widget* item : _items) total += item->getContentSize().width;
      setInnerContainerSize(Size(total, _contentSize.height));
      break;
    // A list in neither direction leaves the inner container's size alone.
    default:
      break;
  }
}

void ListView::refreshView() {
  for (ssize_t i = 0; i < _items.size(); ++i) {
    Widget* item = _items.at(i);
    // Each item's z order becomes its list position: item 0 gets 0, item 1 gets 1.
    item->setLocalZOrder(static_cast<int>(i));
    fitItemLayoutParameter(item, i);
  }
  updateInnerContainerSize();
}

void ListView::refreshIfDirty() {
  // The flag is cleared only after the refresh has run.
  if (!_refreshViewDirty) return;
  refreshView();
  _refreshViewDirty = false;
}

// Sizing the inner container marks its layout, so its own pass places the
// refreshed items.
void ListView::doLayout() {
  ScrollView::doLayout();
  refreshIfDirty();
}

void ListView::forceDoLayout() {
  // Refreshes first, so the inner container is laid out with the fitted parameters and its new
  // size.
  refreshIfDirty();
  _innerContainer->forceDoLayout();
}

void ListView::setDirection(Direction direction) {
  switch (direction) {
    case Direction::VERTICAL:
      setLayoutType(Type::VERTICAL);
      break;
    case Direction::HORIZONTAL:
      setLayoutType(Type::HORIZONTAL);
      break;
    case Direction::NONE:
    case Direction::BOTH:
      break;
    default:
      // An unknown value returns before anything changes.
      return;
  }
  // The gaps and the container's size follow the axis.
  if (direction != _direction) _refreshViewDirty = true;
  ScrollView::setDirection(direction);
}

void ListView::onSizeChanged() {
  ScrollView::onSizeChanged();
  // The inner container's cross size follows the list's size, so the list needs a refresh.
  _refreshViewDirty = true;
}

// --- Selection events -----------------------------------------------------------

void ListView::interceptTouchEvent(TouchEventType event, Widget* sender, Touch* touch) {
  // Kept alive here: the scroll view's handling may run callbacks.
  retain();
  ScrollView::interceptTouchEvent(event, sender, touch);
  // A drag that scrolls has taken the highlight away by now.
  if (event != TouchEventType::MOVED && sender->isHighlighted()) {
    // BEGAN reports the start; ENDED and CANCELED both report the end.
    fireSelectedItemEvent(event == TouchEventType::BEGAN ? EventType::ON_SELECTED_ITEM_START
                                                         : EventType::ON_SELECTED_ITEM_END);
  }
  release();
}

void ListView::fireSelectedItemEvent(EventType type) {
  // Retained around the callback, which may release the list.
  retain();
  if (_widgetEventCallback) _widgetEventCallback(this, static_cast<int>(type));
  release();
}

// --- Cloning --------------------------------------------------------------------

Widget* ListView::createCloneInstance() { return create(); }

void ListView::copySpecialProperties(Widget* widget) {
  auto* model = dynamic_cast<ListView*>(widget);
  if (model == nullptr) return;
  ScrollView::copySpecialProperties(model);
  // These go through the setters, so a value that differs marks the clone for a refresh.
  setItemsMargin(model->_itemsMargin);
  setGravity(model->_gravity);
}

void ListView::copyClonedWidgetChildren(Widget* widget) {
  auto* model = dynamic_cast<ListView*>(widget);
  // A model that is not a list falls back to the scroll view's own copying of children.
  if (model == nullptr) {
    ScrollView::copyClonedWidgetChildren(widget);
    return;
  }
  // Each model item is cloned and appended in model order; a null clone is ignored by
  // pushBackCustomItem.
  for (Widget* item : model->_items) pushBackCustomItem(item->clone());
}

}  // namespace ui
}  // namespace kite
