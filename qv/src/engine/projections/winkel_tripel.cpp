// Winkel_Tripel (code 43042): the mean of Aitoff and the equirectangular
// projection with standard parallels +-phi1, on the sphere of radius a
// whatever the spheroid. It has no closed inverse: the point is looked up
// in a grid of projected values every 10 degrees of latitude and 20 of
// longitude, and the grid's estimate refined by alternating one-dimensional
// Newton solves for the latitude and the longitude.
#include <algorithm>
#include <cmath>

#include "qv/src/engine/projections/aitoff_formulas.h"
#include "qv/src/engine/projections/projection_vector.h"
#include "qv/src/engine/projections/world_projection.h"
#include "qv_constants.h"
#include "qv_spheroid_geometry.h"

namespace {

using namespace qv;

// The double block: cos phi1 and the grid unit's base h = a/2 (the grid
// holds projected values in units of h / 100000).
constexpr int kC1 = 0;
constexpr int kH = 1;
constexpr int kCount = 2;

// The int block: the counts {244, 2}, then the 11 x 11 grid of (X, Y)
// pairs, row r (latitude r 10 degrees) by column c (longitude difference
// c 20 degrees). Row 10 and column 10 are sentinels just beyond the pole
// line and the outline.
constexpr int kSide = 11;
constexpr int kNodes = kSide * kSide;
constexpr int kGridOffset = 2;
constexpr int kInts = kGridOffset + 2 * kNodes;
constexpr double kGridUnits = 100000.0;
constexpr double kLatitudeStep = prj::kPi / 180.0 * 10.0;
constexpr double kLongitudeStep = prj::kPi / 180.0 * 20.0;

constexpr int kNewtonSteps = 30;
constexpr double kSettled = 0x1p-26;
constexpr double kStepLimit = 10.0;
constexpr double kStartLimit = 1e10;
// A map on the Greenwich meridian keeps its edge at +-pi.
constexpr double kEdgeSnap = 2e-7;

double cos_phi1(const double *parms) { return std::cos(parms[prj::kSlotStandardParallel1]); }

int qv_prj_winkel_tripel_fwd(const qv_spheroid_pair *pair, double *parms, int n, double (*xy)[2],
                             const int *, const double *dvals) {
  const double a = pair->a, lambda0 = parms[prj::kSlotCentralMeridian];
  const double c1 = dvals ? dvals[kC1] : cos_phi1(parms);
  for (int i = 0; i < n; ++i) {
    const double dlambda = prj::delta(xy[i][0] - lambda0), phi = xy[i][1];
    const prj::aitoff::unit_point p = prj::aitoff::forward(dlambda, phi);
    xy[i][0] = (a * p.x + a * dlambda * c1) / 2.0;
    xy[i][1] = (a * p.y + a * phi) / 2.0;
  }
  return prj::all_of(n);
}

// The grid as both the constants routine and an inverse without blocks
// make it: ints[0 .. 2 kNodes - 1] are the (X, Y) pairs.
class grid {
 public:
  explicit grid(const int *pairs) : p_(pairs) {}
  int x(int r, int c) const { return p_[2 * (kSide * r + c)]; }
  int y(int r, int c) const { return p_[2 * (kSide * r + c) + 1]; }

