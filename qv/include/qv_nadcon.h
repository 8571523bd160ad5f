/* NADCON and HARN grid pairs: a latitude-shift file ("las") and a
   longitude-shift file ("los") of one base name, shifts in arc-seconds
   (longitude positive west), held in memory or read cell by cell. */
#ifndef QV_NADCON_H
#define QV_NADCON_H

#include <stdint.h>
#include <stdio.h>

#include "hx_export.h"
#include "qv_mutex.h"

HX_EXTERN_C_BEGIN

typedef struct qv_constants qv_constants;
typedef struct qv_gcs_extent qv_gcs_extent;

typedef struct qv_mth_nh {
  FILE *las_file; /* NULL once the cells are in memory */
  FILE *los_file;
  float *las_cells; /* nrows x ncols from row 0, host order; NULL on demand */
  float *los_cells;
  qv_mutex *mutex; /* only when read on demand */
  void *rows;      /* rows read on demand, cached; made on first read */
  char las_path[256];
  char los_path[256];
  int32_t ncols, nrows, nz;
  int32_t record_length; /* of the files, not changed by trimming */
  int32_t swapped;
  double xmin, xmax, dx;
  double ymin, ymax, dy;
  double angle;
} qv_mth_nh;

/* use_datahome non-zero: finds name in dir under the data home, ignoring
   case; else the paths dir/name.las and dir/name.los. NULL when either file
   cannot be opened or a path does not fit. */
HX_EXPORT qv_mth_nh *qv_mth_nh_open(const char *name, const char *dir, int use_datahome);
/* 0, or -1 (NULL handle, a file not open, a short or invalid header). */
HX_EXPORT int qv_mth_nh_hdr_from_file(qv_mth_nh *handle);
/* 1; -1 (allocation, read) or -2 (extent outside the grid), the handle then freed. */
HX_EXPORT int qv_mth_nh_data_from_file(qv_mth_nh *handle, const qv_gcs_extent *extent);
HX_EXPORT int qv_mth_nh_load_constants(qv_constants *constants, qv_mth_nh *handle, int in_memory,
                                       const qv_gcs_extent *extent, int unused);
HX_EXPORT void qv_mth_nh_unload_constants(qv_constants *constants);
HX_EXPORT void qv_mth_nh_close(qv_mth_nh *handle);
/* 0, or -1 (NULL or on-demand handle, a file not written). */
HX_EXPORT int qv_mth_nh_write_files(const qv_mth_nh *handle, const char *dir, int subset);
HX_EXPORT void qv_mth_nh_dump_hdr(const qv_mth_nh *handle, FILE *stream, int title);
HX_EXPORT void qv_mth_nh_dump_data(const qv_mth_nh *handle, FILE *stream);
/* n (lon, lat) points in radians shifted in place; the number within reach. */
HX_EXPORT int qv_mth_nh_fwd(qv_mth_nh *handle, int n, double (*xy)[2]);
HX_EXPORT int qv_mth_nh_inv(qv_mth_nh *handle, int n, double (*xy)[2]);

HX_EXTERN_C_END

#endif
