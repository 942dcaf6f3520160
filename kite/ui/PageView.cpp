#include "ui/PageView.h"

#include <new>

namespace kite {
namespace ui {

PageView* PageView::create() {
  auto* view = new (std::nothrow) PageView();
  if (view != nullptr && view->init()) {
    view->autorelease();
    return view;
  }
  delete view;
  return nullptr;
}

void PageView::addPage(Layout* page) {
  if (page != nullptr) addChild(page);
}

}  // namespace ui
}  // namespace kite
