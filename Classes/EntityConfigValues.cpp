/*
 * Reads a node's scale from a property map and writes it back. Saving always sets both keys, so a
 * load followed by a save stores 1.0 for keys that were absent.
 */
#include "EntityConfigValues.h"

#include "base/Node.h"

void loadNodeScale(const kite::ValueMap& config, kite::Node* node) {
  node->setScaleX(configFloat(config, "ScaleX", 1.0f));
  node->setScaleY(configFloat(config, "ScaleY", 1.0f));
}

void saveNodeScale(kite::ValueMap& config, const kite::Node* node) {
  config["ScaleX"] = node->getScaleX();
  config["ScaleY"] = node->getScaleY();
}
