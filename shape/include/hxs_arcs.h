/* Circular arcs on the integer grid: the centre of a circle through two
   points, the angular test and envelope of an arc, arc-arc and
   arc-segment intersection, and densification, free or from a circle
   template of precomputed sines and cosines. */
#ifndef HXS_ARCS_H
#define HXS_ARCS_H

#include <stdint.h>

#include "hx_export.h"
#include "hx_points.h"

/* A counter-clockwise arc from start to end; start = end is the whole
   circle. */
typedef struct HxsArc {
  HxSimpleIntPoint start;
  HxSimpleIntPoint end;
  HxSimpleIntPoint centre;
  double radius;
} HxsArc;

/* Sizes of a circle template: a multiple of 4 within these bounds. */
#define HXS_TEMPLATE_MIN_POINTS 8
#define HXS_TEMPLATE_MAX_POINTS 96
/* Angle keys are radians times this, truncated towards zero. */
#define HXS_TEMPLATE_KEY_SCALE 6e8

/* Entry k is the angle -pi + k (2 pi / n). */
typedef struct HxsTemplateEntry {
  int32_t key;
  double sine;
  double cosine;
} HxsTemplateEntry;

/* The caller sets n and provides n entries. */
typedef struct HxsCircleTemplate {
  int32_t n;
  HxsTemplateEntry *entries;
} HxsCircleTemplate;

HX_EXTERN_C_BEGIN

/* A positive radius puts the centre left of p0 to p1, a negative one right
   of it; HX_E_FALSE when no circle of that radius passes both points. */
HX_EXPORT int HxsCalcArcCenter(const HxSimpleIntPoint *p0, const HxSimpleIntPoint *p1, double radius,
                               HxSimplePoint *centre);
HX_EXPORT int HxsCalcDbArcCenter(const HxSimplePoint *p0, const HxSimplePoint *p1, double radius,
                                 HxSimplePoint *centre);
/* 1 when p, a point of the arc's circle, lies within its angular range. */
HX_EXPORT int HxsPointOnArc(const HxSimpleIntPoint *p, const HxsArc *arc);
/* Holds the arc, widened by one unit beyond the radius where it passes an
   axis. */
HX_EXPORT void HxsCalcPosarcEnvelope(const HxsArc *arc, HxIntEnvelope *envelope);
/* The number of grid points written to out, 0 to 2. */
HX_EXPORT int HxsSectAA(const HxsArc *a, const HxsArc *b, HxSimpleIntPoint out[2]);
/* segment is a pointer to its first point, the second following it. */
HX_EXPORT int HxsSectAL(const HxSimpleIntPoint *segment, const HxsArc *arc, HxSimpleIntPoint out[2]);
/* Points of the arc at multiples of 2 pi / |n| between start and end,
   counter-clockwise for n > 0, clockwise for n < 0, with both ends: at
   least 2. out must hold |n| + 2 points. */
HX_EXPORT int HxsArcSegment(const HxSimpleIntPoint *start, const HxSimpleIntPoint *end,
                            const HxSimpleIntPoint *centre, double radius, int n, HxSimpleIntPoint *out);
/* HX_E_FALSE for a size outside 8 to 96 or not a multiple of 4. */
HX_EXPORT int HxsGenerateCircleTemplate(HxsCircleTemplate *circle);
/* The counter-clockwise arc from start to end through the template's
   points; limit is one past the last point out may hold, or NULL. The
   number of points written, or HX_E_TOO_MANY_POINTS when out is full. */
HX_EXPORT int HxsTemplateArcSegment(const HxSimpleIntPoint *start, const HxSimpleIntPoint *end,
                                    const HxSimpleIntPoint *centre, double radius, const HxsCircleTemplate *circle,
                                    HxSimpleIntPoint *out, const HxSimpleIntPoint *limit);

HX_EXTERN_C_END

#endif
