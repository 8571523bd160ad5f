// Fuller raster horizons: the net face by face as matching pieces. Every
// geographic piece lies within -180 ... 180 degrees of longitude (faces
// across the 180-degree meridian are split there, faces holding a pole are
// also closed along its latitude line); its projected twin is the same
// polygon through the forward restricted to the piece's face.
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <span>

#include "qv/src/engine/horizons/fuller_parts.h"
#include "qv/src/engine/horizons/horizon_parts.h"
#include "qv_geodesic.h"

namespace qv::hzn::fuller {
namespace {

constexpr int kMeridianFirst = 14, kMeridianLast = 19;  // on the 180-degree meridian
constexpr int kNorthPole = 20, kSouthPole = 21;
constexpr int kMaxRing = 6;
// A densified pair spans at most half a turn: four points per degree.
constexpr int kMaxDensified = 4 * 180 + 2;

// A ring of vertex entries, first repeated at the end; a negative entry
// (only -14 ... -21) is that vertex with its longitude taken as -pi.
struct raster_ring {
  int n;
  int v[kMaxRing];
};

struct raster_code {
  int code;
  bool polar;
  int pieces;
  raster_ring ring[2];
};

// clang-format off
constexpr raster_code kCodes[] = {
    {1, false, 1, {{4, {2, 1, 3, 2}}}},
    {2, false, 1, {{4, {1, 4, 3, 1}}}},
    {3, false, 1, {{4, {1, 5, 4, 1}}}},
    {4, false, 1, {{4, {1, 6, 5, 1}}}},
    {5, false, 1, {{4, {1, 2, 6, 1}}}},
    {7, false, 1, {{4, {2, 3, 8, 2}}}},
    {8, false, 1, {{4, {3, 9, 8, 3}}}},
    {9, false, 1, {{4, {3, 4, 9, 3}}}},
    {11, false, 1, {{4, {4, 5, 10, 4}}}},
    {12, false, 1, {{4, {5, 11, 10, 5}}}},
    {13, false, 1, {{4, {5, 6, 11, 5}}}},
    {14, false, 1, {{4, {6, 7, 11, 6}}}},
    {17, false, 1, {{4, {8, 9, 12, 8}}}},
    {117, false, 1, {{5, {8, 9, 0, 12, 8}}}},
    {206, false, 1, {{4, {2, 8, 13, 2}}}},
    {217, false, 1, {{4, {9, 12, 0, 9}}}},
    {6, false, 2, {{5, {14, 19, 2, 8, 14}}, {4, {-19, -14, 7, -19}}}},
    {106, false, 2, {{5, {14, 19, 2, 13, 14}}, {4, {-19, -14, 7, -19}}}},
    {16, false, 2, {{5, {15, 14, 8, 12, 15}}, {4, {-14, -15, 7, -14}}}},
    {18, false, 2, {{5, {16, 17, 12, 9, 16}}, {4, {-17, -16, 10, -17}}}},
    {19, false, 2, {{4, {17, 18, 12, 17}}, {5, {-18, -17, 10, 11, -18}}}},
    {20, false, 2, {{4, {18, 15, 12, 18}}, {5, {-15, -18, 11, 7, -15}}}},
    {10, true, 2, {{5, {20, 16, 9, 4, 20}}, {5, {20, 4, 10, -16, -20}}}},
    {15, true, 2, {{4, {21, 2, 19, 21}}, {6, {-21, -19, 7, 6, 2, 21}}}},
};
// clang-format on

constexpr int kWholeNetList[] = {1,   2,   3,   4,  5,  106, 7,  8,  9,  11, 12,
                                 13,  14,  117, 217, 206, 16, 18, 19, 20, 10, 15};

const raster_code *code_of(int m) {
  for (const raster_code &c : kCodes)
    if (c.code == m) return &c;
  return nullptr;
}

// The face list an Option selects: the whole net's 22 codes or the one.
std::span<const int> face_list(int m, int &single) {
  if (m == 0) return kWholeNetList;
  single = m;
  return {&single, 1};
}

bool on_meridian(int v) { return v >= kMeridianFirst && v <= kMeridianLast; }
bool pole(int v) { return v == kNorthPole || v == kSouthPole; }
double meridian(int signed_v) { return signed_v < 0 ? -kPi : kPi; }

int pair_points(double a, int p, int q) {
  double d, az12, az21;
  qv_geodesic_distance(a, 0.0, kVertex[p][0], kVertex[p][1], kVertex[q][0], kVertex[q][1], &d,
                       &az12, &az21);
  const double deg = d / a * (180.0 / kPi);
  // An axis too large for its arcs (an infinite distance over it) gives no
  // points, and so no ring.
  if (!(deg >= 0.0 && deg <= 180.0)) return 0;
  return static_cast<int>(4.0 * deg + 0.5) + 1;
}

// The points a ring keeps of each of its pairs, and its total.
int ring_points(double a, const raster_ring &r, bool polar) {
  int total = 0;
  for (int k = 0; k + 1 < r.n; ++k) {
    const int n = pair_points(a, std::abs(r.v[k]), std::abs(r.v[k + 1]));
    const bool last = k + 2 == r.n;
    total += polar ? (k == 0 ? n - 2 : last ? n : n - 1) : n - 1;
  }
  return total + (polar ? 2 : 1);
}

// Pins the longitudes of a densified pair so that edges along the
// 180-degree meridian and edges to a pole stay on their meridian.
void pin_longitudes(double (*t)[2], int n, int sp, int sq, bool polar) {
  const int p = std::abs(sp), q = std::abs(sq);
  auto all = [&](double lon) {
    for (int i = 0; i < n; ++i) t[i][0] = lon;
  };
  if (!polar && on_meridian(p) && on_meridian(q)) return all(meridian(sp));
  if (polar) {
    if (pole(p) && on_meridian(q)) return all(meridian(sq));
    if (pole(p)) return all(kVertex[q][0]);
    if (pole(q) && on_meridian(p)) return all(meridian(sq));
    if (pole(q)) return all(kVertex[p][0]);
  }
  if (on_meridian(p)) t[0][0] = meridian(sp);
}

bool build_ring(double a, const raster_ring &r, bool polar, qv_horizon_part &part) {
  ring_writer w(part.points, part.npts);
  double t[kMaxDensified][2];
  for (int k = 0; k + 1 < r.n; ++k) {
    const int p = std::abs(r.v[k]), q = std::abs(r.v[k + 1]);
    const int n = pair_points(a, p, q);
    if (n < 2 || n > kMaxDensified ||
        qv_geodesic_densify_segment(a, 0.0, kVertex[p][0], kVertex[p][1], kVertex[q][0],
                                    kVertex[q][1], t, 0.0, n) != n)
      return false;
    pin_longitudes(t, n, r.v[k], r.v[k + 1], polar);
    const bool last = k + 2 == r.n;
    const int from = polar && k == 0 ? 1 : 0, to = polar && last ? n : n - 1;
    for (int i = from; i < to; ++i) w.put(t[i][0], t[i][1]);
  }
  if (polar) {
    const double *end = w.last();
    if (!end) return false;
    w.put(part.points[0][0], end[1]);
  }
  w.repeat_first();
  return w.full() && all_finite(part.points, part.npts);
}

constexpr int kMaxPieces = 29;

}  // namespace

qv_horizon *horizon_gcs_raster(const qv_spheroid_pair *pair, double *parms) {
  const double a = pair->a;
  // The point counts come from arc lengths over a: no figure, no pieces.
  if (!usable_axis(a)) return nullptr;
  int single = 0;
  const std::span<const int> list = face_list(decode(parms[kSlotOption]), single);
  part_shape shapes[kMaxPieces];
  const raster_ring *rings[kMaxPieces];
  bool polar[kMaxPieces];
  int c = 0;
  for (const int code : list) {
    const raster_code *rc = code_of(code);
    if (!rc) return nullptr;
    for (int k = 0; k < rc->pieces; ++k, ++c) {
      rings[c] = &rc->ring[k];
      polar[c] = rc->polar;
      shapes[c] = {QV_HORIZON_POLYGON, 1, QV_HORIZON_REPLICATE_NONE,
                   ring_points(a, rc->ring[k], rc->polar)};
    }
  }
  horizon_ptr h = new_horizon(std::span<const part_shape>(shapes, c));
  if (!h) return nullptr;
  for (int k = 0; k < c; ++k)
    if (!build_ring(a, *rings[k], polar[k], h.get()[k])) return nullptr;
  for (int k = 0; k < c; ++k) h.get()[k].replicate = sign_replicate(h.get()[k]);
  return h.release();
}

qv_horizon *horizon_pcs_raster(const qv_spheroid_pair *pair, double *parms) {
  int single = 0;
  const std::span<const int> list = face_list(decode(parms[kSlotOption]), single);
  horizon_ptr g(horizon_gcs_raster(pair, parms));
  if (!g) return nullptr;
  const int c = g->nparts;
  part_shape shapes[kMaxPieces];
  int k = 0;
  // Faces 6, 10 and 15 leave out the second-to-last point: the extra
  // corner on the pole's latitude line (or the meridian) adds nothing once
  // projected.
  for (const int code : list) {
    const int pieces = code_of(code)->pieces;
    for (int j = 0; j < pieces; ++j, ++k) {
      const bool drop = code == 6 || code == 10 || code == 15;
      shapes[k] = {QV_HORIZON_POLYGON, 1, QV_HORIZON_REPLICATE_NONE,
                   g.get()[k].npts - (drop ? 1 : 0)};
    }
  }
  if (k != c) return nullptr;
  horizon_ptr h = new_horizon(std::span<const part_shape>(shapes, c));
  if (!h) return nullptr;
  k = 0;
  for (const int code : list) {
    const int pieces = code_of(code)->pieces;
    for (int j = 0; j < pieces; ++j, ++k) {
      const qv_horizon_part &from = g.get()[k];
      qv_horizon_part &to = h.get()[k];
      if (to.npts == from.npts) {
        std::memcpy(to.points, from.points, sizeof(double[2]) * static_cast<size_t>(to.npts));
      } else {
        const size_t head = static_cast<size_t>(from.npts - 2);
        std::memcpy(to.points, from.points, sizeof(double[2]) * head);
        to.points[head][0] = from.points[from.npts - 1][0];
        to.points[head][1] = from.points[from.npts - 1][1];
      }
      double face_parms[QV_PARM_SLOTS] = {};
      face_parms[kSlotOption] = code;
      qv_prj_fuller_vector.fwd(pair, face_parms, to.npts, to.points, nullptr, nullptr);
    }
  }
  return finite_or_null(h.release());  // an axis too large to scale by
}

}  // namespace qv::hzn::fuller
