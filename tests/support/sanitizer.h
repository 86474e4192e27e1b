// Whether these tests run under AddressSanitizer, whose allocator stands in
// for the C library's: no heap policy, lock or mapping of glibc's is there.
#pragma once

namespace qv::test {

#if defined(__has_feature)
constexpr bool kSanitizerAllocator = __has_feature(address_sanitizer); // clang
#elif defined(__SANITIZE_ADDRESS__)
constexpr bool kSanitizerAllocator = true; // GCC
#else
constexpr bool kSanitizerAllocator = false;
#endif

} // namespace qv::test
