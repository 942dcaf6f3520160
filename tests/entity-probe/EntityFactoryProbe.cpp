// An entity class known to the factory only through its static registration.
// It is built into an archive of its own and no test names it, so the
// factory finds it only if this file's initialiser survived the archive
// linking.
#include <new>

#include "entities/EntityBase.h"
#include "entities/EntityFactory.h"
#include "base/Create.h"

class StaticallyRegisteredEntityProbe : public EntityBase {
 public:
  static StaticallyRegisteredEntityProbe* create() {
    return kite::finishCreate(new (std::nothrow) StaticallyRegisteredEntityProbe(),
                              [](StaticallyRegisteredEntityProbe* probe) { return probe->init(); });
  }
  void setPositionFromBody(const kite::Vec2& position) override { setPosition(position); }
  void setRotationFromBody(float degrees) override { setRotation(degrees); }
  // The catalogue's last type, so init copies a record of its own.
  int getType() override { return 28; }
};

KITE_REGISTER_ENTITY(StaticallyRegisteredEntityProbe)
