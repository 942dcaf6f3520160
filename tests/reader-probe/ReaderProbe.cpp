// The probe reader's static registration, and nothing the tests refer to.
#include "ReaderProbe.h"

#include "base/ObjectFactory.h"

namespace reader_probe {

const kite::ObjectFactory::TInfo readerProbeTypeInfo("ReaderProbeReader", &ReaderProbe::createInstance);

}  // namespace reader_probe
