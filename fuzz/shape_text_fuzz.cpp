// Shape texts from outside, read through the bounded reader. The first
// byte picks the kind asked for (0 to 27); the rest is the text, without a
// terminator. An accepted shape keeps its count within capacity, is
// written as text (never past its buffer) and reads back with the same
// kind, count and places.
#include <cstdint>
#include <cstring>
#include <vector>

#include "../tests/shape/src/formats/unit_ref.hpp"
#include "../tests/support/standin_session.hpp"
#include "hx_shape.h"
#include "hx_shape_text.h"
#include "hx_status.h"
#include "shape_checks.hpp"

using fuzzcheck::check;
using fuzzcheck::checkSameShape;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
  hxtest::standinSession();
  if (size < 1) return 0;
  const int kind = data[0] % 28;
  // An exact-size copy without a terminator: the reader must stop at the
  // length it is given.
  std::vector<char> text(data + 1, data + size);
  HxCoordRef ref;
  hxtest::makeUnitRef(&ref);
  HxShape *shape = nullptr;
  if (HxShapeCreate(&ref, &shape) != 0) return 0;
  int code = 0;
  const int rc = HxShapeFromTextLen(kind, text.data(), text.size(), &code, shape);
  check(shape->numPoints >= 0 && shape->numPoints <= shape->capacity);
  if (rc == 0 && shape->entity != HX_ENTITY_NIL) {
    int offered = 0;
    check(HxShapeGetTextSize(shape, &offered) == 0);
    // Ordinates of up to 2^53 system units can pass the offered size.
    std::vector<char> out(static_cast<size_t>(offered) * 2 + 64, '\x7f');
    const int limit = static_cast<int>(out.size()) - 16;
    check(HxShapeToText(shape, 0, limit, out.data()) == 0);
    check(std::strlen(out.data()) < static_cast<size_t>(limit) && out[static_cast<size_t>(limit)] == '\x7f');
    HxShape *back = nullptr;
    if (HxShapeCreate(&ref, &back) == 0) {
      int code2 = 0;
      check(HxShapeFromText(0, out.data(), &code2, back) == 0);
      checkSameShape(back, shape);
      HxShapeFree(back);
    }
  }
  HxShapeFree(shape);
  return 0;
}
