// The operation routines of Geom_Operation and Spatial_Operations1/2. Each
// calls the geometry library's shape interface and maps its status to the
// database's number.
#include "server/sql3/oracle/mox_operation_routines.h"

#include <cstdio>
#include <cstring>

#include "hx_derive.h"
#include "hx_generate.h"
#include "hx_operations.h"
#include "hx_status.h"
#include "hxs_convert.h"
#include "server/sql3/oracle/mox_call.h"
#include "shape/src/derive/centroid.hpp"
#include "zuv_feature.h"

namespace {

// The routines below return this value as their own status, so a library success has to come out
// as 0.
int mapped(int rc) { return MoxHxToOracleError(rc); }

// The pair (-1, 0) in a points array marks a break between parts and is not a vertex.
bool isSeparator(const HxSimpleIntPoint &p) { return p.x == -1 && p.y == 0; }

// Only the class bits are compared, so flags outside the mask make no difference.
bool isArea(int entity) { return (entity & HX_ENTITY_CLASS_MASK) == HX_ENTITY_AREA; }

// A one-point shape from a world point, without Z or M.
int pointShape(const HxSimplePoint &p, HxShape *result) {
  return mapped(HxShapeGeneratePoint(1, &p, nullptr, nullptr, result));
}

int labelPoint(HxShape *shape, HxSimplePoint *p) { return mapped(HxShapeGenerateLabelPoint(shape, p)); }

// A grid point of the shape's reference as a one-point shape.
int gridPointShape(HxShape *shape, const HxSimpleIntPoint &at, HxShape *result) {
  // Grid coordinates are integers in the shape's own reference and have to be converted to plane
  // coordinates before a point can be generated from them.
  HxSimplePoint p{};
  if (int rc = HxsSimplePointsToPlane(shape->coordRef, 1, 0, &at, nullptr, nullptr, &p, nullptr, nullptr))
    return mapped(rc);
  return pointShape(p, result);
}

// Nil, or a kind without points and without a parametric description.
bool emptyShape(HxShape *shape) {
  return shape->entity == HX_ENTITY_NIL || (shape->numPoints == 0 && !HxShapeIsParametric(shape));
}

using SetOperation = int (*)(HxShape *, HxShape *, HxShape *);

// A result the library reports as nil is passed through HxShapeMakeNil too, so that it is left in
// the same state as the nil answers of the other routines.
int setOperation(SetOperation op, HxShape *a, HxShape *b, HxShape *result) {
  if (int rc = op(a, b, result)) return mapped(rc);
  return HxShapeIsNil(result) ? mapped(HxShapeMakeNil(result)) : 0;
}

struct OperationName {
  int code;
  const char *name;
};
// A code without a row, such as MOX_OP_UNION, yields an empty name, and report_operation then
// raises the bare text. Names must stay below 32 characters to fit the caller's buffer.
constexpr OperationName kOperationNames[] = {
    {MOX_OP_BOUNDARY, "ST_Boundary"},          {MOX_OP_BUFFER, "ST_Buffer"},
    {MOX_OP_CENTROID, "ST_Centroid"},          {MOX_OP_CONVEX_HULL, "ST_ConvexHull"},
    {MOX_OP_START_POINT, "ST_StartPoint"},     {MOX_OP_END_POINT, "ST_EndPoint"},
    {MOX_OP_LINESTRING_N, "ST_LineStringN"},   {MOX_OP_POINT_ON_SURFACE, "ST_PointOnSurface"},
    {MOX_OP_EXTERIOR_RING, "ST_ExteriorRing"}, {MOX_OP_INTERIOR_RING_N, "ST_InteriorRingN"},
    {MOX_OP_GEOMETRY_N, "ST_GeometryN"},       {MOX_OP_POINT_N, "ST_PointN"},
};

}  // namespace

