// Affine_Parametric (code 119624): the affine mapping of six coefficients; the method's vector.
#include "qv/src/engine/methods/method_vector.h"

// fwd, inv and the default coefficient array come with the method's algorithm.
extern "C" const qv_htm_vector qv_htm_affine_parametric_vector = {
    .code = 119624,
    .reserved = 0,
    QV_MAKER_IDENTITY("Affine_Parametric"),
    .fwd = nullptr,
    .inv = nullptr,
    .array = nullptr};
