// The default coefficient array of the planar parametric methods: the
// identity mapping, so that a method built without coefficients leaves
// points where they are.
#ifndef QV_METHODS_PLANAR_COEFFICIENTS_H
#define QV_METHODS_PLANAR_COEFFICIENTS_H

#include <span>

#include "qv_array.h"

namespace qv {

inline qv_array *identity_coefficients(std::span<const double> identity) {
  return qv_array_new("Coefficients", static_cast<int>(identity.size()), identity.data());
}

}  // namespace qv

#endif
