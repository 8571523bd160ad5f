/* The exact description of a parametric circle, ellipse or wedge owned by a
   shape. Lengths are in system units of the XY scale, angles in radians. */
#ifndef HX_PARAMETRIC_H
#define HX_PARAMETRIC_H

#include <stdint.h>

#include "hx_points.h"

enum HxParametricKind {
  HX_PARAMETRIC_NONE = 0,
  HX_PARAMETRIC_CIRCLE = 1,
  HX_PARAMETRIC_ELLIPSE = 2,
  HX_PARAMETRIC_WEDGE = 3
};

/* Block flags. */
enum HxParametricFlags { HX_PARAMETRIC_HAS_Z = 0x1, HX_PARAMETRIC_HAS_M = 0x2 };

typedef struct HxParametricBlock {
  int32_t kind;
  uint16_t flags;
  HxIntPoint centre; /* z and m meaningful only under the flags; a missing m is -1 */
  union {
    struct {
      int64_t radius;
      int32_t numPoints;
    } circle;
    struct {
      int64_t semiMajor;
      int64_t semiMinor;
      double angle; /* counter-clockwise from +x to the major axis */
      int32_t numPoints;
    } ellipse;
    struct {
      double startAngle;
      double endAngle;
      int64_t outerRadius;
      int64_t innerRadius; /* 0 makes a sector reaching the centre */
      int32_t numPoints;
    } wedge;
  } u;
} HxParametricBlock;

#endif
