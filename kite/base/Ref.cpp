#include "base/Ref.h"

#include "base/AutoreleasePool.h"
#include "base/ScriptSupport.h"

namespace kite {

namespace ref_detail {
// Incremented before use, so ids start at 1.
unsigned int lastObjectID = 0;
}  // namespace ref_detail

Ref::Ref() : _referenceCount(1), _ID(++ref_detail::lastObjectID), _luaID(0), _scriptObject(nullptr) {}

Ref::~Ref() {
  // Asks only an already installed engine: a dying object must not bring the
  // script manager into being (it may run after the manager's teardown).
  ScriptEngine* engine = ScriptEngineManager::getInstalledEngine();
  if (engine == nullptr) return;
  if (_luaID != 0 || engine->scriptType() == kScriptType2) engine->forgetScriptObject(this);
}

Ref* Ref::autorelease() {
  PoolManager::getInstance()->getCurrentPool()->addObject(this);
  return this;
}

}  // namespace kite