extern "C" {

// The constant caps the number of points the library may use for the buffer's outline.
int YqST_Buffer(ZuvContext *, HxShape *shape, double distance, HxShape *result) {
  return mapped(HxShapeGenerateBuffer(shape, distance, MOX_BUFFER_MAX_POINTS, result));
}

int S_st_centroid(ZuvContext *, HxShape *shape, HxShape *result) {
  // A parametric shape may have no vertices to compute a centre from, so its label point stands
  // in. This status is already mapped by labelPoint and must not be mapped again.
  if (shape->numPoints == 0 && HxShapeIsParametric(shape)) {
    HxSimplePoint centre{};
    if (int rc = labelPoint(shape, &centre)) return rc;
    return pointShape(centre, result);
  }
  // The centre of mass of the shape's highest dimension; an empty shape
  // has none.
  if (emptyShape(shape)) return mapped(HxShapeMakeNil(result));
  HxSimpleIntPoint at{};
  // HX_E_FALSE says that there is no centre, which is answered with nil and not reported as an
  // error.
  if (int rc = hxs::derive::centroid(shape, &at)) return rc == HX_E_FALSE ? mapped(HxShapeMakeNil(result)) : mapped(rc);
  return gridPointShape(shape, at, result);
}

int S_st_convexhull(ZuvContext *, HxShape *shape, HxShape *result) {
  if (emptyShape(shape)) return mapped(HxShapeMakeNil(result));
  return mapped(HxShapeGenerateConvexHull(shape, result));
}

int S_st_point_n(ZuvContext *, ZuvFeature *feature, int32_t n, HxShape *result) {
  HxShape *shape = &feature->shape;
  // The wanted vertex, counted without separators; the last when n passes
  // the end.
  int32_t picked = -1, seen = 0;
  // With vertices A, separator, B, C and n = 3, the loop counts A, B and C and stops at index 3.
  // With n = 9 it runs out and keeps index 3, the last vertex. An n of 1 or less stops at the
  // first vertex.
  for (int32_t k = 0; k < shape->numPoints && shape->points != nullptr; ++k) {
    if (isSeparator(shape->points[k])) continue;
    picked = k;
    if (++seen >= n) break;
  }
  // A shape without points has no n-th point: the answer is nil.
  if (picked < 0) return mapped(HxShapeMakeNil(result));
  // The z and m arrays are read only if the feature has those values; otherwise null goes to both
  // the conversion and the generated point.
  const bool hasZ = ZUV_comp_feature_has_3D(feature) != 0, hasM = ZUV_comp_feature_has_measure(feature) != 0;
  HxSimplePoint xy{};
  double z = 0, m = 0;
  if (int rc = HxsSimplePointsToPlane(shape->coordRef, 1, 0, &shape->points[picked], hasZ ? &shape->z[picked] : nullptr,
                                      hasM ? &shape->m[picked] : nullptr, &xy, &z, &m))
    return mapped(rc);
  return mapped(HxShapeGeneratePoint(1, &xy, hasZ ? &z : nullptr, hasM ? &m : nullptr, result));
}

int S_st_point_on_surface(ZuvContext *, HxShape *shape, HxShape *result) {
  if (emptyShape(shape)) return mapped(HxShapeMakeNil(result));
  // A point set's own point nearest its centre.
  if ((shape->entity & HX_ENTITY_CLASS_MASK) == HX_ENTITY_POINT && shape->numPoints > 0) {
    HxSimpleIntPoint at{};
    if (int rc = hxs::derive::pointNearestCentroid(shape, &at)) return mapped(rc);
    return gridPointShape(shape, at, result);
  }
  // Lines, areas and parametric shapes without vertices take the library's label point.
  HxSimplePoint p{};
  if (int rc = labelPoint(shape, &p)) return rc;
  return pointShape(p, result);
}

// Turns the shape into lines so that its rings can be fetched as parts, then takes part n. A
// number past the last ring gives nil, while one below 1 is left for the library to judge.
int S_st_get_ring(ZuvContext *, HxShape *shape, int32_t n, HxShape *result) {
  int parts = 0, rings = 0;
  if (int rc = HxShapeGetNumParts(shape, &parts, &rings)) return mapped(rc);
  if (n > rings) return mapped(HxShapeMakeNil(result));
  HxShape *lines = nullptr;
  if (int rc = HxShapeCreate(shape->coordRef, &lines)) return mapped(rc);
  // The temporary shape is owned here. Both steps keep their status in rc instead of returning, so
  // that HxShapeFree runs whether they succeed or fail.
  int rc = HxShapeAsLine(shape, lines);
  if (rc == 0) rc = HxShapeGenerateFromPart(lines, n, result);
  HxShapeFree(lines);
  return mapped(rc);
}

int S_st_get_n_geometry(ZuvContext *, HxShape *shape, int32_t n, HxShape *result) {
  int parts = 0;
  if (int rc = HxShapeGetNumParts(shape, &parts, nullptr)) return mapped(rc);
  if (n > parts) return mapped(HxShapeMakeNil(result));
  // The parts of an area are counted from the last one.
  const int64_t part = isArea(shape->entity) ? int64_t{parts} - n + 1 : n;
  // An n of 0 is refused either way: it gives part 4 of 3 for such an area and part 0 for other
  // shapes.
  if (part < 1 || part > parts) return mapped(HX_E_INVALID_PART_NUMBER);
  return mapped(HxShapeGenerateFromPart(shape, static_cast<int>(part), result));
}

int S_st_difference(ZuvContext *, HxShape *a, HxShape *b, HxShape *result) {
  return setOperation(HxShapeDifference, a, b, result);
}
int S_st_union(ZuvContext *, HxShape *a, HxShape *b, HxShape *result) {
  return setOperation(HxShapeUnion, a, b, result);
}
int S_st_symmetricdiff(ZuvContext *, HxShape *a, HxShape *b, HxShape *result) {
  return setOperation(HxShapeSymmetricalDifference, a, b, result);
}

// Compares the whole entity value, not just its class bits, so a kind with any other flag set
// gives -1, as does nil.
int S_get_dim(int entity) {
  switch (entity) {
    case HX_ENTITY_POINT:
    case HX_ENTITY_POINT | HX_ENTITY_MULTIPART:
      return 0;
    case HX_ENTITY_LINE:
    case HX_ENTITY_SIMPLE_LINE:
    case HX_ENTITY_LINE | HX_ENTITY_MULTIPART:
    case HX_ENTITY_SIMPLE_LINE | HX_ENTITY_MULTIPART:
      return 1;
    case HX_ENTITY_AREA:
    case HX_ENTITY_AREA | HX_ENTITY_MULTIPART:
      return 2;
    default:
      return -1;
  }
}

// Returns the index of the first piece with the highest dimension found, or -1 if no piece has a
// known one. For pieces of dimensions 0, 1, 1 and a ceiling of 1 it picks index 1 and stops, since
// nothing later can be better.
int S_find_dim(int count, HxShape *const *shapes, int ceiling) {
  if (count <= 0 || ceiling < 0 || shapes == nullptr) return -1;
  int best = -1, picked = -1;
  for (int k = 0; k < count && best < ceiling; ++k) {
    if (shapes[k] == nullptr) continue;
    // Only a higher dimension replaces a piece already picked.
    const int d = S_get_dim(shapes[k]->entity);
    if (d > best) {
      best = d;
      picked = k;
    }
  }
  return picked;
}

// Two shapes can meet in several pieces of different dimensions, and the result keeps one of the
// highest. The ceiling is the lower dimension of the two inputs: 1 for a line and an area. An
// input of unknown dimension makes it -1, and the result is then nil.
int S_st_intersection(ZuvContext *, HxShape *a, HxShape *b, HxShape *result) {
  const int d1 = S_get_dim(a->entity), d2 = S_get_dim(b->entity);
  const int ceiling = d1 < d2 ? d1 : d2;
  int count = 0;
  HxShape **pieces = nullptr;
  if (int rc = HxShapeIntersect(a, b, &count, &pieces)) return mapped(rc);
  const int picked = S_find_dim(count, pieces, ceiling);
  // The picked piece still belongs to the array, so it is copied before HxShapeFreeArray releases
  // them all.
  const int rc = picked < 0 ? HxShapeMakeNil(result) : HxShapeDuplicate(pieces[picked], result);
  HxShapeFreeArray(count, pieces);
  return mapped(rc);
}

// The caller's buffer must hold 32 bytes. It is emptied first, so an unknown code leaves an empty
// string.
void S_get_operation(int code, char *text) {
  text[0] = 0;
  for (const OperationName &row : kOperationNames)
    if (row.code == code) std::snprintf(text, 32, "%s", row.name);
}

}  // extern "C"
