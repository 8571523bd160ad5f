/* The horizon record: the valid area of a coordinate system as an array of
   parts, handed around as a pointer to its first part. Every part carries
   the total number of parts; readers take it from the first part. */
#ifndef QV_HORIZON_H
#define QV_HORIZON_H

#include <stdint.h>

#include "hx_export.h"

HX_EXTERN_C_BEGIN

/* Part kinds. */
#define QV_HORIZON_ENVELOPE 0 /* two corners: (xmin, ymin), (xmax, ymax) */
#define QV_HORIZON_POLYGON 1  /* one ring closed by repeating its first point */
#define QV_HORIZON_SEAM 2     /* a two-point seam line; point tests pass over it */

/* Replicate codes: copies of a part shifted by 360 degrees. */
#define QV_HORIZON_REPLICATE_NONE 0
#define QV_HORIZON_REPLICATE_WEST 1
#define QV_HORIZON_REPLICATE_EAST 2
#define QV_HORIZON_REPLICATE_BOTH 3

typedef struct qv_horizon_part {
  int32_t nparts;    /* parts of the whole horizon, the same in every part */
  int32_t kind;      /* QV_HORIZON_ENVELOPE, _POLYGON or _SEAM */
  int32_t inclusive; /* 1: the area belongs to the valid area; 0: cut away */
  int32_t replicate; /* QV_HORIZON_REPLICATE_* */
  int32_t npts;      /* number of points */
  double (*points)[2]; /* npts (x, y) pairs, owned by the part */
} qv_horizon_part;

typedef qv_horizon_part qv_horizon;

HX_EXTERN_C_END

#endif
