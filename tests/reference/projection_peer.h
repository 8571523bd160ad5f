// The pieces every projection family's reference test and benchmark share:
// our projected CS read from text, the same projection as PROJ runs it
// (proj_trans_generic on a +proj string, radians in, metres out), and
// seeded points in the family's area. No test framework here, so that the
// benchmarks use it too.
//
// The +proj string is written from our own parameter array and spheroid
// pair (angles in radians with PROJ's "r" suffix, the figure as a and e2),
// so that both sides start from the same doubles; the points given to PROJ
// are the radians our forward driver makes of the degrees it is given.
#ifndef HX_TESTS_REFERENCE_PROJECTION_PEER_H
#define HX_TESTS_REFERENCE_PROJECTION_PEER_H

#include <proj.h>

#include <cstdio>
#include <initializer_list>
#include <random>
#include <string>
#include <utility>
#include <vector>

#include "qv_coordsys.h"
#include "qv_datum.h"
#include "qv_spheroid.h"
#include "qv_units.h"

namespace hxref {

// A figure as a geographic CS's SPHEROID clause gives it; rf = 0 is a sphere.
struct figure {
  const char *label;
  const char *name;
  double a;
  double rf;
};
inline constexpr figure kSphere{"sphere", "Sphere", 6378137.0, 0.0};
inline constexpr figure kWgs84{"WGS 84", "WGS_1984", 6378137.0, 298.257223563};
inline constexpr figure kKrassowsky{"Krassowsky", "Krasovsky_1940", 6378245.0, 298.3};
inline constexpr figure kClarke1866{"Clarke 1866", "Clarke_1866", 6378206.4, 294.9786982};

using parameter_list = std::initializer_list<std::pair<const char *, double>>;

// A projected CS in degrees and metres on the figure.
inline std::string projcs_text(const char *projection, const figure &f, parameter_list parameters) {
  char buffer[256];
  std::snprintf(
      buffer, sizeof buffer,
      "PROJCS[\"Test\",GEOGCS[\"GCS_Test\",DATUM[\"D_Test\",SPHEROID[\"%s\",%.17g,%.17g]],"
      "PRIMEM[\"Greenwich\",0.0],UNIT[\"Degree\",0.0174532925199433]],PROJECTION[\"%s\"]",
      f.name, f.a, f.rf, projection);
  std::string text = buffer;
  for (const auto &[name, value] : parameters) {
    std::snprintf(buffer, sizeof buffer, ",PARAMETER[\"%s\",%.17g]", name, value);
    text += buffer;
  }
  return text + ",UNIT[\"Meter\",1.0]]";
}

// Our side: the projected CS and the values the drivers hand its projection.
class our_projcs {
 public:
  explicit our_projcs(const std::string &text) : cs_(qv_coordsys_from_string(text.c_str())) {
    if (!qv_projcs_p(cs_)) return;
    const qv_projcs *pcs = projcs();
    qv_projcs_parm_array(pcs, parms_);
    const qv_geogcs *gcs = qv_projcs_geogcs(pcs);
    const qv_spheroid *s = qv_datum_spheroid(qv_geogcs_datum(gcs));
    const double f = qv_spheroid_flattening(s);
    pair_ = {qv_spheroid_axis(s), f * (2.0 - f)};
    angular_ = qv_angunit_factor(qv_geogcs_unit(gcs));
  }
  ~our_projcs() { qv_coordsys_del(cs_); }
  our_projcs(const our_projcs &) = delete;
  our_projcs &operator=(const our_projcs &) = delete;

  bool ok() const { return qv_projcs_p(cs_) != 0; }
  qv_coordsys *cs() const { return cs_; }
  qv_projcs *projcs() const { return reinterpret_cast<qv_projcs *>(cs_); }
  const double *parms() const { return parms_; }
  const qv_spheroid_pair &pair() const { return pair_; }
  // Radians per degree as the driver multiplies.
  double angular() const { return angular_; }

 private:
  qv_coordsys *cs_;
  double parms_[QV_PARM_SLOTS] = {};
  qv_spheroid_pair pair_{};
  double angular_ = 1.0;
};

// +proj pieces written from our doubles.
inline std::string peer_number(double v) {
  char buffer[40];
  std::snprintf(buffer, sizeof buffer, "%.17g", v);
  return buffer;
}
inline std::string peer_angle(double radians) { return peer_number(radians) + "r"; }
inline std::string peer_figure(const qv_spheroid_pair &pair) {
  if (pair.e2 == 0.0) return " +R=" + peer_number(pair.a);
  return " +a=" + peer_number(pair.a) + " +es=" + peer_number(pair.e2);
}
inline std::string peer_false_origin(const double parms[QV_PARM_SLOTS]) {
  return " +x_0=" + peer_number(parms[0]) + " +y_0=" + peer_number(parms[1]);
}

// PROJ's side: one operation, run on arrays of (x, y) pairs in place.
class peer_projection {
 public:
  explicit peer_projection(const std::string &definition)
      : ctx_(proj_context_create()), pj_(proj_create(ctx_, definition.c_str())) {}
  ~peer_projection() {
    proj_destroy(pj_);
    proj_context_destroy(ctx_);
  }
  peer_projection(const peer_projection &) = delete;
  peer_projection &operator=(const peer_projection &) = delete;

  bool ok() const { return pj_ != nullptr; }
  void forward(std::vector<double> &xy) const { run(PJ_FWD, xy); }
  void inverse(std::vector<double> &xy) const { run(PJ_INV, xy); }

 private:
  void run(PJ_DIRECTION direction, std::vector<double> &xy) const {
    const size_t n = xy.size() / 2, stride = 2 * sizeof(double);
    proj_trans_generic(pj_, direction, xy.data(), stride, n, xy.data() + 1, stride, n, nullptr, 0,
                       0, nullptr, 0, 0);
  }
  PJ_CONTEXT *ctx_;
  PJ *pj_;
};

// The area points are drawn from, in degrees: longitudes from the central
// meridian, latitudes as they are.
struct area {
  double dlon_min, dlon_max, lat_min, lat_max;
};

// count points (longitude, latitude in degrees, interleaved) around the
// central meridian lon0 (degrees), from a fixed seed.
inline std::vector<double> sample_points(const area &r, double lon0, int count, unsigned seed) {
  std::mt19937_64 random(seed);
  std::uniform_real_distribution<double> lon(r.dlon_min, r.dlon_max), lat(r.lat_min, r.lat_max);
  std::vector<double> points;
  points.reserve(2 * static_cast<size_t>(count));
  for (int i = 0; i < count; ++i) {
    points.push_back(lon0 + lon(random));
    points.push_back(lat(random));
  }
  return points;
}

// The radians our forward driver makes of the degrees: the peer's input.
inline std::vector<double> as_radians(std::vector<double> degrees, double angular) {
  for (double &v : degrees) v *= angular;
  return degrees;
}

}  // namespace hxref

#endif
