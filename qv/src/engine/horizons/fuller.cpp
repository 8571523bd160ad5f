// Horizons: Fuller. The globe, a sphere of radius a, lies on a fixed
// icosahedron whose twenty faces are laid out as one net interrupted along
// 13 cuts. The geographic horizon of the whole net is the world less
// 100-metre strips along the cuts; of a face or piece, its spherical
// polygon. In projected coordinates the net is a fixed figure of
// equilateral triangles scaled by a.
#include <cmath>

#include "qv/src/engine/horizons/fuller_parts.h"
#include "qv/src/engine/horizons/horizon_parts.h"
#include "qv/src/engine/horizons/horizon_vector.h"
#include "qv_datum.h"
#include "qv_geodesic.h"
#include "qv_geogcs.h"
#include "qv_pcsinfo.h"
#include "qv_projcs.h"
#include "qv_spheroid.h"
#include "qv_spheroid_geometry.h"
#include "qv_spheroid_math.h"
#include "qv_units.h"

namespace qv::hzn::fuller {

// Stored to the last digit as the net was defined: pairs that look
// symmetric (V1 and V12, V2 and V10, V3 and V11) differ in their last digits.
const double kVertex[kVertices][2] = {
    {2.408163135023824, 0.07906611869194431},     // V0, centre of face 17
    {-0.09154933611831, 0.04015796681551356},     // V1
    {0.6374205915920295, -0.8744658343327059},    // V2
    {1.015043447221943, 0.1823405689792388},      // V3
    {0.1838913627782051, 1.129228026040331},      // V4
    {-1.17168013348672, 0.413955888742599},       // V5
    {-1.007054978400728, -0.6824237375297829},    // V6
    {-2.957701290811588, -1.129228026040331},     // V7
    {1.969912520103073, -0.4139558887425988},     // V8
    {2.134537675189065, 0.6824237375297829},      // V9
    {-2.504172061997763, 0.8744658343327061},     // V10
    {-2.126549206367851, -0.1823405689792385},    // V11
    {3.050043317471483, -0.04015796681551367},    // V12
    {2.363005911721598, -0.8754529085432856},     // V13, midpoint of V7-V8
    {3.141592653589793, -1.122184401755338},      // V14 ... V19 on the 180 meridian
    {3.141592653589793, -0.6358628385013074},     // V15
    {3.141592653589793, 0.9824080928728772},      // V16
    {3.141592653589793, 0.127571313122641},       // V17
    {3.141592653589793, -0.056962465614681844},   // V18
    {3.141592653589793, -1.282554680535921},      // V19
    {0, 1.5707963267948966},                      // V20, north pole
    {0, -1.5707963267948966},                     // V21, south pole
};

int decode(double option) {
  const int m = slot_int(option);
  if (m >= 1 && m <= 20) return m;
  if (m == 106 || m == 206 || m == 117 || m == 217) return m;
  return 0;
}

int sign_replicate(const qv_horizon_part &p) {
  bool pos = false, neg = false;
  for (int i = 0; i < p.npts; ++i) {
    pos = pos || p.points[i][0] > 0.0;
    neg = neg || p.points[i][0] < 0.0;
  }
  if (pos && neg) return QV_HORIZON_REPLICATE_BOTH;
  return pos ? QV_HORIZON_REPLICATE_WEST : QV_HORIZON_REPLICATE_EAST;
}

}  // namespace qv::hzn::fuller

