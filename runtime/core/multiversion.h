// Hot loops built twice on x86-64, plainly and for AVX2, the better one picked when the
// program starts. Elsewhere (a web build) they are built once.
#pragma once

#if defined(__x86_64__) && !defined(__EMSCRIPTEN__)
#define QJ_MULTIVERSION [[gnu::target_clones("avx2", "default")]]
#else
#define QJ_MULTIVERSION
#endif

// Whether this processor runs AVX2, for the loops written by hand for it (picked once, at
// start-up, beside their portable forms).
inline bool processorHasAvx2() {
#if defined(__x86_64__) && defined(__GNUC__) && !defined(__EMSCRIPTEN__)
  __builtin_cpu_init();
  return __builtin_cpu_supports("avx2");
#else
  return false;
#endif
}
