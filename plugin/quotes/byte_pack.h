// Packing the kept bytes of a vector to the front, for the parser's block-wise passes: 64 bytes
// at a time with a compress instruction where the processor has one, 16 at a time with byte
// shuffles otherwise. Internal to the parser.
//
// Every block-wise path is x86 only and sits behind VANTREL_BYTE_PACK_SIMD; elsewhere, or built
// with VANTREL_PORTABLE_ONLY (the CMake option VANTREL_X86_PATHS off), the parser runs its
// byte-by-byte paths alone.
#pragma once

#include <cstdint>

#if (defined(__x86_64__) || defined(__i386__)) && !defined(VANTREL_PORTABLE_ONLY)
#include <immintrin.h>
#define VANTREL_BYTE_PACK_SIMD 1
#endif

namespace vantrel::detail {

#ifdef VANTREL_BYTE_PACK_SIMD

// For each 8-bit keep mask, the indices of its set bits in order: a byte shuffle that packs the
// kept bytes of 8 to the front.
struct PackTable {
  alignas(16) std::uint8_t index[256][8];
  std::uint8_t count[256];
  constexpr PackTable() : index(), count() {
    for (int mask = 0; mask < 256; ++mask) {
      int n = 0;
      for (int bit = 0; bit < 8; ++bit) {
        if (mask & (1 << bit)) index[mask][n++] = static_cast<std::uint8_t>(bit);
      }
      for (int k = n; k < 8; ++k) index[mask][k] = 0x80;  // shuffles in a zero
      count[mask] = static_cast<std::uint8_t>(n);
    }
  }
};
inline constexpr PackTable kPack;

// Writes the bytes of v whose bit is set in keep16 to out, in order, and returns the new end.
// Each store is 8 bytes wide, so out needs 8 bytes of room past what is kept; in place, out must
// not run ahead of the bytes v was loaded from.
__attribute__((target("ssse3"))) inline char* PackKept(__m128i v, unsigned keep16, char* out) {
  const unsigned lo = keep16 & 0xFF;
  const unsigned hi = (keep16 >> 8) & 0xFF;
  const __m128i shuffleLo = _mm_loadl_epi64(reinterpret_cast<const __m128i*>(kPack.index[lo]));
  _mm_storel_epi64(reinterpret_cast<__m128i*>(out), _mm_shuffle_epi8(v, shuffleLo));
  out += kPack.count[lo];
  const __m128i shuffleHi =
      _mm_add_epi8(_mm_loadl_epi64(reinterpret_cast<const __m128i*>(kPack.index[hi])), _mm_set1_epi8(8));
  _mm_storel_epi64(reinterpret_cast<__m128i*>(out), _mm_shuffle_epi8(v, shuffleHi));
  return out + kPack.count[hi];
}

#endif

// The widest way of packing bytes this processor has; tests may narrow it to check each way.
enum class BytePath { kScalar, kShuffle, kCompress };

inline BytePath BestBytePath() {
#ifdef VANTREL_BYTE_PACK_SIMD
  if (__builtin_cpu_supports("avx512vbmi2") && __builtin_cpu_supports("avx512bw")) return BytePath::kCompress;
  if (__builtin_cpu_supports("ssse3")) return BytePath::kShuffle;
#endif
  return BytePath::kScalar;
}

// The path the parser's passes take: the best one unless a test asked for a narrower one.
inline BytePath& ActiveBytePath() {
  static BytePath path = BestBytePath();
  return path;
}

}  // namespace vantrel::detail
