// Shape binary records from outside: the first byte selects the reader
// (little-endian, host order without or with keepOnFailure, or the trusted
// polygon reader); the rest is the record, read through the bounded forms.
// An accepted shape keeps its count within capacity, and but for the
// trusted reader verifies and survives a write and read back unchanged.
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "../tests/support/standin_session.hpp"
#include "hx_binary.h"
#include "hx_shape.h"
#include "hx_status.h"
#include "hxs_verify.h"
#include "../tests/shape/src/formats/unit_ref.hpp"

namespace {

void check(bool condition) {
  if (!condition) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
  hxtest::standinSession();
  if (size < 1) return 0;
  const int mode = data[0] & 3;
  // An exact-size copy, so any read past the record is caught.
  std::vector<unsigned char> record(data + 1, data + size);
  HxCoordRef ref;
  hxtest::makeUnitRef(&ref);
  HxShape *shape = nullptr;
  if (HxShapeCreate(&ref, &shape) != 0) return 0;
  int code = 0;
  int rc;
  switch (mode) {
    case 0: rc = HxShapeFromBinaryLen(record.data(), record.size(), &code, shape); break;
    case 1: rc = HxShapeFromBinaryByteOrderLen(record.data(), record.size(), &code, shape, 0); break;
    case 2: rc = HxShapeFromBinaryByteOrderLen(record.data(), record.size(), &code, shape, 1); break;
    default: rc = HxShapePolygonFromTrustedBinaryLen(record.data(), record.size(), shape); break;
  }
  check(shape->numPoints >= 0 && shape->numPoints <= shape->capacity);
  if (rc == 0 && mode != 3) {
    const int entity = shape->entity;
    const int points = shape->numPoints;
    if (entity & (HX_ENTITY_LINE | HX_ENTITY_SIMPLE_LINE | HX_ENTITY_AREA)) check(HxsShapeVerify(shape) == 0);
    int bytes = 0;
    check(HxShapeGetBinarySize(shape, &bytes) == 0);
    std::vector<unsigned char> out(static_cast<size_t>(bytes));
    int written = 0;
    check(HxShapeToBinary(shape, bytes, &written, out.data()) == 0 && written == bytes);
    HxShape *back = nullptr;
    if (HxShapeCreate(&ref, &back) == 0) {
      int code2 = 0;
      check(HxShapeFromBinaryLen(out.data(), out.size(), &code2, back) == 0);
      check(back->entity == entity && back->numPoints == points);
      check(std::memcmp(back->points, shape->points, sizeof(HxSimpleIntPoint) * static_cast<size_t>(points)) == 0);
      HxShapeFree(back);
    }
  }
  HxShapeFree(shape);
  return 0;
}
