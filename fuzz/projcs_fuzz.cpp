// Coordinate-system descriptions from outside: the facade, vertical,
// datum and compound readers over arbitrary text, the clause readers at
// every token start, and every object read equal to itself, written back
// and read again to an equal object (when its text fits a clause). A
// projected system read also runs both point drivers over hard points with
// whatever parameters the text gave.
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <string>

#include "qv_hvcoordsys.h"
#include "qv_point_drivers.h"
#include "qv_wkt.h"

namespace {

// Poles, the antimeridian, NaN and absurd magnitudes, in the system's own
// angular unit.
void run_drivers(const qv_projcs *pcs) {
  constexpr double nan = std::numeric_limits<double>::quiet_NaN(), big = 1e300;
  static const double kHard[][2] = {{0, 90},  {0, -90},  {180, 0}, {-180, 0},  {nan, 0},  {0, nan},
                                    {big, 0}, {-big, 0}, {0, big}, {0, -big}, {big, big}, {3, 45}};
  constexpr int n = sizeof kHard / sizeof kHard[0];
  double xy[n][2];
  std::memcpy(xy, kHard, sizeof xy);
  // A built projection answers how many of the n points it transformed.
  auto check = [](int r) {
    if (r < 0 || r > n) std::abort();
  };
  check(qv_geog_to_proj(pcs, n, xy));
  check(qv_proj_to_geog(pcs, n, xy));
  std::memcpy(xy, kHard, sizeof xy);
  check(qv_proj_to_geog_center(pcs, n, xy, 180.0));
  check(qv_proj_geog(pcs, n, xy, 1));
}

template <class T>
struct ops {
  T *(*read)(const char *);
  int (*write)(T *, int, int, char *);
  int (*eq)(const T *, const T *);
  void (*del)(T *);
};

template <class T>
void round_trip(T *object, const ops<T> &o) {
  if (!object) return;
  static char text[QV_WKT_DEFAULT_SIZE * 4];
  for (int flags : {0, QV_WKT_AUTHORITY_ALL | QV_WKT_DISPNAME_ALL}) {
    int r = o.write(object, flags, sizeof text, text);
    if (r < 0) std::abort();
    if (!o.eq(object, object)) std::abort();  // the readers take finite numbers only
    if (r > 0 || std::string(text).size() > QV_WKT_TEXT_MAX) continue;
    T *again = o.read(text);
    if (!again || !o.eq(object, again)) std::abort();
    o.del(again);
  }
  o.del(object);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
  std::string text(reinterpret_cast<const char *>(data), size);  // NUL-terminated copy
  const char *s = text.c_str();
  qv_err err;

  static qv_linunit *const foot = qv_linunit_new("Foot", 0.3048);
  static qv_angunit *const grad = qv_angunit_new("Grad", 0.015707963267948967);
  qv_coordsys *cs = qv_coordsys_from_string_errext(s, &err);
  if (qv_projcs_p(cs)) {
    auto *pcs = reinterpret_cast<qv_projcs *>(cs);
    double parms[QV_PARM_SLOTS];
    qv_projcs_parm_array(pcs, parms);
    qv_projcs_load_constants(pcs);
    run_drivers(pcs);
    // A clone equals its source whenever the source equals itself; copies
    // in other units are made and freed cleanly.
    qv_projcs *copy = qv_projcs_clone(pcs);
    if (qv_projcs_eq(pcs, pcs) && !qv_projcs_eq(pcs, copy)) std::abort();
    qv_projcs_del(copy);
    qv_projcs_del(qv_projcs_clone_alterunits(pcs, foot, grad));
  }
  round_trip(cs, ops<qv_coordsys>{qv_coordsys_from_string, qv_coordsys_to_string_len,
                                  qv_coordsys_eq, qv_coordsys_del});
  qv_vertcs *vcs = qv_vertcs_from_string_errext(s, &err);
  qv_vertcs_del(qv_vertcs_clone_alterunits(vcs, foot));
  round_trip(vcs, ops<qv_vertcs>{qv_vertcs_from_string, qv_vertcs_to_string_len, qv_vertcs_eq,
                                 qv_vertcs_del});
  round_trip(qv_hvdatum_from_string_errext(s, &err),
             ops<qv_hvdatum>{qv_hvdatum_from_string, qv_hvdatum_to_string_len, qv_hvdatum_eq,
                             qv_hvdatum_del});
  round_trip(qv_hvcoordsys_from_string_errext(s, &err),
             ops<qv_hvcoordsys>{qv_hvcoordsys_from_string, qv_hvcoordsys_to_string_len,
                                qv_hvcoordsys_eq, qv_hvcoordsys_del});

  static qv_objstring_tokens tokens;
  if (qv_objstring_to_tokens(&tokens, s, "") == 0) {
    for (int start = 0; start < tokens.count && start < 16; ++start) {
      int next = -1;
      qv_projcs_del(qv_projcs_from_tokens(&tokens, nullptr, start, &next, &err));
      qv_vertcs_del(qv_vertcs_from_tokens(&tokens, nullptr, start, &next, nullptr));
      qv_vdatum_del(qv_vdatum_from_tokens(&tokens, nullptr, start, &next, &err));
      qv_hvcoordsys_del(qv_hvcoordsys_from_tokens(&tokens, nullptr, start, &next, nullptr));
    }
  }
  return 0;
}
