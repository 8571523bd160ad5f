// Horizons: Cube. Four equatorial faces form a band, a north and a south
// face hang off one band column each (Option m: north column m / 4, south
// column m mod 4), or one hemisphere lies on a square (901, 902). The
// geographic horizon is the world less thin strips along the net's cuts,
// with the lines where the faces meet as seam parts; the projected net is
// drawn directly in metres.
#include <algorithm>
#include <cmath>

#include "qv/src/engine/horizons/horizon_parts.h"
#include "qv/src/engine/horizons/horizon_vector.h"
#include "qv_parameter.h"
#include "qv_pcsinfo.h"
#include "qv_projcs.h"
#include "qv_spheroid_math.h"

namespace {

using namespace qv::hzn;

constexpr double kDeg = kPi / 180.0;
constexpr double kQuarter = kHalfPi;  // one face column, 90 degrees
constexpr double kEps = 2e-7;         // half-width of a cut strip
constexpr double kSeamEnd = 1e-7;     // outer end of the seam in the split strips
constexpr double kFaceEdge = kPi / 4.0;
constexpr int kSlotFalseEasting = 0;
constexpr int kSlotFalseNorthing = 1;
constexpr int kSlotCentralMeridian = 2;
constexpr int kSlotOption = 15;
constexpr int kNorthHemisphere = 901;
constexpr int kSouthHemisphere = 902;
constexpr int kCutPoints = 19;
constexpr int kSeamParts = 10;

constexpr uint8_t kPoleBoth = 0x99;
constexpr uint8_t kInfoFlags1 = 0x80 | 0x20 | 0x10 | 0x02;

// The layout an Option value selects: 0 ... 15 keep their face columns, 901
// and 902 the hemispheres, negatives are 0 and everything else 15.
int decode(double option) {
  const int m = slot_int(option);
  // -1 is also the saturating reader's mark for NaN and huge values.
  if (m == -1) return option > -2.5 && option < 0.0 ? 0 : 15;
  if (m < 0) return 0;
  if ((m >= 0 && m <= 15) || m == kNorthHemisphere || m == kSouthHemisphere) return m;
  return 15;
}

bool hemisphere(int m) { return m == kNorthHemisphere || m == kSouthHemisphere; }

int meridian_replicate(double x) {
  if (x == 0.0) return QV_HORIZON_REPLICATE_BOTH;
  return x > 0.0 ? QV_HORIZON_REPLICATE_WEST : QV_HORIZON_REPLICATE_EAST;
}

void segment(qv_horizon_part &p, double x0, double y0, double x1, double y1) {
  p.points[0][0] = x0;
  p.points[0][1] = y0;
  p.points[1][0] = x1;
  p.points[1][1] = y1;
}

qv_horizon *hemisphere_gcs(int m, double c) {
  const double lo = m == kNorthHemisphere ? 0.0 : -kHalfPi;
  const double hi = m == kNorthHemisphere ? kHalfPi : 0.0;
  horizon_ptr h = new_horizon({{QV_HORIZON_ENVELOPE, 1, QV_HORIZON_REPLICATE_NONE, 2},
                               {QV_HORIZON_SEAM, 1, 0, 2},
                               {QV_HORIZON_SEAM, 1, 0, 2},
                               {QV_HORIZON_SEAM, 1, 0, 2},
                               {QV_HORIZON_SEAM, 1, 0, 2}});
  if (!h) return nullptr;
  segment(h.get()[0], -kTwoPi - kEps, lo, kTwoPi + kEps, hi);
  for (int j = 1; j <= 4; ++j) {
    const double x = qv_delta(c + (j - 2) * kQuarter);
    h.get()[j].replicate = meridian_replicate(x);
    segment(h.get()[j], x, lo, x, hi);
  }
  return h.release();
}

// The seam lines of the face layouts from part first on: the meridians
// between the polar faces' quadrants, then the two edges where the polar
// faces are attached to the band.
void seam_lines(qv_horizon *h, int first, int n, int s, double c) {
  for (int k = 0; k < 4; ++k) {
    const double x = qv_delta(c + k * kQuarter);
    qv_horizon_part &north = h[first + k], &south = h[first + 4 + k];
    north.replicate = south.replicate = meridian_replicate(x);
    segment(north, x, kFaceEdge, x, kHalfPi);
    segment(south, x, -kHalfPi, x, -kFaceEdge);
  }
  const int cols[2] = {s, n};
  for (int e = 0; e < 2; ++e) {
    double x0 = qv_delta(c + (cols[e] - 2) * kQuarter), x1 = x0 + kQuarter;
    const double mid = 0.5 * (x0 + x1);
    const double shift = mid > kPi ? -kTwoPi : mid < -kPi ? kTwoPi : 0.0;
    x0 += shift;
    x1 += shift;
    const double m2 = mid + shift;
    qv_horizon_part &p = h[first + 8 + e];
    p.replicate = std::fabs(m2) <= kFaceEdge ? QV_HORIZON_REPLICATE_BOTH
                  : m2 > 0.0                 ? QV_HORIZON_REPLICATE_WEST
                                             : QV_HORIZON_REPLICATE_EAST;
    const double y = e == 0 ? -kFaceEdge : kFaceEdge;
    segment(p, x0, y, x1, y);
  }
}

// The 19-point strip along both cuts and the seam when they form one
// polygon, in offsets from the seam at A.
void one_strip(ring_writer &w, int n, int s, double a) {
  auto put = [&](double off, double y) { w.put(a + off, y); };
  const double top = kFaceEdge + kEps, below_top = kFaceEdge - kEps;
  const double bottom = -kFaceEdge - kEps, above_bottom = -kFaceEdge + kEps;
  const int wn = -(3 - n), en = n, ws = -(3 - s), es = s;  // in columns
  if (n < 3) {
    put(-kEps, below_top);
    for (int j = -1; j >= wn; --j) put(j * kQuarter, below_top);
  } else {
    put(-kEps, top);
  }
  for (int j = wn; j <= en; ++j) put(j * kQuarter, top);
  if (n > 0) {
    for (int j = en; j >= 1; --j) put(j * kQuarter, below_top);
    put(kEps, below_top);
  } else {
    put(kEps, top);
  }
  if (s > 0) {
    put(kEps, above_bottom);
    for (int j = 1; j <= es; ++j) put(j * kQuarter, above_bottom);
  } else {
    put(kEps, bottom);
  }
  for (int j = es; j >= ws; --j) put(j * kQuarter, bottom);
  if (s < 3) {
    for (int j = ws; j <= -1; ++j) put(j * kQuarter, above_bottom);
    put(-kEps, above_bottom);
  } else {
    put(-kEps, bottom);
  }
  w.repeat_first();
}

// A vertex of the split strips as an offset from the central meridian:
// degrees plus multiples of the strip half-width and of the seam's end.
struct offset {
  signed char deg90;  // x in columns of 90 degrees
  signed char xe, xd;
  signed char north;  // +1: 45 degrees, -1: -45 degrees
  signed char ye;
};

struct split_strips {
  int option;
  int count0, count1;
  offset pts[2][12];
};

// Each list is closed by its first point when written.
constexpr split_strips kSplit[] = {
    {2, 8, 12,
     {{{-2, 0, -1, 1, 1}, {-2, 1, 0, 1, 1}, {-2, 1, 0, -1, 1}, {-1, 0, 0, -1, 1}, {0, 0, 0, -1, 1},
       {0, 0, 0, -1, -1}, {-1, 0, 0, -1, -1}, {-2, 0, -1, -1, -1}},
      {{2, 0, 1, -1, -1}, {1, 0, 0, -1, -1}, {1, 0, 0, -1, 1}, {2, -1, 0, -1, 1}, {2, -1, 0, 1, -1},
       {1, 0, 0, 1, -1}, {0, 0, 0, 1, -1}, {-1, 0, 0, 1, -1}, {-1, 0, 0, 1, 1}, {0, 0, 0, 1, 1},
       {1, 0, 0, 1, 1}, {2, 0, 1, 1, 1}}}},
    {3, 10, 10,
     {{{-2, 0, -1, 1, 1}, {-2, 1, 0, 1, 1}, {-2, 1, 0, -1, 1}, {-1, 0, 0, -1, 1}, {0, 0, 0, -1, 1},
       {1, 0, 0, -1, 1}, {1, 0, 0, -1, -1}, {0, 0, 0, -1, -1}, {-1, 0, 0, -1, -1},
       {-2, 0, -1, -1, -1}},
      {{2, 0, 1, -1, -1}, {2, -1, 0, -1, -1}, {2, -1, 0, 1, -1}, {1, 0, 0, 1, -1}, {0, 0, 0, 1, -1},
       {-1, 0, 0, 1, -1}, {-1, 0, 0, 1, 1}, {0, 0, 0, 1, 1}, {1, 0, 0, 1, 1}, {2, 0, 1, 1, 1}}}},
    {7, 12, 8,
     {{{-2, 0, -1, 1, 1}, {-1, 0, 0, 1, 1}, {-1, 0, 0, 1, -1}, {-2, 1, 0, 1, -1}, {-2, 1, 0, -1, 1},
       {-1, 0, 0, -1, 1}, {0, 0, 0, -1, 1}, {1, 0, 0, -1, 1}, {1, 0, 0, -1, -1}, {0, 0, 0, -1, -1},
       {-1, 0, 0, -1, -1}, {-2, 0, -1, -1, -1}},
      {{2, 0, 1, -1, -1}, {2, -1, 0, -1, -1}, {2, -1, 0, 1, -1}, {1, 0, 0, 1, -1}, {0, 0, 0, 1, -1},
       {0, 0, 0, 1, 1}, {1, 0, 0, 1, 1}, {2, 0, 1, 1, 1}}}},
    {8, 8, 12,
     {{{-2, 0, -1, 1, 1}, {-1, 0, 0, 1, 1}, {0, 0, 0, 1, 1}, {0, 0, 0, 1, -1}, {-1, 0, 0, 1, -1},
       {-2, 1, 0, 1, -1}, {-2, 1, 0, -1, -1}, {-2, 0, -1, -1, -1}},
      {{2, 0, 1, -1, -1}, {1, 0, 0, -1, -1}, {0, 0, 0, -1, -1}, {-1, 0, 0, -1, -1},
       {-1, 0, 0, -1, 1}, {0, 0, 0, -1, 1}, {1, 0, 0, -1, 1}, {2, -1, 0, -1, 1}, {2, -1, 0, 1, -1},
       {1, 0, 0, 1, -1}, {1, 0, 0, 1, 1}, {2, 0, 1, 1, 1}}}},
    {12, 10, 10,
     {{{-2, 0, -1, 1, 1}, {-1, 0, 0, 1, 1}, {0, 0, 0, 1, 1}, {1, 0, 0, 1, 1}, {1, 0, 0, 1, -1},
       {0, 0, 0, 1, -1}, {-1, 0, 0, 1, -1}, {-2, 1, 0, 1, -1}, {-2, 1, 0, -1, -1},
       {-2, 0, -1, -1, -1}},
      {{2, 0, 1, -1, -1}, {1, 0, 0, -1, -1}, {0, 0, 0, -1, -1}, {-1, 0, 0, -1, -1},
       {-1, 0, 0, -1, 1}, {0, 0, 0, -1, 1}, {1, 0, 0, -1, 1}, {2, -1, 0, -1, 1}, {2, -1, 0, 1, 1},
       {2, 0, 1, 1, 1}}}},
    {13, 12, 8,
     {{{-2, 0, -1, 1, 1}, {-1, 0, 0, 1, 1}, {0, 0, 0, 1, 1}, {1, 0, 0, 1, 1}, {1, 0, 0, 1, -1},
       {0, 0, 0, 1, -1}, {-1, 0, 0, 1, -1}, {-2, 1, 0, 1, -1}, {-2, 1, 0, -1, 1},
       {-1, 0, 0, -1, 1}, {-1, 0, 0, -1, -1}, {-2, 0, -1, -1, -1}},
      {{2, 0, 1, -1, -1}, {1, 0, 0, -1, -1}, {0, 0, 0, -1, -1}, {0, 0, 0, -1, 1}, {1, 0, 0, -1, 1},
       {2, -1, 0, -1, 1}, {2, -1, 0, 1, 1}, {2, 0, 1, 1, 1}}}},
};

void split_strip(qv_horizon_part &p, const offset *pts, int count, double c) {
  ring_writer w(p.points, p.npts);
  for (int i = 0; i < count; ++i) {
    const offset &o = pts[i];
    w.put(c + o.deg90 * kQuarter + o.xe * kEps + o.xd * kSeamEnd,
          o.north * kFaceEdge + o.ye * kEps);
  }
  w.repeat_first();
}

qv_horizon *faces_gcs(int m, double cm) {
  const int n = m / 4, s = m % 4;
  const double c = qv_delta(cm);
  const part_shape seam{QV_HORIZON_SEAM, 1, 0, 2};
  if (std::abs(n - s) <= 1) {
    const double a0 = qv_delta(c + kPi);
    const double e = kQuarter * std::max(n, s), w = kQuarter * (3 - std::min(n, s));
    const double a = a0 - w < -kTwoPi ? a0 + kTwoPi : a0;
    const int rep = a + e <= 0.0   ? QV_HORIZON_REPLICATE_EAST
                    : a - w >= 0.0 ? QV_HORIZON_REPLICATE_WEST
                                   : QV_HORIZON_REPLICATE_BOTH;
    part_shape shapes[1 + kSeamParts];
    shapes[0] = {QV_HORIZON_POLYGON, 0, rep, kCutPoints};
    for (int k = 1; k <= kSeamParts; ++k) shapes[k] = seam;
    horizon_ptr h = new_horizon(shapes);
    if (!h) return nullptr;
    ring_writer wr(h->points, kCutPoints);
    one_strip(wr, n, s, a);
    seam_lines(h.get(), 1, n, s, c);
    return h.release();
  }
  const split_strips *t = nullptr;
  for (const split_strips &row : kSplit)
    if (row.option == m) t = &row;
  if (!t) return nullptr;
  const int rep = qv_eq(c, -kPi)  ? QV_HORIZON_REPLICATE_EAST
                  : qv_eq(c, kPi) ? QV_HORIZON_REPLICATE_WEST
                                  : QV_HORIZON_REPLICATE_BOTH;
  part_shape shapes[2 + kSeamParts];
  shapes[0] = {QV_HORIZON_POLYGON, 0, rep, t->count0 + 1};
  shapes[1] = {QV_HORIZON_POLYGON, 0, rep, t->count1 + 1};
  for (int k = 2; k < 2 + kSeamParts; ++k) shapes[k] = seam;
  horizon_ptr h = new_horizon(shapes);
  if (!h) return nullptr;
  split_strip(h.get()[0], t->pts[0], t->count0, c);
  split_strip(h.get()[1], t->pts[1], t->count1, c);
  seam_lines(h.get(), 2, n, s, c);
  return h.release();
}

qv_horizon *qv_hzn_cube_horizon_gcs(const qv_spheroid_pair *, double *parms) {
  // The strips and seams are drawn about the central meridian: none without one.
  if (!std::isfinite(parms[kSlotCentralMeridian])) return nullptr;
  const int m = decode(parms[kSlotOption]);
  return hemisphere(m) ? hemisphere_gcs(m, parms[kSlotCentralMeridian])
                       : faces_gcs(m, parms[kSlotCentralMeridian]);
}

qv_horizon *qv_hzn_cube_horizon_pcs(const qv_spheroid_pair *pair, double *parms) {
  const int m = decode(parms[kSlotOption]);
  if (!usable_axis(pair->a)) return nullptr;
  const double u = kPi * pair->a / 4.0;  // a quarter face column
  if (hemisphere(m)) {
    const double x0 = (m == kNorthHemisphere ? -5.0 : -3.0) * u, x1 = x0 + 4.0 * u;
    const double y0 = m == kNorthHemisphere ? 0.0 : -4.0 * u, y1 = y0 + 4.0 * u;
    horizon_ptr h = new_horizon({{QV_HORIZON_ENVELOPE, 1, QV_HORIZON_REPLICATE_NONE, 2},
                                 {QV_HORIZON_SEAM, 1, QV_HORIZON_REPLICATE_NONE, 2},
                                 {QV_HORIZON_SEAM, 1, QV_HORIZON_REPLICATE_NONE, 2}});
    if (!h) return nullptr;
    segment(h.get()[0], x0, y0, x1, y1);
    segment(h.get()[1], x0, y0, x1, y1);
    segment(h.get()[2], x0, y1, x1, y0);
    return finite_or_null(h.release());  // an axis whose faces overflow
  }
  const int n = m / 4, s = m % 4;
  const part_shape seam{QV_HORIZON_SEAM, 1, QV_HORIZON_REPLICATE_NONE, 2};
  horizon_ptr h = new_horizon(
      {{QV_HORIZON_POLYGON, 1, QV_HORIZON_REPLICATE_NONE, 15}, seam, seam, seam, seam});
  if (!h) return nullptr;
  auto col = [&](int j) { return (-4.0 + 2.0 * j) * u; };
  ring_writer w(h->points, 15);
  for (int j = 0; j < 4; ++j) {
    w.put(col(j), u);
    if (j == n) {
      w.put(col(j), 3.0 * u);
      w.put(col(j) + 2.0 * u, 3.0 * u);
    }
  }
  w.put(4.0 * u, u);
  for (int j = 3; j >= 0; --j) {
    w.put(col(j) + 2.0 * u, -u);
    if (j == s) {
      w.put(col(j) + 2.0 * u, -3.0 * u);
      w.put(col(j), -3.0 * u);
    }
  }
  w.put(-4.0 * u, -u);
  w.repeat_first();
  const double xn = col(n), xs = col(s);
  segment(h.get()[1], xn, u, xn + 2.0 * u, 3.0 * u);
  segment(h.get()[2], xn, 3.0 * u, xn + 2.0 * u, u);
  segment(h.get()[3], xs, -3.0 * u, xs + 2.0 * u, -u);
  segment(h.get()[4], xs, -u, xs + 2.0 * u, -3.0 * u);
  return finite_or_null(h.release());
}

// Only Option 1 about the meridian 0 has raster pieces: north face above
// column 0, south face below column 1.
bool has_raster(const double *parms) {
  return decode(parms[kSlotOption]) == 1 &&
         std::fabs(qv_delta(parms[kSlotCentralMeridian])) <= 0x1p-48;
}

constexpr int kRasterPieces = 9;

qv_horizon *raster_parts(const int counts[kRasterPieces]) {
  part_shape shapes[kRasterPieces];
  for (int k = 0; k < kRasterPieces; ++k) shapes[k] = {QV_HORIZON_POLYGON, 1, 0, counts[k]};
  return new_horizon(shapes).release();
}

qv_horizon *qv_hzn_cube_horizon_gcs_raster(const qv_spheroid_pair *, double *parms) {
  if (!has_raster(parms)) return nullptr;
  const int counts[kRasterPieces] = {5, 5, 5, 5, 5, 5, 5, 5, 5};
  horizon_ptr h(raster_parts(counts));
  if (!h) return nullptr;
  const double band[5][2] = {{-kPi, -kFaceEdge}, {-kPi, kFaceEdge}, {kPi, kFaceEdge},
                             {kPi, -kFaceEdge}, {-kPi, -kFaceEdge}};
  for (int i = 0; i < 5; ++i) {
    h->points[i][0] = band[i][0];
    h->points[i][1] = band[i][1];
  }
  h->replicate = QV_HORIZON_REPLICATE_BOTH;
  for (int q = 0; q < 4; ++q) {
    const double x0 = -kPi + q * kQuarter, x1 = x0 + kQuarter;
    const int rep = q < 2 ? QV_HORIZON_REPLICATE_EAST : QV_HORIZON_REPLICATE_WEST;
    qv_horizon_part &north = h.get()[1 + q], &south = h.get()[5 + q];
    north.replicate = south.replicate = rep;
    const double nr[5][2] = {{x1, kFaceEdge}, {x0, kFaceEdge}, {x0, kHalfPi}, {x1, kHalfPi},
                             {x1, kFaceEdge}};
    const double sr[5][2] = {{x0, -kFaceEdge}, {x1, -kFaceEdge}, {x1, -kHalfPi}, {x0, -kHalfPi},
                             {x0, -kFaceEdge}};
    for (int i = 0; i < 5; ++i) {
      north.points[i][0] = nr[i][0];
      north.points[i][1] = nr[i][1];
      south.points[i][0] = sr[i][0];
      south.points[i][1] = sr[i][1];
    }
  }
  return h.release();
}

// The projected pieces in units of pi a / 4: the band, then the triangles
// from each polar face edge to the face centre, matching the geographic
// pieces one by one.
struct raster_ring {
  int count;
  signed char xy[5][2];
};
constexpr raster_ring kProjectedPieces[kRasterPieces] = {
    {5, {{-4, -1}, {-4, 1}, {4, 1}, {4, -1}, {-4, -1}}},
    {4, {{-2, 1}, {-4, 1}, {-3, 2}, {-2, 1}}},
    {4, {{-2, 3}, {-2, 1}, {-3, 2}, {-2, 3}}},
    {4, {{-4, 3}, {-2, 3}, {-3, 2}, {-4, 3}}},
    {4, {{-4, 1}, {-4, 3}, {-3, 2}, {-4, 1}}},
    {4, {{-2, -3}, {-2, -1}, {-1, -2}, {-2, -3}}},
    {4, {{-2, -1}, {0, -1}, {-1, -2}, {-2, -1}}},
    {4, {{0, -1}, {0, -3}, {-1, -2}, {0, -1}}},
    {4, {{0, -3}, {-2, -3}, {-1, -2}, {0, -3}}},
};

qv_horizon *qv_hzn_cube_horizon_pcs_raster(const qv_spheroid_pair *pair, double *parms) {
  if (!has_raster(parms) || !usable_axis(pair->a)) return nullptr;
  int counts[kRasterPieces];
  for (int k = 0; k < kRasterPieces; ++k) counts[k] = kProjectedPieces[k].count;
  horizon_ptr h(raster_parts(counts));
  if (!h) return nullptr;
  const double u = kPi * pair->a / 4.0;
  const double fe = parms[kSlotFalseEasting], fn = parms[kSlotFalseNorthing];
  for (int k = 0; k < kRasterPieces; ++k)
    for (int i = 0; i < counts[k]; ++i) {
      h.get()[k].points[i][0] = kProjectedPieces[k].xy[i][0] * u + fe;
      h.get()[k].points[i][1] = kProjectedPieces[k].xy[i][1] * u + fn;
    }
  return finite_or_null(h.release());  // a false origin that is not a number
}

int qv_hzn_cube_info(qv_pcsinfo *info, const qv_projcs *, const qv_spheroid_pair *,
                     double angular_factor, double *parms) {
  info->central_meridian = parms[kSlotCentralMeridian] / angular_factor;
  info->pole_byte = kPoleBoth;
  info->flags1 = kInfoFlags1;
  return 0;
}

int qv_hzn_cube_dflts(qv_parameter *parameters[QV_PARM_SLOTS]) {
  return make_defaults(parameters, {{100001, 0}, {100002, 1}, {100036, 15}, {100010, 2}});
}

// Through the CS's own projection about the meridian 0: the hemisphere
// square's corners on the equator, or the band's ends and the far edges of
// the polar faces laid on column 0.
int qv_hzn_cube_pcsminmax(const qv_projcs *pcs, double min[2], double max[2]) {
  projcs_ptr clone = clone_at_meridian_zero(pcs);
  if (!clone) return 0;
  double slots[QV_PARM_SLOTS];
  qv_projcs_parm_array(clone.get(), slots);
  const int m = decode(slots[kSlotOption]);
  const double f = angular_factor(clone.get());
  if (hemisphere(m)) {
    const double q = (kPi / 4.0) / f;
    double pts[4][2] = {{-3 * q, 0}, {-q, 0}, {q, 0}, {3 * q, 0}};
    return projected_extent(clone.get(), pts, 4, min, max) ? 1 : 0;
  }
  clone = clone_with_zero_slots(clone.get(), {kSlotOption});
  if (!clone) return 0;
  const double q = kHalfPi / f, lat = (kFaceEdge + 2e-10) / f;
  double pts[4][2] = {{-2 * q, 0}, {0.5 * q, lat}, {2 * q, 0}, {0.5 * q, -lat}};
  return projected_extent(clone.get(), pts, 4, min, max) ? 1 : 0;
}

}  // namespace

// Code, reserved word, then the slots horizon_gcs, horizon_pcs, horizon_gcs_raster,
// horizon_pcs_raster, info, dflts and pcsminmax: filled by the horizons of these projections.
// clang-format off
extern "C" {
const qv_hzn_vector qv_hzn_cube_vector = {43055, 0, qv_hzn_cube_horizon_gcs, qv_hzn_cube_horizon_pcs, qv_hzn_cube_horizon_gcs_raster, qv_hzn_cube_horizon_pcs_raster, qv_hzn_cube_info, qv_hzn_cube_dflts, qv_hzn_cube_pcsminmax};  // Cube
}
// clang-format on
