#pragma once
// The address sanitizer's allocator interface, for probes that count
// blocks in the sanitized build: KITE_TEST_ASAN is defined there only, and
// the declarations with it (GCC ships no header for them).
#include <cstddef>

#if defined(__has_feature)
#if __has_feature(address_sanitizer)
#define KITE_TEST_ASAN 1
#endif
#endif
#if defined(__SANITIZE_ADDRESS__)
#define KITE_TEST_ASAN 1
#endif

#ifdef KITE_TEST_ASAN
extern "C" int __sanitizer_install_malloc_and_free_hooks(void (*malloc_hook)(const volatile void*, size_t),
                                                         void (*free_hook)(const volatile void*));
extern "C" size_t __sanitizer_get_allocated_size(const volatile void* p);
#endif
