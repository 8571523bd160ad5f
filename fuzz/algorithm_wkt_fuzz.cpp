// Well-known text of the algorithm objects from outside: the PARAMETER,
// PROJECTION, METHOD and GEOGTRAN clause readers over arbitrary text, and
// every object read written back and read again to an equal object.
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

// The readers take finite numbers only, so every object read equals itself
// and what its text reads back as.
template <class T>
void round_trip(const std::string &text, const kind_ops<T> &ops) {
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
    if (!ops.eq(object, again)) std::abort();
    ops.del(again);
  }
  ops.del(object);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
  const std::string text(reinterpret_cast<const char *>(data), size);  // NUL-terminated copy
  round_trip<qv_parameter>(text,
                           {qv_parameter_from_string_errext, qv_parameter_to_string_len,
                            qv_parameter_eq, qv_parameter_del});
  round_trip<qv_projection>(text, {qv_projection_from_string_errext, qv_projection_to_string_len,
                                   qv_projection_eq, qv_projection_del});
  round_trip<qv_method>(
      text, {qv_method_from_string_errext, qv_method_to_string_len, qv_method_eq, qv_method_del});
  round_trip<qv_geogtran>(
      text,
      {qv_geogtran_from_string_errext, qv_geogtran_to_string_len, qv_geogtran_eq, qv_geogtran_del});
  return 0;
}
