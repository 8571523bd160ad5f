// GeometryFromText and AsText: a stored geometry from well-known text, and
// the text of a stored geometry, each in one call of the agent.
#include <algorithm>
#include <cstdio>
#include <cstring>

#include "hxs_coordref.h"
#include "server/sql3/oracle/mox_block.hpp"
#include "server/sql3/oracle/mox_call_args.hpp"
#include "server/sql3/oracle/mox_call.h"
#include "server/sql3/oracle/mox_geometry_text.h"

namespace {

using mox::CallCoordRef;
using mox::make_spatial_ref;
using mox::spatial_ref_args;

// Characters of a UTF-8 text, continuation bytes not counted.
size_t characters(const char *text) {
  size_t n = 0;
  // A continuation byte has the form 10xxxxxx, which the mask 0xC0 reduces to 0x80. The two bytes
  // C3 A9 therefore count as one character.
  for (const char *p = text; *p != 0; ++p)
    if ((static_cast<unsigned char>(*p) & 0xC0) != 0x80) ++n;
  return n;
}

// Builds the message from the status's own text and number, and adds the user's text only when the
// status is an invalid text and that text is short enough. The limit is compared in characters,
// not bytes, and the finished message is passed as an argument rather than as the format, so a
// percent sign in it stays literal.
void raise_parse_failure(ZuvContext *ctx, int code, const char *text) {
  char table[MOX_ERR_MSG_SIZE];
  MoxHxToSqlErrMsg(code, table);
  char message[MOX_RAISE_BUFFER_SIZE];
  std::snprintf(message, sizeof message, MOX_MSG_SHAPE_FROM_TEXT, table, code);
  if (code == MOX_SQL_INVALID_TEXT && characters(text) < MOX_TEXT_ECHO_LIMIT)
    ZUV_raise_application_error(ctx, MOX_E_SHAPE_FROM_TEXT, MOX_MSG_SHAPE_FROM_TEXT_ECHO, message,
                                text);
  else
    ZUV_raise_application_error(ctx, MOX_E_SHAPE_FROM_TEXT, "%s", message);
}

}  // namespace

