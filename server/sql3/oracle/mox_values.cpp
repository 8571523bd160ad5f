// Database numbers to and from C values, the spatial-reference block and
// the out-arguments of a result geometry.
#include <initializer_list>

#include "server/sql3/oracle/mox_call.h"

namespace {

// Raises the pending OCI error under 20001 when status is not 0.
int raise_on_failure(ZuvContext *ctx, int status) {
  // Success returns before ZUV_lastOciError is asked for anything, so a message is fetched only
  // for a call that has just failed.
  if (status == 0) return 0;
  // The OCI text is passed as an argument to "%s", so a percent sign inside it is not read as a
  // format.
  return ZUV_raise_application_error(ctx, MOX_E_CONTEXT_HANDLE, "%s", ZUV_lastOciError(ctx));
}

// Every code but OCI_SUCCESS becomes -1, OCI_SUCCESS_WITH_INFO included, so callers tell only 0
// from failure.
int status_of(sword s) { return s == OCI_SUCCESS ? 0 : -1; }

// The value comes by address with its width, which lets one helper serve 32-bit and 64-bit
// integers. The sign flag decides how those bytes are read: an int32_t of -1 passed as
// OCI_NUMBER_UNSIGNED is stored as 4294967295.
sword from_int(ZuvContext *ctx, OCINumber *number, int sign_flag, const void *value, uword size) {
  return OCINumberFromInt(ctx->errhp, value, size, static_cast<uword>(sign_flag), number);
}

// A size of 4 stores the value at float precision: 0.1 goes in as roughly 0.100000001. Other sizes
// are handed to OCI together with the address of the double.
sword from_real(ZuvContext *ctx, OCINumber *number, int size, double value) {
  if (size == static_cast<int>(sizeof(float))) {
    const float narrow = static_cast<float>(value);
    return OCINumberFromReal(ctx->errhp, &narrow, sizeof narrow, number);
  }
  return OCINumberFromReal(ctx->errhp, &value, static_cast<uword>(size), number);
}

// The setters take the address of a pointer, as getVersion does with &ctx->number. A null address
// becomes a null number instead of being dereferenced here.
OCINumber *designated(OCINumber **result) { return result != nullptr ? *result : nullptr; }

}  // namespace

