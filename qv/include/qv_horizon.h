/* The horizon record: the valid area of a coordinate system as an array of
   parts, handed around as a pointer to its first part. Every part carries
   the total number of parts; readers take it from the first part. */
#ifndef QV_HORIZON_H
#define QV_HORIZON_H

#include <stdint.h>

#include "hx_export.h"
#include "qv_vectors.h"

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

/* Drivers. Each returns a new horizon that the caller releases with
   qv_horizon_del, or NULL (another kind of object, no routine for the
   projection, no horizon for its parameters, out of memory); none reports
   an error. Geographic horizons are in the angular unit of the geographic
   CS; projected ones in the linear unit, false easting and northing added
   (the raster projected horizon without them). */
HX_EXPORT qv_horizon *qv_generate_horizon(const void *cs);
HX_EXPORT qv_horizon *qv_horizon_gcs_generate(const void *cs);
HX_EXPORT qv_horizon *qv_horizon_pcs_generate(const void *pcs);
HX_EXPORT qv_horizon *qv_horizon_gcs_raster_generate(const void *pcs);
HX_EXPORT qv_horizon *qv_horizon_pcs_raster_generate(const void *pcs);
/* NULL is ignored. */
HX_EXPORT void qv_horizon_del(qv_horizon *horizon);

/* Geographic builders, in radians. The world less a strip at the
   antimeridian of the central meridian (slot 2; nothing else is read). */
HX_EXPORT qv_horizon *qv_horizon_gcs_normal_cylindrical(const qv_spheroid_pair *pair,
                                                        double *parms);
/* The area within radius (radians, may pass pi/2) of (lon0, lat0), densified
   every step degrees along the geodesic circle. NULL for a non-finite
   argument or a step that is not positive or gives too many points. */
HX_EXPORT qv_horizon *qv_horizon_gcs_circle_setup(double a, double e2, double lon0, double lat0,
                                                  double radius, double step);

/* Geographic outlines (radians) meant to be projected: a circle on the
   sphere of radius a (e2 is not read), the world with point, straight-line
   or sampled curved-line poles (limit in degrees), and a conic's outline
   from its standard parallels (slots 3 and 4). */
HX_EXPORT qv_horizon *qv_horizon_pcs_circle_setup(double a, double e2, double lon0, double lat0,
                                                  double radius, double step);
HX_EXPORT qv_horizon *qv_horizon_pcs_world_point_poles_setup(double step, double inset);
HX_EXPORT qv_horizon *qv_horizon_pcs_world_straight_line_poles_setup(double step, double fine,
                                                                     double limit, double inset);
HX_EXPORT qv_horizon *qv_horizon_pcs_world_curved_line_poles_setup(double step, double inset);
HX_EXPORT qv_horizon *qv_horizon_pcs_conic1(const qv_spheroid_pair *pair, double *parms);

/* Projected extents in the CS's linear unit, false origin included: of the
   projected horizon (1, or 0 when there is none or it holds no finite
   point), and of the world's corners or oval outline with the central
   meridian at 0 (1, or 0 when the CS cannot be cloned or projected). The
   caller's object is never changed. */
HX_EXPORT int qv_horizon_default_pcsminmax(const qv_projcs *pcs, double min[2], double max[2]);
HX_EXPORT int qv_horizon_world_box_pcsminmax(const qv_projcs *pcs, double min[2], double max[2]);
HX_EXPORT int qv_horizon_world_oval_pcsminmax(const qv_projcs *pcs, double min[2], double max[2]);


/* The Hotine azimuth constants exactly as the projection makes them (the
   container's {2, 29} integers and 29 doubles); 29, or -1. */
HX_EXPORT int qv_hzn_hotine_azimuth_constants(qv_constants *constants,
                                              const qv_spheroid_pair *pair, const double *parms);

HX_EXTERN_C_END

#endif
