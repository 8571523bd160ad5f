// Shapes generated from outside coordinates and part offsets, as the text
// and binary readers pass them on: the first byte chooses the generator
// and whether Z and M come with the points, the second the number of
// parts, then one signed byte per part offset (so offsets may be negative,
// descending or past the end), then a point per pair of bytes on a
// 32 x 32 grid. A generated shape must lie inside its arrays and verify
// again, its kind conversions and parts must succeed or fail cleanly, a
// failure must leave the target nil or untouched, and no block may stay. A
// verified shape is written as shape binary into the room its size routine
// names and read back to as many points; once read, it comes back point for
// point.
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "fuzz/fuzz_check.hpp"
#include "hx_binary.h"
#include "hx_generate.h"
#include "hx_shape.h"
#include "hx_status.h"
#include "hxp_standin.h"
#include "hxs_shape.h"
#include "hxs_verify.h"
#include "tests/support/standin_session.hpp"

namespace {

constexpr size_t kMaxPoints = 4096;

bool isNil(const HxShape *s) { return s->entity == HX_ENTITY_NIL && s->numPoints == 0; }

bool argumentFailure(int rc) {
  return rc == HX_E_NULL_ARGUMENT || rc == HX_E_INVALID_VALUE || rc == HX_E_INVALID_PART_OFFSET;
}

int generate(int mode, int n, int parts, const int *offsets, const HxSimplePoint *pts, const double *z,
             const double *m, HxShape *target) {
  switch (mode) {
    case 0: return HxShapeGeneratePoint(n, pts, z, m, target);
    case 1: return HxShapeGenerateLine(n, parts, offsets, pts, z, m, target);
    case 2: return HxShapeGenerateSimpleLine(n, parts, offsets, pts, z, m, target);
    case 3: return HxShapeGeneratePolygon(n, parts, offsets, pts, z, m, target);
    case 4: return HxSubShapeGeneratePolygon(n, parts, offsets, pts, z, m, target);
    default: return HxSubGenerateLinearShape(n, parts, offsets, pts, z, m, HX_ENTITY_LINE, target);
  }
}

// The shape written as shape binary into the room its size routine names,
// and read into `read`: as many points, of the same kind of entity.
void round_trip(HxShape *shape, HxShape *read) {
  int bytes = 0;
  FUZZ_CHECK(HxShapeGetBinarySize(shape, &bytes) == 0 && bytes > 0);
  std::vector<unsigned char> record(static_cast<size_t>(bytes));
  int written = 0;
  FUZZ_CHECK(HxShapeToBinary(shape, bytes, &written, record.data()) == 0 && written == bytes);
  int code = 0;
  FUZZ_CHECK(HxShapeFromBinaryLen(record.data(), record.size(), &code, read) == 0);
  // Shape binary has one kind of line: the reader names it simple or not
  // as it verifies.
  auto line = [](int entity) {
    const int kind = entity & ~HX_ENTITY_MULTIPART;
    return kind == HX_ENTITY_LINE || kind == HX_ENTITY_SIMPLE_LINE;
  };
  const bool lines = line(shape->entity) && line(read->entity) &&
                     (shape->entity & HX_ENTITY_MULTIPART) == (read->entity & HX_ENTITY_MULTIPART);
  FUZZ_CHECK(read->numPoints == shape->numPoints && (read->entity == shape->entity || lines));
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
  hxtest::standinSession();
  if (size < 2) return 0;
  const int mode = (data[0] & 7) % 6;
  const bool withZ = (data[0] & 8) != 0, withM = (data[0] & 16) != 0;
  const int parts = data[1] % 16;
  size_t at = 2;
  std::vector<int> offsets;
  for (int i = 0; i < parts && at < size; ++i) offsets.push_back(static_cast<int8_t>(data[at++]));
  std::vector<HxSimplePoint> pts;
  std::vector<double> zs, ms;
  for (; at + 2 <= size && pts.size() < kMaxPoints; at += 2) {
    pts.push_back({static_cast<double>(data[at] % 32), static_cast<double>(data[at + 1] % 32)});
    zs.push_back(data[at] / 32);  // rings close in Z when their points repeat
    ms.push_back(data[at + 1] / 32);
  }
  const long long before = hxp_memory_live(OCI_DURATION_PROCESS).blocks;
  HxShape *target = nullptr, *other = nullptr;
  if (HxShapeCreate(nullptr, &target) != 0) return 0;
  if (HxShapeCreate(nullptr, &other) != 0) {
    HxShapeFree(target);
    return 0;
  }
  // A rectangle first, so that a failure before the target is emptied shows.
  const HxEnvelope box{1, 1, 3, 3};
  FUZZ_CHECK(HxShapeGenerateRectangle(&box, target) == 0);
  const int n = static_cast<int>(pts.size());
  const int rc = generate(mode, n, static_cast<int>(offsets.size()), offsets.empty() ? nullptr : offsets.data(),
                          pts.empty() ? nullptr : pts.data(), withZ ? zs.data() : nullptr,
                          withM ? ms.data() : nullptr, target);
  FUZZ_CHECK(rc <= 0 && rc >= -2999);
  if (rc != 0) FUZZ_CHECK(argumentFailure(rc) ? target->entity == HX_ENTITY_AREA && target->numPoints == 5 : isNil(target));
  FUZZ_CHECK(target->numPoints <= target->capacity);
  if (rc == 0 && mode != 4 && mode != 5) {
    FUZZ_CHECK(HxsShapeVerify(target) == 0);
    int (*const conversions[])(HxShape *, HxShape *) = {HxShapeAsPoint, HxShapeAsLine, HxShapeAsSimpleLine,
                                                         HxShapeAsPolygon};
    for (auto convert : conversions) {
      const int c = convert(target, other);
      FUZZ_CHECK(c <= 0 && c >= -2999);
      FUZZ_CHECK(c == 0 || isNil(other));
      FUZZ_CHECK(other->numPoints <= other->capacity);
    }
    for (int part = 0; part <= 3; ++part) {
      const int c = HxShapeGenerateFromPart(target, part, other);
      FUZZ_CHECK(c <= 0 && c >= -2999);
      FUZZ_CHECK(c == 0 || c == HX_E_INVALID_PART_NUMBER || isNil(other));
      FUZZ_CHECK(other->numPoints <= other->capacity);
    }
    // Shape binary of exactly its size, read back to as many points. The
    // reader groups the rings it reads into polygons and orders them, so
    // the first read may settle the order of parts; written and read again,
    // that shape comes back point for point.
    round_trip(target, other);
    HxShape *again = nullptr;
    FUZZ_CHECK(HxShapeCreate(nullptr, &again) == 0);
    round_trip(other, again);
    FUZZ_CHECK(std::memcmp(again->points, other->points, sizeof *other->points * size_t(other->numPoints)) == 0);
    HxShapeFree(again);
    FUZZ_CHECK(HxShapeAsLine(target, target) <= 0);
  }
  HxShapeFree(target);
  HxShapeFree(other);
  FUZZ_CHECK(hxp_memory_live(OCI_DURATION_PROCESS).blocks == before);
  return 0;
}
