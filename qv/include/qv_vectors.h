/* Algorithm vectors: the static records of routines through which the
   library reaches its map projections, projection horizons, geographic
   (datum) transformation methods, vertical methods and planar parametric
   methods. Each record is keyed by an integer code and listed in a registry
   (qv_registry.h). A NULL routine means that the algorithm has none of that
   kind (or does not have it yet); every caller answers "not available" for
   it and never substitutes a result.

   Units inside every routine: angles in radians, lengths in metres; points
   are (x, y) or (longitude, latitude) pairs of doubles transformed in
   place. */
#ifndef QV_VECTORS_H
#define QV_VECTORS_H

#include <stdint.h>

#include "hx_export.h"

HX_EXTERN_C_BEGIN

typedef struct qv_err qv_err;
typedef struct qv_parameter qv_parameter;
typedef struct qv_constants qv_constants;
typedef struct qv_projcs qv_projcs;
typedef struct qv_geogtran qv_geogtran;
typedef struct qv_verttran qv_verttran;
typedef struct qv_htmethod qv_htmethod;
typedef struct qv_array qv_array;
typedef struct qv_pcsinfo qv_pcsinfo;
typedef struct qv_gcs_extent qv_gcs_extent;
/* A horizon is handed around as a pointer to its first part. */
typedef struct qv_horizon_part qv_horizon_part;
typedef qv_horizon_part qv_horizon;

/* The figure every algorithm sees: semi-major axis in metres and the squared
   eccentricity, always formed as f (2 - f) from the spheroid's flattening. */
typedef struct qv_spheroid_pair {
  double a;
  double e2;
} qv_spheroid_pair;

/* Parameter values of a projected CS (or of a transformation) by slot, as
   the algorithms see them: angles in radians, lengths in metres. */
#define QV_PARM_SLOTS 16
typedef double qv_parm_array[QV_PARM_SLOTS];

/* Parameter objects by slot (NULL where absent), as the checks see them. */
typedef qv_parameter *const *qv_parameter_slots;

/* ---- Projections ----------------------------------------------------- */

/* Forward (radians to metres from the natural origin) and inverse; the
   result is the number of points written. ivals and dvals are the integer
   and double blocks of the projection's constants, or NULL (the routine
   then builds its own for the call). A result of 0 or less leaves every
   point as it came: the drivers then give the caller its values back by
   undoing their own unit and false-origin steps. */
typedef int (*qv_prj_point_fn)(const qv_spheroid_pair *pair, double *parms, int n, double (*xy)[2],
                               const int *ivals, const double *dvals);
/* Fills a new constants container; the number of doubles, or -1. */
typedef int (*qv_prj_constants_fn)(qv_constants *constants, const qv_spheroid_pair *pair,
                                   const double *parms);
/* 1 when the parameter set is usable for the algorithm; reports each missing
   parameter (347) into err under the given function name. */
typedef int (*qv_parameters_valid_fn)(qv_parameter_slots parameters, const char *name, qv_err *err);
/* 1 when two raw parameter arrays (stored units) describe the same projection. */
typedef int (*qv_prj_comp_fn)(const double a[QV_PARM_SLOTS], const double b[QV_PARM_SLOTS]);
/* Completes the raw parameter array before units are applied. */
typedef void (*qv_prj_parm_fn)(qv_parameter_slots parameters, double values[QV_PARM_SLOTS]);

typedef struct qv_prj_vector {
  int32_t code;
  int32_t reserved; /* 0 */
  const char *auth_name;
  const char *auth_version;
  const char *name;
  qv_prj_point_fn fwd;
  qv_prj_point_fn inv;
  qv_prj_constants_fn constants;
  qv_parameters_valid_fn valid;
  qv_prj_comp_fn comp;
  qv_prj_parm_fn parm;
} qv_prj_vector;

/* ---- Horizons -------------------------------------------------------- */

/* A new horizon in radians (geographic) or metres without false origin
   (projected); NULL when there is none. parms may be overwritten. */
typedef qv_horizon *(*qv_hzn_horizon_fn)(const qv_spheroid_pair *pair, double *parms);
/* Fills a cleared information record; 0 on success. */
typedef int (*qv_hzn_info_fn)(qv_pcsinfo *info, const qv_projcs *pcs, const qv_spheroid_pair *pair,
                              double angular_factor, double *parms);
