#pragma once
// Enables or disables a component by name: a sibling technique of the
// system, or an emitter, affector or observer found in the technique or
// else in its siblings. The particle plays no part.
#include <cstdint>
#include <string>

#include "particle3d/script/PSEventHandler.h"

namespace kite {

class PSDoEnableComponentEventHandler : public PSEventHandler {
 public:
  static constexpr const char* TYPE = "DoEnableComponent";
  enum ComponentType : uint32_t { CT_TECHNIQUE = 2, CT_EMITTER = 3, CT_AFFECTOR = 4, CT_OBSERVER = 5 };

  // Autoreleased.
  static PSDoEnableComponentEventHandler* create();

  void handle(PSParticleSystem3D* technique, PSParticle3D* particle, float deltaTime) override;
  void copyAttributesTo(PSEventHandler* handler) override;

  void setComponentName(const std::string& name) { _componentName = name; }
  const std::string& getComponentName() const { return _componentName; }
  void setComponentType(uint32_t type) { _componentType = type; }
  uint32_t getComponentType() const { return _componentType; }
  void setComponentEnabled(bool enabled) { _enabled = enabled; }
  bool isComponentEnabled() const { return _enabled; }

 private:
  std::string _componentName;
  uint32_t _componentType = CT_EMITTER;
  bool _enabled = true;
};

}  // namespace kite
