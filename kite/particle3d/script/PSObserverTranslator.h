#pragma once
// Turns an "observer" object inside a technique into an observer of the
// named type: the common observer properties are applied here, every other
// property goes to the type's translator. Malformed properties are skipped
// silently.
#include <cstdint>

#include "particle3d/script/PSScriptTranslator.h"

namespace kite {

class PSObserver;

class PSObserverTranslator : public PSScriptTranslator {
 public:
  void translate(PSScriptCompiler* compiler, PSAbstractNode* node) override;

  // For the type translators' two-value properties (a comparison word and
  // a threshold): null, changing nothing, unless there are exactly two
  // values; otherwise a known comparison word is stored and the threshold's
  // node returned for the caller to read.
  static const PSAbstractNode* readComparison(const PSPropertyAbstractNode* property, uint32_t* comparison);

 private:
  // True when the property is a common keyword (applied when well formed).
  bool translateCommonProperty(PSScriptCompiler* compiler, PSPropertyAbstractNode* property, PSObserver* observer);

  // The observer being translated; its technique holds it.
  PSObserver* _observer = nullptr;
};

}  // namespace kite
