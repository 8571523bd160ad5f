// Coordinate-reference text of any kind from outside: whatever the any-kind
// reader accepts must write back to a text that reads to an equal object,
// whose clone is equal again; what the by-type reader makes of the text
// with the object's own type is of that type. Infinity of either sign is
// written "Inf" and NaN "NaN", which the readers refuse as numbers, so texts
// holding those need not read back.
// Angular and linear units are written UNIT and read back as generic units,
// whose type (and then the factor of a table unit) the unit tables decide,
// so a unit that changed kind is not compared.
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>

#include "qv_err.h"
#include "qv_generic.h"

namespace {

constexpr int kFlags = QV_WKT_DISPNAME_ALL | QV_WKT_AUTHORITY_ALL;

void check_round_trip(void *object) {
  static char text[QV_WKT_DEFAULT_SIZE];
  int r = qv_object_to_string_len(object, kFlags, sizeof text, text);
  if (r < 0) std::abort();
  if (r > 0) return;  // longer than a clause may be: nothing to read back
  // The length answered for the laid-out form is the length that form takes.
  static char laid_out[QV_WKT_DEFAULT_SIZE * 2];
  char small[8];
  int n = qv_object_to_string_len(object, kFlags | QV_WKT_EXPAND_BLANKS, sizeof small, small);
  if (n < 0) std::abort();
  if (n > 0 && n < static_cast<int>(sizeof laid_out) &&
      (qv_object_to_string_len(object, kFlags | QV_WKT_EXPAND_BLANKS, n + 1, laid_out) != 0 ||
       std::strlen(laid_out) != static_cast<size_t>(n)))
    std::abort();
  const bool comparable = !std::strstr(text, "Inf") && !std::strstr(text, "NaN");
  void *again = qv_object_from_string(text);
  if (!again) {
    if (comparable) std::abort();
    return;  // "Inf" and "NaN" are no numbers to the readers
  }
  const uint32_t type = qv_object_type(object), type_again = qv_object_type(again);
  if (type != type_again) {
    const bool units = (type & QV_TYPE_UNIT) && (type_again & QV_TYPE_UNIT);
    if (!units) std::abort();
    qv_object_del(again);
    return;
  }
  if (comparable && qv_object_eq(object, again) != 1) std::abort();
  void *copy = qv_object_clone(again);
  if (!copy || (comparable && qv_object_eq(copy, again) != 1)) std::abort();
  qv_object_del(copy);
  qv_object_del(again);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
  std::string text(reinterpret_cast<const char *>(data), size);  // NUL-terminated copy
  qv_err err;
  void *object = qv_object_from_string_errext(text.c_str(), &err);
  if (!object) return 0;
  if (!qv_object_p(object)) std::abort();
  check_round_trip(object);
  void *typed = qv_object_from_string_by_type(qv_object_type(object), text.c_str());
  if (typed && qv_object_type(typed) != qv_object_type(object)) std::abort();
  qv_object_del(typed);
  qv_object_del(object);
  return 0;
}
