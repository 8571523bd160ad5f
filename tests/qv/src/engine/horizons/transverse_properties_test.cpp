// Properties of the transverse cylindrical horizons (Cassini, Gauss-Kruger
// and its complex form; Transverse Mercator is Gauss-Kruger's routines and
// is checked bit for bit beside it): every routine over the central
// meridians on three figures, with its kind, flag and ring orientation
// pinned; the ellipsoidal bands; the information records and defaults;
// points just inside and outside the edges through the point relation; and
// forward-inverse round trips inside the horizons.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <random>
#include <string>

#include "horizon_checks.h"
#include "qv_generic.h"
#include "qv_parameter.h"
#include "qv_pcsinfo.h"
#include "qv_spheroid_measures.h"
#include "transverse_support.h"

namespace {

using hxtest::horizon_ptr;
using hxtest::kDegree;
using hxtest::transverse_parms;
constexpr double kA = 6378137.0;

// What one routine must return on one kind of figure; the conformance test compares a horizon with
// it field by field.
struct regime {
  bool sphere;
  // Kind 0 is an envelope given by two corners, 1 a polygon ring. With inclusive 1 the shape is
  // the valid area; with 0 the ring encloses what is cut out of it.
  int kind, inclusive;
  int orientation;  // -1 clockwise ring, 0 an envelope
};
// One projection's expectations; the test picks a regime by geographic or projected routine and by
// whether e2 is 0.
struct row {
  const char *what;
  const qv_hzn_vector *v;
  regime gcs_sphere, gcs_ellipsoid, pcs_sphere, pcs_ellipsoid;
};
// Cassini differs from the rest in one place: its projected horizon on the sphere is an envelope,
// not a ring. On the sphere every geographic horizon is an exclusive ring, on the ellipsoid an
// inclusive envelope.
const row kRows[] = {
    {"cassini",
     &qv_hzn_cassini_vector,
     {true, 1, 0, -1},
     {false, 0, 1, 0},
     {true, 0, 1, 0},
     {false, 1, 1, -1}},
    {"gauss-kruger",
     &qv_hzn_gauss_kruger_vector,
     {true, 1, 0, -1},
     {false, 0, 1, 0},
     {true, 1, 1, -1},
     {false, 1, 1, -1}},
    {"transverse mercator",
     &qv_hzn_transverse_mercator_vector,
     {true, 1, 0, -1},
     {false, 0, 1, 0},
     {true, 1, 1, -1},
     {false, 1, 1, -1}},
    {"complex",
     &qv_hzn_transverse_mercator_complex_vector,
     {true, 1, 0, -1},
     {false, 0, 1, 0},
     {true, 1, 1, -1},
     {false, 1, 1, -1}},
};
const qv_spheroid_pair kFigures[] = {hxtest::kSpherePair, hxtest::kWgs84Pair,
                                     hxtest::kClarke1866Pair};
// Degrees. At 89.5 the sphere's singular points fall at -0.5 and 179.5, so a 1-degree circle about
// the second runs over the antimeridian; at 180 the ellipsoidal bands do.
const double kMeridians[] = {0, 9, -10, 89.5, 100, -100, 180};

// The ellipsoidal geographic horizons: the band about the central
// meridian, with the copy that reaches across the antimeridian.
TEST(TransverseHorizons, EllipsoidalBands) {
  struct Case {
    const qv_hzn_vector *v;
    // The edges are the central meridian plus and minus the half-width, and limit is the greatest
    // latitude, north and south.
    double cm, xmin, xmax, limit;  // degrees
    int replicate;
  };
  const qv_hzn_vector *cassini = &qv_hzn_cassini_vector, *gauss = &qv_hzn_gauss_kruger_vector;
  const qv_hzn_vector *tm = &qv_hzn_transverse_mercator_vector;
  const qv_hzn_vector *complex = &qv_hzn_transverse_mercator_complex_vector;
  // The half-width is 45 degrees, or 80 for the complex form, whose latitudes also stop at 89.
  // Replicate is 1 for a band wholly east of meridian 0, 2 for one wholly west, and 3 for one that
  // spans or touches it: 15 to 105 gives 1, 0 to 90 gives 3. A meridian of 460 is first brought to
  // 100, giving 20 to 180, but an edge past 180 is kept, as in 135 to 225.
  const Case cases[] = {
      {cassini, 10, -35, 55, 90, 3},   {cassini, 45, 0, 90, 90, 3},
      {cassini, 60, 15, 105, 90, 1},   {cassini, -60, -105, -15, 90, 2},
      {cassini, 180, 135, 225, 90, 1}, {gauss, 9, -36, 54, 90, 3},
      {gauss, -45, -90, 0, 90, 3},     {gauss, 50, 5, 95, 90, 1},
      {tm, -50, -95, -5, 90, 2},       {complex, 0, -80, 80, 89, 3},
      {complex, 100, 20, 180, 89, 1},  {complex, -100, -180, -20, 89, 2},
      {complex, 80, 0, 160, 89, 3},    {complex, 460, 20, 180, 89, 1},
  };
  for (const qv_spheroid_pair &pair : {hxtest::kWgs84Pair, hxtest::kClarke1866Pair}) {
    for (const Case &c : cases) {
      transverse_parms p(c.cm * kDegree);
      horizon_ptr h(c.v->horizon_gcs(&pair, p.v));
      hxtest::check_horizon(h.get(), true, 1, "band");
      EXPECT_EQ(h->kind, QV_HORIZON_ENVELOPE);
      EXPECT_EQ(h->inclusive, 1);
      EXPECT_EQ(h->replicate, c.replicate) << c.v->code << " " << c.cm;
      // An envelope holds two points, the south-west corner first and the north-east corner
      // second.
      EXPECT_NEAR(h->points[0][0], c.xmin * kDegree, 1e-15) << c.v->code << " " << c.cm;
      EXPECT_NEAR(h->points[1][0], c.xmax * kDegree, 1e-15) << c.v->code << " " << c.cm;
      EXPECT_NEAR(h->points[0][1], -c.limit * kDegree, 1e-16);
      EXPECT_NEAR(h->points[1][1], c.limit * kDegree, 1e-16);
    }
  }
}

TEST(TransverseHorizons, ConformanceOverMeridiansAndFigures) {
  int ran = 0;
  for (const row &r : kRows) {
    for (const qv_spheroid_pair &pair : kFigures) {
      const bool sphere = pair.e2 == 0;
      for (double cm : kMeridians) {
        for (const bool geographic : {true, false}) {
          const regime &want = geographic ? (sphere ? r.gcs_sphere : r.gcs_ellipsoid)
                                          : (sphere ? r.pcs_sphere : r.pcs_ellipsoid);
          // Rebuilt for each routine, because the projected one can set the central meridian to 0
          // and would spoil the next case.
          transverse_parms p(cm * kDegree, 0.9996, 5 * kDegree);
          horizon_ptr h((geographic ? r.v->horizon_gcs : r.v->horizon_pcs)(&pair, p.v));
          const std::string what = std::string(r.what) + (geographic ? " gcs" : " pcs") + " e2 " +
                                   std::to_string(pair.e2) + " cm " + std::to_string(cm);
          hxtest::check_horizon(h.get(), geographic, 1, what.c_str());
          ASSERT_EQ(h->nparts, 1) << what;
          EXPECT_EQ(h->kind, want.kind) << what;
          EXPECT_EQ(h->inclusive, want.inclusive) << what;
          if (want.orientation != 0) {
            // The signed area is negative for a clockwise ring, so multiplying by -1 makes a
            // correct ring positive; a zero area fails as well.
            EXPECT_GT(hxtest::signed_area2(*h) * want.orientation, 0) << what << " orientation";
          }
          ++ran;
        }
      }
    }
  }
  // With 4 projections, 3 figures, 7 meridians and 2 routines, a full run prints 168.
  std::printf("routines run: %d\n", ran);
}

// Edge midpoints moved 1e-7 rad to the valid side are inside and project
// to finite values; moved out they are outside.
TEST(TransverseHorizons, PointsBesideTheEdgesThroughTheRelation) {
  // The offset is 1e-7 rad, about 0.6 m on the ground, turned into the degrees that the relation
  // takes here.
  const double in = 1e-7 / kDegree;  // degrees
  struct Case {
    const char *projection;
    // An rf of 0 makes the figure a sphere; the other numbers are in degrees.
    double rf, cm, lon, lat;
    // The relation answers 4 for a point inside the valid area and 0 for one outside.
    int expected;
  };
  const double wgs = 298.257223563, clarke = 294.9786982;
  // On the ellipsoid the edges are the band's: Cassini about 10 ends at 10 + 45 = 55. On the
  // sphere Cassini about -10 has singular points at -100 and 80, where 1e-7 rad away is cut and
  // 3e-7 is valid, so its cut there is far smaller than Gauss-Kruger's 1-degree circles. The same
  // two distances bracket the strip's edge at longitude 170.
  const Case cases[] = {
      {"Cassini", wgs, 10, 55 - in, 0, 4},
      {"Cassini", wgs, 10, 55 + in, 0, 0},
      {"Cassini", wgs, 10, -35 + in, 45, 4},
      {"Cassini", wgs, 10, -35 - in, 45, 0},
      {"Cassini", 0, -10, 170, 1e-7 / kDegree, 0},
      {"Cassini", 0, -10, 170, 3e-7 / kDegree, 4},
      {"Cassini", 0, -10, -100 + 3 * in, 0, 4},
      {"Cassini", 0, -10, 80 - 3 * in, 0, 4},
      {"Cassini", 0, -10, -100 + in, 0, 0},
      {"Cassini", 0, -10, 80 - in, 0, 0},
      {"Gauss_Kruger", clarke, 9, 54 - in, -60, 4},
      {"Gauss_Kruger", clarke, 9, 54 + in, -60, 0},
      {"Transverse_Mercator", wgs, -100, -145 + in, 10, 4},
      {"Transverse_Mercator", wgs, -100, -145 - in, 10, 0},
      {"Transverse_Mercator_Complex", wgs, 0, 80 - in, 0, 4},
      {"Transverse_Mercator_Complex", wgs, 0, 80 + in, 0, 0},
      {"Transverse_Mercator_Complex", wgs, 100, 150, 89 - in, 4},
      {"Transverse_Mercator_Complex", wgs, 100, 150, 89 + in, 0},
      {"Transverse_Mercator_Complex", clarke, -100, -180 + in, -89 + in, 4},
      {"Transverse_Mercator_Complex", clarke, -100, -180 - in, 0, 0},
  };
  for (const Case &c : cases) {
    const auto cs = hxtest::read_cs(hxtest::transverse_text(c.projection, kA, c.rf, c.cm));
    ASSERT_NE(cs, nullptr) << c.projection;
    EXPECT_EQ(qv_point_to_horizon_relation(cs.get(), nullptr, QV_COORD_GEOGRAPHIC, c.lon, c.lat),
              c.expected)
        << c.projection << " " << c.rf << " cm " << c.cm << ": " << c.lon << ", " << c.lat;
    // Only valid points are projected; the horizon promises finite coordinates for these alone.
    if (c.expected == 4) {
      double xy[1][2] = {{c.lon, c.lat}};
      EXPECT_EQ(qv_geog_to_proj(cs.get(), 1, xy), 1) << c.projection;
      EXPECT_TRUE(std::isfinite(xy[0][0]) && std::isfinite(xy[0][1])) << c.projection;
    }
  }
}

TEST(TransverseHorizons, InformationRecordsAndDefaults) {
  struct Case {
    const qv_hzn_vector *v;
    qv_spheroid_pair pair;
    int poles, flags;
  };
  const qv_hzn_vector &kCassini = qv_hzn_cassini_vector, &kGauss = qv_hzn_gauss_kruger_vector;
  const qv_hzn_vector &kTm = qv_hzn_transverse_mercator_vector;
  const qv_hzn_vector &kComplex = qv_hzn_transverse_mercator_complex_vector;
  // The sphere's values are the same for all the projections. On the ellipsoid the complex form
  // alone has a zero pole byte, and its band alone stops short of the poles.
  const Case cases[] = {
      {&kCassini, hxtest::kSpherePair, 0x99, 0x68}, {&kCassini, hxtest::kWgs84Pair, 0x55, 0x48},
      {&kGauss, hxtest::kSpherePair, 0x99, 0x68},   {&kGauss, hxtest::kWgs84Pair, 0x55, 0x18},
      {&kTm, hxtest::kSpherePair, 0x99, 0x68},      {&kTm, hxtest::kClarke1866Pair, 0x55, 0x18},
      {&kComplex, hxtest::kSpherePair, 0x99, 0x68}, {&kComplex, hxtest::kWgs84Pair, 0, 0x08},
  };
  for (const Case &c : cases) {
    qv_pcsinfo info{};
    // The meridian goes in as radians, and the record gives it back in the angular unit passed to
    // info, here degrees.
    transverse_parms p(-3 * kDegree);
    EXPECT_EQ(c.v->info(&info, nullptr, &c.pair, kDegree, p.v), 0);
    EXPECT_NEAR(info.central_meridian, -3, 1e-13);
    EXPECT_EQ(info.pole_byte, c.poles) << c.v->code;
    EXPECT_EQ(info.flags1, c.flags) << c.v->code;
    EXPECT_EQ(info.flags2, 0);
  }
  // An entry's index is its parameter slot. Slots 3 and 4 and those from 7 on stay NULL here, and
  // the loop requires them to be empty in the result too.
  const char *names[16] = {"False_Easting", "False_Northing", "Central_Meridian"};
  names[5] = "Scale_Factor";
  names[6] = "Latitude_Of_Origin";
  for (const qv_hzn_vector *v : {&kCassini, &kGauss, &kTm, &kComplex}) {
    qv_parameter *slots[16] = {};
    EXPECT_EQ(v->dflts(slots), 5);
    for (int k = 0; k < 16; ++k) {
      EXPECT_EQ(slots[k] != nullptr, names[k] != nullptr) << k;
      if (slots[k]) {
        char name[80];
        EXPECT_STREQ(qv_object_name(slots[k], name), names[k]);
        // The caller owns the parameters that dflts makes, so each is deleted once its name has
        // been checked.
        qv_parameter_del(slots[k]);
      }
    }
  }
}

// A point in a closed ring (crossing number), for drawing samples.
bool in_ring(const qv_horizon_part &p, double x, double y) {
  bool in = false;
  // The last point repeats the first, so only npts - 1 are distinct. For a 5-point square i runs
  // from 0 to 3 and j starts at 3, which makes the closing edge the first one tested.
  for (int i = 0, j = p.npts - 2; i < p.npts - 1; j = i++) {
    const double *a = p.points[i], *b = p.points[j];
    // An edge counts only if its ends lie on different sides of y, with an end exactly at y taken
    // as below. A shared vertex is therefore not counted twice, and a horizontal edge never
    // reaches the division by b[1] - a[1].
    if ((a[1] > y) != (b[1] > y) && x < (b[0] - a[0]) * (y - a[1]) / (b[1] - a[1]) + a[0]) in = !in;
  }
  return in;
}

// The point is in the valid area the horizon describes (its copies
// included).
bool in_valid_area(const qv_horizon_part &h, double x, double y) {
  if (h.kind == QV_HORIZON_ENVELOPE) {
    // A band may run past 180 degrees, so the longitude is also tried one turn either way.
    for (double shift : {0.0, -2 * M_PI, 2 * M_PI}) {
      const double xs = x + shift;
      if (xs >= h.points[0][0] && xs <= h.points[1][0] && y >= h.points[0][1] &&
          y <= h.points[1][1])
        return true;
    }
    return false;
  }
  if (h.inclusive) return in_ring(h, x, y);
  // Here the ring is the cut, so a hit under any shift makes the point invalid. Gauss-Kruger's
  // sphere about meridian 0 has its circles at -270 and -90, so a point at longitude 90 is caught
  // only as 90 - 360 = -270.
  for (double shift : {0.0, -2 * M_PI, 2 * M_PI})
    if (in_ring(h, x + shift, y)) return false;
  return true;
}

// Inside the geographic horizon a point goes forward and back to 1e-9 rad
// on the ground; inside the projected outline back and forward to 1 mm.
// Not so Cassini's ellipsoidal band: its series invert to 1e-9 rad only
// within 2 degrees of the meridian, and at the band's 45 degrees they are
// 0.026 rad (164 km) off (measured; see the Cassini test's table).
TEST(TransverseHorizons, RoundTripsInsideTheHorizons) {
  // A fixed seed repeats the same points from run to run, so a failure can be reproduced.
  const unsigned seed = 20261227;
  std::printf("seed %u, 10000 points per set\n", seed);
  std::mt19937_64 rng(seed);
  std::uniform_real_distribution<double> unit(0.0, 1.0);
  struct pair_row {
    const qv_hzn_vector *v;
    const qv_prj_vector *prj;
    // These limits apply to the ellipsoid only, and Cassini replaces both: 0.03 rad on the ground
    // is about 191 km, in line with its 2e5 m.
    double ellipsoid_rad = 1e-9, ellipsoid_m = 1e-3;
  };
  const pair_row rows[] = {
      {&qv_hzn_cassini_vector, &qv_prj_cassini_vector, 0.03, 2e5},
      {&qv_hzn_gauss_kruger_vector, &qv_prj_gauss_kruger_vector},
      {&qv_hzn_transverse_mercator_complex_vector, &qv_prj_transverse_mercator_complex_vector}};
  for (const pair_row &r : rows) {
    for (const qv_spheroid_pair &pair : {hxtest::kSpherePair, hxtest::kWgs84Pair}) {
      for (double cm : {0.0, 2.0, M_PI}) {
        // Separate arrays, because horizon_pcs may change the meridian in q; p and prj are not
        // touched by that.
        transverse_parms p(cm, 0.9996, 0.3), q(cm, 0.9996, 0.3);
        horizon_ptr g(r.v->horizon_gcs(&pair, p.v)), h(r.v->horizon_pcs(&pair, q.v));
        ASSERT_TRUE(g && h);
        // The geographic round trip keeps the true central meridian, whatever the projected
        // routine did to its own array.
        transverse_parms prj(cm, 0.9996, 0.3);
        // The projected outline is about meridian 0 unless it kept cm.
        transverse_parms back(q.v[2], 0.9996, 0.3);
        const double tol_rad = pair.e2 == 0 ? 1e-9 : r.ellipsoid_rad;
        const double tol_m = pair.e2 == 0 ? 1e-3 : r.ellipsoid_m;
        double worst_geographic = 0, worst_projected = 0;
        int drawn = 0;
        while (drawn < 10000) {
          // Longitudes cover a full turn centred on cm and latitudes run from pole to pole; points
          // outside the horizon are thrown away without being counted.
          const double lon = cm - M_PI + unit(rng) * 2 * M_PI, lat = (unit(rng) - 0.5) * M_PI;
          if (!in_valid_area(*g, lon, lat)) continue;
          ++drawn;
          double xy[1][2] = {{lon, lat}};
          ASSERT_EQ(r.prj->fwd(&pair, prj.v, 1, xy, nullptr, nullptr), 1);
          ASSERT_EQ(r.prj->inv(&pair, prj.v, 1, xy, nullptr, nullptr), 1);
          // The remainder treats longitudes a whole turn apart as equal, and the cosine turns the
          // difference into distance on the ground, so that near a pole a large change of
          // longitude weighs little.
          const double e =
              std::hypot(std::remainder(xy[0][0] - lon, 2 * M_PI) * std::cos(lat), xy[0][1] - lat);
          worst_geographic = std::fmax(worst_geographic, e);
          EXPECT_LT(e, tol_rad) << r.v->code << " " << pair.e2 << " " << lon << ", " << lat;
        }
        // The bounding box of the outline, from which samples are drawn. It also serves an
        // envelope, whose two corners are the box itself.
        double lo[2] = {INFINITY, INFINITY}, hi[2] = {-INFINITY, -INFINITY};
        for (int i = 0; i < h->npts; ++i)
          for (int k = 0; k < 2; ++k)
            lo[k] = std::fmin(lo[k], h->points[i][k]), hi[k] = std::fmax(hi[k], h->points[i][k]);
        drawn = 0;
        while (drawn < 10000) {
          const double x = lo[0] + unit(rng) * (hi[0] - lo[0]),
                       y = lo[1] + unit(rng) * (hi[1] - lo[1]);
          // A ring fills only part of its box, so misses are drawn again; an envelope needs no
          // such test.
          if (h->kind == QV_HORIZON_POLYGON && !in_ring(*h, x, y)) continue;
          ++drawn;
          double en[1][2] = {{x, y}};
          // Runs the other way from the first loop, inverse before forward, so the error comes out
          // in metres on the map.
          ASSERT_EQ(r.prj->inv(&pair, back.v, 1, en, nullptr, nullptr), 1);
          ASSERT_EQ(r.prj->fwd(&pair, back.v, 1, en, nullptr, nullptr), 1);
          const double e = std::hypot(en[0][0] - x, en[0][1] - y);
          worst_projected = std::fmax(worst_projected, e);
          EXPECT_LT(e, tol_m) << r.v->code << " " << pair.e2 << " " << x << ", " << y;
        }
        std::printf("%d e2 %g cm %g: worst %.3g rad, %.3g m\n", r.v->code, pair.e2, cm,
                    worst_geographic, worst_projected);
      }
    }
  }
}

}  // namespace
