// Horizon entries: the working list the horizon clips make from a horizon's
// parts, the 360-degree copies of parts that ask for them, and the shapes
// made from entries (envelopes densified to one vertex per degree for areas,
// so that they stay close to the parallels and meridians they stand for once
// projected). Also the copy of a shape on a lowered false origin, for
// horizons that reach below the shape's grid.
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <numbers>

#include "hx_generate.h"
#include "hx_status.h"
#include "hxs_alloc.h"
#include "hxs_convert.h"
#include "hxs_parametric.h"
#include "hxs_parts.h"
#include "hxs_shape.h"
#include "reproject_internal.hpp"

namespace {

constexpr double kPi = std::numbers::pi;

// 360 degrees in the unit of factor (radians per unit).
double fullTurn(double factor) { return 2 * kPi / factor; }

// Vertices strictly inside a side of length L with one per step d: k - 1,
// plus one more when the remainder past the last whole step exceeds half a
// step (or, for a side of at most one step, when the side exceeds half a
// step); never negative. k is taken from the same remainder, so that a
// quotient rounded up to a whole number (a world width in radians) cannot
// count a step the remainder says is not there. A count above limit (or a
// side too long to count) gives limit + 1.
int64_t innerVertices(double length, double step, int64_t limit) {
  if (!std::isfinite(length) || length / step > static_cast<double>(limit)) return limit + 1;
  const double rest = std::fmod(length, step);
  const auto k = static_cast<int64_t>(std::llround((length - rest) / step));
  const bool extra = k >= 2 ? rest > step / 2 : length > step / 2;
  return std::max<int64_t>(0, k - 1 + (extra ? 1 : 0));
}

struct ShapeDeleter {
  void operator()(HxShape *s) const { HxShapeFree(s); }
};
using OwnedShape = std::unique_ptr<HxShape, ShapeDeleter>;

// Re-expresses n points from the grid of one reference in that of another.
int regrid(const HxCoordRef *from, const HxCoordRef *to, HxSimpleIntPoint *points, int n, HxSimplePoint *buffer) {
  if (n == 0) return HX_OK;
  if (int rc = HxsSimplePointsToPlane(from, n, 0, points, nullptr, nullptr, buffer, nullptr, nullptr)) return rc;
  return HxsSimplePointsToSystem(to, n, buffer, nullptr, nullptr, points, nullptr, nullptr);
}

}  // namespace

void S_MakeHorizonEntry(qv_horizon_part *part, HxsHorizonEntry *entry) {
  entry->part = part;
  entry->borrowed = 1;
  if (part->npts <= 0) {
    entry->xmin = entry->ymin = entry->xmax = entry->ymax = 0;
    return;
  }
  if (part->kind == QV_HORIZON_ENVELOPE && part->npts >= 2) {
    entry->xmin = part->points[0][0];
    entry->ymin = part->points[0][1];
    entry->xmax = part->points[1][0];
    entry->ymax = part->points[1][1];
    return;
  }
  entry->xmin = entry->xmax = part->points[0][0];
  entry->ymin = entry->ymax = part->points[0][1];
  for (int i = 1; i < part->npts; ++i) {
    entry->xmin = std::min(entry->xmin, part->points[i][0]);
    entry->xmax = std::max(entry->xmax, part->points[i][0]);
    entry->ymin = std::min(entry->ymin, part->points[i][1]);
    entry->ymax = std::max(entry->ymax, part->points[i][1]);
  }
}

int S_ShiftHorizonCoords(HxsHorizonEntry *entry, int direction, double factor) {
  if (direction != HXS_SHIFT_WEST && direction != HXS_SHIFT_EAST) return HX_E_INVALID_VALUE;
  const double s = direction == HXS_SHIFT_WEST ? -fullTurn(factor) : fullTurn(factor);
  entry->xmin += s;
  entry->xmax += s;
  qv_horizon_part *part = entry->part;
  if (part == nullptr) return HX_OK;
  // An envelope's two corners are its points, so one loop serves both kinds.
  if (part->kind == QV_HORIZON_ENVELOPE || part->kind == QV_HORIZON_POLYGON)
    for (int i = 0; i < part->npts; ++i) part->points[i][0] += s;
  part->replicate = QV_HORIZON_REPLICATE_NONE;
  return HX_OK;
}

