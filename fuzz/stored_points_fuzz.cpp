// Stored points bytes from outside: the header, then the body read by the
// bounded reader as the first byte of the input chooses (varINT64s, singly
// and in runs, varLONGs, fixed-width numbers, parametric blocks), each read
// checked against the other decoders and re-encoded. Then the whole stored
// geometry as the entry points read it, with the point count its body holds
// and with that count moved by the first byte's high half: a geometry that
// reads is stored again, and those bytes read to the same points.
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "../client/base/support/byte_reader.hpp"
#include "../client/base/support/feature_header.hpp"
#include "../client/base/xdr/parametric_xdr.hpp"
#include "zuv_parametric_xdr.h"
#include "zuv_varint.h"
#include "fuzz/stored_count.hpp"
#include "hxs_alloc.h"
#include "hxs_shape.h"
#include "hx_coordref.h"
#include "server/sql3/oracle/mox_call.h"
#include "server/sql3/oracle/mox_globals.h"
#include "hxp_standin.h"
#include "oci.h"
#include "zuv_feature.h"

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

// A feature over its own copy of stored bytes, released whole.
struct Stored {
  ZuvFeature f{};
  Stored(const std::uint8_t *bytes, size_t size) {
    check(HxsShapeInit(nullptr, &f.shape) == 0);
    f.compressed = static_cast<unsigned char *>(std::malloc(size ? size : 1));
    if (size) std::memcpy(f.compressed, bytes, size);
    f.compressedCapacity = int32_t(size);
  }
  ~Stored() {
    ZUV_comp_feature_free(&f);
    HxsFree(f.shape.parametric);
  }
  Stored(const Stored &) = delete;
  Stored &operator=(const Stored &) = delete;
};

// The stored geometry of these bytes and count, read as an entry point
// reads it; a geometry that reads is stored again and read back.
void read_stored(ZuvContext *ctx, const std::uint8_t *bytes, size_t size, int32_t count, int16_t entity) {
  Stored a(bytes, size);
  a.f.shape.entity = entity;
  if (MoxMakeShapeFromArgs(ctx, count, a.f.compressed, nullptr, nullptr, 0, &a.f) != 0) return;
  const HxShape &s = a.f.shape;
  if (HxShapeIsParametric(&s) || s.numPoints == 0) return;
  check(s.numPoints == count);
  std::vector<HxSimpleIntPoint> points(s.points, s.points + s.numPoints);
  Stored b(nullptr, 0);
  check(HxsShapeDuplicate(&a.f.shape, &b.f.shape) == 0);
  b.f.shape.flags = 0;
  const int options = (s.z ? ZUV_OPTION_Z : 0) | (s.m ? ZUV_OPTION_M : 0);
  if (ZUV_comp_feature_alloc(&b.f, s.numPoints, options, 0) != 0 || ZUV_feature_compress(&b.f, options) != 0) return;
  const int32_t written = ZUV_get_compressed_buffer_size(&b.f);
  check(written > 0 && written <= b.f.compressedCapacity);
  Stored c(b.f.compressed, size_t(written));
  c.f.shape.entity = entity;
  check(MoxMakeShapeFromArgs(ctx, count, c.f.compressed, nullptr, nullptr, 0, &c.f) == 0);
  check(c.f.shape.numPoints == count);
  check(std::memcmp(c.f.shape.points, points.data(), points.size() * sizeof(HxSimpleIntPoint)) == 0);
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

  // The entity of a line: every stored body decodes the same way whatever
  // its entity, which only names the kind.
  const int32_t held = fuzzing::stored_count(begin, bytes.size());
  if (held >= 0) {
    // One call of its own, as an entry point has: its memory ends with it.
    static hxp_session *const session = hxp_session_begin("AL32UTF8");
    OCIExtProcContext *call = hxp_call_begin(session);
    OCISvcCtx *svc = nullptr;
    check(ociepgoe(call, &st_envhp, &svc, &st_errhp) == OCI_SUCCESS);
    ZuvContext *ctx = ZUV_init_ctx(call);
    check(ctx != nullptr);
    read_stored(ctx, begin, bytes.size(), held, 4);
    const int32_t moved = held + (int8_t(plan) >> 4);
    if (moved != held) read_stored(ctx, begin, bytes.size(), moved, 4);
    hxp_call_end(call);
  }
  return 0;
}
