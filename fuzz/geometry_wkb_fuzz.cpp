// Well-known binary from outside, as GeomFromShape reads it: with its
// length, in a session context, into SHAPE1. The reader gives a geometry
// status or a shape that fits its arrays; a shape it built writes back with
// the call layer's writer into exactly the bytes the size rule gives, and
// those bytes read again to the same kind and number of points.
#include <cstdint>
#include <cstdlib>
#include <vector>

#include "hx_status.h"
#include "hx_wkb.h"
#include "hxp_standin.h"
#include "server/sql3/oracle/mox_call.h"
#include "tests/support/standin_session.hpp"

namespace {

void check(bool condition) {
  if (!condition) std::abort();
}

// A session context whose SHAPE1 refers to a reference of a call.
struct Fixture {
  ZuvContext *ctx = ZUV_init_ctx(hxtest::standinSession().call);
  HxCoordRef ref{};
  Fixture() {
    check(ctx != nullptr);
    check(MoxMakeSpatialRef(-1000, -1000, 10000, -100000, 10000, -100000, 10000, "", &ref) == 0);
  }
  HxShape *shape1() {
    // Every input is a call of its own: the slots are back on their storage.
    check(ZUV_init_ctx(hxtest::standinSession().call) == ctx);
    HxShape *s = &ctx->slots[0].feature.shape;
    s->coordRef = &ref;
    return s;
  }
};

bool is_status(int rc) { return rc == 0 || (rc <= HX_E_FALSE && rc >= HX_E_INVALID_LINEAR_UNIT); }

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
  static Fixture f;
  if (size > 1 << 16) return 0;
  // A copy of exactly the input's bytes, so that a read past them is seen.
  const std::vector<unsigned char> bytes(data, data + size);
  HxShape *s = f.shape1();
  int type = 0;
  const int rc = Hx_ShapeFromWkb(f.ctx, bytes.data(), bytes.size(), &type, s);
  check(is_status(rc));
  check(s->numPoints >= 0 && s->numPoints <= s->capacity);
  // An empty geometry keeps its type without points: AsBinary writes its
  // empty form, not this writer.
  if (rc != 0 || s->entity == 0 || s->numPoints == 0) return 0;

  const int entity = s->entity & HX_ENTITY_CLASS_MASK;
  int points = 0;
  check(HxShapeGetNumPoints(s, 0, 0, &points) == 0);
  int wkb_size = 0;
  check(HxShapeGetWkbSize(s, &wkb_size) == 0 && wkb_size > 0);
  std::vector<unsigned char> out(static_cast<size_t>(wkb_size));
  int written = 0;
  check(Hx_ShapeToWkb(f.ctx, s, wkb_size, -1, 2, 0, &written, out.data()) == 0);
  check(written > 0 && written <= wkb_size);
  // Read back into SHAPE1: a status or a shape of the same class with the
  // same number of points (areas are grouped into shells and holes again).
  out.resize(static_cast<size_t>(written));
  HxShape *again = f.shape1();
  const int back_rc = Hx_ShapeFromWkb(f.ctx, out.data(), out.size(), &type, again);
  check(is_status(back_rc));
  if (back_rc != 0) {
    check(entity == HX_ENTITY_AREA);
    return 0;
  }
  const int back_entity = again->entity & HX_ENTITY_CLASS_MASK;
  check(back_entity == entity || ((entity & 6) != 0 && (back_entity & 6) != 0));
  int back = 0;
  check(HxShapeGetNumPoints(again, 0, 0, &back) == 0);
  check(back == points);
  return 0;
}
