#include "ui/ListView.h"

#include <new>

namespace kite {
namespace ui {

ListView* ListView::create() {
  auto* view = new (std::nothrow) ListView();
  if (view != nullptr && view->init()) {
    view->autorelease();
    return view;
  }
  delete view;
  return nullptr;
}

void ListView::pushBackCustomItem(Widget* item) {
  if (item != nullptr) addChild(item);
}

}  // namespace ui
}  // namespace kite
