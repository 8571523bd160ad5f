// Stored geometry to shape and back: the coordinate reference of a call,
// the decoding of a points BLOB into a slot or feature, the attributes and
// compressed bytes of a result, the SQL type codes, the envelope clamp and
// the release routines.
#include <strings.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>

#include "client/base/support/feature_codec.hpp"
#include "hx_generate.h"
#include "hxs_coordref.h"
#include "hxs_parts.h"
#include "hxs_shape.h"
#include "server/sql3/oracle/mox_block.hpp"
#include "server/sql3/oracle/mox_call.h"
#include "zuv_feature.h"
#include "zuv_parametric_xdr.h"
#include "zuv_varint.h"

namespace {

// Compression flags of a result: precision, Z, M and the annotation allowance.
constexpr int kCompressBase = 128;
constexpr int kCompressZ = 65536;
constexpr int kCompressM = 524288;
constexpr int kCompressAnno = 2097152;

// The highest system coordinate of 64-bit and of 32-bit grids, and the limit
// past which a current extent value is clamped.
constexpr double kSystemMax64 = 9007199254740991.0;
constexpr double kSystemMax32 = 2147483646.0;
// Each limit lies one above the highest system coordinate because a current extent value carries
// an extra 0.5: on a 32-bit grid the top coordinate 2147483646 arrives as 2147483646.5 and must
// still pass.
constexpr double kLimit64 = 9007199254740992.0;
constexpr double kLimit32 = 2147483647.0;

// A reference whose precision was not set counts as a 64-bit grid, so only an explicit 32-bit
// reference gets the lower bounds.
bool wide_grid(const HxCoordRef *ref) {
  return (ref->precisionFlags & (HX_PRECISION_64BIT | HX_PRECISION_NOT_SET)) != 0;
}

struct SqlBase {
  int entity;
  int base;
};
// Bases are four apart to leave room for the dimensions that MoxGetSqlType adds, 2 for Z and 1 for
// M: entity 264 with both becomes 24 + 2 + 1 = 27. Entities 2 and 4 share base 12, so the way back
// through kEntityOfBase yields 4 for either.
constexpr SqlBase kSqlBases[] = {{0, 4},    {1, 4},    {257, 8},  {2, 12},
                                 {4, 12},   {8, 16},   {258, 20}, {260, 20},
                                 {264, 24}};
// Boundary-operation type codes of ZUV_get_shapetype.
constexpr SqlBase kShapeTypeBases[] = {{0, 4},   {1, 4},    {257, 4},  {2, 8},  {4, 8},
                                       {258, 8}, {260, 8},  {8, 20},   {264, 20}};
// The entity of each SQL type base.
constexpr SqlBase kEntityOfBase[] = {{4, 1}, {8, 257}, {12, 4}, {16, 8}, {20, 260}, {24, 264}};

struct FunctionType {
  const char *name;
  int type;
};
// Type 0 is a valid answer here, so a caller of S_get_expected_type has to tell failure by the
// return code and not by the type.
constexpr FunctionType kConstructors[] = {
    {"ST_GeomFromText", 0},  {"ST_PointFromText", 4},  {"ST_LineFromText", 12},
    {"ST_PolyFromText", 16}, {"ST_MPointFromText", 8}, {"ST_MLineFromText", 20},
    {"ST_MPolyFromText", 24},
};

// The bytes of a stored geometry that may be read from `bytes` on.
int32_t readable_bytes(const ZuvContext *ctx, const ZuvFeature *f, const unsigned char *bytes) {
  // A pointer into one of the context's buffers is bounded by the bytes filled, not by the
  // capacity: with length 100 and a pointer 40 bytes in, 60 may be read. Bytes from elsewhere are
  // bounded by the feature's compressedCapacity, which its owner must have set; without a feature
  // nothing may be read.
  for (const ZuvBuffer *b : {&ctx->points, &ctx->points2}) {
    if (b->base == nullptr || bytes < b->base || bytes >= b->base + b->capacity) continue;
    const int64_t offset = bytes - b->base;
    return static_cast<int32_t>(std::max<int64_t>(0, b->length - offset));
  }
  return f != nullptr ? f->compressedCapacity : 0;
}

bool parametric_bytes(const zuv::FeatureHeader &header) {
  // The header keeps the shape flags shifted down by eight bits, hence the shifted mask. They
  // count only when their section is announced.
  return (header.sections & ZUV_SECTION_SHAPE_FLAGS) &&
         (header.shapeFlags & (HX_SHAPE_PARAMETRIC >> 8));
}

// Whether the stored body can hold the count: a body holds at least one
// byte a stored value; a parametric body describes at least that many
// points.
bool stored_count_fits(const zuv::FeatureHeader &header, const zuv::ByteReader &body,
                       int32_t count) {
  if (count < 0 || !body.ok()) return false;
  if (parametric_bytes(header)) return zuv::parametric_count_fits(count, body);
  // X and Y take at least one byte each, Z and M one more each, so a body with both needs no less
  // than 4 bytes a point.
  const std::size_t perPoint = 2 + ((header.sections & ZUV_SECTION_Z) ? 1 : 0) +
                               ((header.sections & ZUV_SECTION_M) ? 1 : 0);
  return zuv::count_fits(count, perPoint, body);
}

}  // namespace