 private:
  const int *p_;
};

void build_grid(const qv_spheroid_pair *pair, const double *parms, int *pairs) {
  double points[kNodes][2];
  const double lambda0 = parms[prj::kSlotCentralMeridian];
  for (int r = 0; r < kSide; ++r)
    for (int c = 0; c < kSide; ++c) {
      points[kSide * r + c][0] = qv_delta(c * kLongitudeStep + lambda0);
      points[kSide * r + c][1] = r * kLatitudeStep;
    }
  double copy[QV_PARM_SLOTS];
  for (int i = 0; i < QV_PARM_SLOTS; ++i) copy[i] = parms[i];
  qv_prj_winkel_tripel_fwd(pair, copy, kNodes, points, nullptr, nullptr);
  const double h = pair->a / 2.0;
  auto at = [pairs](int r, int c) { return pairs + 2 * (kSide * r + c); };
  for (int k = 0; k < kNodes; ++k) {
    pairs[2 * k] = static_cast<int>(std::fabs(points[k][0]) / h * kGridUnits + 0.5);
    pairs[2 * k + 1] = static_cast<int>(std::fabs(points[k][1]) / h * kGridUnits + 0.5);
  }
  // Row 10 one unit beyond the pole line, column 10 a 36th beyond the
  // outline.
  for (int c = 0; c < kSide - 1; ++c) {
    at(10, c)[0] = at(9, c)[0];
    at(10, c)[1] = at(9, c)[1] + 1;
  }
  at(10, 10)[1] = at(10, 9)[1];
  for (int r = 0; r < kSide - 1; ++r) {
    at(r, 10)[0] = at(r, 9)[0] + at(r, 9)[0] / 36;
    at(r, 10)[1] = at(r, 9)[1];
  }
  at(10, 10)[0] = at(9, 10)[0];
}

int qv_prj_winkel_tripel_constants(qv_constants *constants, const qv_spheroid_pair *pair,
                                   const double *parms) {
  double *d = prj::constants_block(constants, kCount, kInts);
  if (!d) return -1;
  d[kC1] = cos_phi1(parms);
  d[kH] = pair->a / 2.0;
  build_grid(pair, parms, qv_constants_ivals(constants) + kGridOffset);
  return kCount;
}

// X = c1 lambda + 2 k cos phi sin(lambda/2) and Y = phi + k sin phi, k =
// alpha / sin alpha with cos alpha = cos phi cos(lambda/2), and their
// partial derivatives, through q = dk/dalpha / sin alpha = (sin alpha -
// alpha cos alpha) / sin^3 alpha (1/3 + 2 alpha^2 / 15 next to the centre,
// where both are 0/0).
struct tripel_image {
  double x, y, x_l, x_p, y_l, y_p;
};
// The sine and cosine of an angle, kept along the Newton steps.
struct sine_cosine {
  double s, c;
};
sine_cosine sine_cosine_of(double x) { return {std::sin(x), std::cos(x)}; }

// Those of x + h from those of x: after the first steps h is small, and
// the turn by h (Taylor sums of sin h and cos h - 1 within 1e-21 up to
// |h| = 0.05) costs less than the calls. Each turn adds a rounding.
[[gnu::always_inline]] inline sine_cosine turned(sine_cosine a, double h, double x_plus_h) {
  if (!(std::fabs(h) <= 0.05)) return sine_cosine_of(x_plus_h);
  // The Taylor coefficients 1/3!, 1/5!, ..., 1/9! and 1/2!, 1/4!, ..., 1/10!.
  constexpr double kS3 = 1.0 / 6.0, kS5 = 1.0 / 120.0, kS7 = 1.0 / 5040.0, kS9 = 1.0 / 362880.0;
  constexpr double kC2 = 0.5, kC4 = 1.0 / 24.0, kC6 = 1.0 / 720.0, kC8 = 1.0 / 40320.0,
                   kC10 = 1.0 / 3628800.0;
  const double h2 = h * h, h4 = h2 * h2;
  const double sin_h = h + h * h2 * ((-kS3 + kS5 * h2) + h4 * (-kS7 + kS9 * h2));
  const double cos_h_less_1 = h2 * ((-kC2 + kC4 * h2) + h4 * ((-kC6 + kC8 * h2) - kC10 * h4));
  return {a.s + (a.s * cos_h_less_1 + a.c * sin_h), a.c + (a.c * cos_h_less_1 - a.s * sin_h)};
}

// At (lambda, phi), given the sines and cosines of phi and lambda / 2.
tripel_image tripel_at(double c1, double lambda, double phi, sine_cosine of_phi,
                       sine_cosine of_half_lambda) {
  const double cp = of_phi.c, sp = of_phi.s, cl = of_half_lambda.c, sl = of_half_lambda.s;
  const double d = cp * cl, one_less_d2 = 1.0 - d * d,
               s = std::sqrt(one_less_d2 > 0.0 ? one_less_d2 : 0.0);
  // acos keeps its digits but next to alpha = 0, where atan2 takes over.
  const double alpha = d < 0.9 ? std::acos(d) : std::atan2(s, d);
  double k, q;
  if (alpha < 1e-3) {
    const double a2 = alpha * alpha;
    k = 1.0 + a2 / 6.0 + 7.0 * a2 * a2 / 360.0;
    q = 1.0 / 3.0 + 2.0 * a2 / 15.0;
  } else {
    k = alpha / s;
    q = (s - alpha * d) / (s * s * s);
  }
  return {c1 * lambda + 2.0 * k * cp * sl,
          phi + k * sp,
          c1 + cp * (q * cp * sl * sl + k * cl),
          2.0 * sp * sl * (q * cp * cl - k),
          q * sp * cp * sl / 2.0,
          1.0 + q * sp * sp * cl + k * cp};
}

// The first cell whose triangle holds the scaled point, and the start the
// triangle's corners give by barycentric interpolation.
// rows[r] bounds the Y of every cell of row r (the least Y(r, c), the
// largest Y(r + 1, c + 1)): the rows whose bounds miss the point hold no
// cell that could, so the search skips them and still meets the first
// match.
struct row_bounds {
  int lo[kSide - 1], hi[kSide - 1];
};
row_bounds bounds_of(const grid &g) {
  row_bounds b{};
  for (int r = 0; r < kSide - 1; ++r) {
    b.lo[r] = g.y(r, 0);
    b.hi[r] = g.y(r + 1, 1);
    for (int c = 0; c < kSide - 1; ++c) {
      b.lo[r] = std::min(b.lo[r], g.y(r, c));
      b.hi[r] = std::max(b.hi[r], g.y(r + 1, c + 1));
    }
  }
  return b;
}

bool grid_start(const grid &g, const row_bounds &rows, double xd, double yd, double *lambda,
                double *phi) {
  const int xq = static_cast<int>(xd + 0.5), yq = static_cast<int>(yd + 0.5);
  for (int r = 0; r < kSide - 1; ++r) {
    if (yq < rows.lo[r] || yq > rows.hi[r]) continue;
    for (int c = 0; c < kSide - 1; ++c) {
      if (xq < g.x(r + 1, c) || xq > g.x(r, c + 1) || yq < g.y(r, c) || yq > g.y(r + 1, c + 1))
        continue;
      const int first[3][2] = {{r, c}, {r, c + 1}, {r + 1, c + 1}};
      const int second[3][2] = {{r, c}, {r + 1, c + 1}, {r + 1, c}};
      for (const auto &tri : {first, second}) {
        auto corner_x = [&](int i) { return static_cast<double>(g.x(tri[i][0], tri[i][1])); };
        auto corner_y = [&](int i) { return static_cast<double>(g.y(tri[i][0], tri[i][1])); };
        double dx[3], dy[3];
        for (int i = 0; i < 3; ++i) {
          dx[i] = corner_x(i) - xd;
          dy[i] = corner_y(i) - yd;
        }
        // The barycentric weights are the point-in-triangle test's edge
        // products: the point is inside where none has the sign opposite
        // the corners' turn, taken as that test takes it. A flat triangle
        // is the segment it spans, which the library's test decides.
        const double w[3] = {dx[1] * dy[2] - dx[2] * dy[1], dx[2] * dy[0] - dx[0] * dy[2],
                             dx[0] * dy[1] - dx[1] * dy[0]};
        const double ux = corner_x(1) - corner_x(0), uy = corner_y(1) - corner_y(0),
                     vx = corner_x(2) - corner_x(0), vy = corner_y(2) - corner_y(0);
        const double left = ux * vy, right = vx * uy;
        const double orient = left > right ? 1.0 : left < right ? -1.0 : 0.0;
        const bool inside =
            orient != 0.0
                ? !(w[0] * orient < 0.0 || w[1] * orient < 0.0 || w[2] * orient < 0.0)
                : qv_is_point_in_triangle(corner_x(0), corner_y(0), corner_x(1), corner_y(1),
                                          corner_x(2), corner_y(2), xd, yd);
        if (!inside) continue;
        const double sum = w[0] + w[1] + w[2];
        if (sum == 0.0 || std::fabs(sum) <= 0x1p-48) return false;
        double l = 0.0, p = 0.0;
        for (int i = 0; i < 3; ++i) {
          l += w[i] * (tri[i][1] * kLongitudeStep);
          p += w[i] * (tri[i][0] * kLatitudeStep);
        }
        *lambda = l / sum;
        *phi = p / sum;
        return std::fabs(*lambda) <= kStartLimit && std::fabs(*phi) <= kStartLimit;
      }
    }
  }
  return false;
}

// The values one inverse call reads.
struct tripel_values {
  const int *pairs;
  double c1, h, lambda0, largest;
  row_bounds rows;
};

bool inverse_point(const tripel_values &v, const double *in, double *out) {
  const double xd = std::fabs(in[0]) / v.h * kGridUnits, yd = std::fabs(in[1]) / v.h * kGridUnits;
  // Beyond the grid's largest value (or NaN) no cell can hold the point;
  // refused before the conversion to int, which such a value would
  // overflow.
  if (!(xd <= v.largest && yd <= v.largest)) return false;
  double lambda, phi;
  if (!grid_start(grid(v.pairs), v.rows, xd, yd, &lambda, &phi)) return false;
  // Newton's steps on both equations at once, from the grid's start: the
  // root the alternating one-dimensional solves reach after some dozens of
  // passes. They converge quadratically, so after a step below 2^-26 rad
  // the error is below the last digit.
  const double x = std::fabs(in[0]) / v.h, y = std::fabs(in[1]) / v.h;
  bool settled = false;
  sine_cosine of_phi = sine_cosine_of(phi), of_half_lambda = sine_cosine_of(lambda / 2.0);
  for (int step = 0; step < kNewtonSteps && !settled; ++step) {
    const tripel_image t = tripel_at(v.c1, lambda, phi, of_phi, of_half_lambda);
    const double det = t.x_l * t.y_p - t.x_p * t.y_l;
    if (!(std::fabs(det) > 0x1p-48)) return false;
    const double fx = t.x - x, fy = t.y - y;
    const double dl = (t.y_p * fx - t.x_p * fy) / det, dp = (t.x_l * fy - t.y_l * fx) / det;
    if (!(std::fabs(dl) <= kStepLimit && std::fabs(dp) <= kStepLimit)) return false;
    // The steps as taken, after rounding, turn the sines and cosines.
    const double next_lambda = lambda - dl, next_phi = phi - dp;
    of_phi = turned(of_phi, next_phi - phi, next_phi);
    of_half_lambda = turned(of_half_lambda, (next_lambda - lambda) / 2.0, next_lambda / 2.0);
    lambda = next_lambda;
    phi = next_phi;
    settled = std::fabs(dl) <= kSettled && std::fabs(dp) <= kSettled;
  }
  if (!settled) return false;
  if (in[0] < 0.0) lambda = -lambda;
  if (in[1] < 0.0) phi = -phi;
  out[0] = prj::delta(prj::snap_to_greenwich_edge(lambda, v.lambda0, kEdgeSnap) + v.lambda0);
  out[1] = phi;
  return true;
}

int qv_prj_winkel_tripel_inv(const qv_spheroid_pair *pair, double *parms, int n, double (*xy)[2],
                             const int *ivals, const double *dvals) {
  // Without both blocks the grid is made here, as the constants routine
  // makes it.
  int own_pairs[2 * kNodes];
  double own_dvals[kCount];
  const int *pairs = ivals ? ivals + kGridOffset : nullptr;
  if (!ivals || !dvals) {
    build_grid(pair, parms, own_pairs);
    own_dvals[kC1] = cos_phi1(parms);
    own_dvals[kH] = pair->a / 2.0;
    pairs = own_pairs;
    dvals = own_dvals;
  }
  int largest = 0;
  for (int i = 0; i < 2 * kNodes; ++i) largest = pairs[i] > largest ? pairs[i] : largest;
  const tripel_values v{pairs,
                        dvals[kC1],
                        dvals[kH],
                        parms[prj::kSlotCentralMeridian],
                        static_cast<double>(largest),
                        bounds_of(grid(pairs))};
  return prj::transform_counted(
      dvals, nullptr, pair, parms, n, xy, [&v](const double *) { return v; }, inverse_point);
}

}  // namespace

extern "C" const qv_prj_vector qv_prj_winkel_tripel_vector = {
    .code = 43042,
    .reserved = 0,
    QV_MAKER_IDENTITY("Winkel_Tripel"),
    .fwd = qv_prj_winkel_tripel_fwd,
    .inv = qv_prj_winkel_tripel_inv,
    .constants = qv_prj_winkel_tripel_constants,
    .valid = qv::prj::valid<qv::prj::kMeridianAndParallel>,
    .comp = nullptr,
    .parm = nullptr};
