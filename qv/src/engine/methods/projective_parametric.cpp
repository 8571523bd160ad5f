// 2D_Projective_Parametric (code 119625): the plane homography of eight coefficients; the method's
// vector.
#include "qv/src/engine/methods/method_vector.h"
#include "qv/src/engine/methods/planar_coefficients.h"

namespace {

constexpr double kIdentity[] = {1, 0, 0, 0, 1, 0, 0, 0};

qv_array *default_array(const qv_htmethod *, void *, void *, void *, void *) {
  return qv::identity_coefficients(kIdentity);
}

}  // namespace

// fwd and inv come with the method's algorithm.
extern "C" const qv_htm_vector qv_htm_projective_parametric_vector = {
    .code = 119625,
    .reserved = 0,
    QV_MAKER_IDENTITY("2D_Projective_Parametric"),
    .fwd = nullptr,
    .inv = nullptr,
    .array = default_array};
