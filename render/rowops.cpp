/*
 * Per-row pixel operations on 16-bit surfaces: alpha blend, saturating add, darken, blend toward a
 * colour, and colour-keyed copy. They come as three tables of function pointers. The scalar table
 * works for any 16-bit format by reading the channel masks of currentPixelFormat at each call. The
 * SSE2 and AVX2 tables hard-code 5-6-5 and follow the scalar arithmetic lane by lane. Each vector
 * loop handles whole blocks and passes the leftover pixels down, from AVX2 to SSE2 to scalar.
 * rowOps picks a table from the current format and the CPU, and rowOpsFor hands out one named
 * path, or null where it cannot run.
 */
#include "render/rowops.h"

#include "render/graph.h"

#if defined(__x86_64__) || defined(__i386__)
#include <immintrin.h>
#define GF_X86 1
#endif

// --- the scalar rule, for any 16-bit format ---

uint16_t blendPixel(uint16_t d, uint16_t s, int a, const PixelFormat& f) {
    // Each channel is computed in a 32-bit word and the three are OR-ed: a negative step
    // carries one bit into the next channel up, and that carry is part of the rule.
    const uint32_t masks[3] = {f.redMask, f.greenMask, f.blueMask};
    uint32_t out = 0;
    for (uint32_t m : masks) {
        const int32_t dm = static_cast<int32_t>(d & m);
        const int32_t sm = static_cast<int32_t>(s & m);
        // A worked carry in 5-6-5: d's blue is 31, s's blue is 0, a = 128. Then 128 * -31 = -3968,
        // which shifts arithmetically to -16 and masks to 16. So dm + 16 = 47 sets bit 0x20, the
        // lowest green bit, while blue reads 15. A red step, d = 0, s = 0xF800, a = 128: 0x7C00
        // masked to 0x7800. Bits pushed above 16 are dropped by the final cast.
        out |= static_cast<uint32_t>(dm) + (m & static_cast<uint32_t>((a * (sm - dm)) >> 8));
    }
    return static_cast<uint16_t>(out);
}

uint16_t addPixel(uint16_t d, uint16_t s, const PixelFormat& f) {
    const uint32_t masks[3] = {f.redMask, f.greenMask, f.blueMask};
    uint32_t out = 0;
    for (uint32_t m : masks) {
        // Each channel clamps at its own mask. In 5-6-5, red 20 + 20 = 40 is over 31, so it stays
        // 31.
        const uint32_t sum = (d & m) + (s & m);
        out |= sum > m ? m : sum;
    }
    return static_cast<uint16_t>(out);
}

uint16_t darkenPixel(uint16_t d, int e, const PixelFormat& f) {
    const uint32_t masks[3] = {f.redMask, f.greenMask, f.blueMask};
    uint32_t out = 0;
    // The channel is scaled by (255 - e) / 256 in place. With e = 128, green 63 becomes (2016 *
    // 127) >> 8 = 1000, masked to 992, which is green 31.
    for (uint32_t m : masks) out |= (((d & m) * static_cast<uint32_t>(255 - e)) >> 8) & m;
    return static_cast<uint16_t>(out);
}

uint16_t blendTowardPixel(uint16_t d, uint16_t colour, int t, const PixelFormat& f) {
    const uint32_t masks[3] = {f.redMask, f.greenMask, f.blueMask};
    uint32_t out = 0;
    // t weights the colour and 255 - t weights the destination, and the sum is divided by 256.
    for (uint32_t m : masks)
        out |=
            ((static_cast<uint32_t>(t) * (colour & m) + (d & m) * static_cast<uint32_t>(255 - t)) >> 8) & m;
    return static_cast<uint16_t>(out);
}

