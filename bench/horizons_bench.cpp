// Horizons beside their peers on the same inputs. Classification: a point
// against a 1441-point circle horizon (radian GCS, so no unit step) through
// qv_point_to_horizon_relation, against GEOSContains on the same ring and
// its prepared form. Generation: the Mercator projected horizon through the
// driver, against PROJ's merc projecting as many points (2); the Lambert
// (1443 points) and Albers (2883) outlines and Krovak's (1443) through the
// driver against PROJ's lcc, aea and krovak projecting as many points; the
// cylindrical envelopes, which project nothing, on their own; the transverse
// outlines against PROJ tmerc and GeographicLib's exact form; the world maps
// against PROJ projecting as many points, the Berghaus oblique geographic
// horizon alone. Every driver row reports its allocations per horizon.
#include <GeographicLib/TransverseMercatorExact.hpp>
#include <benchmark/benchmark.h>
#include <geos_c.h>
#include <proj.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <random>
#include <string>
#include <vector>

#include "qv_coordsys.h"
#include "qv_memory_count.hpp"
#include "qv_horizon.h"
#include "qv_spheroid_measures.h"

namespace {

// Radians in a degree: multiplying by it turns degrees into radians, dividing by it turns them
// back, as the calls to GeographicLib need.
constexpr double kDeg = M_PI / 180;

// The library's allocations are counted from the first one on, so that each
// driver row can report its allocations per horizon.
const bool kCounting = hxtest::QvMemoryCount::install();

const char kRadianGcs[] =
    "GEOGCS[\"G\",DATUM[\"D\",SPHEROID[\"S\",6378137.0,298.257223563]],PRIMEM[\"Greenwich\",0.0],"
    "UNIT[\"Radian\",1.0]]";
const char kWorldMercator[] =
    "PROJCS[\"M\",GEOGCS[\"G\",DATUM[\"D\",SPHEROID[\"S\",6378137.0,298.257223563]],PRIMEM["
    "\"Greenwich\",0.0],UNIT[\"Degree\",0.0174532925199433]],PROJECTION[\"Mercator\"],PARAMETER["
    "\"False_Easting\",0.0],PARAMETER[\"False_Northing\",0.0],PARAMETER[\"Central_Meridian\",0.0],"
    "PARAMETER[\"Standard_Parallel_1\",0.0],UNIT[\"Meter\",1.0]]";

// The inputs shared by our classification and GEOS's: a circle about longitude 0.3 and latitude 40
// degrees with a radius of 30 degrees, and 4096 points, all in radians. Sharing one object means
// the peers answer for the same points against the same ring.
struct Fixture {
  qv_coordsys *gcs = qv_coordsys_from_string(kRadianGcs);
  // A step of 0.25 degree gives 360 / 0.25 = 1440 steps and, with the closing point, the 1441
  // points of the ring.
  qv_horizon *circle = qv_horizon_gcs_circle_setup(6378137.0, 0.0066943799901413165, 0.3,
                                                   40 * kDeg, 30 * kDeg, 0.25);
  std::vector<double> xy;
  Fixture() {
    // A fixed seed, so that runs of one build draw the same points and their times can be
    // compared.
    std::mt19937_64 rng(7);
    // The box is a little larger than the circle, so points fall on both sides of the ring. On a
    // sphere the circle runs from 10 to 70 degrees of latitude, 0.175 to 1.222 radians, inside the
    // 0.1 to 1.25 drawn here.
    std::uniform_real_distribution<double> lon(-0.5, 1.1), lat(0.1, 1.25);
    // Pairs lie end to end: point i is xy[2 * i], xy[2 * i + 1]. A braced list is evaluated from
    // left to right, so the longitude is drawn before the latitude.
    for (int i = 0; i < 4096; ++i) xy.insert(xy.end(), {lon(rng), lat(rng)});
  }
  ~Fixture() {
    qv_horizon_del(circle);
    qv_coordsys_del(gcs);
  }
};

// Built on the first call, which the rows make ahead of their timed loops, so the set-up is not
// measured.
Fixture &fixture() {
  static Fixture f;
  return f;
}

void BM_ClassifyOurs(benchmark::State &state) {
  Fixture &f = fixture();
  size_t i = 0;
  for (auto _ : state) {
    benchmark::DoNotOptimize(qv_point_to_horizon_relation(f.gcs, f.circle, QV_COORD_GEOGRAPHIC,
                                                          f.xy[2 * i], f.xy[2 * i + 1]));
    // One point an iteration, going back to point 0 after 4095; the time reported is that of a
    // single classification, averaged over the mix of points.
    i = (i + 1) % 4096;
  }
}
BENCHMARK(BM_ClassifyOurs);

// The flag is a template argument, so the test on it inside the loop is settled at compile time
// and costs neither variant anything. Both variants do the same set-up, the preparing included,
// before timing starts.
template <bool prepared>
void BM_ClassifyGeos(benchmark::State &state) {
  Fixture &f = fixture();
  GEOSContextHandle_t ctx = GEOS_init_r();
  const qv_horizon_part &p = *f.circle;
  GEOSCoordSequence *seq = GEOSCoordSeq_create_r(ctx, static_cast<unsigned>(p.npts), 2);
  // The ring's points go over as they stand, in radians. GEOS accepts a linear ring only if its
  // last point repeats the first, so this relies on the circle being closed.
  for (int j = 0; j < p.npts; ++j) GEOSCoordSeq_setXY_r(ctx, seq, j, p.points[j][0], p.points[j][1]);
  // Ownership passes along: the ring takes the sequence and the polygon takes the ring. Destroying
  // poly later therefore frees all three, and freeing seq separately would free it twice.
  GEOSGeometry *poly = GEOSGeom_createPolygon_r(ctx, GEOSGeom_createLinearRing_r(ctx, seq), nullptr, 0);
  const GEOSPreparedGeometry *prep = GEOSPrepare_r(ctx, poly);
  std::vector<GEOSGeometry *> points;
  // The point geometries are made beforehand so that the loop times the predicate alone; our
  // routine takes bare coordinates and has no such objects to build.
  for (size_t k = 0; k < 4096; ++k) points.push_back(GEOSGeom_createPointFromXY_r(ctx, f.xy[2 * k], f.xy[2 * k + 1]));
  size_t i = 0;
  for (auto _ : state) {
    if (prepared)
      benchmark::DoNotOptimize(GEOSPreparedContains_r(ctx, prep, points[i]));
    else
      benchmark::DoNotOptimize(GEOSContains_r(ctx, poly, points[i]));
    i = (i + 1) % 4096;
  }
  for (GEOSGeometry *g : points) GEOSGeom_destroy_r(ctx, g);
  // The prepared geometry refers to poly and has to go before it; the context goes last because
  // the other destroy calls use it.
  GEOSPreparedGeom_destroy_r(ctx, prep);
  GEOSGeom_destroy_r(ctx, poly);
  GEOS_finish_r(ctx);
}
BENCHMARK(BM_ClassifyGeos<false>)->Name("BM_ClassifyGeosContains");
BENCHMARK(BM_ClassifyGeos<true>)->Name("BM_ClassifyGeosPreparedContains");

void BM_GenerateMercatorOurs(benchmark::State &state) {
  qv_coordsys *cs = qv_coordsys_from_string(kWorldMercator);
  // The coordinate system is parsed once outside the loop; an iteration covers generating the
  // horizon and freeing it.
  for (auto _ : state) qv_horizon_del(qv_horizon_pcs_generate(cs));
  qv_coordsys_del(cs);
}
BENCHMARK(BM_GenerateMercatorOurs);

void BM_GenerateMercatorProj(benchmark::State &state) {
  PJ_CONTEXT *ctx = proj_context_create();
  PJ *pj = proj_create(ctx, "+proj=merc +lat_ts=0 +ellps=WGS84");
  for (auto _ : state) {
    // Two opposite corners in radians, written afresh in each iteration because PROJ overwrites
    // them with metres. The latitudes stop at 89 degrees since Mercator sends the poles to
    // infinity.
    double xy[4] = {-M_PI, -89 * kDeg, M_PI, 89 * kDeg};
    // x and y are interleaved, so both strides are two doubles and y starts one double in. Null
    // pointers with zero counts tell PROJ that there are no heights or times.
    proj_trans_generic(pj, PJ_FWD, xy, 2 * sizeof(double), 2, xy + 1, 2 * sizeof(double), 2,
                       nullptr, 0, 0, nullptr, 0, 0);
    benchmark::DoNotOptimize(xy);
  }
  proj_destroy(pj);
  proj_context_destroy(ctx);
}
BENCHMARK(BM_GenerateMercatorProj);

std::string conic_text(const char *projection, const char *parameters) {
  return std::string("PROJCS[\"C\",GEOGCS[\"G\",DATUM[\"D\",SPHEROID[\"S\",6378137.0,298.257223563]],"
                     "PRIMEM[\"Greenwich\",0.0],UNIT[\"Degree\",0.0174532925199433]],PROJECTION[\"") +
         projection + "\"]," + parameters + "UNIT[\"Meter\",1.0]]";
}
// A printf format: the two %s take the standard parallels as text, first then second.
const char kConicParameters[] =
    "PARAMETER[\"False_Easting\",0.0],PARAMETER[\"False_Northing\",0.0],PARAMETER[\"Central_"
    "Meridian\",10.0],PARAMETER[\"Standard_Parallel_1\",%s],PARAMETER[\"Standard_Parallel_2\",%s],"
    "PARAMETER[\"Scale_Factor\",1.0],PARAMETER[\"Latitude_Of_Origin\",0.0],";

std::string conic(const char *projection, const char *sp1, const char *sp2) {
  // The filled template comes to less than 250 characters with parallels such as 33.0, well within
  // the buffer; snprintf would cut a longer text short, not overrun.
  char parameters[512];
  std::snprintf(parameters, sizeof parameters, kConicParameters, sp1, sp2);
  return conic_text(projection, parameters);
}

// One projected horizon through the driver per iteration.
void generate_ours(benchmark::State &state, const std::string &text) {
  qv_coordsys *cs = qv_coordsys_from_string(text.c_str());
  // An error set before the loop makes the benchmark library run no iterations, so the null system
  // does not reach the driver from here.
  if (!cs) state.SkipWithError("no CS");
  int npts = 0;
  // Taken after the system is parsed, so the difference below holds the allocations of the loop
  // and not those of the parsing.
  const long long before = hxtest::QvMemoryCount::allocations();
  for (auto _ : state) {
    qv_horizon *h = qv_horizon_pcs_generate(cs);
    // A null horizon is reported as 0 points, which makes a failed generation visible in the row's
    // counters.
    npts = h ? h->npts : 0;
    qv_horizon_del(h);
  }
  state.counters["points"] = npts;
  // The counter is left out when counting was not installed, and when no iteration ran, where the
  // average would divide by zero. For example, 50 allocations over 10 iterations are reported as
  // 5.
  if (kCounting && state.iterations() > 0)
    state.counters["allocations"] =
        static_cast<double>(hxtest::QvMemoryCount::allocations() - before) /
        static_cast<double>(state.iterations());
  qv_coordsys_del(cs);
}

// PROJ projecting npts points of the far parallel per iteration.
void generate_proj(benchmark::State &state, const char *definition, int npts, double lat) {
  PJ_CONTEXT *ctx = proj_context_create();
  PJ *pj = proj_create(ctx, definition);
  if (!pj) state.SkipWithError("no PROJ operation");
  std::vector<double> in, xy(2 * static_cast<size_t>(npts));
  // Longitudes run from pi downwards in npts equal steps, stopping one step short of -pi: 1443
  // points are about 0.2495 degree apart. The latitude is the same throughout, in radians.
  for (int i = 0; i < npts; ++i) in.insert(in.end(), {M_PI - i * (2 * M_PI / npts), lat});
  for (auto _ : state) {
    // PROJ transforms in place, so the geographic points have to be put back before each pass;
    // otherwise the second pass would take metres for radians. The copy is part of the time
    // measured.
    std::copy(in.begin(), in.end(), xy.begin());
    proj_trans_generic(pj, PJ_FWD, xy.data(), 2 * sizeof(double), npts, xy.data() + 1,
                       2 * sizeof(double), npts, nullptr, 0, 0, nullptr, 0, 0);
    benchmark::DoNotOptimize(xy.data());
  }
  state.counters["points"] = npts;
  proj_destroy(pj);
  proj_context_destroy(ctx);
}

void BM_GenerateLambertOurs(benchmark::State &state) {
  generate_ours(state, conic("Lambert_Conformal_Conic", "33.0", "45.0"));
}
BENCHMARK(BM_GenerateLambertOurs);
void BM_GenerateLambertProj(benchmark::State &state) {
  // The point count matches our outline's, but the points are those of one parallel and the
  // definition has no lon_0 where ours has a central meridian of 10. The pair compares the cost of
  // as many points, not coordinates.
  generate_proj(state, "+proj=lcc +lat_1=33 +lat_2=45 +lat_0=0 +ellps=WGS84", 1443, -69.93 * kDeg);
}
BENCHMARK(BM_GenerateLambertProj);

void BM_GenerateAlbersOurs(benchmark::State &state) {
  generate_ours(state, conic("Albers", "20.0", "60.0"));
}
BENCHMARK(BM_GenerateAlbersOurs);
void BM_GenerateAlbersProj(benchmark::State &state) {
  generate_proj(state, "+proj=aea +lat_1=20 +lat_2=60 +lat_0=0 +ellps=WGS84", 2883, 10 * kDeg);
}
BENCHMARK(BM_GenerateAlbersProj);

void BM_GenerateKrovakOurs(benchmark::State &state) {
  generate_ours(state, conic_text("Krovak",
                                  "PARAMETER[\"False_Easting\",0.0],PARAMETER[\"False_Northing\",0.0],"
                                  "PARAMETER[\"Pseudo_Standard_Parallel_1\",78.5],PARAMETER[\"Scale_"
                                  "Factor\",0.9999],PARAMETER[\"Azimuth\",30.28813975277778],PARAMETER["
                                  "\"Longitude_Of_Center\",24.83333333333333],PARAMETER[\"Latitude_Of_"
                                  "Center\",49.5],PARAMETER[\"X_Scale\",1.0],PARAMETER[\"Y_Scale\",1.0],"
                                  "PARAMETER[\"XY_Plane_Rotation\",0.0],"));
}
BENCHMARK(BM_GenerateKrovakOurs);
void BM_GenerateKrovakProj(benchmark::State &state) {
  // The peer names the Bessel ellipsoid while conic_text writes 298.257223563 into ours, so here
  // too the times can be set side by side but the coordinates cannot.
  generate_proj(state, "+proj=krovak +lat_0=49.5 +lon_0=24.8333333 +k_0=0.9999 +ellps=bessel", 1443,
                40 * kDeg);
}
BENCHMARK(BM_GenerateKrovakProj);

// The cylindrical envelopes come straight from their formulas.
void BM_GenerateCylindricalEnvelopeOurs(benchmark::State &state) {
  generate_ours(state, conic_text("Cylindrical_Equal_Area",
                                  "PARAMETER[\"False_Easting\",0.0],PARAMETER[\"False_Northing\",0.0],"
                                  "PARAMETER[\"Central_Meridian\",0.0],PARAMETER[\"Standard_Parallel_1\","
                                  "30.0],"));
}
BENCHMARK(BM_GenerateCylindricalEnvelopeOurs);

}  // namespace

