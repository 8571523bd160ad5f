// Stored points bytes from outside: the header, then the body read by the
// bounded reader as the first byte of the input chooses (varINT64s, singly
// and in runs, varLONGs, fixed-width numbers, parametric blocks), each read
// checked against the other decoders and re-encoded.
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "../client/base/support/byte_reader.hpp"
#include "../client/base/support/feature_header.hpp"
#include "../client/base/xdr/parametric_xdr.hpp"
#include "zuv_parametric_xdr.h"
#include "zuv_varint.h"

namespace {

void check(bool condition) {
  if (!condition) std::abort();
}

// A value the reader took must be what its bytes say and re-encode no
// longer than they were.
template <class S>
void check_varint(const std::uint8_t *at, const std::uint8_t *next, S value) {
  std::uint8_t again[ZUV_VARINT64_MAX_BYTES];
  std::uint8_t *end = sizeof(S) == 4 ? ZUV_encode_varLONG(std::int32_t(value), again)
                                     : ZUV_encode_varINT64(std::int64_t(value), again);
  check(end - again <= next - at);
  int64_t wide = 0;
  check(ZUV_decode_varINT64(at, &wide) == next);  // the unchecked reader agrees
  check(wide == std::int64_t(value));
}

void check_block(const std::uint8_t *at, std::size_t used, const HxParametricBlock &block) {
  check(used >= 8 && used <= ZUV_PARAMETRIC_XDR_MAX);
  check(std::int32_t(used) == ZUV_parametric_xdr_size(&block));
  std::uint8_t again[ZUV_PARAMETRIC_XDR_MAX];
  unsigned char *end = S_encode_parametricShape(&block, again);
  check(end == again + used);
  // The kind and flags words may carry bits the filter drops; the rest is
  // the same bytes.
  check(std::memcmp(again + 8, at + 8, used - 8) == 0);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
  if (size < 1) return 0;
  const std::uint8_t plan = data[0];
  ++data;
  --size;
  // A copy of its own, so that a read past the input is seen.
  std::vector<std::uint8_t> bytes(data, data + size);
  const std::uint8_t *begin = bytes.data(), *end = begin + bytes.size();

  zuv::FeatureHeader header;
  zuv::ByteReader reader(begin, end);
  if (zuv::read_header(begin, bytes.size(), header)) {
    std::uint8_t written[ZUV_HEADER_SIZE];
    check(zuv::write_header(header, written));
    zuv::FeatureHeader again;
    check(zuv::read_header(written, sizeof written, again));
    check(again.bodyLength == header.bodyLength && again.sections == header.sections &&
          again.annotationBits == header.annotationBits);
    zuv::ByteReader body = zuv::body_reader(begin, bytes.size(), header);
    if (body.ok()) reader = body;
  }

  for (int step = 0; reader.ok() && !reader.at_end(); ++step) {
    const std::uint8_t *at = reader.cursor();
    switch ((plan >> (2 * (step % 4))) & 3) {
      case 0: {
        // A run of values read at once agrees with as many single reads:
        // the same values, the same end, the same failure.
        const std::size_t run = 1 + (*at & 7);
        zuv::ByteReader once = reader, single = reader;
        std::int64_t values[8];
        const bool ran = once.varINT64s(values, run);
        bool each = true;
        for (std::size_t k = 0; k < run && each; ++k) {
          std::int64_t v;
          each = single.varINT64(v);
          if (each && ran) check(v == values[k]);
        }
        check(ran == each && once.cursor() == single.cursor());
        std::int64_t v;
        if (reader.varINT64(v)) check_varint(at, reader.cursor(), v);
        break;
      }
      case 1: {
        std::int32_t v;
        if (reader.varLONG(v)) {
          check_varint(at, reader.cursor(), v);
          if (end - at >= ZUV_VARLONG_MAX_BYTES) {
            std::int32_t checked;
            check(S_decode_varLONG(at, &checked, 1) == reader.cursor() && checked == v);
          }
        }
        break;
      }
      case 2: {
        double d;
        std::uint32_t u;
        if (reader.remaining() >= 8) {
          check(reader.little_endian(d));
        } else {
          reader.little_endian(u);
        }
        break;
      }
      default: {
        HxParametricBlock block;
        std::memset(&block, 0, sizeof block);
        if (reader.parametric(block)) check_block(at, std::size_t(reader.cursor() - at), block);
        break;
      }
    }
    check(reader.cursor() >= at && reader.cursor() <= end);
  }
  return 0;
}
