// GeomFromShape, GetShape and AsBinary: stored geometries from shape binary
// or well-known binary, checked against the type the SQL constructor
// promises; the point count of a stored geometry; and its well-known binary.
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <initializer_list>

#include "hx_binary.h"
#include "hx_wkb.h"
#include "hxs_shape.h"
#include "server/sql3/oracle/mox_call_args.hpp"
#include "server/sql3/oracle/mox_geometry_binary.h"
#include "server/sql3/oracle/mox_wkb.hpp"
#include "shape/src/formats/shape_binary_codes.hpp"

namespace {

using mox::CallCoordRef;

// Function codes: seven requested types over shape binary, the same seven
// over well-known binary.
constexpr int kRequestedTypes[] = {0, 4, 12, 16, 8, 20, 24};
constexpr int kCodesPerFormat = 7;

// The requested type and the format of a function code; false outside 1 to
// 14.
bool S_get_expected_type(int code, int *type, bool *wkb) {
  if (code < 1 || code > 2 * kCodesPerFormat) return false;
  *wkb = code > kCodesPerFormat;
  *type = kRequestedTypes[(code - 1) % kCodesPerFormat];
  return true;
}

// What each requested type accepts: its shape-binary type codes, whether a
// shape binary may hold one part only, the well-known-binary kind (in all
// four families) and the constructor named in a mismatch.
struct Acceptance {
  int requested;
  int binaryCodes[5];
  bool onePart;
  uint32_t wkbKind;
  const char *mismatch;
};
constexpr Acceptance kAccepted[] = {
    {4, {0, 1, 9, 11, 21}, false, mox::wkb::kPoint, "WKB shape is %s operator (ST_PointFromWkb)"},
    {8, {0, 8, 18, 20, 28}, false, mox::wkb::kMultiPoint,
     "WKB shape is %s operator (ST_MPointFromWkb)"},
    {12, {0, 3, 10, 13, 23}, true, mox::wkb::kLineString,
     "WKB shape is %s operator (ST_LineFromWkb)"},
    {16, {0, 5, 15, 19, 25}, true, mox::wkb::kPolygon, "WKB shape is %s operator (ST_PolyFromWkb)"},
    {20, {0, 3, 10, 13, 23}, false, mox::wkb::kMultiLineString,
     "WKB shape is %s operator (ST_MLineFromWkb)"},
    {24, {0, 5, 15, 19, 25}, false, mox::wkb::kMultiPolygon,
     "WKB shape is %s operator (ST_MPolyFromWkb)"},
};
constexpr const char *kWkbTypeNames[] = {"PointWKB",  "LineWKB",  "PolygonWKB",
                                         "MPointWKB", "MLineWKB", "MPolyWKB"};

const Acceptance *acceptance(int requested) {
  for (const Acceptance &a : kAccepted)
    if (a.requested == requested) return &a;
  return nullptr;
}

// Shape-binary codes of points and multipoints, whose parts are not counted.
bool is_point_code(int code) {
  for (int requested : {4, 8})
    for (int c : acceptance(requested)->binaryCodes)
      if (c != 0 && c == code) return true;
  return false;
}

// 0, MOX_E_TOO_MANY_PARTS, or the count's failure as an SQL-layer code.
int count_parts(HxShape *shape, bool one_part) {
  int parts = 0, rings = 0;
  if (const int rc = HxShapeGetNumParts(shape, &parts, &rings); rc != 0) return MoxHxToSqlError(rc);
  return one_part && parts > 1 ? MOX_E_TOO_MANY_PARTS : 0;
}

int S_get_sql_type_from_binary(int requested, int code, HxShape *shape) {
  if (requested == 0) return is_point_code(code) ? 0 : count_parts(shape, false);
  const Acceptance *a = acceptance(requested);
  if (a == nullptr) return MOX_E_TYPE_MISMATCH;
  for (int c : a->binaryCodes)
    if (c == code) return a->onePart ? count_parts(shape, true) : 0;
  return MOX_E_TYPE_MISMATCH;
}

int S_get_sql_type_from_wkb(int requested, int code) {
  if (requested == 0) return 0;
  const Acceptance *a = acceptance(requested);
  mox::wkb::Type t;
  if (a != nullptr && code >= 0 && mox::wkb::decode(static_cast<uint32_t>(code), &t) &&
      t.kind == a->wkbKind)
    return 0;
  return MOX_E_TYPE_MISMATCH;
}

// The mismatch text of a well-known-binary input: its plain kind's name,
// or "Invalid WKB Type" for every other code, in the requested type's form.
void S_get_type_mismatch(int requested, int code, char *text, size_t size) {
  const char *name = code >= 1 && code <= 6 ? kWkbTypeNames[code - 1] : "Invalid WKB Type";
  const Acceptance *a = acceptance(requested);
  if (a == nullptr)
    std::snprintf(text, size, "%s", "Invalid WKB operator");
  else
    std::snprintf(text, size, a->mismatch, name);
}

void raise_binary_failure(ZuvContext *ctx, int code, const char *mismatch) {
  if (code == MOX_E_TYPE_MISMATCH) {
    ZUV_raise_application_error(ctx, MOX_E_SHAPE_FROM_BINARY, MOX_MSG_BINARY_TYPE_MISMATCH,
                                mismatch);
    return;
  }
  char table[MOX_ERR_MSG_SIZE];
  MoxHxToSqlErrMsg(code, table);
  ZUV_raise_application_error(ctx, MOX_E_SHAPE_FROM_BINARY, MOX_MSG_SHAPE_FROM_BINARY, table,
                              code);
}

// Decodes the BLOB into SHAPE1 and checks it against the requested type:
// 0, -1 when an error was raised already, or the database number of the
// failure (the mismatch text filled for 20608).
int decode_and_check(ZuvContext *ctx, bool wkb, int requested, const unsigned char *bytes,
                     size_t length, char *mismatch, size_t size) {
  HxShape *shape = &ctx->slots[0].feature.shape;
  int type = 0;
  if (wkb) {
    const int rc = Hx_ShapeFromWkb(ctx, bytes, length, &type, shape);
    if (rc == -1) return -1;
    if (rc != 0) return MoxHxToOracleError(rc);
    const int check = S_get_sql_type_from_wkb(requested, type);
    if (check == MOX_E_TYPE_MISMATCH) S_get_type_mismatch(requested, type, mismatch, size);
    return check;
  }
  // A record with Z or M values gets SHAPE1's own Z and M storage, as the
  // well-known-binary reader does; otherwise the reader adds arrays of the
  // slot's whole capacity for them on every call.
  if (length >= 4) {
    const auto code = static_cast<int32_t>(uint32_t(bytes[0]) | uint32_t(bytes[1]) << 8 |
                                           uint32_t(bytes[2]) << 16 | uint32_t(bytes[3]) << 24);
    const auto *row = hx::formats::binary::findCode(code);
    if (row != nullptr && (row->hasZ || row->hasM) &&
        ZUV_shape_allocate_zm(ctx, 1, 0, row->hasZ ? 1 : 0, row->hasM ? 1 : 0) != 0)
      return -1;
  }
  if (const int rc = HxShapeFromBinaryLen(bytes, length, &type, shape); rc != 0)
    return MoxHxToOracleError(rc);
  return S_get_sql_type_from_binary(requested, type, shape);
}

// A result's attributes and bytes from SHAPE1, then its out-arguments; false
// once an error was raised.
bool attrs_and_bytes(ZuvContext *ctx, ZuvGeometryAttrs *attrs, unsigned char **bytes,
                     int32_t *count) {
  const int rc = ZUV_shape_get_params(ctx, 1, 0, attrs, bytes, count);
  if (rc == 0) return true;
  if (rc == -1) return false;  // raised where a buffer could not grow
  char table[MOX_ERR_MSG_SIZE];
  MoxHxToSqlErrMsg(rc, table);
  ZUV_raise_application_error(ctx, rc, "%s", table);
  return false;
}

// A stored geometry's arguments: its points BLOB read into POINTS, the
// spatial-reference block, and its entity and point count, each failure
// raised once with the entry point's text; false then.
struct StoredArgs {
  unsigned char *bytes = nullptr;
  ZuvSpatialRefArgs sr{};
  int32_t entity = 0, numPoints = 0;
};
struct ArgTexts {
  const char *entity, *numPoints;
};

bool read_stored_args(ZuvContext *ctx, OCILobLocator *points, OCINumber *srid, OCINumber *falseX,
                      OCINumber *falseY, OCINumber *xyUnits, OCINumber *falseZ, OCINumber *zUnits,
                      OCINumber *falseM, OCINumber *mUnits, char *description,
                      short descriptionInd, OCINumber *srUnread, OCINumber *entity,
                      OCINumber *numPoints, const ArgTexts &texts, StoredArgs *out) {
  return ZUV_read_geometry_shape(ctx, points, &out->bytes, 1) == 0 &&
         mox::spatial_ref_args(ctx, srid, falseX, falseY, xyUnits, falseZ, zUnits, falseM, mUnits,
                               description, descriptionInd, srUnread, &out->sr) &&
         mox::int_arg(ctx, entity, &out->entity, MOX_E_DATATYPE, texts.entity) &&
         mox::int_arg(ctx, numPoints, &out->numPoints, MOX_E_DATATYPE, texts.numPoints);
}

// Writes the LOB and raises nothing: AsBinary raises its own text once.
bool write_lob_quietly(ZuvContext *ctx, OCILobLocator **lob, const unsigned char *bytes,
                       int32_t length) {
  if (length <= 0) return false;
  ub4 amount = static_cast<ub4>(length);
  return OCILobWrite(ctx->svchp, ctx->errhp, lob != nullptr ? *lob : nullptr, &amount, 1,
                     const_cast<unsigned char *>(bytes), amount, OCI_ONE_PIECE, nullptr, nullptr,
                     ctx->charsetId, SQLCS_IMPLICIT) == OCI_SUCCESS;
}

// AsBinary of an empty geometry: the empty form of the stored entity's
// type with the dimensions its bytes keep (a point's is NaN ordinates, the
// others' a count of 0), and the empty collection for nil. false once an
// error was raised.
bool write_empty(ZuvContext *ctx, int kind, const HxShape &shape, OCILobLocator **wkb,
                 short *wkbInd) {
  using namespace mox::wkb;
  const uint32_t plain = kind == HX_ENTITY_NIL ? kCollection : kind_of_entity(kind);
  if (plain == 0) {
    mox::raise_fixed(ctx->callCtx, MOX_E_SHAPE_TO_WKB, MOX_MSG_SHAPE_TO_WKB);
    return false;
  }
  const Type t{plain, plain != kCollection && shape.z != nullptr,
               plain != kCollection && shape.m != nullptr};
  unsigned char bytes[kHeaderBytes + 4 * kDoubleBytes];
  unsigned char *p = bytes;
  *p++ = kLittleEndian;
  const auto code = static_cast<int32_t>(t.iso());
  HxPutInteger(&p, HX_BYTE_ORDER_LITTLE, 1, &code);
  if (plain == kPoint) {
    const double nan[4] = {NAN, NAN, NAN, NAN};
    HxPutDouble(&p, HX_BYTE_ORDER_LITTLE, t.dims(), nan);
  } else {
    const int32_t none = 0;
    HxPutInteger(&p, HX_BYTE_ORDER_LITTLE, 1, &none);
  }
  if (!write_lob_quietly(ctx, wkb, bytes, static_cast<int32_t>(p - bytes))) {
    mox::raise_fixed(ctx->callCtx, MOX_E_DATATYPE, MOX_MSG_WKB_WRITE);
    return false;
  }
  *wkbInd = OCI_IND_NOTNULL;
  return true;
}

}  // namespace

