/* Shapes from world coordinates: points, lines, polygons and rectangles
   converted into system units under the target's own coordinate
   reference, one part copied out of a shape, the nil shape, and the
   relabelling of a shape as another kind. The target is the last argument.

   Part offsets: offsets[i] is the index in the input arrays of the first
   point of part i. With one part they are not read and may be NULL;
   otherwise offsets[0] must be 0 and they must not descend, each below
   numPts (HX_E_INVALID_PART_OFFSET). A NULL Z (M) array makes the target
   drop its Z (M) array, a non-NULL one gives it one.

   Argument failures and a read-only target (HX_E_READ_ONLY) leave the
   target as it was; every later failure leaves it nil with its coordinate
   reference unchanged. The verified forms report the verifier's
   HX_E_FALSE and HX_E_SHAPE_INTEGRITY as HX_E_INVALID_SHAPE. */
#ifndef HX_GENERATE_H
#define HX_GENERATE_H

#include "hx_export.h"
#include "hx_points.h"
#include "hx_shape.h"

HX_EXTERN_C_BEGIN

/* Entity 1 for one point, 257 for more. */
HX_EXPORT int HxShapeGeneratePoint(int numPts, const HxSimplePoint *points, const double *z, const double *m,
                                   HxShape *target);
HX_EXPORT int HxSubShapeGeneratePoint(int numPts, const HxSimplePoint *points, const double *z, const double *m,
                                      HxShape *target);

/* Lines (entity 2) and simple lines (4, must not cross themselves), plus
   256 with several parts. The separator between parts gets Z 0 and M -1. */
HX_EXPORT int HxShapeGenerateLine(int numPts, int numParts, const int *offsets, const HxSimplePoint *points,
                                  const double *z, const double *m, HxShape *target);
HX_EXPORT int HxShapeGenerateSimpleLine(int numPts, int numParts, const int *offsets, const HxSimplePoint *points,
                                        const double *z, const double *m, HxShape *target);
/* entity 4 asks for a simple line, anything else for a line; not
   verified. S_GenerateLinearShape is the same, then verified. */
HX_EXPORT int HxSubGenerateLinearShape(int numPts, int numParts, const int *offsets, const HxSimplePoint *points,
                                       const double *z, const double *m, int entity, HxShape *target);
HX_EXPORT int S_GenerateLinearShape(int numPts, int numParts, const int *offsets, const HxSimplePoint *points,
                                    const double *z, const double *m, int entity, HxShape *target);

/* Rings in any direction and order, each part one ring or an outer ring
   with its holes. The parts are laid out as given and verified; a layout
   that does not verify (holes given as parts of their own, rings touching
   themselves) is rebuilt by ring ordering and verified again. A
   self-intersection found the first time is the answer when the rebuild
   fails too, unless memory ran out. Entity 8 or 264. */
HX_EXPORT int HxShapeGeneratePolygon(int numPts, int numParts, const int *offsets, const HxSimplePoint *points,
                                     const double *z, const double *m, HxShape *target);
/* Polygons of a format that says which ring is which (well-known text):
   each part one polygon, its outer ring first and then its holes, laid out
   as given and verified, with no ring ordering to fall back on: a hole
   outside its outer ring, or a polygon inside another, is refused rather
   than read as another area. Entity 8 or 264. */
int S_GeneratePolygonAsGiven(int numPts, int numParts, const int *offsets, const HxSimplePoint *points,
                             const double *z, const double *m, HxShape *target);
/* Ring ordering alone: each ring split at its repeated vertices, then
   the rings grouped into outer shells with the holes they contain
   (directions kept, hole markers left for verification); not verified. */
HX_EXPORT int HxSubShapeGeneratePolygon(int numPts, int numParts, const int *offsets, const HxSimplePoint *points,
                                        const double *z, const double *m, HxShape *target);

/* The rings laid out as given, then cleaned into a valid area whatever
   their direction, crossings, touches and overlaps (no verification).
   Nothing left of them gives HX_E_INVALID_SHAPE; on every failure the
   target is nil. */
HX_EXPORT int HxShapeGenerateCleanPolygon(int numPts, int numParts, const int *offsets, const HxSimplePoint *points,
                                          const double *z, const double *m, HxShape *target);

/* A counter-clockwise five-point ring from (xmin, ymin), entity 8,
   without Z or M. An inverted envelope gives HX_E_INVALID_ENVELOPE; equal
   bounds pass here and fail verification (zero area). */
HX_EXPORT int HxShapeGenerateRectangle(const HxEnvelope *envelope, HxShape *target);
HX_EXPORT int HxSubShapeGenerateRectangle(const HxEnvelope *envelope, HxShape *target);

/* Part `part` (from 1) of the source with the source's entity, verified;
   on success the target takes a copy of the source's coordinate
   reference. The source may be the target. */
HX_EXPORT int HxShapeGenerateFromPart(HxShape *source, int part, HxShape *target);

/* Empties a live, writable shape, keeping its arrays and reference. */
HX_EXPORT int HxShapeMakeNil(HxShape *shape);

/* A verified copy of the source (or the source itself, when it is the
   target) as exactly entity 1, 2, 4 or 8, never multipart: AsPoint keeps
   every vertex and drops the separators, AsLine and AsSimpleLine turn each
   ring of an area into a line part. A nil source gives
   HX_E_INVALID_SHAPE. */
HX_EXPORT int HxShapeAsPoint(HxShape *source, HxShape *target);
HX_EXPORT int HxShapeAsLine(HxShape *source, HxShape *target);
HX_EXPORT int HxShapeAsSimpleLine(HxShape *source, HxShape *target);
HX_EXPORT int HxShapeAsPolygon(HxShape *source, HxShape *target);

/* Rewrites the rings of an area as the parts of a line (area and line may
   be one shape): count and arrays of the line replaced, entity untouched.
   HX_E_SHAPE_INTEGRITY for an area without parts or a ring that does not
   close. Not exported. */
int S_AddPolygonPointsToLine(HxShape *area, HxShape *line);

HX_EXTERN_C_END

#endif
