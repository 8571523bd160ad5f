// The line clip: every part of a line cut where it meets the boundary of an
// area, each piece classed inside or outside; runs along the boundary count
// as inside. One engine serves the overlay into a result record, the clip
// to piece shapes and the clip to clip-vertex records. An area that is one
// rectangle needs no staging: its sides are met segment by segment and its
// box answers point in area. A plain line clipped to a rectangle is written
// straight into an output line, as its pieces would be added and verified.
#include <emmintrin.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <optional>

#include "line_clip.hpp"
#include "line_support.hpp"
#include "../kernel/boxes.hpp"
#include "../kernel/rings.hpp"
#include "hx_status.h"
#include "hxs_kernel.h"
#include "hxs_overlay.h"
#include "hxs_parts.h"
#include "hxs_shape.h"
#include "hxs_verify.h"

namespace {

using hxs::overlay::envelopesMeet;
using hxs::overlay::GrowingArray;
using hxs::overlay::roundHalfAway;
using hxs::overlay::roundUp;

using hxs::overlay::kGeneralRoad;

// Vertex and record flags.
constexpr uint8_t kOnBoundary = 1, kRunStarts = 2;
constexpr int64_t kInsideMarker = -1, kOutsideMarker = -2;

struct ClipIntersection {
  int32_t vertex;  // the line vertex where the segment carrying the point starts
  int64_t x, y, z, m;
  uint8_t flags;  // kOnBoundary, kRunStarts, or 0 where a run along the boundary ends
};

struct ClipState {
  HxShape *area, *line;
  HxsStagedShape stagedArea{}, stagedLine{};
  GrowingArray<uint8_t> vertexFlags;
  GrowingArray<ClipIntersection> records;
  GrowingArray<HxsClipVertex> piece;
  HxsClipConsumer consumer;
  HxsClipPieceFunction function;
  void *user;
  HxShape *pieceShape;
  bool both;
  // Set when the area is one axis-parallel rectangle: its box answers the
  // point-in-area tests, and the line's parts stand in for its staging.
  bool rectangle = false;
  HxIntEnvelope box{};
  GrowingArray<HxsStagedShell> parts;
  // The clip of a line to a rectangle writes its pieces straight into this
  // line (see clipLineToRectangle): the parts kept end at `at`, the open
  // piece runs from pieceFirst to pieceEnd. `fallBack` is set by a point
  // the target cannot take.
  HxShape *target = nullptr;
  int32_t at = 0, pieceFirst = 0, pieceEnd = 0, partsKept = 0;
  bool fallBack = false;
  // What verification would find of the target's kept parts, taken part
  // by part as they are kept.
  struct Measures {
    HxIntEnvelope envelope{};
    int64_t zMin = 0, zMax = 0, mMin = -1, mMax = -1;
    double length = 0;
    bool started = false;
  } kept;

