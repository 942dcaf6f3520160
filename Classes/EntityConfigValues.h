#pragma once
// Reading a stage object's level-file properties: a missing key and a null
// value both leave the caller's default.
#include "base/Value.h"

namespace kite {
class Node;
}

inline float configFloat(const kite::ValueMap& config, const char* key, float fallback) {
  const auto found = config.find(key);
  return found == config.end() || found->second.isNull() ? fallback : found->second.asFloat();
}

inline int configInt(const kite::ValueMap& config, const char* key, int fallback) {
  const auto found = config.find(key);
  return found == config.end() || found->second.isNull() ? fallback : found->second.asInt();
}

// "ScaleX" and "ScaleY" of the node, 1.0 when absent.
void loadNodeScale(const kite::ValueMap& config, kite::Node* node);
void saveNodeScale(kite::ValueMap& config, const kite::Node* node);
