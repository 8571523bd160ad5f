/* Vertical grids: the open grid handle shared by the grid-based vertical
   methods, the vertical grid file (extension "vtd") and the EGM84, EGM96,
   GEOID and VERTCON formats, reading values (optionally cropped to a
   geographic extent) and writing them, attaching a grid to a method's
   constants and the dumps. Angles are degrees. */
#ifndef QV_VTM_H
#define QV_VTM_H

#include <stdint.h>
#include <stdio.h>

#include "hx_export.h"
#include "qv_gcs_extent.h"
#include "qv_mutex.h"
#include "qv_vectors.h"

HX_EXTERN_C_BEGIN

typedef struct qv_constants qv_constants;

#define QV_VTM_MAGIC 0x11235813
#define QV_VTM_FILE_HDR_SIZE 240

/* The vertical grid file's header as stored, every number in the file's
   byte order. */
typedef struct qv_vtm_file_hdr {
  int32_t magic;
  int32_t byte_order; /* the integer 1 in the file's order */
  int32_t version;
  int32_t kind;
  char info[128];
  int32_t ncols, nrows;
  int32_t header_length;
  int32_t record_length;
  int32_t lat_direction;
  int32_t mode;
  double lon_min, lon_max, lat_min, lat_max;
  double lon_inc, lat_inc;
  double scale;
  double central_meridian;
  double empty;
} qv_vtm_file_hdr;

/* An open grid: heights as 4-byte reals, in memory row 0 southmost and each
   row west to east. */
typedef struct qv_vtm_hdr {
  FILE *file;     /* NULL once the values are in memory */
  qv_mutex *lock; /* around file reads when values are read on demand */
  void *rows;     /* rows read on demand, cached; made on first read */
  float *values;  /* nrows x ncols; NULL until read */
  char path[256];
  char info[128];
  int32_t ncols, nrows;
  int32_t header_length;
  int32_t record_length;
  int32_t flip; /* the file's byte order is not the host's */
  int32_t left_pad, right_pad;
  int32_t lat_direction; /* 1: the file's first row is the southmost */
  int32_t mode;          /* 1 ABOVE (subtracted forward), 2 ADD */
  int32_t version, kind;
  int32_t file_type;
  int32_t wrap; /* lon_max - lon_min is 360 */
  int32_t interpolation;
  double lon_min, lon_max, lat_min, lat_max;
  double lon_inc, lat_inc;
  double scale; /* stored value = height x scale */
  double central_meridian;
  double empty;
} qv_vtm_hdr;

/* The vertical grid file's header. */
HX_EXPORT int qv_vtm_file_hdr_is_valid(const qv_vtm_file_hdr *fh);
HX_EXPORT int qv_vtm_file_hdr_needs_flipping(const qv_vtm_file_hdr *fh);
HX_EXPORT int qv_vtm_file_hdr_read(qv_vtm_file_hdr *fh, FILE *stream);        /* 0 or -1 */
HX_EXPORT int qv_vtm_file_hdr_write(const qv_vtm_file_hdr *fh, FILE *stream); /* 0 or -1 */
HX_EXPORT void qv_vtm_file_hdr_flip(qv_vtm_file_hdr *fh);
HX_EXPORT void qv_vtm_hdr_flip(qv_vtm_hdr *h);
HX_EXPORT void qv_vtm_file_hdr_to_intr_hdr(const qv_vtm_file_hdr *fh, int interpolation, qv_vtm_hdr *h);
HX_EXPORT void qv_vtm_intr_hdr_to_file_hdr(qv_vtm_file_hdr *fh, const qv_vtm_hdr *h);
HX_EXPORT int qv_vtm_std_hdr_from_file(qv_vtm_hdr *h, int interpolation); /* 0 or -1 */
HX_EXPORT int qv_vtm_std_hdr_to_file(const qv_vtm_hdr *h);                /* 0 or -1 */

/* Per format: open (a stream given is used as the file, else the name is
   found under the data home, exact case), header from the file at its
   current position (0 or -1), header to the file (0 or -1), defaults. */
#define QV_VTM_FORMAT(f)                                                                   \
  HX_EXPORT qv_vtm_hdr *qv_vtm_##f##_hdr_open(const char *name, FILE *stream);             \
  HX_EXPORT int qv_vtm_##f##_hdr_from_file(qv_vtm_hdr *h, int interpolation, int file_type); \
  HX_EXPORT int qv_vtm_##f##_hdr_to_file(const qv_vtm_hdr *h);                             \
  HX_EXPORT void qv_vtm_##f##_hdr_default(qv_vtm_hdr *h, int interpolation, int file_type);
QV_VTM_FORMAT(vtgridfile)
QV_VTM_FORMAT(egm84)
QV_VTM_FORMAT(egm96)
QV_VTM_FORMAT(geoid)
QV_VTM_FORMAT(vertcon)
#undef QV_VTM_FORMAT

/* 1 read, -1 failed (the file then closed), -2 the extent misses the grid
   (the file left open). A header whose sizes, bounds or increments cannot
   describe the file fails. */
HX_EXPORT int qv_vtm_std_read_data(qv_vtm_hdr *h, const qv_gcs_extent *extent);
HX_EXPORT int qv_vtm_std_write_data(const qv_vtm_hdr *h); /* 0 or -1 */
/* 1 attached (in memory, or on demand with the file kept and a lock), or
   -1 / -2 with the handle closed. */