// Azimuthal projected horizons through the driver (outline built and
// projected), against PROJ projecting the same outline's points.
namespace {

// One projection for both sides: projection and parameters go into our system's text, peer is the
// PROJ definition, and the last three rebuild the outline for PROJ. Units are mixed: lat0 and step
// are in degrees, radius is in radians. The parameters carry no trailing comma, since
// azimuthal_text adds it, unlike conic_text.
struct AzimuthalRow {
  const char *projection, *parameters, *peer;
  double lat0, radius, step;
};
// The radii stay short of where a projection breaks down. The orthographic one ends just inside
// the quarter circle, beyond which points are hidden, and the equal-area one 0.25 degree before
// the antipode. For the equidistant one, cos(40 degrees) / 298.257 is about 0.00257, so the radius
// is 0.99743 * 180 - 0.25, about 179.29 degrees.
const AzimuthalRow kAzimuthalRows[] = {
    {"Orthographic", "PARAMETER[\"Longitude_Of_Center\",10.0],PARAMETER[\"Latitude_Of_Center\",40.0]",
     "+proj=ortho +lon_0=10 +lat_0=40 +ellps=WGS84", 40, M_PI / 2 - 2e-5, 0.1},
    {"Stereographic",
     "PARAMETER[\"Central_Meridian\",10.0],PARAMETER[\"Scale_Factor\",1.0],PARAMETER[\"Latitude_Of_Origin\",40.0]",
     "+proj=stere +lon_0=10 +lat_0=40 +k=1 +ellps=WGS84", 40, 3 * M_PI / 4, 0.25},
    {"Lambert_Azimuthal_Equal_Area", "PARAMETER[\"Central_Meridian\",10.0],PARAMETER[\"Latitude_Of_Origin\",40.0]",
     "+proj=laea +lon_0=10 +lat_0=40 +ellps=WGS84", 40, 179.75 * kDeg, 0.25},
    {"Azimuthal_Equidistant", "PARAMETER[\"Central_Meridian\",10.0],PARAMETER[\"Latitude_Of_Origin\",40.0]",
     "+proj=aeqd +lon_0=10 +lat_0=40 +ellps=WGS84", 40,
     (1 - std::cos(40 * kDeg) / 298.257223563) * M_PI - 0.25 * kDeg, 0.25},
};

std::string azimuthal_text(const AzimuthalRow &row) {
  return std::string(
             "PROJCS[\"A\",GEOGCS[\"G\",DATUM[\"D\",SPHEROID[\"S\",6378137.0,298.257223563]],PRIMEM["
             "\"Greenwich\",0.0],UNIT[\"Degree\",0.0174532925199433]],PROJECTION[\"") +
         row.projection + "\"],PARAMETER[\"False_Easting\",0.0],PARAMETER[\"False_Northing\",0.0]," +
         row.parameters + ",UNIT[\"Meter\",1.0]]";
}

void BM_GenerateAzimuthalOurs(benchmark::State &state) {
  const AzimuthalRow &row = kAzimuthalRows[state.range(0)];
  qv_coordsys *cs = qv_coordsys_from_string(azimuthal_text(row).c_str());
  if (!cs) state.SkipWithError("projected CS not read");
  for (auto _ : state) qv_horizon_del(qv_horizon_pcs_generate(cs));
  state.SetLabel(row.projection);
  qv_coordsys_del(cs);
}
// Both ends of the range are included, so 0 to 3 covers the four rows of the table; the bound is
// written by hand here and for the PROJ rows, and has to follow the table's length.
BENCHMARK(BM_GenerateAzimuthalOurs)->DenseRange(0, 3);

void BM_GenerateAzimuthalProj(benchmark::State &state) {
  const AzimuthalRow &row = kAzimuthalRows[state.range(0)];
  // The circle is built once, with an eccentricity of zero and about longitude 10 as in the row's
  // texts. PROJ is thus timed on projecting alone, while our row also builds its outline.
  qv_horizon *outline =
      qv_horizon_pcs_circle_setup(6378137.0, 0, 10 * kDeg, row.lat0 * kDeg, row.radius, row.step);
  PJ_CONTEXT *ctx = proj_context_create();
  PJ *pj = proj_create(ctx, row.peer);
  std::vector<double> xy(2 * static_cast<size_t>(outline->npts));
  for (auto _ : state) {
    // Reads the outline's pairs as one flat run of 2 * npts doubles, and restores the radians that
    // the previous pass replaced with metres.
    std::copy(&outline->points[0][0], &outline->points[0][0] + xy.size(), xy.begin());
    proj_trans_generic(pj, PJ_FWD, xy.data(), 2 * sizeof(double), outline->npts, xy.data() + 1,
                       2 * sizeof(double), outline->npts, nullptr, 0, 0, nullptr, 0, 0);
    benchmark::DoNotOptimize(xy.data());
  }
  state.SetLabel(row.projection);
  proj_destroy(pj);
  proj_context_destroy(ctx);
  // The outline is the source of the copies in the loop, so it can be freed no earlier than this.
  qv_horizon_del(outline);
}
BENCHMARK(BM_GenerateAzimuthalProj)->DenseRange(0, 3);

}  // namespace

