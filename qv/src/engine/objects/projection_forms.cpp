// Forms of a projection that PROJ's WKT1 texts write under a projection
// name of their own, where this library writes the same system with another
// projection or other values: the reader turns them into the library's
// form. The spellings are the projection synonyms of the generated tables
// (tools/gen_builtin_tables.py, PEER_PROJECTION_NAMES), which hand the
// spelling back as the projection's original name.
#include <cmath>
#include <numbers>

#include "qv/src/engine/kinds/parameter_sets.h"
#include "qv/src/engine/objects/parameter_codes.h"
#include "qv/src/engine/objects/projection_names.h"
#include "qv/src/engine/runtime/object_family.h"
#include "qv_datum.h"
#include "qv_geogcs.h"
#include "qv_object.h"
#include "qv_projection.h"
#include "qv_registry.h"
#include "qv_spheroid.h"
#include "qv_string.h"
#include "qv_units.h"

namespace qv::naming {

namespace {

constexpr double kArcSecond = std::numbers::pi / 648000;
// The Belgian Lambert turns its cone by this angle about the apex.
constexpr double kBelgiumRotation = 29.2985 * kArcSecond;

// The parts of the system being read, with the units its parameters are in.
struct system_parts {
  qv_projection *&projection;
  qv_parameter **slots;
  double angular;  // radians per unit of the angular parameters
  double linear;   // metres per unit of the linear ones
  double axis, e2;
  const char *name;      // the system's, under which a missing value is reported
  const char *function;  // the reader's, under which memory is
  qv_err *err;

  qv_parameter *&slot(int32_t code) const { return slots[qv_parmlist_index_from_code(code)]; }
  bool has(int32_t code) const { return slot(code) != nullptr; }
  double value(int32_t code, double absent) const {
    return has(code) ? qv_parameter_value(slot(code)) : absent;
  }
  // False (reported under the system's name) when the form needs a value
  // the text left out.
  bool need(int32_t code) const {
    if (has(code)) return true;
    const qv_parmlist_entry *row = qv_parmlist_from_code(code);
    qv::report_missing_text(name, err, row ? row->name : "");
    return false;
  }
  // The parameter given a new value, made when absent; its spelling, which
  // meant the old value, is dropped.
  bool set(int32_t code, double v) const {
    qv_parameter *&p = slot(code);
    if (!p && !(p = qv_parmlist_parameter_from_code_value(code, v, nullptr))) {
      report_no_memory(err, function);
      return false;
    }
    qv_parameter_value_set(p, v);
    qv_parameter_set_orig_name(p, "");
    return true;
  }
};

// The grid counts west and south from the false origin: the same
// projection with the scale's sign turned (an absent scale is 1).
bool south_orientated(system_parts &s) {
  return s.set(parm::kScaleFactor, -s.value(parm::kScaleFactor, 1.0));
}

// The false origin is where the longitude of origin crosses the standard
// parallel; the library's false northing is the pole's, the false origin's
// less (south pole) or plus (north pole) the parallel's radius a m.
bool polar_by_false_origin(system_parts &s) {
  if (!s.need(parm::kStandardParallel1)) return false;
  const double phi = s.value(parm::kStandardParallel1, 0) * s.angular;
  const double sin_phi = std::sin(phi);
  const double rho = s.axis * std::cos(phi) / std::sqrt(1 - s.e2 * sin_phi * sin_phi) / s.linear;
  const bool north = phi > 0;
  if (north) {
    qv_projection *pole = qv_projlist_projection_from_name("Stereographic_North_Pole", s.err);
    if (!pole) return false;
    // A display name stays with the system's projection; an authority read
    // for the peer's form named its method, not this projection.
    qv_projection_dispname_set(pole, qv_dispname_clone(qv_projection_dispname(s.projection)));
    qv_projection_del(s.projection);
    s.projection = pole;
  }
  const double northing = s.value(parm::kFalseNorthing, 0);
  return s.set(parm::kFalseNorthing, north ? northing + rho : northing - rho);
}

// Lambert's cone turned by a constant angle about its apex is the same
// cone about a meridian moved by that angle over the cone's constant n.
bool belgium(system_parts &s) {
  if (!s.need(parm::kStandardParallel1) || !s.need(parm::kStandardParallel2)) return false;
  const double e = std::sqrt(s.e2);
  auto m_t = [&](double phi, double &m, double &t) {
    const double es = e * std::sin(phi);
    m = std::cos(phi) / std::sqrt(1 - es * es);
    t = std::tan(std::numbers::pi / 4 - phi / 2) / std::pow((1 - es) / (1 + es), e / 2);
  };
  const double phi1 = s.value(parm::kStandardParallel1, 0) * s.angular;
  const double phi2 = s.value(parm::kStandardParallel2, 0) * s.angular;
  double m1, t1, m2, t2;
  m_t(phi1, m1, t1);
  m_t(phi2, m2, t2);
  // One standard parallel: the tangent cone's constant.
  const double n = phi1 == phi2 ? std::sin(phi1)
                                : (std::log(m1) - std::log(m2)) / (std::log(t1) - std::log(t2));
  if (!(std::fabs(n) > 0)) return true;  // no cone: the projection's check refuses the parallels
  const double meridian = s.value(parm::kCentralMeridian, 0);
  return s.set(parm::kCentralMeridian, meridian + kBelgiumRotation / n / s.angular);
}

struct peer_form {
  const char *spelling;
  bool (*turn)(system_parts &);
};
constexpr peer_form kForms[] = {
    {"Transverse_Mercator_South_Orientated", south_orientated},
    {"Polar_Stereographic_(variant_C)", polar_by_false_origin},
    {"Lambert_Conformal_Conic_2SP_Belgium", belgium},
};

const peer_form *form_of(const char *spelling) {
  for (const peer_form &form : kForms)
    if (qv_strcmp_ci(spelling, form.spelling) == 0) return &form;
  return nullptr;
}

void set_spelling(qv_projection *projection, const char *spelling) {
  qv_strncpy(reinterpret_cast<qv_object_header *>(projection)->orig_name, spelling, QV_NAME_SIZE);
}

}  // namespace

void keep_form_spelling(qv_projection *projection, const char *written) {
  if (qv_projection_p(projection) && written && form_of(written)) set_spelling(projection, written);
}

bool settle_read(qv_projection *&projection, const qv_geogcs *geogcs, const qv_linunit *unit,
                 qv_parameter *slots[QV_PARM_SLOTS], const char *name, const char *function,
                 qv_err *err) {
  if (!rekey(qv_projection_code(projection), slots)) {
    report_no_memory(err, function);
    return false;
  }
  // Without its parts the system is refused by its constructor.
  if (!qv_projection_p(projection) || !qv_geogcs_p(geogcs) || !qv_linunit_p(unit)) return true;
  char spelling[QV_NAME_SIZE];
  qv_projection_orig_name(projection, spelling);
  if (!spelling[0]) return true;
  const peer_form *form = form_of(spelling);
  if (!form) return true;
  const qv_spheroid *spheroid = qv_datum_spheroid(qv_geogcs_datum(geogcs));
  const double f = qv_spheroid_flattening(spheroid);
  system_parts parts{projection, slots, qv_angunit_factor(qv_geogcs_unit(geogcs)),
                     qv_linunit_factor(unit), qv_spheroid_axis(spheroid), f * (2 - f), name,
                     function, err};
  if (!form->turn(parts)) return false;
  // The projection is now the library's form, and is written as such.
  set_spelling(projection, "");
  return true;
}

}  // namespace qv::naming