namespace {

void scalarBlend(uint16_t* d, const uint16_t* s, const uint8_t* a, int n) {
    const PixelFormat& f = currentPixelFormat;
    for (int i = 0; i < n; ++i) {
        // Weights above 239 copy the source, 16 to 239 blend, and below 16 leave the destination
        // untouched. The vector paths use the same thresholds.
        if (a[i] > 239)
            d[i] = s[i];
        else if (a[i] >= 16)
            d[i] = blendPixel(d[i], s[i], a[i], f);
    }
}

void scalarAdd(uint16_t* d, const uint16_t* s, int n) {
    const PixelFormat& f = currentPixelFormat;
    // A zero source pixel is the colour key. Adding it would change nothing, so skipping it only
    // saves the call.
    for (int i = 0; i < n; ++i)
        if (s[i]) d[i] = addPixel(d[i], s[i], f);
}

void scalarDarken(uint16_t* d, int n, int e) {
    const PixelFormat& f = currentPixelFormat;
    for (int i = 0; i < n; ++i) d[i] = darkenPixel(d[i], e, f);
}

void scalarBlendToward(uint16_t* d, int n, uint16_t colour, int t) {
    const PixelFormat& f = currentPixelFormat;
    for (int i = 0; i < n; ++i) d[i] = blendTowardPixel(d[i], colour, t, f);
}

void scalarCopyKeyed(uint16_t* d, const uint16_t* s, int n) {
    // Zero source pixels are transparent and leave the destination as it was.
    for (int i = 0; i < n; ++i)
        if (s[i]) d[i] = s[i];
}

// The fields go in the same order in all three tables: blend, add, darken, blend toward, keyed
// copy.
constexpr RowOps kScalar = {scalarBlend, scalarAdd, scalarDarken, scalarBlendToward, scalarCopyKeyed};

#ifdef GF_X86

// --- SSE2, 5-6-5 only ---
// A channel value (at most 6 bits) times a weight (at most 255) fits a signed 16-bit lane,
// so the blend runs on eight pixels at once with the carry behaviour of the scalar rule.

inline __m128i blend8(__m128i d, __m128i s, __m128i a) {
    // The channels are moved down to the low bits of their lanes. A weight of at most 255 times a
    // difference of -63 to 63 stays within plus or minus 16065, so the signed 16-bit multiply and
    // arithmetic shift match the scalar step.
    const __m128i m5 = _mm_set1_epi16(31), m6 = _mm_set1_epi16(63);
    const __m128i dr = _mm_srli_epi16(d, 11), sr = _mm_srli_epi16(s, 11);
    const __m128i dg = _mm_and_si128(_mm_srli_epi16(d, 5), m6), sg = _mm_and_si128(_mm_srli_epi16(s, 5), m6);
    const __m128i db = _mm_and_si128(d, m5), sb = _mm_and_si128(s, m5);
    const __m128i r =
        _mm_add_epi16(dr, _mm_and_si128(_mm_srai_epi16(_mm_mullo_epi16(a, _mm_sub_epi16(sr, dr)), 8), m5));
    const __m128i g =
        _mm_add_epi16(dg, _mm_and_si128(_mm_srai_epi16(_mm_mullo_epi16(a, _mm_sub_epi16(sg, dg)), 8), m6));
    const __m128i b =
        _mm_add_epi16(db, _mm_and_si128(_mm_srai_epi16(_mm_mullo_epi16(a, _mm_sub_epi16(sb, db)), 8), m5));
    // The channels are OR-ed rather than masked, so an overflowing blue sets green's lowest bit
    // and green sets red's, exactly as in the scalar rule. Red's overflow falls off the 16-bit
    // lane.
    __m128i out = _mm_or_si128(_mm_slli_epi16(r, 11), _mm_or_si128(_mm_slli_epi16(g, 5), b));
    // The copy and keep masks never overlap. Keep is applied last, so weights under 16 always
    // return d.
    const __m128i copy = _mm_cmpgt_epi16(a, _mm_set1_epi16(239));
    const __m128i keep = _mm_cmplt_epi16(a, _mm_set1_epi16(16));
    out = _mm_or_si128(_mm_and_si128(copy, s), _mm_andnot_si128(copy, out));
    return _mm_or_si128(_mm_and_si128(keep, d), _mm_andnot_si128(keep, out));
}

void sse2Blend(uint16_t* d, const uint16_t* s, const uint8_t* a, int n) {
    const __m128i zero = _mm_setzero_si128();
    // max(a, 240) == a holds only for weights of 240 and up, and min(a, 15) == a only for weights
    // of 15 and below. A block where every weight passes is copied or skipped whole.
    const __m128i hi = _mm_set1_epi8(static_cast<char>(240)), lo = _mm_set1_epi8(15);
    int i = 0;
    for (; i + 16 <= n; i += 16) {
        const __m128i a16 = _mm_loadu_si128(reinterpret_cast<const __m128i*>(a + i));
        // Whole blocks of opaque or clear weights are the common case at sprite interiors.
        if (_mm_movemask_epi8(_mm_cmpeq_epi8(_mm_max_epu8(a16, hi), a16)) == 0xFFFF) {
            _mm_storeu_si128(reinterpret_cast<__m128i*>(d + i),
                             _mm_loadu_si128(reinterpret_cast<const __m128i*>(s + i)));
            _mm_storeu_si128(reinterpret_cast<__m128i*>(d + i + 8),
                             _mm_loadu_si128(reinterpret_cast<const __m128i*>(s + i + 8)));
            continue;
        }
        if (_mm_movemask_epi8(_mm_cmpeq_epi8(_mm_min_epu8(a16, lo), a16)) == 0xFFFF) continue;
        for (int h = 0; h < 16; h += 8) {
            // Eight weights are widened to 16-bit lanes with zero high bytes, low half first.
            const __m128i aw = h ? _mm_unpackhi_epi8(a16, zero) : _mm_unpacklo_epi8(a16, zero);
            auto* dp = reinterpret_cast<__m128i*>(d + i + h);
            const __m128i sv = _mm_loadu_si128(reinterpret_cast<const __m128i*>(s + i + h));
            _mm_storeu_si128(dp, blend8(_mm_loadu_si128(dp), sv, aw));
        }
    }
    // Leftover pixels go to the scalar loop. With n = 45, two blocks of 16 run here and 13 pixels
    // run scalar.
    scalarBlend(d + i, s + i, a + i, n - i);
}

inline __m128i add8(__m128i d, __m128i s) {
    // Each channel is moved to the top of its lane so the unsigned saturating add clamps it.
    const __m128i top5 = _mm_set1_epi16(static_cast<short>(0xF800)),
                  top6 = _mm_set1_epi16(static_cast<short>(0xFC00));
    // With a channel at the top of its lane, the saturating add clamps it at all ones, and the
    // mask trims the low bits back off. Red 20 + 20: 0xA000 + 0xA000 saturates to 0xFFFF, masked
    // to 0xF800, which is 31.
    const __m128i r = _mm_and_si128(_mm_adds_epu16(_mm_and_si128(d, top5), _mm_and_si128(s, top5)), top5);
    const __m128i g = _mm_and_si128(
        _mm_adds_epu16(_mm_and_si128(_mm_slli_epi16(d, 5), top6), _mm_and_si128(_mm_slli_epi16(s, 5), top6)),
        top6);
    // Blue shifted up by 11 has zero low bits, so the sum needs no mask before it is shifted back
    // down.
    const __m128i b = _mm_adds_epu16(_mm_slli_epi16(d, 11), _mm_slli_epi16(s, 11));
    return _mm_or_si128(r, _mm_or_si128(_mm_srli_epi16(g, 5), _mm_srli_epi16(b, 11)));
}

void sse2Add(uint16_t* d, const uint16_t* s, int n) {
    int i = 0;
    for (; i + 8 <= n; i += 8) {
        auto* dp = reinterpret_cast<__m128i*>(d + i);
        _mm_storeu_si128(dp,
                         add8(_mm_loadu_si128(dp), _mm_loadu_si128(reinterpret_cast<const __m128i*>(s + i))));
    }
    scalarAdd(d + i, s + i, n - i);
}

void sse2Darken(uint16_t* d, int n, int e) {
    // (channel x k) >> 8 is the high half of channel x (k << 8).
    const __m128i k = _mm_set1_epi16(static_cast<short>((255 - e) << 8));
    const __m128i mr = _mm_set1_epi16(static_cast<short>(0xF800)), mg = _mm_set1_epi16(0x07E0),
                  mb = _mm_set1_epi16(0x001F);
    int i = 0;
    for (; i + 8 <= n; i += 8) {
        auto* dp = reinterpret_cast<__m128i*>(d + i);
        const __m128i v = _mm_loadu_si128(dp);
        const __m128i r = _mm_and_si128(_mm_mulhi_epu16(_mm_and_si128(v, mr), k), mr);
        const __m128i g = _mm_and_si128(_mm_mulhi_epu16(_mm_and_si128(v, mg), k), mg);
        const __m128i b = _mm_and_si128(_mm_mulhi_epu16(_mm_and_si128(v, mb), k), mb);
        _mm_storeu_si128(dp, _mm_or_si128(r, _mm_or_si128(g, b)));
    }
    scalarDarken(d + i, n - i, e);
}

void sse2BlendToward(uint16_t* d, int n, uint16_t colour, int t) {
    // The colour's share, t times each 5-6-5 channel, is computed once per call. Per lane, channel
    // * (255 - t) plus that share is at most 63 * 255 = 16065, so the unsigned shift right by 8
    // matches the scalar result.
    const __m128i inv = _mm_set1_epi16(static_cast<short>(255 - t));
    const __m128i kr = _mm_set1_epi16(static_cast<short>(t * (colour >> 11)));
    const __m128i kg = _mm_set1_epi16(static_cast<short>(t * ((colour >> 5) & 63)));
    const __m128i kb = _mm_set1_epi16(static_cast<short>(t * (colour & 31)));
    const __m128i m5 = _mm_set1_epi16(31), m6 = _mm_set1_epi16(63);
    int i = 0;
    for (; i + 8 <= n; i += 8) {
        auto* dp = reinterpret_cast<__m128i*>(d + i);
        const __m128i v = _mm_loadu_si128(dp);
        const __m128i r = _mm_srli_epi16(_mm_add_epi16(_mm_mullo_epi16(_mm_srli_epi16(v, 11), inv), kr), 8);
        const __m128i g = _mm_srli_epi16(
            _mm_add_epi16(_mm_mullo_epi16(_mm_and_si128(_mm_srli_epi16(v, 5), m6), inv), kg), 8);
        const __m128i b = _mm_srli_epi16(_mm_add_epi16(_mm_mullo_epi16(_mm_and_si128(v, m5), inv), kb), 8);
        _mm_storeu_si128(dp, _mm_or_si128(_mm_slli_epi16(r, 11), _mm_or_si128(_mm_slli_epi16(g, 5), b)));
    }
    scalarBlendToward(d + i, n - i, colour, t);
}

void sse2CopyKeyed(uint16_t* d, const uint16_t* s, int n) {
    const __m128i zero = _mm_setzero_si128();
    int i = 0;
    for (; i + 8 <= n; i += 8) {
        auto* dp = reinterpret_cast<__m128i*>(d + i);
        const __m128i sv = _mm_loadu_si128(reinterpret_cast<const __m128i*>(s + i));
        // Lanes whose source is zero become all ones and keep the destination pixel.
        const __m128i clear = _mm_cmpeq_epi16(sv, zero);
        _mm_storeu_si128(
            dp, _mm_or_si128(_mm_and_si128(clear, _mm_loadu_si128(dp)), _mm_andnot_si128(clear, sv)));
    }
    scalarCopyKeyed(d + i, s + i, n - i);
}

constexpr RowOps kSse2 = {sse2Blend, sse2Add, sse2Darken, sse2BlendToward, sse2CopyKeyed};

// --- AVX2, 5-6-5 only: the same arithmetic on sixteen pixels ---
// Each loop clears the upper halves before its SSE2 tail: GCC leaves out the vzeroupper before
// a tail call, and legacy SSE code after dirty upper halves stalls for far longer than the row.

#define GF_AVX2 __attribute__((target("avx2")))

// The target attribute compiles only these functions for AVX2. They are reached only through
// kAvx2, which rowOps and rowOpsFor hand out only when cpuHasAvx2 is true.
GF_AVX2 inline __m256i blend16(__m256i d, __m256i s, __m256i a) {
    const __m256i m5 = _mm256_set1_epi16(31), m6 = _mm256_set1_epi16(63);
    const __m256i dr = _mm256_srli_epi16(d, 11), sr = _mm256_srli_epi16(s, 11);
    const __m256i dg = _mm256_and_si256(_mm256_srli_epi16(d, 5), m6),
                  sg = _mm256_and_si256(_mm256_srli_epi16(s, 5), m6);
    const __m256i db = _mm256_and_si256(d, m5), sb = _mm256_and_si256(s, m5);
    const __m256i r = _mm256_add_epi16(
        dr, _mm256_and_si256(_mm256_srai_epi16(_mm256_mullo_epi16(a, _mm256_sub_epi16(sr, dr)), 8), m5));
    const __m256i g = _mm256_add_epi16(
        dg, _mm256_and_si256(_mm256_srai_epi16(_mm256_mullo_epi16(a, _mm256_sub_epi16(sg, dg)), 8), m6));
    const __m256i b = _mm256_add_epi16(
        db, _mm256_and_si256(_mm256_srai_epi16(_mm256_mullo_epi16(a, _mm256_sub_epi16(sb, db)), 8), m5));
    const __m256i out =
        _mm256_or_si256(_mm256_slli_epi16(r, 11), _mm256_or_si256(_mm256_slli_epi16(g, 5), b));
    const __m256i copy = _mm256_cmpgt_epi16(a, _mm256_set1_epi16(239));
    // cmpgt(16, a) is the same test as a < 16. A byte-wise blendv works here because each compare
    // mask fills both bytes of its lane.
    const __m256i keep = _mm256_cmpgt_epi16(_mm256_set1_epi16(16), a);
    return _mm256_blendv_epi8(_mm256_blendv_epi8(out, s, copy), d, keep);
}

GF_AVX2 void avx2Blend(uint16_t* d, const uint16_t* s, const uint8_t* a, int n) {
    const __m256i hi = _mm256_set1_epi8(static_cast<char>(240)), lo = _mm256_set1_epi8(15);
    int i = 0;
    // Blocks are 32 weights here, with the same all-copy and all-skip tests as the SSE2 loop.
    for (; i + 32 <= n; i += 32) {
        const __m256i a32 = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(a + i));
        if (static_cast<uint32_t>(_mm256_movemask_epi8(_mm256_cmpeq_epi8(_mm256_max_epu8(a32, hi), a32))) ==
            0xFFFFFFFFu) {
            _mm256_storeu_si256(reinterpret_cast<__m256i*>(d + i),
                                _mm256_loadu_si256(reinterpret_cast<const __m256i*>(s + i)));
            _mm256_storeu_si256(reinterpret_cast<__m256i*>(d + i + 16),
                                _mm256_loadu_si256(reinterpret_cast<const __m256i*>(s + i + 16)));
            continue;
        }
        if (static_cast<uint32_t>(_mm256_movemask_epi8(_mm256_cmpeq_epi8(_mm256_min_epu8(a32, lo), a32))) ==
            0xFFFFFFFFu)
            continue;
        for (int h = 0; h < 32; h += 16) {
            // Sixteen weights are widened to 16-bit lanes at once.
            const __m256i aw =
                _mm256_cvtepu8_epi16(_mm_loadu_si128(reinterpret_cast<const __m128i*>(a + i + h)));
            auto* dp = reinterpret_cast<__m256i*>(d + i + h);
            const __m256i sv = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(s + i + h));
            _mm256_storeu_si256(dp, blend16(_mm256_loadu_si256(dp), sv, aw));
        }
    }
    _mm256_zeroupper();
    // The tail passes down the chain. With n = 45, 32 pixels run here, and sse2Blend gets 13: no
    // whole block of 16 there, so all 13 run scalar.
    sse2Blend(d + i, s + i, a + i, n - i);
}

