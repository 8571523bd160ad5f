// HxShapeChangeCoordRef of a 10,000-vertex star polygon (around 3 E, 45 N,
// 2 degrees across) WGS 84 -> Mercator, WGS 84 -> UTM 31N and UTM 31N ->
// Mercator (the direct road), beside the composite a PostGIS-style
// transform does: PROJ's proj_trans_generic of the vertices, GEOS's
// intersection with the target's densified geographic horizon and
// GEOSisValid. The split of our road: the unprojection (with the datum step
// and the unwrap), the geographic clip, the projection, the verification and
// the horizon generation, each on the shapes the road makes.
#include <benchmark/benchmark.h>
#include <geos_c.h>
#include <proj.h>

#include <cmath>
#include <random>
#include <string>
#include <vector>

#include "../tests/qv/src/engine/kinds/crs_texts.h"
#include "../tests/support/geos_shapes.hpp"
#include "../tests/support/standin_session.hpp"
#include "hx_generate.h"
#include "hx_reproject.h"
#include "hxs_alloc.h"
#include "hxs_convert.h"
#include "hxs_coordref.h"
#include "hxs_reproject.h"
#include "hxs_shape.h"
#include "hxs_verify.h"
#include "qv_coordsys.h"
#include "qv_horizon.h"
#include "qv_point_drivers.h"
#include "../shape/src/reproject/reproject_internal.hpp"

