// Hot loops built twice on x86-64, plainly and for AVX2, the better one picked when the
// program starts. Elsewhere (a web build) they are built once.
#pragma once

#if defined(__x86_64__) && !defined(__EMSCRIPTEN__)
#define QJ_MULTIVERSION [[gnu::target_clones("avx2", "default")]]
#else
#define QJ_MULTIVERSION
#endif
