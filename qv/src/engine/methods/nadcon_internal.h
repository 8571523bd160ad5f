// The routines the NADCON and HARN vectors share; they differ in the data
// home directory and in how usable matches file names.
#ifndef QV_METHODS_NADCON_INTERNAL_H
#define QV_METHODS_NADCON_INTERNAL_H

#include "qv_vectors.h"

namespace qv::nh {

int fwd(const qv_geogtran *geogtran, const qv_spheroid_pair *, const qv_spheroid_pair *,
        const double *, int n, double (*xy)[2], double *);
int inv(const qv_geogtran *geogtran, const qv_spheroid_pair *, const qv_spheroid_pair *,
        const double *, int n, double (*xy)[2], double *);
void unload(qv_constants *constants);
int load(qv_constants *constants, const char *dataset, int in_memory, const qv_gcs_extent *extent,
         const char *dir);
int usable(qv_parameter_slots parameters, const char *dir, int mode);

}  // namespace qv::nh

#endif