GF_AVX2 void avx2Add(uint16_t* d, const uint16_t* s, int n) {
    const __m256i top5 = _mm256_set1_epi16(static_cast<short>(0xF800)),
                  top6 = _mm256_set1_epi16(static_cast<short>(0xFC00));
    int i = 0;
    for (; i + 16 <= n; i += 16) {
        auto* dp = reinterpret_cast<__m256i*>(d + i);
        const __m256i dv = _mm256_loadu_si256(dp);
        const __m256i sv = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(s + i));
        const __m256i r =
            _mm256_and_si256(_mm256_adds_epu16(_mm256_and_si256(dv, top5), _mm256_and_si256(sv, top5)), top5);
        const __m256i g =
            _mm256_and_si256(_mm256_adds_epu16(_mm256_and_si256(_mm256_slli_epi16(dv, 5), top6),
                                               _mm256_and_si256(_mm256_slli_epi16(sv, 5), top6)),
                             top6);
        const __m256i b = _mm256_adds_epu16(_mm256_slli_epi16(dv, 11), _mm256_slli_epi16(sv, 11));
        _mm256_storeu_si256(
            dp, _mm256_or_si256(r, _mm256_or_si256(_mm256_srli_epi16(g, 5), _mm256_srli_epi16(b, 11))));
    }
    _mm256_zeroupper();
    // With n = 45, 32 pixels run here, 8 in sse2Add, and the last 5 scalar.
    sse2Add(d + i, s + i, n - i);
}

