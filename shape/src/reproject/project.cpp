// Projection into a projected target, the test that tells whether the
// geographic clip left a shape as it was, and the target's whole horizon
// as the answer for a shape that covers the globe.
#include <cmath>

#include "hx_generate.h"
#include "hx_status.h"
#include "hxs_kernel.h"
#include "hxs_parts.h"
#include "hxs_reproject.h"
#include "hxs_shape.h"
#include "qv_horizon.h"
#include "qv_point_drivers.h"
#include "reproject_steps.hpp"

using namespace hxs::reprojection;

namespace {

// Two areas whose verified areas differ by at most this fraction are the
// same shape for the direct projection.
constexpr double kAreaRelativeTolerance = 1e-7;

// Each part is projected in place in the work pairs, then built as p and appended to out, while Z
// and M stay in their buffers and are attached unchanged. Since out only grows here, the caller
// has to empty it first.
int projectParts(HxShape *s, int mode, HxShape *out) {
  OwnedShape p;
  if (int rc = newShape(out->coordRef, &p)) return rc;
  PartBuffers buf;
  return forEachPart(s, s->coordRef, &buf, [&](int, int size) {
    buf.toWork(size);
    // In this mode the points are still in the projection of s and are unprojected first;
    // otherwise they are taken as geographic already. A return other than size means some point
    // did not convert, which fails the whole shape instead of dropping a vertex.
    if (mode == HXS_PROJECT_FROM_SOURCE && qv_proj_to_geog(s->coordRef->coordsys, size, buf.work.get()) != size)
      return int{HX_E_PROJECTION};
    if (qv_geog_to_proj(out->coordRef->coordsys, size, buf.work.get()) != size) return int{HX_E_PROJECTION};
    buf.fromWork(size);
    if (int rc = generatePart(s->entity, size, buf.xy.get(), buf.z.get(), buf.m.get(), p.get())) return rc;
    return HxsShapeAddPart(p.get(), out);
  });
}

struct HorizonDeleter {
  void operator()(qv_horizon *h) const { qv_horizon_del(h); }
};

}  // namespace

int S_ShapeProjectToPCS(HxShape *s, HxCoordRef * /*target*/, int mode, HxShape *out) {
  HxsShapeMakeEmpty(out);
  if (s->entity == HX_ENTITY_NIL) return HX_OK;
  if (int rc = projectParts(s, mode, out)) {
    // Parts before the failing one are already in out, so it is emptied to keep a partial result
    // from the caller.
    HxsShapeMakeEmpty(out);
    return rc;
  }
  return verifyOrRepair(out);
}

// Compares entity, vertex count, integer extent and area, not the vertices themselves. The integer
// extents are comparable only when both shapes are on the same grid.
int S_ShapeIsAboutEqual(HxShape *first, HxShape *second) {
  if (first->entity != second->entity || first->numPoints != second->numPoints) return 0;
  for (HxShape *s : {first, second}) {
    if (!HxsShapeIsExtentFlagSet(s) && HxsNvelop(s) != HX_OK) return 0;
  }
  const HxIntEnvelope &a = first->envelope, &b = second->envelope;
  if (a.xmin != b.xmin || a.ymin != b.ymin || a.xmax != b.xmax || a.ymax != b.ymax) return 0;
  if ((first->entity & HX_ENTITY_CLASS_MASK) != HX_ENTITY_AREA) return 1;
  // This also settles two zero areas, which would otherwise divide zero by zero below.
  if (first->area == second->area) return 1;
  // Areas 1000000 and 1000000.05 differ by a fraction of 5e-8 and give 1; 1000000 and 1000000.2
  // differ by 2e-7 and give 0.
  return std::fabs(second->area - first->area) / first->area <= kAreaRelativeTolerance ? 1 : 0;
}

int S_MakePCSHorizonPolygon(HxShape *out) {
  std::unique_ptr<qv_horizon, HorizonDeleter> horizon(qv_horizon_pcs_generate(out->coordRef->coordsys));
  if (!horizon) {
    HxsShapeMakeEmpty(out);
    return HX_E_NO_MEMORY;
  }
  // Only the first part of the horizon is turned into a shape.
  const qv_horizon_part &first = horizon.get()[0];
  if (first.kind == QV_HORIZON_ENVELOPE && first.npts >= 2) {
    const HxEnvelope env{first.points[0][0], first.points[0][1], first.points[1][0], first.points[1][1]};
    return HxShapeGenerateRectangle(&env, out);
  }
  if (first.kind == QV_HORIZON_POLYGON && first.npts > 0) {
    hxs::Block<HxSimplePoint> ring(static_cast<HxSimplePoint *>(HxsCalloc(first.npts, sizeof(HxSimplePoint))));
    if (!ring) return HX_E_NO_MEMORY;
    for (int i = 0; i < first.npts; ++i) ring.get()[i] = HxSimplePoint{first.points[i][0], first.points[i][1]};
    return HxShapeGeneratePolygon(first.npts, 1, nullptr, ring.get(), nullptr, nullptr, out);
  }
  return HX_OK;
}
