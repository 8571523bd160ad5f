// The core of the information-record generator, with the horizon's routines
// handed in rather than looked up, so that any routine can drive it.
#ifndef QV_PROJECTIONS_PCSINFO_GENERATOR_H
#define QV_PROJECTIONS_PCSINFO_GENERATOR_H

#include "qv_pcsinfo.h"
#include "qv_vectors.h"

namespace qv::prj {

// The record of pcs through info (NULL: no record) and the extent through
// minmax, or through fallback when minmax is NULL or answers 0; a NULL
// fallback counts as no extent.
qv_pcsinfo *pcsinfo_generate(const void *pcs, int flags, qv_hzn_info_fn info,
                             qv_hzn_pcsminmax_fn minmax, qv_hzn_pcsminmax_fn fallback);

}  // namespace qv::prj

#endif
