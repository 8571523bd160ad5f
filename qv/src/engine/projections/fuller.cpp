// Fuller (code 43052): the sphere cut into the 20 faces of an inscribed
// icosahedron in a fixed orientation, each point projected onto its face
// by Fuller's method (the three arc heights above the face's edges treated
// alike) and the faces laid out as one net. Face 6 is cut in halves and
// face 17 in thirds, one piece of each drawn away from the rest; the Option
// can draw either whole at one of its pieces' places. On the sphere of
// radius a; no central meridian.
#include <cmath>
#include <initializer_list>

#include "qv/src/engine/projections/projection_contract.h"
#include "qv/src/engine/projections/projection_option.h"
#include "qv/src/engine/projections/projection_vector.h"
#include "qv_spheroid_geometry.h"
#include "qv_spheroid_math.h"
#include "qv_util.h"

namespace {

using namespace qv;
using prj::kPi;

constexpr double kSqrt3 = 1.7320508075688772;
constexpr double kEdgeArc = 1.1071487177940904;  // s = atan 2
constexpr double kHalfEdge = kEdgeArc / 2.0;      // h
constexpr double kInscribed = 0.36486382811348317;
constexpr double kPlane = 0.7946544722917661;  // d: the face plane's distance
constexpr double kEdge = 1.0514622242382672;   // E: the solid's edge
constexpr double kEdgeMiddle = 0.8506508083520399;  // M

constexpr double kTanHalfEdge = 0.61803398874989479;  // tan h
constexpr double kCosHalfEdge = 0.85065080835203999;
constexpr double kSinHalfEdge = 0.52573111211913359;
// The sum of a face point's three arc heights as c0 + c2 r^2 + c3 (y^3 -
// 3 x^2 y) in its face coordinates (units of a, y toward vertex 1), fitted
// by least squares over the face: within 5e-5 of it everywhere.
constexpr double kSum0 = 1.0512421977747006;
constexpr double kSum2 = 0.4107554488120129;
constexpr double kSum3 = -0.42873225220733174;
// Newton's steps from that start settle in two; a point off every face
// plane's reach may take more.
constexpr int kMaxNewton = 50;

constexpr int kFaces = 20;

// Face centres (longitude, latitude) and the three angles that turn each
// centre to the north pole; row 0 is unused.
struct face_row {
  double lambda, phi, rho0, rho1, rho2;
};
constexpr face_row kFace[kFaces + 1] = {
    {0, 0, 0, 0, 0},
    {0.5064955821866585, -0.2309616470581348, -2.077291908981555, 1.801757973853031, -1.185576034523458},
    {0.4019881984816286, 0.4917154256877437, -1.972784525276525, 1.079080901107153, -2.247311285091269},
    {-0.4506039126914772, 0.6001915946468012, -1.120192414103419, 0.9706047321480954, 2.524864469470249},
    {-0.7334295185659687, -0.07906611869194431, -0.8373668082289278, 1.649862445486841, 1.399909904577838},
    {-0.187669330297767, -0.6059293230963856, -1.38312699649713, 2.176725649891282, 0.1586296528331375},
    {1.794075293757429, -1.054751254964798, 2.91831368662726, 2.625547581759695, -1.827411210233713},
    {1.252716448838791, -0.4273705207445582, -2.823512775633688, 1.998166847539455, 1.703075751850868},
    {1.678146879941444, 0.1727453257194, 3.034242100443246, 1.398051001075497, -1.495912500396974},
    {1.248397413390763, 0.803582647298159, -2.819193740185659, 0.7672136794967376, 1.43116806199316},
    {2.536944995020629, 1.307747883944323, 2.175443985364061, 0.2630484428505735, -0.5228462357039394},
    {-1.347517359832363, 1.054751254964799, -0.2232789669625335, 0.516045071830098, -1.314181443356081},
    {-1.888876204751, 0.4273705207445587, 0.3180798779561054, 1.143425806050338, 1.438516901738925},
    {-1.463445773648349, -0.1727453257194, -0.1073505531465477, 1.743541652514296, -1.645680153192819},
    {-1.89319524019903, -0.8035826472981589, 0.3223989134041336, 2.374378974093055, 1.710424591596633},
    {-0.6046476585691638, -1.307747883944323, -0.9661486682257328, 2.87854421073922, -2.618746417885854},
    {2.690988740898316, -0.6001915946468012, 2.021400239486374, 2.170987921441698, 0.6167281841195429},
    {2.408163135023824, 0.07906611869194431, 2.304225845360865, 1.491730208102952, 1.741682749011956},
    {2.953923323292026, 0.6059293230963855, 1.758465657092664, 0.9648670036985111, 2.982963000756656},
    {-2.635097071403135, 0.230961647058135, 1.064300744608238, 1.339834679736762, -1.956016619066336},
    {-2.739604455108165, -0.4917154256877436, 1.168808128313268, 2.06251175248264, -0.8942813684985254},
};

// The net's pieces: 1 to 20 the faces, 21 the cut-off half of face 6, 22
// the cut-off third of face 17, 23 face 6 whole at the net's left end.
// Each is turned by n pi/3 and its centre put at (i s/4, j s sqrt 3/12).
constexpr int kPieceHalf6 = 21, kPieceThird17 = 22, kPieceWhole6 = 23;
struct piece_row {
  int n, i, j;
};
constexpr piece_row kPiece[kPieceWhole6 + 1] = {
    {0, 0, 0},   {-1, -5, 7}, {0, -3, 5},  {1, -1, 7},  {0, 5, 5},   {0, 9, 5},
    {0, 11, -1}, {3, -7, 1},  {0, -5, -1}, {3, -3, 1},  {0, -1, -1}, {3, 1, 1},
    {0, 3, -1},  {3, 5, 1},   {0, 7, -1},  {3, 9, 1},   {-2, -7, -7}, {3, -5, -5},
    {3, -1, -5}, {3, 3, -5},  {2, 5, -7},  {1, -9, -5}, {-2, -3, -7}, {0, -9, -1},
};

// The net for the inverse: vertices as (i, j) in the same grid, and the
// triangles T1 to T25 (T23 is the third of face 17 that stays in place, T24
// face 6 whole at the left end, T25 face 17 whole in place).
struct grid_point {
  int i, j;
};
constexpr grid_point kVertex[] = {
    {0, 0},   {-7, 9},  {-3, 9}, {1, 9},  {5, 9},   {9, 9},   {-9, 3},  {-5, 3},  {-1, 3},
    {3, 3},   {7, 3},   {11, 3}, {-11, -3}, {-7, -3}, {-3, -3}, {1, -3},  {5, -3},  {9, -3},
    {11, -3}, {-8, -6}, {-5, -5}, {-3, -7}, {-9, -9}, {-5, -9}, {-1, -9}, {3, -9},  {7, -9}};
constexpr int kTriangles = 25, kPlainTriangles = 23;
constexpr int kT6 = 6, kT17 = 17, kT21 = 21, kT22 = 22, kT23 = 23, kT24 = 24, kT25 = 25;
constexpr int kTriangle[kTriangles + 1][3] = {
    {0, 0, 0},    {2, 1, 7},    {2, 7, 8},    {2, 8, 3},    {4, 9, 10},   {5, 10, 11},
    {11, 17, 18}, {13, 7, 6},   {7, 13, 14},  {14, 8, 7},   {8, 14, 15},  {15, 9, 8},
    {9, 15, 16},  {16, 10, 9},  {10, 16, 17}, {17, 11, 10}, {23, 13, 22}, {23, 13, 20},
    {24, 15, 14}, {25, 16, 15}, {25, 26, 16}, {12, 19, 13}, {24, 21, 14}, {20, 14, 13},
    {6, 12, 13},  {13, 14, 23}};

// A point of the net grid in units of a.
void grid_xy(int i, int j, double *x, double *y) {
  *x = i * kEdgeArc / 4.0;
  *y = j * kEdgeArc * kSqrt3 / 12.0;
}

struct unit {
  double x, y, z;
};
unit unit_of(double lambda, double phi) {
  const double c = std::cos(phi);
  return {c * std::cos(lambda), c * std::sin(lambda), std::sin(phi)};
}

// What the table rows come to, worked out once: each face's centre as a
// unit vector and the rotation that carries the globe onto the face's frame
// (the longitude turned by rho0, the globe about the x axis by rho1, the
// longitude by rho2; its transpose carries the face back); each piece's
// turn and offset; each triangle's corners, orientation and box.
struct net_tables {
  unit centre[kFaces + 1];
  double to_face[kFaces + 1][3][3];
  struct placement {
    double cos_w, sin_w, ox, oy;
  } piece[kPieceWhole6 + 1];
  struct corners {
    double x[3], y[3], x_min, x_max, y_min, y_max;
    int orient;
  } triangle[kTriangles + 1];