GF_AVX2 void avx2Darken(uint16_t* d, int n, int e) {
    const __m256i k = _mm256_set1_epi16(static_cast<short>((255 - e) << 8));
    const __m256i mr = _mm256_set1_epi16(static_cast<short>(0xF800)), mg = _mm256_set1_epi16(0x07E0),
                  mb = _mm256_set1_epi16(0x001F);
    int i = 0;
    for (; i + 16 <= n; i += 16) {
        auto* dp = reinterpret_cast<__m256i*>(d + i);
        const __m256i v = _mm256_loadu_si256(dp);
        const __m256i r = _mm256_and_si256(_mm256_mulhi_epu16(_mm256_and_si256(v, mr), k), mr);
        const __m256i g = _mm256_and_si256(_mm256_mulhi_epu16(_mm256_and_si256(v, mg), k), mg);
        const __m256i b = _mm256_and_si256(_mm256_mulhi_epu16(_mm256_and_si256(v, mb), k), mb);
        _mm256_storeu_si256(dp, _mm256_or_si256(r, _mm256_or_si256(g, b)));
    }
    _mm256_zeroupper();
    sse2Darken(d + i, n - i, e);
}

GF_AVX2 void avx2BlendToward(uint16_t* d, int n, uint16_t colour, int t) {
    const __m256i inv = _mm256_set1_epi16(static_cast<short>(255 - t));
    const __m256i kr = _mm256_set1_epi16(static_cast<short>(t * (colour >> 11)));
    const __m256i kg = _mm256_set1_epi16(static_cast<short>(t * ((colour >> 5) & 63)));
    const __m256i kb = _mm256_set1_epi16(static_cast<short>(t * (colour & 31)));
    const __m256i m5 = _mm256_set1_epi16(31), m6 = _mm256_set1_epi16(63);
    int i = 0;
    for (; i + 16 <= n; i += 16) {
        auto* dp = reinterpret_cast<__m256i*>(d + i);
        const __m256i v = _mm256_loadu_si256(dp);
        const __m256i r =
            _mm256_srli_epi16(_mm256_add_epi16(_mm256_mullo_epi16(_mm256_srli_epi16(v, 11), inv), kr), 8);
        const __m256i g = _mm256_srli_epi16(
            _mm256_add_epi16(_mm256_mullo_epi16(_mm256_and_si256(_mm256_srli_epi16(v, 5), m6), inv), kg), 8);
        const __m256i b =
            _mm256_srli_epi16(_mm256_add_epi16(_mm256_mullo_epi16(_mm256_and_si256(v, m5), inv), kb), 8);
        _mm256_storeu_si256(
            dp, _mm256_or_si256(_mm256_slli_epi16(r, 11), _mm256_or_si256(_mm256_slli_epi16(g, 5), b)));
    }
    _mm256_zeroupper();
    sse2BlendToward(d + i, n - i, colour, t);
}