extern "C" {

// Clears every field without releasing anything, so a shape that still owns arrays must be freed
// first. The coordinate reference is null afterwards and has to be set after this call, not before
// it.
void MoxActivateShape(HxShape *shape) {
  std::memset(shape, 0, sizeof *shape);
  std::memcpy(shape->tag, HX_SHAPE_TAG, sizeof shape->tag);
}

int MoxMakeSpatialRef(double falseX, double falseY, double xyUnits, double falseZ, double zUnits,
                      double falseM, double mUnits, const char *description, HxCoordRef *ref) {
  return MoxMakeSpatialRefFor(falseX, falseY, xyUnits, falseZ, zUnits, falseM, mUnits, description, 0, ref);
}

// Activates the reference, then sets XY, Z, M and the description in turn, stopping at the first
// failure. An invalid value from whichever step is reported as bad system units; other statuses go
// through the general mapping. A null or empty description is skipped.
int MoxMakeSpatialRefFor(double falseX, double falseY, double xyUnits, double falseZ, double zUnits,
                         double falseM, double mUnits, const char *description, uint64_t session,
                         HxCoordRef *ref) {
  MoxActivateCoordRef(ref);
  int rc = HxCoordRefSetXY(ref, falseX, falseY, xyUnits);
  if (rc == 0) rc = HxCoordRefSetZ(ref, falseZ, zUnits);
  if (rc == 0) rc = HxCoordRefSetM(ref, falseM, mUnits);
  if (rc == 0 && description != nullptr && description[0] != 0)
    rc = HxsCoordRefSetByDescriptionFor(ref, description, session);
  if (rc == HX_E_INVALID_VALUE) return MOX_E_INVALID_SYSTEM_UNITS;
  return rc == 0 ? 0 : MoxHxToOracleError(rc);
}

// Decodes into the given feature, or, when feature is null, into slot 1 to ZUV_SHAPE_SLOTS, which
// is grown to hold the points. Answers 0, a database number that the caller still has to raise, or
// -1 for a slot out of range or not grown; decode_into_slot raises nothing more on -1.
int MoxMakeShapeFromArgs(ZuvContext *ctx, int32_t numPoints, const unsigned char *bytes,
                         const void *, const void *, int slot, ZuvFeature *feature) {
  // A nil geometry has no bytes to decode, so this must come before the header is read. It applies
  // only to a feature passed in, which is why decode_into_slot hands over the slot's own feature
  // in this case.
  if (feature != nullptr && numPoints == 0 && feature->shape.entity == 0) {
    const int rc = HxShapeMakeNil(&feature->shape);
    return rc == 0 ? 0 : MoxHxToOracleError(rc);
  }
  ZuvFeature *f = feature;
  const int32_t length = readable_bytes(ctx, feature, bytes);
  // The header is read once: the count check, the sections kept and the
  // decoding all take it from here.
  zuv::FeatureHeader header;
  // An unreadable header shows up as a body that is not ok; the count check below then refuses it,
  // even for a count of 0.
  const zuv::ByteReader body = zuv::feature_body(bytes, length, header);
  // The count is checked against the bytes before a slot grows for it.
  if (!stored_count_fits(header, body, numPoints)) return MOX_E_OUT_OF_MEMORY;
  if (f == nullptr) {
    if (slot < 1 || slot > ZUV_SHAPE_SLOTS) return -1;
    if (ZUV_shape_allocate(ctx, slot, numPoints) != 0) return -1;
    f = &ctx->slots[slot - 1].feature;
  }
  f->shape.numPoints = numPoints;
  // The feature only borrows the bytes; ZUV_feature_free does not release them.
  f->compressed = const_cast<unsigned char *>(bytes);
  // Z and M arrays stay only for the sections the bytes hold.
  if (!(header.sections & ZUV_SECTION_Z)) f->shape.z = nullptr;
  // A null array is how shape_get_params later tells that a shape has no Z or M, so an array left
  // from the slot's growth would add a dimension to the result.
  if (!(header.sections & ZUV_SECTION_M)) f->shape.m = nullptr;
  if (zuv::uncompress_body(0, f, nullptr, header, body) != 0) return MOX_E_OUT_OF_MEMORY;
  // A stored empty geometry keeps its type in its entity argument and its
  // dimensions in the bytes; as a shape it is nil, with the Z and M arrays
  // the bytes announce.
  if (numPoints == 0 && !parametric_bytes(header)) HxsShapeMakeEmpty(&f->shape);
  return 0;
}

// Estimates the room for compressing a feature, from the parametric block if there is one and from
// the point count otherwise. For 100 points with Z and M: 8 + 1500 + 3000 + 500 + 1000 = 6008
// bytes. The sum is kept in 64 bits because 30 bytes a point passes the 32-bit range at about 72
// million points.
int ZUV_feature_buffer_size(ZuvFeature *feature, int32_t numPoints,
                            const HxParametricBlock *block, int flags, int, int,
                            int32_t *size) {
  int64_t bytes = 8;
  if (block != nullptr) {
    bytes += ZUV_parametric_xdr_size(block);
  } else {
    bytes += (flags & kCompressZ) ? 1500 + 30 * int64_t(numPoints) : 1000 + 20 * int64_t(numPoints);
    if (flags & kCompressM) bytes += 500 + 10 * int64_t(numPoints);
  }
  if (flags & kCompressAnno) bytes += 112;
  // A buffer the feature already has is kept if it exceeds the estimate by at least 8 bytes, and
  // its full capacity is answered. shape_get_params clears the pointer beforehand and so gets the
  // fresh estimate.
  if (feature != nullptr && feature->compressed != nullptr &&
      feature->compressedCapacity >= bytes + 8) {
    *size = feature->compressedCapacity;
    return 0;
  }
  if (bytes > mox::kMaxBlockBytes) return MOX_E_OUT_OF_MEMORY;
  *size = static_cast<int32_t>(bytes);
  return 0;
}

}  // extern "C"

