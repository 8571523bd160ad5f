/* Point and envelope forms of the geometry library: world values as doubles,
   stored values as 64-bit system units. */
#ifndef HX_POINTS_H
#define HX_POINTS_H

#include <stdint.h>

typedef struct HxSimplePoint {
  double x, y;
} HxSimplePoint;

typedef struct HxSimpleIntPoint {
  int64_t x, y;
} HxSimpleIntPoint;

typedef struct HxPoint {
  double x, y, z, m;
} HxPoint;

typedef struct HxIntPoint {
  int64_t x, y, z, m;
} HxIntPoint;

typedef struct HxEnvelope {
  double xmin, ymin, xmax, ymax;
} HxEnvelope;

typedef struct HxIntEnvelope {
  int64_t xmin, ymin, xmax, ymax;
} HxIntEnvelope;

#endif
