// What the projected CS gives its projection: the 16-value parameter array
// in radians and metres, the precomputed constants, equality by parameter
// values with defaults, and copies in other units.
#include <numbers>

#include "child_slots.h"
#include "projcs_record.h"
#include "qv_constants.h"
#include "qv_registry.h"

namespace {

using namespace qv::projcs;

// Radians per angular unit of the geographic CS, about 0.0174533 for degrees.
double angular_factor(const qv_projcs &pcs) {
  return qv_angunit_factor(qv_geogcs_unit(pcs.geogcs));
}

// An omitted False_Easting, False_Northing or Scale_Factor means the
// registry default; a parameter stated at that default is no difference.
bool is_default(const qv_parameter *p) {
  int code = qv_parameter_code(p);
  return (code == kFalseEasting || code == kFalseNorthing || code == kScaleFactor) &&
         qv::doubles_equal(qv_parameter_value(p), qv_parmlist_default_from_code(code));
}

// Two absent parameters are equal, and a single one is equal to its absence only if is_default
// accepts it. A Central_Meridian present on one side only is thus a difference even when its value
// is 0.
bool slots_equal(const qv_parameter *a, const qv_parameter *b) {
  if (a && b) return qv_parameter_eq(a, b) == 1;
  if (a || b) return is_default(a ? a : b);
  return true;
}

double slot_value(const qv_projcs &pcs, int slot) {
  return qv_parameter_value(pcs.parameters[slot]);
}

}  // namespace

namespace qv::projcs {

void british_national_grid(qv_projcs &pcs) {
  constexpr double kRounded = 0.999601272;
  constexpr double kExact = 0.9996012717;
  qv_parameter *scale = pcs.parameters[kSlotScaleFactor];
  char name[QV_NAME_SIZE];
  // The name as written: a synonym of the system reads as its library name.
  const char *written = pcs.base.hdr.orig_name[0] ? pcs.base.hdr.orig_name : pcs.base.hdr.name;
  // The test for scale must precede the reading of its value. The name buffer serves two look-ups,
  // which works because each comparison is finished before the next call overwrites it. One
  // deviation, such as a False_Easting of 400001, leaves the scale factor as written.
  bool match = qv_strcmp_ci(written, "British_National_Grid") == 0 && scale &&
               doubles_equal(qv_parameter_value(scale), kRounded) &&
               qv_strcmp_ci(qv_geogcs_name(pcs.geogcs, name), "GCS_OSGB_1936") == 0 &&
               qv_strcmp_ci(qv_projection_name(pcs.projection, name), "Transverse_Mercator") == 0 &&
               doubles_equal(qv_linunit_factor(pcs.linunit), 1.0) &&
               doubles_equal(angular_factor(pcs), std::numbers::pi / 180) &&
               doubles_equal(slot_value(pcs, kSlotLongitude), -2) &&
               doubles_equal(slot_value(pcs, kSlotLatitude), 49) &&
               doubles_equal(slot_value(pcs, kSlotFalseEasting), 400000) &&
               doubles_equal(slot_value(pcs, kSlotFalseNorthing), -100000);
  if (match) qv_parameter_value_set(scale, kExact);
}

}  // namespace qv::projcs

