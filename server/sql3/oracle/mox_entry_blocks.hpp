// What the accessor, generator and cell entry points share: the parameter
// lists of the spatial-reference and result-geometry blocks, the stored
// input geometry read into SHAPE1, the result written back, number
// arguments converted with the call's own message, and collection appends
// that can be taken back.
#pragma once

#include <cstdint>
#include <span>

#include "hxs_alloc.h"
#include "server/sql3/oracle/mox_block.hpp"
#include "server/sql3/oracle/mox_call.h"
#include "server/sql3/oracle/mox_call_args.hpp"
#include "server/sql3/oracle/mox_spatial_relations.h"

// The eleven arguments of a spatial-reference block, as parameters.
#define MOX_SPATIAL_REF_PARAMS                                                                \
  OCINumber *srid, OCINumber *falseX, OCINumber *falseY, OCINumber *xyUnits,                 \
      OCINumber *falseZ, OCINumber *zUnits, OCINumber *falseM, OCINumber *mUnits,             \
      char *description, short descriptionInd, OCINumber *srUnread
#define MOX_SPATIAL_REF_ARGS                                                              \
  mox::SpatialRefBlock {                                                                  \
    srid, falseX, falseY, xyUnits, falseZ, zUnits, falseM, mUnits, description,            \
        descriptionInd, srUnread                                                          \
  }

// The nineteen arguments of a result-geometry block, as parameters.
#define MOX_RESULT_PARAMS                                                                     \
  OCINumber *outNumPoints, short *outNumPointsInd, OCINumber *outEntity, OCINumber *outMinx,  \
      OCINumber *outMiny, OCINumber *outMaxx, OCINumber *outMaxy, OCINumber *outMinz,         \
      short *outMinzInd, OCINumber *outMaxz, short *outMaxzInd, OCINumber *outMinm,           \
      short *outMinmInd, OCINumber *outMaxm, short *outMaxmInd, OCINumber *outArea,           \
      OCINumber *outLen, OCILobLocator **outPoints, short *outPointsInd
#define MOX_RESULT_ARGS                                                                       \
  mox::ResultBlock {                                                                          \
    outNumPoints, outNumPointsInd, outEntity, outMinx, outMiny, outMaxx, outMaxy, outMinz,    \
        outMinzInd, outMaxz, outMaxzInd, outMinm, outMinmInd, outMaxm, outMaxmInd, outArea,   \
        outLen, outPoints, outPointsInd                                                       \
  }

#define MOX_MSG_ALLOCATING_MEMORY "Error allocating memory."

