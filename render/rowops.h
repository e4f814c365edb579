// The per-pixel arithmetic of the CPU drawing, one row at a time: a portable scalar rule for
// any 16-bit format, and SSE2 / AVX2 loops for 5-6-5 that give bit-identical pixels.
#pragma once
#include <cstdint>

struct PixelFormat;

struct RowOps {
    // Alpha weights a: above 239 copy the source, 16..239 blend, 15 or less keep d.
    void (*blendAlpha)(uint16_t* d, const uint16_t* s, const uint8_t* a, int n);
    // Saturating add of every channel (a source pixel of 0 leaves d as it is).
    void (*add)(uint16_t* d, const uint16_t* s, int n);
    // Darken every channel by e (0..255).
    void (*darken)(uint16_t* d, int n, int e);
    // Blend toward the native colour pixel with weight t (0..255).
    void (*blendToward)(uint16_t* d, int n, uint16_t colour, int t);
    // Copy, leaving d where the source pixel is 0 (pure black is transparent).
    void (*copyKeyed)(uint16_t* d, const uint16_t* s, int n);
};

enum class RowPath { Scalar, Sse2, Avx2 };

// The loops for currentPixelFormat: the fastest path the CPU has for 5-6-5, scalar otherwise.
const RowOps& rowOps();
// One particular path (for tests and benchmarks); null when this CPU or build lacks it.
const RowOps* rowOpsFor(RowPath path);

// Single pixels by the scalar rule, for any format.
uint16_t blendPixel(uint16_t d, uint16_t s, int a, const PixelFormat& f);
uint16_t addPixel(uint16_t d, uint16_t s, const PixelFormat& f);
uint16_t darkenPixel(uint16_t d, int e, const PixelFormat& f);
uint16_t blendTowardPixel(uint16_t d, uint16_t colour, int t, const PixelFormat& f);