/* Puts new parameter objects with the algorithm's defaults into the empty
   slots it uses; the number made. The caller owns them. */
typedef int (*qv_parameters_dflts_fn)(qv_parameter *parameters[QV_PARM_SLOTS]);
/* Extreme projected coordinates in the CS's unit, false origin included:
   1 filled, 0 none (the default extent applies). */
typedef int (*qv_hzn_pcsminmax_fn)(const qv_projcs *pcs, double min[2], double max[2]);

typedef struct qv_hzn_vector {
  int32_t code;     /* the projection's code */
  int32_t reserved; /* 0 */
  qv_hzn_horizon_fn horizon_gcs;
  qv_hzn_horizon_fn horizon_pcs;
  qv_hzn_horizon_fn horizon_gcs_raster;
  qv_hzn_horizon_fn horizon_pcs_raster;
  qv_hzn_info_fn info;
  qv_parameters_dflts_fn dflts;
  qv_hzn_pcsminmax_fn pcsminmax;
} qv_hzn_vector;

/* ---- Geographic transformation methods -------------------------------- */

/* Shifts points between the first and second datum (sph1 always belongs to
   the first geographic CS); z are ellipsoidal heights or NULL. */
typedef int (*qv_mth_point_fn)(const qv_geogtran *geogtran, const qv_spheroid_pair *sph1,
                               const qv_spheroid_pair *sph2, const double *parms, int n,
                               double (*xy)[2], double *z);
/* The form of a caller's own routines (a plain method object): the unused
   pointers keep the argument order the drivers use. */
typedef int (*qv_mth_plain_point_fn)(const qv_spheroid_pair *sph1, const qv_spheroid_pair *sph2,
                                     const double *parms, void *unused1, int n, double (*xy)[2],
                                     double *z, void *unused2, void *unused3, void *unused4);
/* Loads the data named by the slot-15 parameter into the container:
   1 loaded, -1 failed, -2 the extent misses the data. */
typedef int (*qv_mth_load_fn)(qv_constants *constants, const char *dataset, int in_memory,
                              const qv_gcs_extent *extent);
/* Releases what load stored as the container's data; NULL-safe. */
typedef void (*qv_unload_fn)(qv_constants *constants);
/* 1 when the data the method needs can be found. */
typedef int (*qv_parameters_usable_fn)(qv_parameter_slots parameters);

typedef struct qv_mth_vector {
  int32_t code;
  int32_t reserved; /* 0 */
  const char *auth_name;
  const char *auth_version;
  const char *name;
  qv_mth_point_fn fwd;
  qv_mth_point_fn inv;
  qv_mth_load_fn load;
  qv_unload_fn unload;
  qv_parameters_dflts_fn dflts;
  qv_parameters_valid_fn valid;
  qv_parameters_usable_fn usable;
} qv_mth_vector;

/* ---- Vertical methods ------------------------------------------------ */

/* Transforms heights at horizontal positions (angular unit, read only). */
typedef int (*qv_vtm_point_fn)(const qv_verttran *verttran, const qv_spheroid_pair *pair,
                               double angular_factor, double primem, double factor_a,
                               double factor_b, const double *parms, int n, const double (*xy)[2],
                               double *heights);
/* interpolation: the slot-12 value as an integer, 0 for the default. */
typedef int (*qv_vtm_load_fn)(qv_constants *constants, const char *dataset, int interpolation,
                              int in_memory, const qv_gcs_extent *extent);

typedef struct qv_vtm_vector {
  int32_t code;
  int32_t coordsys_type; /* 1: a geographic CS must accompany the vertical CS; 0: none */
  const char *auth_name;
  const char *auth_version;
  const char *name;
  qv_vtm_point_fn fwd;
  qv_vtm_point_fn inv;
  qv_vtm_load_fn load;
  qv_unload_fn unload;
  qv_parameters_dflts_fn dflts;
  qv_parameters_valid_fn valid;
  qv_parameters_usable_fn usable;
} qv_vtm_vector;

/* ---- Planar parametric methods --------------------------------------- */

/* first is not read; coefficients p0, p1, ... of the method. */
typedef int (*qv_htm_point_fn)(const void *first, const double *coefficients, int n,
                               double (*xy)[2]);
/* A new "Coefficients" array of the identity mapping; the four further
   arguments are passed through and not read by the registry's methods. */