GF_AVX2 void avx2CopyKeyed(uint16_t* d, const uint16_t* s, int n) {
    const __m256i zero = _mm256_setzero_si256();
    int i = 0;
    for (; i + 16 <= n; i += 16) {
        auto* dp = reinterpret_cast<__m256i*>(d + i);
        const __m256i sv = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(s + i));
        // blendv takes the destination where the source is zero and the source everywhere else.
        _mm256_storeu_si256(dp, _mm256_blendv_epi8(sv, _mm256_loadu_si256(dp), _mm256_cmpeq_epi16(sv, zero)));
    }
    _mm256_zeroupper();
    sse2CopyKeyed(d + i, s + i, n - i);
}

constexpr RowOps kAvx2 = {avx2Blend, avx2Add, avx2Darken, avx2BlendToward, avx2CopyKeyed};

bool cpuHasAvx2() {
    // The function-local static queries the CPU once, on the first call.
    static const bool has = __builtin_cpu_supports("avx2");
    return has;
}

#endif // GF_X86

// Only the exact 5-6-5 masks qualify for the vector tables.
bool isRgb565(const PixelFormat& f) {
    return f.bitsPerPixel == 16 && f.redMask == 0xF800 && f.greenMask == 0x07E0 && f.blueMask == 0x001F;
}

} // namespace

// The result can be null, so callers must check it. Off x86 both vector paths give null, and on
// x86 Avx2 gives null without CPU support. An out-of-range path reaches the final return.
const RowOps* rowOpsFor(RowPath path) {
    switch (path) {
    case RowPath::Scalar: return &kScalar;
#ifdef GF_X86
    case RowPath::Sse2: return &kSse2;
    case RowPath::Avx2: return cpuHasAvx2() ? &kAvx2 : nullptr;
#else
    default: return nullptr;
#endif
    }
    return nullptr;
}

const RowOps& rowOps() {
    // The format is checked on every call, so a change to currentPixelFormat takes effect at the
    // next lookup. Any format other than 5-6-5 gets the mask-driven scalar table.
    if (!isRgb565(currentPixelFormat)) return kScalar;
#ifdef GF_X86
    return cpuHasAvx2() ? kAvx2 : kSse2;
#else
    return kScalar;
#endif
}