namespace {

// Times the whole change of reference, a PROJ and GEOS composite of the same work, and the single
// steps of the first road. Each benchmark takes a row of kRoads, builds its references and the
// same seeded star in the source's world values, and does that setup ahead of the timed loop.
// Fixture holds our side: two references, an input shape and an output shape that each iteration
// writes again. The composite works on bare coordinate arrays, while BM_Split first runs the road
// once so that each step finds the shape made by the step before it.
constexpr int kVertices = 10000;

const char kMercator[] =
    "PROJCS[\"WGS_1984_World_Mercator\"," HX_GCS_WGS84
    ",PROJECTION[\"Mercator\"],PARAMETER[\"False_Easting\",0.0],PARAMETER[\"False_Northing\",0.0],"
    "PARAMETER[\"Central_Meridian\",0.0],PARAMETER[\"Standard_Parallel_1\",0.0],UNIT[\"Meter\",1.0]]";

struct Road {
  const char *source, *target;
  const char *peer;  // PROJ, source world values to target world values
};
// The order of the rows matters: BM_PostgisComposite treats index 2 as the road with a projected
// source, BM_Split takes row 0, and the DenseRange(0, 2) of the registrations covers exactly these
// three.
const Road kRoads[] = {
    {HX_GCS_WGS84, kMercator,
     "+proj=pipeline +step +proj=unitconvert +xy_in=deg +xy_out=rad +step +proj=merc +ellps=WGS84"},
    {HX_GCS_WGS84, kUtm31,
     "+proj=pipeline +step +proj=unitconvert +xy_in=deg +xy_out=rad +step +proj=utm +zone=31 +ellps=WGS84"},
    {kUtm31, kMercator, "+proj=pipeline +step +inv +proj=utm +zone=31 +ellps=WGS84 +step +proj=merc +ellps=WGS84"},
};

// Decided by the first letter alone, the G of GEOGCS against the P of PROJCS, so a text must start
// with its keyword, without leading blanks. The same test chooses the grid, the form of the star
// and whether PROJ unprojects first.
bool geographic(const char *cs) { return cs[0] == 'G'; }

// The caller owns the returned reference; Fixture frees it in its destructor.
HxCoordRef *reference(const char *cs) {
  hxtest::standinSession();
  HxCoordRef *ref = nullptr;
  HxCoordRefCreate(&ref);
  // Grid values outgrow 32 bits: longitude 3 lies at (3 + 400) * 1e9 = 403,000,000,000.
  HxCoordRefSetPrecision(ref, 64);
  // The geographic grid has 1e9 steps per degree from -400, the projected one 1000 steps per metre
  // from -4e7. Both origins lie below the coordinates used here, which keeps the grid values
  // positive.
  if (geographic(cs))
    HxCoordRefSetXY(ref, -400, -400, 1e9);
  else
    HxCoordRefSetXY(ref, -4e7, -4e7, 1000);
  HxCoordRefSetByDescription(ref, cs);
  return ref;
}

// The star in longitude and latitude, closed, counter-clockwise.
std::vector<HxSimplePoint> starDegrees() {
  // The fixed seed gives Fixture and the composite the same vertices, however often the star is
  // built.
  std::mt19937_64 rng(74);
  std::uniform_real_distribution<double> r(0.5, 1.0);
  std::vector<HxSimplePoint> ring;
  for (int i = 0; i < kVertices; ++i) {
    // The angle grows with i while the radius stays between 0.5 and 1 degree, so the ring runs
    // round its centre once without crossing itself. Vertex 0 lies due east at (3 + k, 45), vertex
    // 2500 due north at (3, 45 + k).
    const double a = 2 * M_PI * i / kVertices, k = r(rng);
    ring.push_back({3 + k * std::cos(a), 45 + k * std::sin(a)});
  }
  // An exact copy of the first vertex makes 10,001 points; GEOS refuses a linear ring whose ends
  // differ.
  ring.push_back(ring.front());
  return ring;
}

// The star in the source system's world values.
std::vector<HxSimplePoint> starIn(const char *cs) {
  std::vector<HxSimplePoint> ring = starDegrees();
  if (!geographic(cs)) {
    qv_coordsys *pcs = qv_coordsys_from_string(cs);
    // Overwrites the degrees in place. The cast relies on HxSimplePoint being just two adjacent
    // doubles, x and then y.
    qv_geog_to_proj(pcs, static_cast<int>(ring.size()), reinterpret_cast<double(*)[2]>(ring.data()));
    qv_coordsys_del(pcs);
  }
  return ring;
}

struct Fixture {
  HxCoordRef *src, *dst;
  HxShape *in = nullptr, *out = nullptr;
  explicit Fixture(const Road &road) : src(reference(road.source)), dst(reference(road.target)) {
    const std::vector<HxSimplePoint> ring = starIn(road.source);
    HxShapeCreate(src, &in);
    HxShapeCreate(dst, &out);
    HxShapeGeneratePolygon(static_cast<int>(ring.size()), 1, nullptr, ring.data(), nullptr, nullptr, in);
  }
  // The shapes go before the references they were created with.
  ~Fixture() {
    HxShapeFree(in);
    HxShapeFree(out);
    HxCoordRefFree(src);
    HxCoordRefFree(dst);
  }
};

void BM_HxShapeChangeCoordRef(benchmark::State &state) {
  Fixture f(kRoads[state.range(0)]);
  for (auto _ : state) {
    if (int rc = HxShapeChangeCoordRef(f.in, f.dst, nullptr, f.out)) {
      // SkipWithError only marks the run as failed; the break is what leaves the loop.
      state.SkipWithError(("change failed: " + std::to_string(rc)).c_str());
      break;
    }
    benchmark::DoNotOptimize(f.out->numPoints);
  }
}

// The target's geographic horizon, first part, densified one vertex per
// degree as the geographic clip densifies it, as a GEOS polygon.
hxtest::GeosGeometry densifiedHorizon(GEOSContextHandle_t ctx, const char *target) {
  qv_coordsys *cs = qv_coordsys_from_string(target);
  qv_horizon *h = qv_generate_horizon(cs);
  std::vector<HxSimplePoint> ring;
  // An envelope horizon holds just two opposite corners and has to be turned into a ring first;
  // for another kind the points are already the ring and are copied as they stand.
  if (h->kind == QV_HORIZON_ENVELOPE) {
    HxSimplePoint *pts = nullptr;
    int n = 0;
    const HxEnvelope env{h->points[0][0], h->points[0][1], h->points[1][0], h->points[1][1]};
    S_DensifyEnvelopeToPolygon(&env, M_PI / 180, &pts, &n);
    ring.assign(pts, pts + n);
    // The densified points are allocated by the call and released here, once ring has its own
    // copy.
    HxsFree(pts);
  } else {
    for (int i = 0; i < h->npts; ++i) ring.push_back({h->points[i][0], h->points[i][1]});
  }
  qv_horizon_del(h);
  qv_coordsys_del(cs);
  GEOSCoordSequence *seq = GEOSCoordSeq_create_r(ctx, static_cast<unsigned>(ring.size()), 2);
  for (unsigned i = 0; i < ring.size(); ++i) GEOSCoordSeq_setXY_r(ctx, seq, i, ring[i].x, ring[i].y);
  // The ring takes over the sequence and the polygon the ring, so only the polygon needs an owner.
  // Its deleter keeps ctx, so the context must outlive the returned geometry.
  return hxtest::GeosGeometry(GEOSGeom_createPolygon_r(ctx, GEOSGeom_createLinearRing_r(ctx, seq), nullptr, 0),
                              hxtest::GeosDeleter{ctx});
}

// Intersect in longitude and latitude, then project the result's vertices.
void BM_PostgisComposite(benchmark::State &state) {
  const Road &road = kRoads[state.range(0)];
  hxtest::GeosContext geos;
  GEOSContextHandle_t ctx = geos.get();
  PJ_CONTEXT *pc = proj_context_create();
  // A projected source is unprojected by PROJ first, as its transform would.
  PJ *unproject = geographic(road.source)
                      ? nullptr
                      : proj_create(pc, "+proj=pipeline +step +inv +proj=utm +zone=31 +ellps=WGS84 "
                                        "+step +proj=unitconvert +xy_in=rad +xy_out=deg");
  // On road 2 the vertices are already in degrees when they reach this step, so its own peer,
  // which starts from UTM, would not fit; the degrees to Mercator pipeline of row 0 takes its
  // place.
  PJ *project = proj_create(pc, kRoads[state.range(0) == 2 ? 0 : state.range(0)].peer);
  const std::vector<HxSimplePoint> ring = starIn(road.source);
  // Built once ahead of the loop, so the composite's figure leaves out the horizon; BM_Split times
  // our horizon as a step of its own.
  hxtest::GeosGeometry horizon = densifiedHorizon(ctx, road.target);
  std::vector<double> xy;
  for (auto _ : state) {
    // proj_trans_generic transforms in place, so each iteration starts again from the untouched
    // ring.
    xy.clear();
    for (const HxSimplePoint &p : ring) xy.insert(xy.end(), {p.x, p.y});
    // x and y alternate in one array: y starts one double after x, and both advance by 16 bytes
    // per vertex.
    const size_t n = ring.size(), stride = 2 * sizeof(double);
    if (unproject)
      proj_trans_generic(unproject, PJ_FWD, xy.data(), stride, n, xy.data() + 1, stride, n, nullptr, 0, 0, nullptr,
                         0, 0);
    GEOSCoordSequence *seq = GEOSCoordSeq_create_r(ctx, static_cast<unsigned>(n), 2);
    for (unsigned i = 0; i < n; ++i) GEOSCoordSeq_setXY_r(ctx, seq, i, xy[2 * i], xy[2 * i + 1]);
    GEOSGeometry *poly = GEOSGeom_createPolygon_r(ctx, GEOSGeom_createLinearRing_r(ctx, seq), nullptr, 0);
    GEOSGeometry *clipped = GEOSIntersection_r(ctx, poly, horizon.get());
    // The shell and its sequence still belong to clipped. They are not destroyed here, and their
    // coordinates are copied to out before clipped goes.
    const GEOSGeometry *shell = GEOSGetExteriorRing_r(ctx, clipped);
    const GEOSCoordSequence *cs = GEOSGeom_getCoordSeq_r(ctx, shell);
    unsigned m = 0;
    GEOSCoordSeq_getSize_r(ctx, cs, &m);
    std::vector<double> out(2 * m);
    for (unsigned i = 0; i < m; ++i) GEOSCoordSeq_getXY_r(ctx, cs, i, &out[2 * i], &out[2 * i + 1]);
    proj_trans_generic(project, PJ_FWD, out.data(), stride, m, out.data() + 1, stride, m, nullptr, 0, 0, nullptr, 0,
                       0);
    GEOSCoordSequence *pseq = GEOSCoordSeq_create_r(ctx, m, 2);
    for (unsigned i = 0; i < m; ++i) GEOSCoordSeq_setXY_r(ctx, pseq, i, out[2 * i], out[2 * i + 1]);
    GEOSGeometry *projected = GEOSGeom_createPolygon_r(ctx, GEOSGeom_createLinearRing_r(ctx, pseq), nullptr, 0);
    benchmark::DoNotOptimize(GEOSisValid_r(ctx, projected));
    GEOSGeom_destroy_r(ctx, projected);
    GEOSGeom_destroy_r(ctx, clipped);
    GEOSGeom_destroy_r(ctx, poly);
  }
  // The PJ objects were created in pc, so they are destroyed before it.
  proj_destroy(project);
  proj_destroy(unproject);
  proj_context_destroy(pc);
}

// ---- The split of the road WGS 84 -> Mercator ---------------------------

enum Step { kUnproject, kClip, kProject, kVerify, kHorizon };

void BM_Split(benchmark::State &state) {
  Fixture f(kRoads[0]);
  HxShape *b = nullptr, *c = nullptr;
  HxShapeCreate(nullptr, &b);
  // One untimed pass along the road, in to b to c to out, gives each step its input. The order is
  // fixed: c is created with the reference b has after the unprojection, and f.out gets the target
  // reference before it is projected into.
  S_ShapeProjectToGCS(f.in, f.dst, nullptr, HXS_DATUM_NONE, b);
  HxShapeCreate(b->coordRef, &c);
  S_ClipGeographicToHorizon(b, c);
  HxsCoordRefMemcpy(f.out->coordRef, f.dst);
  S_ShapeProjectToPCS(c, f.dst, HXS_PROJECT_FROM_GEOGRAPHIC, f.out);
  HxShape *scratch = nullptr;
  HxShapeCreate(f.dst, &scratch);
  for (auto _ : state) {
    int rc = 0;
    // The argument is a Step value, 0 to 4. A step writes only its own output and not its input,
    // so each iteration does the same work.
    switch (state.range(0)) {
      case kUnproject:
        rc = S_ShapeProjectToGCS(f.in, f.dst, nullptr, HXS_DATUM_NONE, b);
        break;
      case kClip:
        rc = S_ClipGeographicToHorizon(b, c);
        break;
      case kProject:
        rc = S_ShapeProjectToPCS(c, f.dst, HXS_PROJECT_FROM_GEOGRAPHIC, f.out);
        break;
      case kVerify:
        // The copy and the reset of its flags are made with the clock stopped. Verifying scratch
        // leaves f.out as the projection made it.
        state.PauseTiming();
        HxShapeDuplicate(f.out, scratch);
        HxsShapeSetCalcFlags(scratch, 0);
        state.ResumeTiming();
        rc = HxsShapeVerify(scratch);
        break;
      case kHorizon:
        // The figure includes deleting the horizon as well as generating it.
        qv_horizon_del(qv_generate_horizon(f.dst->coordsys));
        break;
    }
    if (rc != 0) state.SkipWithError("step failed");
  }
  // These go before f, whose destructor frees the target reference that scratch was created with.
  HxShapeFree(scratch);
  HxShapeFree(c);
  HxShapeFree(b);
}

BENCHMARK(BM_HxShapeChangeCoordRef)->DenseRange(0, 2)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_PostgisComposite)->DenseRange(0, 2)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_Split)->DenseRange(0, 4)->Unit(benchmark::kMicrosecond);

}  // namespace
