// A projected CS whose projection comes from a registry row without
// routines, under a code no registry row has: what every driver must
// answer for an algorithm not built.
#pragma once

#include "qv_geogcs.h"
#include "qv_projcs.h"
#include "qv_projection.h"
#include "qv_units.h"
#include "qv_vectors.h"

namespace hxtest {

inline qv_projcs *unrouted_projcs() {
  static const qv_prj_vector kNoRoutines = {-1,      0,       "",      "",      "Fixture_Without_Routines",
                                            nullptr, nullptr, nullptr, nullptr, nullptr,
                                            nullptr};
  qv_err err{};
  qv_projection *projection = qv_projection_new_projlist(&kNoRoutines, &err);
  qv_geogcs *gcs = qv_geogcs_from_string(
      "GEOGCS[\"GCS_WGS_1984\",DATUM[\"D_WGS_1984\",SPHEROID[\"WGS_1984\",6378137.0,298.257223563]"
      "],PRIMEM[\"Greenwich\",0.0],UNIT[\"Degree\",0.0174532925199433]]");
  qv_parameter *parameters[QV_PARM_SLOTS] = {};
  return qv_projcs_new("Unrouted", gcs, projection, parameters, qv_linunit_new("Meter", 1.0));
}

}  // namespace hxtest
