/* The database call layer: the session context with its working buffers and
   shape slots, the conversion of database values, LOB transfers and the
   raising of database errors. Every entry point of the library, those of the
   SQL spatial functions and ST_Transform included, starts with ZUV_init_ctx
   and works through these routines.

   Raising routines raise one application error through the call context
   and return -1 (or NULL); the ZUV_try_ forms do the same work and raise
   nothing, so that an entry point that has its own number and text for a
   failure raises only that. Calls of one session are serial. */
#ifndef MOX_CALL_H
#define MOX_CALL_H

#include <stddef.h>
#include <stdint.h>

#include "hx_shape.h"
#include "hxs_kernel.h"
#include "mox_errors.h"
#include "mox_globals.h"
#include "ociextp.h"

/* Records of the storage encoding, carried through a feature unread. */
struct ZuvAnnotation;
struct ZuvCadRecord;
/* The inflate handle of the XML-blob entry point. */
struct ZuvZipHandle;

/* Initial sizes of the context's buffers, in bytes unless said. */
#define ZUV_BUFFER_INITIAL 16384
#define ZUV_SLOT_POINTS_INITIAL 16384 /* points a slot's arrays hold */
#define ZUV_SLOT_COORDREF_BYTES 131072
#define ZUV_SHPOUT_INITIAL_POINTS 16384
#define ZUV_SCRATCH_INITIAL 5000000
#define ZUV_NLS_NAME_SIZE 100
#define ZUV_SHAPE_SLOTS 4
/* Bytes of call memory ZUV_lastOciError takes for the text. */
#define ZUV_OCI_TEXT_SIZE 256

/* Bytes of one x/y point, and of one Z or M value. */
#define ZUV_POINT_BYTES 16
#define ZUV_VALUE_BYTES 8

/* A buffer the entry points fill: the block, the pointer handed out (moved
   by its users and reset to the block on every call), the capacity in bytes
   and the bytes it holds now (of a LOB read into it, or of a text). */
typedef struct ZuvBuffer {
  unsigned char *ptr;
  unsigned char *base;
  int32_t capacity;
  int32_t length;
} ZuvBuffer;

/* One stored geometry in working form. */
typedef struct ZuvFeature {
  HxShape shape;
  int32_t compressedCapacity; /* 0 when the feature owns no compressed block */
  unsigned char *compressed;
  struct ZuvAnnotation *annotation;
  struct ZuvCadRecord *cad;
} ZuvFeature;

/* A shape slot of the context: a feature and the storage the slot owns. The
   slot records every block its shape holds: the point, Z and M arrays with
   the points each holds, and the block of each array it last handed to the
   shape, so that arrays the geometry library grew (moving the block) or
   added are taken over rather than lost or freed twice. A slot's shape is
   given the slot's storage only by ZUV_init_ctx and ZUV_shape_allocate(_zm),
   and is never freed with HxsShapeFree. */
typedef struct ZuvShapeSlot {
  ZuvFeature feature;
  HxSimpleIntPoint *points;
  int64_t *z;
  int64_t *m;
  int32_t pointsCapacity, zCapacity, mCapacity;
  HxCoordRef *coordRef; /* ZUV_SLOT_COORDREF_BYTES of the slot's own */
  HxSimpleIntPoint *lentPoints;
  int64_t *lentZ;
  int64_t *lentM;
  /* Set once the library has added a Z or M array the slot did not lend:
     from then on the slot hands out no more room than its Z and M storage
     holds, so that such an array is never made for an earlier call's size. */
  int zmAdded;
} ZuvShapeSlot;

