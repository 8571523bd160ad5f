// Normal cylindrical horizons: each member's envelope against its own
// projection's forward at the antimeridian and the poles, the figures the
// formulas single out, the parameters left alone, the information record,
// defaults and extents.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <random>
#include <string>
#include <vector>

#include "horizon_checks.h"
#include "qv_generic.h"
#include "qv_horizon.h"
#include "qv_parameter.h"
#include "qv_pcsinfo.h"
#include "qv_projcs.h"
#include "qv_spheroid_math.h"
#include "tests/qv/src/engine/projections/projection_test_support.h"

namespace {

using hxtest::horizon_ptr;
using hxtest::kDegree;

// Runs nine cylindrical horizon vectors from one table, each paired with the projection vector it
// has to agree with. parms_of builds a fresh 16-slot parameter array per case, so no state passes
// from one case to the next. The expected edges come from the projection's own forward in the
// first test and from closed formulas in the second. Later tests take the geographic box, the info
// and default-parameter callbacks, the extent of a parsed PROJCS, and random points sent through
// inverse and forward. Horizons are owned by horizon_ptr, while default parameters and the
// generated info record are deleted by hand.
struct member {
  const char *name;
  const qv_hzn_vector *v;
  const qv_prj_vector *prj;
  int dflts;
  bool box_extent;
};

// The number is the count dflts must return for that member. The flag is false for the one member
// whose pcsminmax must be null; its extent then comes from the projected horizon. A new member
// added here is picked up by the loops over this table.
const member kMembers[] = {
    {"Plate_Carree", &qv_hzn_plate_carree_vector, &qv_prj_plate_carree_vector, 3, true},
    {"Equidistant_Cylindrical", &qv_hzn_equidistant_cylindrical_vector,
     &qv_prj_equidistant_cylindrical_vector, 4, true},
    {"Equidistant_Cylindrical_Auxiliary_Sphere", &qv_hzn_equidistant_cylindrical_auxs_vector,
     &qv_prj_equidistant_cylindrical_auxs_vector, 5, true},
    {"Equidistant_Cylindrical_Ellipsoidal", &qv_hzn_equidistant_cylindrical_ellipsoidal_vector,
     &qv_prj_equidistant_cylindrical_ellipsoidal_vector, 4, true},
    {"Behrmann", &qv_hzn_behrmann_vector, &qv_prj_behrmann_vector, 3, true},
    {"Cylindrical_Equal_Area", &qv_hzn_cylindrical_eqarea_vector,
     &qv_prj_cylindrical_eqarea_vector, 4, false},
    {"Gall_Stereographic", &qv_hzn_gall_stereographic_vector, &qv_prj_gall_stereographic_vector,
     3, true},
    {"Miller_Cylindrical", &qv_hzn_miller_cylindrical_vector, &qv_prj_miller_cylindrical_vector,
     3, true},
    {"Miller_Cylindrical_Auxiliary_Sphere", &qv_hzn_miller_cylindrical_auxs_vector,
     &qv_prj_miller_cylindrical_auxs_vector, 4, true},
};

// Slot 2 is the central meridian and slot 3 the standard parallel, both in radians; slot 12 is the
// auxiliary sphere type. Slots not set here stay zero. One layout serves the whole table, so a
// member also receives values it has no use for.
struct parms_of {
  double v[16] = {};
  parms_of(double cm, double sp, double aux = 0) {
    v[2] = cm;
    v[3] = sp;
    v[5] = 1;
    v[12] = aux;
  }
};

// The forward's x at the antimeridian and y at both poles; the envelope is
// 1e-6 m inside at the sides and exact at the poles. The equidistant
// cylindrical's horizon keeps the sphere's width on the ellipsoid.
TEST(CylindricalHorizon, EnvelopeWhereTheForwardPutsTheEdges) {
  for (const qv_spheroid_pair &pair : {hxtest::kSpherePair, hxtest::kWgs84Pair}) {
    for (const member &m : kMembers) {
      for (double sp : {0.0, 40 * kDegree}) {
        for (double aux : {0.0, 1.0, 2.0, 3.0}) {
          parms_of p(0, sp, aux);
          // The forward overwrites these longitude and latitude pairs with x and y, so after the
          // call edges[0][0] is the half width and edges[1][1] and edges[2][1] are the south and
          // north limits.
          double edges[3][2] = {{M_PI, 0}, {0, -M_PI / 2}, {0, M_PI / 2}};
          ASSERT_EQ(m.prj->fwd(&pair, p.v, 3, edges, nullptr, nullptr), 3) << m.name;
          // The meridian is 1 rad here but 0 for the forward above. The limits must still match,
          // because the projected envelope is measured from the central meridian.
          parms_of q(1.0, sp, aux);
          horizon_ptr h(m.v->horizon_pcs(&pair, q.v));
          hxtest::check_horizon(h.get(), false, 1, m.name);
          EXPECT_EQ(h->kind, QV_HORIZON_ENVELOPE);
          EXPECT_EQ(h->replicate, 0);
          // Compares with a freshly built set, slot by slot and exactly, to show that horizon_pcs
          // left its input array unchanged.
          for (int k = 0; k < 16; ++k) EXPECT_EQ(q.v[k], parms_of(1.0, sp, aux).v[k]) << m.name;
          const bool sphere_width = m.v == &qv_hzn_equidistant_cylindrical_vector;
          const double x = sphere_width ? pair.a * std::cos(sp) * M_PI : edges[0][0];
          // The tolerance is relative: on WGS 84 a half width of about 2.0e7 m allows about 20 m.
          // The 1e-6 m inset is therefore not resolved here but by the tighter checks of the next
          // test.
          const double tol = 1e-6 * std::fabs(x);
          EXPECT_NEAR(h->points[1][0], x - 1e-6, tol) << m.name << " sp " << sp << " aux " << aux;
          EXPECT_NEAR(h->points[0][0], -x + 1e-6, tol) << m.name;
          EXPECT_NEAR(h->points[0][1], edges[1][1], 1e-6 * std::fabs(edges[1][1])) << m.name;
          EXPECT_NEAR(h->points[1][1], edges[2][1], 1e-6 * std::fabs(edges[2][1]))
              << m.name << " sp " << sp << " aux " << aux;
        }
      }
    }
  }
}

TEST(CylindricalHorizon, FiguresTheFormulasSingleOut) {
  const qv_spheroid_pair earth{6371000.0, 0};
  parms_of zero(0, 0);
  horizon_ptr pc(qv_hzn_plate_carree_vector.horizon_pcs(&earth, zero.v));
  ASSERT_NE(pc, nullptr);
  // Pi times 6371000 is 20015086.796020573, and the inset of 1e-6 brings it to ...019573. Doubles
  // of this size are about 4e-9 apart, so the four-ulp comparison does see the inset. The y limits
  // are the plain quarter circumference.
  EXPECT_DOUBLE_EQ(pc->points[0][0], -20015086.796019573);
  EXPECT_DOUBLE_EQ(pc->points[0][1], -10007543.398010286);
  EXPECT_DOUBLE_EQ(pc->points[1][0], 20015086.796019573);
  EXPECT_DOUBLE_EQ(pc->points[1][1], 10007543.398010286);

  const qv_spheroid_pair &wgs = hxtest::kWgs84Pair;
  const double a = wgs.a, e2 = wgs.e2;
  // Here x is the half width before the inset and y the north limit; a y of 0 means the limit is
  // not checked.
  struct Case {
    const char *what;
    const qv_hzn_vector *v;
    double sp, aux, x, y;
  };
  // The first row follows from cos 60 = 0.5, which halves a * pi. Auxiliary type 1 scales both
  // limits by sqrt(1 - e2), the ratio of the semi-minor axis to a, while type 7 falls back to a
  // itself. The Behrmann row passes 70 degrees but expects the width for 30, whose cosine is
  // 0.8660254.
  const Case cases[] = {
      {"equidistant 60", &qv_hzn_equidistant_cylindrical_vector, 60 * kDegree, 0, a * M_PI / 2,
       a * M_PI / 2},
      {"ellipsoidal 0", &qv_hzn_equidistant_cylindrical_ellipsoidal_vector, 0, 0, a * M_PI,
       qv_rect_r(a, e2) * M_PI / 2},
      {"auxiliary 1", &qv_hzn_equidistant_cylindrical_auxs_vector, 0, 1, a * std::sqrt(1 - e2) * M_PI,
       a * std::sqrt(1 - e2) * M_PI / 2},
      {"auxiliary 7", &qv_hzn_equidistant_cylindrical_auxs_vector, 0, 7, a * M_PI, a * M_PI / 2},
      {"auxiliary 3", &qv_hzn_equidistant_cylindrical_auxs_vector, 50 * kDegree, 3,
       qv_auth_r(a, e2) * std::cos(qv_phi_to_beta(e2, 50 * kDegree)) * M_PI,
       qv_auth_r(a, e2) * M_PI / 2},
      {"Behrmann ignores the parallel", &qv_hzn_behrmann_vector, 70 * kDegree, 0,
       a * 0.8660254037844386 / qv_w(e2, 30 * kDegree) * M_PI, 0},
  };
  for (const Case &c : cases) {
    parms_of p(2.5, c.sp, c.aux);
    horizon_ptr h(c.v->horizon_pcs(&wgs, p.v));
    ASSERT_NE(h, nullptr) << c.what;
    // The tolerance is a tenth of the inset, so an envelope that lost its 1e-6 m would fail.
    EXPECT_NEAR(h->points[1][0], c.x - 1e-6, 1e-7) << c.what;
    if (c.y > 0) {
      EXPECT_NEAR(h->points[1][1], c.y, 1e-7) << c.what;
    }
  }
  // On a sphere the type is not read.
  parms_of t1(0, 0, 1);
  horizon_ptr s(qv_hzn_equidistant_cylindrical_auxs_vector.horizon_pcs(&hxtest::kSpherePair, t1.v));
  EXPECT_NEAR(s->points[1][0], hxtest::kSpherePair.a * M_PI - 1e-6, 1e-7);

  // A standard parallel at a pole gives no equal-area map; the geographic
  // horizon is still the world.
  for (double sp : {M_PI / 2, 1.5707963267948961, -M_PI / 2}) {
    // The second value lies two ulps below pi/2, and even cos(M_PI / 2) is about 6e-17 rather than
    // 0. A test for an exactly zero cosine would miss these parallels, so the null result needs a
    // tolerance.
    parms_of p(0, sp);
    EXPECT_EQ(qv_hzn_cylindrical_eqarea_vector.horizon_pcs(&wgs, p.v), nullptr) << sp;
    EXPECT_EQ(qv_hzn_equidistant_cylindrical_vector.horizon_pcs(&wgs, p.v), nullptr)
        << "no width left at a polar parallel";
    horizon_ptr g(qv_hzn_cylindrical_eqarea_vector.horizon_gcs(&wgs, p.v));
    ASSERT_NE(g, nullptr);
    EXPECT_EQ(g->points[1][1], M_PI / 2);
  }
}

TEST(CylindricalHorizon, GeographicWorldInformationAndDefaults) {
  for (const member &m : kMembers) {
    // With the meridian at pi the west limit is pi - pi plus a 2e-7 rad inset, which leaves just
    // the inset to compare. A world centred there reaches past 180 degrees, and replicate must be
    // west.
    parms_of p(M_PI, 0.3, 2);
    horizon_ptr g(m.v->horizon_gcs(&hxtest::kWgs84Pair, p.v));
    hxtest::check_horizon(g.get(), true, 1, m.name);
    EXPECT_EQ(g->replicate, QV_HORIZON_REPLICATE_WEST) << m.name;
    EXPECT_NEAR(g->points[0][0], 2e-7, 1e-15);
    // A tolerance of zero asks for exactly pi/2: the inset applies to the sides and not to the
    // pole.
    EXPECT_NEAR(g->points[1][1], M_PI / 2, 0);

    qv_pcsinfo info{};
    parms_of q(-45 * kDegree, 0);
    // The meridian goes in as radians and is stored in the angular unit passed as the fourth
    // argument, so -45 * kDegree comes back as -45.
    EXPECT_EQ(m.v->info(&info, nullptr, &hxtest::kWgs84Pair, kDegree, q.v), 0);
    EXPECT_NEAR(info.central_meridian, -45, 1e-12) << m.name;
    EXPECT_EQ(info.pole_byte, 0x66) << m.name;
    EXPECT_EQ(info.flags1, 0x68) << m.name;
    EXPECT_EQ(info.flags2, 0x80) << m.name;

    // dflts puts newly made parameters into an empty slot array and the caller owns them, hence
    // the delete in the loop below. The returned count has to equal the number of slots filled.
    qv_parameter *slots[16] = {};
    EXPECT_EQ(m.v->dflts(slots), m.dflts) << m.name;
    int made = 0;
    for (int k = 0; k < 16; ++k) {
      if (!slots[k]) continue;
      ++made;
      EXPECT_TRUE(k <= 3 || k == 12) << m.name << " slot " << k;
      qv_parameter_del(slots[k]);
    }
    EXPECT_EQ(made, m.dflts);
    EXPECT_EQ(m.v->pcsminmax != nullptr, m.box_extent) << m.name;
  }
}

// The box extent of the world's corners, and the default one (from the
// projected horizon) where there is no box.
TEST(CylindricalHorizon, Extents) {
  for (const char *name : {"Miller_Cylindrical", "Cylindrical_Equal_Area"}) {
    char text[1024];
    std::snprintf(text, sizeof text,
                  "PROJCS[\"C\",GEOGCS[\"G\",DATUM[\"D\",SPHEROID[\"S\",6378137.0,0.0]],"
                  "PRIMEM[\"Greenwich\",0.0],UNIT[\"Degree\",0.0174532925199433]],PROJECTION[\"%s\"],"
                  "PARAMETER[\"False_Easting\",500.0],PARAMETER[\"False_Northing\",0.0],"
                  "PARAMETER[\"Central_Meridian\",60.0],PARAMETER[\"Standard_Parallel_1\",0.0],"
                  "UNIT[\"Meter\",1.0]]",
                  name);
    const auto cs = hxtest::read_cs(text);
    ASSERT_NE(cs, nullptr) << name;
    qv_pcsinfo *info = qv_pcsinfo_generate_extended(cs.get(), QV_PCSINFO_EXACT_EXTENT);
    // The caller owns this record and frees it with qv_pcsinfo_del at the end of the pass.
    ASSERT_NE(info, nullptr) << name;
    EXPECT_EQ(info->flags1, 0x68 | QV_PCSINFO_EXTENT_VALID) << name;
    const double x = 6378137.0 * M_PI;
    const bool box = std::string(name) == "Miller_Cylindrical";
    // The false easting of 500 moves both x limits the same way. The box gives the full half
    // width, while the extent taken from the horizon keeps its 1e-6 m inset.
    EXPECT_NEAR(info->xmax, x + 500 - (box ? 0 : 1e-6), 1e-6) << name;
    EXPECT_NEAR(info->xmin, -x + 500 + (box ? 0 : 1e-6), 1e-6) << name;
    // Miller's y is R * ln(tan(pi/4 + 0.4 * lat)) / 0.8, and at the pole 0.4 * pi/2 = 0.2 * pi,
    // giving about 1.469e7 m. The equal-area y is R * sin(90 degrees) = R.
    EXPECT_NEAR(info->ymax, box ? 6378137.0 * std::log(std::tan(M_PI / 4 + 0.2 * M_PI)) / 0.8 : 6378137.0, 1e-6) << name;
    qv_pcsinfo_del(info);
  }
}

}  // namespace

