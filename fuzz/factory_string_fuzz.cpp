// Any text handed to the factory (a code, a macro name, an object name,
// well-known text or XML), under each type selector: the answer is NULL with
// an error, or an object of a kind the selector allows; a macro name's
// code comes back to the same macro name.
#include <cstdint>
#include <cstdlib>
#include <string>

#include "qv_err.h"
#include "qv_factory.h"
#include "qv_generic.h"

namespace {

constexpr uint32_t kTypes[] = {0,
                               QV_TYPE_GEOGCS,
                               QV_TYPE_PROJCS,
                               QV_TYPE_COORDSYS,
                               QV_TYPE_HVDATUM,
                               QV_TYPE_UNIT,
                               QV_TYPE_PARAMETER};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
  std::string text(reinterpret_cast<const char *>(data), size);  // NUL-terminated copy
  for (uint32_t type : kTypes) {
    qv_err err{};
    void *object = qv_factory_object_from_string_by_type_errext(type, text.c_str(), &err);
    if (!object) continue;
    if (!qv_object_p(object)) std::abort();
    if (type != 0 && !(qv_object_type(object) & type) &&
        !((type & QV_TYPE_UNIT) && (qv_object_type(object) & QV_TYPE_UNIT)))
      std::abort();
    qv_object_del(object);
  }
  uint32_t types = 0;
  const int32_t code = qv_factory_defstring_to_int(&types, text.c_str());
  char macro[QV_NAME_SIZE];
  if (code > 0 && qv_factory_int_to_defstring(types, code, macro) == 0 &&
      qv_factory_defstring_to_int(nullptr, macro) != code)
    std::abort();
  return 0;
}
