// A compressed feature from outside: arbitrary bytes with the entity and
// byte length that travel beside them, decoded twice: with the point count
// the body holds (its values counted to its end, as a stored geometry of
// these bytes would claim) and with a claimed count of any 32-bit value,
// negative and far past the bytes included. The decoder and the locators
// must answer a status or a shape and never read past the bytes; a feature
// that decodes must encode again and decode to the same shape.
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "../server/sql3/oracle/mox_call.h"
#include "../server/sql3/oracle/mox_globals.h"
#include "hx_coordref.h"
#include "hx_shape.h"
#include "hxp_standin.h"
#include "../tests/support/standin_session.hpp"
#include "hxs_alloc.h"
#include "hxs_shape.h"
#include "ociextp.h"
#include "zuv_feature.h"
#include "zuv_varint.h"
#include "fuzz/stored_count.hpp"

namespace {

void check(bool condition) {
  if (!condition) std::abort();
}

// A feature with records to decode into, released whole.
struct Feature {
  ZuvFeature f{};
  explicit Feature(bool records) {
    check(HxsShapeInit(nullptr, &f.shape) == 0);
    if (records) {
      f.annotation = static_cast<ZuvAnnotation *>(std::calloc(1, sizeof(ZuvAnnotation)));
      f.cad = static_cast<ZuvCadRecord *>(std::calloc(1, sizeof(ZuvCadRecord)));
    }
  }
  ~Feature() {
    ZUV_comp_feature_free(&f);
    HxsFree(f.shape.parametric);
    HxCoordRefFree(f.shape.coordRef);
  }
};

void decode(const uint8_t *data, size_t size, int32_t count, int entity, bool skip, bool records) {
  Feature a(records);
  // Exactly the input's bytes, so that a read past them is seen.
  a.f.compressed = static_cast<unsigned char *>(std::malloc(size ? size : 1));
  if (size) std::memcpy(a.f.compressed, data, size);
  a.f.compressedCapacity = int32_t(size);
  a.f.shape.numPoints = count;
  a.f.shape.entity = int16_t(entity);

  const unsigned char *start = nullptr;
  int32_t length = 0;
  ZUV_get_compressed_anno_cad(&a.f, int32_t(size), &start, &length);
  check(!start || (start >= a.f.compressed && start + length <= a.f.compressed + size));
  ZUV_get_cad_buffer(&a.f, int32_t(size), &start, &length);
  check(!start || (start >= a.f.compressed && start + length <= a.f.compressed + size));
  if (size >= ZUV_HEADER_SIZE) {
    ZUV_comp_feature_get_eflags(&a.f);
    ZUV_comp_feature_is_parametric(&a.f);
  }

  if (ZUV_feature_uncompress(skip, &a.f, nullptr, int32_t(size)) != 0) return;
  if (HxShapeIsParametric(&a.f.shape)) return;  // the block's own target checks it

  // Decoded: encode again and decode to the same points.
  const int n = a.f.shape.numPoints;
  std::vector<HxSimpleIntPoint> pts(a.f.shape.points, a.f.shape.points + n);
  int options = ZUV_OPTION_Z | ZUV_OPTION_M;
  if (a.f.annotation) options |= ZUV_OPTION_ANNOTATION;
  if (a.f.cad) options |= ZUV_OPTION_CAD;
  int reserve = n;
  if (a.f.annotation)
    for (HxShape *s : {a.f.annotation->placement, a.f.annotation->leader})
      if (s) reserve += s->numPoints;
  Feature b(false);
  b.f.shape.numPoints = n;
  b.f.shape.entity = int16_t(entity);
  check(HxsShapeDuplicate(&a.f.shape, &b.f.shape) == 0);
  b.f.shape.flags = 0;
  b.f.annotation = a.f.annotation;
  b.f.cad = a.f.cad;
  int rc = ZUV_comp_feature_alloc(&b.f, reserve, options, 0);
  if (rc == 0) rc = ZUV_feature_compress(&b.f, options);
  b.f.annotation = nullptr;  // still a's
  b.f.cad = nullptr;
  if (rc != 0) return;
  Feature c(false);
  c.f.compressed = static_cast<unsigned char *>(std::malloc(size_t(b.f.compressedCapacity)));
  std::memcpy(c.f.compressed, b.f.compressed, size_t(b.f.compressedCapacity));
  c.f.compressedCapacity = b.f.compressedCapacity;
  c.f.shape.numPoints = n;
  check(ZUV_feature_uncompress(1, &c.f, nullptr, ZUV_get_compressed_buffer_size(&c.f)) == 0);
  check(n == 0 || std::memcmp(c.f.shape.points, pts.data(), size_t(n) * sizeof(HxSimpleIntPoint)) == 0);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
  // Bytes 0-1: the claimed count's low 16 bits; 2: entity (low nibble) and
  // the claimed count's top four bits (high nibble); 3: skip_extras and
  // records; then the BLOB.
  if (size < 4) return 0;
  hxtest::standinSession();
  const auto claimed = int32_t(uint32_t(data[0] | (data[1] << 8)) | (uint32_t(data[2] & 0xF0) << 24));
  const int entity = data[2] & 0x0F;
  const bool skip = data[3] & 1, records = !(data[3] & 2);
  data += 4;
  size -= 4;
  const int32_t held = fuzzing::stored_count(data, size);
  if (held >= 0) decode(data, size, held, entity, skip, records);
  if (claimed != held) decode(data, size, claimed, entity, skip, records);
  return 0;
}