namespace {

// Inside every projected envelope a point goes back and forward to 1 mm,
// and the world's geographic points forward and back to 1e-9 rad.
TEST(CylindricalHorizon, RoundTripsInsideTheHorizons) {
  // A fixed seed repeats the same generator sequence on each run, and printing it ties a failure
  // to its points.
  const unsigned seed = 20261228;
  std::printf("seed %u, 1000 points per set\n", seed);
  std::mt19937_64 rng(seed);
  std::uniform_real_distribution<double> unit(0.0, 1.0);
  for (const qv_spheroid_pair &pair : {hxtest::kSpherePair, hxtest::kWgs84Pair}) {
    for (const member &m : kMembers) {
      parms_of p(0, 35 * kDegree, 2);
      horizon_ptr h(m.v->horizon_pcs(&pair, p.v));
      horizon_ptr g(m.v->horizon_gcs(&pair, p.v));
      ASSERT_TRUE(h && g) << m.name;
      const double(*e)[2] = h->points;
      for (int i = 0; i < 1000; ++i) {
        double xy[1][2] = {{e[0][0] + unit(rng) * (e[1][0] - e[0][0]),
                            e[0][1] + unit(rng) * (e[1][1] - e[0][1])}};
        // Both calls below work in place, so the starting point has to be saved before the inverse
        // replaces it with longitude and latitude.
        const double x = xy[0][0], y = xy[0][1];
        ASSERT_EQ(m.prj->inv(&pair, p.v, 1, xy, nullptr, nullptr), 1) << m.name;
        ASSERT_EQ(m.prj->fwd(&pair, p.v, 1, xy, nullptr, nullptr), 1) << m.name;
        EXPECT_NEAR(xy[0][0], x, 1e-3) << m.name;
        EXPECT_NEAR(xy[0][1], y, 1e-3) << m.name;
        // The factor 0.998 limits latitude to 0.499 * pi, or 89.82 degrees. Closer to a pole the
        // equal-area y hardly changes with latitude, and the inverse could not recover it to 1e-9
        // rad.
        double ll[1][2] = {{g->points[0][0] + unit(rng) * (g->points[1][0] - g->points[0][0]),
                            (unit(rng) - 0.5) * M_PI * 0.998}};
        const double lon = ll[0][0], lat = ll[0][1];
        ASSERT_EQ(m.prj->fwd(&pair, p.v, 1, ll, nullptr, nullptr), 1) << m.name;
        ASSERT_EQ(m.prj->inv(&pair, p.v, 1, ll, nullptr, nullptr), 1) << m.name;
        // remainder folds the difference into -pi to pi, so a longitude that returns one whole
        // turn away still counts as equal.
        EXPECT_NEAR(std::remainder(ll[0][0] - lon, 2 * M_PI), 0, 1e-9) << m.name;
        EXPECT_NEAR(ll[0][1], lat, 1e-9) << m.name;
      }
    }
  }
}

}  // namespace
