#include "unit_text.hpp"

#include "hx_status.h"
#include "qv_factory.h"
#include "qv_generic.h"
#include "qv_object.h"
#include "qv_units.h"

namespace hxs {

int linearUnitFactor(const char *text, double *metresPerUnit) {
  void *object = qv_factory_object_from_string_by_type(QV_TYPE_LINUNIT, text);
  if (object == nullptr) return HX_E_INVALID_LINEAR_UNIT;
  const bool linear = qv_linunit_p(object) != 0;
  if (linear) *metresPerUnit = qv_linunit_factor(static_cast<const qv_linunit *>(object));
  // The factory answers only the kind asked for; anything else it gave is
  // still released through its own kind's vector.
  if (const qv_object_vec *v = qv_object_vector(qv_object_type(object)); v != nullptr && v->del != nullptr)
    v->del(object);
  return linear ? HX_OK : HX_E_INVALID_LINEAR_UNIT;
}

}  // namespace hxs
