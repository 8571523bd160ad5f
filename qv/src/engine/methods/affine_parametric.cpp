// Affine_Parametric (code 119624): the affine mapping of six coefficients; the method's vector.
#include "qv/src/engine/methods/method_vector.h"
#include "qv/src/engine/methods/planar_coefficients.h"

namespace {

constexpr double kIdentity[] = {1, 0, 0, 0, 1, 0};

qv_array *default_array(const qv_htmethod *, void *, void *, void *, void *) {
  return qv::identity_coefficients(kIdentity);
}

}  // namespace

// fwd and inv come with the method's algorithm.
extern "C" const qv_htm_vector qv_htm_affine_parametric_vector = {
    .code = 119624,
    .reserved = 0,
    QV_MAKER_IDENTITY("Affine_Parametric"),
    .fwd = nullptr,
    .inv = nullptr,
    .array = default_array};
