// Reader of polygon records whose rings the caller vouches for: no parsing,
// ordering or verification, only reversal, hole attachment and envelope.
#include <algorithm>
#include <cstdint>
#include <cstring>

#include "hx_binary.h"
#include "hx_status.h"
#include "hxs_kernel.h"
#include "hxs_parts.h"
#include "hxs_shape.h"
#include "qv_util.h"
#include "shape/src/formats/shape_binary_reader.hpp"

namespace {

using namespace hx::formats::binary;

constexpr HxSimpleIntPoint kSeparator{-1, 0};

// z and m are null when the shape lacks them, and are then skipped. The range is from up to, but
// not including, from + count.
template <typename T>
void reverseRange(T *values, int from, int count) {
  if (values != nullptr) std::reverse(values + from, values + from + count);
}

// Moves the points from..end one place back, over the separator before them.
void shiftBack(HxShape *shape, int from, int end) {
  // from must be at least 1. The ranges overlap, hence memmove. end lies past the ring's own
  // separator, so that moves along and still ends the joined part.
  const size_t k = static_cast<size_t>(end - from);
  std::memmove(shape->points + from - 1, shape->points + from, k * sizeof(HxSimpleIntPoint));
  if (shape->z) std::memmove(shape->z + from - 1, shape->z + from, k * sizeof(int64_t));
  if (shape->m) std::memmove(shape->m + from - 1, shape->m + from, k * sizeof(int64_t));
}

}  // namespace

// Makes one pass with the ranges held in locals, and stores envelope, Z and M ranges only when
// every check has passed. The multipart bit and the zeroed separator ordinates are written earlier
// and remain if the coordinate check then fails.
extern "C" int S_Nvelop(HxShape *shape) {
  if (shape->numPoints < 1) return HX_E_TOO_FEW_POINTS;
  if (shape->points == nullptr) return HX_E_NULL_ARGUMENT;
  if (HxsIsSeparator(&shape->points[0])) return HX_E_INVALID_PART_SEPARATOR;
  // The ranges start from the first vertex, so a separator there had to be refused above.
  HxIntEnvelope env{shape->points[0].x, shape->points[0].y, shape->points[0].x, shape->points[0].y};
  int64_t zMin = shape->z ? shape->z[0] : 0, zMax = zMin;
  // -1 marks a missing measure. Such values are passed over, and both limits stay -1 if no vertex
  // has one.
  int64_t mMin = -1, mMax = -1;
  bool separator = false;
  int partSize = 0;
  for (int i = 0; i < shape->numPoints; ++i) {
    const HxSimpleIntPoint &p = shape->points[i];
    if (HxsIsSeparator(&p)) {
      // A closed triangle takes four points, its first one repeated. Two separators in a row leave
      // partSize at 0 and fail here too.
      if (partSize < 4) return HX_E_TOO_FEW_POINTS;
      partSize = 0;
      separator = true;
      if (shape->z) shape->z[i] = 0;
      if (shape->m) shape->m[i] = 0;
      continue;
    }
    ++partSize;
    env.xmin = std::min(env.xmin, p.x);
    env.ymin = std::min(env.ymin, p.y);
    env.xmax = std::max(env.xmax, p.x);
    env.ymax = std::max(env.ymax, p.y);
    if (shape->z) {
      zMin = std::min(zMin, shape->z[i]);
      zMax = std::max(zMax, shape->z[i]);
    }
    if (shape->m && shape->m[i] != -1) {
      mMin = mMin == -1 ? shape->m[i] : std::min(mMin, shape->m[i]);
      mMax = mMax == -1 ? shape->m[i] : std::max(mMax, shape->m[i]);
    }
  }
  // The last part has no separator after it, so it is checked here; a trailing separator fails as
  // an empty part.
  if (partSize < 4) return HX_E_TOO_FEW_POINTS;
  if (separator) {
    shape->entity = static_cast<int16_t>(shape->entity | HX_ENTITY_MULTIPART);
  } else {
    shape->entity = static_cast<int16_t>(shape->entity & ~HX_ENTITY_MULTIPART);
  }
  if (env.xmin < 0 || env.ymin < 0) return HX_E_COORD_OUT_OF_BOUNDS;
  shape->envelope = env;
  shape->zMin = zMin;
  shape->zMax = zMax;
  shape->mMin = mMin;
  shape->mMax = mMax;
  HxsShapeSetExtentFlag(shape, 1);
  return 0;
}