  net_tables() {
    for (int f = 1; f <= kFaces; ++f) {
      const face_row &r = kFace[f];
      centre[f] = unit_of(r.lambda, r.phi);
      const double c0 = std::cos(r.rho0), s0 = std::sin(r.rho0), c1 = std::cos(r.rho1),
                   s1 = std::sin(r.rho1), c2 = std::cos(r.rho2), s2 = std::sin(r.rho2);
      const double turn0[3][3] = {{c0, -s0, 0}, {s0, c0, 0}, {0, 0, 1}};
      const double turn1[3][3] = {{1, 0, 0}, {0, c1, s1}, {0, -s1, c1}};
      const double turn2[3][3] = {{c2, -s2, 0}, {s2, c2, 0}, {0, 0, 1}};
      double m10[3][3];
      product(turn1, turn0, m10);
      product(turn2, m10, to_face[f]);
    }
    for (int k = 1; k <= kPieceWhole6; ++k) {
      const piece_row &r = kPiece[k];
      const double w = r.n * kPi / 3.0;
      piece[k] = {std::cos(w), std::sin(w), 0, 0};
      grid_xy(r.i, r.j, &piece[k].ox, &piece[k].oy);
    }
    for (int t = 1; t <= kTriangles; ++t) {
      corners &c = triangle[t];
      for (int v = 0; v < 3; ++v)
        grid_xy(kVertex[kTriangle[t][v]].i, kVertex[kTriangle[t][v]].j, &c.x[v], &c.y[v]);
      qv_is_ccw(c.x[0], c.y[0], c.x[1], c.y[1], c.x[2], c.y[2], &c.orient, nullptr);
      c.x_min = std::fmin(c.x[0], std::fmin(c.x[1], c.x[2]));
      c.x_max = std::fmax(c.x[0], std::fmax(c.x[1], c.x[2]));
      c.y_min = std::fmin(c.y[0], std::fmin(c.y[1], c.y[2]));
      c.y_max = std::fmax(c.y[0], std::fmax(c.y[1], c.y[2]));
    }
  }
  static void product(const double l[3][3], const double r[3][3], double out[3][3]) {
    for (int i = 0; i < 3; ++i)
      for (int j = 0; j < 3; ++j) out[i][j] = l[i][0] * r[0][j] + l[i][1] * r[1][j] + l[i][2] * r[2][j];
  }
};
const net_tables &net() {
  static const net_tables tables;
  return tables;
}

// The options: 0, 1 to 20, 106, 117, 206, 217.
int option_of(const double *parms) {
  const int k = prj::option_integer(parms);
  if (k >= 0 && k <= kFaces) return k;
  return k == 106 || k == 117 || k == 206 || k == 217 ? k : 0;
}

// The face an option draws points of (0 for none): a face number, or face
// 6 or 17 for the options that only move one of its pieces.
int named_face(int k) { return k % 100; }

// The face of a point: the first whose inscribed circle strictly holds it,
// else the nearest (the first on equal distances). A point of the named
// face stays on it: on an edge or a corner the nearest face is any of the
// faces that meet there, and a face drawn alone must keep its own edges.
// Every other point keeps its nearest face.
//
// The distances to the 20 centres are ranked by the cosines of the arcs,
// p . c for the unit vectors of the point and the centre, which fall as
// the arcs grow; only the named face's tie with the nearest takes the arcs
// themselves.
int face_of(double a, const unit &p, int named) {
  const double inside = std::cos((a * kInscribed - 1e-6) / a);
  // Rounding slack on the distances of a point on the named face's edges.
  const double on_edge = 1e-6 * a / 6378137.0;
  const net_tables &t = net();
  int nearest = 1;
  double best = -2.0, to_named = -2.0;
  for (int f = 1; f <= kFaces; ++f) {
    const unit &c = t.centre[f];
    const double cosine = p.x * c.x + p.y * c.y + p.z * c.z;
    if (cosine > inside && (named == 0 || f == named)) return f;
    if (f == named) to_named = cosine;
    if (f == 1 || cosine > best) {
      best = cosine;
      nearest = f;
    }
  }
  if (named == 0) return nearest;
  auto arc = [a](double cosine) { return a * std::acos(std::fmax(-1.0, std::fmin(1.0, cosine))); };
  return arc(to_named) <= arc(best) + on_edge ? named : nearest;
}

// The piece of face 6 or 17 that face coordinates (units of a) lie in.
int piece_of(int face, double xf, double yf) {
  const double e = kEdgeArc;
  if (face == 6) {
    const bool cut = qv_is_point_in_triangle(0, e / kSqrt3, 0, -e / (2 * kSqrt3), e / 2,
                                             -e / (2 * kSqrt3), xf, yf) != 0;
    return cut || xf > 0.0 ? kPieceHalf6 : 6;
  }
  if (face == 17) {
    if (qv_is_point_in_triangle(0, e / kSqrt3, -e / 2, -e / (2 * kSqrt3), 0, 0, xf, yf))
      return kPieceThird17;
    if (xf == 0.0 && yf == 0.0) return 17;
    const double theta = std::atan2(yf, xf);
    return theta > kPi / 2 || theta < -5.0 / 6.0 * kPi ? kPieceThird17 : 17;
  }
  return face;
}

int piece_for_option(int piece, int k) {
  if (k == 6 && (piece == 6 || piece == kPieceHalf6)) return kPieceWhole6;
  if ((k == 17 || k == 117) && piece == kPieceThird17) return 17;
  if (k == 106 && piece == kPieceHalf6) return 6;
  if (k == 206 && piece == 6) return kPieceHalf6;
  if (k == 217 && piece == 17) return kPieceThird17;
  return piece;
}

void place(int piece, double a, double xf, double yf, double *p) {
  const net_tables::placement &r = net().piece[piece];
  p[0] = r.cos_w * xf - r.sin_w * yf + r.ox * a;
  p[1] = r.sin_w * xf + r.cos_w * yf + r.oy * a;
}

void fuller_fwd(double a, int k, double *p) {
  const unit u = unit_of(prj::delta(p[0]), p[1]);
  const int face = face_of(a, u, named_face(k));
  const double(*m)[3] = net().to_face[face];
  const double x = m[0][0] * u.x + m[0][1] * u.y + m[0][2] * u.z;
  const double y = m[1][0] * u.x + m[1][1] * u.y + m[1][2] * u.z;
  const double z = m[2][0] * u.x + m[2][1] * u.y + m[2][2] * u.z;
  // Central projection onto the face plane, then the three arc heights.
  const double xn = x * kPlane / z, yn = y * kPlane / z;
  const double q1 = (yn + kEdge / (2 * kSqrt3)) / (kSqrt3 / 2);
  const double q2 = xn + (kEdge - q1) / 2, q3 = (kEdge - q1) - q2;
  const double a1 = kHalfEdge + std::atan((q1 - kEdge / 2) / kEdgeMiddle);
  const double a2 = kHalfEdge + std::atan((q2 - kEdge / 2) / kEdgeMiddle);
  const double a3 = kHalfEdge + std::atan((q3 - kEdge / 2) / kEdgeMiddle);
  const double xf = (a2 - a3) * a / 2, yf = (2 * a1 - a2 - a3) * a / (2 * kSqrt3);
  place(piece_for_option(piece_of(face, xf / a, yf / a), k), a, xf, yf, p);
}

// Of the listed triangles, the first that holds (x, y) (units of a), else
// the nearest within the threshold; 0 for none. Edges hold their points.
int triangle_of(double a, double x, double y, std::initializer_list<int> list) {
  const net_tables &n = net();
  // Twice the signed area of (x, y) with the triangle's edge c, positive
  // inside.
  auto side = [&](const net_tables::corners &t, int c) {
    const int d = c == 2 ? 0 : c + 1;
    return ((t.x[c] - x) * (t.y[d] - y) - (t.y[c] - y) * (t.x[d] - x)) * t.orient;
  };
  for (int i : list) {
    const net_tables::corners &t = n.triangle[i];
    if (x < t.x_min || x > t.x_max || y < t.y_min || y > t.y_max) continue;
    if (side(t, 0) >= 0.0 && side(t, 1) >= 0.0 && side(t, 2) >= 0.0) return i;
  }
  int best = 0;
  double best_m = -1e20;
  for (int i : list) {
    const net_tables::corners &t = n.triangle[i];
    const double m = std::fmin(0.0, std::fmin(side(t, 0), std::fmin(side(t, 1), side(t, 2)))) / 2.0;
    if (m > best_m) {
      best_m = m;
      best = i;
    }
  }
  return best_m <= -5e-5 * a / 6378137.0 ? 0 : best;
}

// The triangles a first search looks at.
int first_triangle(double a, int k, double x, double y) {
  if (k == 0)
    return triangle_of(a, x, y, {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16, 17, 18,
                                 19, 20, 21, 22, 23});
  return triangle_of(a, x, y, {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16, 17, 18, 19,
                               20, 21, 22, 23, 24, 25});
}

// The piece (placement) and face of a net point under option k; false
// where the option leaves the net empty or the point is off it.
bool piece_at(double a, int k, double x, double y, int *piece, int *face) {
  int t = first_triangle(a, k, x, y);
  *piece = 0;
  if (t == kT24) {
    if (k == 6) *piece = kPieceWhole6;
    if (k == 206 && triangle_of(a, x, y, {kT21})) *piece = kPieceHalf6;
  } else if (t == kT25) {
    if (k == 17) *piece = 17;
    if (k == 117 && triangle_of(a, x, y, {kT17, kT23})) *piece = 17;
    if (k == 217 && triangle_of(a, x, y, {kT22})) *piece = kPieceThird17;
  } else if (t == kT6 && k == 6) {
    *piece = 0;
  } else if (t == kT21 && k == 6) {
    if (triangle_of(a, x, y, {kT24})) *piece = kPieceWhole6;
  } else if (t == kT22 && k == 17) {
    if (triangle_of(a, x, y, {kT25})) *piece = 17;
  } else if (t != 0) {
    *piece = t == kT23 ? 17 : t;
  }
  // T24 and T25 under any other option have no piece: the placements end
  // at piece 23.
  if (*piece == 0) return false;
  *face = *piece == kPieceHalf6 || *piece == kPieceWhole6 ? 6
          : *piece == kPieceThird17                     ? 17
                                                        : *piece;
  return true;
}

bool fuller_inv(double a, int k, double *p) {
  const double x0 = p[0] / a, y0 = p[1] / a;
  int piece, face;
  if (!piece_at(a, k, x0, y0, &piece, &face)) {
    p[0] = p[1] = qv_double_nan();
    return false;
  }
  const net_tables &n = net();
  const net_tables::placement &r = n.piece[piece];
  const double dx = x0 - r.ox, dy = y0 - r.oy;
  const double xp = r.cos_w * dx + r.sin_w * dy, yp = -r.sin_w * dx + r.cos_w * dy;
  // The arc heights are t + c1 + h, t and t + c3 + h for the one unknown
  // t; the face's plane has their tangents' sum, tan(t + c1) + tan(t - h)
  // + tan(t + c3), equal to -tan h. Newton's method in u = tan t: each
  // tangent is (u + tan c) / (1 - u tan c) and its slope over u is
  // (1 + tan^2) / (1 + u^2), so a step takes no trigonometry at all.
  // The start takes the heights' sum from a fit over the face (within
  // 5e-5 of it), which leaves t 2e-5 off: the first step brings that to
  // about 1e-10, and a step below 2^-28 leaves an error below 1e-17.
  const double h = kHalfEdge, tan_h = kTanHalfEdge, cos_h = kCosHalfEdge, sin_h = kSinHalfEdge;
  const double k1 = std::tan(kSqrt3 * yp - xp - h), k3 = std::tan(-2 * xp - h);
  const double r2 = xp * xp + yp * yp, sum = kSum0 + kSum2 * r2 + kSum3 * yp * (yp * yp - 3 * xp * xp);
  double u = std::tan(xp + (sum - kSqrt3 * yp) / 3.0), v1 = 0, v2 = 0;
  auto tangents = [&](double at, double *w1, double *w2, double *w3) {
    *w1 = (at + k1) / (1.0 - at * k1);
    *w2 = (at - tan_h) / (1.0 + at * tan_h);
    *w3 = (at + k3) / (1.0 - at * k3);
  };
  for (int i = 0; i < kMaxNewton; ++i) {
    double v3;
    tangents(u, &v1, &v2, &v3);
    const double g = v1 + v2 + v3 + tan_h;
    const double q = 1.0 + u * u;
    const double step = g * q / (3.0 + v1 * v1 + v2 * v2 + v3 * v3);
    u -= step;
    if (std::fabs(step) <= 0x1p-28 * q || !(std::fabs(step) > 0.0)) break;
  }
  double v3;
  tangents(u, &v1, &v2, &v3);
  const double p1 = (v1 + tan_h) * cos_h;
  const double xv = (v2 + tan_h) * cos_h - sin_h + p1 / 2;
  const double yv = kSqrt3 / 2 * p1 - sin_h / kSqrt3;
  // Back from the face's frame: the transpose of its rotation.
  const double(*m)[3] = n.to_face[face];
  const double gx = m[0][0] * xv + m[1][0] * yv + m[2][0] * kPlane;
  const double gy = m[0][1] * xv + m[1][1] * yv + m[2][1] * kPlane;
  const double gz = m[0][2] * xv + m[1][2] * yv + m[2][2] * kPlane;
  const double phi = std::atan2(gz, std::sqrt(gx * gx + gy * gy));
  p[0] = prj::at_pole(phi) ? kPi : std::atan2(gy, gx);
  p[1] = phi;
  return true;
}

int qv_prj_fuller_fwd(const qv_spheroid_pair *pair, double *parms, int n, double (*xy)[2],
                      const int *, const double *) {
  const int k = option_of(parms);
  for (int i = 0; i < n; ++i) fuller_fwd(pair->a, k, xy[i]);
  return prj::all_of(n);
}

int qv_prj_fuller_inv(const qv_spheroid_pair *pair, double *parms, int n, double (*xy)[2],
                      const int *, const double *) {
  const int k = option_of(parms);
  int counted = 0;
  for (int i = 0; i < n; ++i) counted += fuller_inv(pair->a, k, xy[i]) ? 1 : 0;
  return counted;
}

constexpr parameter_check kChecks[] = {warn(parm::kFalseEasting), warn(parm::kFalseNorthing),
                                       warn(parm::kOption)};
}  // namespace

extern "C" const qv_prj_vector qv_prj_fuller_vector = {.code = 43052,
                                                       .reserved = 0,
                                                       QV_MAKER_IDENTITY("Fuller"),
                                                       .fwd = qv_prj_fuller_fwd,
                                                       .inv = qv_prj_fuller_inv,
                                                       .constants = nullptr,
                                                       .valid = qv::prj::valid<kChecks>,
                                                       .comp = nullptr,
                                                       .parm = nullptr};
