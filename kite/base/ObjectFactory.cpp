#include "base/ObjectFactory.h"

namespace kite {

ObjectFactory::TInfo::TInfo(const std::string& type, Instance ins) : _class(type), _fun(ins) {
  ObjectFactory::getInstance()->registerType(*this);
}

ObjectFactory::TInfo::TInfo(const std::string& type, const InstanceFunc& ins) : _class(type), _func(ins) {
  ObjectFactory::getInstance()->registerType(*this);
}

ObjectFactory::TInfo::TInfo(const TInfo& t) = default;

ObjectFactory::TInfo& ObjectFactory::TInfo::operator=(const TInfo& t) = default;

ObjectFactory::TInfo::~TInfo() {
  _class.clear();
  _fun = nullptr;
  _func = nullptr;
}

ObjectFactory::ObjectFactory() { _typeMap.max_load_factor(1.0f); }

ObjectFactory::~ObjectFactory() = default;

ObjectFactory* ObjectFactory::getInstance() {
  // Reached from static initialisers of other files, so it must not depend
  // on a namespace-scope object of this one; never destroyed, so static
  // records may still be torn down after it at exit.
  static ObjectFactory* instance = new ObjectFactory();
  return instance;
}

void ObjectFactory::registerType(const TInfo& t) { _typeMap.emplace(t._class, t); }

Ref* ObjectFactory::createObject(const std::string& name) {
  // A plain look-up: an unknown name leaves no empty record behind that
  // would block its later registration.
  auto it = _typeMap.find(name);
  if (it == _typeMap.end()) return nullptr;
  // Only the creator is copied (a creator may register further types).
  if (Instance fun = it->second._fun) return fun();
  const InstanceFunc func = it->second._func;
  return func ? func() : nullptr;
}

}  // namespace kite
