#pragma once
// Fires for each particle whose event flags meet the mask.
#include <cstdint>

#include "particle3d/script/PSObserver.h"

namespace kite {

class PSOnEventFlagObserver : public PSObserver {
 public:
  static constexpr const char* TYPE = "OnEventFlag";

  // Autoreleased.
  static PSOnEventFlagObserver* create();

  bool observe(PSParticle3D* particle, float deltaTime) override;
  void copyAttributesTo(PSObserver* observer) override;

  void setEventFlag(uint32_t mask) { _eventFlag = mask; }
  uint32_t getEventFlag() const { return _eventFlag; }

 private:
  uint32_t _eventFlag = 0;
};

}  // namespace kite
