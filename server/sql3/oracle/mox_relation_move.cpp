// Moving a stored shape into the reference of the shape it is compared
// with. Within one coordinate system only the grids can differ, and the
// points go through world values from one grid to the other; across
// systems the shape is reprojected.
#include "server/sql3/oracle/mox_relation_move.hpp"

#include "hx_coordref.h"
#include "hx_reproject.h"
#include "hxs_alloc.h"
#include "hxs_convert.h"
#include "hxs_coordref.h"
#include "hxs_parametric.h"
#include "hxs_parts.h"
#include "hxs_shape.h"
#include "hxs_verify.h"
#include "qv_coordsys.h"
#include "qv_projcs.h"

namespace mox {
namespace {

bool same_system(const HxCoordRef *a, const HxCoordRef *b) {
  const qv_coordsys *x = a->coordsys, *y = b->coordsys;
  if (x == nullptr && y == nullptr) return true;
  if (x == nullptr || y == nullptr) return false;
  if (qv_coordsys_eq(x, y)) return true;
  return qv_projcs_p(x) && qv_projcs_p(y) &&
         qv_projcs_eqnn(reinterpret_cast<const qv_projcs *>(x), reinterpret_cast<const qv_projcs *>(y));
}

bool same_grid(const HxCoordRef *a, const HxCoordRef *b) {
  return a->falseX == b->falseX && a->falseY == b->falseY && a->xyUnits == b->xyUnits &&
         a->xyRound == b->xyRound && a->xyHalf == b->xyHalf;
}

// Points first to last of out, stored on from's grid, put on to's grid.
bool regrid(HxShape *out, int first, int count, const HxCoordRef *from, const HxCoordRef *to) {
  hxs::Block<HxSimplePoint> xy(static_cast<HxSimplePoint *>(HxsCalloc(count, sizeof(HxSimplePoint))));
  hxs::Block<double> z(out->z ? static_cast<double *>(HxsCalloc(count, sizeof(double))) : nullptr);
  hxs::Block<double> m(out->m ? static_cast<double *>(HxsCalloc(count, sizeof(double))) : nullptr);
  if (!xy || (out->z && !z) || (out->m && !m)) return false;
  HxSimpleIntPoint *p = out->points + first;
  int64_t *pz = out->z ? out->z + first : nullptr;
  int64_t *pm = out->m ? out->m + first : nullptr;
  return HxsSimplePointsToPlane(from, count, 0, p, pz, pm, xy.get(), z.get(), m.get()) == 0 &&
         HxsSimplePointsToSystem(to, count, xy.get(), z.get(), m.get(), p, pz, pm) == 0;
}

// Every part of out regridded; the separators between parts stay.
bool regrid_parts(HxShape *out, const HxCoordRef *from, const HxCoordRef *to) {
  const int n = out->numPoints;
  if ((out->entity & HX_ENTITY_CLASS_MASK) == HX_ENTITY_POINT) return regrid(out, 0, n, from, to);
  if (HxsShapeGetPartCount(out) < 1) return false;
  for (int start = 0; start < n;) {
    const int size = HxsShapeGetPartSize(out, start);
    if (size < 1 || start + size > n) return false;
    if (!regrid(out, start, size, from, to)) return false;
    start += size + 1;
  }
  return true;
}

Move convert_points(HxShape *shape, HxCoordRef *target, HxShape *out) {
  const bool regridded = !same_grid(shape->coordRef, target);
  const bool ok = HxsShapeDuplicate(shape, out) == 0 && HxsShapeMakeNonParametric(out) == 0 &&
                  HxsCoordRefMemcpy(out->coordRef, target) == 0 &&
                  (!regridded || out->numPoints == 0 ||
                   (regrid_parts(out, shape->coordRef, target) && HxsShapeVerify(out) == 0));
  if (ok) return Move::Moved;
  HxsShapeMakeEmpty(out);
  return Move::ConversionFailed;
}

}  // namespace

Move move_into_reference(HxShape *shape, HxCoordRef *target, HxShape *out) {
  if (HxCoordRefIsEqual(shape->coordRef, target)) return Move::None;
  if (same_system(shape->coordRef, target)) return convert_points(shape, target, out);
  return HxShapeChangeCoordRef(shape, target, nullptr, out) == 0 ? Move::Moved : Move::ChangeFailed;
}

}  // namespace mox
