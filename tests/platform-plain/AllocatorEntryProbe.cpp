// An allocator entry defined, for the check that looks for them to find.
#include <cstddef>
#include <new>

#ifdef KITE_PROBE_MALLOC
extern "C" void* malloc(size_t) { return nullptr; }
#else
void* operator new(size_t) { throw std::bad_alloc(); }
#endif