extern "C" {

void GeomFromShape(OCIExtProcContext *callCtx, OCINumber *code, OCILobLocator *blob, short blobInd,
                   OCINumber *srid, OCINumber *falseX, OCINumber *falseY, OCINumber *xyUnits,
                   OCINumber *falseZ, OCINumber *zUnits, OCINumber *falseM, OCINumber *mUnits,
                   char *description, short descriptionInd, OCINumber *srUnread,
                   OCINumber *numPoints, OCINumber *entity, OCINumber *minx, OCINumber *miny,
                   OCINumber *maxx, OCINumber *maxy, OCINumber *minz, short *minzInd,
                   OCINumber *maxz, short *maxzInd, OCINumber *minm, short *minmInd,
                   OCINumber *maxm, short *maxmInd, OCINumber *area, OCINumber *len,
                   OCILobLocator **points, short *pointsInd) {
  ZuvContext *ctx = ZUV_init_ctx(callCtx);
  if (ctx == nullptr) return;
  const mox::CallEnd end_of_call(ctx);
  if (blobInd == OCI_IND_NULL || blob == nullptr) {
    mox::raise_fixed(callCtx, MOX_E_NULL_LOB, MOX_MSG_NULL_WKB_LOB);
    return;
  }
  unsigned char *bytes = nullptr;
  if (ZUV_read_geometry_shape(ctx, blob, &bytes, 1) != 0) return;
  const size_t length = static_cast<size_t>(ctx->points.length);
  ZuvSpatialRefArgs sr{};
  if (!mox::spatial_ref_args(ctx, srid, falseX, falseY, xyUnits, falseZ, zUnits, falseM, mUnits,
                             description, descriptionInd, srUnread, &sr))
    return;
  int32_t function = 0;
  if (ZUV_get_int(ctx, code, &function) != 0) return;
  int requested = 0;
  bool wkb = false;
  if (!S_get_expected_type(function, &requested, &wkb)) {
    ZUV_raise_application_error(ctx, MOX_E_GEOMETRY_OPERATION, MOX_MSG_BAD_FUNCTION_CODE,
                                function);
    return;
  }
  CallCoordRef cref;
  HxShape &shape = ctx->slots[0].feature.shape;
  shape.coordRef = &cref.ref;
  if (mox::make_spatial_ref(sr, &cref.ref) != 0) {
    mox::raise_fixed(callCtx, MOX_E_SPATIAL_REF, MOX_MSG_SPATIAL_REF_SHAPE1);
    return;
  }
  cref.ref.srid = sr.srid;
  mox::SortCacheRelease release{&shape};

  char mismatch[MOX_ERR_MSG_SIZE] = "";
  const int rc = decode_and_check(ctx, wkb, requested, bytes, length, mismatch, sizeof mismatch);
  if (rc != 0) {
    if (rc != -1) raise_binary_failure(ctx, rc, mismatch);
    return;
  }
  ZuvGeometryAttrs attrs{};
  unsigned char *out = ctx->points.base;
  int32_t count = 0;
  if (!attrs_and_bytes(ctx, &attrs, &out, &count)) return;
  // The wrapper passes no indicator for the point count.
  short numPointsInd = OCI_IND_NOTNULL;
  if (ZUV_set_geometry(ctx, &attrs, numPoints, &numPointsInd, entity, minx, miny, maxx, maxy, minz,
                       minzInd, maxz, maxzInd, minm, minmInd, maxm, maxmInd, area, len, out, count,
                       points, pointsInd) != 0)
    return;
  ZUV_OciTerminate(ctx);
}

void GetShape(OCIExtProcContext *callCtx, OCINumber *entity, OCINumber *numPoints,
              OCILobLocator *points, short pointsInd, OCINumber *srid, OCINumber *falseX,
              OCINumber *falseY, OCINumber *xyUnits, OCINumber *falseZ, OCINumber *zUnits,
              OCINumber *falseM, OCINumber *mUnits, char *description, short descriptionInd,
              OCINumber *srUnread, OCINumber *result, short *resultInd) {
  ZuvContext *ctx = ZUV_init_ctx(callCtx);
  if (ctx == nullptr) return;
  const mox::CallEnd end_of_call(ctx);
  if (pointsInd == OCI_IND_NULL || points == nullptr) {
    mox::raise_fixed(callCtx, MOX_E_NULL_LOB, MOX_MSG_NULL_WKB_LOB);
    return;
  }
  StoredArgs a;
  if (!read_stored_args(ctx, points, srid, falseX, falseY, xyUnits, falseZ, zUnits, falseM, mUnits,
                        description, descriptionInd, srUnread, entity, numPoints,
                        {MOX_MSG_SHAPE_ENTITY_ARG, MOX_MSG_SHAPE_NUMPTS_ARG}, &a))
    return;
  const int32_t kind = a.entity, n = a.numPoints;
  CallCoordRef cref;
  ZuvFeature &feature = ctx->slots[0].feature;
  HxShape &shape = feature.shape;
  shape.coordRef = &cref.ref;
  if (mox::make_spatial_ref(a.sr, &cref.ref) != 0) {
    mox::raise_fixed(callCtx, MOX_E_SPATIAL_REF, MOX_MSG_SPATIAL_REF_SHAPE1);
    return;
  }
  mox::SortCacheRelease release{&shape};
  // A nil geometry carries no points to decode: it counts none.
  shape.entity = static_cast<int16_t>(kind);
  const bool nil = n == 0 && kind == 0;
  if (const int rc = MoxMakeShapeFromArgs(ctx, n, a.bytes, nullptr, nullptr, 1,
                                          nil ? &feature : nullptr);
      rc != 0) {
    if (rc != -1)
      ZUV_raise_application_error(ctx, MOX_E_SHAPE_FROM_BINARY, MOX_MSG_SHAPE_FROM_BINARY_CODE, rc);
    return;
  }
  shape.entity = static_cast<int16_t>(kind);
  int count = 0;
  if (const int rc = HxShapeGetNumPoints(&shape, 0, 0, &count); rc != 0) {
    ZUV_raise_application_error(ctx, MOX_E_SHAPE_FROM_BINARY, MOX_MSG_SHAPE_FROM_BINARY_CODE,
                                MoxHxToOracleError(rc));
    return;
  }
  if (ZUV_set_int(ctx, &result, OCI_NUMBER_SIGNED, count) != 0) return;
  *resultInd = OCI_IND_NOTNULL;
  ZUV_OciTerminate(ctx);
}

void AsBinary(OCIExtProcContext *callCtx, OCINumber *srid, OCINumber *falseX, OCINumber *falseY,
              OCINumber *xyUnits, OCINumber *falseZ, OCINumber *zUnits, OCINumber *falseM,
              OCINumber *mUnits, char *description, short descriptionInd, OCINumber *srUnread,
              OCINumber *entity, OCINumber *numPoints, OCILobLocator *points, short pointsInd,
              OCILobLocator **wkb, short *wkbInd) {
  ZuvContext *ctx = ZUV_init_ctx(callCtx);
  if (ctx == nullptr) return;
  const mox::CallEnd end_of_call(ctx);
  if (*wkbInd == OCI_IND_NULL) {
    mox::raise_fixed(callCtx, MOX_E_NULL_LOB, MOX_MSG_NULL_WKB_LOB);
    return;
  }
  if (pointsInd == OCI_IND_NULL) {
    mox::raise_fixed(callCtx, MOX_E_NULL_LOB, MOX_MSG_NULL_POINTS_LOB);
    return;
  }
  StoredArgs a;
  if (!read_stored_args(ctx, points, srid, falseX, falseY, xyUnits, falseZ, zUnits, falseM, mUnits,
                        description, descriptionInd, srUnread, entity, numPoints,
                        {MOX_MSG_GEOMETRY_TYPE_ARG, MOX_MSG_NUMPTS1_ARG}, &a))
    return;
  const int32_t kind = a.entity, n = a.numPoints;
  CallCoordRef cref;
  HxShape &shape = ctx->slots[0].feature.shape;
  shape.coordRef = &cref.ref;
  shape.entity = static_cast<int16_t>(kind);
  mox::SortCacheRelease release{&shape};
  if (mox::make_spatial_ref(a.sr, &cref.ref) != 0) {
    mox::raise_fixed(callCtx, MOX_E_SPATIAL_REF, MOX_MSG_SPATIAL_REF_SHAPE1);
    return;
  }
  // Every count is decoded against the stored bytes, as AsText and
  // GetShape do: a negative one, or one the bytes do not hold, raises.
  ZuvFeature &feature = ctx->slots[0].feature;
  const bool nil = n == 0 && kind == 0;
  if (const int rc = MoxMakeShapeFromArgs(ctx, n, a.bytes, nullptr, nullptr, 1,
                                          nil ? &feature : nullptr);
      rc != 0) {
    if (rc != -1) mox::raise_fixed(callCtx, MOX_E_GENERATE_SHAPE, MOX_MSG_GENERATE_SHAPE1);
    return;
  }
  if (ZUV_IsEmptyNil(&feature)) {
    if (write_empty(ctx, kind, shape, wkb, wkbInd)) ZUV_OciTerminate(ctx);
    return;
  }
  // A stored multipart geometry whose shape lost the multipart bit.
  if ((shape.entity & HX_ENTITY_MULTIPART) == 0 && shape.entity != HX_ENTITY_NIL &&
      (kind == 257 || kind == 258 || kind == 260 || kind == 264))
    shape.entity = static_cast<int16_t>(shape.entity | HX_ENTITY_MULTIPART);

  int size = 0;
  if (HxShapeGetWkbSize(&shape, &size) != 0 || size <= 0) {
    mox::raise_fixed(callCtx, MOX_E_SHAPE_SIZE, MOX_MSG_WKB_SIZE);
    return;
  }
  ZuvBuffer &out = ctx->points2;
  const mox::Grow grown = mox::grow(ctx, &out.base, &out.capacity, size, 1);
  if (grown != mox::Grow::Reused) out.ptr = out.base;
  if (grown == mox::Grow::Failed) {
    mox::raise_fixed(callCtx, MOX_E_MEMORY, MOX_MSG_NO_WKB_BUFFER);
    return;
  }
  int written = 0;
  if (const int rc = Hx_ShapeToWkb(ctx, &shape, size, -1, 2, 0, &written, out.ptr); rc != 0) {
    if (rc != -1) mox::raise_fixed(callCtx, MOX_E_SHAPE_TO_WKB, MOX_MSG_SHAPE_TO_WKB);
    return;
  }
  if (!write_lob_quietly(ctx, wkb, out.ptr, written)) {
    mox::raise_fixed(callCtx, MOX_E_DATATYPE, MOX_MSG_WKB_WRITE);
    return;
  }
  *wkbInd = OCI_IND_NOTNULL;
  ZUV_OciTerminate(ctx);
}

}  // extern "C"
