/* NTv2 grid shift files: the open handle, its sub-grid records in degrees
   (longitudes positive east) linked as parents and children, the node
   shifts in arc-seconds, and the checks of a grid's geometry. */
#ifndef QV_NTV2_H
#define QV_NTV2_H

#include <stdint.h>
#include <stdio.h>

#include "hx_export.h"
#include "qv_mutex.h"

HX_EXTERN_C_BEGIN

/* Reader codes (0 is success). */
#define QV_NTV2_E_NO_MEMORY 1
#define QV_NTV2_E_STREAM 2 /* a read failed or came short */
#define QV_NTV2_E_NULL_HANDLE 3
#define QV_NTV2_E_NUM_OREC 201 /* NUM_OREC is not 11 in either byte order */
#define QV_NTV2_E_NUM_SREC 202 /* NUM_SREC is not 11 */
#define QV_NTV2_E_NUM_FILE 203 /* NUM_FILE is below 1 */
#define QV_NTV2_E_GS_TYPE 204  /* GS_TYPE names none of the four units */
#define QV_NTV2_E_SELF_PARENT 207
#define QV_NTV2_E_NO_PARENT 208 /* a parent name matches no active sub-grid */
#define QV_NTV2_E_NO_TOP 209    /* no records, or no top-level sub-grid */
#define QV_NTV2_E_CYCLE 210     /* a parent chain longer than the records allow */
#define QV_NTV2_E_ALL_TRIMMED 213 /* the extent leaves no sub-grid */
#define QV_NTV2_E_NO_HEADERS 214
#define QV_NTV2_E_SIZES 215 /* header sizes exceed the file */

/* Writer codes. */
#define QV_NTV2_E_NO_PATH 401
#define QV_NTV2_E_NO_COPIES 402 /* header copies were not kept */
#define QV_NTV2_E_NO_SHIFTS 403 /* the first top-level sub-grid has no shifts in memory */
#define QV_NTV2_E_CREATE 404

/* Dump flags. */
#define QV_NTV2_DUMP_HEADERS 0x1
#define QV_NTV2_DUMP_RECORDS 0x2
#define QV_NTV2_DUMP_NODES 0x10
#define QV_NTV2_DUMP_ACCURACIES 0x20

/* Validation codes: below 200 a warning, from 200 an error. */
#define QV_NTV2_W_LAT_ORDER 101
#define QV_NTV2_W_LON_ORDER 102
#define QV_NTV2_W_LAT_RANGE 103
#define QV_NTV2_W_LON_RANGE 104
#define QV_NTV2_W_SUB_LAT_MIN 105
#define QV_NTV2_W_SUB_LAT_MAX 106
#define QV_NTV2_W_SUB_LON_MAX 110
#define QV_NTV2_W_SUB_LAT_INC 117
#define QV_NTV2_W_SUB_LON_INC 118
#define QV_NTV2_W_SUB_LON_MIN 119
#define QV_NTV2_E_GS_COUNT 205
#define QV_NTV2_E_NODE_COUNT 206 /* nrows x ncols differs from GS_COUNT */
#define QV_NTV2_E_TOP_OVERLAP 211
#define QV_NTV2_E_SUB_OVERLAP 212

/* One header record (keyword and value) and one header as stored. */
#define QV_NTV2_RECORD_SIZE 16
#define QV_NTV2_HEADER_SIZE 176

typedef struct qv_ntv2_rec qv_ntv2_rec;
struct qv_ntv2_rec {
  char name[12];        /* SUB_NAME */
  char parent_name[12]; /* PARENT; "NONE    " at the top level */
  int32_t active;
  qv_ntv2_rec *parent;
  qv_ntv2_rec *first_child;
  qv_ntv2_rec *next_sibling;
  int32_t num_children;
  int32_t index; /* position in the file, from 0 */
  int32_t count; /* GS_COUNT */
  int32_t nrows; /* INT32_MIN when the quotient is not a number of rows */
  int32_t ncols;
  double lat_min, lat_max, lat_inc;
  double lon_min, lon_max, lon_inc;
  int64_t data_offset; /* file position of the first node */
  int32_t skip_south;
  int32_t skip_after_row, skip_before_row;
  float *shifts;     /* per node longitude then latitude shift; NULL until read */
  float *accuracies; /* the same order; only when headers are kept */
};

