// Arcs as points: at free multiples of an angle step, or from a circle
// template whose sines and cosines are computed once, so that a buffer's
// corners cost table look-ups rather than trigonometry.
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <numbers>
#include <type_traits>

#include "hx_status.h"
#include "hxs_arcs.h"
#include "quadrant.hpp"

namespace {

constexpr double kPi = std::numbers::pi;

bool samePlace(const HxSimpleIntPoint &a, const HxSimpleIntPoint &b) { return a.x == b.x && a.y == b.y; }

double angleOf(const HxSimpleIntPoint &p, const HxSimpleIntPoint &c) {
  return std::atan2(static_cast<double>(p.y - c.y), static_cast<double>(p.x - c.x));
}

HxSimpleIntPoint onCircle(const HxSimpleIntPoint &c, double r, double cosine, double sine) {
  return {c.x + static_cast<int64_t>(std::trunc(r * cosine + 0.5)), c.y + static_cast<int64_t>(std::trunc(r * sine + 0.5))};
}

int32_t keyOf(double angle) { return static_cast<int32_t>(std::trunc(angle * HXS_TEMPLATE_KEY_SCALE)); }

// Direction class of a move: the quadrant of its end about its start.
int directionClass(const HxSimpleIntPoint &from, const HxSimpleIntPoint &to) { return hxs::measure::quadrant(to, from); }

// Last index whose key is at most `key`, or 0; the keys rise with the
// index.
int lastAtOrBelow(const HxsCircleTemplate *t, int32_t key) {
  int lo = 0, hi = t->n;  // entries[lo].key <= key or lo = 0; entries[hi].key > key or hi = n
  while (hi - lo > 1) {
    const int mid = (lo + hi) / 2;
    if (t->entries[mid].key <= key)
      lo = mid;
    else
      hi = mid;
  }
  return lo;
}

// A direction this many radians or more from a template direction lies on
// the same side of it by angle key as by angle: keys resolve 1/6e8 radian.
constexpr double kClearAngle = 1e-7;

double crossOf(const HxsTemplateEntry &t, double dx, double dy) { return t.cosine * dy - t.sine * dx; }

// The angle of (u, v), u > 0 and v >= 0, to within about 1e-5 radian.
// Its side of pi / 4 is taken by a product, not a branch: no branch
// predicts the directions of a buffer's corners.
double roughAngle(double u, double v) {
  const double t = std::min(u, v) / std::max(u, v), t2 = t * t;
  const double a = t * (0.99986604 + t2 * (-0.33029950 + t2 * (0.18014100 + t2 * (-0.08513300 + t2 * 0.02083510))));
  return a + static_cast<double>(v > u) * (kPi / 2 - 2 * a);
}

// The template index of the direction (dx, dy), or -1 when it lies within
// kClearAngle of a template direction and only its key can tell. A rough
// angle guesses the index; the cross products with the directions on
// either side decide, so a wrong guess only costs the key.
int clearIndex(const HxsCircleTemplate *t, double dx, double dy) {
  if (dy == 0 && !(dx > 0)) return -1;  // at pi, or no direction at all
  const int q = t->n / 4;
  // The quadrant from -pi on, and the direction turned back by it into
  // [0, pi/2): quadrant k is turned by 2 - k quarter turns.
  const int up = static_cast<int>(dy >= 0);
  const int quadrant = 2 * up + ((up & static_cast<int>(dx <= 0)) | ((up ^ 1) & static_cast<int>(dx >= 0)));
  static constexpr double kCosine[4] = {-1, 0, 1, 0}, kSine[4] = {0, 1, 0, -1};
  const double c = kCosine[quadrant], s = kSine[quadrant];
  const double u = c * dx - s * dy, v = s * dx + c * dy;
  const int lo = quadrant * q;
  const int k = lo + std::min(q - 1, static_cast<int>(roughAngle(u, v) * (2 / kPi) * q));
  // |cross| is |(dx, dy)| sin of the angle between, and |dx| + |dy| is at
  // least |(dx, dy)|.
  const double clear = kClearAngle * (std::fabs(dx) + std::fabs(dy));
  const HxsTemplateEntry *e = t->entries;
  const int next = k + 1 == t->n ? 0 : k + 1;
  if (!(crossOf(e[k], dx, dy) > clear) || !(crossOf(e[next], dx, dy) < -clear)) return -1;
  return k;
}

// Whether two neighbouring template points of radius r, on the grid, lie
// at least m apart on one axis. Unrounded they lie a chord apart, so at
// least chord / sqrt 2 on one axis; putting a coordinate on the grid moves
// it by less than 1.5 one way or 0.5 the other, so the two move apart by
// less than 2 an axis, and r times a sine or cosine is off by less than a
// unit in 2^52 of r.
bool widelySpaced(const HxsCircleTemplate *t, double r, int64_t m) {
  const HxsTemplateEntry &a = t->entries[0], &b = t->entries[1];
  const double dc = b.cosine - a.cosine, ds = b.sine - a.sine;
  const double need = (static_cast<double>(m) + 3 + r * 1e-12) * 1.01;
  return r * r * (dc * dc + ds * ds) >= 2 * need * need;
}

bool near(const HxSimpleIntPoint &a, const HxSimpleIntPoint &b, int64_t m) {
  return (std::llabs(a.x - b.x) < m) & (std::llabs(a.y - b.y) < m);
}

}  // namespace