typedef qv_array *(*qv_htm_array_fn)(const qv_htmethod *htmethod, void *arg1, void *arg2,
                                     void *arg3, void *arg4);

typedef struct qv_htm_vector {
  int32_t code;
  int32_t reserved; /* 0 */
  const char *auth_name;
  const char *auth_version;
  const char *name;
  qv_htm_point_fn fwd;
  qv_htm_point_fn inv;
  qv_htm_array_fn array;
} qv_htm_vector;

/* ---- The vectors, exported by name ---------------------------------- */

HX_EXPORT extern const qv_prj_vector qv_prj_aitoff_vector;
HX_EXPORT extern const qv_prj_vector qv_prj_albers_vector;
HX_EXPORT extern const qv_prj_vector qv_prj_azimuthal_equidistant_vector;
HX_EXPORT extern const qv_prj_vector qv_prj_azimuthal_equidistant_auxs_vector;
HX_EXPORT extern const qv_prj_vector qv_prj_behrmann_vector;
HX_EXPORT extern const qv_prj_vector qv_prj_berghaus_star_vector;
HX_EXPORT extern const qv_prj_vector qv_prj_bonne_vector;
HX_EXPORT extern const qv_prj_vector qv_prj_cassini_vector;
HX_EXPORT extern const qv_prj_vector qv_prj_craster_parabolic_vector;
HX_EXPORT extern const qv_prj_vector qv_prj_cube_vector;
HX_EXPORT extern const qv_prj_vector qv_prj_cylindrical_eqarea_vector;
HX_EXPORT extern const qv_prj_vector qv_prj_double_stereographic_vector;
HX_EXPORT extern const qv_prj_vector qv_prj_eckert_i_vector;
HX_EXPORT extern const qv_prj_vector qv_prj_eckert_ii_vector;
HX_EXPORT extern const qv_prj_vector qv_prj_eckert_iii_vector;
HX_EXPORT extern const qv_prj_vector qv_prj_eckert_iv_vector;
HX_EXPORT extern const qv_prj_vector qv_prj_eckert_iv_auxs_vector;
HX_EXPORT extern const qv_prj_vector qv_prj_eckert_v_vector;
HX_EXPORT extern const qv_prj_vector qv_prj_eckert_vi_vector;
HX_EXPORT extern const qv_prj_vector qv_prj_eckert_vi_auxs_vector;
HX_EXPORT extern const qv_prj_vector qv_prj_equidistant_conic_vector;
HX_EXPORT extern const qv_prj_vector qv_prj_equidistant_cylindrical_vector;
HX_EXPORT extern const qv_prj_vector qv_prj_equidistant_cylindrical_auxs_vector;
HX_EXPORT extern const qv_prj_vector qv_prj_equidistant_cylindrical_ellipsoidal_vector;
HX_EXPORT extern const qv_prj_vector qv_prj_flat_polar_quartic_vector;
HX_EXPORT extern const qv_prj_vector qv_prj_fuller_vector;
HX_EXPORT extern const qv_prj_vector qv_prj_gall_stereographic_vector;
HX_EXPORT extern const qv_prj_vector qv_prj_gauss_kruger_vector;
HX_EXPORT extern const qv_prj_vector qv_prj_gnomonic_vector;
HX_EXPORT extern const qv_prj_vector qv_prj_gnomonic_auxs_vector;
HX_EXPORT extern const qv_prj_vector qv_prj_goode_homolosine_vector;
HX_EXPORT extern const qv_prj_vector qv_prj_hammer_aitoff_vector;
HX_EXPORT extern const qv_prj_vector qv_prj_hotine_azimuth_center_vector;
HX_EXPORT extern const qv_prj_vector qv_prj_hotine_azimuth_natorigin_vector;
HX_EXPORT extern const qv_prj_vector qv_prj_hotine_two_point_center_vector;
HX_EXPORT extern const qv_prj_vector qv_prj_hotine_two_point_natorigin_vector;
HX_EXPORT extern const qv_prj_vector qv_prj_igac_plano_cartesiano_vector;
HX_EXPORT extern const qv_prj_vector qv_prj_krovak_vector;
HX_EXPORT extern const qv_prj_vector qv_prj_laborde_vector;
HX_EXPORT extern const qv_prj_vector qv_prj_lambert_azimuthal_eqarea_vector;
HX_EXPORT extern const qv_prj_vector qv_prj_lambert_azimuthal_eqarea_auxs_vector;
HX_EXPORT extern const qv_prj_vector qv_prj_lambert_conformal_conic_vector;
HX_EXPORT extern const qv_prj_vector qv_prj_local_vector;
HX_EXPORT extern const qv_prj_vector qv_prj_loximuthal_vector;
HX_EXPORT extern const qv_prj_vector qv_prj_mercator_vector;
HX_EXPORT extern const qv_prj_vector qv_prj_mercator_auxs_vector;
HX_EXPORT extern const qv_prj_vector qv_prj_miller_cylindrical_vector;
HX_EXPORT extern const qv_prj_vector qv_prj_miller_cylindrical_auxs_vector;
HX_EXPORT extern const qv_prj_vector qv_prj_mollweide_vector;
HX_EXPORT extern const qv_prj_vector qv_prj_mollweide_auxs_vector;
HX_EXPORT extern const qv_prj_vector qv_prj_new_zealand_map_grid_vector;
HX_EXPORT extern const qv_prj_vector qv_prj_ney_vector;
HX_EXPORT extern const qv_prj_vector qv_prj_orthographic_vector;
HX_EXPORT extern const qv_prj_vector qv_prj_orthographic_auxs_vector;
HX_EXPORT extern const qv_prj_vector qv_prj_plate_carree_vector;
HX_EXPORT extern const qv_prj_vector qv_prj_polyconic_vector;
HX_EXPORT extern const qv_prj_vector qv_prj_quartic_authalic_vector;
HX_EXPORT extern const qv_prj_vector qv_prj_rso_center_vector;
HX_EXPORT extern const qv_prj_vector qv_prj_rso_natorigin_vector;
HX_EXPORT extern const qv_prj_vector qv_prj_robinson_vector;
HX_EXPORT extern const qv_prj_vector qv_prj_robinson_orbex_vector;
HX_EXPORT extern const qv_prj_vector qv_prj_sinusoidal_vector;
HX_EXPORT extern const qv_prj_vector qv_prj_stereographic_vector;
HX_EXPORT extern const qv_prj_vector qv_prj_stereographic_auxs_vector;
HX_EXPORT extern const qv_prj_vector qv_prj_stereographic_north_pole_vector;
HX_EXPORT extern const qv_prj_vector qv_prj_stereographic_south_pole_vector;
HX_EXPORT extern const qv_prj_vector qv_prj_times_vector;
HX_EXPORT extern const qv_prj_vector qv_prj_transverse_mercator_vector;
HX_EXPORT extern const qv_prj_vector qv_prj_transverse_mercator_complex_vector;
HX_EXPORT extern const qv_prj_vector qv_prj_two_point_equidistant_vector;
HX_EXPORT extern const qv_prj_vector qv_prj_van_der_grinten_i_vector;
HX_EXPORT extern const qv_prj_vector qv_prj_van_der_grinten_i_auxs_vector;
HX_EXPORT extern const qv_prj_vector qv_prj_vertical_near_side_perspective_vector;
HX_EXPORT extern const qv_prj_vector qv_prj_winkel_i_vector;
HX_EXPORT extern const qv_prj_vector qv_prj_winkel_ii_vector;
HX_EXPORT extern const qv_prj_vector qv_prj_winkel_tripel_vector;