/* The context of one database session. */
typedef struct ZuvContext {
  OCIExtProcContext *callCtx; /* of the current call; every error is raised through it */
  OCIEnv *envhp;
  OCISvcCtx *svchp;
  OCIError *errhp;
  ZuvBuffer points;  /* first stored points BLOB, and a result's compressed points */
  ZuvBuffer points2; /* second stored points BLOB */
  ZuvBuffer text;    /* well-known text read from, or written to, a character LOB */
  uint16_t charsetId; /* of the database character set; every LOB transfer passes it */
  /* The one database number of the context: getVersion's result, which must
     outlive the call, and the number converted into before every
     collection append. */
  OCINumber *number;
  struct ZuvZipHandle *inflate; /* set and ended within one call */
  struct {
    unsigned char *ptr;
    int32_t length; /* bytes read */
    int32_t capacity;
  } xmlBlob;
  struct {
    unsigned char *ptr;
    int32_t length; /* text length; the in/out length of the inflate step */
    int32_t capacity;
  } xmlText;
  ZuvShapeSlot slots[ZUV_SHAPE_SLOTS]; /* SHAPE1 to SHAPE4 */
  struct {
    HxSimpleIntPoint *ptr;
    int32_t capacity; /* in points */
  } shpout;
  struct {
    unsigned char *base;
    unsigned char *cursor;
    int32_t capacity;
  } work;
  struct {
    unsigned char *cursor;
    unsigned char *base;
    int32_t capacity;
  } shapeBuffer;
  struct {
    unsigned char *ptr;
    int32_t capacity;
  } scratch; /* the planar buffer's, through pHandle */
  ub4 key;
  /* The session's number in the process, from 1: the coordinate systems
     read from its descriptions are kept for it alone. */
  uint64_t session;
} ZuvContext;

/* One spatial reference as the database passes it. */
typedef struct ZuvSpatialRefArgs {
  int32_t srid;
  double falseX, falseY, xyUnits;
  double falseZ, zUnits;
  double falseM, mUnits;
  const char *description; /* never NULL; empty when the database passed NULL */
  uint64_t session;        /* of the calling context; 0 keeps no systems read */
} ZuvSpatialRefArgs;

/* The attributes of a result geometry; a null flag is -1 when the shape has
   no such values, else 0. */
typedef struct ZuvGeometryAttrs {
  int32_t numPoints;
  int32_t entity;
  double minx, miny, maxx, maxy;
  double minz;
  int16_t minzNull;
  double maxz;
  int16_t maxzNull;
  double minm;
  int16_t minmNull;
  double maxm;
  int16_t maxmNull;
  double area, len;
} ZuvGeometryAttrs;

HX_EXTERN_C_BEGIN

/* ---- Session context --------------------------------------------------- */

/* The session's context ready for a call, or NULL after raising 20000. */
ZuvContext *ZUV_init_ctx(OCIExtProcContext *callCtx);
/* The planar buffer's scratch provider over the current context's scratch
   block (HxsScratchProvider); ZUV_init_ctx installs it. */
int ZUV_buffer_scratch(int64_t bytes, void **block);
/* End-of-call hook; does nothing. */
void ZUV_OciTerminate(ZuvContext *ctx);

/* Buffer growth: a buffer large enough is reused; otherwise its block is
   freed and a cleared one of the size asked allocated. 0, or -1 after
   raising 20000 with the routine's message; a failed growth leaves no block
   and capacity 0 (a refused free keeps the old block). */
int ZUV_alloc_points_buffer(ZuvContext *ctx, int64_t bytes, unsigned char **out, int which);
int ZUV_alloc_shptxt_buffer(ZuvContext *ctx, int64_t n, const void *xy, const void *z,
                            const void *m);
/* 0, or MOX_E_MEMORY after raising it with the OCI error text. */
int ZUV_alloc_xmltxt_buffer(ZuvContext *ctx, int64_t bytes);
int ZUV_shpbuf_allocate(ZuvContext *ctx, int64_t points);
int ZUV_alloc_shape_buffer(ZuvContext *ctx, int64_t bytes, unsigned char **out);
/* Sets the cursor back to the base whether it grows or not. */
int ZUV_workspace_base_alloc(ZuvContext *ctx, int64_t bytes);
/* Points slot 1 to 4's shape at the slot's storage (SHAPE4: x/y only) and
   makes it hold n points; growth does not keep the contents. -1 for another
   slot number. */