extern "C" {

// The try forms return -1 and raise nothing, which leaves the choice of error to the caller; the
// forms without try raise the OCI text. A number outside the range of int32_t is a failure, not a
// wrapped value.
int ZUV_try_get_int(ZuvContext *ctx, const OCINumber *number, int32_t *out) {
  return status_of(OCINumberToInt(ctx->errhp, number, sizeof *out, OCI_NUMBER_SIGNED, out));
}

int ZUV_try_get_int64(ZuvContext *ctx, const OCINumber *number, int64_t *out) {
  return status_of(OCINumberToInt(ctx->errhp, number, sizeof *out, OCI_NUMBER_SIGNED, out));
}

// The size selects the precision of the conversion, while the result is a double either way. With
// size 4 the number is rounded to a float and then widened.
int ZUV_try_get_real(ZuvContext *ctx, const OCINumber *number, int size, double *out) {
  if (size == static_cast<int>(sizeof(float))) {
    // OCI writes four bytes here, so they need a float of their own; written straight into *out
    // they would fill only half of the double.
    float narrow = 0;
    if (OCINumberToReal(ctx->errhp, number, sizeof narrow, &narrow) != OCI_SUCCESS) return -1;
    *out = narrow;
    return 0;
  }
  // The service refuses every size but 4 and 8 before writing.
  return status_of(OCINumberToReal(ctx->errhp, number, static_cast<uword>(size), out));
}

int ZUV_get_int(ZuvContext *ctx, const OCINumber *number, int32_t *out) {
  return raise_on_failure(ctx, ZUV_try_get_int(ctx, number, out));
}

int ZUV_get_int64(ZuvContext *ctx, const OCINumber *number, int64_t *out) {
  return raise_on_failure(ctx, ZUV_try_get_int64(ctx, number, out));
}

int ZUV_get_real(ZuvContext *ctx, const OCINumber *number, int size, double *out) {
  return raise_on_failure(ctx, ZUV_try_get_real(ctx, number, size, out));
}

int ZUV_set_int(ZuvContext *ctx, OCINumber **result, int signFlag, int32_t value) {
  return raise_on_failure(
      ctx, status_of(from_int(ctx, designated(result), signFlag, &value, sizeof value)));
}

int ZUV_set_int64(ZuvContext *ctx, OCINumber **result, int signFlag, int64_t value) {
  return raise_on_failure(
      ctx, status_of(from_int(ctx, designated(result), signFlag, &value, sizeof value)));
}

int ZUV_set_real(ZuvContext *ctx, OCINumber **result, int size, double value) {
  return raise_on_failure(ctx, status_of(from_real(ctx, designated(result), size, value)));
}

// Stops at the first number that does not convert and returns -1 without raising. The block is
// built in a local and assigned at the end, so *out is unchanged on failure.
int ZUV_try_get_pls_spref(ZuvContext *ctx, const OCINumber *srid, const OCINumber *falseX,
                          const OCINumber *falseY, const OCINumber *xyUnits,
                          const OCINumber *falseZ, const OCINumber *zUnits,
                          const OCINumber *falseM, const OCINumber *mUnits,
                          const char *description, short descriptionInd, const OCINumber *unread,
                          ZuvSpatialRefArgs *out) {
  (void)unread;
  ZuvSpatialRefArgs args{};
  if (ZUV_try_get_int(ctx, srid, &args.srid) != 0) return -1;
  struct Real {
    const OCINumber *number;
    double *value;
  };
  const Real reals[] = {{falseX, &args.falseX}, {falseY, &args.falseY}, {xyUnits, &args.xyUnits},
                        {falseZ, &args.falseZ}, {zUnits, &args.zUnits}, {falseM, &args.falseM},
                        {mUnits, &args.mUnits}};
  for (const Real &r : reals)
    if (ZUV_try_get_real(ctx, r.number, sizeof(double), r.value) != 0) return -1;
  // A NULL description, by indicator or by pointer, is replaced by an empty string.
  args.description =
      descriptionInd != OCI_IND_NULL && description != nullptr ? description : "";
  args.session = ctx != nullptr ? ctx->session : 0;
  *out = args;
  return 0;
}

int ZUV_get_pls_spref(ZuvContext *ctx, const OCINumber *srid, const OCINumber *falseX,
                      const OCINumber *falseY, const OCINumber *xyUnits, const OCINumber *falseZ,
                      const OCINumber *zUnits, const OCINumber *falseM, const OCINumber *mUnits,
                      const char *description, short descriptionInd, const OCINumber *unread,
                      ZuvSpatialRefArgs *out) {
  return raise_on_failure(
      ctx, ZUV_try_get_pls_spref(ctx, srid, falseX, falseY, xyUnits, falseZ, zUnits, falseM,
                                 mUnits, description, descriptionInd, unread, out));
}

// Attributes go out first and the points last. A failure returns at once, and whatever was written
// before it stays written.
int ZUV_set_geometry(ZuvContext *ctx, const ZuvGeometryAttrs *attrs, OCINumber *numPoints,
                     short *numPointsInd, OCINumber *entity, OCINumber *minx, OCINumber *miny,
                     OCINumber *maxx, OCINumber *maxy, OCINumber *minz, short *minzInd,
                     OCINumber *maxz, short *maxzInd, OCINumber *minm, short *minmInd,
                     OCINumber *maxm, short *maxmInd, OCINumber *area, OCINumber *len,
                     const unsigned char *bytes, int32_t length, OCILobLocator **points,
                     short *pointsInd) {
  // These two helpers only report success; the error is raised in one place, conversion_failed,
  // with a fixed message in place of the OCI text.
  auto put_int = [ctx](OCINumber *n, int32_t v) {
    return from_int(ctx, n, OCI_NUMBER_SIGNED, &v, sizeof v) == OCI_SUCCESS;
  };
  auto put_real = [ctx](OCINumber *n, double v) {
    return from_real(ctx, n, sizeof v, v) == OCI_SUCCESS;
  };
  auto conversion_failed = [ctx] {
    return ZUV_raise_application_error(ctx, MOX_E_DATATYPE, "%s", MOX_MSG_TO_NUMBER);
  };
  // Both values must be 0. An empty polygon, with 0 points but entity 8, takes the other branch:
  // it keeps its entity and gets a count of 0 that is not NULL.
  if (attrs->numPoints == 0 && attrs->entity == 0) {
    // A nil geometry: the entity only, and NULL for the count and ranges.
    if (!put_int(entity, 0)) return conversion_failed();
    // The points indicator is not in this list because it follows the byte length further down, in
    // both branches.
    for (short *ind : {numPointsInd, minzInd, maxzInd, minmInd, maxmInd}) *ind = OCI_IND_NULL;
  } else {
    if (!put_int(numPoints, attrs->numPoints)) return conversion_failed();
    *numPointsInd = OCI_IND_NOTNULL;
    if (!put_int(entity, attrs->entity)) return conversion_failed();
    struct Real {
      OCINumber *number;
      double value;
    };
    const Real envelope[] = {
        {minx, attrs->minx}, {miny, attrs->miny}, {maxx, attrs->maxx}, {maxy, attrs->maxy}};
    for (const Real &r : envelope)
      if (!put_real(r.number, r.value)) return conversion_failed();
    // A range is written whole or not at all.
    struct Range {
      OCINumber *min;
      short *minInd;
      OCINumber *max;
      short *maxInd;
      double minValue, maxValue;
      bool null;
    };
    // One missing end makes the whole range NULL: minzNull 0 with maxzNull 1 sets both Z
    // indicators to OCI_IND_NULL.
    const Range ranges[] = {
        {minz, minzInd, maxz, maxzInd, attrs->minz, attrs->maxz,
         attrs->minzNull != 0 || attrs->maxzNull != 0},
        {minm, minmInd, maxm, maxmInd, attrs->minm, attrs->maxm,
         attrs->minmNull != 0 || attrs->maxmNull != 0},
    };
    for (const Range &r : ranges) {
      // The numbers of a NULL range are never converted, so its attribute values do not matter.
      // The indicators are set only after both ends have converted.
      if (!r.null && (!put_real(r.min, r.minValue) || !put_real(r.max, r.maxValue)))
        return conversion_failed();
      *r.minInd = *r.maxInd = r.null ? OCI_IND_NULL : OCI_IND_NOTNULL;
    }
    if (!put_real(area, attrs->area) || !put_real(len, attrs->len)) return conversion_failed();
  }
  if (length == 0) {
    *pointsInd = OCI_IND_NULL;
    return 0;
  }
  // The indicator turns to not NULL only once the bytes are written. A failed write returns -1
  // with no error raised at this level.
  if (ZUV_write_lob(ctx, points, bytes, length) != 0) return -1;
  *pointsInd = OCI_IND_NOTNULL;
  return 0;
}

}  // extern "C"
