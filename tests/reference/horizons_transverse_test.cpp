// The transverse cylindrical projected horizons against independent
// references on the same geographic points: Cassini's band outline against
// PROJ's cass, Gauss-Kruger's against PROJ's tmerc, the
// spherical outline about the singular points against PROJ's spherical
// tmerc, and the complex form's rectangle against GeographicLib's
// TransverseMercatorExact; UTM zone 31N end to end through the driver;
// lines clipped to Gauss-Kruger's geographic horizon and projected stay in
// its projected horizon (by GEOS); and every ring simple by GEOS.
#include <geos_c.h>
#include <gtest/gtest.h>

#include <GeographicLib/TransverseMercator.hpp>
#include <GeographicLib/TransverseMercatorExact.hpp>
#include <cmath>
#include <array>
#include <cstdio>
#include <vector>

#include "projection_peer.h"
#include "qv_horizon.h"
#include "tests/qv/src/engine/horizons/horizon_checks.h"
#include "tests/qv/src/engine/horizons/transverse_support.h"

namespace {

using hxtest::horizon_ptr;
using hxtest::kDegree;

// The largest distance between the horizon's points and the peer's image
// of the same geographic points.
double worst_against(const qv_horizon &h, const std::vector<double> &image) {
  double worst = 0;
  for (int i = 0; i < h.npts; ++i)
    worst = std::fmax(worst,
                      std::hypot(h.points[i][0] - image[2 * i], h.points[i][1] - image[2 * i + 1]));
  return worst;
}

std::vector<double> flat(const hxtest::outline &o) {
  std::vector<double> xy;
  for (const auto &p : o) xy.insert(xy.end(), {p[0], p[1]});
  return xy;
}

struct Case {
  const char *what;
  const qv_hzn_vector *v;
  const char *peer;  // +proj=... without the figure, scale and origin
  hxtest::outline (*outline)();
  double tolerance_m;
  double k0;  // cass has no scale factor
};

void run(const Case &c, const qv_spheroid_pair &pair, const char *figure) {
  hxtest::transverse_parms p(17 * kDegree, c.k0, 12 * kDegree);
  horizon_ptr h(c.v->horizon_pcs(&pair, p.v));
  ASSERT_NE(h, nullptr) << c.what;
  std::vector<double> xy = flat(c.outline());
  ASSERT_EQ(static_cast<size_t>(h->npts) * 2, xy.size()) << c.what;
  hxref::peer_projection peer(std::string(c.peer) +
                              " +lon_0=0 +lat_0=" + hxref::peer_angle(12 * kDegree) +
                              " +k_0=" + hxref::peer_number(c.k0) + hxref::peer_figure(pair));
  ASSERT_TRUE(peer.ok()) << c.peer;
  peer.forward(xy);
  const double worst = worst_against(*h, xy);
  std::printf("%s on %s, %d points: worst %.3g m\n", c.what, figure, h->npts, worst);
  EXPECT_LE(worst, c.tolerance_m) << c.what << " on " << figure;
}

TEST(HorizonsTransverseReference, CassiniOutlineAgainstCassWithin1e5m) {
  const Case c{"cassini", &qv_hzn_cassini_vector, "+proj=cass", hxtest::cassini_outline, 1e-5, 1.0};
  run(c, hxtest::kWgs84Pair, "WGS 84");
  run(c, hxtest::kClarke1866Pair, "Clarke 1866");
}

// To the band's edge at 45 degrees (3.5e-8 m measured).
TEST(HorizonsTransverseReference, GaussKrugerOutlineAgainstTmercWithin1e6m) {
  const Case c{"gauss-kruger", &qv_hzn_gauss_kruger_vector,
               "+proj=tmerc",  hxtest::gauss_kruger_outline,
               1e-6,           0.9996};
  run(c, hxtest::kWgs84Pair, "WGS 84");
  run(c, hxtest::kClarke1866Pair, "Clarke 1866");
}

// The sphere's outline about the true meridian, circles included: within
// 5e-6 m of GeographicLib's series with no flattening (exact there, far
// side included; 3.2e-6 m measured beside the singular points, where x is
// 4.7 radii), and within 0.1 m of PROJ's spherical tmerc, which takes y
// from an arc cosine that loses half its digits at the far end of the
// equator (0.082 m measured).
TEST(HorizonsTransverseReference, SphericalOutlineAgainstTmercWithin01mAndGeographicLibWithin5e6m) {
  for (double cm : {0.0, -10.0, 89.5, 180.0}) {
    hxtest::transverse_parms p(cm * kDegree, 0.9996), g(cm * kDegree, 0.9996);
    horizon_ptr h(qv_hzn_gauss_kruger_vector.horizon_pcs(&hxtest::kSpherePair, p.v));
    horizon_ptr cut(qv_hzn_gauss_kruger_vector.horizon_gcs(&hxtest::kSpherePair, g.v));
    ASSERT_TRUE(h && cut);
    std::vector<double> xy;
    for (int i = cut->npts - 1; i >= 0; --i)
      xy.insert(xy.end(), {cut->points[i][0], cut->points[i][1]});
    hxref::peer_projection peer("+proj=tmerc +lon_0=" + hxref::peer_angle(cm * kDegree) +
                                " +k_0=0.9996" + hxref::peer_figure(hxtest::kSpherePair));
    ASSERT_TRUE(peer.ok());
    std::vector<double> exact;
    const GeographicLib::TransverseMercator series(6378137.0, 0, 0.9996);
    for (size_t i = 0; i < xy.size(); i += 2) {
      double x, y;
      series.Forward(cm, xy[i + 1] / kDegree, xy[i] / kDegree, x, y);
      exact.insert(exact.end(), {x, y});
    }
    peer.forward(xy);
    const double worst = worst_against(*h, xy), worst_exact = worst_against(*h, exact);
    std::printf(
        "spherical gauss-kruger cm %g, %d points: worst %.3g m (PROJ), %.3g m "
        "(GeographicLib)\n",
        cm, h->npts, worst, worst_exact);
    EXPECT_LE(worst, 0.1) << cm;
    EXPECT_LE(worst_exact, 5e-6) << cm;
  }
}

// The outline's corners lie at 89 degrees and 80 from the meridian, where
// sn nears 1 and w the quarter period: within 5e-8 m of the exact peer
// (measured 2.3e-8 m on coordinates of 1e7 m).
TEST(HorizonsTransverseReference, ComplexOutlineAgainstTransverseMercatorExactWithin5e8m) {
  struct Figure {
    const char *what;
    qv_spheroid_pair pair;
    double rf;
  };
  for (const Figure &f : {Figure{"WGS 84", hxtest::kWgs84Pair, 298.257223563},
                          Figure{"Clarke 1866", hxtest::kClarke1866Pair, 294.9786982}}) {
    const GeographicLib::TransverseMercatorExact exact(f.pair.a, 1 / f.rf, 0.9996);
    hxtest::transverse_parms p(-40 * kDegree, 0.9996);
    horizon_ptr h(qv_hzn_transverse_mercator_complex_vector.horizon_pcs(&f.pair, p.v));
    ASSERT_NE(h, nullptr);
    const hxtest::outline o = hxtest::complex_outline();
    std::vector<double> xy;
    for (const auto &q : o) {
      double x, y;
      exact.Forward(0, q[1] / kDegree, q[0] / kDegree, x, y);
      xy.insert(xy.end(), {x, y});
    }
    const double worst = worst_against(*h, xy);
    std::printf("complex on %s, %d points: worst %.3g m\n", f.what, h->npts, worst);
    EXPECT_LE(worst, 5e-8) << f.what;
  }
}

// Zone 31N (CM 3, k0 0.9996, FE 500000 m) in metres and in US survey
// feet: the driver's horizon is the routine's plus the false easting, in
// the unit, once; and PROJ's utm of the outline within 1e-6 m.
TEST(HorizonsTransverseReference, Utm31NorthThroughTheDriver) {
  struct Unit {
    const char *name, *peer;
    double factor;
  };
  for (const Unit &u : {Unit{"Meter", "m", 1.0}, Unit{"Foot_US", "us-ft", 1200.0 / 3937.0}}) {
    char text[1024];
    std::snprintf(text, sizeof text,
                  "PROJCS[\"WGS_1984_UTM_Zone_31N\",GEOGCS[\"GCS_WGS_1984\",DATUM[\"D_WGS_1984\","
                  "SPHEROID[\"WGS_1984\",6378137.0,298.257223563]],PRIMEM[\"Greenwich\",0.0],UNIT["
                  "\"Degree\",0.0174532925199433]],PROJECTION[\"Transverse_Mercator\"],PARAMETER["
                  "\"False_Easting\",%.17g],PARAMETER[\"False_Northing\",0.0],PARAMETER["
                  "\"Central_Meridian\",3.0],PARAMETER[\"Scale_Factor\",0.9996],PARAMETER["
                  "\"Latitude_Of_Origin\",0.0],UNIT[\"%s\",%.17g]]",
                  500000.0 / u.factor, u.name, u.factor);
    const auto cs = hxtest::read_cs(text);
    ASSERT_NE(cs, nullptr) << u.name;
    horizon_ptr h(qv_horizon_pcs_generate(cs.get()));
    hxtest::transverse_parms p(3 * kDegree, 0.9996);
    horizon_ptr raw(qv_hzn_transverse_mercator_vector.horizon_pcs(&hxtest::kWgs84Pair, p.v));
    ASSERT_TRUE(h && raw);
    ASSERT_EQ(h->npts, raw->npts);
    for (int i = 0; i < h->npts; ++i) {
      EXPECT_NEAR(h->points[i][0], (raw->points[i][0] + 500000.0) / u.factor, 1e-6) << i;
      EXPECT_NEAR(h->points[i][1], raw->points[i][1] / u.factor, 1e-6) << i;
    }
    // The outline drawn about meridian 0 is the zone's about meridian 3.
    hxtest::outline o = hxtest::gauss_kruger_outline();
    std::vector<double> xy;
    for (const auto &q : o) xy.insert(xy.end(), {q[0] + 3 * kDegree, q[1]});
    hxref::peer_projection peer(std::string("+proj=utm +zone=31 +ellps=WGS84 +units=") + u.peer);
    ASSERT_TRUE(peer.ok());
    peer.forward(xy);
    const double worst = worst_against(*h, xy) * u.factor;
    std::printf("UTM 31N in %s: worst %.3g m\n", u.name, worst);
    EXPECT_LE(worst, 1e-6) << u.name;
    EXPECT_NEAR(h->points[0][0] * u.factor, 500000.0, 1e-6) << "the pole on the zone's meridian";
  }
}

// Lines crossing every edge of Gauss-Kruger's geographic horizon, clipped
// to it and projected: no vertex lies outside the projected horizon by
// more than that outline's chord error there (the distance of the image of
// an edge's midpoint from the chord of its ends' images), and the part
// inside projects inside. The horizon is one band both ways; the projected
// one used to step in to 35 degrees above latitude 70 and 30 above 80,
// where the geographic envelope's clipped lines landed up to 331 km out.
TEST(HorizonsTransverseGeosReference, GaussKrugerClippedLinesStayInTheProjectedHorizon) {
  GEOSContextHandle_t ctx = GEOS_init_r();
  for (const qv_spheroid_pair &pair : {hxtest::kWgs84Pair, hxtest::kClarke1866Pair}) {
    for (double cm : {0.0, 9.0, 170.0}) {
      hxtest::transverse_parms gp(cm * kDegree, 0.9996), pp(cm * kDegree, 0.9996);
      horizon_ptr g(qv_hzn_gauss_kruger_vector.horizon_gcs(&pair, gp.v));
      horizon_ptr h(qv_hzn_gauss_kruger_vector.horizon_pcs(&pair, pp.v));
      ASSERT_TRUE(g && h);
      ASSERT_EQ(g->kind, QV_HORIZON_ENVELOPE);
      // The envelope as the ring of its outline, in quarter degrees.
      const double w = g->points[0][0], e = g->points[1][0];
      const double s = g->points[0][1], n = g->points[1][1];
      std::vector<std::array<double, 2>> box;
      for (int i = 0; i < 360; ++i) box.push_back({w + (e - w) * i / 360, n});
      for (int i = 0; i < 720; ++i) box.push_back({e, n - (n - s) * i / 720});
      for (int i = 0; i < 360; ++i) box.push_back({e - (e - w) * i / 360, s});
      for (int i = 0; i < 720; ++i) box.push_back({w, s + (n - s) * i / 720});
      box.push_back(box[0]);
      qv_horizon ring{};
      ring.npts = static_cast<int>(box.size());
      ring.points = reinterpret_cast<double(*)[2]>(box.data());
      const qv_horizon *gr = &ring;
      auto ring_of = [&](const qv_horizon &r, double shift) {
        GEOSCoordSequence *seq = GEOSCoordSeq_create_r(ctx, static_cast<unsigned>(r.npts), 2);
        for (int j = 0; j < r.npts; ++j)
          GEOSCoordSeq_setXY_r(ctx, seq, j, r.points[j][0] + shift, r.points[j][1]);
        return GEOSGeom_createPolygon_r(ctx, GEOSGeom_createLinearRing_r(ctx, seq), nullptr, 0);
      };
      GEOSGeometry *area = ring_of(*gr, 0.0), *image = ring_of(*h, 0.0);
      hxtest::transverse_parms fwd(cm * kDegree, 0.9996);
      auto project = [&](double lon, double lat, double out[2]) {
        double xy[1][2] = {{lon, lat}};
        EXPECT_EQ(qv_prj_gauss_kruger_vector.fwd(&pair, fwd.v, 1, xy, nullptr, nullptr), 1);
        out[0] = xy[0][0];
        out[1] = xy[0][1];
      };
      double worst_out = 0;
      int lines = 0;
      for (int i = 0; i + 1 < gr->npts; ++i) {
        const double *a = gr->points[i], *b = gr->points[i + 1];
        const double mid[2] = {(a[0] + b[0]) / 2, (a[1] + b[1]) / 2};
        // Across the edge at its midpoint, 0.5 degrees either side.
        const double ex = b[0] - a[0], ey = b[1] - a[1], len = std::hypot(ex, ey);
        const double nx = -ey / len * 0.5 * kDegree, ny = ex / len * 0.5 * kDegree;
        GEOSCoordSequence *seq = GEOSCoordSeq_create_r(ctx, 2, 2);
        GEOSCoordSeq_setXY_r(ctx, seq, 0, mid[0] - nx, std::fmax(mid[1] - ny, -M_PI / 2));
        GEOSCoordSeq_setXY_r(ctx, seq, 1, mid[0] + nx, std::fmin(mid[1] + ny, M_PI / 2));
        GEOSGeometry *line = GEOSGeom_createLineString_r(ctx, seq);
        GEOSGeometry *clipped = GEOSIntersection_r(ctx, line, area);
        ASSERT_NE(clipped, nullptr);
        // The outline's chord error at this edge.
        double pa[2], pb[2], pm[2];
        project(a[0], a[1], pa);
        project(b[0], b[1], pb);
        project(mid[0], mid[1], pm);
        const double cx = pb[0] - pa[0], cy = pb[1] - pa[1], clen = std::hypot(cx, cy);
        const double chord =
            clen > 0 ? std::fabs((pm[0] - pa[0]) * cy - (pm[1] - pa[1]) * cx) / clen : 0.0;
        const GEOSGeometry *part = GEOSGetNumGeometries_r(ctx, clipped) > 0
                                       ? GEOSGetGeometryN_r(ctx, clipped, 0)
                                       : nullptr;
        const GEOSCoordSequence *pts = part ? GEOSGeom_getCoordSeq_r(ctx, part) : nullptr;
        unsigned n = 0;
        if (pts) GEOSCoordSeq_getSize_r(ctx, pts, &n);
        for (unsigned k = 0; k < n; ++k) {
          double lon, lat, xy[2];
          GEOSCoordSeq_getXY_r(ctx, pts, k, &lon, &lat);
          project(lon, lat, xy);
          GEOSGeometry *point = GEOSGeom_createPointFromXY_r(ctx, xy[0], xy[1]);
          double outside = 0;
          if (GEOSContains_r(ctx, image, point) != 1) GEOSDistance_r(ctx, point, image, &outside);
          worst_out = std::fmax(worst_out, outside);
          EXPECT_LE(outside, chord + 1e-6)
              << pair.e2 << " cm " << cm << " edge " << i << " at " << lon / kDegree << ", "
              << lat / kDegree;
          GEOSGeom_destroy_r(ctx, point);
        }
        ++lines;
        GEOSGeom_destroy_r(ctx, clipped);
        GEOSGeom_destroy_r(ctx, line);
      }
      std::printf("e2 %g cm %g: %d lines, worst %.3g m outside\n", pair.e2, cm, lines, worst_out);
      GEOSGeom_destroy_r(ctx, area);
      GEOSGeom_destroy_r(ctx, image);
    }
  }
  GEOS_finish_r(ctx);
}

// Every ring these horizons draw is simple, as GEOS sees it.
TEST(HorizonsTransverseGeosReference, EveryRingIsSimple) {
  GEOSContextHandle_t ctx = GEOS_init_r();
  int rings = 0;
  for (const qv_hzn_vector *v : {&qv_hzn_cassini_vector, &qv_hzn_gauss_kruger_vector,
                                 &qv_hzn_transverse_mercator_complex_vector}) {
    for (const qv_spheroid_pair &pair : {hxtest::kSpherePair, hxtest::kWgs84Pair}) {
      for (double cm : {0.0, -10.0, 89.5, 180.0}) {
        for (auto slot : {&qv_hzn_vector::horizon_gcs, &qv_hzn_vector::horizon_pcs}) {
          hxtest::transverse_parms p(cm * kDegree, 0.9996);
          horizon_ptr h((v->*slot)(&pair, p.v));
          ASSERT_NE(h, nullptr);
          if (h->kind != QV_HORIZON_POLYGON) continue;
          GEOSCoordSequence *seq = GEOSCoordSeq_create_r(ctx, static_cast<unsigned>(h->npts), 2);
          for (int j = 0; j < h->npts; ++j)
            GEOSCoordSeq_setXY_r(ctx, seq, j, h->points[j][0], h->points[j][1]);
          GEOSGeometry *ring = GEOSGeom_createLinearRing_r(ctx, seq);
          EXPECT_TRUE(ring && GEOSisSimple_r(ctx, ring) == 1)
              << v->code << " " << pair.e2 << " " << cm;
          GEOSGeom_destroy_r(ctx, ring);
          ++rings;
        }
      }
    }
  }
  std::printf("rings checked: %d\n", rings);
  GEOS_finish_r(ctx);
}

}  // namespace
