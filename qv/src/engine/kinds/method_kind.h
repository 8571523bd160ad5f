// Internal constructor of the method kind: an extended method with all four
// registry-form routines (the form a clone of an extended method takes).
#ifndef QV_KINDS_METHOD_KIND_H
#define QV_KINDS_METHOD_KIND_H

#include "qv_method.h"

namespace qv {

qv_method *method_new_extended(const char *name, qv_mth_point_fn forward_ext, qv_mth_point_fn inverse_ext,
                               qv_mth_load_fn constfunc, qv_unload_fn unloadfunc, qv_err *err);

}  // namespace qv

#endif
