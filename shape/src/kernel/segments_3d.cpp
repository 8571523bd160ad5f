// Intersection of two 3D segments: crossed in plan, with both heights
// required to round to the same grid value; segments collinear in plan are
// crossed again in their vertical plane.
#include <algorithm>
#include <utility>

#include "exact.hpp"
#include "hxs_kernel.h"

namespace {

using hxs::kernel::diff;
using hxs::kernel::i128;

constexpr i128 kLimit = static_cast<i128>(1) << 53;

struct Range {
  bool nonNegative;  // [0, 2^53], else [-2^53, 2^53]
  bool holds(i128 v, bool negative) const {
    return nonNegative ? !negative && v >= 0 && v <= kLimit : v >= -kLimit && v <= kLimit;
  }
};

bool within(int64_t v, int64_t a, int64_t b) { return v >= std::min(a, b) && v <= std::max(a, b); }

bool inBox3(const HxsIntPoint3D &p, const HxsIntPoint3D *s) {
  return within(p.x, s[0].x, s[1].x) && within(p.y, s[0].y, s[1].y) && within(p.z, s[0].z, s[1].z);
}

bool boxes3Meet(const HxsIntPoint3D *s1, const HxsIntPoint3D *s2) {
  const auto axis = [](int64_t a0, int64_t a1, int64_t b0, int64_t b1) {
    return std::max(a0, a1) >= std::min(b0, b1) && std::max(b0, b1) >= std::min(a0, a1);
  };
  return axis(s1[0].x, s1[1].x, s2[0].x, s2[1].x) && axis(s1[0].y, s1[1].y, s2[0].y, s2[1].y) &&
         axis(s1[0].z, s1[1].z, s2[0].z, s2[1].z);
}

// inner = the re-test in the vertical plane, with y and z exchanged.
int sect3D(const HxsIntPoint3D *s1, const HxsIntPoint3D *s2, HxsIntPoint3D *out, bool inner) {
  const hxs::kernel::Crossing k = hxs::kernel::crossing(s1, s2);
  if (k.a != 0) {
    // The height of the crossing on each segment, exactly at its parameter
    // (interpolation along x or along y gives the same value on the line).
    bool negX, negY, negZ1, negZ2;
    const i128 x = hxs::kernel::gridValue(s1[0].x, k.b, diff(s1[1].x, s1[0].x), k.a, &negX);
    const i128 y = hxs::kernel::gridValue(s1[0].y, k.b, diff(s1[1].y, s1[0].y), k.a, &negY);
    const i128 z1 = hxs::kernel::gridValue(s1[0].z, k.b, diff(s1[1].z, s1[0].z), k.a, &negZ1);
    const i128 z2 = hxs::kernel::gridValue(s2[0].z, k.c, diff(s2[1].z, s2[0].z), k.a, &negZ2);
    const Range planRange{!inner}, heightRange{inner};
    if (!Range{true}.holds(x, negX) || !planRange.holds(y, negY)) return 0;
    if (!heightRange.holds(z1, negZ1) || !heightRange.holds(z2, negZ2) || z1 != z2) return 0;
    const HxsIntPoint3D p{static_cast<int64_t>(x), static_cast<int64_t>(y), static_cast<int64_t>(z1)};
    *out = p;
    if (hxs::kernel::inUnit(k.b, k.a) && hxs::kernel::inUnit(k.c, k.a)) return 1;
    return inBox3(p, s1) && inBox3(p, s2) ? 1 : 0;
  }
  if (k.b != 0 || k.c != 0 || !boxes3Meet(s1, s2)) return 0;
  if (inner) return 2;
  const auto swapped = [](const HxsIntPoint3D *s, HxsIntPoint3D *t) {
    for (int i = 0; i < 2; ++i) t[i] = {s[i].x, s[i].z, s[i].y};
  };
  HxsIntPoint3D t1[2], t2[2], p;
  swapped(s1, t1);
  swapped(s2, t2);
  const int rc = sect3D(t1, t2, &p, true);
  if (rc == 1) *out = {p.x, p.z, p.y};
  return rc;
}

}  // namespace

int HxsLSect3D(const HxsIntPoint3D *s1, const HxsIntPoint3D *s2, HxsIntPoint3D *out) {
  return sect3D(s1, s2, out, false);
}
