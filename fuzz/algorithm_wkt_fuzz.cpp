// Well-known text of the algorithm objects from outside: the PARAMETER,
// PROJECTION, METHOD and GEOGTRAN clause readers over arbitrary text, and
// every object read written back and read again to an equal object.
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "qv_geogtran.h"
#include "qv_method.h"
#include "qv_parameter.h"
#include "qv_projection.h"

namespace {

// T's family: read, write, compare and delete.
template <class T>
struct kind_ops {
  T *(*read)(const char *, qv_err *);
  int (*write)(T *, int, int, char *);
  int (*eq)(const T *, const T *);
  void (*del)(T *);
};

template <class T>
void round_trip(const std::string &text, const kind_ops<T> &ops,
                bool (*comparable)(const T *) = nullptr) {
  qv_err err;
  T *object = ops.read(text.c_str(), &err);
  if (!object) return;
  static char written[QV_WKT_DEFAULT_SIZE];
  for (int flags : {0, QV_WKT_AUTHORITY_ALL | QV_WKT_DISPNAME_ALL | QV_WKT_AUTHORITY_VERSION}) {
    int r = ops.write(object, flags, sizeof written, written);
    if (r < 0) std::abort();
    if (r > 0) continue;  // a composite clause may need more than the buffer
    T *again = ops.read(written, nullptr);
    if (!again) std::abort();
    if ((!comparable || comparable(object)) && !ops.eq(object, again)) std::abort();
    ops.del(again);
  }
  ops.del(object);
}

// NaN is a value the reader accepts and that equals nothing.
bool finite_value(const qv_parameter *p) { return !std::isnan(qv_parameter_value(p)); }
bool finite_values(const qv_geogtran *g) {
  qv_parameter *p[QV_PARM_SLOTS];
  qv_geogtran_parameters(g, p);
  for (qv_parameter *x : p)
    if (x && !finite_value(x)) return false;
  return true;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
  const std::string text(reinterpret_cast<const char *>(data), size);  // NUL-terminated copy
  round_trip<qv_parameter>(text,
                           {qv_parameter_from_string_errext, qv_parameter_to_string_len,
                            qv_parameter_eq, qv_parameter_del},
                           finite_value);
  round_trip<qv_projection>(text, {qv_projection_from_string_errext, qv_projection_to_string_len,
                                   qv_projection_eq, qv_projection_del});
  round_trip<qv_method>(
      text, {qv_method_from_string_errext, qv_method_to_string_len, qv_method_eq, qv_method_del});
  round_trip<qv_geogtran>(
      text,
      {qv_geogtran_from_string_errext, qv_geogtran_to_string_len, qv_geogtran_eq, qv_geogtran_del},
      finite_values);
  return 0;
}