namespace mox {

struct SpatialRefBlock {
  OCINumber *srid, *falseX, *falseY, *xyUnits, *falseZ, *zUnits, *falseM, *mUnits;
  char *description;
  short descriptionInd;
  OCINumber *unread;
};

struct ResultBlock {
  OCINumber *numPoints;
  short *numPointsInd;
  OCINumber *entity, *minx, *miny, *maxx, *maxy, *minz;
  short *minzInd;
  OCINumber *maxz;
  short *maxzInd;
  OCINumber *minm;
  short *minmInd;
  OCINumber *maxm;
  short *maxmInd;
  OCINumber *area, *len;
  OCILobLocator **points;
  short *pointsInd;
};

// The block converted quietly; false after raising `number` with `message`.
inline bool convert_spatial_ref(ZuvContext *ctx, const SpatialRefBlock &b, int number,
                                const char *message, ZuvSpatialRefArgs *sr) {
  if (ZUV_try_get_pls_spref(ctx, b.srid, b.falseX, b.falseY, b.xyUnits, b.falseZ, b.zUnits,
                            b.falseM, b.mUnits, b.description, b.descriptionInd, b.unread,
                            sr) == 0)
    return true;
  raise_fixed(ctx->callCtx, number, message);
  return false;
}

inline bool real_arg(ZuvContext *ctx, const OCINumber *number, double *out, int error,
                     const char *message) {
  if (ZUV_try_get_real(ctx, number, sizeof(double), out) == 0) return true;
  raise_fixed(ctx->callCtx, error, message);
  return false;
}

// Writes a signed 4-byte integer into the result number; 0 or -1, nothing
// raised (the database error stays pending).
inline int try_set_int(ZuvContext *ctx, OCINumber *result, int32_t value) {
  return OCINumberFromInt(ctx->errhp, &value, sizeof value, OCI_NUMBER_SIGNED, result) ==
                 OCI_SUCCESS
             ? 0
             : -1;
}

inline int try_set_int64(ZuvContext *ctx, OCINumber *result, int64_t value) {
  return OCINumberFromInt(ctx->errhp, &value, sizeof value, OCI_NUMBER_SIGNED, result) ==
                 OCI_SUCCESS
             ? 0
             : -1;
}

inline int try_set_real(ZuvContext *ctx, OCINumber *result, double value) {
  return OCINumberFromReal(ctx->errhp, &value, sizeof value, result) == OCI_SUCCESS ? 0 : -1;
}

// Raises a database number with its table text; -1.
inline int raise_number(ZuvContext *ctx, int number) {
  char table[MOX_ERR_MSG_SIZE];
  MoxHxToSqlErrMsg(number, table);
  return ZUV_raise_application_error(ctx, number, "%s", table);
}

// Raises the database number of a geometry status; -1.
inline int raise_status(ZuvContext *ctx, int status) {
  const int number = MoxHxToOracleError(status);
  if (number == MOX_E_UNMAPPED)
    return ZUV_raise_application_error(ctx, number, MOX_MSG_UNMAPPED_STATUS, status);
  return raise_number(ctx, number);
}

// One number argument: an integer (i) or a real (d), and the message of its
// conversion failure.
struct NumberArg {
  const OCINumber *number;
  int32_t *i;
  double *d;
  const char *message;
};

inline bool convert_numbers(ZuvContext *ctx, std::span<const NumberArg> numbers) {
  for (const NumberArg &a : numbers) {
    const bool ok = a.i != nullptr ? int_arg(ctx, a.number, a.i, MOX_E_DATATYPE, a.message)
                                   : real_arg(ctx, a.number, a.d, MOX_E_DATATYPE, a.message);
    if (!ok) return false;
  }
  return true;
}

// The stored input of an entry point with a spatial-reference block.
struct ShapeInput {
  const SpatialRefBlock &sr;
  OCILobLocator *points;
  short pointsInd;
  bool readAfterRef;       // the BLOB is read only once the reference is built
  const char *refMessage;  // the reference not built
};

// The common steps before the shape is decoded: the points indicator, the
// BLOB read into POINTS, the srid, the block, the numbers in order and the
// call's reference; false after one raise.
inline bool prepare_shape1(ZuvContext *ctx, const ShapeInput &in,
                           std::span<const NumberArg> numbers, HxCoordRef *ref) {
  OCIExtProcContext *call = ctx->callCtx;
  if (in.pointsInd == OCI_IND_NULL) {
    raise_fixed(call, MOX_E_NULL_LOB, MOX_MSG_NULL_POINTS_LOB);
    return false;
  }
  unsigned char *bytes = nullptr;
  if (!in.readAfterRef && ZUV_read_geometry_shape(ctx, in.points, &bytes, 1) != 0) return false;
  if (in.sr.srid == nullptr) {
    raise_fixed(call, MOX_E_NULL_SRID, MOX_MSG_NULL_SRID_SHAPE1);
    return false;
  }
  ZuvSpatialRefArgs sr{};
  if (!convert_spatial_ref(ctx, in.sr, MOX_E_SPATIAL_REF, MOX_MSG_SPATIAL_REF_ARGS_SHAPE1, &sr) ||
      !convert_numbers(ctx, numbers))
    return false;
  if (make_spatial_ref(sr, ref) != 0) {
    raise_fixed(call, MOX_E_SPATIAL_REF, in.refMessage);
    return false;
  }
  ref->srid = sr.srid;
  return !in.readAfterRef || ZUV_read_geometry_shape(ctx, in.points, &bytes, 1) == 0;
}

// Decodes the stored geometry already read into POINTS into SHAPE1 under
// the call's reference; false after raising 20011 (or the growth error).
inline bool decode_shape1(ZuvContext *ctx, HxCoordRef *ref, const unsigned char *bytes,
                          int32_t numPoints, int32_t entity) {
  ZuvFeature &feature = ctx->slots[0].feature;
  feature.shape.coordRef = ref;
  feature.shape.entity = static_cast<int16_t>(entity);
  feature.shape.numPoints = numPoints;
  const bool nil = numPoints == 0 && entity == 0;  // nothing stored to decode
  const int rc =
      MoxMakeShapeFromArgs(ctx, numPoints, bytes, nullptr, nullptr, 1, nil ? &feature : nullptr);
  if (rc == 0) return true;
  if (rc != -1) raise_fixed(ctx->callCtx, MOX_E_GENERATE_SHAPE, MOX_MSG_GENERATE_SHAPE1);
  return false;
}

// Attributes and compressed bytes of the feature written into the result
// block: 0; -1 when a service raised; otherwise the number MoxShapeGetParams
// gave, nothing raised, for the caller to report.
inline int write_result(ZuvContext *ctx, ZuvFeature *feature, const ResultBlock &r,
                        int *stage = nullptr) {
  ZuvGeometryAttrs attrs{};
  unsigned char *bytes = nullptr;
  int32_t count = 0;
  if (stage) *stage = 0;
  if (const int rc = MoxShapeGetParams(ctx, feature, 0, &attrs, &bytes, &count); rc != 0)
    return rc;
  if (stage) *stage = 1;
  return ZUV_set_geometry(ctx, &attrs, r.numPoints, r.numPointsInd, r.entity, r.minx, r.miny,
                          r.maxx, r.maxy, r.minz, r.minzInd, r.maxz, r.maxzInd, r.minm, r.minmInd,
                          r.maxm, r.maxmInd, r.area, r.len, bytes, count, r.points, r.pointsInd);
}

// A feature of the entry point's own, live and empty in the reference;
// its arrays are the geometry library's and go with it.
struct OwnFeature {
  ZuvFeature feature{};
  explicit OwnFeature(HxCoordRef *ref, int16_t entity = 0) {
    MoxActivateShape(&feature.shape);
    feature.shape.coordRef = ref;
    feature.shape.entity = entity;
  }
  ~OwnFeature() {
    ZUV_feature_free(&feature);
    // A generated shape's parametric description goes with it.
    HxsFree(feature.shape.parametric);
    feature.shape.parametric = nullptr;
  }
  OwnFeature(const OwnFeature &) = delete;
  OwnFeature &operator=(const OwnFeature &) = delete;
  HxShape *shape() { return &feature.shape; }
};

// Appends integers to a collection the database passed, through the
// context's one number; what was appended can be trimmed again so that a
// failed call leaves no partial list.
class Appender {
 public:
  // The collection the database passed by reference (NULL: none).
  Appender(ZuvContext *ctx, OCIColl **coll) : ctx_(ctx), coll_(coll != nullptr ? *coll : nullptr) {}
  bool append(int64_t value) {
    return coll_ != nullptr &&
           OCINumberFromInt(ctx_->errhp, &value, sizeof value, OCI_NUMBER_SIGNED,
                            ctx_->number) == OCI_SUCCESS &&
           push();
  }
  bool append_real(double value) {
    return coll_ != nullptr &&
           OCINumberFromReal(ctx_->errhp, &value, sizeof value, ctx_->number) == OCI_SUCCESS &&
           push();
  }
  // Takes the last n appended elements back; false when the service refuses.
  bool trim(int64_t n) {
    if (n <= 0) return true;
    if (coll_ == nullptr || n > appended_) return false;
    if (OCICollTrim(ctx_->envhp, ctx_->errhp, static_cast<sb4>(n), coll_) != OCI_SUCCESS)
      return false;
    appended_ -= n;
    return true;
  }
  bool trim_all() { return trim(appended_); }
  int64_t appended() const { return appended_; }

 private:
  bool push() {
    if (OCICollAppend(ctx_->envhp, ctx_->errhp, ctx_->number, nullptr, coll_) != OCI_SUCCESS)
      return false;
    ++appended_;
    return true;
  }
  ZuvContext *ctx_;
  OCIColl *coll_;
  int64_t appended_ = 0;
};

// Raises 20001 with the pending database error of a failed service; -1.
inline int raise_service_failure(ZuvContext *ctx) {
  return ZUV_raise_application_error(ctx, MOX_E_CONTEXT_HANDLE, "%s", ZUV_lastOciError(ctx));
}

}  // namespace mox