namespace {

// Where the compressed bytes are built before they are copied to the points buffer: Storage is a
// heap block freed at the end of shape_get_params, ShapeBuffer a block obtained through the
// context and not freed there.
enum class Bytes { Storage, ShapeBuffer };

// Fills the attributes and, when bytes is not null, compresses the shape and copies the outcome
// into the context's points buffer. The pointer handed out belongs to that buffer and lasts only
// until it is refilled or replaced.
int shape_get_params(ZuvContext *ctx, ZuvFeature *f, ZuvGeometryAttrs *a, unsigned char **bytes,
                     int32_t *count, Bytes where) {
  std::memset(a, 0, sizeof *a);
  HxShape *shape = &f->shape;
  // An empty geometry keeps zeros for envelope, area and length, and only its Z and M bounds are
  // marked NULL (-1). Asking the library for its extent is avoided.
  if (ZUV_IsEmptyNil(f)) {
    a->minzNull = a->maxzNull = a->minmNull = a->maxmNull = -1;
  } else {
    int entity = 0, n = 0;
    if (int rc = HxShapeGetType(shape, &entity); rc != 0) return MoxHxToOracleError(rc);
    if (int rc = HxShapeGetNumPoints(shape, 0, 0, &n); rc != 0) return MoxHxToOracleError(rc);
    const bool wantLength = entity == 2 || entity == 4 || entity == 258 || entity == 260 ||
                            entity == 8 || entity == 264;
    const bool wantArea = entity == 8 || entity == 264;
    // Points pass with a length and area of 0; an entity that is neither point, line nor area ends
    // here.
    if (!wantLength && entity != 1 && entity != 257) return MOX_E_UNMAPPED;
    HxEnvelope env{};
    if (int rc = HxShapeGetExtent(shape, 0, &env); rc != 0) return MoxHxToOracleError(rc);
    a->minzNull = a->maxzNull = a->minmNull = a->maxmNull = -1;
    if (shape->z != nullptr) {
      if (int rc = HxShapeGetZRange(shape, 0, &a->minz, &a->maxz); rc != 0)
        return MoxHxToOracleError(rc);
      a->minzNull = a->maxzNull = 0;
    }
    if (shape->m != nullptr) {
      if (int rc = HxShapeGetMRange(shape, 0, &a->minm, &a->maxm); rc != 0)
        return MoxHxToOracleError(rc);
      // Measures that are all missing have no range: its bounds are NULL.
      if (std::isfinite(a->minm) && std::isfinite(a->maxm)) a->minmNull = a->maxmNull = 0;
    }
    if (wantArea)
      if (int rc = HxShapeGetArea(shape, 0, &a->area); rc != 0) return MoxHxToOracleError(rc);
    if (wantLength)
      if (int rc = HxShapeGetLength(shape, 0, &a->len); rc != 0) return MoxHxToOracleError(rc);
    a->minx = env.xmin;
    a->miny = env.ymin;
    a->maxx = env.xmax;
    a->maxy = env.ymax;
  }
  a->numPoints = shape->numPoints;
  a->entity = shape->entity;
  // Without a bytes argument only the attributes are wanted, and the feature's compressed fields
  // stay untouched.
  if (bytes == nullptr) return 0;

  const int flags = kCompressBase | (shape->z != nullptr ? kCompressZ : 0) |
                    (shape->m != nullptr ? kCompressM : 0);
  // The compressed pointer may still be the borrowed input set by MoxMakeShapeFromArgs. Were it
  // kept, the free at the end could hit a block this function did not allocate.
  f->compressedCapacity = 0;
  f->compressed = nullptr;
  f->annotation = nullptr;
  f->cad = nullptr;
  int rc = 0;
  if (where == Bytes::Storage) {
    if (ZUV_comp_feature_alloc(f, shape->numPoints, flags, 0) != 0 ||
        ZUV_feature_compress(f, flags) != 0)
      rc = MOX_E_OUT_OF_MEMORY;
  } else {
    int32_t size = 0;
    if ((rc = ZUV_feature_buffer_size(f, shape->numPoints, nullptr, flags, 0, 0, &size)) != 0)
      return rc;
    unsigned char *block = nullptr;
    if (ZUV_alloc_shape_buffer(ctx, size, &block) != 0) return -1;
    f->compressed = block;
    f->compressedCapacity = size;
    if (ZUV_feature_compress(f, flags) != 0) rc = MOX_E_OUT_OF_MEMORY;
  }
  if (rc == 0) {
    // The size actually written replaces the estimate here, so the points buffer grows only when
    // the real bytes do not fit.
    const int32_t total = ZUV_get_compressed_buffer_size(f);
    ZuvBuffer &p = ctx->points;
    if (total > p.capacity) {
      if (!mox::replace(ctx, &p.base, &p.capacity, total, 1)) {
        // The pointer is taken again from the base after a replacement, failed or not, since the
        // old block may no longer be there.
        p.ptr = p.base;
        rc = mox::raise_fixed(ctx->callCtx, MOX_E_CONTEXT,
                              where == Bytes::Storage ? MOX_MSG_NO_POINTS_RESULT
                                                      : MOX_MSG_NO_SHAPE_BUFFER);
      }
      p.ptr = p.base;
    }
    if (rc == 0) {
      std::memcpy(p.ptr, f->compressed, size_t(total));
      *bytes = p.ptr;
      *count = total;
    }
  }
  // Runs after a failed compression or copy too, so the heap block is released on those ways out
  // as well. The fields are then cleared so that the feature keeps no pointer to it.
  if (where == Bytes::Storage) std::free(f->compressed);
  f->compressed = nullptr;
  f->compressedCapacity = 0;
  return rc;
}

}  // namespace