typedef struct qv_ntv2 {
  char path[256];
  int32_t num_files;
  int32_t num_parents;
  int32_t keep_headers;
  int32_t padded;  /* integer records of 16 bytes, else 12 */
  int32_t swapped; /* the file's byte order is not the host's */
  int32_t converted;
  double to_degrees;
  double to_seconds;
  qv_ntv2_rec *records;
  qv_ntv2_rec *first_parent;
  FILE *file;
  qv_mutex *lock;
  void *rows; /* rows read on demand, cached; made on first read */
  unsigned char *overview; /* QV_NTV2_HEADER_SIZE bytes when headers are kept */
  unsigned char *subfiles; /* num_files x QV_NTV2_HEADER_SIZE bytes, likewise */
} qv_ntv2;

/* mode 0 opens name as a path (NULL when it does not fit in path); any
   other mode finds name under the data home in "ntv2" with extension
   "gsb", ignoring case. NULL when the file cannot be opened. */
HX_EXPORT qv_ntv2 *qv_ntv2_open(const char *name, int mode);
HX_EXPORT void qv_ntv2_close(qv_ntv2 *handle);
/* Reads and links the headers once; keep also stores cleaned copies. */
HX_EXPORT int qv_ntv2_hdrs_read(qv_ntv2 *handle, int keep);
/* Reads the nodes of every active record; convert turns them into
   arc-seconds. May be repeated. */
HX_EXPORT int qv_ntv2_data_read(qv_ntv2 *handle, int convert);

/* 0, or the code of the last finding; a report on stream when not NULL. */
HX_EXPORT int qv_ntv2_validate(const qv_ntv2 *handle, FILE *stream);
HX_EXPORT int qv_ntv2_validate_subfile(const qv_ntv2 *handle, const qv_ntv2_rec *parent,
                                       const qv_ntv2_rec *child, FILE *stream, int code);
/* 1 when the two overlap with positive area. */
HX_EXPORT int qv_ntv2_overlap(const qv_ntv2_rec *a, const qv_ntv2_rec *b);

typedef struct qv_gcs_extent qv_gcs_extent;
typedef struct qv_constants qv_constants;

/* Cuts every active sub-grid down to the extent in whole parent cells and
   drops those it misses: 0, 3, 213 (nothing left) or a relinking code. */
HX_EXPORT int qv_ntv2_process_ext(qv_ntv2 *handle, const qv_gcs_extent *extent);
/* Marks the record and its descendants inactive; the active count left. */
HX_EXPORT int qv_ntv2_inactivate(qv_ntv2 *handle, qv_ntv2_rec *record, int active_count);

/* Writes an in-memory grid (copies kept) as a padded file in the source's
   byte order, sub-grids depth-first: 0, 2, 3 or 401 to 404. */
HX_EXPORT int qv_ntv2_file_write(const qv_ntv2 *handle, const char *path);
HX_EXPORT void qv_ntv2_write_sf(FILE *stream, const qv_ntv2 *handle, const qv_ntv2_rec *record);
HX_EXPORT void qv_ntv2_dump(const qv_ntv2 *handle, FILE *stream, int flags);
HX_EXPORT void qv_ntv2_list(const qv_ntv2 *handle, FILE *stream, int with_heading);

/* Prepares an open handle (headers, checks, trimming, then the nodes in
   memory or the lock for reads on demand) and hands it to constants when
   given: 1, -1 (failed) or -2 (the extent misses the grid); on failure the
   handle is closed. */
HX_EXPORT int qv_ntv2_load(qv_constants *constants, qv_ntv2 *handle, int in_memory,
                           const qv_gcs_extent *extent);
HX_EXPORT void qv_ntv2_unload(qv_constants *constants);
/* n (lon, lat) points in radians shifted in place; the number shifted. */
HX_EXPORT int qv_ntv2_fwd(qv_ntv2 *handle, int n, double (*xy)[2]);
HX_EXPORT int qv_ntv2_inv(qv_ntv2 *handle, int n, double (*xy)[2]);
/* The finest sub-grid that holds (x, y) in degrees and how (0 to 5). */
HX_EXPORT qv_ntv2_rec *qv_ntv2_find_rec(const qv_ntv2 *handle, double x, double y, int *code);

HX_EXTERN_C_END

#endif