int S_ReplicateHorizon(int index, int direction, double factor, HxsHorizonEntry **list, int *count) {
  const size_t n = static_cast<size_t>(*count);
  auto *grown = static_cast<HxsHorizonEntry *>(
      HxsRealloc(*list, (n + 1) * sizeof(HxsHorizonEntry), n * sizeof(HxsHorizonEntry)));
  if (grown == nullptr) return HX_E_NO_MEMORY;
  *list = grown;
  const HxsHorizonEntry &from = grown[index];
  auto *part = static_cast<qv_horizon_part *>(HxsMalloc(sizeof(qv_horizon_part)));
  if (part == nullptr) return HX_E_NO_MEMORY;
  *part = *from.part;
  part->points = nullptr;
  HxsHorizonEntry &copy = grown[n];
  copy = from;
  copy.part = part;
  copy.borrowed = 0;
  size_t bytes = 0;
  if (part->npts > 0 && hxs::blockBytes(static_cast<size_t>(part->npts), sizeof *part->points, &bytes))
    part->points = static_cast<double(*)[2]>(HxsMalloc(bytes));
  if (part->npts > 0 && part->points == nullptr) {
    part->npts = 0;
    ++*count;  // counted, so that the list's release frees the part
    return HX_E_NO_MEMORY;
  }
  if (bytes) std::memcpy(part->points, from.part->points, bytes);
  S_ShiftHorizonCoords(&copy, direction, factor);
  ++*count;
  return HX_OK;
}

void S_FreeHorizonList(HxsHorizonEntry *list, int count) {
  if (list == nullptr) return;
  for (int i = 0; i < count; ++i) {
    HxsHorizonEntry &e = list[i];
    if (e.borrowed || e.part == nullptr) continue;
    HxsFree(e.part->points);
    HxsFree(e.part);
    e.part = nullptr;
  }
  HxsFree(list);
}

int S_DensifyEnvelopeToPolygon(const HxEnvelope *envelope, double factor, HxSimplePoint **points, int *count) {
  *points = nullptr;
  *count = 0;
  const double xmin = envelope->xmin, ymin = envelope->ymin, xmax = envelope->xmax, ymax = envelope->ymax;
  if (!std::isfinite(xmin) || !std::isfinite(ymin) || !std::isfinite(xmax) || !std::isfinite(ymax) ||
      !std::isfinite(factor) || factor <= 0)
    return HX_E_INVALID_VALUE;
  const double d = kPi / (180 * factor);  // one degree in the envelope's unit
  if (!(d > 0) || !std::isfinite(d)) return HX_E_INVALID_VALUE;
  // Refuse what no allocation can hold before multiplying.
  constexpr int64_t kMaxSide = INT32_MAX / 4;
  const int64_t sx = innerVertices(xmax - xmin, d, kMaxSide), sy = innerVertices(ymax - ymin, d, kMaxSide);
  if (sx > kMaxSide || sy > kMaxSide) return HX_E_NO_MEMORY;
  const int64_t n = 2 * sx + 2 * sy + 5;
  size_t bytes = 0;
  if (n > INT32_MAX || !hxs::blockBytes(static_cast<size_t>(n), sizeof(HxSimplePoint), &bytes))
    return HX_E_NO_MEMORY;
  auto *p = static_cast<HxSimplePoint *>(HxsMalloc(bytes));
  if (p == nullptr) return HX_E_NO_MEMORY;
  int64_t at = 0;
  p[at++] = {xmin, ymin};
  for (int64_t i = 1; i <= sx; ++i) p[at++] = {xmin + static_cast<double>(i) * d, ymin};
  p[at++] = {xmax, ymin};
  for (int64_t i = 1; i <= sy; ++i) p[at++] = {xmax, ymin + static_cast<double>(i) * d};
  p[at++] = {xmax, ymax};
  for (int64_t i = 1; i <= sx; ++i) p[at++] = {xmax - static_cast<double>(i) * d, ymax};
  p[at++] = {xmin, ymax};
  for (int64_t i = 1; i <= sy; ++i) p[at++] = {xmin, ymax - static_cast<double>(i) * d};
  p[at++] = {xmin, ymin};
  *points = p;
  *count = static_cast<int>(n);
  return HX_OK;
}

