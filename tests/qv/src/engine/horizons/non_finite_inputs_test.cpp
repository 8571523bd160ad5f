// Figures and slots that are not numbers, or too large to scale by, give no
// horizon rather than one with points that are not finite. Each row is an
// input fuzzing or a random sweep found: the axis and e2, then the 16 slots.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>

#include "horizon_checks.h"
#include "qv_horizon.h"
#include "qv_vectors.h"

namespace {

constexpr double nan = NAN, inf = INFINITY;

enum class Routine { gcs, pcs, pcs_raster };

struct Case {
  const char *what;
  const qv_hzn_vector &v;
  Routine routine;
  double values[18];
};

const Case kCases[] = {
    {"Krovak scales", qv_hzn_krovak_vector, Routine::pcs,
     {-2.145554823854871e+110, -2.145554823854871e+110, -2.145554823854871e+110,
      -2.145554823854871e+110, -2.145554823854871e+110, -2.1117945242274972e+110,
      -2.145554823854871e+110, -2.145554823854871e+110, -2.1453044333921418e+110,
      -2.145554823854871e+110, -2.145554823854871e+110, -2.145554823854871e+110,
      -2.145554823854871e+110, -2.145554823854871e+110, -2.145554823854871e+110,
      5.3015776410392472e-312, 0, 0}},
    {"cube axis", qv_hzn_cube_vector, Routine::pcs,
     {nan, nan, nan, nan, nan, 2.341578245845715e+44, 2.6981587436960201e+262,
      -1.7978763270284213e-77, -5.4861262147211895e+303, 2.0000000013096719,
      -1.2744988987475474e+241, 2.1219957904712067e-314, -6.6326382784798499e+304,
      4.0513382958982217e-322, 0, 0, 0, 0}},
    {"Goode central meridian", qv_hzn_goode_homolosine_vector, Routine::gcs,
     {6378137, 0, -2.645163170085401, 6378137, nan, 0.039132277567363261, -inf, -3,
      3.1415926535897931, 1e300, 1e-300, -1, 1e-300, nan, 1e300, 2.6865634454406955, 0.9996, 1}},
    // The net spans 11 s/4 a, about 3 a: past the largest double here.
    {"Fuller raster axis", qv_hzn_fuller_vector, Routine::pcs_raster,
     {1e308, 6378137, -1.8767434588580043, 1e-300, -1.5707963267948966, 6378137, 0.0067, -inf,
      0.0067, 1e10, 2.3124046727705245, 1e300, 0.0067, 1e300, 6.2463064494049689,
      6.9789535679421544, 12.566370614359172, 0.0067}},
    {"Berghaus central meridian", qv_hzn_berghaus_star_vector, Routine::gcs,
     {-4.6519454344322728, 5.5410997681033454, -3.7381322280501563, 5.4841538427075136, -inf, -3,
      1e10, 1e-8, -1.5707963267948966, -6.8764202387879587, 1.5707963267948966, 0.0067, -1, inf,
      1e300, 12.566370614359172, -0.51594211205040263, -2.2383363392377653}},
};

TEST(HorizonNonFiniteInputs, GiveNoHorizonRatherThanPointsThatAreNotNumbers) {
  for (const Case &c : kCases) {
    const qv_spheroid_pair pair{c.values[0], c.values[1]};
    double parms[16];
    std::memcpy(parms, c.values + 2, sizeof parms);
    const qv_hzn_horizon_fn fn = c.routine == Routine::gcs   ? c.v.horizon_gcs
                                 : c.routine == Routine::pcs ? c.v.horizon_pcs
                                                             : c.v.horizon_pcs_raster;
    ASSERT_NE(fn, nullptr) << c.what;
    hxtest::horizon_ptr h(fn(&pair, parms));
    EXPECT_EQ(h, nullptr) << c.what;
  }
}

}  // namespace
