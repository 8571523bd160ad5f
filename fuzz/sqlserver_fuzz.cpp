// SQL Server serialisations from outside, read through the bounded reader.
// Bit 0 of the first byte picks orderCode 3 (x and y exchanged) or 1; the
// rest is the serialisation. An accepted shape keeps its count within
// capacity, is written in exactly the bytes its size gives, and reads back
// with the same kind, count and places.
#include <cstdint>
#include <vector>

#include "../tests/shape/src/formats/unit_ref.hpp"
#include "../tests/support/standin_session.hpp"
#include "hx_shape.h"
#include "hx_sqlserver.h"
#include "shape_checks.hpp"

using fuzzcheck::check;
using fuzzcheck::checkSameShape;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
  hxtest::standinSession();
  if (size < 1) return 0;
  const int order = (data[0] & 1) ? 3 : 1;
  // An exact-size copy, so any read past the serialisation is caught.
  std::vector<unsigned char> bytes(data + 1, data + size);
  HxCoordRef ref;
  hxtest::makeUnitRef(&ref);
  HxShape *shape = nullptr;
  if (HxShapeCreate(&ref, &shape) != 0) return 0;
  const int rc = HxShapeFromSqlServerLen(bytes.data(), bytes.size(), order, shape);
  check(shape->numPoints >= 0 && shape->numPoints <= shape->capacity);
  if (rc == 0) {
    int expected = 0;
    check(HxShapeGetSqlServerSize(shape, &expected) == 0);
    std::vector<unsigned char> out(static_cast<size_t>(expected));
    int written = -1;
    check(HxShapeToSqlServer(shape, 4326, order, expected, &written, out.data()) == 0);
    check(written == expected);
    HxShape *back = nullptr;
    if (HxShapeCreate(&ref, &back) == 0) {
      check(HxShapeFromSqlServerLen(out.data(), out.size(), order, back) == 0);
      checkSameShape(back, shape);
      HxShapeFree(back);
    }
  }
  HxShapeFree(shape);
  return 0;
}