extern "C" {

int MoxShapeGetParams(ZuvContext *ctx, ZuvFeature *feature, int, ZuvGeometryAttrs *attrs,
                      unsigned char **bytes, int32_t *count) {
  return shape_get_params(ctx, feature, attrs, bytes, count, Bytes::Storage);
}

int ZUV_shape_get_params(ZuvContext *ctx, int slot, int, ZuvGeometryAttrs *attrs,
                         unsigned char **bytes, int32_t *count) {
  if (slot < 1 || slot > ZUV_SHAPE_SLOTS) return -1;
  return shape_get_params(ctx, &ctx->slots[slot - 1].feature, attrs, bytes, count,
                          Bytes::ShapeBuffer);
}

int MoxGetSqlType(int entity, int hasZ, int hasM, int *type) {
  for (const SqlBase &r : kSqlBases)
    if (r.entity == entity) {
      *type = r.base + (hasZ ? 2 : 0) + (hasM ? 1 : 0);
      return 0;
    }
  return MOX_E_UNMAPPED;
}

// Differs from MoxGetSqlType in its codes, where single and multiple kinds share a base, and in
// its failures, which are SQL error numbers rather than database ones.
int ZUV_get_shapetype(ZuvContext *, ZuvFeature *feature, int *type) {
  int entity = 0;
  if (int rc = HxShapeGetType(&feature->shape, &entity); rc != 0) return MoxHxToSqlError(rc);
  for (const SqlBase &r : kShapeTypeBases)
    if (r.entity == entity) {
      *type = r.base + (ZUV_comp_feature_has_3D(feature) ? 2 : 0) +
              (ZUV_comp_feature_has_measure(feature) ? 1 : 0);
      return 0;
    }
  return MOX_SQL_UNMAPPED;
}

// Returns the type unchanged whether or not it is known; an unknown type shows only as entity
// 1000. Type 18 lies in 16 to 19 and gives entity 8.
int ZUV_map_shapetype_to_entity(int type, int *entity) {
  *entity = 1000;
  // In this table the field named entity holds the SQL type base and the field named base holds
  // the entity.
  for (const SqlBase &r : kEntityOfBase)
    if (type >= r.entity && type <= r.entity + 3) *entity = r.base;
  return type;
}

// Cuts at the first dot, so a name with two dots keeps its second part and all that follows. The
// answer points into name and lives no longer than it; a name without a dot is refused.
int MoxGetFunctionName(const char *name, const char **out) {
  const char *dot = std::strchr(name, '.');
  if (dot == nullptr) return MOX_E_UNMAPPED;
  *out = dot + 1;
  return 0;
}

int S_get_expected_type(const char *name, int *type) {
  const char *bare = nullptr;
  if (MoxGetFunctionName(name, &bare) != 0) return MOX_E_UNMAPPED;
  for (const FunctionType &r : kConstructors)
    if (strcasecmp(bare, r.name) == 0) {
      *type = r.type;
      return 0;
    }
  return MOX_E_UNMAPPED;
}

int ZUV_IsEmptyNil(ZuvFeature *feature) {
  const HxShape &s = feature->shape;
  if (s.entity == 0) return 1;
  // A parametric shape is defined by its parameters and may have no points without being empty.
  return s.numPoints == 0 && !ZUV_comp_feature_is_parametric(feature) ? 1 : 0;
}

// ---- Envelope clamp ------------------------------------------------------

int is_envelope(const HxSimplePoint *p, int *orientation) {
  // Needs five points. The comparisons are exact, so a slightly rotated rectangle is refused.
  // Orientation 0 means the first edge runs along X, as in (0,0) (4,0) (4,3) (0,3) (0,0);
  // orientation 1 means it runs along Y.
  if (p[4].x != p[0].x) return 0;
  if (p[0].x == p[3].x && p[0].y == p[1].y && p[1].x == p[2].x && p[2].y == p[3].y) {
    *orientation = 0;
    return 1;
  }
  if (p[0].x == p[1].x && p[0].y == p[3].y && p[3].x == p[2].x && p[1].y == p[2].y) {
    *orientation = 1;
    return 1;
  }
  return 0;
}

// World bounds of the grid from coordinate 1 to the top. With falseX -400 and 1000 units on a
// 32-bit grid, X runs from -399.999 to 2147083.646. Units of zero or less answer -1 before the
// division and leave extent unwritten.
int ZUV_get_system_extent(HxCoordRef *ref, HxEnvelope *extent) {
  const double top = wide_grid(ref) ? kSystemMax64 : kSystemMax32;
  if (ref->xyUnits <= 0) return -1;
  extent->xmin = 1 / ref->xyUnits + ref->falseX;
  extent->ymin = 1 / ref->xyUnits + ref->falseY;
  extent->xmax = top / ref->xyUnits + ref->falseX;
  extent->ymax = top / ref->xyUnits + ref->falseY;
  return 0;
}

// The rectangle's sides in grid units, with the half that rounding adds but without truncation.
// p[0] has to be the lower left corner and p[2] the upper right one, which holds the same places
// in both orientations.
void ZUV_get_current_extent(HxCoordRef *ref, const HxSimplePoint *p, HxEnvelope *c) {
  c->xmin = (p[0].x - ref->falseX) * ref->xyUnits + 0.5;
  c->ymin = (p[0].y - ref->falseY) * ref->xyUnits + 0.5;
  c->xmax = (p[2].x - ref->falseX) * ref->xyUnits + 0.5;
  c->ymax = (p[2].y - ref->falseY) * ref->xyUnits + 0.5;
}

// Moves each side that lies off the grid to the system bound of that side, using the orientation
// from is_envelope to find the corners on it. Both corners of a side move together, and p[4]
// follows p[0], so the ring stays closed and its edges parallel to the axes.
void ZUV_update_envelope(HxCoordRef *ref, const HxEnvelope *system, const HxEnvelope *c,
                         int orientation, HxSimplePoint *p) {
  const double limit = wide_grid(ref) ? kLimit64 : kLimit32;
  auto out = [&](double v) { return v <= 0 || v > limit; };
  const bool o1 = orientation == 1;
  if (out(c->xmin)) p[0].x = p[4].x = p[o1 ? 1 : 3].x = system->xmin;
  if (out(c->ymin)) p[0].y = p[4].y = p[o1 ? 3 : 1].y = system->ymin;
  if (out(c->xmax)) p[o1 ? 2 : 1].x = p[o1 ? 3 : 2].x = system->xmax;
  if (out(c->ymax)) p[o1 ? 1 : 2].y = p[o1 ? 2 : 3].y = system->ymax;
}

// ---- Release ----------------------------------------------------------------

void ZUV_feature_free(ZuvFeature *feature) {
  // Releases what the library and the heap hold for the feature, nulling the annotation and CAD
  // pointers so that a second call does not free them twice.
  feature->compressedCapacity = 0;
  HxsShapeFree(&feature->shape);
  if (ZuvAnnotation *a = feature->annotation) {
    HxShapeFree(a->placement);
    HxShapeFree(a->leader);
    std::free(a->symbol);
    std::free(a);
    feature->annotation = nullptr;
  }
  if (ZuvCadRecord *c = feature->cad) {
    std::free(c->bytes);
    std::free(c);
    feature->cad = nullptr;
  }
}

// Counterpart for shapes whose arrays came from the context's memory, unlike ZUV_feature_free.
// Only the three arrays go; the point count, the coordinate reference and the structure itself are
// left to the caller.
void MoxShapeFree(ZuvContext *ctx, HxShape *shape) {
  for (void **p : {reinterpret_cast<void **>(&shape->points), reinterpret_cast<void **>(&shape->z),
                   reinterpret_cast<void **>(&shape->m)}) {
    mox::release(ctx, *p);
    *p = nullptr;
  }
}

void MoxFeatureFree(ZuvContext *ctx, ZuvFeature *feature) { MoxShapeFree(ctx, &feature->shape); }

}  // extern "C"
