// A class known to the factory only through its static registration: no
// test names it, so it is reachable only if this file's initialiser runs.
#include "base/ObjectFactory.h"
#include "base/Ref.h"

namespace kite {
namespace objectfactoryprobe_detail {

class StaticallyRegisteredProbe : public Ref {
 public:
  static Ref* createInstance() { return new StaticallyRegisteredProbe(); }
  static ObjectFactory::TInfo typeInfo;
};

ObjectFactory::TInfo StaticallyRegisteredProbe::typeInfo("StaticallyRegisteredProbe",
                                                       &StaticallyRegisteredProbe::createInstance);

}  // namespace objectfactoryprobe_detail
}  // namespace kite