  ~ClipState() {
    HxsFree(stagedArea.workBlock);
    HxsFree(stagedLine.workBlock);
  }
};

bool same(const HxSimpleIntPoint &p, const HxSimpleIntPoint &q) { return p.x == q.x && p.y == q.y; }

double squaredDistance(const HxSimpleIntPoint &p, const HxSimpleIntPoint &q) {
  const double dx = static_cast<double>(p.x - q.x), dy = static_cast<double>(p.y - q.y);
  return dx * dx + dy * dy;
}

// One pair: area segment a0-a1, line segment b0-b1 starting at vertex i.
int lpc_linetest(HxsSegmentPair *pair) {
  ClipState &s = *static_cast<ClipState *>(pair->user);
  const HxSimpleIntPoint *a = pair->segA, *b = pair->segB;
  const int32_t i = static_cast<int32_t>(b - s.line->points);
  uint8_t *flag = s.vertexFlags.begin();
  const bool c00 = same(a[0], b[0]), c01 = same(a[0], b[1]), c10 = same(a[1], b[0]), c11 = same(a[1], b[1]);
  const bool b0At = c00 || c10, b1At = c01 || c11;
  const auto touch = [&] { pair->shellB->flags = 1; };
  if (b0At || b1At) touch();
  if (b0At && b1At) {
    flag[i] |= kRunStarts;
    return 0;
  }
  const bool b0On = b0At || HxsPointOnLine(a, &b[0]);
  const bool b1On = b1At || HxsPointOnLine(a, &b[1]);
  if (b0On) flag[i] |= kOnBoundary;
  if (b1On) flag[i + 1] |= kOnBoundary;
  if (b0On && b1On) {
    flag[i] |= kRunStarts;
    touch();
    return 0;
  }
  const auto record = [&](const HxSimpleIntPoint &p, uint8_t flags) {
    return s.records.push(ClipIntersection{i, p.x, p.y, 0, -1, flags});
  };
  // An area vertex inside the line segment, not at one of its ends.
  const auto inside = [&](const HxSimpleIntPoint &p) { return !same(p, b[0]) && !same(p, b[1]) && HxsPointOnLine(b, &p); };
  const bool a0In = inside(a[0]), a1In = inside(a[1]);
  bool ok = true;
  if (b1On) {
    if (a0In) ok = record(a[0], kRunStarts);
    if (a1In) ok = record(a[1], kRunStarts) && ok;
  } else if (a0In || a1In) {
    const uint8_t flags = b0On ? 0 : kOnBoundary;
    if (b0On) flag[i] |= kRunStarts;
    const size_t first = s.records.size();
    if (a0In) ok = record(a[0], flags);
    if (a1In) ok = record(a[1], flags) && ok;
    if (ok && a0In && a1In) {
      // The line passes along the whole area segment: the nearer end starts the run.
      const bool a0Nearer = squaredDistance(a[0], b[0]) < squaredDistance(a[1], b[0]);
      s.records[first + (a0Nearer ? 0 : 1)].flags |= kRunStarts;
    }
  } else if (!b0On && !c00 && !c01 && !c10 && !c11) {
    HxSimpleIntPoint p{};
    if (HxsLinSect(a, b, &p) != 1) return 0;
    ok = record(p, kOnBoundary);
  }
  touch();
  return ok ? 0 : HX_E_NO_MEMORY;
}

// A non-zero flag before a repeated point becomes exactly a run start.
void lpc_fixdups(ClipState &s) {
  const HxSimpleIntPoint *p = s.line->points;
  uint8_t *flag = s.vertexFlags.begin();
  for (int32_t k = 0; k + 1 < s.line->numPoints; ++k)
    if (flag[k] != 0 && same(p[k], p[k + 1])) flag[k] = kRunStarts;
}

// Records by segment and along it, one record per point, with Z and M
// interpolated; M stays missing where an end lacks it.
void lpc_sortips(ClipState &s) {
  const HxSimpleIntPoint *pts = s.line->points;
  const auto distance = [pts](const ClipIntersection &r) { return squaredDistance(HxSimpleIntPoint{r.x, r.y}, pts[r.vertex]); };
  // Two rounded points at one distance are taken by place, so that the
  // order does not hang on the order in which the pairs were met.
  std::sort(s.records.begin(), s.records.end(), [&](const ClipIntersection &p, const ClipIntersection &q) {
    if (p.vertex != q.vertex) return p.vertex < q.vertex;
    const double dp = distance(p), dq = distance(q);
    if (dp != dq) return dp < dq;
    return p.x != q.x ? p.x < q.x : p.y < q.y;
  });
  size_t kept = 0;
  for (size_t k = 0; k < s.records.size(); ++k) {
    const ClipIntersection &r = s.records[k];
    if (kept > 0) {
      ClipIntersection &last = s.records[kept - 1];
      if (last.vertex == r.vertex && last.x == r.x && last.y == r.y) {
        last.flags |= r.flags;
        continue;
      }
    }
    s.records[kept++] = r;
  }
  s.records.truncate(kept);
  const HxShape *line = s.line;
  for (size_t k = 0; k < kept; ++k) {
    ClipIntersection &r = s.records[k];
    const int32_t v = r.vertex;
    const double length = std::sqrt(squaredDistance(pts[v], pts[v + 1]));
    const double t = length > 0 ? std::sqrt(squaredDistance(HxSimpleIntPoint{r.x, r.y}, pts[v])) / length : 0.0;
    if (line->z != nullptr) r.z = line->z[v] + roundHalfAway(static_cast<double>(line->z[v + 1] - line->z[v]) * t);
    r.m = -1;
    if (line->m != nullptr && line->m[v] >= 0 && line->m[v + 1] >= 0)
      r.m = line->m[v] + roundHalfAway(static_cast<double>(line->m[v + 1] - line->m[v]) * t);
  }
}


HxsClipVertex vertexOf(const HxShape *line, int32_t k) {
  return HxsClipVertex{line->points[k].x, line->points[k].y, line->z ? line->z[k] : 0, line->m ? line->m[k] : -1};
}

// The ray parity of the staged area; for a rectangle the same rule reads:
// its left and lower sides lie inside, its right and upper sides outside.
bool inArea(const ClipState &s, const HxSimpleIntPoint &p) {
  if (s.rectangle) return p.x >= s.box.xmin && p.x < s.box.xmax && p.y >= s.box.ymin && p.y < s.box.ymax;
  return HxsPointInArea(&p, &s.stagedArea) != 0;
}

// The kernel's ray parity on doubled coordinates, so that the exact
// midpoint (x2 / 2, y2 / 2) of two grid points is tested as it is.
bool crossesPathDoubled(__int128 x2, __int128 y2, const HxsMonotonePath &path) {
  using i128 = __int128;
  const HxIntEnvelope box = hxs::kernel::endBox(*path.first, *path.last);
  if (y2 < 2 * i128{box.ymin} || y2 >= 2 * i128{box.ymax} || x2 < 2 * i128{box.xmin}) return false;
  if (x2 >= 2 * i128{box.xmax}) return true;
  // One segment of the y-monotone path holds y2 in its half-open range.
  const HxSimpleIntPoint *lo = path.first, *hi = path.last;
  const bool rising = path.last->y > path.first->y;
  while (hi - lo > 1) {
    const HxSimpleIntPoint *mid = lo + (hi - lo) / 2;
    if (rising ? 2 * i128{mid->y} <= y2 : 2 * i128{mid->y} > y2)
      lo = mid;
    else
      hi = mid;
  }
  const HxIntEnvelope seg = hxs::kernel::segmentBox(lo);
  if (x2 < 2 * i128{seg.xmin}) return false;
  if (x2 >= 2 * i128{seg.xmax}) return true;
  const HxSimpleIntPoint &a = lo[0].y < lo[1].y ? lo[0] : lo[1], &b = lo[0].y < lo[1].y ? lo[1] : lo[0];
  return (x2 - 2 * i128{a.x}) * (b.y - a.y) - (y2 - 2 * i128{a.y}) * (b.x - a.x) >= 0;
}

bool inStagedAreaDoubled(const HxsStagedShape &staged, __int128 x2, __int128 y2) {
  using i128 = __int128;
  bool odd = false;
  for (const HxsStagedShell *shell = staged.shellsBegin; shell != staged.shellsEnd; ++shell) {
    const HxIntEnvelope &box = shell->envelope;
    if (y2 < 2 * i128{box.ymin} || y2 > 2 * i128{box.ymax} || x2 < 2 * i128{box.xmin}) continue;
    for (const HxsPathGroup *g = shell->groupsBegin; g != shell->groupsEnd; ++g) {
      if (y2 >= 2 * i128{g->box.ymax} || y2 < 2 * i128{g->box.ymin} || x2 < 2 * i128{g->box.xmin}) continue;
      for (const HxsMonotonePath *path = g->first; path != g->end; ++path)
        if (crossesPathDoubled(x2, y2, *path)) odd = !odd;
    }
  }
  return odd;
}

// Whether the stretch from p to q, between two events of the walk, lies
// inside: decided at its exact midpoint. A midpoint rounded to the grid may land on the boundary (on a
// right or upper side, outside by the ray rule) while the stretch lies
// inside, or the reverse on a left or lower side.
bool midpointInArea(const ClipState &s, const HxSimpleIntPoint &p, const HxSimpleIntPoint &q) {
  using i128 = __int128;
  const i128 x2 = i128{p.x} + q.x, y2 = i128{p.y} + q.y;
  if (s.rectangle)
    return x2 >= 2 * i128{s.box.xmin} && x2 < 2 * i128{s.box.xmax} && y2 >= 2 * i128{s.box.ymin} &&
           y2 < 2 * i128{s.box.ymax};
  return inStagedAreaDoubled(s.stagedArea, x2, y2);
}

// The piece shape of the clip to piece shapes: verified and handed on; a
// piece that fails verification is dropped.
int lpc_make_feature(ClipState &s, const HxsClipVertex *v, int32_t n) {
  HxShape *out = s.pieceShape;
  if (n > out->capacity) return HX_E_TOO_MANY_POINTS;
  const int low = s.line->entity & HX_ENTITY_CLASS_MASK;
  out->numPoints = n;
  out->entity = static_cast<int16_t>(low == HX_ENTITY_LINE ? HX_ENTITY_LINE : HX_ENTITY_SIMPLE_LINE);
  for (int32_t k = 0; k < n; ++k) {
    out->points[k] = HxSimpleIntPoint{v[k].x, v[k].y};
    if (out->z != nullptr) out->z[k] = s.line->z ? v[k].z : 0;
    if (out->m != nullptr) out->m[k] = s.line->m ? v[k].m : -1;
  }
  if (HxsShapeVerify(out) != 0) return 0;
  const int rc = s.function(s.user, out);
  return rc < 0 ? rc : 0;
}

// The length of a part of n points summed as the kernel sums it
// (HxsPathLength): segment by segment in order, a segment measured
// as HxsLineDistance measures it. That takes |dy| for dx = 0 and |dx| for
// dy = 0, which is what the root of the rounded square gives in binary
// floating point, so the roots of two segments are taken at once.
// With it, whether the points are one part without a point below zero or a
// point repeated in plan (a separator has x below zero, so it fails too):
// nearly every line inside a rectangle is, and the checks ride without
// branches in the shadow of the sum.
struct PlainScan {
  bool plain;
  double length;
};

PlainScan scanPlainSinglePart(const HxSimpleIntPoint *p, int32_t n) {
  if (n == 0) return {false, 0};
  int64_t signs = p[0].x | p[0].y;
  const auto step = [p, &signs](int32_t i) {  // segment i, checking its end point
    const bool repeat = (p[i + 1].x == p[i].x) & (p[i + 1].y == p[i].y);
    signs |= p[i + 1].x | p[i + 1].y | -static_cast<int64_t>(repeat);
    const double dx = static_cast<double>(p[i + 1].x - p[i].x), dy = static_cast<double>(p[i + 1].y - p[i].y);
    return dx * dx + dy * dy;
  };
  double length = 0;
  int32_t i = 0;
  for (; i + 2 < n; i += 2) {
    const double first = step(i);
    double roots[2];
    _mm_storeu_pd(roots, _mm_sqrt_pd(_mm_set_pd(step(i + 1), first)));
    length += roots[0];
    length += roots[1];
  }
  if (i + 1 < n) length += std::sqrt(step(i));
  return {signs >= 0, length};
}

double partLength(const HxSimpleIntPoint *p, int32_t n) { return scanPlainSinglePart(p, n).length; }

// One vertex onto the open piece. In the target it is written as the
// piece shape would be verified: a repeat of the previous point (in Z too)
// is dropped. A point below zero (a deleted point of the input) has rules
// of its own: the clip is then left to the piece shapes.
inline __attribute__((always_inline)) bool lpc_put(ClipState &s, const HxsClipVertex &v) {
  HxShape *t = s.target;
  if (t == nullptr) return s.piece.push(v);
  if (v.x < 0 || v.y < 0) {
    s.fallBack = true;
    return false;
  }
  const int32_t e = s.pieceEnd;
  if (e > s.pieceFirst && t->points[e - 1].x == v.x && t->points[e - 1].y == v.y && (t->z == nullptr || t->z[e - 1] == v.z))
    return true;
  if (e >= t->capacity) {
    const int64_t room = 2 * (int64_t{e} + 1);
    if (room > INT32_MAX || HxsShapeAllocate(t, static_cast<int>(room), t->z ? 1 : 0, t->m ? 1 : 0) != 0) return false;
  }
  t->points[e] = HxSimpleIntPoint{v.x, v.y};
  if (t->z) t->z[e] = v.z;
  if (t->m) t->m[e] = v.m;
  s.pieceEnd = e + 1;
  return true;
}

// A kept part of the target taken into its measures, point by point in
// the order verification takes them.
void lpc_measure_part(ClipState &s, int32_t first, int32_t end, bool box = true,
                      std::optional<double> length = std::nullopt) {
  const HxShape *t = s.target;
  const HxSimpleIntPoint *p = t->points;
  ClipState::Measures &k = s.kept;
  // The line's length is the sum of its parts', in order.
  k.length += length ? *length : partLength(p + first, end - first);
  if (!box) return;
  int32_t i = first;
  if (!k.started) {
    k.envelope = HxIntEnvelope{p[i].x, p[i].y, p[i].x, p[i].y};
    k.zMin = k.zMax = t->z ? t->z[i] : 0;
    k.mMin = k.mMax = t->m ? t->m[i] : -1;
    k.started = true;
    ++i;
  }
  HxIntEnvelope env = k.envelope;
  for (int32_t j = i; j < end; ++j) {
    env.xmin = std::min(env.xmin, p[j].x);
    env.ymin = std::min(env.ymin, p[j].y);
    env.xmax = std::max(env.xmax, p[j].x);
    env.ymax = std::max(env.ymax, p[j].y);
  }
  k.envelope = env;
  if (t->z)
    for (int32_t j = i; j < end; ++j) {
      k.zMin = std::min(k.zMin, t->z[j]);
      k.zMax = std::max(k.zMax, t->z[j]);
    }
  // Verification ranges the measures that are present, from the first point's.
  if (t->m)
    for (int32_t j = i; j < end; ++j) {
      const int64_t m = t->m[j];
      if (m < 0) continue;
      if (k.mMin == -1) {
        k.mMin = k.mMax = m;
      } else {
        k.mMin = std::min(k.mMin, m);
        k.mMax = std::max(k.mMax, m);
      }
    }
}

void lpc_clear_piece(ClipState &s) {
  s.piece.clear();
  s.pieceEnd = s.pieceFirst;
}

// The open piece of the target kept as a part behind a separator, or
// dropped when fewer than two points are left of it: 1 or 0.
int lpc_close_piece(ClipState &s, bool box = true, std::optional<double> length = std::nullopt) {
  HxShape *t = s.target;
  const bool kept = s.pieceEnd - s.pieceFirst >= 2;
  if (kept) {
    if (s.at > 0) {
      t->points[s.at] = HxSimpleIntPoint{-1, 0};
      if (t->z) t->z[s.at] = 0;
      if (t->m) t->m[s.at] = 0;
    }
    lpc_measure_part(s, s.pieceFirst, s.pieceEnd, box, length);
    s.at = s.pieceEnd;
    s.pieceFirst = s.at + 1;
    ++s.partsKept;
  }
  s.pieceEnd = s.pieceFirst;
  return kept ? 1 : 0;
}

// Hands the open piece on: 1 when it counts, 0 when it does not, or a status.
int handOn(ClipState &s) {
  if (s.target != nullptr) return lpc_close_piece(s);
  const HxsClipVertex *v = s.piece.begin();
  const int32_t n = static_cast<int32_t>(s.piece.size());
  s.piece.clear();
  if (s.consumer == nullptr) {
    const int rc = lpc_make_feature(s, v, n);
    return rc < 0 ? rc : 1;
  }
  s.consumer(s.user, v, n);
  int32_t &status = static_cast<HxsClipPieceList *>(s.user)->status;
  if (status == HX_E_TOO_FEW_POINTS) {
    status = 0;
    return 0;
  }
  return status < 0 ? status : 1;
}

// One touched part, first..last, walked through its events; the pieces
// handed on are counted into *count.
int walkPart(ClipState &s, int32_t first, int32_t last, int *count) {
  const HxSimpleIntPoint *pts = s.line->points;
  const uint8_t *flag = s.vertexFlags.begin();
  const ClipIntersection *rec = s.records.begin(), *recEnd = s.records.end();
  while (rec != recEnd && rec->vertex < first) ++rec;
  enum { kNone, kIn, kOut } open = kNone;
  bool ok = true;
  const auto append = [&](const HxsClipVertex &v) { ok = lpc_put(s, v) && ok; };
  // At an event: its point ends the open piece and starts the next stretch.
  const auto event = [&](const HxsClipVertex &v, bool in) -> int {
    if (open != kNone) append(v);
    const auto cls = in ? kIn : kOut;
    if (open == cls) return ok ? 0 : HX_E_NO_MEMORY;
    if (open != kNone) {
      if (!ok) return HX_E_NO_MEMORY;
      const int rc = handOn(s);
      if (rc < 0) return rc;
      *count += rc;
    }
    open = kNone;
    if (!in && !s.both) return 0;
    if (s.both) append(HxsClipVertex{in ? kInsideMarker : kOutsideMarker, 0, 0, -1});
    append(v);
    open = cls;
    return ok ? 0 : HX_E_NO_MEMORY;
  };
  for (int32_t k = first; k <= last; ++k) {
    // A vertex off the boundary whose segment holds no record is no event.
    if (k != first && k != last && flag[k] == 0 && (rec == recEnd || rec->vertex != k)) {
      if (open != kNone) append(vertexOf(s.line, k));
      continue;
    }
    const ClipIntersection *segEnd = rec;
    while (k < last && segEnd != recEnd && segEnd->vertex == k) ++segEnd;
    const HxsClipVertex v = vertexOf(s.line, k);
    if (k == last) {
      if (open != kNone) append(v);
      break;
    }
    // A vertex that starts a run along the boundary is an event whenever
    // no inside piece is open, its flags holding the boundary bit or not.
    const bool isEvent = k == first || flag[k] == kOnBoundary || ((flag[k] & kRunStarts) && open != kIn);
    if (isEvent) {
      bool in;
      if (flag[k] & kRunStarts) in = true;
      else if (segEnd != rec) in = flag[k] != 0 ? midpointInArea(s, pts[k], HxSimpleIntPoint{rec->x, rec->y}) : inArea(s, pts[k]);
      else if (flag[k] == 0) in = inArea(s, pts[k]);
      else in = flag[k + 1] != 0 ? midpointInArea(s, pts[k], pts[k + 1]) : inArea(s, pts[k + 1]);
      if (int rc = event(v, in)) return rc;
    } else if (open != kNone) {
      append(v);
    }
    for (; rec != segEnd; ++rec) {
      const HxSimpleIntPoint p{rec->x, rec->y};
      bool in;
      if (rec->flags & kRunStarts) in = true;
      else if (rec + 1 != segEnd) in = midpointInArea(s, p, HxSimpleIntPoint{rec[1].x, rec[1].y});
      else in = flag[k + 1] != 0 ? midpointInArea(s, p, pts[k + 1]) : inArea(s, pts[k + 1]);
      if (int rc = event(HxsClipVertex{rec->x, rec->y, rec->z, rec->m}, in)) return rc;
    }
  }
  if (!ok) return HX_E_NO_MEMORY;
  if (open != kNone) {
    const int rc = handOn(s);
    if (rc < 0) return rc;
    *count += rc;
  }
  return 0;
}

int lpc_generate_results(ClipState &s) {
  int count = 0;
  for (const HxsStagedShell *shell = s.stagedLine.shellsBegin; shell != s.stagedLine.shellsEnd; ++shell) {
    const int32_t first = static_cast<int32_t>(shell->first - s.line->points);
    const int32_t last = static_cast<int32_t>(shell->closing - s.line->points);
    lpc_clear_piece(s);
    if (shell->flags != 0) {
      if (int rc = walkPart(s, first, last, &count)) return rc;
      continue;
    }
    // Untouched: wholly inside or wholly outside.
    const bool in = inArea(s, *shell->first);
    if (!in && !s.both) continue;
    bool ok = true;
    if (s.both) ok = s.piece.push(HxsClipVertex{in ? kInsideMarker : kOutsideMarker, 0, 0, -1});
    for (int32_t k = first; k <= last; ++k) ok = lpc_put(s, vertexOf(s.line, k)) && ok;
    if (!ok) return HX_E_NO_MEMORY;
    const int rc = handOn(s);
    if (rc < 0) return rc;
    count += rc;
  }
  return count;
}

// The box of an area that is one counter-clockwise ring of five points
// round an axis-parallel rectangle of positive width and height (what the
// rectangle generator makes), matching the area's envelope; false for any
// other area, which takes the general road.
bool rectangleBox(const HxShape *area, HxIntEnvelope *box) {
  if ((area->entity & HX_ENTITY_CLASS_MASK) != HX_ENTITY_AREA || area->numPoints != 5) return false;
  const HxSimpleIntPoint *p = area->points;
  if (!same(p[0], p[4])) return false;
  HxIntEnvelope b{p[0].x, p[0].y, p[0].x, p[0].y};
  for (int k = 1; k < 4; ++k) {
    b.xmin = std::min(b.xmin, p[k].x);
    b.ymin = std::min(b.ymin, p[k].y);
    b.xmax = std::max(b.xmax, p[k].x);
    b.ymax = std::max(b.ymax, p[k].y);
  }
  if (b.xmin >= b.xmax || b.ymin >= b.ymax || HxsIsSeparator(&p[0])) return false;
  const HxIntEnvelope &e = area->envelope;
  if (e.xmin != b.xmin || e.ymin != b.ymin || e.xmax != b.xmax || e.ymax != b.ymax) return false;
  __int128 twiceArea = 0;
  for (int k = 0; k < 4; ++k) {
    const HxSimpleIntPoint &u = p[k], &v = p[k + 1];
    const bool corner = (u.x == b.xmin || u.x == b.xmax) && (u.y == b.ymin || u.y == b.ymax);
    // Each side moves along one axis only, so the four corners are distinct.
    if (!corner || (u.x == v.x) == (u.y == v.y)) return false;
    twiceArea += static_cast<__int128>(u.x) * v.y - static_cast<__int128>(v.x) * u.y;
  }
  *box = b;
  return twiceArea > 0;
}

// What staging does to the entities of a line of `parts` parts and a
// rectangle: the multipart bit by part count.
void stagedPartBits(ClipState &s, int32_t parts) {
  HxShape *line = s.line, *area = s.area;
  line->entity = static_cast<int16_t>(parts >= 2 ? line->entity | HX_ENTITY_MULTIPART
                                                 : line->entity & ~HX_ENTITY_MULTIPART);
  area->entity = static_cast<int16_t>(area->entity & ~HX_ENTITY_MULTIPART);
}

// A line inside the rectangle's interior meets no side: each part is one
// inside piece, as the walk of an untouched part makes it. A part without
// repeats or points below zero is copied whole. The boxes of the kept
// parts are taken after them, or from the line when the copy is the line
// itself, point for point (the clip has made its envelope and ranges
// valid). The number of pieces kept, or a status.
int lpc_keep_whole(ClipState &s) {
  const HxShape *line = s.line;
  HxShape *t = s.target;
  const HxSimpleIntPoint *p = line->points;
  const int64_t *z = line->z;
  const int32_t n = line->numPoints;
  int count = 0, parts = 0;
  bool whole = true;
  const PlainScan scan = scanPlainSinglePart(p, n);
  const bool plain = scan.plain;
  // The parts as the kernel's part walk finds them (an empty part, and a
  // last part of one point, are none), each checked as it is scanned:
  // without branches, as the answer is nearly always plain.
  for (int32_t first = 0; first < n;) {
    int32_t end = plain ? n : first;
    bool odd = false;
    for (; end < n && !(p[end].x == -1 && p[end].y == 0); ++end) {
      const bool repeat = end > first && (p[end].x == p[end - 1].x) & (p[end].y == p[end - 1].y) &
                                             (z == nullptr || z[end] == z[end - 1]);
      odd |= (p[end].x < 0) | (p[end].y < 0) | repeat;
    }
    const int32_t last = end - 1, size = end - first;
    const int32_t next = end + 1;
    if (size == 0 || (end == n && size == 1)) {
      first = next;
      continue;
    }
    ++parts;
    const int32_t at = s.pieceFirst;
    const bool copied = !odd && int64_t{at} + size <= t->capacity;
    if (copied) {
      std::memcpy(t->points + at, p + first, static_cast<size_t>(size) * sizeof(HxSimpleIntPoint));
      if (t->z) std::memcpy(t->z + at, z + first, static_cast<size_t>(size) * sizeof(int64_t));
      if (t->m) std::memcpy(t->m + at, line->m + first, static_cast<size_t>(size) * sizeof(int64_t));
      s.pieceEnd = at + size;
    } else {
      whole = false;
      bool ok = true;
      for (int32_t k = first; k <= last; ++k) ok = lpc_put(s, vertexOf(line, k)) && ok;
      if (!ok) return HX_E_NO_MEMORY;
    }
    // A plain line copied whole has the length its scan summed.
    const int kept =
        lpc_close_piece(s, false, plain && copied ? std::optional<double>(scan.length) : std::nullopt);
    whole = whole && kept == 1;
    count += kept;
    first = next;
  }
  stagedPartBits(s, parts);
  ClipState::Measures &k = s.kept;
  if (whole && s.at == line->numPoints) {
    k.envelope = line->envelope;
    k.zMin = line->zMin;
    k.zMax = line->zMax;
    k.mMin = line->mMin;
    k.mMax = line->mMax;
    return count;
  }
  const double length = k.length;
  for (int32_t first = 0; first < s.at;) {
    int32_t end = first;
    while (end < s.at && !(t->points[end].x == -1 && t->points[end].y == 0)) ++end;
    lpc_measure_part(s, first, end);
    first = end + 1;
  }
  k.length = length;
  return count;
}

// The pairs of a line with a rectangle, without staging either: the same
// pairs the general enumeration hands over that can hold a contact, so the
// records and flags come out the same. The line's parts are its shells, as
// staging makes them, and a segment that does not move in plan is passed
// over as the enumeration passes over it. Only a segment whose box reaches
// the rectangle's outline is tested, against the sides its box meets.
int lpc_rectangle_pairs(ClipState &s) {
  HxShape *line = s.line, *area = s.area;
  HxSimpleIntPoint *pts = line->points;
  int32_t count = 0;
  const int rc = hxs::kernel::forEachPart(line, [&](int first, int last, int part) {
    HxsStagedShell shell{};
    shell.first = pts + first;
    shell.closing = pts + last;
    shell.part = part;
    shell.ordinal = count++;
    return s.parts.push(shell) ? 0 : static_cast<int>(HX_E_NO_MEMORY);
  });
  if (rc != 0) return rc;
  stagedPartBits(s, count);
  s.stagedLine.shellsBegin = s.parts.begin();
  s.stagedLine.shellsEnd = s.parts.end();

  HxSimpleIntPoint *sides = area->points;
  using hxs::kernel::segmentBox;
  const HxIntEnvelope sideBoxes[4] = {segmentBox(sides), segmentBox(sides + 1), segmentBox(sides + 2),
                                      segmentBox(sides + 3)};
  const HxIntEnvelope &r = s.box;
  HxsSegmentPair pair{};
  pair.user = &s;
  for (HxsStagedShell &shell : s.parts) {
    pair.shellB = &shell;
    for (HxSimpleIntPoint *b = shell.first; b < shell.closing; ++b) {
      if (same(b[0], b[1])) continue;
      const HxIntEnvelope box = segmentBox(b);
      if (!envelopesMeet(box, r)) continue;
      if (box.xmin > r.xmin && box.xmax < r.xmax && box.ymin > r.ymin && box.ymax < r.ymax) continue;
      pair.segB = b;
      for (int k = 0; k < 4; ++k) {
        if (!envelopesMeet(sideBoxes[k], box)) continue;
        pair.segA = sides + k;
        if (int status = lpc_linetest(&pair)) return status;
      }
    }
  }
  return 0;
}

// The target as verification leaves it: its measures and length, the
// multipart bit by its parts, area 0, every cached value valid.
void lpc_finish_line(const ClipState &s) {
  HxShape *t = s.target;
  const ClipState::Measures &k = s.kept;
  t->numPoints = s.at;
  t->envelope = k.envelope;
  t->zMin = k.zMin;
  t->zMax = k.zMax;
  t->mMin = k.mMin;
  t->mMax = k.mMax;
  t->entity = static_cast<int16_t>(s.partsKept > 1 ? HX_ENTITY_LINE | HX_ENTITY_MULTIPART : HX_ENTITY_LINE);
  t->area = 0;
  t->length = k.length;
  HxsShapeSetCalcFlags(t, 1);
}

int lpc_linear_clip_to_area(HxShape *area, HxShape *line, HxsClipConsumer consumer, HxsClipPieceFunction function,
                            void *user, HxShape *pieceShape, bool both, HxShape *target = nullptr) {
  if (area == nullptr || line == nullptr || (consumer == nullptr && function == nullptr && target == nullptr) ||
      area->points == nullptr || line->points == nullptr)
    return HX_E_NULL_ARGUMENT;
  if (!(area->entity & HX_ENTITY_AREA)) return HX_E_INVALID_ENTITY_TYPE;
  const int low = line->entity & HX_ENTITY_CLASS_MASK;
  if (low != HX_ENTITY_LINE && low != HX_ENTITY_SIMPLE_LINE && low != HX_ENTITY_AREA) return HX_E_NULL_ARGUMENT;
  if (!envelopesMeet(area->envelope, line->envelope)) return 0;

  ClipState s;
  s.area = area;
  s.line = line;
  s.consumer = consumer;
  s.function = function;
  s.user = user;
  s.pieceShape = pieceShape;
  s.both = both;
  s.target = target;
  s.stagedArea.shape = area;
  s.stagedLine.shape = line;
  s.rectangle = rectangleBox(area, &s.box);
  if (!s.rectangle) {
    if (int rc = HxsStageShape(&s.stagedArea, nullptr)) return rc;
    // Only inside pieces wanted: the line's paths beyond the area's envelope
    // can meet nothing.
    if (int rc = HxsStageShape(&s.stagedLine, both ? nullptr : &area->envelope)) return rc;
  }
  if (s.rectangle && target != nullptr) {
    const HxIntEnvelope &e = line->envelope, &r = s.box;
    if (e.xmin > r.xmin && e.xmax < r.xmax && e.ymin > r.ymin && e.ymax < r.ymax) {
      const int count = lpc_keep_whole(s);
      if (s.fallBack) return HX_E_FALSE;
      if (count >= 0 && s.at > 0) lpc_finish_line(s);
      return count;
    }
  }
  const size_t n = static_cast<size_t>(area->numPoints) + static_cast<size_t>(line->numPoints);
  // A rectangle meets a line in few records; pieces written into a target
  // need no piece array.
  const size_t records = s.rectangle ? 64 : n <= 2000 ? 2 * n : 4000;
  if (!s.vertexFlags.reserve(static_cast<size_t>(line->numPoints)) || (target == nullptr && !s.piece.reserve(n)) ||
      !s.records.reserve(records))
    return HX_E_NO_MEMORY;
  if (s.rectangle) {
    if (int rc = lpc_rectangle_pairs(s)) return rc;
  } else if (int rc = HxsCompareShapes(&s.stagedArea, &s.stagedLine, lpc_linetest, 0, &s)) {
    return rc;
  }
  lpc_fixdups(s);
  if (!s.records.empty()) lpc_sortips(s);
  const int count = lpc_generate_results(s);
  if (s.fallBack) return HX_E_FALSE;
  if (count >= 0 && target != nullptr && s.at > 0) lpc_finish_line(s);
  return count;
}

// The consumer of the overlay: pieces appended behind their markers.
void ov_stage_pieces(void *user, const HxsClipVertex *v, int32_t count) {
  HxsClipPieceList &list = *static_cast<HxsClipPieceList *>(user);
  if (list.status != 0) return;
  bool single = true;
  for (int32_t k = 2; k < count && single; ++k)
    single = v[k].x == v[1].x && v[k].y == v[1].y && v[k].z == v[1].z && v[k].m == v[1].m;
  if (single) {
    list.status = HX_E_TOO_FEW_POINTS;
    return;
  }
  if (v[0].x == kInsideMarker) list.inside = 1;
  else if (v[0].x == kOutsideMarker) list.outside = 1;
  else {
    list.status = HX_E_FALSE;
    return;
  }
  if (static_cast<int64_t>(list.used) + count > list.capacity) {
    const int64_t want = static_cast<int64_t>(list.used) + count;
    size_t bytes = 0;
    void *grown = want <= INT32_MAX && hxs::blockBytes(static_cast<size_t>(want), sizeof(HxsClipVertex), &bytes)
                      ? HxsRealloc(list.block, bytes, static_cast<size_t>(list.capacity) * sizeof(HxsClipVertex))
                      : nullptr;
    if (grown == nullptr) {
      list.status = HX_E_NO_MEMORY;
      return;
    }
    list.block = grown;
    list.vertices = static_cast<HxsClipVertex *>(grown);
    list.capacity = static_cast<int32_t>(want);
  }
  std::memcpy(list.vertices + list.used, v, static_cast<size_t>(count) * sizeof(HxsClipVertex));
  list.used += count;
  ++list.pieces;
  list.status = 0;
}

size_t pointBytes(const HxShape *line) { return sizeof(HxSimpleIntPoint) + 8 * ((line->z != nullptr) + (line->m != nullptr)); }

// The pieces of one marker, in list order, one separator between pieces.
HxShape *gather(unsigned char *at, const HxsClipPieceList &list, int64_t marker, const HxShape *line, int32_t points) {
  auto *shape = reinterpret_cast<HxShape *>(at);
  *shape = HxShape{};
  shape->entity = line->entity;
  shape->points = reinterpret_cast<HxSimpleIntPoint *>(shape + 1);
  int64_t *z = reinterpret_cast<int64_t *>(shape->points + points);
  int64_t *m = z + (line->z ? points : 0);
  if (line->z) shape->z = z;
  if (line->m) shape->m = m;
  int32_t n = 0;
  const auto put = [&](const HxsClipVertex &v) {
    shape->points[n] = HxSimpleIntPoint{v.x, v.y};
    if (shape->z) shape->z[n] = v.z;
    if (shape->m) shape->m[n] = v.m;
    ++n;
  };
  for (int32_t k = 0; k < list.used;) {
    int32_t end = k + 1;
    while (end < list.used && list.vertices[end].x != kInsideMarker && list.vertices[end].x != kOutsideMarker) ++end;
    if (list.vertices[k].x == marker) {
      if (n > 0) put(HxsClipVertex{-1, 0, 0, -1});
      for (int32_t j = k + 1; j < end; ++j) put(list.vertices[j]);
    }
    k = end;
  }
  shape->numPoints = n;
  shape->capacity = n;
  return shape;
}

// Points of the shape of one marker, separators included; 0 without pieces.
int32_t countFor(const HxsClipPieceList &list, int64_t marker) {
  int32_t n = 0, pieces = 0;
  for (int32_t k = 0; k < list.used;) {
    int32_t end = k + 1;
    while (end < list.used && list.vertices[end].x != kInsideMarker && list.vertices[end].x != kOutsideMarker) ++end;
    if (list.vertices[k].x == marker) {
      n += end - k - 1;
      ++pieces;
    }
    k = end;
  }
  return pieces == 0 ? 0 : n + pieces - 1;
}

// A line beyond the area's envelope: the outside shape is a byte copy of
// its record with its arrays.
int copyLine(HxShape *line, HxsOverlayResult *result) {
  const size_t bytes = sizeof(HxShape) + hxs::overlay::arrayBytes(line);
  if (bytes > HXS_ALLOC_MAX_BYTES) return HX_E_NO_MEMORY;
  auto *block = static_cast<unsigned char *>(HxsMalloc(bytes));
  if (block == nullptr) return HX_E_NO_MEMORY;
  result->block = block;
  result->onlyA = hxs::overlay::copyRecord(block, line);
  return 0;
}

int overlayPieces(HxShape *area, HxShape *line, HxsOverlayResult *result) {
  if (!envelopesMeet(area->envelope, line->envelope)) return copyLine(line, result);
  const int64_t n = static_cast<int64_t>(area->numPoints) + line->numPoints;
  const int64_t room = 2 * n + std::min<int64_t>(2 * n, 4000);
  HxsClipPieceList list{};
  size_t bytes = 0;
  if (room > INT32_MAX || !hxs::blockBytes(static_cast<size_t>(room), sizeof(HxsClipVertex), &bytes)) return HX_E_NO_MEMORY;
  hxs::Block<void> hold(HxsMalloc(bytes));
  if (!hold) return HX_E_NO_MEMORY;
  list.block = hold.get();
  list.vertices = static_cast<HxsClipVertex *>(list.block);
  list.capacity = static_cast<int32_t>(room);
  const int rc = lpc_linear_clip_to_area(area, line, ov_stage_pieces, nullptr, &list, nullptr, true);
  hold.release();
  hxs::Block<void> listBlock(list.block);
  if (rc < 0) return list.status != 0 ? list.status : rc;
  if (list.status != 0) return list.status;
  if (list.pieces == 0) return HX_E_SHAPE_INTEGRITY;

  const int32_t inPoints = list.inside ? countFor(list, kInsideMarker) : 0;
  const int32_t outPoints = list.outside ? countFor(list, kOutsideMarker) : 0;
  const size_t inBytes = inPoints ? roundUp(sizeof(HxShape) + static_cast<size_t>(inPoints) * pointBytes(line), 16) : 0;
  const size_t outBytes = outPoints ? sizeof(HxShape) + static_cast<size_t>(outPoints) * pointBytes(line) : 0;
  auto *block = static_cast<unsigned char *>(HxsMalloc(inBytes + outBytes));
  if (block == nullptr) return HX_E_NO_MEMORY;
  result->block = block;
  if (inPoints) result->both = gather(block, list, kInsideMarker, line, inPoints);
  if (outPoints) result->onlyA = gather(block + inBytes, list, kOutsideMarker, line, outPoints);
  for (HxShape *shape : {result->both, result->onlyA})
    if (shape != nullptr)
      if (int v = HxsShapeVerify(shape)) return v;
  return 0;
}

}  // namespace

