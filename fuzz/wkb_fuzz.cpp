// Well-known binary from outside, read through the bounded reader. The
// first byte picks the notation of the write back (ISO, or the shape's own
// code in flag-bit notation); the rest is the geometry. An accepted shape
// keeps its count within capacity, obeys the size rule, and survives a
// write and read back with the same count and the same places.
#include <algorithm>
#include <array>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "../tests/shape/src/formats/unit_ref.hpp"
#include "../tests/support/standin_session.hpp"
#include "hx_shape.h"
#include "hx_status.h"
#include "hx_wkb.h"
#include "hxs_constructive.h"
#include "shape_checks.hpp"

using fuzzcheck::check;
using fuzzcheck::checkSameShape;

namespace {

// The flag-bit code of the shape's kind and flavour.
int flagCodeOf(const HxShape *s) {
  int kind = 0;
  switch (s->entity) {
    case HX_ENTITY_POINT: kind = 1; break;
    case HX_ENTITY_LINE:
    case HX_ENTITY_SIMPLE_LINE: kind = 2; break;
    case HX_ENTITY_AREA: kind = 3; break;
    case HX_ENTITY_POINT | HX_ENTITY_MULTIPART: kind = 4; break;
    case HX_ENTITY_AREA | HX_ENTITY_MULTIPART: kind = 6; break;
    default: kind = 5; break;
  }
  uint32_t code = static_cast<uint32_t>(kind);
  if (s->z) code |= 0x80000000u;
  if (s->m) code |= 0x40000000u;
  return static_cast<int>(code);
}

// Bit 2 of the first byte: the rest is an area as the writer may be given
// it, unverified, as pairs of byte coordinates with 255 255 a separator;
// its joined rings are converted as the writer converts them, within the
// bounds of its arrays.
void joinedRings(const uint8_t *data, size_t size, HxCoordRef *ref) {
  HxShape *area = nullptr;
  if (HxShapeCreate(ref, &area) != 0) return;
  const int n = static_cast<int>(size / 2);
  if (n > 0 && HxShapeAllocate(area, n, 1, 0) == 0) {
    for (int i = 0; i < n; ++i) {
      const bool sep = data[2 * i] == 255 && data[2 * i + 1] == 255;
      area->points[i] = sep ? HxSimpleIntPoint{-1, 0} : HxSimpleIntPoint{data[2 * i], data[2 * i + 1]};
      area->z[i] = i;
    }
    area->numPoints = n;
    area->entity = HX_ENTITY_AREA;
    // Rings that cross themselves make no promise about the area; what
    // is checked is that nothing is read or written out of bounds.
    HxShapeHasJoinedRings(area);
    if (HxShapeInclusionsToRings(area) == 0) check(area->numPoints >= 0 && area->numPoints <= area->capacity);
  }
  HxShapeFree(area);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
  hxtest::standinSession();
  if (size < 1) return 0;
  if (data[0] & 2) {
    HxCoordRef ref;
    hxtest::makeUnitRef(&ref);
    joinedRings(data + 1, size - 1, &ref);
    return 0;
  }
  const bool flagCodes = (data[0] & 1) != 0;
  // An exact-size copy, so any read past the geometry is caught.
  std::vector<unsigned char> wkb(data + 1, data + size);
  HxCoordRef ref;
  hxtest::makeUnitRef(&ref);
  HxShape *shape = nullptr;
  if (HxShapeCreate(&ref, &shape) != 0) return 0;
  int code = 0;
  const int rc = HxShapeFromWkbLen(wkb.data(), wkb.size(), &code, shape);
  check(shape->numPoints >= 0 && shape->numPoints <= shape->capacity);
  if (rc == 0 && shape->entity != HX_ENTITY_NIL) {
    int rule = 0;
    check(HxShapeGetWkbSize(shape, &rule) == 0);
    std::vector<unsigned char> out(static_cast<size_t>(rule));
    int written = 0;
    // Stored point order, so that reading gives the same rings back.
    check(HxShapeToWkbEx(shape, rule, flagCodes ? flagCodeOf(shape) : -1, 1, 0, &written, out.data()) == 0);
    const bool multi = (shape->entity & HX_ENTITY_MULTIPART) && !(shape->entity & HX_ENTITY_POINT);
    check(written == rule || (multi && (shape->z || shape->m) && written < rule));
    HxShape *back = nullptr;
    if (HxShapeCreate(&ref, &back) == 0) {
      int code2 = 0;
      check(HxShapeFromWkbLen(out.data(), static_cast<size_t>(written), &code2, back) == 0);
      checkSameShape(back, shape);
      HxShapeFree(back);
    }
  }
  HxShapeFree(shape);
  return 0;
}
