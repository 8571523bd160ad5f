// Every current EPSG projected system whose method the library maps, as the
// factory serves it by code, against PROJ's definition of the same code:
// it is served, and at random points of its area of use qv_geog_to_proj
// agrees with PROJ's conversion within 1 mm, and qv_proj_to_geog of PROJ's
// coordinates with PROJ's inverse within 1 mm on the ground. Coordinates
// are compared in PROJ's normalised order and the system's own units and
// signs. Failures are grouped by EPSG method; every miss fails. PROJ does
// not run one method (polar stereographic variant C) and leaves out the
// Belgian Lambert's turn of the cone: those systems are checked against
// EPSG's worked examples.
//
// Where PROJ 9.1 is known to part from the published method, the method's
// formulas are evaluated here too (published_formulas.h), at every system's
// points both ways, from the parameters PROJ's database gives; ours is held
// to them within 1e-6 m, and a system PROJ misses by more than 1 mm is listed
// as the peer's error, its cause named:
// - Lambert azimuthal and cylindrical equal area: PROJ's inverse takes the
//   latitude from the authalic latitude by the series of EPSG's note, which
//   stops at e^6 and falls up to 2.5e-10 rad (1.6 mm on GRS 80) short of
//   inverting the forward; its forward agrees with the formulas within
//   1e-8 m. The note's Lambert azimuthal example is checked first.
// - Laborde oblique Mercator: PROJ's labrd replaces the oblique sphere's
//   Mercator by a series in the longitude, centimetres off in the south.
#include <gtest/gtest.h>
#include <proj.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <map>
#include <memory>
#include <random>
#include <set>
#include <string>
#include <vector>

#include "peer_handles.hpp"
#include "published_formulas.h"
#include "qv_factory.h"
#include "qv_generic.h"
#include "qv_geogcs.h"
#include "qv_point_drivers.h"
#include "qv_primem.h"
#include "qv_projcs.h"
#include "qv_units.h"