extern "C" {

// Gives the values as stated, in the CS's own units, unlike qv_projcs_parm_array, which converts
// them. Without a parameter array the result is zeros apart from the three registry defaults.
void qv_projcs_parms_to_array(qv_parameter *const parameters[QV_PARM_SLOTS],
                              double out[QV_PARM_SLOTS]) {
  if (!out) return;
  for (int i = 0; i < QV_PARM_SLOTS; ++i)
    out[i] = parameters ? qv_parameter_value(parameters[i]) : 0.0;
  const struct {
    int slot, code;
  } defaults[] = {{kSlotFalseEasting, kFalseEasting},
                  {kSlotFalseNorthing, kFalseNorthing},
                  {kSlotScaleFactor, kScaleFactor}};
  // Tests whether the parameter is present, not its value, so a stated 0 is kept and not replaced
  // by the default.
  for (auto d : defaults)
    if (!parameters || !parameters[d.slot]) out[d.slot] = qv_parmlist_default_from_code(d.code);
}

// The order of steps matters: the projection's own routine sees raw values, then units are
// converted, and only then are the gaps filled from values already converted.
void qv_projcs_parm_array(const qv_projcs *pcs, double out[QV_PARM_SLOTS]) {
  if (!out) return;
  if (!valid(pcs)) {
    // An object that is not a projected CS gives zeros with a scale factor of 1.
    for (int i = 0; i < QV_PARM_SLOTS; ++i) out[i] = 0.0;
    out[kSlotScaleFactor] = 1.0;
    return;
  }
  qv_parameter *const *p = pcs->parameters;
  for (int i = 0; i < QV_PARM_SLOTS; ++i) out[i] = qv_parameter_value(p[i]);
  // The projection may complete the raw values first (a conic's single
  // latitude standing for its standard parallel).
  if (qv_prj_parm_fn parm = qv_projlist_get_parmfunc(pcs->projection)) parm(p, out);
  double linear = qv_linunit_factor(pcs->linunit);
  double angular = angular_factor(*pcs);
  // For a unit of 0.3048 metres, a False_Easting of 2000 becomes 609.6.
  out[kSlotFalseEasting] *= linear;
  out[kSlotFalseNorthing] *= linear;
  // With degrees, a Central_Meridian of -96 becomes about -1.6755.
  for (int s : kAngularSlots) out[s] *= angular;
  // Slot 15 is Height (a length) or Option (a plain number).
  if (p[kSlotHeightOrOption] && qv_parameter_code(p[kSlotHeightOrOption]) == kHeight)
    out[kSlotHeightOrOption] *= linear;
  if (!p[kSlotScaleFactor]) out[kSlotScaleFactor] = 1.0;
  // A single standard parallel stands for both. When neither is present the first branch applies,
  // so a value that the projection's routine put in the first slot also reaches the second.
  if (!p[kSlotSecondParallel])
    out[kSlotSecondParallel] = out[kSlotFirstParallel];
  else if (!p[kSlotFirstParallel])
    out[kSlotFirstParallel] = out[kSlotSecondParallel];
}

// Compares without the names. The units are compared before the parameters, so the raw values that
// follow are in like units and need no conversion.
int qv_projcs_eqnn(const qv_projcs *a, const qv_projcs *b) {
  if (!valid(a) || !valid(b)) return 0;
  if (!qv_geogcs_eq(a->geogcs, b->geogcs) || !qv_projection_eq(a->projection, b->projection) ||
      !qv_linunit_eq(a->linunit, b->linunit))
    return 0;
  for (int i = 0; i < QV_PARM_SLOTS; ++i) {
    if (slots_equal(a->parameters[i], b->parameters[i])) continue;
    // Some projections describe one figure by several parameter sets; their
    // own comparison has the last word.
    qv_prj_comp_fn comp = qv_projlist_get_compfunc(a->projection);
    // The first differing slot settles the result: without a comparison routine it means unequal,
    // otherwise the routine judges both complete arrays and the remaining slots are not visited.
    if (!comp) return 0;
    double va[QV_PARM_SLOTS], vb[QV_PARM_SLOTS];
    qv_projcs_parms_to_array(a->parameters, va);
    qv_projcs_parms_to_array(b->parameters, vb);
    return comp(va, vb) ? 1 : 0;
  }
  return 1;
}

// Returns 1 when the projection can be used, which includes projections that need no constants;
// pcs->constants is then still NULL. The outcome is remembered, a failure too, so later calls do
// not try again until qv_projcs_unload_constants resets the status.
int qv_projcs_load_constants(qv_projcs *pcs) {
  if (!valid(pcs)) return 0;
  switch (pcs->constants_status) {
    case QV_CONSTANTS_LOADED:
    case QV_CONSTANTS_NONE_NEEDED:
      return 1;
    case QV_CONSTANTS_FAILED:
      return 0;
  }
  qv_prj_constants_fn fill = qv_projection_constfunc(pcs->projection);
  if (!fill) {
    pcs->constants_status = QV_CONSTANTS_NONE_NEEDED;
    return 1;
  }
  qv_constants *constants = qv_constants_new();
  if (!constants) {
    pcs->constants_status = QV_CONSTANTS_FAILED;
    return 0;
  }
  const qv_spheroid *spheroid = qv_datum_spheroid(qv_geogcs_datum(pcs->geogcs));
  double f = qv_spheroid_flattening(spheroid);
  // The second member is the squared eccentricity, f * (2 - f): a flattening of 1/298.257 gives
  // about 0.0066944.
  qv_spheroid_pair pair{qv_spheroid_axis(spheroid), f * (2 - f)};
  double parms[QV_PARM_SLOTS];
  qv_projcs_parm_array(pcs, parms);
  // A negative result means failure; the half-filled constants are released and never attached to
  // pcs.
  if (fill(constants, &pair, parms) < 0) {
    qv_constants_del(constants);
    pcs->constants_status = QV_CONSTANTS_FAILED;
    return 0;
  }
  pcs->constants = constants;
  pcs->constants_status = QV_CONSTANTS_LOADED;
  return 1;
}

// Also clears a remembered failure, so the next load starts afresh.
qv_projcs *qv_projcs_unload_constants(qv_projcs *pcs) {
  if (!valid(pcs)) return pcs;
  qv_constants_del(pcs->constants);
  pcs->constants = nullptr;
  pcs->constants_status = QV_CONSTANTS_NOT_LOADED;
  return pcs;
}

// NULL does not tell why there are no constants; the status separates not loaded, failed and none
// needed.
qv_constants *qv_projcs_constants(const qv_projcs *pcs) {
  return valid(pcs) ? pcs->constants : nullptr;
}
int qv_projcs_constants_status(const qv_projcs *pcs) {
  return valid(pcs) ? pcs->constants_status : 0;
}
int qv_projcs_isconstloaded(const qv_projcs *pcs) { return valid(pcs) && pcs->constants ? 1 : 0; }

// Returns a new projected CS for the same place on the ground, with the parameter values restated
// in the new units. A unit that is NULL, of the wrong type or of equal factor leaves its side
// unchanged.
qv_projcs *qv_projcs_clone_alterunits(const qv_projcs *pcs, const qv_linunit *linunit,
                                      const qv_angunit *angunit) {
  if (!valid(pcs)) return nullptr;
  const qv_angunit *old_angunit = qv_geogcs_unit(pcs->geogcs);
  bool linear = qv_linunit_p(linunit) &&
                !qv::doubles_equal(qv_linunit_factor(linunit), qv_linunit_factor(pcs->linunit));
  bool angular = qv_angunit_p(angunit) &&
                 !qv::doubles_equal(qv_angunit_factor(angunit), qv_angunit_factor(old_angunit));
  if (!linear && !angular) return qv_projcs_clone(pcs);

  qv_parameter *parameters[QV_PARM_SLOTS];
  if (!qv::clone_parameters(pcs->parameters, parameters)) return nullptr;
  auto rescale = [&](int slot, double ratio) {
    if (parameters[slot])
      qv_parameter_value_set(parameters[slot], qv_parameter_value(parameters[slot]) * ratio);
  };
  qv_geogcs *geogcs;
  if (angular) {
    // Old factor over new: from degrees to grads the ratio is 10/9, so a latitude of 45 becomes
    // 50.
    double ratio = qv_angunit_factor(old_angunit) / qv_angunit_factor(angunit);
    for (int s : kAngularSlots) rescale(s, ratio);
    const qv_geogcs *g = pcs->geogcs;
    char name[QV_NAME_SIZE];
    qv_datum *datum = qv_datum_clone(qv_geogcs_datum(g));
    qv_primem *primem = qv_primem_clone(qv_geogcs_primem(g));
    qv_angunit *unit = qv_angunit_clone(angunit);
    // The clones pass to the geographic CS only if it is made, hence the deletions below. A NULL
    // geogcs is then left to build, which fails on it and deletes the other clones.
    geogcs = qv_geogcs_new(qv_geogcs_name(g, name), datum, primem, unit);
    if (!geogcs) {
      qv_datum_del(datum);
      qv_primem_del(primem);
      qv_angunit_del(unit);
    }
  } else {
    geogcs = qv_geogcs_clone(pcs->geogcs);
  }
  // From metres to a foot of 0.3048 metres the ratio is about 3.28084, so a False_Easting of
  // 500000 becomes about 1640419.9.
  double linear_ratio = linear ? qv_linunit_factor(pcs->linunit) / qv_linunit_factor(linunit) : 1.0;
  if (linear) {
    rescale(kSlotFalseEasting, linear_ratio);
    rescale(kSlotFalseNorthing, linear_ratio);
    // Height is a length in the CS's unit like the false origin (the
    // parameter array converts it so); Option, sharing its slot, is not.
    if (qv_parameter_code(parameters[kSlotHeightOrOption]) == kHeight)
      rescale(kSlotHeightOrOption, linear_ratio);
  }
  // The arguments are clones made for this call, and build deletes them if the construction fails;
  // pcs keeps its own children.
  return build(pcs->base.hdr.name, geogcs, qv_projection_clone(pcs->projection), parameters,
               qv_linunit_clone(linear ? linunit : pcs->linunit));
}

}  // extern "C"
