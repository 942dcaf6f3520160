// The probe reader's row for the serializer's registration, as a test hands
// it over without naming the reader.
#include "ReaderProbe.h"
#include "editor-support/FlatBuffersSerialize.h"

namespace reader_probe {

extern const editor::FlatBuffersSerialize::ReaderRegistration kReaderProbeRow;
const editor::FlatBuffersSerialize::ReaderRegistration kReaderProbeRow = {"ReaderProbeReader",
                                                                          &ReaderProbe::createInstance};

}  // namespace reader_probe