namespace {

constexpr unsigned kSeed = 20270111;
constexpr int kPoints = 6;           // per system and direction
constexpr double kTolerance = 1e-3;  // metres
constexpr double kFormulaTolerance = 1e-6;  // metres, ours from the published formulas
constexpr double kEarth = 6378137.0;
constexpr double kDegree = 0.017453292519943295;

// The EPSG methods the library expresses, by the projection that serves them.
const std::map<int, const char *> kMappedMethods = {
    {9807, "Transverse Mercator"},
    {9808, "Transverse Mercator (South Orientated)"},
    {9801, "Lambert Conic Conformal (1SP)"},
    {9802, "Lambert Conic Conformal (2SP)"},
    {9803, "Lambert Conic Conformal (2SP Belgium)"},
    {9822, "Albers Equal Area"},
    {9804, "Mercator (variant A)"},
    {9805, "Mercator (variant B)"},
    {1024, "Popular Visualisation Pseudo Mercator"},
    {9806, "Cassini-Soldner"},
    {9809, "Oblique Stereographic"},
    {9810, "Polar Stereographic (variant A)"},
    {9829, "Polar Stereographic (variant B)"},
    {9830, "Polar Stereographic (variant C)"},
    {9820, "Lambert Azimuthal Equal Area"},
    {1027, "Lambert Azimuthal Equal Area (Spherical)"},
    {9818, "American Polyconic"},
    {9811, "New Zealand Map Grid"},
    {1028, "Equidistant Cylindrical"},
    {9812, "Hotine Oblique Mercator (variant A)"},
    {9815, "Hotine Oblique Mercator (variant B)"},
    {9813, "Laborde Oblique Mercator"},
    {9819, "Krovak"},
    {1041, "Krovak (North Orientated)"},
    {9835, "Lambert Cylindrical Equal Area"},
};

// EPSG's worked examples (Guidance Note 7-2) for what PROJ does not run as
// EPSG defines it: longitude, latitude in degrees -> easting, northing.
struct Example {
  int32_t code;
  double lon, lat, x, y;
};
const Example kEpsgExamples[] = {
    {31300, 5 + 48 / 60.0 + 26.533 / 3600, 50 + 40 / 60.0 + 46.461 / 3600, 251763.20, 153034.13},
    {2985, 140 + 4 / 60.0 + 17.040 / 3600, -(66 + 36 / 60.0 + 18.820 / 3600), 303169.52, 244055.72},
};
constexpr double kExampleTolerance = 0.005;  // the examples' last digit

using hxtest::Pj;

using Obj = hxtest::QvObject;

struct Tally {
  int systems = 0, agree = 0, not_served = 0, peer_cannot_run = 0, by_example = 0;
  // A grid counting west or south that the projection cannot turn, or the
  // spherical form on an ellipsoid.
  int not_expressed = 0;
  double worst = 0, worst_from_formulas = 0;
  std::vector<std::string> off, peer_error, missing;
};

// The methods whose published formulas decide where PROJ parts from them,
// and what takes PROJ off them.
const std::map<int, const char *> kPeerError = {
    {9820, "PROJ's inverse authalic latitude, the note's series to e^6"},
    {9835, "PROJ's inverse authalic latitude, the note's series to e^6"},
    {9813, "PROJ's labrd, a series in the longitude for the oblique sphere's Mercator"},
};

using hxref::published::ld;
// A method's forward: (lon, lat) in degrees from the system's prime
// meridian to (E, N) in metres, false origin included.
using Formulas = std::function<void(ld, ld, ld *, ld *)>;

// The value of the conversion's parameter of EPSG code `code`, in degrees
// or metres (or as it stands for a scale), or NaN when it has none.
double parameter(PJ_CONTEXT *ctx, const PJ *op, int code) {
  for (int i = 0; i < proj_coordoperation_get_param_count(ctx, op); ++i) {
    const char *auth = nullptr, *id = nullptr, *category = nullptr;
    double value = 0, to_si = 0;
    if (!proj_coordoperation_get_param(ctx, op, i, nullptr, &auth, &id, &value, nullptr, &to_si,
                                       nullptr, nullptr, nullptr, &category) ||
        !id || std::atoi(id) != code)
      continue;
    if (category && std::string(category) == "angular") return value * to_si / kDegree;
    return category && std::string(category) == "linear" ? value * to_si : value;
  }
  return NAN;
}

// The published forward of the system's conversion on its ellipsoid.
Formulas formulas_of(PJ_CONTEXT *ctx, const PJ *crs, int method) {
  Pj op(proj_crs_get_coordoperation(ctx, crs));
  Pj ellipsoid(proj_get_ellipsoid(ctx, crs));
  double a = 0, b = 0, rf = 0;
  int computed = 0;
  if (!op || !ellipsoid ||
      !proj_ellipsoid_get_parameters(ctx, ellipsoid.get(), &a, &b, &computed, &rf))
    return nullptr;
  const ld f = rf != 0 ? 1 / static_cast<ld>(rf) : 1 - static_cast<ld>(b) / a;
  const ld e2 = f * (2 - f);
  auto p = [&](int code) { return static_cast<ld>(parameter(ctx, op.get(), code)); };
  const ld fe = p(8806), fn = p(8807);
  auto shifted = [fe, fn](auto formulas) -> Formulas {
    return [formulas, fe, fn](ld lon, ld lat, ld *east, ld *north) {
      formulas.forward(lon, lat, east, north);
      *east += fe;
      *north += fn;
    };
  };
  switch (method) {
    case 9820:
      return shifted(hxref::published::lambert_azimuthal_formulas(a, e2, p(8802), p(8801)));
    case 9835:
      return shifted(hxref::published::lambert_cylindrical_formulas(a, e2, p(8802), p(8823)));
    case 9813:
      return shifted(
          hxref::published::laborde_formulas(a, e2, p(8812), p(8811), p(8813), p(8815)));
  }
  return nullptr;
}

// A forward held in a std::function, in the shape invert() reads.
struct Held {
  const Formulas &f;
  void forward(ld lon, ld lat, ld *east, ld *north) const { f(lon, lat, east, north); }
};

// EPSG's spherical Lambert azimuthal form on an ellipsoid (9311) is run by
// PROJ with the ellipsoid's formula; the library maps that method only on a
// sphere, where the two agree.
// A grid that counts west or south (8044's Cassini in southing and
// westing) is expressed only by the methods whose form turns the grid.
const std::set<int> kBackwardGrid = {9808, 9819};

// A polar system's easting and northing run "South along 90°E": only a
// westing or a southing counts back.
bool grid_counts_back(PJ_CONTEXT *ctx, const PJ *crs) {
  Pj cs(proj_crs_get_coordinate_system(ctx, crs));
  for (int i = 0; i < proj_cs_get_axis_count(ctx, cs.get()); ++i) {
    const char *name = nullptr;
    proj_cs_get_axis_info(ctx, cs.get(), i, &name, nullptr, nullptr, nullptr, nullptr, nullptr,
                          nullptr);
    if (name && (std::string(name) == "Westing" || std::string(name) == "Southing")) return true;
  }
  return false;
}

bool on_a_sphere(PJ_CONTEXT *ctx, const PJ *crs) {
  Pj ellipsoid(proj_get_ellipsoid(ctx, crs));
  double a = 0, b = 0, rf = 0;
  int computed = 0;
  return ellipsoid && proj_ellipsoid_get_parameters(ctx, ellipsoid.get(), &a, &b, &computed, &rf) &&
         a == b;
}

const Example *example_of(int32_t code) {
  for (const Example &x : kEpsgExamples)
    if (x.code == code) return &x;
  return nullptr;
}

// The larger of the forward miss (metres) and the inverse miss on the ground.
double off_example(void *pcs, const Example &x) {
  auto *p = static_cast<qv_projcs *>(pcs);
  const qv_geogcs *g = qv_projcs_geogcs(p);
  const double factor = qv_angunit_factor(qv_geogcs_unit(g));
  const double pm = qv_primem_longitude(qv_geogcs_primem(g));
  double xy[1][2] = {{(x.lon - pm) * kDegree / factor, x.lat * kDegree / factor}};
  qv_geog_to_proj(pcs, 1, xy);
  const double metres = qv_linunit_factor(qv_projcs_unit(p));
  const double forward = metres * std::hypot(xy[0][0] - x.x, xy[0][1] - x.y);
  double back[1][2] = {{x.x, x.y}};
  qv_proj_to_geog(pcs, 1, back);
  const double dlon = (back[0][0] * factor / kDegree + pm - x.lon) * kDegree;
  const double dlat = (back[0][1] * factor / kDegree - x.lat) * kDegree;
  const double inverse = kEarth * std::hypot(dlat, dlon * std::cos(x.lat * kDegree));
  return std::isnan(forward + inverse) ? INFINITY : std::fmax(forward, inverse);
}

int method_of(PJ_CONTEXT *ctx, const PJ *crs) {
  Pj op(proj_crs_get_coordoperation(ctx, crs));
  const char *code = nullptr;
  if (!op || !proj_coordoperation_get_method_info(ctx, op.get(), nullptr, nullptr, &code) || !code)
    return 0;
  return std::atoi(code);
}

// The formulas as evaluated here give the note's worked example on ETRS89 /
// LAEA Europe (3035): 50 N, 5 E to (3962799.45, 2999718.85).
TEST(BuiltinProjected, PublishedLambertAzimuthalFormulasGiveTheNotesExample) {
  const ld f = 1 / 298.257222101L;
  const hxref::published::lambert_azimuthal_formulas laea(6378137, f * (2 - f), 10, 52);
  ld east = 0, north = 0;
  laea.forward(5, 50, &east, &north);
  EXPECT_NEAR(static_cast<double>(east + 4321000), 3962799.45, 0.005);
  EXPECT_NEAR(static_cast<double>(north + 3210000), 2999718.85, 0.005);
}

TEST(BuiltinProjected, EveryMappedEpsgSystemIsServedAndAgreesWithPeerBothWaysWithin1mm) {
  unsetenv("QVDATABASE");
  qv_factory_init(nullptr, 1);
  PJ_CONTEXT *ctx = proj_context_create();
  proj_log_level(ctx, PJ_LOG_NONE);
  std::printf("seed %u, %d points per system and direction, tolerance %.0e m\n", kSeed, kPoints,
              kTolerance);
  std::mt19937_64 rng(kSeed);
  std::uniform_real_distribution<double> u(0.0, 1.0);
  std::map<int, Tally> by_method;
  PROJ_STRING_LIST codes = proj_get_codes_from_database(ctx, "EPSG", PJ_TYPE_PROJECTED_CRS, 0);
  for (PROJ_STRING_LIST c = codes; c && *c; ++c) {
    Pj crs(proj_create_from_database(ctx, "EPSG", *c, PJ_CATEGORY_CRS, 0, nullptr));
    if (!crs) continue;
    const int method = method_of(ctx, crs.get());
    if (!kMappedMethods.count(method)) continue;
    const int32_t code = std::atoi(*c);
    if ((method == 1027 && !on_a_sphere(ctx, crs.get())) ||
        (grid_counts_back(ctx, crs.get()) && !kBackwardGrid.count(method))) {
      ++by_method[method].not_expressed;
      continue;
    }
    Tally &t = by_method[method];
    ++t.systems;
    Obj pcs(qv_factory_projcs(code));
    if (!pcs) {
      ++t.not_served;
      t.missing.push_back(*c);
      continue;
    }
    if (const Example *x = example_of(code)) {
      ++t.by_example;
      const double off = off_example(pcs.get(), *x);
      if (off <= kExampleTolerance) {
        ++t.agree;
      } else {
        t.off.push_back(std::to_string(code) + " " + std::to_string(off) + " m from EPSG's example");
      }
      continue;
    }
    double w, s, e, n;
    Pj base(proj_crs_get_geodetic_crs(ctx, crs.get()));
    Pj raw(proj_create_crs_to_crs_from_pj(ctx, base.get(), crs.get(), nullptr, nullptr));
    Pj op(raw ? proj_normalize_for_visualization(ctx, raw.get()) : nullptr);
    if (!op || !proj_get_area_of_use(ctx, crs.get(), &w, &s, &e, &n, nullptr)) {
      ++t.peer_cannot_run;
      continue;
    }
    if (e < w) e += 360.0;
    auto *p = static_cast<qv_projcs *>(pcs.get());
    const qv_geogcs *g = qv_projcs_geogcs(p);
    const double factor = qv_angunit_factor(qv_geogcs_unit(g));
    const double pm = qv_primem_longitude(qv_geogcs_primem(g));
    const double metres = qv_linunit_factor(qv_projcs_unit(p));

    double input[kPoints][2], ours[kPoints][2], theirs[kPoints][2];
    for (int i = 0; i < kPoints; ++i) {
      input[i][0] = std::remainder(w + u(rng) * (e - w) - pm, 360.0) * kDegree / factor;
      input[i][1] = (s + u(rng) * (n - s)) * kDegree / factor;
      ours[i][0] = theirs[i][0] = input[i][0];
      ours[i][1] = theirs[i][1] = input[i][1];
    }
    qv_geog_to_proj(pcs.get(), kPoints, ours);
    proj_trans_generic(op.get(), PJ_FWD, &theirs[0][0], sizeof theirs[0], kPoints, &theirs[0][1],
                       sizeof theirs[0], kPoints, nullptr, 0, 0, nullptr, 0, 0);
    bool peer_failed = false;
    for (int i = 0; i < kPoints; ++i) peer_failed |= theirs[i][0] == HUGE_VAL;
    if (peer_failed) {
      ++t.peer_cannot_run;
      continue;
    }
    // Back from the peer's own coordinates.
    double back_ours[kPoints][2], back_theirs[kPoints][2];
    for (int i = 0; i < kPoints; ++i) {
      back_ours[i][0] = back_theirs[i][0] = theirs[i][0];
      back_ours[i][1] = back_theirs[i][1] = theirs[i][1];
    }
    qv_proj_to_geog(pcs.get(), kPoints, back_ours);
    proj_trans_generic(op.get(), PJ_INV, &back_theirs[0][0], sizeof back_theirs[0], kPoints,
                       &back_theirs[0][1], sizeof back_theirs[0], kPoints, nullptr, 0, 0, nullptr, 0,
                       0);
    // Metres between two points of the system's plane, and on the ground
    // between two of its geographic points (in its angular unit).
    auto plane = [metres](const double *p, ld east, ld north) {
      const double d = std::hypot(metres * p[0] - static_cast<double>(east),
                                  metres * p[1] - static_cast<double>(north));
      return std::isnan(d) ? INFINITY : d;
    };
    auto ground = [factor](const double *p, ld lon, ld lat) {
      const double dlon = std::remainder(p[0] * factor - static_cast<double>(lon), 2 * M_PI);
      const double d = kEarth * std::hypot(p[1] * factor - static_cast<double>(lat),
                                           dlon * std::cos(static_cast<double>(lat)));
      return std::isnan(d) ? INFINITY : d;
    };
    double worst = 0;
    for (int i = 0; i < kPoints; ++i) {
      worst = std::fmax(worst, plane(ours[i], metres * theirs[i][0], metres * theirs[i][1]));
      if (back_theirs[i][0] == HUGE_VAL) continue;
      worst = std::fmax(worst, ground(back_ours[i], back_theirs[i][0] * factor,
                                      back_theirs[i][1] * factor));
    }
    t.worst = std::fmax(t.worst, worst);

    // Ours and PROJ from the published formulas: forward at the points,
    // inverse at PROJ's images.
    double from_formulas = 0, peer_from_formulas = 0;
    const bool judged = kPeerError.count(method) != 0;
    if (judged) {
      const Formulas formulas = formulas_of(ctx, crs.get(), method);
      for (int i = 0; formulas && i < kPoints; ++i) {
        const ld lon = input[i][0] * factor / kDegree, lat = input[i][1] * factor / kDegree;
        ld east, north;
        formulas(lon, lat, &east, &north);
        from_formulas = std::fmax(from_formulas, plane(ours[i], east, north));
        peer_from_formulas = std::fmax(peer_from_formulas, plane(theirs[i], east, north));
        ld back_lon = lon, back_lat = lat;
        if (!hxref::published::invert(Held{formulas}, metres * theirs[i][0], metres * theirs[i][1],
                                      &back_lon, &back_lat)) {
          from_formulas = INFINITY;
          continue;
        }
        back_lon *= kDegree;
        back_lat *= kDegree;
        from_formulas = std::fmax(from_formulas, ground(back_ours[i], back_lon, back_lat));
        if (back_theirs[i][0] != HUGE_VAL)
          peer_from_formulas =
              std::fmax(peer_from_formulas, ground(back_theirs[i], back_lon, back_lat));
      }
      if (!formulas) from_formulas = INFINITY;
      t.worst_from_formulas = std::fmax(t.worst_from_formulas, from_formulas);
    }
    char text[96];
    if (judged && !(from_formulas <= kFormulaTolerance)) {
      std::snprintf(text, sizeof text, "%d %.3g m from the published formulas", code,
                    from_formulas);
      t.off.push_back(text);
    } else if (worst <= kTolerance) {
      ++t.agree;
    } else if (judged) {
      ++t.agree;
      std::snprintf(text, sizeof text, "%d (PROJ %.3g m from the formulas)", code,
                    peer_from_formulas);
      t.peer_error.push_back(text);
    } else {
      std::snprintf(text, sizeof text, "%d %.3g m", code, worst);
      t.off.push_back(text);
    }
  }
  proj_string_list_destroy(codes);
  proj_context_destroy(ctx);

  int systems = 0, peer_errors = 0;
  for (const auto &[method, t] : by_method) {
    std::printf("  %5d %-44s systems %4d  within 1 mm %4d  worst %.2e m  not served %d  peer "
                "cannot run %d  by EPSG's example %d  grid not expressed %d\n",
                method, kMappedMethods.at(method), t.systems, t.agree, t.worst, t.not_served,
                t.peer_cannot_run, t.by_example, t.not_expressed);
    if (kPeerError.count(method))
      std::printf("        ours from the published formulas: worst %.2e m\n", t.worst_from_formulas);
    if (!t.peer_error.empty()) {
      std::printf("        peer's error, %s (%zu):", kPeerError.at(method), t.peer_error.size());
      for (const std::string &f : t.peer_error) std::printf(" %s", f.c_str());
      std::printf("\n");
      peer_errors += static_cast<int>(t.peer_error.size());
    }
    std::string list;
    for (const std::string &m : t.missing) list += " " + m;
    EXPECT_TRUE(t.missing.empty()) << kMappedMethods.at(method) << " not served:" << list;
    list.clear();
    for (const std::string &o : t.off) list += " " + o;
    EXPECT_TRUE(t.off.empty()) << kMappedMethods.at(method) << " off:" << list;
    systems += t.systems;
  }
  std::printf("at the published formulas where PROJ is not: %d systems\n", peer_errors);
  EXPECT_GT(systems, 5000);
}

}  // namespace