int ZUV_shape_allocate(ZuvContext *ctx, int slot, int64_t n);
/* The same, then clears the shape's Z (M) pointer unless keepZ (keepM). */
int ZUV_shape_allocate_zm(ZuvContext *ctx, int slot, int64_t n, int keepZ, int keepM);

/* Debugging hooks; they produce no output. */
void ZUV_debugf(ZuvContext *ctx, const char *text);
void ZUV_print_msg(ZuvContext *ctx, const char *text);

/* ---- Errors ------------------------------------------------------------ */

/* Formats the message and raises it as application error `number`; -1. */
int ZUV_raise_application_error(ZuvContext *ctx, int number, const char *format, ...)
    __attribute__((format(printf, 3, 4)));
int MoxHxToOracleError(int status);
int MoxHxToSqlError(int status);
int ZUV_map_shape_error_to_mox2(int status);
/* Copies the table text of a database number or SQL-layer code, " " for
   any other value, into text (MOX_ERR_MSG_SIZE bytes). */
void MoxHxToSqlErrMsg(int code, char *text);

/* ---- Values ------------------------------------------------------------ */

/* 0, or -1 after raising 20001 with the OCI error text. The setters write
   into the number *result designates. */
int ZUV_get_int(ZuvContext *ctx, const OCINumber *number, int32_t *out);
int ZUV_get_int64(ZuvContext *ctx, const OCINumber *number, int64_t *out);
int ZUV_get_real(ZuvContext *ctx, const OCINumber *number, int size, double *out);
int ZUV_set_int(ZuvContext *ctx, OCINumber **result, int signFlag, int32_t value);
int ZUV_set_int64(ZuvContext *ctx, OCINumber **result, int signFlag, int64_t value);
int ZUV_set_real(ZuvContext *ctx, OCINumber **result, int size, double value);
/* Quiet forms: 0 or -1, nothing raised; the OCI error stays pending. */
int ZUV_try_get_int(ZuvContext *ctx, const OCINumber *number, int32_t *out);
int ZUV_try_get_int64(ZuvContext *ctx, const OCINumber *number, int64_t *out);
int ZUV_try_get_real(ZuvContext *ctx, const OCINumber *number, int size, double *out);

/* The eleven arguments of a spatial-reference block; the last is not read.
   0, or -1 after raising 20001 with the OCI error text (the quiet form
   raises nothing). */
int ZUV_get_pls_spref(ZuvContext *ctx, const OCINumber *srid, const OCINumber *falseX,
                      const OCINumber *falseY, const OCINumber *xyUnits, const OCINumber *falseZ,
                      const OCINumber *zUnits, const OCINumber *falseM, const OCINumber *mUnits,
                      const char *description, short descriptionInd, const OCINumber *unread,
                      ZuvSpatialRefArgs *out);
int ZUV_try_get_pls_spref(ZuvContext *ctx, const OCINumber *srid, const OCINumber *falseX,
                          const OCINumber *falseY, const OCINumber *xyUnits,
                          const OCINumber *falseZ, const OCINumber *zUnits,
                          const OCINumber *falseM, const OCINumber *mUnits,
                          const char *description, short descriptionInd, const OCINumber *unread,
                          ZuvSpatialRefArgs *out);

/* Writes a result geometry's out-arguments and its points BLOB. 0, or -1
   after raising 20003; out-arguments after the failing one are untouched. */
int ZUV_set_geometry(ZuvContext *ctx, const ZuvGeometryAttrs *attrs, OCINumber *numPoints,
                     short *numPointsInd, OCINumber *entity, OCINumber *minx, OCINumber *miny,
                     OCINumber *maxx, OCINumber *maxy, OCINumber *minz, short *minzInd,
                     OCINumber *maxz, short *maxzInd, OCINumber *minm, short *minmInd,
                     OCINumber *maxm, short *maxmInd, OCINumber *area, OCINumber *len,
                     const unsigned char *bytes, int32_t length, OCILobLocator **points,
                     short *pointsInd);