HX_EXPORT extern const qv_hzn_vector qv_hzn_aitoff_vector;
HX_EXPORT extern const qv_hzn_vector qv_hzn_albers_vector;
HX_EXPORT extern const qv_hzn_vector qv_hzn_azimuthal_equidistant_vector;
HX_EXPORT extern const qv_hzn_vector qv_hzn_azimuthal_equidistant_auxs_vector;
HX_EXPORT extern const qv_hzn_vector qv_hzn_behrmann_vector;
HX_EXPORT extern const qv_hzn_vector qv_hzn_berghaus_star_vector;
HX_EXPORT extern const qv_hzn_vector qv_hzn_bonne_vector;
HX_EXPORT extern const qv_hzn_vector qv_hzn_cassini_vector;
HX_EXPORT extern const qv_hzn_vector qv_hzn_craster_parabolic_vector;
HX_EXPORT extern const qv_hzn_vector qv_hzn_cube_vector;
HX_EXPORT extern const qv_hzn_vector qv_hzn_cylindrical_eqarea_vector;
HX_EXPORT extern const qv_hzn_vector qv_hzn_double_stereographic_vector;
HX_EXPORT extern const qv_hzn_vector qv_hzn_eckert_i_vector;
HX_EXPORT extern const qv_hzn_vector qv_hzn_eckert_ii_vector;
HX_EXPORT extern const qv_hzn_vector qv_hzn_eckert_iii_vector;
HX_EXPORT extern const qv_hzn_vector qv_hzn_eckert_iv_vector;
HX_EXPORT extern const qv_hzn_vector qv_hzn_eckert_iv_auxs_vector;
HX_EXPORT extern const qv_hzn_vector qv_hzn_eckert_v_vector;
HX_EXPORT extern const qv_hzn_vector qv_hzn_eckert_vi_vector;
HX_EXPORT extern const qv_hzn_vector qv_hzn_eckert_vi_auxs_vector;
HX_EXPORT extern const qv_hzn_vector qv_hzn_equidistant_conic_vector;
HX_EXPORT extern const qv_hzn_vector qv_hzn_equidistant_cylindrical_vector;
HX_EXPORT extern const qv_hzn_vector qv_hzn_equidistant_cylindrical_auxs_vector;
HX_EXPORT extern const qv_hzn_vector qv_hzn_equidistant_cylindrical_ellipsoidal_vector;
HX_EXPORT extern const qv_hzn_vector qv_hzn_flat_polar_quartic_vector;
HX_EXPORT extern const qv_hzn_vector qv_hzn_fuller_vector;
HX_EXPORT extern const qv_hzn_vector qv_hzn_gall_stereographic_vector;
HX_EXPORT extern const qv_hzn_vector qv_hzn_gauss_kruger_vector;
HX_EXPORT extern const qv_hzn_vector qv_hzn_gnomonic_vector;
HX_EXPORT extern const qv_hzn_vector qv_hzn_gnomonic_auxs_vector;
HX_EXPORT extern const qv_hzn_vector qv_hzn_goode_homolosine_vector;
HX_EXPORT extern const qv_hzn_vector qv_hzn_hammer_aitoff_vector;
HX_EXPORT extern const qv_hzn_vector qv_hzn_hotine_azimuth_center_vector;
HX_EXPORT extern const qv_hzn_vector qv_hzn_hotine_azimuth_natorigin_vector;
HX_EXPORT extern const qv_hzn_vector qv_hzn_hotine_two_point_center_vector;
HX_EXPORT extern const qv_hzn_vector qv_hzn_hotine_two_point_natorigin_vector;
HX_EXPORT extern const qv_hzn_vector qv_hzn_igac_plano_cartesiano_vector;
HX_EXPORT extern const qv_hzn_vector qv_hzn_krovak_vector;
HX_EXPORT extern const qv_hzn_vector qv_hzn_laborde_vector;
HX_EXPORT extern const qv_hzn_vector qv_hzn_lambert_azimuthal_eqarea_vector;
HX_EXPORT extern const qv_hzn_vector qv_hzn_lambert_azimuthal_eqarea_auxs_vector;
HX_EXPORT extern const qv_hzn_vector qv_hzn_lambert_conformal_conic_vector;
HX_EXPORT extern const qv_hzn_vector qv_hzn_local_vector;
HX_EXPORT extern const qv_hzn_vector qv_hzn_loximuthal_vector;
HX_EXPORT extern const qv_hzn_vector qv_hzn_mercator_vector;
HX_EXPORT extern const qv_hzn_vector qv_hzn_mercator_auxs_vector;
HX_EXPORT extern const qv_hzn_vector qv_hzn_miller_cylindrical_vector;
HX_EXPORT extern const qv_hzn_vector qv_hzn_miller_cylindrical_auxs_vector;
HX_EXPORT extern const qv_hzn_vector qv_hzn_mollweide_vector;
HX_EXPORT extern const qv_hzn_vector qv_hzn_mollweide_auxs_vector;
HX_EXPORT extern const qv_hzn_vector qv_hzn_new_zealand_map_grid_vector;
HX_EXPORT extern const qv_hzn_vector qv_hzn_ney_vector;
HX_EXPORT extern const qv_hzn_vector qv_hzn_orthographic_vector;
HX_EXPORT extern const qv_hzn_vector qv_hzn_orthographic_auxs_vector;
HX_EXPORT extern const qv_hzn_vector qv_hzn_plate_carree_vector;
HX_EXPORT extern const qv_hzn_vector qv_hzn_polyconic_vector;
HX_EXPORT extern const qv_hzn_vector qv_hzn_quartic_authalic_vector;
HX_EXPORT extern const qv_hzn_vector qv_hzn_rso_center_vector;
HX_EXPORT extern const qv_hzn_vector qv_hzn_rso_natorigin_vector;
HX_EXPORT extern const qv_hzn_vector qv_hzn_robinson_vector;
HX_EXPORT extern const qv_hzn_vector qv_hzn_robinson_orbex_vector;
HX_EXPORT extern const qv_hzn_vector qv_hzn_sinusoidal_vector;
HX_EXPORT extern const qv_hzn_vector qv_hzn_stereographic_vector;
HX_EXPORT extern const qv_hzn_vector qv_hzn_stereographic_auxs_vector;
HX_EXPORT extern const qv_hzn_vector qv_hzn_stereographic_north_pole_vector;
HX_EXPORT extern const qv_hzn_vector qv_hzn_stereographic_south_pole_vector;
HX_EXPORT extern const qv_hzn_vector qv_hzn_times_vector;
HX_EXPORT extern const qv_hzn_vector qv_hzn_transverse_mercator_vector;
HX_EXPORT extern const qv_hzn_vector qv_hzn_transverse_mercator_complex_vector;
HX_EXPORT extern const qv_hzn_vector qv_hzn_two_point_equidistant_vector;
HX_EXPORT extern const qv_hzn_vector qv_hzn_van_der_grinten_i_vector;
HX_EXPORT extern const qv_hzn_vector qv_hzn_van_der_grinten_i_auxs_vector;
HX_EXPORT extern const qv_hzn_vector qv_hzn_vertical_near_side_perspective_vector;
HX_EXPORT extern const qv_hzn_vector qv_hzn_winkel_i_vector;
HX_EXPORT extern const qv_hzn_vector qv_hzn_winkel_ii_vector;
HX_EXPORT extern const qv_hzn_vector qv_hzn_winkel_tripel_vector;

