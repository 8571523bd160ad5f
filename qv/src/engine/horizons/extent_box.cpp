// The geographic extent box: tests, equality, area, point relations and
// the intersection of two boxes, also across the antimeridian. Boxes are
// compared and intersected in Greenwich radians, longitudes in [-pi, pi].
#include <algorithm>
#include <cmath>

#include "qv_gcs_extent.h"
#include "qv_spheroid_math.h"
#include "qv_spheroid_measures.h"

namespace {

constexpr double kPi = 3.14159265358979323846;
constexpr double kTwoPi = 2 * kPi;
constexpr double kHalfPi = kPi / 2;
constexpr double kRadiansPerDegree = kPi / 180;

constexpr double kWgs84Axis = 6378137.0;
constexpr double kWgs84Esquared = 0.006694379990141317;

bool eq(double a, double b) { return qv_eq(a, b) != 0; }

// A box in Greenwich radians: west and east limits reduced to [-pi, pi]
// (lo > hi crosses the antimeridian), south and north as given.
struct greenwich_box {
  double lo, hi, south, north;
};

// A longitude in Greenwich radians, reduced to [-pi, pi]. A value at the
// antimeridian within the double rule is taken as exactly +-pi first: 200
// grads times pi/200 rounds above pi, and the bare reduction would turn the
// east limit of a world box into its west limit.
double greenwich_longitude(double value, double unit_factor, double primem) {
  double lon = value * unit_factor + primem * kRadiansPerDegree;
  if (eq(std::fabs(lon), kPi)) lon = std::copysign(kPi, lon);
  return qv_delta(lon);
}

greenwich_box reduce(const qv_gcs_extent &b) {
  return {greenwich_longitude(b.xmin, b.unit_factor, b.primem),
          greenwich_longitude(b.xmax, b.unit_factor, b.primem), b.ymin * b.unit_factor,
          b.ymax * b.unit_factor};
}

bool in_longitudes(const greenwich_box &b, double lon) {
  return b.lo <= b.hi ? b.lo <= lon && lon <= b.hi : lon >= b.lo || lon <= b.hi;
}

bool within(double x, double lo, double hi) { return lo <= x && x <= hi; }

struct interval {
  double lo, hi;
};

// A box's longitudes as intervals on the unrolled line: a crossing box is
// seen from both sides of the antimeridian.
int intervals_of(const greenwich_box &b, interval out[2]) {
  if (b.lo <= b.hi) {
    out[0] = {b.lo, b.hi};
    return 1;
  }
  out[0] = {b.lo - kTwoPi, b.hi};
  out[1] = {b.lo, b.hi + kTwoPi};
  return 2;
}

// Adds a piece of the intersection to the retained ones: a repeat is
// dropped, a piece that meets a retained one (also across the antimeridian)
// extends it.
void retain(interval piece, interval kept[2], int &count) {
  for (int k = 0; k < count; ++k) {
    interval &r = kept[k];
    if (eq(piece.lo, r.lo) && eq(piece.hi, r.hi)) return;
    if (eq(piece.lo, r.hi) || (eq(piece.lo, -kPi) && eq(r.hi, kPi))) {
      r.hi = piece.hi;
      return;
    }
    if (eq(piece.hi, r.lo) || (eq(piece.hi, kPi) && eq(r.lo, -kPi))) {
      r.lo = piece.lo;
      return;
    }
  }
  if (count < 2) kept[count++] = piece;
}

}  // namespace

