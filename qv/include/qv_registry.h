/* Registries of the library's algorithms and parameters: NULL-terminated
   tables of vectors (qv_vectors.h) found by code, by name (the library's
   name comparison) or by position, and the table of every parameter the
   algorithms know with its slot, default and the kinds of owner that may
   hold it. The tables are static and read-only; lookups report nothing and
   give NULL (or -1, 0.0) for what they do not know. */
#ifndef QV_REGISTRY_H
#define QV_REGISTRY_H

#include <stdint.h>

#include "hx_export.h"
#include "qv_object.h"
#include "qv_vectors.h"

HX_EXTERN_C_BEGIN

typedef struct qv_projection qv_projection;
typedef struct qv_method qv_method;
typedef struct qv_vtmethod qv_vtmethod;

#define QV_PROJLIST_COUNT 76
#define QV_METHLIST_COUNT 14
#define QV_VTMETHLIST_COUNT 9
#define QV_HTMETHLIST_COUNT 2
#define QV_PARMLIST_COUNT 44

HX_EXPORT extern const qv_prj_vector *const qv_projlist_tbl[QV_PROJLIST_COUNT + 1];
HX_EXPORT extern const qv_hzn_vector *const qv_horzlist_tbl[QV_PROJLIST_COUNT + 1];
HX_EXPORT extern const qv_mth_vector *const qv_methlist_tbl[QV_METHLIST_COUNT + 1];
HX_EXPORT extern const qv_vtm_vector *const qv_vtmethlist_tbl[QV_VTMETHLIST_COUNT + 1];
HX_EXPORT extern const qv_htm_vector *const qv_htmethlist_tbl[QV_HTMETHLIST_COUNT + 1];
HX_EXPORT extern const int qv_projlist_tbl_cnt;
HX_EXPORT extern const int qv_horzlist_tbl_cnt;
HX_EXPORT extern const int qv_methlist_tbl_cnt;
HX_EXPORT extern const int qv_vtmethlist_tbl_cnt;
HX_EXPORT extern const int qv_htmethlist_tbl_cnt;

/* ---- Projections (and their horizons, by the projection's code) ------- */

HX_EXPORT const qv_prj_vector *qv_projlist_from_code(int code);
HX_EXPORT const qv_prj_vector *qv_projlist_from_name(const char *name);
HX_EXPORT const qv_prj_vector *qv_projlist_from_indx(int index);
HX_EXPORT int qv_projlist_count(void);
/* Gives the object the registry's code, authority and version when its name
   is a registered projection name (database id 0); else leaves it alone. */
HX_EXPORT qv_projection *qv_projlist_set_code(qv_projection *projection);
HX_EXPORT qv_prj_point_fn qv_projlist_get_forward(const qv_projection *projection);
HX_EXPORT qv_prj_point_fn qv_projlist_get_inverse(const qv_projection *projection);
HX_EXPORT qv_prj_constants_fn qv_projlist_get_constfunc(const qv_projection *projection);
HX_EXPORT qv_parameters_valid_fn qv_projlist_get_validfunc(const qv_projection *projection);
HX_EXPORT qv_prj_comp_fn qv_projlist_get_compfunc(const qv_projection *projection);
HX_EXPORT qv_prj_parm_fn qv_projlist_get_parmfunc(const qv_projection *projection);
HX_EXPORT qv_hzn_horizon_fn qv_projlist_get_horizon_gcs(const qv_projection *projection);
HX_EXPORT qv_hzn_horizon_fn qv_projlist_get_horizon_pcs(const qv_projection *projection);
HX_EXPORT qv_hzn_horizon_fn qv_projlist_get_raster_gcs(const qv_projection *projection);
HX_EXPORT qv_hzn_horizon_fn qv_projlist_get_raster_pcs(const qv_projection *projection);
HX_EXPORT qv_hzn_info_fn qv_projlist_get_infofunc(const qv_projection *projection);
HX_EXPORT qv_parameters_dflts_fn qv_projlist_get_dfltsfunc(const qv_projection *projection);

HX_EXPORT qv_hzn_horizon_fn qv_horzlist_get_horizon_gcs(const qv_projection *projection);
HX_EXPORT qv_hzn_horizon_fn qv_horzlist_get_horizon_pcs(const qv_projection *projection);
HX_EXPORT qv_hzn_horizon_fn qv_horzlist_get_raster_gcs(const qv_projection *projection);
HX_EXPORT qv_hzn_horizon_fn qv_horzlist_get_raster_pcs(const qv_projection *projection);
HX_EXPORT qv_hzn_info_fn qv_horzlist_get_infofunc(const qv_projection *projection);
HX_EXPORT qv_parameters_dflts_fn qv_horzlist_get_dfltsfunc(const qv_projection *projection);
HX_EXPORT qv_hzn_pcsminmax_fn qv_horzlist_get_pcsminmaxfunc(const qv_projection *projection);

/* ---- Geographic transformation methods -------------------------------- */

