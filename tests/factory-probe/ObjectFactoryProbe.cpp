// A class known to the factory only through its static registration. It is
// built into an archive of its own and no test names it, so the factory
// knows it only if this file's initialiser survived the archive linking.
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