extern "C" {

// Reads the text into the context's text buffer, parses it into the shape of slot 0, derives the
// attributes and encoded points from that shape, and hands both to ZUV_set_geometry for the output
// arguments. A step that fails ends the call at once, so ZUV_OciTerminate is reached only after
// all of them have succeeded.
void GeometryFromText(OCIExtProcContext *callCtx, OCILobLocator *text, short textInd,
                      OCINumber *srid, OCINumber *falseX, OCINumber *falseY, OCINumber *xyUnits,
                      OCINumber *falseZ, OCINumber *zUnits, OCINumber *falseM, OCINumber *mUnits,
                      char *description, short descriptionInd, OCINumber *srUnread, OCINumber *,
                      OCINumber *numPoints, short *numPointsInd, OCINumber *entity,
                      OCINumber *minx, OCINumber *miny, OCINumber *maxx, OCINumber *maxy,
                      OCINumber *minz, short *minzInd, OCINumber *maxz, short *maxzInd,
                      OCINumber *minm, short *minmInd, OCINumber *maxm, short *maxmInd,
                      OCINumber *area, OCINumber *len, OCILobLocator **points, short *pointsInd) {
  ZuvContext *ctx = ZUV_init_ctx(callCtx);
  if (ctx == nullptr) return;
  // Stays alive across every early return below. It is declared before cref and so is destroyed
  // after it.
  const mox::CallEnd end_of_call(ctx);
  if (textInd == OCI_IND_NULL) {
    mox::raise_fixed(callCtx, MOX_E_NULL_LOB, MOX_MSG_NULL_GEOMETRY_STR_LOB);
    return;
  }
  char *wkt = nullptr;
  if (ZUV_read_geometry_string(ctx, text, &wkt) != 0) return;
  // This indicator is read as an input before it serves as an output: the caller has to set it to
  // not null on entry.
  if (*pointsInd == OCI_IND_NULL) {
    mox::raise_fixed(callCtx, MOX_E_NULL_LOB, MOX_MSG_NULL_POINTS_LOB);
    return;
  }
  ZuvSpatialRefArgs sr{};
  if (!spatial_ref_args(ctx, srid, falseX, falseY, xyUnits, falseZ, zUnits, falseM, mUnits,
                        description, descriptionInd, srUnread, &sr))
    return;
  // On entry entity holds the requested type. It has to be read before ZUV_set_geometry, which
  // receives the same argument among its outputs.
  int32_t requested = 0;
  if (ZUV_try_get_int(ctx, entity, &requested) != 0) {
    mox::raise_fixed(callCtx, MOX_E_DATATYPE, MOX_MSG_GEOMETRY_TYPE_ARG);
    return;
  }
  CallCoordRef cref;
  // The slot belongs to the context but borrows a reference on this frame, so the shape may be
  // used only while this call runs.
  HxShape &shape = ctx->slots[0].feature.shape;
  shape.coordRef = &cref.ref;
  if (make_spatial_ref(sr, &cref.ref) != 0) {
    mox::raise_fixed(callCtx, MOX_E_SPATIAL_REF, MOX_MSG_SPATIAL_REF_SHAPE1);
    return;
  }
  cref.ref.srid = sr.srid;

  int type = 0;
  // Text after an embedded NUL would go unread: such a text is invalid.
  if (std::strlen(wkt) != static_cast<size_t>(std::max(ctx->text.length, 0))) {
    // If seven bytes were read and the sixth is NUL, strlen gives 5 against a recorded length of 7
    // and the parser is not called. An echo shows only the five bytes before the NUL.
    raise_parse_failure(ctx, MOX_SQL_INVALID_TEXT, wkt);
    return;
  }
  if (const int rc = YqSqlShapeFromText(ctx, requested, wkt, &type); rc != 0) {
    raise_parse_failure(ctx, rc, wkt);
    return;
  }
  ZuvGeometryAttrs attrs{};
  // Passed by address below, so that the callee can hand back a different block if the buffer has
  // to grow.
  unsigned char *bytes = ctx->points.base;
  int32_t count = 0;
  if (const int rc = ZUV_shape_get_params(ctx, 1, type, &attrs, &bytes, &count); rc != 0) {
    if (rc == -1) return;  // raised where a buffer could not grow
    char table[MOX_ERR_MSG_SIZE];
    MoxHxToSqlErrMsg(rc, table);
    // The status itself is the error number here, whereas raise_parse_failure puts every status
    // under one fixed number.
    ZUV_raise_application_error(ctx, rc, "%s", table);
    return;
  }
  if (ZUV_set_geometry(ctx, &attrs, numPoints, numPointsInd, entity, minx, miny, maxx, maxy, minz,
                       minzInd, maxz, maxzInd, minm, minmInd, maxm, maxmInd, area, len, bytes,
                       count, points, pointsInd) != 0)
    return;
  ZUV_OciTerminate(ctx);
}

// Works the other way round: stored points are read and decoded into the shape of slot 0, written
// out as text in the context's text buffer, and copied from there into the caller's LOB. The text
// indicator must be not null on entry.
void AsText(OCIExtProcContext *callCtx, OCINumber *srid, OCINumber *falseX, OCINumber *falseY,
            OCINumber *xyUnits, OCINumber *falseZ, OCINumber *zUnits, OCINumber *falseM,
            OCINumber *mUnits, char *description, short descriptionInd, OCINumber *srUnread,
            OCINumber *numPoints, OCINumber *entity, OCILobLocator *points, short pointsInd,
            OCILobLocator **text, short *textInd) {
  ZuvContext *ctx = ZUV_init_ctx(callCtx);
  if (ctx == nullptr) return;
  const mox::CallEnd end_of_call(ctx);
  ZuvBuffer &out = ctx->text;
  // Text left from an earlier use must not pass for this call's result. The base is tested because
  // the buffer may not have been allocated yet.
  if (out.base != nullptr) out.base[0] = 0;
  if (*textInd == OCI_IND_NULL) {
    mox::raise_fixed(callCtx, MOX_E_NULL_LOB, MOX_MSG_NULL_SHPTEXT_LOB);
    return;
  }
  if (pointsInd == OCI_IND_NULL) {
    mox::raise_fixed(callCtx, MOX_E_NULL_LOB, MOX_MSG_NULL_POINTS_LOB);
    return;
  }
  unsigned char *bytes = nullptr;
  if (ZUV_read_geometry_shape(ctx, points, &bytes, 1) != 0) return;
  ZuvSpatialRefArgs sr{};
  if (!spatial_ref_args(ctx, srid, falseX, falseY, xyUnits, falseZ, zUnits, falseM, mUnits,
                        description, descriptionInd, srUnread, &sr))
    return;
  int32_t n = 0, kind = 0;
  if (ZUV_try_get_int(ctx, numPoints, &n) != 0) {
    mox::raise_fixed(callCtx, MOX_E_DATATYPE, MOX_MSG_NUMPTS_ARG);
    return;
  }
  if (ZUV_try_get_int(ctx, entity, &kind) != 0) {
    mox::raise_fixed(callCtx, MOX_E_DATATYPE, MOX_MSG_GEOMETRY_TYPE_ARG);
    return;
  }
  CallCoordRef cref;
  // The calls number the slots and points buffers from 1, the array from 0: the 1 passed to the
  // reader and the decoder means slots[0].
  ZuvFeature &feature = ctx->slots[0].feature;
  feature.shape.coordRef = &cref.ref;
  feature.shape.entity = static_cast<int16_t>(kind);
  feature.shape.numPoints = n;
  if (make_spatial_ref(sr, &cref.ref) != 0) {
    mox::raise_fixed(callCtx, MOX_E_SPATIAL_REF, MOX_MSG_SPATIAL_REF_SHAPE1);
    return;
  }
  // A nil geometry carries no points to decode.
  const bool nil = n == 0 && kind == 0;
  // The feature is passed only for a nil geometry. With n = 0 and kind = 0 it is given, while n =
  // 0 with any other kind passes null.
  if (const int rc = MoxMakeShapeFromArgs(ctx, n, bytes, nullptr, nullptr, 1,
                                          nil ? &feature : nullptr);
      rc != 0) {
    if (rc != -1) mox::raise_fixed(callCtx, MOX_E_GENERATE_SHAPE, MOX_MSG_GENERATE_SHAPE1);
    return;
  }
  char *txt = reinterpret_cast<char *>(out.base);
  if (const int rc = YqSqlAsText(ctx, &feature, kind, &txt); rc != 0) {
    // A status of -1 means the error has already been raised, and raising again would report it
    // twice.
    if (rc != -1) ZUV_raise_application_error(ctx, MOX_E_TEXT_FROM_SHAPE, MOX_MSG_TEXT_FROM_SHAPE, rc);
    return;
  }
  // An empty text fails here, because ZUV_write_lob refuses a length of 0. On success the text is
  // zeroed in the buffer and out.length keeps its byte count.
  if (ZUV_set_shptxt(ctx, txt, text, &out.length) != 0) return;
  *textInd = OCI_IND_NOTNULL;
  ZUV_OciTerminate(ctx);
}

}  // extern "C"
