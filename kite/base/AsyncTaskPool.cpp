#include "base/AsyncTaskPool.h"

namespace kite {

AsyncTaskPool* AsyncTaskPool::s_asyncTaskPool = nullptr;

void AsyncTaskPool::destroyInstance() {
  delete s_asyncTaskPool;
  s_asyncTaskPool = nullptr;
}

}  // namespace kite