extern "C" {

qv_gcs_extent *qv_gcs_extent_clear(qv_gcs_extent *box) {
  if (box) *box = qv_gcs_extent{};
  return box;
}

int qv_gcs_extent_is_empty(const qv_gcs_extent *box) {
  return !box || eq(box->xmin, box->xmax) || eq(box->ymin, box->ymax) ? 1 : 0;
}

int qv_gcs_extent_is_world(const qv_gcs_extent *box) {
  if (qv_gcs_extent_is_empty(box)) return 0;
  greenwich_box g = reduce(*box);
  return eq(g.south, -kHalfPi) && eq(g.north, kHalfPi) && eq(g.hi - g.lo, kTwoPi) ? 1 : 0;
}

int qv_gcs_extent_eq(const qv_gcs_extent *box1, const qv_gcs_extent *box2) {
  if (!box1 || !box2) return 0;
  int empty1 = qv_gcs_extent_is_empty(box1), empty2 = qv_gcs_extent_is_empty(box2);
  if (empty1 || empty2) return empty1 && empty2 ? 1 : 0;
  return eq(box1->xmin, box2->xmin) && eq(box1->ymin, box2->ymin) && eq(box1->xmax, box2->xmax) &&
                 eq(box1->ymax, box2->ymax) && eq(box1->primem, box2->primem) &&
                 eq(box1->unit_factor, box2->unit_factor)
             ? 1
             : 0;
}

double qv_gcs_extent_area(const qv_gcs_extent *box, double a, double e2) {
  if (qv_gcs_extent_is_empty(box)) return 0.0;
  double width = box->xmax * box->unit_factor - box->xmin * box->unit_factor;
  if (width < 0) width += kTwoPi;
  return qv_lune_surface_area(a, e2, box->ymin * box->unit_factor, box->ymax * box->unit_factor,
                              width);
}

double qv_gcs_extent_area_wgs1984(const qv_gcs_extent *box) {
  return qv_gcs_extent_area(box, kWgs84Axis, kWgs84Esquared);
}

int qv_gcs_extent_relation(const qv_gcs_extent *box, double x, double y, double factor,
                           double primem) {
  if (qv_gcs_extent_is_empty(box)) return QV_EXTENT_OUTSIDE;
  greenwich_box g = reduce(*box);
  double lon = greenwich_longitude(x, factor, primem);
  double lat = y * factor;
  if (!in_longitudes(g, lon) || lat < g.south || lat > g.north) return QV_EXTENT_OUTSIDE;
  bool on_meridian = eq(lon, g.lo) || eq(lon, g.hi);
  bool on_parallel = eq(lat, g.south) || eq(lat, g.north);
  if (on_meridian && on_parallel) return QV_EXTENT_CORNER;
  return on_meridian || on_parallel ? QV_EXTENT_EDGE : QV_EXTENT_INSIDE;
}

int qv_gcs_extent_inside(const qv_gcs_extent *box, double x, double y, double factor,
                         double primem) {
  if (qv_gcs_extent_is_empty(box)) return 0;
  greenwich_box g = reduce(*box);
  double lon = greenwich_longitude(x, factor, primem);
  double lat = y * factor;
  return within(lat, std::min(g.south, g.north), std::max(g.south, g.north)) &&
                 in_longitudes(g, lon)
             ? 1
             : 0;
}

int qv_gcs_extent_intersect(const qv_gcs_extent *box1, const qv_gcs_extent *box2,
                            qv_gcs_extent result[2]) {
  qv_gcs_extent scratch[2];
  qv_gcs_extent *out = result ? result : scratch;
  qv_gcs_extent_clear(&out[0]);
  qv_gcs_extent_clear(&out[1]);
  if (qv_gcs_extent_is_empty(box1) || qv_gcs_extent_is_empty(box2)) return QV_EXTENT_DEGENERATE;

  greenwich_box a = reduce(*box1), b = reduce(*box2);
  if (eq(a.south, a.north) || eq(a.lo, a.hi) || eq(b.south, b.north) || eq(b.lo, b.hi))
    return QV_EXTENT_DEGENERATE;

  if (a.south >= b.north || a.north <= b.south) return QV_EXTENT_DISJOINT;
  bool south_inside = within(a.south, b.south, b.north),
       north_inside = within(a.north, b.south, b.north);
  double south = south_inside ? a.south : b.south;
  double north = north_inside ? a.north : b.north;

  interval ia[2], ib[2];
  int na = intervals_of(a, ia), nb = intervals_of(b, ib);
  interval kept[2];
  int count = 0;
  bool overlap = false;
  for (int i = 0; i < na; ++i)
    for (int j = 0; j < nb; ++j) {
      const interval &p = ia[i], &q = ib[j];
      if (!(p.lo < q.hi && p.hi > q.lo)) continue;
      overlap = true;
      interval piece{qv_delta(within(p.lo, q.lo, q.hi) ? p.lo : q.lo),
                     qv_delta(within(p.hi, q.lo, q.hi) ? p.hi : q.hi)};
      retain(piece, kept, count);
    }
  if (!overlap) return QV_EXTENT_DISJOINT;

  double p = box1->primem * kRadiansPerDegree, uf = box1->unit_factor;
  double widths = 0;
  for (int k = 0; k < count; ++k) {
    out[k] = {qv_delta(kept[k].lo - p) / uf,
              south / uf,
              qv_delta(kept[k].hi - p) / uf,
              north / uf,
              box1->primem,
              uf};
    widths += kept[k].hi - kept[k].lo;
  }
  if (south_inside && north_inside && eq(widths, a.hi - a.lo)) return QV_EXTENT_FIRST_INSIDE;
  return count == 2 ? QV_EXTENT_TWO_PIECES : QV_EXTENT_ONE_PIECE;
}

}  // extern "C"
