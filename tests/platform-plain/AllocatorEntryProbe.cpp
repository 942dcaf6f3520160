// An allocator entry defined, for the check that looks for them to find.
#include <cstddef>
#include <new>

#if defined(KITE_PROBE_MALLOC)
extern "C" void* malloc(size_t) { return nullptr; }
#elif defined(KITE_PROBE_REALLOCARRAY)
extern "C" void* reallocarray(void*, size_t, size_t) { return nullptr; }
#else
void* operator new(size_t) { throw std::bad_alloc(); }
#endif
