/*
 * Toggles the box fixture's sensor flag; without a fixture nothing happens.
 */
#include "EntityBox.h"

#include "Box2dCompat.h"

void EntityBox::setSensor(bool sensor) {
  if (_boxFixture != nullptr) _boxFixture->SetSensor(sensor);
}