// Generation of the transverse cylindrical outlines, through the slot
// routine, against PROJ's tmerc projecting the same geographic points:
// Gauss-Kruger's ellipsoidal band (1681 points), the complex form's
// rectangle (6761; GeographicLib's exact transverse Mercator beside it,
// PROJ's tmerc being a series), and Gauss-Kruger's spherical outline about
// the singular points (two 1440-point circles, their geodesics included).
namespace {

// The geographic points of a projected outline, by the projection's inverse.
std::vector<double> outline_points(const qv_hzn_vector &v, const qv_prj_vector &prj,
                                   const qv_spheroid_pair &pair) {
  // Parameters are passed by slot number. Slot 5 takes the scale, the same 0.9996 as k_0 in the
  // PROJ definitions, and the other slots stay zero.
  double parms[16] = {};
  parms[5] = 0.9996;
  qv_horizon *h = v.horizon_pcs(&pair, parms);
  // The projected points are copied out and the inverse then overwrites the copy with longitudes
  // and latitudes in radians. The same pair and slots serve both steps, since other values would
  // not lead back to the outline's own geographic points.
  std::vector<double> xy(h->points[0], h->points[0] + 2 * h->npts);
  prj.inv(&pair, parms, h->npts, reinterpret_cast<double(*)[2]>(xy.data()), nullptr, nullptr);
  qv_horizon_del(h);
  return xy;
}

// The second member is the squared eccentricity, 2f - f * f: with f = 1 / 298.257223563 that is
// 0.00670562 - 0.00001124 = 0.00669438. A sphere has zero there.
constexpr qv_spheroid_pair kWgs84{6378137.0, 0.0066943799901413165};
constexpr qv_spheroid_pair kSphere{6378137.0, 0.0};

// Calls the slot routine directly, with no system text to parse and no driver in between. The
// slots are filled anew for each call, so an iteration does not depend on what the one before left
// in them.
void horizon_pcs_ours(benchmark::State &state, const qv_hzn_vector *v, qv_spheroid_pair pair) {
  for (auto _ : state) {
    double parms[16] = {};
    parms[5] = 0.9996;
    qv_horizon *h = v->horizon_pcs(&pair, parms);
    benchmark::DoNotOptimize(h);
    qv_horizon_del(h);
  }
}
BENCHMARK_CAPTURE(horizon_pcs_ours, gauss_kruger_ellipsoid_1681_ours, &qv_hzn_gauss_kruger_vector,
                  kWgs84);
BENCHMARK_CAPTURE(horizon_pcs_ours, complex_ellipsoid_6761_ours,
                  &qv_hzn_transverse_mercator_complex_vector, kWgs84);
BENCHMARK_CAPTURE(horizon_pcs_ours, gauss_kruger_sphere_2883_ours, &qv_hzn_gauss_kruger_vector,
                  kSphere);

void horizon_pcs_proj(benchmark::State &state, const qv_hzn_vector *v, const qv_prj_vector *prj,
                      qv_spheroid_pair pair, const char *definition) {
  // Found once, before the timing: generating the outline and inverting it are not charged to
  // PROJ.
  const std::vector<double> points = outline_points(*v, *prj, pair);
  PJ_CONTEXT *ctx = proj_context_create();
  PJ *pj = proj_create(ctx, definition);
  const size_t n = points.size() / 2;
  std::vector<double> xy(points.size());
  for (auto _ : state) {
    // Both vectors have the same size, so the assignment copies into the storage already there and
    // the loop allocates nothing for it.
    xy = points;
    proj_trans_generic(pj, PJ_FWD, xy.data(), 2 * sizeof(double), n, xy.data() + 1,
                       2 * sizeof(double), n, nullptr, 0, 0, nullptr, 0, 0);
    benchmark::DoNotOptimize(xy.data());
  }
  proj_destroy(pj);
  proj_context_destroy(ctx);
}
BENCHMARK_CAPTURE(horizon_pcs_proj, gauss_kruger_ellipsoid_1681_proj, &qv_hzn_gauss_kruger_vector,
                  &qv_prj_gauss_kruger_vector, kWgs84, "+proj=tmerc +k_0=0.9996 +ellps=WGS84");
BENCHMARK_CAPTURE(horizon_pcs_proj, complex_ellipsoid_6761_proj,
                  &qv_hzn_transverse_mercator_complex_vector,
                  &qv_prj_transverse_mercator_complex_vector, kWgs84,
                  "+proj=tmerc +k_0=0.9996 +ellps=WGS84");
// The complex form is exact far from the meridian, as PROJ's tmerc series
// is not: the exact peer projecting the same points beside it.
void complex_geographiclib(benchmark::State &state) {
  const std::vector<double> points = outline_points(qv_hzn_transverse_mercator_complex_vector,
                                                    qv_prj_transverse_mercator_complex_vector,
                                                    kWgs84);
  // This constructor takes the flattening itself, not its inverse and not the squared eccentricity
  // used by kWgs84; the scale is the outline's 0.9996.
  const GeographicLib::TransverseMercatorExact exact(6378137.0, 1 / 298.257223563, 0.9996);
  std::vector<double> xy(points.size());
  for (auto _ : state) {
    // Forward takes the central meridian, then latitude, then longitude, in degrees. The stored
    // pairs are longitude first and in radians, hence the swapped indices and the division. It
    // handles one point a call, where PROJ gets the whole array at once.
    for (size_t i = 0; i < points.size(); i += 2)
      exact.Forward(0, points[i + 1] / kDeg, points[i] / kDeg, xy[i], xy[i + 1]);
    benchmark::DoNotOptimize(xy.data());
  }
}
BENCHMARK(complex_geographiclib)->Name("horizon_pcs_geographiclib/complex_ellipsoid_6761_exact");
BENCHMARK_CAPTURE(horizon_pcs_proj, gauss_kruger_sphere_2883_proj, &qv_hzn_gauss_kruger_vector,
                  &qv_prj_gauss_kruger_vector, kSphere, "+proj=tmerc +k_0=0.9996 +R=6378137");

// The oblique Mercator capsule (geodesic offsets, pole detours and the spike
// filter on a projected copy) and the two-point band, beside PROJ
// projecting as many points.
void BM_GenerateHotineOurs(benchmark::State &state) {
  generate_ours(state, conic_text("Hotine_Oblique_Mercator_Azimuth_Center",
                                  "PARAMETER[\"False_Easting\",0.0],PARAMETER[\"False_Northing\",0.0],"
                                  "PARAMETER[\"Scale_Factor\",1.0],PARAMETER[\"Azimuth\",30.0],"
                                  "PARAMETER[\"Longitude_Of_Center\",10.0],"
                                  "PARAMETER[\"Latitude_Of_Center\",45.0],"));
}
BENCHMARK(BM_GenerateHotineOurs);
void BM_GenerateHotineProj(benchmark::State &state) {
  // The 2881 points lie on the parallel of 10 degrees and not on the capsule, so the row gives the
  // cost of projecting as many points without the geodesic work of ours.
  generate_proj(state, "+proj=omerc +lat_0=45 +lonc=10 +alpha=30 +gamma=30 +k=1 +ellps=WGS84",
                2881, 10 * kDeg);
}
BENCHMARK(BM_GenerateHotineProj);
void BM_GenerateTwoPointEquidistantOurs(benchmark::State &state) {
  generate_ours(state, conic_text("Two_Point_Equidistant",
                                  "PARAMETER[\"False_Easting\",0.0],PARAMETER[\"False_Northing\",0.0],"
                                  "PARAMETER[\"Latitude_Of_1st_Point\",20.0],"
                                  "PARAMETER[\"Latitude_Of_2nd_Point\",50.0],"
                                  "PARAMETER[\"Longitude_Of_1st_Point\",10.0],"
                                  "PARAMETER[\"Longitude_Of_2nd_Point\",60.0],"));
}
BENCHMARK(BM_GenerateTwoPointEquidistantOurs);
void BM_GenerateTwoPointEquidistantProj(benchmark::State &state) {
  generate_proj(state, "+proj=tpeqd +lat_1=20 +lon_1=10 +lat_2=50 +lon_2=60 +ellps=WGS84", 1476,
                10 * kDeg);
}
BENCHMARK(BM_GenerateTwoPointEquidistantProj);

}  // namespace

