/* Projection objects: the map projection of a projected CS
   (PROJECTION["name"]). Normally a reference into the projection registry:
   an object built from the registry or read from text carries the row's
   code, authority and name and no routines of its own, and every routine
   accessor falls back to the registry row of the object's code. A caller may
   build one from routines of its own; it takes the registry's code when its
   name is registered. The projection's parameters live in the projected CS. */
#ifndef QV_PROJECTION_H
#define QV_PROJECTION_H

#include "hx_export.h"
#include "qv_err.h"
#include "qv_object.h"
#include "qv_registry.h"
#include "qv_wkt.h"

HX_EXTERN_C_BEGIN

QV_DECLARE_KIND_FAMILY(projection)

/* With a NULL forward or inverse routine the registry projection of that
   name (the routines given are dropped), or NULL with 340 when the name is
   not registered. */
HX_EXPORT qv_projection *qv_projection_new(const char *name, qv_prj_point_fn forward, qv_prj_point_fn inverse,
                                           qv_hzn_horizon_fn horizon_gcs);
HX_EXPORT qv_projection *qv_projection_new_errext(const char *name, qv_prj_point_fn forward,
                                                  qv_prj_point_fn inverse, qv_hzn_horizon_fn horizon_gcs,
                                                  qv_err *err);
HX_EXPORT qv_projection *qv_projection_new_projlist(const qv_prj_vector *row, qv_err *err);
/* 217 (category 4) for an unknown code, status "code"; 309 for an unknown
   name, status "string". */
HX_EXPORT qv_projection *qv_projlist_projection_from_code(int code, qv_err *err);
HX_EXPORT qv_projection *qv_projlist_projection_from_name(const char *name, qv_err *err);

/* The object's own routine, else the registry row's (horizons from the
   horizon registry); NULL when there is none. */
HX_EXPORT qv_prj_point_fn qv_projection_forward(const qv_projection *projection);
HX_EXPORT qv_prj_point_fn qv_projection_inverse(const qv_projection *projection);
HX_EXPORT qv_hzn_horizon_fn qv_projection_horizon_gcs(const qv_projection *projection);
HX_EXPORT qv_hzn_horizon_fn qv_projection_horizon_pcs(const qv_projection *projection);
HX_EXPORT qv_hzn_horizon_fn qv_projection_horizon_gcs_raster(const qv_projection *projection);
HX_EXPORT qv_hzn_horizon_fn qv_projection_horizon_pcs_raster(const qv_projection *projection);
HX_EXPORT qv_prj_constants_fn qv_projection_constfunc(const qv_projection *projection);

/* = qv_parameter_projection_defaults and qv_parameter_projection_valid. */
HX_EXPORT int qv_projection_defaults(const qv_projection *projection, qv_parameter *parameters[QV_PARM_SLOTS]);
HX_EXPORT int qv_projection_valid(qv_parameter_slots parameters, const char *name, int code, qv_err *err);

HX_EXTERN_C_END

#endif