/* ---- LOBs -------------------------------------------------------------- */

/* Writes length bytes into the LOB from offset 1 in the context's character
   set; 0, or -1 after raising 20003 (a length of 0 or less included). */
int ZUV_write_lob(ZuvContext *ctx, OCILobLocator **lob, const unsigned char *bytes,
                  int32_t length);
/* Writes the text into the character LOB, stores its length and clears the
   bytes written. ZUV_set_xmltxt writes the XML text buffer's recorded length
   in AL32UTF8 and clears the whole buffer. */
int ZUV_set_shptxt(ZuvContext *ctx, char *text, OCILobLocator **clob, int32_t *length);
int ZUV_set_xmltxt(ZuvContext *ctx, char *text, OCILobLocator **clob, int32_t *length);
/* Reads the whole BLOB into POINTS (which 1) or POINTS2 (any other value),
   records the bytes read as the buffer's length and hands out its pointer. */
int ZUV_read_geometry_shape(ZuvContext *ctx, OCILobLocator *lob, unsigned char **out, int which);
/* Reads the whole character LOB into the text buffer, NUL-terminated after
   the bytes read (also recorded as the buffer's length). */
int ZUV_read_geometry_string(ZuvContext *ctx, OCILobLocator *clob, char **out);
/* Reads the whole BLOB into the XML blob buffer and records its length. */
int ZUV_read_xml_blob(ZuvContext *ctx, OCILobLocator *lob, unsigned char **out, int mode);
/* The text of the pending OCI error of the context's error handle, without
   its newline; MOX_MSG_NO_OCI_TEXT when there is none. Lives until the call
   ends. */
const char *ZUV_lastOciError(ZuvContext *ctx);

/* ---- Stored geometry and shape ----------------------------------------- */

/* Clears the record and writes its live tag. */
void MoxActivateShape(HxShape *shape);
/* 0, 20806 for units below 1, or a number of MoxHxToOracleError. */
int MoxMakeSpatialRef(double falseX, double falseY, double xyUnits, double falseZ, double zUnits,
                      double falseM, double mUnits, const char *description, HxCoordRef *ref);
/* The same, the description's systems kept for the session (0: none kept). */
int MoxMakeSpatialRefFor(double falseX, double falseY, double xyUnits, double falseZ, double zUnits,
                         double falseM, double mUnits, const char *description, uint64_t session,
                         HxCoordRef *ref);
/* Decodes a stored geometry into the feature, or into slot 1 to 4 when the
   feature is NULL. The bytes are read within what POINTS or POINTS2 holds
   when they lie there, else within the feature's compressed capacity. 0,
   -1 (growth raised, or a bad slot), 20007, 20602 or a mapped number. */
int MoxMakeShapeFromArgs(ZuvContext *ctx, int32_t numPoints, const unsigned char *bytes,
                         const void *unread1, const void *unread2, int slot, ZuvFeature *feature);
/* The attributes of a shape and, when bytes is not NULL, its compressed
   bytes in POINTS (*bytes set to them, *count their size). */
int MoxShapeGetParams(ZuvContext *ctx, ZuvFeature *feature, int type, ZuvGeometryAttrs *attrs,
                      unsigned char **bytes, int32_t *count);
int ZUV_shape_get_params(ZuvContext *ctx, int slot, int type, ZuvGeometryAttrs *attrs,
                         unsigned char **bytes, int32_t *count);
int ZUV_feature_buffer_size(ZuvFeature *feature, int32_t numPoints,
                            const HxParametricBlock *block, int flags, int parametricFlags,
                            int mode, int32_t *size);
