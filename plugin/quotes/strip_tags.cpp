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

#include "plugin/quotes/byte_pack.h"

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

#ifdef VANTREL_BYTE_PACK_SIMD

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
    for (int i = 0; i < 4; ++i) out = detail::PackKept(v[i], static_cast<unsigned>(kept >> (16 * i)) & 0xFFFF, out);
  }
  write = out;
  return read;
}

// With a compress instruction the kept bytes of a block go out in one store; it is 64 bytes
// wide, and ends inside the block just read, since the write position never passes it.
__attribute__((target("avx512f,avx512bw,avx512vbmi2"))) const char* StripTagsCompress(const char* read,
                                                                                     const char* end, char*& write,
                                                                                     bool& inTag) {
  const __m512i open = _mm512_set1_epi8('<');
  const __m512i close = _mm512_set1_epi8('>');
  char* out = write;
  for (; end - read >= 64; read += 64) {
    const __m512i v = _mm512_loadu_si512(read);
    const std::uint64_t kept =
        KeptBytes(_mm512_cmpeq_epi8_mask(v, open), _mm512_cmpeq_epi8_mask(v, close), inTag);
    _mm512_storeu_si512(out, _mm512_maskz_compress_epi8(kept, v));
    out += __builtin_popcountll(kept);
  }
  write = out;
  return read;
}

#endif

}  // namespace

void StripTags(char* page, bool& inTag) {
  const char* end = page + std::strlen(page);
  const char* read = page;
  char* write = page;
#ifdef VANTREL_BYTE_PACK_SIMD
  switch (detail::ActiveBytePath()) {
    case detail::BytePath::kCompress: read = StripTagsCompress(read, end, write, inTag); break;
    case detail::BytePath::kShuffle: read = StripTagsBlocks(read, end, write, inTag); break;
    case detail::BytePath::kScalar: break;
  }
#endif
  StripTagsScalar(read, end, write, inTag);
  *write = '\0';
}

}  // namespace vantrel
