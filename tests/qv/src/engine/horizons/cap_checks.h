// What the tests of the cap-shaped horizons share: a horizon compared with
// the circle builders' own cap of a given radius (the radius being the
// value under test), projected or not, and the text of a projected CS of
// any projection on a named figure.
#ifndef HX_TESTS_HORIZONS_CAP_CHECKS_H
#define HX_TESTS_HORIZONS_CAP_CHECKS_H

#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <initializer_list>
#include <string>
#include <utility>

#include "horizon_checks.h"
#include "qv_horizon.h"
#include "qv_vectors.h"

namespace hxtest {

// The cap the geographic builder draws on the sphere of radius a: the
// same bits, or within tolerance (radians) of a radius found otherwise.
inline void expect_cap(const qv_horizon *h, double a, double lon, double lat, double radius,
                       double step, const std::string &what, double tolerance = 0) {
  check_horizon(h, true, 1, what.c_str());
  horizon_ptr want(qv_horizon_gcs_circle_setup(a, 0, lon, lat, radius, step));
  ASSERT_NE(want, nullptr) << what;
  ASSERT_EQ(h->nparts, want->nparts) << what;
  ASSERT_EQ(h->npts, want->npts) << what;
  EXPECT_EQ(h->kind, want->kind) << what;
  EXPECT_EQ(h->inclusive, want->inclusive) << what;
  EXPECT_EQ(h->replicate, want->replicate) << what;
  if (tolerance > 0) {
    for (int j = 0; j < want->npts; ++j) {
      EXPECT_NEAR(h->points[j][0], want->points[j][0], tolerance) << what << " " << j;
      EXPECT_NEAR(h->points[j][1], want->points[j][1], tolerance) << what << " " << j;
    }
    return;
  }
  EXPECT_EQ(std::memcmp(h->points, want->points, sizeof(double[2]) * want->npts), 0)
      << what << ": not the cap of radius " << radius;
}

// The projected builder's outline of that cap, put through fwd on pair and
// a copy of the parameter array as given.
inline void expect_projected_cap(const qv_horizon *h, const qv_prj_vector &prj,
                                 const qv_spheroid_pair &pair, const double *parms, double a,
                                 double lon, double lat, double radius, double step,
                                 const std::string &what) {
  check_horizon(h, false, 1, what.c_str());
  horizon_ptr want(qv_horizon_pcs_circle_setup(a, 0, lon, lat, radius, step));
  ASSERT_NE(want, nullptr) << what;
  double copy[QV_PARM_SLOTS];
  std::memcpy(copy, parms, sizeof copy);
  prj.fwd(&pair, copy, want->npts, want->points, nullptr, nullptr);
  ASSERT_EQ(h->npts, want->npts) << what;
  EXPECT_EQ(std::memcmp(h->points, want->points, sizeof(double[2]) * want->npts), 0)
      << what << ": not the projected cap of radius " << radius;
}

// A projected CS of the named projection in degrees and metres on a
// spheroid (inverse flattening 0: a sphere), with the parameters given by
// name in degrees or metres.
inline std::string pcs_text(const char *projection, double axis, double inverse_flattening,
                            std::initializer_list<std::pair<const char *, double>> parameters) {
  char head[512];
  std::snprintf(head, sizeof head,
                "PROJCS[\"Test\",GEOGCS[\"G\",DATUM[\"D\",SPHEROID[\"S\",%.17g,%.17g]],"
                "PRIMEM[\"Greenwich\",0.0],UNIT[\"Degree\",0.017453292519943295]],"
                "PROJECTION[\"%s\"]",
                axis, inverse_flattening, projection);
  std::string text = head;
  for (const auto &[name, value] : parameters) {
    char p[160];
    std::snprintf(p, sizeof p, ",PARAMETER[\"%s\",%.17g]", name, value);
    text += p;
  }
  return text + ",UNIT[\"Meter\",1.0]]";
}

}  // namespace hxtest

#endif