namespace {

using namespace qv::hzn;
using namespace qv::hzn::fuller;

constexpr int kEdgePoints = 260;  // densified points per icosahedron edge
constexpr double kWgs84Axis = 6378137.0;
constexpr double kStripHalfWidth = 50.0;  // metres on the WGS 1984 axis
constexpr double kArcStep = kPi / 12.0;   // around a cut's end, 15 degrees
constexpr int kCuts = 13;
constexpr int kWholeNet = 0;
constexpr int kPiece117 = 117;

enum lon_rule { kSigns, kEast, kWest, kPolar };

struct face_triple {
  int code;
  int a, b, c;
  lon_rule rule;
};

constexpr face_triple kFaces[] = {
    {1, 1, 3, 2, kSigns},    {2, 1, 4, 3, kSigns},    {3, 1, 5, 4, kSigns},
    {4, 1, 6, 5, kSigns},    {5, 1, 2, 6, kSigns},    {6, 2, 8, 7, kEast},
    {7, 2, 3, 8, kSigns},    {8, 3, 9, 8, kSigns},    {9, 3, 4, 9, kSigns},
    {10, 4, 10, 9, kPolar},  {11, 4, 5, 10, kSigns},  {12, 5, 11, 10, kSigns},
    {13, 5, 6, 11, kSigns},  {14, 6, 7, 11, kSigns},  {15, 6, 2, 7, kPolar},
    {16, 7, 8, 12, kEast},   {17, 8, 9, 12, kSigns},  {18, 9, 10, 12, kEast},
    {19, 10, 11, 12, kWest}, {20, 7, 12, 11, kWest},  {106, 2, 13, 7, kEast},
    {206, 2, 8, 13, kSigns}, {217, 0, 9, 12, kSigns},
};

// The cuts as vertex pairs; the first six end in a half circle, the others
// in their end vertex.
constexpr int kCut[kCuts][2] = {{1, 2}, {1, 5},  {2, 13}, {12, 0}, {7, 12}, {7, 13}, {1, 6},
                                {2, 3}, {2, 8},  {5, 4},  {7, 11}, {0, 9},  {12, 10}};
constexpr int kRoundEnds = 6;
constexpr int kCutReplicate[kCuts] = {3, 2, 1, 1, 1, 1, 2, 1, 1, 3, 1, 1, 1};
constexpr bool kCutEast[kCuts] = {false, false, false, false, true,  true, false,
                                  false, false, false, true,  false, true};

using edge = double[kEdgePoints][2];

// The 260 evenly spaced great-circle points from vertex p to vertex q.
bool densify(double a, int p, int q, edge &t) {
  return qv_geodesic_densify_segment(a, 0.0, kVertex[p][0], kVertex[p][1], kVertex[q][0],
                                     kVertex[q][1], t, 0.0, kEdgePoints) == kEdgePoints;
}

double azimuth(double a, const double *from, const double *to) {
  double dist, az12, az21;
  qv_geodesic_distance(a, 0.0, from[0], from[1], to[0], to[1], &dist, &az12, &az21);
  return az12;
}

void offset_point(ring_writer &w, double a, const double *from, double r, double az) {
  double lon, lat;
  qv_geodesic_coordinate(a, 0.0, from[0], from[1], r, az, &lon, &lat);
  w.put(lon, lat);
}

// Cut k as a ring: a half circle around its start, its left side, a half
// circle around (or the point of) its end, back along its right side.
bool cut_strip(qv_horizon_part &part, double a, int k) {
  const int vi = kCut[k][0], vj = kCut[k][1];
  const double r = a / kWgs84Axis * kStripHalfWidth;
  edge t;
  if (!densify(a, vi, vj, t)) return false;
  const int n = part.npts - 1;  // index of the closing point
  ring_writer w(part.points, part.npts);
  const double alpha = azimuth(a, kVertex[vi], kVertex[vj]);
  for (int q = 0; q <= 12; ++q) offset_point(w, a, t[0], r, qv_delta(alpha + kHalfPi) + q * kArcStep);
  double right[kEdgePoints][2];
  for (int j = 1; j <= kEdgePoints - 2; ++j) {
    const double beta = azimuth(a, t[j], kVertex[vj]);
    offset_point(w, a, t[j], r, qv_delta(beta - kHalfPi));
    double lon, lat;
    qv_geodesic_coordinate(a, 0.0, t[j][0], t[j][1], r, qv_delta(beta + kHalfPi), &lon, &lat);
    right[j][0] = lon;
    right[j][1] = lat;
  }
  if (k < kRoundEnds) {
    const double gamma = azimuth(a, kVertex[vj], kVertex[vi]);
    for (int q = 0; q <= 12; ++q)
      offset_point(w, a, t[kEdgePoints - 1], r, qv_delta(gamma + kHalfPi) + q * kArcStep);
  } else {
    w.put(kVertex[vj][0], kVertex[vj][1]);
  }
  for (int j = kEdgePoints - 2; j >= 1; --j) w.put(right[j][0], right[j][1]);
  w.repeat_first();
  if (!w.full() || w.count() != n + 1) return false;
  if (kCutEast[k])
    for (int i = 0; i < part.npts; ++i)
      if (part.points[i][0] < 0.0) part.points[i][0] += kTwoPi;
  return true;
}

qv_horizon *whole_net_gcs(double a) {
  part_shape shapes[kCuts];
  for (int k = 0; k < kCuts; ++k)
    shapes[k] = {QV_HORIZON_POLYGON, 0, kCutReplicate[k], k < kRoundEnds ? 543 : 531};
  horizon_ptr h = new_horizon(shapes);
  if (!h) return nullptr;
  for (int k = 0; k < kCuts; ++k)
    if (!cut_strip(h.get()[k], a, k)) return nullptr;
  return h.release();
}

// The closed ring through the given vertices, each edge densified: all
// points of the first edge, points 1 ... 259 of the others, the last point
// then set to the first.
qv_horizon *polygon_of(double a, std::initializer_list<int> ring) {
  const int edges = static_cast<int>(ring.size());
  const int npts = kEdgePoints + (edges - 1) * (kEdgePoints - 1);
  horizon_ptr h = new_part(QV_HORIZON_POLYGON, 1, QV_HORIZON_REPLICATE_NONE, npts);
  if (!h) return nullptr;
  ring_writer w(h->points, npts);
  const int *v = ring.begin();
  for (int e = 0; e < edges; ++e) {
    edge t;
    if (!densify(a, v[e], v[(e + 1) % edges], t)) return nullptr;
    for (int i = e == 0 ? 0 : 1; i < kEdgePoints; ++i) w.put(t[i][0], t[i][1]);
  }
  if (!w.full()) return nullptr;
  h->points[npts - 1][0] = h->points[0][0];
  h->points[npts - 1][1] = h->points[0][1];
  return h.release();
}

qv_horizon *face_gcs(double a, const face_triple &f) {
  horizon_ptr h(polygon_of(a, {f.a, f.b, f.c}));
  if (!h) return nullptr;
  for (int i = 0; i < h->npts; ++i) {
    double &lon = h->points[i][0];
    if (f.rule == kEast && lon < 0.0) lon += kTwoPi;
    if (f.rule == kWest && lon > 0.0) lon -= kTwoPi;
  }
  h->replicate = f.rule == kEast   ? QV_HORIZON_REPLICATE_WEST
                 : f.rule == kWest ? QV_HORIZON_REPLICATE_EAST
                                   : sign_replicate(*h);
  return h.release();
}

// A face holding a pole, unrolled over 720 degrees of longitude: its
// outline twice side by side, closed along the pole's latitude line. s is
// +1 for the north pole (face 10), -1 for the south pole (face 15).
qv_horizon *polar_gcs(double a, const face_triple &f, double s) {
  edge t1, t2, t3;
  if (!densify(a, f.a, f.b, t1) || !densify(a, f.b, f.c, t2) || !densify(a, f.c, f.a, t3))
    return nullptr;
  // The last point before the first edge crosses the meridian 0.
  int i = -1;
  for (int j = 0; j < kEdgePoints && i < 0; ++j)
    if (s * t1[j][0] < 0.0) i = j - 1;
  if (i < 1) return nullptr;  // constant data: always found well inside the edge
  const double lambda = t1[i][0];
  constexpr int kRing = 3 * (kEdgePoints - 1);
  constexpr int kNpts = 2 * kRing + 4;
  horizon_ptr h = new_part(QV_HORIZON_POLYGON, 1, QV_HORIZON_REPLICATE_NONE, kNpts);
  if (!h) return nullptr;
  ring_writer w(h->points, kNpts);
  auto unrolled = [&](const double *p) {
    w.put(s * p[0] < s * lambda ? p[0] + s * kTwoPi : p[0], p[1]);
  };
  w.put(t1[i][0] + s * kTwoPi, t1[i][1]);
  for (int j = i + 1; j < kEdgePoints; ++j) unrolled(t1[j]);
  for (int j = 1; j < kEdgePoints; ++j) unrolled(t2[j]);
  for (int j = 1; j < kEdgePoints; ++j) w.put(t3[j][0], t3[j][1]);
  for (int j = 1; j < i; ++j) w.put(t1[j][0], t1[j][1]);
  for (int j = 0; j < kRing; ++j) w.put(h->points[j][0] - s * kTwoPi, h->points[j][1]);
  const double x0 = h->points[0][0], y0 = h->points[0][1];
  w.put(x0 - s * 2 * kTwoPi, y0);
  w.put(x0 - s * 2 * kTwoPi, s * kHalfPi);
  w.put(x0, s * kHalfPi);
  w.put(x0, y0);
  return w.full() ? h.release() : nullptr;
}

const face_triple *find_face(int m) {
  for (const face_triple &f : kFaces)
    if (f.code == m) return &f;
  return nullptr;
}

qv_horizon *qv_hzn_fuller_horizon_gcs(const qv_spheroid_pair *pair, double *parms) {
  const double a = pair->a;
  const int m = decode(parms[kSlotOption]);
  if (m == kWholeNet) return whole_net_gcs(a);
  if (m == kPiece117) {
    horizon_ptr h(polygon_of(a, {12, 8, 9, 0}));
    if (h) h->replicate = QV_HORIZON_REPLICATE_WEST;
    return h.release();
  }
  const face_triple *f = find_face(m);
  if (!f) return nullptr;
  if (f->rule == kPolar) return polar_gcs(a, *f, f->code == 10 ? 1.0 : -1.0);
  return face_gcs(a, *f);
}

// The net's vertices in units of a, origin at the net's centre; entry 0 is
// never referenced.
const double qv_hzn_fuller_pvertex[27][2] = {
    {0, 0},
    {-1.9375102561396584, 1.438228373065576},
    {-0.8303615383455679, 1.438228373065576},
    {0.2767871794485226, 1.438228373065576},
    {1.3839358972426132, 1.438228373065576},
    {2.4910846150367036, 1.438228373065576},
    {-2.4910846150367036, 0.4794094576885254},
    {-1.3839358972426132, 0.4794094576885254},
    {-0.2767871794485226, 0.4794094576885254},
    {0.8303615383455679, 0.4794094576885254},
    {1.9375102561396584, 0.4794094576885254},
    {3.044658973933749, 0.4794094576885254},
    {-3.044658973933749, -0.4794094576885254},
    {-1.9375102561396584, -0.4794094576885254},
    {-0.8303615383455679, -0.4794094576885254},
    {0.2767871794485226, -0.4794094576885254},
    {1.3839358972426132, -0.4794094576885254},
    {2.4910846150367036, -0.4794094576885254},
    {3.044658973933749, -0.4794094576885254},
    {-2.214297435588181, -0.9588189153770508},
    {-1.3839358972426132, -0.7990157628142089},
    {-0.8303615383455679, -1.1186220679398926},
    {-2.4910846150367036, -1.438228373065576},
    {-1.3839358972426132, -1.438228373065576},
    {-0.2767871794485226, -1.438228373065576},
    {0.8303615383455679, -1.438228373065576},
    {1.9375102561396584, -1.438228373065576},
};

// At each net vertex of the outline: the direction of the corner's bisector
// into the net and the corner's interior angle (reflex above pi), radians.
constexpr double kR = kPi / 180.0;
const double qv_hzn_fuller_pcorner[27][2] = {
    {0, 0},           {-30 * kR, 60 * kR},   {-90 * kR, 180 * kR},  {-150 * kR, 60 * kR},
    {-90 * kR, 60 * kR}, {-90 * kR, 60 * kR}, {-30 * kR, 60 * kR},  {-30 * kR, 300 * kR},
    {-150 * kR, 300 * kR}, {-60 * kR, 240 * kR}, {-90 * kR, 300 * kR}, {-165 * kR, 150 * kR},
    {-15 * kR, 30 * kR},  {-30 * kR, 300 * kR}, {60 * kR, 300 * kR},  {90 * kR, 300 * kR},
    {150 * kR, 300 * kR}, {90 * kR, 180 * kR},  {135 * kR, 90 * kR},  {15 * kR, 270 * kR},
    {150 * kR, 240 * kR}, {30 * kR, 120 * kR},  {30 * kR, 60 * kR},   {135 * kR, 90 * kR},
    {105 * kR, 90 * kR},  {60 * kR, 120 * kR},  {150 * kR, 60 * kR},
};

constexpr int kOutline[] = {1,  2,  3,  8,  9,  4,  10, 5,  11, 18, 17, 16, 26, 25,
                            15, 24, 21, 14, 20, 23, 22, 19, 12, 13, 6,  7,  1};

struct net_face {
  int code;
  int n;
  int e[4];
};
constexpr net_face kNetFaces[] = {
    {1, 3, {1, 2, 7}},      {2, 3, {2, 8, 7}},    {3, 3, {2, 3, 8}},    {4, 3, {4, 10, 9}},
    {5, 3, {5, 11, 10}},    {6, 3, {6, 13, 12}},  {7, 3, {6, 7, 13}},   {8, 3, {7, 14, 13}},
    {9, 3, {7, 8, 14}},     {10, 3, {8, 15, 14}}, {11, 3, {8, 9, 15}},  {12, 3, {9, 16, 15}},
    {13, 3, {9, 10, 16}},   {14, 3, {10, 17, 16}}, {15, 3, {10, 11, 17}}, {16, 3, {13, 23, 22}},
    {17, 3, {13, 14, 23}},  {18, 3, {14, 15, 24}}, {19, 3, {15, 16, 25}}, {20, 3, {16, 26, 25}},
    {106, 3, {11, 18, 17}}, {206, 3, {12, 13, 19}}, {217, 3, {14, 24, 21}},
    {117, 4, {13, 14, 20, 23}},
};
// The top, left, right and bottom extremes of the whole net.
constexpr net_face kWholeNetExtremes = {kWholeNet, 4, {4, 12, 18, 22}};

const net_face &net_face_of(int m) {
  for (const net_face &f : kNetFaces)
    if (f.code == m) return f;
  return kWholeNetExtremes;
}

constexpr double kCornerStep = 7.5 * kR;

bool reflex(double d) {
  const bool straight = std::fabs(d - kPi) <= ((std::fabs(d) + kPi) / 2.0 + 1.0) * 0x1p-48;
  return d > kPi && !straight;
}

int corner_points(double d) {
  return reflex(d) ? static_cast<int>((d - kPi) / kCornerStep + 1.0 + 0.05) : 1;
}

// The inset distance in metres: small figures get a smaller one.
double inset_of(double a) {
  const double t = std::floor(std::log10(a));
  return t >= 7 ? 1.0 : t >= 3 ? 0.1 : 0.01;
}

// The whole net's outline moved inward by w: convex corners meet on their
// bisector, reflex corners are rounded on a circle of radius w.
qv_horizon *whole_net_pcs(double a) {
  int npts = 0;
  for (const int v : kOutline) npts += corner_points(qv_hzn_fuller_pcorner[v][1]);
  const double w = inset_of(a);
  return polygon(1, QV_HORIZON_REPLICATE_NONE, npts, [&](ring_writer &out) {
    for (const int v : kOutline) {
      const double x = qv_hzn_fuller_pvertex[v][0] * a, y = qv_hzn_fuller_pvertex[v][1] * a;
      const double e = qv_hzn_fuller_pcorner[v][0], d = qv_hzn_fuller_pcorner[v][1];
      if (!reflex(d)) {
        const double l = w / std::sin(d / 2.0);
        out.put(x + std::cos(e) * l, y + std::sin(e) * l);
        continue;
      }
      const double theta0 = qv_delta(e - (d - kPi) / 2.0);
      const int k = corner_points(d);
      for (int i = 0; i < k; ++i) {
        const double theta = qv_delta(theta0 + i * kCornerStep);
        out.put(x + w * std::cos(theta), y + w * std::sin(theta));
      }
    }
  });
}

qv_horizon *qv_hzn_fuller_horizon_pcs(const qv_spheroid_pair *pair, double *parms) {
  const double a = pair->a;
  const int m = decode(parms[kSlotOption]);
  if (m == kWholeNet) return whole_net_pcs(a);
  const net_face &f = net_face_of(m);
  return polygon(1, QV_HORIZON_REPLICATE_NONE, f.n + 1, [&](ring_writer &out) {
    for (int i = 0; i < f.n; ++i)
      out.put(qv_hzn_fuller_pvertex[f.e[i]][0] * a, qv_hzn_fuller_pvertex[f.e[i]][1] * a);
    out.repeat_first();
  });
}

constexpr double kInfoCentralMeridian = 85.0 * kR;
constexpr uint8_t kPoleBoth = 0x99;
constexpr uint8_t kFlagsNet = 0x80 | 0x20 | 0x10 | 0x01;
constexpr uint8_t kFlagsFace = 0x40 | 0x10;
constexpr uint8_t kFlagsPiece117 = 0x10;

int qv_hzn_fuller_info(qv_pcsinfo *info, const qv_projcs *, const qv_spheroid_pair *,
                       double angular_factor, double *parms) {
  const int m = decode(parms[kSlotOption]);
  info->central_meridian = kInfoCentralMeridian / angular_factor;
  info->pole_byte = kPoleBoth;
  info->flags1 = m == kWholeNet ? kFlagsNet : m == kPiece117 ? kFlagsPiece117 : kFlagsFace;
  return 0;
}

int qv_hzn_fuller_dflts(qv_parameter *parameters[QV_PARM_SLOTS]) {
  make_defaults(parameters, {{100001, 0}, {100002, 1}, {100036, kSlotOption}});
  return 3;
}

// Straight from the net's vertices: the whole net's extremes or the face's
// own corners, scaled by a and moved by the false origin.
int qv_hzn_fuller_pcsminmax(const qv_projcs *pcs, double min[2], double max[2]) {
  const projcs_ptr clone(qv_projcs_clone(pcs));
  if (!clone) return 0;
  const double f = qv_linunit_factor(qv_projcs_unit(clone.get()));
  double slots[QV_PARM_SLOTS];
  qv_projcs_parm_array(clone.get(), slots);
  const double a = qv_spheroid_axis(
      qv_datum_spheroid(qv_geogcs_datum(qv_projcs_geogcs(clone.get()))));
  const net_face &face = net_face_of(decode(slots[kSlotOption]));
  double pts[4][2];
  for (int i = 0; i < face.n; ++i) {
    pts[i][0] = (qv_hzn_fuller_pvertex[face.e[i]][0] * a + slots[0]) / f;
    pts[i][1] = (qv_hzn_fuller_pvertex[face.e[i]][1] * a + slots[1]) / f;
  }
  qv_xyminmax_from_coordarray(pts, face.n, min, max);
  return 1;
}

}  // namespace

// Code, reserved word, then the slots horizon_gcs, horizon_pcs, horizon_gcs_raster,
// horizon_pcs_raster, info, dflts and pcsminmax: filled by the horizons of these projections.
// clang-format off
extern "C" {
const qv_hzn_vector qv_hzn_fuller_vector = {43052, 0, qv_hzn_fuller_horizon_gcs, qv_hzn_fuller_horizon_pcs, qv::hzn::fuller::horizon_gcs_raster, qv::hzn::fuller::horizon_pcs_raster, qv_hzn_fuller_info, qv_hzn_fuller_dflts, qv_hzn_fuller_pcsminmax};  // Fuller
}
// clang-format on
