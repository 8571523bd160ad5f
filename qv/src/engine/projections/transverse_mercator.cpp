// Transverse_Mercator (code 43006): Gauss_Kruger under another code and
// name. Every routine calls through the Gauss_Kruger vector's slots with
// its arguments unchanged, so the two project identically and a constants
// block built through either serves both.
#include "qv/src/engine/projections/projection_vector.h"

extern "C" const qv_prj_vector qv_prj_gauss_kruger_vector;

namespace {

const qv_prj_vector &gauss_kruger() { return qv_prj_gauss_kruger_vector; }

int qv_prj_transverse_mercator_constants(qv_constants *constants, const qv_spheroid_pair *pair,
                                         const double *parms) {
  return gauss_kruger().constants(constants, pair, parms);
}

int qv_prj_transverse_mercator_fwd(const qv_spheroid_pair *pair, double *parms, int n,
                                   double (*xy)[2], const int *ivals, const double *dvals) {
  return gauss_kruger().fwd(pair, parms, n, xy, ivals, dvals);
}

int qv_prj_transverse_mercator_inv(const qv_spheroid_pair *pair, double *parms, int n,
                                   double (*xy)[2], const int *ivals, const double *dvals) {
  return gauss_kruger().inv(pair, parms, n, xy, ivals, dvals);
}

int qv_prj_transverse_mercator_valid(qv_parameter_slots parameters, const char *name, qv_err *err) {
  return gauss_kruger().valid(parameters, name, err);
}

}  // namespace

extern "C" const qv_prj_vector qv_prj_transverse_mercator_vector = {
    .code = 43006,
    .reserved = 0,
    QV_MAKER_IDENTITY("Transverse_Mercator"),
    .fwd = qv_prj_transverse_mercator_fwd,
    .inv = qv_prj_transverse_mercator_inv,
    .constants = qv_prj_transverse_mercator_constants,
    .valid = qv_prj_transverse_mercator_valid,
    .comp = nullptr,
    .parm = nullptr};
