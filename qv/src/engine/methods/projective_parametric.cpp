// 2D_Projective_Parametric (code 119625): the plane homography of eight coefficients; the method's
// vector.
#include "qv/src/engine/methods/method_vector.h"

// fwd, inv and the default coefficient array come with the method's algorithm.
extern "C" const qv_htm_vector qv_htm_projective_parametric_vector = {
    .code = 119625,
    .reserved = 0,
    QV_MAKER_IDENTITY("2D_Projective_Parametric"),
    .fwd = nullptr,
    .inv = nullptr,
    .array = nullptr};
