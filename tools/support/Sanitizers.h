#pragma once

// Defines BRIMVOLLEY_ASAN in builds with AddressSanitizer (gcc and clang):
// their allocator replaces glibc's, ignores mallopt and keeps freed memory
// in a quarantine.
#if defined(__SANITIZE_ADDRESS__)
#define BRIMVOLLEY_ASAN 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define BRIMVOLLEY_ASAN 1
#endif
#endif