int HxsArcSegment(const HxSimpleIntPoint *start, const HxSimpleIntPoint *end, const HxSimpleIntPoint *centre,
                  double r, int n, HxSimpleIntPoint *out) {
  int count = 0;
  out[count++] = *start;
  if (r < 2 || std::abs(n) < 2) {
    out[count++] = *end;
    return count;
  }
  const double a0 = angleOf(*start, *centre);
  double a1 = samePlace(*start, *end) ? a0 : angleOf(*end, *centre);
  const double step = 2 * kPi / std::abs(n);
  const auto put = [&](const HxSimpleIntPoint &p) {
    if (!samePlace(p, out[count - 1])) out[count++] = p;
  };
  // The angles are multiples of the step from the x axis, not from the
  // start, so neighbouring arcs of one circle share their points.
  if (n > 0) {
    if (a0 >= a1) a1 += 2 * kPi;
    for (double k = std::floor(a0 / step) + 1; k * step < a1; ++k)
      put(onCircle(*centre, r, std::cos(k * step), std::sin(k * step)));
  } else {
    if (a0 <= a1) a1 -= 2 * kPi;
    for (double k = std::ceil(a0 / step) - 1; k * step > a1; --k)
      put(onCircle(*centre, r, std::cos(k * step), std::sin(k * step)));
  }
  put(*end);
  return count;
}

int HxsGenerateCircleTemplate(HxsCircleTemplate *circle) {
  const int n = circle->n;
  if (n < HXS_TEMPLATE_MIN_POINTS || n > HXS_TEMPLATE_MAX_POINTS || n % 4 != 0) return HX_E_FALSE;
  HxsTemplateEntry *e = circle->entries;
  const int q = n / 4;
  for (int k = 0; k < n; ++k) e[k].key = keyOf(-kPi + k * (2 * kPi / n));
  // The first quadrant [0, pi/2) from the library's sine and cosine, the
  // others from it by exact identities, so the template is symmetric.
  for (int k = 2 * q; k < 3 * q; ++k) {
    const double a = -kPi + k * (2 * kPi / n);
    e[k].sine = std::sin(a);
    e[k].cosine = std::cos(a);
  }
  for (int k = 2 * q; k < 3 * q; ++k) {
    e[k - 2 * q].sine = -e[k].sine;  // a - pi
    e[k - 2 * q].cosine = -e[k].cosine;
    e[k - q].sine = -e[k].cosine;  // a - pi/2
    e[k - q].cosine = e[k].sine;
    e[k + q].sine = e[k].cosine;  // a + pi/2
    e[k + q].cosine = -e[k].sine;
  }
  return HX_OK;
}