HX_EXPORT int qv_vtm_std_load_constants(qv_constants *constants, qv_vtm_hdr *h, int in_memory,
                                        const qv_gcs_extent *extent);
HX_EXPORT void qv_vtm_std_unload_constants(qv_constants *constants);
HX_EXPORT void qv_vtm_hdr_close(qv_vtm_hdr *h);

HX_EXPORT void qv_vtm_dump_hdr(FILE *stream, const qv_vtm_hdr *h, int long_form, int with_heading);
HX_EXPORT void qv_vtm_dump_data(FILE *stream, const qv_vtm_hdr *h, int with_headings,
                                int with_positions, int order, int max_rows);

/* ---- Transformation through a grid ------------------------------------

   The grid methods' forward and inverse: positions are (longitude,
   latitude) in the angular unit (angular_factor radians each), read only;
   heights are transformed in place and the points transformed are
   counted. A point outside the grid or without a value keeps its height
   and is not counted. direction 0 forward: h = (h A + m N) B, 1 inverse:
   h = (h B - m N) A, with m = -1 for an ABOVE grid and +1 for an ADD grid.
   The prime meridian does not move the positions: longitudes are only
   brought round the grid's central meridian. */

#define QV_VTM_BILINEAR 2
#define QV_VTM_BIQUADRATIC 3
#define QV_VTM_BICUBIC 4
#define QV_VTM_SMOOTH_STEP 12

/* The grid of the transformation's constants; spheroid and parameters are
   not read. */
HX_EXPORT int qv_vtm_std_transform(const qv_verttran *verttran, const qv_spheroid_pair *spheroid,
                                   double angular_factor, double primem, double factor_a,
                                   double factor_b, const double *parms, int direction, int n,
                                   const double (*xy)[2], double *heights);
HX_EXPORT int qv_vtm_transform(const qv_vtm_hdr *h, double angular_factor, double primem,
                               double factor_a, double factor_b, int direction, int n,
                               const double (*xy)[2], double *heights);
/* The grid value at (longitude, latitude) in degrees inside the grid: 0,
   or -1 when none can be given (a window holding the empty value, a failed
   read, an unknown interpolation type). */
HX_EXPORT int qv_vtm_std_interpolate(const qv_vtm_hdr *h, double lon, double lat, double *value);
/* A k x k window (k 2, 3 or 4) from column col_start and row row_start
   (rows from the south), row by row, from the file under the grid's lock or
   from memory; rows and columns past the grid repeat its last ones. 0 or
   -1. */
HX_EXPORT int qv_vtm_std_heights(const qv_vtm_hdr *h, int k, int col_start, int row_start,
                                 float *window);
/* The surface of an interpolation type over a window at fractions fx, fy
   (0 at the window's first column or row, 1 at its last); 0 for another
   type or a NULL window. */
HX_EXPORT double qv_vtm_interpolate(int type, double fx, double fy, const float *window);

/* ---- EGM96_Natural_Spline: corners 0.5, 1 or 2 degrees apart on the
   standard quarter-degree grid, from steep-geoid boxes and the latitude. */
HX_EXPORT int qv_vtm_egm96_transform(const qv_verttran *verttran, const qv_spheroid_pair *spheroid,
                                     double angular_factor, double primem, double factor_a,
                                     double factor_b, const double *parms, int direction, int n,
                                     const double (*xy)[2], double *heights);
HX_EXPORT int qv_vtm_egm96_transform_data(const qv_vtm_hdr *h, double angular_factor, double primem,
                                          double factor_a, double factor_b, int direction, int n,
                                          const double (*xy)[2], double *heights);
HX_EXPORT int qv_vtm_egm96_interpolate(const qv_vtm_hdr *h, double lon, double lat, double *value);
/* The column and row steps in cells at (lon, lat) for an interpolation
   type: 1 with the steps, 0 for a type without them. */
HX_EXPORT int qv_vtm_egm96_delta(const qv_vtm_hdr *h, int type, double lon, double lat,
                                 int *col_step, int *row_step);
/* The corners (row, col), (row, col2), (row2, col), (row2, col2) with col2
   = (col + col_step) mod ncols and row2 = row + row_step, or row past the
   last row. 0 or -1. */
HX_EXPORT int qv_vtm_egm96_heights(const qv_vtm_hdr *h, int col, int row, int col_step, int row_step,
                                   float corners[4]);

/* ---- Vertical_Offset and Vertical_Offset_and_Slope: the parameters by
   slot (0 offset o; 2, 6 evaluation longitude and latitude in radians; 13,
   14 inclinations north and east in radians). Offset: forward (h A + o) B,
   inverse (h B - o) A; the positions are not read. Offset and slope:
   forward ((h A + xi M dphi) + eta N dlam cos phi) B + o, inverse
   (h B - o) A - xi M dphi - eta N dlam cos phi, with the radii M and N at
   the evaluation latitude. */
HX_EXPORT int qv_vtm_vertical_offset_transform(const qv_verttran *verttran,
                                               const qv_spheroid_pair *spheroid, double angular_factor,
                                               double primem, double factor_a, double factor_b,
                                               const double *parms, int direction, int n,
                                               const double (*xy)[2], double *heights);
HX_EXPORT int qv_vtm_vertical_offset_and_slope_transform(
    const qv_verttran *verttran, const qv_spheroid_pair *spheroid, double angular_factor,
    double primem, double factor_a, double factor_b, const double *parms, int direction, int n,
    const double (*xy)[2], double *heights);

HX_EXTERN_C_END

#endif
