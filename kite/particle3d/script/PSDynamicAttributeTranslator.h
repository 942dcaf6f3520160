#pragma once
// Builds a dynamic attribute from a script object whose class is the
// owner's setting keyword ("emission_rate", ...) and whose name picks the
// kind ("dyn_random", "dyn_curved_linear", "dyn_curved_spline",
// "dyn_oscillate"; anything else is a fixed 0). The attribute is left in
// the object's context, count 1, for the owner's translator to take over.
#include "particle3d/script/PSScriptTranslator.h"

namespace kite {

class PSDynamicAttribute;

class PSDynamicAttributeTranslator : public PSScriptTranslator {
 public:
  void translate(PSScriptCompiler* compiler, PSAbstractNode* node) override;
  // Translates `object` and hands its attribute to the caller (count 1),
  // or null when it yields none.
  static PSDynamicAttribute* translateAndTake(PSScriptCompiler* compiler, PSObjectAbstractNode* object);

 private:
  // Applies one property to the attribute being built.
  void translateProperty(PSScriptCompiler* compiler, PSPropertyAbstractNode* property);

  // The attribute being built; not owned.
  PSDynamicAttribute* _dynamicAttribute = nullptr;
};

}  // namespace kite