// World map projected horizons (the member's slot routine: outline built
// and projected), against PROJ projecting as many points of the world
// outline; the Berghaus oblique star reported alone.
namespace {

// One world projection: v is the library's table of horizon routines, held by reference and not
// copied, and peer the PROJ definition on the same radius. sp1 is kept in degrees and turned into
// radians by world_slots.
struct WorldRow {
  const char *label;
  const qv_hzn_vector &v;
  const char *peer;
  double sp1, option;  // degrees; Goode option
};
const WorldRow kWorldRows[] = {
    {"Robinson", qv_hzn_robinson_vector, "+proj=robin +R=6378137", 0, 0},
    {"Mollweide", qv_hzn_mollweide_vector, "+proj=moll +R=6378137", 0, 0},
    {"Sinusoidal", qv_hzn_sinusoidal_vector, "+proj=sinu +R=6378137", 0, 0},
    {"Eckert_IV", qv_hzn_eckert_iv_vector, "+proj=eck4 +R=6378137", 0, 0},
    {"Eckert_VI", qv_hzn_eckert_vi_vector, "+proj=eck6 +R=6378137", 0, 0},
    {"Winkel_Tripel", qv_hzn_winkel_tripel_vector, "+proj=wintri +lat_1=40 +R=6378137", 40, 0},
    {"Aitoff", qv_hzn_aitoff_vector, "+proj=aitoff +R=6378137", 0, 0},
    {"Hammer_Aitoff", qv_hzn_hammer_aitoff_vector, "+proj=hammer +R=6378137", 0, 0},
    {"Van_der_Grinten_I", qv_hzn_van_der_grinten_i_vector, "+proj=vandg +R=6378137", 0, 0},
    {"Polyconic", qv_hzn_polyconic_vector, "+proj=poly +R=6378137", 0, 0},
    {"Loximuthal", qv_hzn_loximuthal_vector, "+proj=loxim +lat_1=40 +R=6378137", 40, 0},
    {"Craster_Parabolic", qv_hzn_craster_parabolic_vector, "+proj=crast +R=6378137", 0, 0},
    {"Quartic_Authalic", qv_hzn_quartic_authalic_vector, "+proj=qua_aut +R=6378137", 0, 0},
    {"Flat_Polar_Quartic", qv_hzn_flat_polar_quartic_vector, "+proj=mbtfpq +R=6378137", 0, 0},
    {"Goode_Homolosine option 1", qv_hzn_goode_homolosine_vector, "+proj=igh +R=6378137", 0, 1},
    {"Bonne", qv_hzn_bonne_vector, "+proj=bonne +lat_1=45 +R=6378137", 45, 0},
};
// Taken from the table itself, so the ranges registered below follow when a row is added.
constexpr int kWorldRowCount = sizeof kWorldRows / sizeof kWorldRows[0];

// Clears all 16 slots and then sets the few in use, so nothing is carried over from an earlier
// call. The row's parallel goes into slots 3 and 6 alike: 40 degrees for Winkel_Tripel becomes
// 0.698 in both. Slot 5 is the scale and slot 15 the Goode option.
void world_slots(const WorldRow &row, double parms[16]) {
  std::fill(parms, parms + 16, 0.0);
  parms[3] = row.sp1 * kDeg;
  parms[5] = 1;
  parms[6] = parms[3];
  parms[15] = row.option;
}

void BM_WorldHorizonOurs(benchmark::State &state) {
  const WorldRow &row = kWorldRows[state.range(0)];
  double parms[16];
  int npts = 0;
  for (auto _ : state) {
    world_slots(row, parms);
    qv_horizon *h = row.v.horizon_pcs(&kSphere, parms);
    npts = h ? h->npts : 0;
    qv_horizon_del(h);
  }
  state.SetLabel(std::string(row.label) + ", " + std::to_string(npts) + " points");
}
// DenseRange includes its upper end, hence the minus one: 16 rows run as 0 to 15.
BENCHMARK(BM_WorldHorizonOurs)->DenseRange(0, kWorldRowCount - 1);

void BM_WorldHorizonProj(benchmark::State &state) {
  const WorldRow &row = kWorldRows[state.range(0)];
  double parms[16];
  world_slots(row, parms);
  // Generated for its point count alone and freed at once, so that PROJ is given as many points as
  // our row produces. A null horizon gives 0 and leaves PROJ nothing to project.
  qv_horizon *ours = row.v.horizon_pcs(&kSphere, parms);
  const int n = ours ? ours->npts : 0;
  qv_horizon_del(ours);
  qv_horizon *outline = qv_horizon_pcs_world_point_poles_setup(0.25, 2e-7);
  std::vector<double> source(2 * static_cast<size_t>(n)), xy(source.size());
  for (int j = 0; j < n; ++j) {
    // The world outline may have fewer points than the projection's own horizon; the remainder
    // starts it again from the first point. With an outline of 1000 points, j = 1000 takes point 0
    // once more.
    source[2 * j] = outline->points[j % outline->npts][0];
    source[2 * j + 1] = outline->points[j % outline->npts][1];
  }
  PJ_CONTEXT *ctx = proj_context_create();
  PJ *pj = proj_create(ctx, row.peer);
  for (auto _ : state) {
    std::copy(source.begin(), source.end(), xy.begin());
    proj_trans_generic(pj, PJ_FWD, xy.data(), 2 * sizeof(double), n, xy.data() + 1,
                       2 * sizeof(double), n, nullptr, 0, 0, nullptr, 0, 0);
    benchmark::DoNotOptimize(xy.data());
  }
  state.SetLabel(std::string(row.label) + ", " + std::to_string(n) + " points");
  proj_destroy(pj);
  proj_context_destroy(ctx);
  qv_horizon_del(outline);
}
BENCHMARK(BM_WorldHorizonProj)->DenseRange(0, kWorldRowCount - 1);

void BM_BerghausObliqueOurs(benchmark::State &state) {
  for (auto _ : state) {
    double parms[16] = {};
    parms[5] = 1;
    parms[6] = 40 * kDeg;
    // This row asks for the geographic horizon, horizon_gcs, and not the projected one of the
    // world rows, so its points are not projected into the plane afterwards.
    qv_horizon_del(qv_hzn_berghaus_star_vector.horizon_gcs(&kSphere, parms));
  }
  // Fixed text: unlike the world rows' labels, the counts in it are not read from the horizon
  // generated.
  state.SetLabel("geographic, 6 parts, about 9000 geodesic points");
}
BENCHMARK(BM_BerghausObliqueOurs);
// The Fuller net's 13 cut strips (about 10^4 great-circle evaluations) and
// the 29 geographic raster pieces: reported alone, no peer has these nets.
void fuller_horizon(benchmark::State &state, qv_hzn_horizon_fn fn) {
  double parms[16] = {};
  for (auto _ : state) {
    qv_horizon *h = fn(&kSphere, parms);
    benchmark::DoNotOptimize(h);
    qv_horizon_del(h);
  }
}
BENCHMARK_CAPTURE(fuller_horizon, net_13_strips, qv_hzn_fuller_vector.horizon_gcs);
BENCHMARK_CAPTURE(fuller_horizon, raster_29_pieces, qv_hzn_fuller_vector.horizon_gcs_raster);

}  // namespace
