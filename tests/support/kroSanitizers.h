#ifndef KRO_SANITIZERS_H
#define KRO_SANITIZERS_H

// KRO_ADDRESS_SANITIZER is 1 in a build with AddressSanitizer: GCC says so with a macro of its
// own, clang only through __has_feature.
#if defined(__SANITIZE_ADDRESS__)
#define KRO_ADDRESS_SANITIZER 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define KRO_ADDRESS_SANITIZER 1
#endif
#endif
#ifndef KRO_ADDRESS_SANITIZER
#define KRO_ADDRESS_SANITIZER 0
#endif

#endif
