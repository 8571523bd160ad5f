// Owning handles and small helpers the coordinate-system tests share.
#ifndef HX_TESTS_KINDS_SUPPORT_H
#define HX_TESTS_KINDS_SUPPORT_H

#include <array>
#include <cstdio>
#include <cstring>
#include <memory>
#include <string>

#include "crs_texts.h"
#include "qv_authority.h"
#include "qv_hvcoordsys.h"

// Gives tests owning handles for engine objects, plus functions that write objects as text and
// build input text. A handle binds the delete function of its kind as a template argument, so the
// deleter holds no state and the object is freed at the end of the scope, even when a failed
// ASSERT returns early. The text functions for single kinds all pass through text_of, which folds
// the writer's status into the returned string. Clauses made by parameter are joined by the caller
// and handed to projcs_wkt as one string.
template <class T, void (*Del)(T *)>
struct object_deleter {
  void operator()(T *p) const { Del(p); }
};
using projcs_ptr = std::unique_ptr<qv_projcs, object_deleter<qv_projcs, qv_projcs_del>>;
using geogcs_ptr = std::unique_ptr<qv_geogcs, object_deleter<qv_geogcs, qv_geogcs_del>>;
using coordsys_ptr = std::unique_ptr<qv_coordsys, object_deleter<qv_coordsys, qv_coordsys_del>>;
using vertcs_ptr = std::unique_ptr<qv_vertcs, object_deleter<qv_vertcs, qv_vertcs_del>>;
using vdatum_ptr = std::unique_ptr<qv_vdatum, object_deleter<qv_vdatum, qv_vdatum_del>>;
using hvdatum_ptr = std::unique_ptr<qv_hvdatum, object_deleter<qv_hvdatum, qv_hvdatum_del>>;
using hvcoordsys_ptr =
    std::unique_ptr<qv_hvcoordsys, object_deleter<qv_hvcoordsys, qv_hvcoordsys_del>>;
using linunit_ptr = std::unique_ptr<qv_linunit, object_deleter<qv_linunit, qv_linunit_del>>;
using angunit_ptr = std::unique_ptr<qv_angunit, object_deleter<qv_angunit, qv_angunit_del>>;

// The text of any writer of the family form (object, flags, length, buffer).
template <class T, class Write>
std::string text_of(T *object, Write write, int flags = 0) {
  char buffer[QV_WKT_DEFAULT_SIZE * 2];
  int r = write(object, flags, sizeof buffer, buffer);
  // A failed write becomes its code in angle brackets, so -1 gives <-1>. No WKT text looks like
  // that, so a comparison fails and shows the code.
  return r == 0 ? std::string(buffer) : std::string("<") + std::to_string(r) + ">";
}

inline std::string projcs_text(qv_projcs *p, int flags = 0) {
  return text_of(p, qv_projcs_to_string_len, flags);
}
inline std::string vertcs_text(qv_vertcs *v, int flags = 0) {
  return text_of(v, qv_vertcs_to_string_len, flags);
}
inline std::string hvcoordsys_text(qv_hvcoordsys *h, int flags = 0) {
  return text_of(h, qv_hvcoordsys_to_string_len, flags);
}

// A projected CS text over the WGS 84 geographic CS with the given
// projection, parameter clauses and unit clause.
inline std::string projcs_wkt(const std::string &name, const std::string &projection,
                              const std::string &parameters,
                              const std::string &unit = "UNIT[\"Meter\",1.0]") {
  std::string text = "PROJCS[\"" + name + "\"," HX_GCS_WGS84 ",PROJECTION[\"" + projection + "\"]";
  // Without this test, an empty parameter list would leave two commas in a row before the unit
  // clause.
  if (!parameters.empty()) text += "," + parameters;
  return text + "," + unit + "]";
}

inline std::string parameter(const char *name, double value) {
  char buffer[128];
  // Seventeen significant digits let a double read back exactly. Whole values print without a
  // decimal point, so 500000.0 gives 500000.
  std::snprintf(buffer, sizeof buffer, "PARAMETER[\"%s\",%.17g]", name, value);
  return buffer;
}

#endif
