#pragma once
// Creates engine objects from a class name given as text, for loaders that
// read class names from files. Each class registers itself once, before
// main, through a static TInfo:
//
//   static ObjectFactory::TInfo typeInfo;  // in the class
//   ObjectFactory::TInfo Button::typeInfo("Button", &Button::createInstance);
//
// The engine is a static library: whatever links it must keep every object
// file (whole archive), or registrations nothing else refers to are dropped.
#include <functional>
#include <string>
#include <unordered_map>

namespace kite {

class Ref;

class ObjectFactory {
 public:
  typedef Ref* (*Instance)();
  typedef std::function<Ref*()> InstanceFunc;

  struct TInfo {
    // Registers itself with the factory.
    TInfo(const std::string& type, Instance ins);
    TInfo(const std::string& type, const InstanceFunc& ins);
    TInfo(const TInfo& t);
    ~TInfo();
    TInfo& operator=(const TInfo& t);

    std::string _class;
    Instance _fun = nullptr;
    InstanceFunc _func;
  };

  // Created on first use (the first registration) and never destroyed.
  static ObjectFactory* getInstance();
  // Keeps the first record registered under a name; later ones are dropped.
  void registerType(const TInfo& t);
  // The object made by the name's creator, or null for an unknown name.
  // The creator decides whether the object is autoreleased.
  Ref* createObject(const std::string& name);

  virtual ~ObjectFactory();

 protected:
  ObjectFactory();

 private:
  std::unordered_map<std::string, TInfo> _typeMap;
};

}  // namespace kite
