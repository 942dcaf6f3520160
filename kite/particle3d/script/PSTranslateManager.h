#pragma once
// Owns one translator of each object class and picks the one for an object
// node by its class keyword and its parent's; also the two entry points
// through which a compiled particle script becomes a particle system and a
// compiled material script fills the material cache.
#include "particle3d/script/PSAbstractNode.h"
#include "particle3d/script/PSAffectorTranslator.h"
#include "particle3d/script/PSBehaviourTranslator.h"
#include "particle3d/script/PSEmitterTranslator.h"
#include "particle3d/script/PSEventHandlerTranslator.h"
#include "particle3d/script/PSMaterialTranslator.h"
#include "particle3d/script/PSObserverTranslator.h"
#include "particle3d/script/PSParticleSystem3DTranslator.h"
#include "particle3d/script/PSRendererTranslator.h"
#include "particle3d/script/PSTechniqueTranslator.h"

namespace kite {

class PSMaterialCache;
class PSParticleSystem3D;

class PSTranslateManager {
 public:
  static PSTranslateManager* getInstance();

  // The translator for an object node, or null: for a node that is not an
  // object, an unknown class, or a class whose parent object does not fit
  // (an emitter needs a technique or "alias" around it, for example).
  virtual PSScriptTranslator* getTranslator(PSAbstractNode* node);
  virtual ~PSTranslateManager() = default;

  // Hands every top-level node, whatever its kind, to the system
  // translator with `system` as its target.
  void translateParticleSystem(PSParticleSystem3D* system, const PSAbstractNodeList* nodes);
  // Hands every top-level node to the material translator with `cache` as
  // its target.
  void translateMaterialSystem(PSMaterialCache* cache, const PSAbstractNodeList* nodes);

 protected:
  PSTranslateManager() = default;

 private:
  PSParticleSystem3DTranslator _systemTranslator;
  PSTechniqueTranslator _techniqueTranslator;
  PSRendererTranslator _rendererTranslator;
  PSEmitterTranslator _emitterTranslator;
  PSAffectorTranslator _affectorTranslator;
  PSMaterialTranslator _materialTranslator;
  PSEventHandlerTranslator _eventHandlerTranslator;
  PSObserverTranslator _observerTranslator;
  PSBehaviourTranslator _behaviourTranslator;
};

}  // namespace kite
