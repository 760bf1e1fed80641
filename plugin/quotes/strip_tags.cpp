// Tag removal, the one pass over every page byte, so it runs 64 bytes at a time where it can.
//
// The tag state before a byte is simply the kind of the last bracket before it: after "<" the
// parser is inside a tag whatever came earlier, after ">" it is outside. So the dropped bytes of
// a block are every "<" plus each run from a "<" up to and including the next ">", which one
// addition finds for all 64 bytes at once: adding the "<" bits to the "not >" bits carries from
// each "<" through to the next ">", and the carry out of the block is the state for the next.
#include <cstdint>
#include <cstring>

#include "plugin/quotes/quote_page_parser.h"

#if defined(__x86_64__) || defined(__i386__)
#include <immintrin.h>
#define VANTREL_STRIP_TAGS_SIMD 1
#endif

namespace vantrel {

namespace {

void StripTagsScalar(const char* read, const char* end, char*& write, bool& inTag) {
  for (; read < end; ++read) {
    const char c = *read;
    if (inTag) {
      if (c == '>') inTag = false;
    } else if (c == '<') {
      inTag = true;
    } else {
      *write++ = c;
    }
  }
}

// Bit i set when byte i of the block is kept.
inline std::uint64_t KeptBytes(std::uint64_t opens, std::uint64_t closes, bool& inTag) {
  const std::uint64_t notClose = ~closes;
  std::uint64_t sum = 0;
  const bool carryA = __builtin_add_overflow(notClose, opens, &sum);
  const bool carryB = __builtin_add_overflow(sum, static_cast<std::uint64_t>(inTag), &sum);
  inTag = carryA || carryB;
  const std::uint64_t dropped = (sum ^ notClose) | opens;
  return ~dropped;
}

#ifdef VANTREL_STRIP_TAGS_SIMD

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
constexpr PackTable kPack;

__attribute__((target("ssse3"))) inline std::uint64_t Matches(const __m128i (&v)[4], __m128i bracket) {
  std::uint64_t mask = 0;
  for (int i = 0; i < 4; ++i) {
    mask |= static_cast<std::uint64_t>(static_cast<unsigned>(_mm_movemask_epi8(_mm_cmpeq_epi8(v[i], bracket))))
            << (16 * i);
  }
  return mask;
}

// The write position never passes the read position, and each store ends inside bytes already
// loaded, so the block can be compacted in place.
__attribute__((target("ssse3"))) const char* StripTagsBlocks(const char* read, const char* end, char*& write,
                                                            bool& inTag) {
  const __m128i eight = _mm_set1_epi8(8);
  const __m128i open = _mm_set1_epi8('<');
  const __m128i close = _mm_set1_epi8('>');
  char* out = write;
  for (; end - read >= 64; read += 64) {
    __m128i v[4];
    for (int i = 0; i < 4; ++i) v[i] = _mm_loadu_si128(reinterpret_cast<const __m128i*>(read + 16 * i));
    const std::uint64_t kept = KeptBytes(Matches(v, open), Matches(v, close), inTag);
    if (kept == ~std::uint64_t{0}) {
      for (int i = 0; i < 4; ++i) _mm_storeu_si128(reinterpret_cast<__m128i*>(out + 16 * i), v[i]);
      out += 64;
      continue;
    }
    if (kept == 0) continue;
    for (int i = 0; i < 4; ++i) {
      const unsigned lo = static_cast<unsigned>(kept >> (16 * i)) & 0xFF;
      const unsigned hi = static_cast<unsigned>(kept >> (16 * i + 8)) & 0xFF;
      const __m128i shuffleLo = _mm_loadl_epi64(reinterpret_cast<const __m128i*>(kPack.index[lo]));
      _mm_storel_epi64(reinterpret_cast<__m128i*>(out), _mm_shuffle_epi8(v[i], shuffleLo));
      out += kPack.count[lo];
      const __m128i shuffleHi =
          _mm_add_epi8(_mm_loadl_epi64(reinterpret_cast<const __m128i*>(kPack.index[hi])), eight);
      _mm_storel_epi64(reinterpret_cast<__m128i*>(out), _mm_shuffle_epi8(v[i], shuffleHi));
      out += kPack.count[hi];
    }
  }
  write = out;
  return read;
}

bool HasShuffle() {
  static const bool has = __builtin_cpu_supports("ssse3");
  return has;
}

#endif

}  // namespace

void StripTags(char* page, bool& inTag) {
  const char* end = page + std::strlen(page);
  const char* read = page;
  char* write = page;
#ifdef VANTREL_STRIP_TAGS_SIMD
  if (HasShuffle()) read = StripTagsBlocks(read, end, write, inTag);
#endif
  StripTagsScalar(read, end, write, inTag);
  *write = '\0';
}

}  // namespace vantrel
