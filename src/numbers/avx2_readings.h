// Whether this build holds readings for AVX2 beside its SSE2 ones: x86 with
// SSE2, and a compiler that builds a function for a processor other than
// the build's own (gnu::target). Which of them runs is the caller's choice,
// made by asking the processor; nothing in numbers/ may ask it.
#pragma once

#if defined(__SSE2__) && (defined(__x86_64__) || defined(__i386__)) && (defined(__GNUC__) || defined(__clang__))
#define KELDORAN_AVX2_READINGS 1
#include <immintrin.h>
#else
#define KELDORAN_AVX2_READINGS 0
#endif
