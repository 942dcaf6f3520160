/*
 * Builds the two parameter kinds as autoreleased objects and copies them. clone asks the concrete
 * kind for a fresh empty instance through createCloneInstance, then fills it with copyProperties.
 * The base copies only the margin, and each kind adds its own fields when the model is of the same
 * kind.
 */
#include "ui/LayoutParameter.h"

#include <new>

namespace kite {
namespace ui {

LayoutParameter* LayoutParameter::clone() {
  LayoutParameter* copy = createCloneInstance();
  // A null from createCloneInstance, as when allocation fails, is returned unchanged and nothing
  // is copied.
  if (copy != nullptr) copy->copyProperties(this);
  return copy;
}

void LayoutParameter::copyProperties(LayoutParameter* model) { _margin = model->_margin; }

LinearLayoutParameter* LinearLayoutParameter::create() {
  auto* parameter = new (std::nothrow) LinearLayoutParameter();
  if (parameter != nullptr) parameter->autorelease();
  return parameter;
}

LayoutParameter* LinearLayoutParameter::createCloneInstance() { return create(); }

void LinearLayoutParameter::copyProperties(LayoutParameter* model) {
  LayoutParameter::copyProperties(model);
  // A model of the other kind passes on only its margin, and the gravity keeps its default of
  // NONE.
  if (auto* linear = dynamic_cast<LinearLayoutParameter*>(model)) _gravity = linear->_gravity;
}

RelativeLayoutParameter* RelativeLayoutParameter::create() {
  auto* parameter = new (std::nothrow) RelativeLayoutParameter();
  if (parameter != nullptr) parameter->autorelease();
  return parameter;
}

LayoutParameter* RelativeLayoutParameter::createCloneInstance() { return create(); }

// The placed flag belongs to one arrangement and is not copied.
void RelativeLayoutParameter::copyProperties(LayoutParameter* model) {
  LayoutParameter::copyProperties(model);
  // The alignment and both names are copied only from a relative model; any other kind leaves them
  // at their defaults.
  if (auto* relative = dynamic_cast<RelativeLayoutParameter*>(model)) {
    _relativeAlign = relative->_relativeAlign;
    _relativeToWidgetName = relative->_relativeToWidgetName;
    _relativeName = relative->_relativeName;
  }
}

}  // namespace ui
}  // namespace kite
