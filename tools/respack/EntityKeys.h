#pragma once
// The keys each entity class saves into a level file, with the values a
// fresh entity of the class saves: floats for positions, scales, distances,
// speeds and times, integers for the z order, flags, colours and kinds.
#include <string>

#include "base/Value.h"

namespace respack {

// The class's keys besides "className", with their fresh values; an empty
// map for a name that is not an entity class.
kite::ValueMap entityKeyDefaults(const std::string& className);

// One entity of a level file: "className", the class's keys at their fresh
// values, the position, then `overrides` (a key the class does not save, or
// a value of another kind, is refused: false, with `unknownKey` set).
bool levelEntity(const std::string& className, float x, float y, const kite::ValueMap& overrides,
                 kite::ValueMap& entity, std::string& unknownKey);

}  // namespace respack