int HxsLineAreaOverlay(HxShape *area, HxShape *line, HxsOverlayResult *result) {
  if (area == nullptr || line == nullptr || result == nullptr || area->points == nullptr || line->points == nullptr)
    return HX_E_NULL_ARGUMENT;
  *result = HxsOverlayResult{};
  if (!(line->entity & (HX_ENTITY_LINE | HX_ENTITY_SIMPLE_LINE)) || !(area->entity & HX_ENTITY_AREA))
    return HX_E_INVALID_ENTITY_TYPE;
  const int rc = overlayPieces(area, line, result);
  if (rc != 0) {
    HxsFreeOverlay(result);
    *result = HxsOverlayResult{};
  }
  return rc;
}

int HxsLinearFClipToArea(HxShape *area, HxShape *line, HxShape *piece, HxsClipPieceFunction function, void *user) {
  if (piece == nullptr || piece->points == nullptr || function == nullptr) return HX_E_NULL_ARGUMENT;
  return lpc_linear_clip_to_area(area, line, nullptr, function, user, piece, false);
}

int HxsLinearClipToArea(HxShape *area, HxShape *line, HxsClipConsumer consumer, void *user) {
  if (consumer == nullptr || user == nullptr) return HX_E_NULL_ARGUMENT;
  return lpc_linear_clip_to_area(area, line, consumer, nullptr, user, nullptr, false);
}

int hxs::overlay::clipLineToRectangle(HxShape *rect, HxShape *line, HxShape *target) {
  HxIntEnvelope box;
  if (rect == nullptr || line == nullptr || target == nullptr || rect->points == nullptr || !rectangleBox(rect, &box) ||
      (line->entity & HX_ENTITY_CLASS_MASK) != HX_ENTITY_LINE)
    return kGeneralRoad;
  // HX_E_FALSE here comes only from a piece the target cannot take.
  const int rc = lpc_linear_clip_to_area(rect, line, nullptr, nullptr, nullptr, nullptr, false, target);
  if (rc == HX_E_FALSE) return kGeneralRoad;
  return rc < 0 ? rc : 0;
}