int HxsTemplateArcSegment(const HxSimpleIntPoint *start, const HxSimpleIntPoint *end, const HxSimpleIntPoint *centre,
                          double r, const HxsCircleTemplate *circle, HxSimpleIntPoint *out,
                          const HxSimpleIntPoint *limit) {
  const auto full = [&](int at) { return limit != nullptr && out + at >= limit; };
  // Template points closer than this to the last one kept are skipped.
  const int64_t m = std::clamp<int64_t>(static_cast<int64_t>(r / 2), 1, 8);
  if (full(0)) return HX_E_TOO_MANY_POINTS;
  out[0] = *start;
  if (full(1)) return HX_E_TOO_MANY_POINTS;
  out[1] = *end;

  const HxsTemplateEntry *e = circle->entries;
  const int n = circle->n;
  // The template points from after the start's direction to the end's,
  // by angle key; +pi and -pi are one angle: the template has only -pi.
  const auto key = [&](const HxSimpleIntPoint &p) {
    const int32_t k = keyOf(angleOf(p, *centre));
    return k == -e[0].key ? e[0].key : k;
  };
  const auto indexOf = [&](const HxSimpleIntPoint &p) {
    const int clear = clearIndex(circle, static_cast<double>(p.x - centre->x), static_cast<double>(p.y - centre->y));
    return clear >= 0 ? clear : lastAtOrBelow(circle, key(p));
  };
  const bool whole = samePlace(*start, *end);
  const int i = indexOf(*start);
  int j = whole ? i : indexOf(*end);
  if (i == j && !whole) {
    // Both ends between the same two template directions: the arc holds
    // none of them when the end's key is above the start's.
    const double sx = static_cast<double>(start->x - centre->x), sy = static_cast<double>(start->y - centre->y);
    const double ex = static_cast<double>(end->x - centre->x), ey = static_cast<double>(end->y - centre->y);
    const double cross = sx * ey - sy * ex;
    const double clear = kClearAngle * (std::fabs(sx) + std::fabs(sy)) * (std::fabs(ex) + std::fabs(ey));
    if (cross > clear || (!(cross < -clear) && key(*start) < key(*end))) return 2;
  }
  if (j <= i) j += n;

  int count = 1;
  // Point count is written at most at k - i, the end after them at most at
  // j - i + 1: where that fits, no point needs the check. Where the circle
  // is wide, neighbouring template points lie too far apart to crowd each
  // other: once one is kept, so are all after it.
  const bool wide = full(j - i + 1) ? false : widelySpaced(circle, r, m);
  const auto walk = [&](auto checked) {
    int k = i + 1;
    for (; k <= j && (!wide || count == 1); ++k) {
      if (checked && full(count)) return false;
      const HxsTemplateEntry &t = e[k < n ? k : k - n];  // k < 2n
      out[count] = onCircle(*centre, r, t.cosine, t.sine);
      const HxSimpleIntPoint &last = out[count - 1];
      if (std::llabs(out[count].x - last.x) >= m || std::llabs(out[count].y - last.y) >= m) ++count;
    }
    for (const int wrap = std::min(j + 1, n); k < wrap; ++k) out[count++] = onCircle(*centre, r, e[k].cosine, e[k].sine);
    for (; k <= j; ++k) out[count++] = onCircle(*centre, r, e[k - n].cosine, e[k - n].sine);
    return true;
  };
  if (!(full(j - i + 1) ? walk(std::true_type{}) : walk(std::false_type{}))) return HX_E_TOO_MANY_POINTS;
  // A last template point crowding the end, or turning away from it, goes.
  if (count >= 2) {
    const HxSimpleIntPoint &last = out[count - 1];
    if (near(last, *end, m) || (count >= 3 && directionClass(last, *end) != directionClass(out[count - 2], *end)))
      --count;
  }
  if (full(count)) return HX_E_TOO_MANY_POINTS;
  out[count++] = *end;
  return count;
}