/* SQL type codes: a base per geometry type plus 1 for M, 2 for Z. */
int MoxGetSqlType(int entity, int hasZ, int hasM, int *type);
int ZUV_get_shapetype(ZuvContext *ctx, ZuvFeature *feature, int *type);
int ZUV_map_shapetype_to_entity(int type, int *entity);
int MoxGetFunctionName(const char *name, const char **out);
int ZUV_IsEmptyNil(ZuvFeature *feature);
/* The requested type of a text constructor from its qualified name. */
int S_get_expected_type(const char *name, int *type);

/* The envelope clamp of a five-point rectangle in world coordinates. */
int is_envelope(const HxSimplePoint *points, int *orientation);
int ZUV_get_system_extent(HxCoordRef *ref, HxEnvelope *extent);
void ZUV_get_current_extent(HxCoordRef *ref, const HxSimplePoint *points, HxEnvelope *current);
void ZUV_update_envelope(HxCoordRef *ref, const HxEnvelope *system, const HxEnvelope *current,
                         int orientation, HxSimplePoint *points);

void ZUV_feature_free(ZuvFeature *feature);
void MoxShapeFree(ZuvContext *ctx, HxShape *shape);
void MoxFeatureFree(ZuvContext *ctx, ZuvFeature *feature);

/* ---- Well-known text ---------------------------------------------------- */

/* Parses the text and builds its shape in SHAPE1; 0 or a codec code. */
int YqSqlShapeFromText(ZuvContext *ctx, int requested, const char *text, int *type);
/* Appends the shape's text to the text buffer at *text (which may move). */
int YqSqlAsText(ZuvContext *ctx, ZuvFeature *feature, int entity, char **text);

/* ---- Ring work on the session workspace ---------------------------------- */

/* The geometry library's ring parse (mode 0: HxsVerrot, splitting, orienting
   and summing the area; 1: HxsParsePolys, splitting only), shell ordering
   (HxsOrderShells) and verification (HxsShapeVerify), run with their work
   blocks in the session workspace: the same steps and statuses, except -1
   after raising 20000 when workspace memory cannot be had. Once the
   workspace holds what a shape needs, a call on a shape of that size
   allocates nothing. Blocks the routines use never move while they are
   read. */
int S_ParsePolys(ZuvContext *ctx, HxShape *shape, int mode);
int S_OrderShells(ZuvContext *ctx, HxShape *shape);
HX_EXPORT int Hx_ShapeVerify(ZuvContext *ctx, HxShape *shape);
/* The library's staging (HxsStageShape) with its work block in the session
   workspace: -2000 for a shape that is neither line nor area before any
   workspace request, -1 after raising 20000 when the workspace cannot be
   had. The staged shape's work block is the workspace's own, valid until
   the next workspace request; the caller never releases it. */
HX_EXPORT int Hx_StageShape(ZuvContext *ctx, HxsStagedShape *staged, const HxIntEnvelope *window);

/* ---- Well-known binary ------------------------------------------------- */

/* Reads the length bytes of well-known binary at wkb into shape, which must
   be SHAPE1 with its coordinate reference set; *type receives the outer
   type code (also when a later step fails). 0, a geometry status, or -1
   after raising 20000 when SHAPE1 or the workspace cannot grow. */
int Hx_ShapeFromWkb(ZuvContext *ctx, const unsigned char *wkb, size_t length, int *type,
                    HxShape *shape);
/* Writes the shape as little-endian well-known binary into buffer (at most
   bufferSize bytes) and its size into *bytesWritten. typeCode -1 writes the
   ISO codes; another value is the outer code, and the elements of multi
   types get flag-bit codes. pointOrder goes to HxShapeGetAllPoints;
   swapXY not 0 exchanges x and y. 0, a geometry status, or -1 after
   raising 20000 when SHPOUT cannot grow. */
int Hx_ShapeToWkb(ZuvContext *ctx, HxShape *shape, int bufferSize, int typeCode, int pointOrder,
                  int swapXY, int *bytesWritten, unsigned char *buffer);

HX_EXTERN_C_END


#endif
