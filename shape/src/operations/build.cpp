// Areas and paths built from the segments of a line. The segments are
// indexed and traced by polygon assembly; traced rings are collected, with
// their Z and M where the line has them, and grouped into outer rings with
// the holes they hold; open paths are appended to the output as they come.
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>

#include "hx_shape_edit.h"
#include "hxs_alloc.h"
#include "hxs_constructive.h"
#include "hxs_kernel.h"
#include "hxs_parts.h"
#include "hxs_verify.h"
#include "operations.hpp"
#include "shape/src/core/generate_common.hpp"
#include "shape/src/core/value_arrays.hpp"

namespace {

using namespace hxs::ops;

// One traced ring of the build.
struct HxBuildShell {
  HxSimpleIntPoint *points = nullptr; // own copy
  int64_t *z = nullptr, *m = nullptr; // own copies, where the line has them
  int32_t count = 0;
  int32_t group = 0;   // the part the ring goes to; 0 for none yet
  double area = 0;     // signed: positive for an outer ring
  HxIntEnvelope envelope{};
  HxShape *staged = nullptr; // the ring as an area, made on first use
  HxsStagedShape staging{};
};

struct HxBuildShellList {
  int32_t capacity = 0;
  int32_t count = 0;
  int32_t outers = 0;
  HxBuildShell *shells = nullptr;
  HxCoordRef *ref = nullptr; // the output's, for staged rings
  bool z = false, m = false;  // whether rings keep Z, M
};

void S_FreeShells(HxBuildShellList *list) {
  for (int i = 0; i < list->count; ++i) {
    HxBuildShell &s = list->shells[i];
    HxsFree(s.points);
    HxsFree(s.z);
    HxsFree(s.m);
    if (s.staged != nullptr) {
      HxsFree(s.staging.workBlock);
      HxShapeFree(s.staged);
    }
  }
  HxsFree(list->shells);
  HxBuildShellList emptied{};
  emptied.ref = list->ref;
  emptied.z = list->z;
  emptied.m = list->m;
  *list = emptied;
}

struct ShellListGuard {
  HxBuildShellList list;
  ~ShellListGuard() { S_FreeShells(&list); }
};

// The Z and M of a traced point, where it has them.
inline int64_t zOf(const HxIntPoint &p) { return p.z; }
inline int64_t mOf(const HxIntPoint &p) { return p.m; }
inline int64_t zOf(const HxSimpleIntPoint &) { return hxs::kMissingZ; }
inline int64_t mOf(const HxSimpleIntPoint &) { return hxs::kMissingM; }
inline HxSimpleIntPoint xyOf(const HxIntPoint &p) { return {p.x, p.y}; }
inline HxSimpleIntPoint xyOf(const HxSimpleIntPoint &p) { return p; }

// A copy of one coordinate of the points, or null (and true) where the
// rings keep none of it.
template <class Point, class Get>
bool copyValues(bool wanted, const Point *points, int count, Get get, int64_t **out) {
  *out = nullptr;
  if (!wanted) return true;
  size_t bytes;
  if (!hxs::blockBytes(static_cast<size_t>(count), sizeof(int64_t), &bytes)) return false;
  *out = static_cast<int64_t *>(HxsMalloc(bytes));
  if (*out == nullptr) return false;
  for (int i = 0; i < count; ++i) (*out)[i] = get(points[i]);
  return true;
}

template <class Point>
int S_SaveShell(void *context, const Point *points, int count, double area) {
  auto *list = static_cast<HxBuildShellList *>(context);
  if (count < 1) return HX_OK;
  if (list->count == list->capacity) {
    const int64_t capacity = std::max<int64_t>(4, 2 * int64_t{list->capacity});
    size_t bytes;
    if (capacity > INT32_MAX || !hxs::blockBytes(static_cast<size_t>(capacity), sizeof(HxBuildShell), &bytes))
      return HX_E_NO_MEMORY;
    auto *grown = static_cast<HxBuildShell *>(HxsRealloc(list->shells, bytes, 0));
    if (grown == nullptr) return HX_E_NO_MEMORY;
    list->shells = grown;
    list->capacity = static_cast<int32_t>(capacity);
  }
  size_t bytes;
  if (!hxs::blockBytes(static_cast<size_t>(count), sizeof(HxSimpleIntPoint), &bytes)) return HX_E_NO_MEMORY;
  auto *copy = static_cast<HxSimpleIntPoint *>(HxsMalloc(bytes));
  if (copy == nullptr) return HX_E_NO_MEMORY;
  for (int i = 0; i < count; ++i) copy[i] = xyOf(points[i]);
  HxBuildShell s;
  s.points = copy;
  const auto z = [](const Point &p) { return zOf(p); };
  const auto m = [](const Point &p) { return mOf(p); };
  if (!copyValues(list->z, points, count, z, &s.z) || !copyValues(list->m, points, count, m, &s.m)) {
    HxsFree(copy);
    HxsFree(s.z);
    return HX_E_NO_MEMORY;
  }
  s.count = count;
  s.area = area;
  s.envelope = {points[0].x, points[0].y, points[0].x, points[0].y};
  for (int i = 1; i < count; ++i) {
    s.envelope.xmin = std::min(s.envelope.xmin, points[i].x);
    s.envelope.ymin = std::min(s.envelope.ymin, points[i].y);
    s.envelope.xmax = std::max(s.envelope.xmax, points[i].x);
    s.envelope.ymax = std::max(s.envelope.ymax, points[i].y);
  }
  list->shells[list->count++] = s;
  if (area > 0) ++list->outers;
  return HX_OK;
}

// Absolute area ascending.
bool S_CompareShells1(const HxBuildShell &a, const HxBuildShell &b) { return std::fabs(a.area) < std::fabs(b.area); }
// Group ascending, then signed area descending: the outer ring first, then
// its holes from the smallest.
bool S_CompareShells2(const HxBuildShell &a, const HxBuildShell &b) {
  return a.group != b.group ? a.group < b.group : a.area > b.area;
}

bool holds(const HxIntEnvelope &outer, const HxIntEnvelope &inner) {
  return outer.xmin <= inner.xmin && outer.ymin <= inner.ymin && inner.xmax <= outer.xmax && inner.ymax <= outer.ymax;
}

// 1 when the ring, staged once as an area with the output's reference and
// kind, holds the point; 0 when not; or a status.
int ringHolds(HxBuildShell &ring, const HxSimpleIntPoint &p, HxCoordRef *ref, int16_t entity) {
  if (ring.staged == nullptr) {
    HxShape *shape = nullptr;
    if (int rc = HxShapeCreate(ref, &shape)) return rc;
    ring.staged = shape;
    if (int rc = HxsShapeAllocate(shape, ring.count, 0, 0)) return rc;
    std::memcpy(shape->points, ring.points, static_cast<size_t>(ring.count) * sizeof(HxSimpleIntPoint));
    shape->numPoints = ring.count;
    shape->entity = entity;
    shape->envelope = ring.envelope;
    HxsShapeSetExtentFlag(shape, 1);
    ring.staging.shape = shape;
    if (int rc = HxsStageShape(&ring.staging, nullptr)) return rc;
  }
  return HxsPointInArea(&p, &ring.staging);
}

// Gives each hole the position (from 1) of the smallest outer ring after it
// in area order that holds it.
int groupHoles(HxBuildShellList *list, HxShape *out) {
  HxBuildShell *shells = list->shells;
  std::stable_sort(shells, shells + list->count, S_CompareShells1);
  for (int i = 0; i < list->count; ++i) {
    HxBuildShell &s = shells[i];
    if (s.area >= 0) {
      s.group = i + 1;
      continue;
    }
    const HxSimpleIntPoint a = s.points[0], b = s.points[s.count > 1 ? 1 : 0];
    const HxSimpleIntPoint mid{(a.x + b.x) / 2, (a.y + b.y) / 2};
    for (int j = i + 1; j < list->count; ++j) {
      HxBuildShell &r = shells[j];
      if (r.area < 0 || !holds(r.envelope, s.envelope)) continue;
      const int in = ringHolds(r, mid, out->coordRef, out->entity);
      if (in < 0) return in;
      if (in == 1) {
        s.group = j + 1;
        break;
      }
    }
  }
  std::stable_sort(shells, shells + list->count, S_CompareShells2);
  return HX_OK;
}

int S_FlushShells(HxBuildShellList *list, HxShape *out) {
  if (list->count == 0) return HX_E_INVALID_CLOSURE;
  if (list->outers == 0) return HX_E_INVALID_SHAPE;
  int64_t total = list->outers - 1;
  for (int i = 0; i < list->count; ++i) total += list->shells[i].count;
  if (total > INT32_MAX) return HX_E_NO_MEMORY;
  if (int rc = HxsShapeAllocate(out, static_cast<int>(total), list->z ? 1 : 0, list->m ? 1 : 0)) return rc;

  HxBuildShell *shells = list->shells;
  const bool holes = list->count > list->outers;
  if (list->outers == 1) {
    // The outer ring first, the holes after it in their order.
    if (shells[0].area < 0) {
      int first = 1;
      while (shells[first].area < 0) ++first;
      std::swap(shells[0], shells[first]);
    }
    for (int i = 0; i < list->count; ++i) shells[i].group = 1;
  } else if (!holes) {
    for (int i = 0; i < list->count; ++i) shells[i].group = i + 1;
  } else if (int rc = groupHoles(list, out)) {
    return rc;
  }

  int at = 0;
  const auto values = [&](int64_t *to, const int64_t *from, int n) {
    if (to != nullptr) std::memcpy(to + at, from, static_cast<size_t>(n) * sizeof(int64_t));
  };
  for (int i = 0; i < list->count; ++i) {
    if (i > 0 && shells[i].group != shells[i - 1].group) {
      if (out->z) out->z[at] = hxs::kMissingZ;
      if (out->m) out->m[at] = hxs::kMissingM;
      out->points[at++] = kSeparator;
      out->entity = static_cast<int16_t>(out->entity | HX_ENTITY_MULTIPART);
    }
    const HxBuildShell &r = shells[i];
    std::memcpy(out->points + at, r.points, static_cast<size_t>(r.count) * sizeof(HxSimpleIntPoint));
    values(list->z ? out->z : nullptr, r.z, r.count);
    values(list->m ? out->m : nullptr, r.m, r.count);
    at += r.count;
  }
  out->numPoints = at;
  HxsShapeSetCalcFlags(out, 0);
  return HX_OK;
}

// Appends a traced ring or path to out as a part of its own, growing out.
template <class Point>
int S_ConnectShape(HxShape *out, const Point *points, int count) {
  const int had = out->numPoints;
  const int64_t needed = int64_t{had} + 1 + count;
  if (needed > INT32_MAX) return HX_E_NO_MEMORY;
  if (int rc = HxsShapeAllocate(out, static_cast<int>(needed), 0, 0)) return rc;
  int at = had;
  if (had > 0) {
    out->points[at] = kSeparator;
    if (out->z) out->z[at] = hxs::kMissingZ;
    if (out->m) out->m[at] = hxs::kMissingM;
    ++at;
    out->entity = static_cast<int16_t>(out->entity | HX_ENTITY_MULTIPART);
  }
  for (int i = 0; i < count; ++i, ++at) {
    out->points[at] = {points[i].x, points[i].y};
    if (out->z) out->z[at] = zOf(points[i]);
    if (out->m) out->m[at] = mOf(points[i]);
  }
  out->numPoints = at;
  return HX_OK;
}

template <class Point>
int connectShape(void *context, const Point *points, int count, double) {
  return S_ConnectShape(static_cast<HxShape *>(context), points, count);
}

// The segments of the line, consecutive points of one part, in a block that
// also holds the index built over them (2 records per segment).
template <class Segment, class Record>
int segmentsOf(const HxShape *line, hxs::Block<void> &block, int *count) {
  const int64_t n = line->numPoints;
  const int64_t slots = std::max<int64_t>(0, 3 * n - 3);
  const size_t bytes = static_cast<size_t>(std::max<int64_t>(slots * int64_t{sizeof(Segment)},
                                                             2 * (n - 1) * int64_t{sizeof(Record)}));
  if (n < 2 || bytes > HXS_ALLOC_MAX_BYTES) return n < 2 ? HX_E_INVALID_SHAPE : HX_E_NO_MEMORY;
  block.reset(HxsMalloc(bytes));
  if (block == nullptr) return HX_E_NO_MEMORY;
  auto *segments = static_cast<Segment *>(block.get());
  int k = 0;
  for (int64_t i = 0; i + 1 < n; ++i) {
    const HxSimpleIntPoint &a = line->points[i], &b = line->points[i + 1];
    if (isSeparator(a) || isSeparator(b)) continue;
    segments[k++] = Segment::of(line, i, a, b);
  }
  *count = k;
  return HX_OK;
}

struct Segment2 {
  HxSimpleIntPoint from, to;
  static Segment2 of(const HxShape *, int64_t, const HxSimpleIntPoint &a, const HxSimpleIntPoint &b) {
    return {a, b};
  }
};

struct Segment3M {
  HxIntPoint from, to;
  static Segment3M of(const HxShape *line, int64_t i, const HxSimpleIntPoint &a, const HxSimpleIntPoint &b) {
    const auto z = [&](int64_t k) { return line->z ? line->z[k] : 0; };
    const auto m = [&](int64_t k) { return line->m ? line->m[k] : 0; };
    return {{a.x, a.y, z(i), m(i)}, {b.x, b.y, z(i + 1), m(i + 1)}};
  }
};

static_assert(sizeof(Segment2) == 32 && sizeof(Segment3M) == 64);

// A tracing result: the number of rings, or a status.
int traced(int rc) { return rc == 0 ? HX_E_INVALID_SHAPE : rc < 0 ? rc : HX_OK; }

int build(HxShape *line, int mode, int dissolve, int option, HxShape *out) {
  if (int rc = resetTo(out, line->coordRef)) return rc;
  const bool zm = line->z != nullptr || line->m != nullptr;
  hxs::generate::dropArrays(out, line->z != nullptr, line->m != nullptr);
  const int64_t room = 2 * int64_t{line->numPoints};
  if (room > INT32_MAX) return HX_E_NO_MEMORY;
  if (int rc = HxsShapeAllocate(out, static_cast<int>(room), line->z ? 1 : 0, line->m ? 1 : 0)) return rc;
  out->entity = static_cast<int16_t>(mode == HXS_CONNECT_PATHS ? HX_ENTITY_SIMPLE_LINE : HX_ENTITY_AREA);
  const int lineMode = mode == HXS_CONNECT_PATHS ? 1 : 0, unique = dissolve == 1 ? 1 : 0;

  hxs::Block<void> block;
  int count = 0;
  if (zm) {
    if (int rc = segmentsOf<Segment3M, HxsIndexRecord3M>(line, block, &count)) return rc;
    const int indexed = HxsMLIndex3M(block.get(), count, lineMode, unique);
    if (indexed < 0) return indexed;
    if (indexed < 1) return HX_E_INVALID_SHAPE;
    auto *index = static_cast<HxsIndexRecord3M *>(block.get());
    if (lineMode) {
      if (int rc = traced(HxsMConnect3M(index, indexed, mode, option, connectShape<HxIntPoint>, out))) return rc;
    } else {
      // Rings with Z or M nest as those without.
      ShellListGuard shells;
      shells.list.ref = out->coordRef;
      shells.list.z = out->z != nullptr;
      shells.list.m = out->m != nullptr;
      if (int rc = traced(HxsMConnect3M(index, indexed, mode, option, S_SaveShell<HxIntPoint>, &shells.list)))
        return rc;
      if (int rc = S_FlushShells(&shells.list, out)) return rc;
    }
  } else {
    if (int rc = segmentsOf<Segment2, HxsIndexRecord>(line, block, &count)) return rc;
    const int indexed = HxsMLIndex(block.get(), count, lineMode, unique);
    if (indexed < 0) return indexed;
    if (indexed < 1) return HX_E_INVALID_SHAPE;
    auto *index = static_cast<HxsIndexRecord *>(block.get());
    // Open paths have no area to group them by: each is a part of its own.
    if (lineMode) {
      if (int rc = traced(HxsMConnect(index, indexed, mode, connectShape<HxSimpleIntPoint>, out))) return rc;
    } else {
      ShellListGuard shells;
      shells.list.ref = out->coordRef;
      if (int rc = traced(HxsMConnect(index, indexed, mode, S_SaveShell<HxSimpleIntPoint>, &shells.list))) return rc;
      if (int rc = S_FlushShells(&shells.list, out)) return rc;
    }
  }
  HxsShapeSetCalcFlags(out, 0);
  return asInvalidShape(HxsShapeVerify(out));
}

}  // namespace

int HxShapeBuild(HxShape *line, int32_t mode, int32_t dissolve, int32_t option, HxShape *out) {
  if (!HxsShapeIsActive(line) || !HxsShapeIsActive(out)) return HX_E_INVALID_SHAPE_OBJECT;
  if (S_ShapeIsReadOnly(out)) return HX_E_READ_ONLY;
  if (!(line->entity & HX_ENTITY_LINE)) return HX_E_INVALID_ENTITY_TYPE;
  Output o(out, line, line);
  int rc = o.open(line->coordRef);
  if (rc == HX_OK) rc = build(line, mode, dissolve, option, o.get());
  return o.commit(rc);
}
