#include "editor-support/NodeReaderProtocol.h"

#include "base/Ref.h"

namespace editor {

NodeReaderProtocol* toNodeReader(kite::Ref* object) {
  // A cross cast: readers derive from Ref first and the protocol after.
  return dynamic_cast<NodeReaderProtocol*>(object);
}

}  // namespace editor