namespace {

int readTrusted(const unsigned char *record, size_t length, HxShape *shape) {
  if (!HxsShapeIsActive(shape)) return HX_E_INVALID_SHAPE_OBJECT;
  if (S_ShapeIsReadOnly(shape)) return HX_E_READ_ONLY;
  if (record == nullptr || shape->coordRef == nullptr) return HX_E_NULL_ARGUMENT;
  // From here on the old content is gone, and a later error does not bring it back.
  HxsShapeMakeEmpty(shape);
  shape->entity = HX_ENTITY_AREA;
  // The record is read in the byte order of the host.
  Cursor c(record, length, qv_is_little_endian() ? 1 : 0);
  int32_t code;
  if (int rc = c.integers(1, &code)) return rc;
  const CodeRow *row = findCode(code);
  if (row == nullptr || row->kind != Kind::Polygon) return HX_E_INVALID_ENTITY_TYPE;
  PartLayout l;
  if (int rc = readParts(c, *row, &l)) return rc;
  if (int rc = prepareArrays(shape, *row, l)) return rc;
  // starts holds one entry more than there are rings, since the last ring's count is s[parts] -
  // s[parts - 1].
  const int32_t *s = l.starts.get();
  int at = 0;  // where the next ring goes
  int holes = 0;
  for (int i = 0; i < l.parts; ++i) {
    const int count = s[i + 1] - s[i];
    if (int rc = readRunInto(*row, l, shape, at, count)) return rc;
    // The last ring gets a separator too, so the arrays need room for l.points + l.parts entries;
    // numPoints leaves that last one out.
    shape->points[at + count] = kSeparator;
    // Points, z and m are reversed over the same range, so each vertex keeps its ordinates and the
    // separator stays in place.
    reverseRange(shape->points, at, count);
    reverseRange(shape->z, at, count);
    reverseRange(shape->m, at, count);
    // The sign is taken after the reversal: negative means a hole. A lone ring is kept whatever
    // its sign.
    const double area = HxsShellArea(shape->points + at, shape->points + at + count - 1);
    if (area < 0.0 && l.parts > 1) {
      // A hole in first place has no part to join, and shifting it would write before the start of
      // the arrays.
      if (i == 0) return HX_E_INVALID_OUTER_SHELL;
      // A hole joins the part before it over that part's separator.
      shiftBack(shape, at, at + count + 1);
      --at;
      ++holes;
    }
    // After a ring of 5, at is 6. A hole of 4 is read to 6..9, shifted to 5..8 with its separator
    // at 9, and the next ring starts at 10.
    at += count + 1;
  }
  // Rings of 5, 4 and 4 points with one hole give 13 + 3 - 1 - 1 = 14: the 13 vertices and one
  // separator between the two parts.
  shape->numPoints = l.points + l.parts - holes - 1;
  if (int rc = S_Nvelop(shape)) return rc;
  const int outer = l.parts - holes;
  shape->entity = static_cast<int16_t>(outer > 1 ? HX_ENTITY_AREA | HX_ENTITY_MULTIPART : HX_ENTITY_AREA);
  shape->flags = static_cast<int16_t>(shape->flags | HX_SHAPE_AREA_UNVERIFIED);
  return 0;
}

}  // namespace

extern "C" {

int HxShapePolygonFromTrustedBinary(const unsigned char *record, HxShape *shape) {
  // With no length given, SIZE_MAX leaves the cursor without a real limit, so the caller must
  // supply a complete record.
  return readTrusted(record, SIZE_MAX, shape);
}

int HxShapePolygonFromTrustedBinaryLen(const unsigned char *record, size_t length, HxShape *shape) {
  return readTrusted(record, length, shape);
}

}  // extern "C"