HX_EXPORT extern const qv_mth_vector qv_mth_bursa_wolf_vector;
HX_EXPORT extern const qv_mth_vector qv_mth_coordinate_frame_vector;
HX_EXPORT extern const qv_mth_vector qv_mth_geocentric_translation_vector;
HX_EXPORT extern const qv_mth_vector qv_mth_geographic_2d_offset_vector;
HX_EXPORT extern const qv_mth_vector qv_mth_harn_vector;
HX_EXPORT extern const qv_mth_vector qv_mth_longitude_rotation_vector;
HX_EXPORT extern const qv_mth_vector qv_mth_molodensky_vector;
HX_EXPORT extern const qv_mth_vector qv_mth_molodensky_abridged_vector;
HX_EXPORT extern const qv_mth_vector qv_mth_molodensky_badekas_vector;
HX_EXPORT extern const qv_mth_vector qv_mth_nadcon_vector;
HX_EXPORT extern const qv_mth_vector qv_mth_ntv2_vector;
HX_EXPORT extern const qv_mth_vector qv_mth_null_vector;
HX_EXPORT extern const qv_mth_vector qv_mth_position_vector_vector;
HX_EXPORT extern const qv_mth_vector qv_mth_unit_change_vector;

HX_EXPORT extern const qv_vtm_vector qv_vtm_egm84_vector;
HX_EXPORT extern const qv_vtm_vector qv_vtm_egm84_ns_vector;
HX_EXPORT extern const qv_vtm_vector qv_vtm_egm96_vector;
HX_EXPORT extern const qv_vtm_vector qv_vtm_egm96_ns_vector;
HX_EXPORT extern const qv_vtm_vector qv_vtm_geoid_vector;
HX_EXPORT extern const qv_vtm_vector qv_vtm_vertcon_vector;
HX_EXPORT extern const qv_vtm_vector qv_vtm_vtgridfile_vector;
HX_EXPORT extern const qv_vtm_vector qv_vtm_vertical_offset_vector;
HX_EXPORT extern const qv_vtm_vector qv_vtm_vertical_offset_slope_vector;

HX_EXPORT extern const qv_htm_vector qv_htm_projective_parametric_vector;
HX_EXPORT extern const qv_htm_vector qv_htm_affine_parametric_vector;

HX_EXTERN_C_END

#endif