int S_HorizonEntry2Shape(const HxsHorizonEntry *entry, HxCoordRef *ref, int entity, double factor,
                         HxShape **shape) {
  *shape = nullptr;
  HxShape *made = nullptr;
  if (int rc = HxShapeCreate(ref, &made)) return rc;
  OwnedShape s(made);
  const qv_horizon_part *part = entry->part;
  int rc = HX_OK;
  if (part == nullptr) {
    rc = HX_OK;  // a removed entry stands for nothing
  } else if (part->kind == QV_HORIZON_ENVELOPE) {
    const HxEnvelope env{entry->xmin, entry->ymin, entry->xmax, entry->ymax};
    if ((entity & HX_ENTITY_CLASS_MASK) == HX_ENTITY_AREA) {
      HxSimplePoint *ring = nullptr;
      int n = 0;
      rc = S_DensifyEnvelopeToPolygon(&env, factor, &ring, &n);
      hxs::Block<HxSimplePoint> owned(ring);
      if (rc == HX_OK) rc = HxShapeGeneratePolygon(n, 1, nullptr, ring, nullptr, nullptr, s.get());
    } else {
      rc = HxShapeGenerateRectangle(&env, s.get());
    }
  } else if (part->kind == QV_HORIZON_POLYGON) {
    size_t bytes = 0;
    if (part->npts <= 0 || !hxs::blockBytes(static_cast<size_t>(part->npts), sizeof(HxSimplePoint), &bytes))
      return HX_E_INVALID_VALUE;
    hxs::Block<HxSimplePoint> ring(static_cast<HxSimplePoint *>(HxsMalloc(bytes)));
    if (!ring) return HX_E_NO_MEMORY;
    for (int i = 0; i < part->npts; ++i) ring.get()[i] = {part->points[i][0], part->points[i][1]};
    rc = HxShapeGeneratePolygon(part->npts, 1, nullptr, ring.get(), nullptr, nullptr, s.get());
  }
  if (rc != HX_OK) return rc;
  *shape = s.release();
  return HX_OK;
}

int S_ShiftCoordsAndCopy(HxShape *shape, HxShape **copy, double dx, double dy) {
  *copy = nullptr;
  if (!std::isfinite(dx) || !std::isfinite(dy)) return HX_E_INVALID_VALUE;
  HxShape *made = nullptr;
  if (int rc = HxShapeCreate(shape->coordRef, &made)) return rc;
  OwnedShape c(made);
  if (int rc = HxShapeDuplicate(shape, c.get())) return rc;
  if (int rc = HxsShapeMakeNonParametric(c.get())) return rc;
  const HxCoordRef *from = shape->coordRef;
  HxCoordRef *to = c->coordRef;
  to->falseX -= std::ceil(dx);
  to->falseY -= std::ceil(dy);

  if (HxsShapeIsExtentFlagSet(c.get())) {
    HxEnvelope world;
    if (int rc = HxsEnvelopeToPlane(from, &c->envelope, &world)) return rc;
    if (int rc = HxsEnvelopeToSystem(to, &world, &c->envelope)) return rc;
  }
  const int n = c->numPoints;
  if (n == 0) {
    *copy = c.release();
    return HX_OK;
  }
  size_t bytes = 0;
  if (!hxs::blockBytes(static_cast<size_t>(n), sizeof(HxSimplePoint), &bytes)) return HX_E_NO_MEMORY;
  hxs::Block<HxSimplePoint> buffer(static_cast<HxSimplePoint *>(HxsMalloc(bytes)));
  if (!buffer) return HX_E_NO_MEMORY;
  HxSimpleIntPoint *pts = c->points;
  if ((c->entity & HX_ENTITY_POINT) || HxsShapeGetPartCount(c.get()) <= 1) {
    if (int rc = regrid(from, to, pts, n, buffer.get())) return rc;
  } else {
    // Part by part, the separators left as they are.
    for (int start = 0; start < n;) {
      if (HxsIsSeparator(&pts[start])) {
        ++start;
        continue;
      }
      int end = start;
      while (end < n && !HxsIsSeparator(&pts[end])) ++end;
      if (int rc = regrid(from, to, pts + start, end - start, buffer.get())) return rc;
      start = end;
    }
  }
  *copy = c.release();
  return HX_OK;
}