HX_EXPORT const qv_mth_vector *qv_methlist_from_code(int code);
HX_EXPORT const qv_mth_vector *qv_methlist_from_name(const char *name);
HX_EXPORT const qv_mth_vector *qv_methlist_from_indx(int index);
HX_EXPORT int qv_methlist_count(void);
HX_EXPORT qv_method *qv_methlist_set_code(qv_method *method);
HX_EXPORT qv_mth_point_fn qv_methlist_get_forward(const qv_method *method);
HX_EXPORT qv_mth_point_fn qv_methlist_get_inverse(const qv_method *method);
HX_EXPORT qv_mth_load_fn qv_methlist_get_constfunc(const qv_method *method); /* the load slot */
HX_EXPORT qv_unload_fn qv_methlist_get_unloadfunc(const qv_method *method);
HX_EXPORT qv_parameters_dflts_fn qv_methlist_get_dfltsfunc(const qv_method *method);
HX_EXPORT qv_parameters_valid_fn qv_methlist_get_validfunc(const qv_method *method);
HX_EXPORT qv_parameters_usable_fn qv_methlist_get_usablefunc(const qv_method *method);

/* ---- Vertical methods ------------------------------------------------ */

HX_EXPORT const qv_vtm_vector *qv_vtmethlist_from_code(int code);
HX_EXPORT const qv_vtm_vector *qv_vtmethlist_from_name(const char *name);
HX_EXPORT const qv_vtm_vector *qv_vtmethlist_from_indx(int index);
HX_EXPORT int qv_vtmethlist_count(void);
HX_EXPORT qv_vtmethod *qv_vtmethlist_set_code(qv_vtmethod *vtmethod);
HX_EXPORT qv_vtm_point_fn qv_vtmethlist_get_forward(const qv_vtmethod *vtmethod);
HX_EXPORT qv_vtm_point_fn qv_vtmethlist_get_inverse(const qv_vtmethod *vtmethod);
HX_EXPORT qv_vtm_load_fn
qv_vtmethlist_get_constfunc(const qv_vtmethod *vtmethod); /* the load slot */
HX_EXPORT qv_unload_fn qv_vtmethlist_get_unloadfunc(const qv_vtmethod *vtmethod);
HX_EXPORT qv_parameters_dflts_fn qv_vtmethlist_get_dfltsfunc(const qv_vtmethod *vtmethod);
HX_EXPORT qv_parameters_valid_fn qv_vtmethlist_get_validfunc(const qv_vtmethod *vtmethod);
HX_EXPORT qv_parameters_usable_fn qv_vtmethlist_get_usablefunc(const qv_vtmethod *vtmethod);

/* ---- Planar parametric methods --------------------------------------- */

HX_EXPORT const qv_htm_vector *qv_htmethlist_from_code(int code);
HX_EXPORT const qv_htm_vector *qv_htmethlist_from_name(const char *name);
HX_EXPORT const qv_htm_vector *qv_htmethlist_from_indx(int index);
HX_EXPORT int qv_htmethlist_count(void);
HX_EXPORT qv_htmethod *qv_htmethlist_set_code(qv_htmethod *htmethod);
HX_EXPORT qv_htm_point_fn qv_htmethlist_get_forward(const qv_htmethod *htmethod);
HX_EXPORT qv_htm_point_fn qv_htmethlist_get_inverse(const qv_htmethod *htmethod);
/* The array routine of the htmethod's row called with the same five
   arguments; NULL for a NULL object, an unregistered code or no routine. */
HX_EXPORT qv_array *qv_htmethlist_array(const qv_htmethod *htmethod, void *arg1, void *arg2,
                                        void *arg3, void *arg4);

/* ---- Parameters ------------------------------------------------------ */

/* Usage bits: the type bits of the objects that may hold a parameter. */
#define QV_PARM_USE_PROJCS QV_TYPE_PROJCS
#define QV_PARM_USE_VERTCS QV_TYPE_VERTCS
#define QV_PARM_USE_GEOGTRAN QV_TYPE_GEOGTRAN
#define QV_PARM_USE_VERTTRAN QV_TYPE_VERTTRAN

/* Every grid-file parameter is this row: its name in an object is the
   file's name behind the "Dataset_" prefix. */
#define QV_PARM_DATASET_CODE 100047
#define QV_PARM_DATASET_SLOT 15

typedef struct qv_parmlist_entry {
  int32_t code;
  const char *auth_name;
  const char *auth_version;
  const char *name;
  double default_value;
  int32_t slot; /* 0-15 in the owner's parameter slots */
  int32_t usage;
} qv_parmlist_entry;

HX_EXPORT extern const qv_parmlist_entry
    qv_parmlist_tbl[QV_PARMLIST_COUNT + 1]; /* ends with code 0 */
HX_EXPORT extern const int qv_parmlist_tbl_cnt;

HX_EXPORT const qv_parmlist_entry *qv_parmlist_from_code(int code);
/* By name; a longer name starting with "dataset_" (case ignored, '-' as '_')
   that matches no row gives the Dataset_ row. */
HX_EXPORT const qv_parmlist_entry *qv_parmlist_from_name(const char *name);
HX_EXPORT int qv_parmlist_index_from_code(int code);
HX_EXPORT int qv_parmlist_index_from_name(const char *name);
HX_EXPORT double qv_parmlist_default_from_code(int code);
HX_EXPORT double qv_parmlist_default_from_name(const char *name); /* no "dataset_" rule */
/* Sets code, database id 0, authority and version from the row of the
   parameter's name (no "dataset_" rule); else leaves it alone. */
HX_EXPORT qv_parameter *qv_parmlist_set_code(qv_parameter *parameter);
HX_EXPORT int qv_parmlist_count(void);

HX_EXTERN_C_END

#endif
