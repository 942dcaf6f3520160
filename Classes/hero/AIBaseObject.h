#pragma once
// The behaviour tree's side of an actor: it owns the tree's input record and
// its output record and applies the output.
#include "hero/HeroAIData.h"

class AIBaseObject {
 public:
  AIBaseObject() : aiInput(new HeroAIInput()), aiOutput(new HeroActionData()) {}
  virtual ~AIBaseObject() {
    delete aiInput;
    delete aiOutput;
  }
  AIBaseObject(const AIBaseObject&) = delete;
  AIBaseObject& operator=(const AIBaseObject&) = delete;

  virtual HeroAIInput* getAIInput() { return aiInput; }
  virtual HeroActionData* getAIOutput() { return aiOutput; }
  virtual void applyAIOutput(HeroActionData* /*output*/) {}

  // The records as they stand, without the refresh the getters may do.
  const HeroAIInput& inputRecord() const { return *aiInput; }
  const HeroActionData& outputRecord() const { return *aiOutput; }

 protected:
  HeroAIInput* aiInput;
  HeroActionData* aiOutput;
};
