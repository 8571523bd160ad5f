// The vertical coordinate system: a datum (vertical or horizontal), the
// parameters Vertical_Shift and Direction, and a linear unit.
// VERTCS["name", DATUM[...] or VDATUM[...], PARAMETER[...]..., UNIT[...],
// METADATA[...], DISPNAME[...], AUTHORITY[...]].
#include "child_slots.h"
#include "qv/src/engine/runtime/object_family.h"
#include "qv_err.h"
#include "qv_vertcs.h"

// Holds a vertical coordinate system as a record that owns its datum, parameters and linear unit,
// and builds, reads, writes, compares and rescales it. The token reader and the unit-changing
// clone both collect children first and then go through qv_vertcs_new_errext, which checks them
// and stores the pointers. Ownership passes to the record only when that constructor succeeds;
// after a failure whoever collected the children must free them. vertcs_kind supplies the hooks
// the shared family code works with.
struct qv_vertcs {
  qv::object_common base;
  qv_hvdatum *datum;                        // owned, required: a datum or a vertical datum
  qv_parameter *parameters[QV_PARM_SLOTS];  // owned, by registry slot
  qv_linunit *unit;                         // owned, required
};

namespace {

using namespace qv::kinds;

constexpr const char *kNewFunction = "qv_vertcs_new_errext";
constexpr const char *kReaderFunction = "qv_vertcs_from_tokens";

// These are indexes into every QV_PARM_SLOTS array here, so they must agree with the slots the
// reader fills.
enum slot : int { kSlotVerticalShift = 0, kSlotDirection = 1 };

// Takes ownership whatever the outcome: the new record keeps the children, or they are freed here.
// Callers can therefore pass fresh clones without keeping track of them.
qv_vertcs *build(const char *name, qv_hvdatum *datum, qv_parameter *const parameters[QV_PARM_SLOTS],
                 qv_linunit *unit) {
  qv_vertcs *v = qv_vertcs_new(name, datum, parameters, unit);
  if (v) return v;
  qv_hvdatum_del(datum);
  qv::delete_parameters(parameters);
  qv_linunit_del(unit);
  return nullptr;
}

struct vertcs_kind {
  using record = qv_vertcs;
  static constexpr uint32_t type_bit = QV_TYPE_VERTCS;
  static constexpr unsigned members = qv::kStandardMembers | qv::kMetadataMember;
  static constexpr const char *kind_name = "vertcs";
  static constexpr const char *keywords[] = {"vertcs"};

  static void delete_children(record &r) {
    qv_hvdatum_del(r.datum);
    qv::delete_parameters(r.parameters);
    qv_linunit_del(r.unit);
  }

  // On entry the fields still point at the source's children. Each is replaced before any result
  // is tested, because an early return would leave the copy sharing a child with the source, and
  // deleting both would free it twice.
  static bool copy_owned(record &c) {
    c.datum = qv_hvdatum_clone(c.datum);
    c.unit = qv_linunit_clone(c.unit);
    const bool parameters = qv::clone_parameters_in_place(c.parameters);
    return c.datum && c.unit && parameters;
  }

  static bool equal(const record &a, const record &b) {
    for (int i = 0; i < QV_PARM_SLOTS; ++i) {
      // A slot empty on both sides counts as equal; when just one side is filled, the null goes to
      // qv_parameter_eq to decide.
      const qv_parameter *pa = a.parameters[i], *pb = b.parameters[i];
      if ((pa || pb) && !qv_parameter_eq(pa, pb)) return false;
    }
    return qv_strcmp_ci(a.base.hdr.name, b.base.hdr.name) == 0 && qv_hvdatum_eq(a.datum, b.datum) &&
           qv_linunit_eq(a.unit, b.unit);
  }

  static record *from_tokens(const qv_objstring_tokens *t, const char *auth, int start, int *next,
                             qv_err *err) {
    return qv_vertcs_from_tokens(t, auth, start, next, err);
  }

  // Children are written in a fixed order: datum, filled parameter slots in index order, unit,
  // then the common tail. The children get flags passed through child_flags, while the name and
  // tail use the caller's flags.
  static void write(record &r, const char *auth, int flags, qv::wkt_out &out) {
    char name[QV_NAME_SIZE];
    out.header("VERTCS", qv::written_name(r.base.hdr, auth, flags, name));
    int child = qv::child_flags(flags);
    out.piece(
        [&](char *b, int n) { return qv_hvdatum_to_string_auth_len(r.datum, auth, child, n, b); });
    for (qv_parameter *p : r.parameters)
      if (p)
        out.piece(
            [&](char *b, int n) { return qv_parameter_to_string_auth_len(p, auth, child, n, b); });
    out.piece(
        [&](char *b, int n) { return qv_linunit_to_string_auth_len(r.unit, auth, child, n, b); });
    qv::family<vertcs_kind>::write_tail(r, auth, flags, out);
  }
};

using family = qv::family<vertcs_kind>;

}  // namespace

QV_DEFINE_KIND_FAMILY(vertcs, vertcs_kind)
QV_DEFINE_KIND_METADATA(vertcs, vertcs_kind)

extern "C" {

qv_vertcs *qv_vertcs_new_errext(const char *name, qv_hvdatum *datum,
                                qv_parameter *const parameters[QV_PARM_SLOTS], qv_linunit *unit,
                                qv_err *err) {
  char cut[QV_NAME_SIZE];
  if (!qv::begin_construction(err, name, cut, kNewFunction)) return nullptr;
  // The first bad argument in this order is the one reported, so a bad datum hides a bad unit.
  // Nothing has been allocated yet, and the caller still owns all it passed.
  int bad = !qv_hvdatum_p(datum)  ? kHvdatumArgument
            : !parameters         ? kParametersArgument
            : !qv_linunit_p(unit) ? kLinunitArgument
                                  : 0;
  if (bad) {
    qv_err_set(err, QV_SEV_ERROR, QV_CAT_ARGUMENT, bad, kNewFunction);
    return nullptr;
  }
  auto *v = new_record<qv_vertcs>(QV_TYPE_VERTCS, cut, kNewFunction, err);
  if (!v) return nullptr;
  v->datum = datum;
  // The pointers move into the record's own array, so the caller's array may go out of scope, but
  // the parameters in it now belong to the record.
  qv::copy_slots(parameters, v->parameters);
  v->unit = unit;
  return v;
}

qv_vertcs *qv_vertcs_new(const char *name, qv_hvdatum *datum,
                         qv_parameter *const parameters[QV_PARM_SLOTS], qv_linunit *unit) {
  return qv_vertcs_new_errext(name, datum, parameters, unit, nullptr);
}

qv_hvdatum *qv_vertcs_hvdatum(const qv_vertcs *v) { return family::valid(v) ? v->datum : nullptr; }
qv_linunit *qv_vertcs_unit(const qv_vertcs *v) { return family::valid(v) ? v->unit : nullptr; }
// Hands out the record's own array, so a change to a slot changes the coordinate system itself.
qv_parameter **qv_vertcs_parameters_ptr(qv_vertcs *v) {
  return family::valid(v) ? v->parameters : nullptr;
}

// The parameters placed in out still belong to v and must not be deleted by the caller. v is
// returned even when it is not valid.
qv_vertcs *qv_vertcs_parameters(qv_vertcs *v, qv_parameter *out[QV_PARM_SLOTS]) {
  qv::copy_slots(family::valid(v) ? v->parameters : nullptr, out);
  return v;
}

// Tells which kind of datum fills the shared field; -1 means an invalid handle or a datum that is
// neither kind.
int qv_vertcs_model(const qv_vertcs *v) {
  if (!family::valid(v)) return -1;
  if (qv_vdatum_p(v->datum)) return QV_VERTCS_MODEL_VDATUM;
  if (qv_datum_p(v->datum)) return QV_VERTCS_MODEL_DATUM;
  return -1;
}

qv_vertcs *qv_vertcs_clone_alterunits(const qv_vertcs *v, const qv_linunit *unit) {
  if (!family::valid(v)) return nullptr;
  // With an unusable unit or an equal factor no value would change, so this is a plain clone. It
  // keeps the old unit object, even if the given one has another name.
  if (!qv_linunit_p(unit) || qv::doubles_equal(qv_linunit_factor(unit), qv_linunit_factor(v->unit)))
    return qv_vertcs_clone(v);
  qv_parameter *parameters[QV_PARM_SLOTS];
  // The clones are scaled, not the originals, so v keeps its values. A shift of 10 with factor 1
  // becomes 10 * (1 / 0.3048), about 32.81, for a unit of factor 0.3048.
  if (!qv::clone_parameters(v->parameters, parameters)) return nullptr;
  // Only the shift is a length; Direction is a sign.
  if (qv_parameter *shift = parameters[kSlotVerticalShift])
    qv_parameter_value_set(
        shift, qv_parameter_value(shift) * (qv_linunit_factor(v->unit) / qv_linunit_factor(unit)));
  // Only the name, datum, parameters and unit go into the new record; the authority, display name
  // and metadata of v are not handed on. build frees the clones if the constructor refuses them.
  return build(v->base.hdr.name, qv_hvdatum_clone(v->datum), parameters, qv_linunit_clone(unit));
}

qv_vertcs *qv_vertcs_from_tokens(const qv_objstring_tokens *tokens, const char *auth_name,
                                 int start, int *next, qv_err *err) {
  qv_err_clear(err);
  qv::clause c;
  if (!qv::begin_clause(tokens, start, next, vertcs_kind::keywords, 2, kReaderFunction, err, c))
    return nullptr;
  qv::parameter_slots slots{QV_TYPE_VERTCS};
  // DATUM and VDATUM (or VERT_DATUM) share the one datum place.
  qv::shared_place datum{kDuplicateHvdatum, qv::deleter<qv_hvdatum_del>};
  // The enumerators must stay in the order of the rules below, since the objects read are fetched
  // by these indexes.
  enum { kAuthority, kDispname, kDatum, kVdatum, kLinunit, kMetadata, kParameter, kRules };
  qv::child_rule rules[kRules] = {
      qv::authority_rule(),
      qv::dispname_rule(),
      {{"datum", nullptr},
       qv::reader<qv_datum_from_tokens>,
       qv::deleter<qv_datum_del>,
       kDuplicateHvdatum,
       false,
       qv::take_into_place,
       &datum},
      {{"vdatum", "vert_datum"},
       qv::reader<qv_vdatum_from_tokens>,
       qv::deleter<qv_vdatum_del>,
       kDuplicateHvdatum,
       false,
       qv::take_into_place,
       &datum},
      qv::child<qv_linunit_from_tokens, qv_linunit_del>("linunit", "unit", kDuplicateLinunit),
      qv::child<qv_metadata_from_tokens, qv_metadata_del>("metadata", nullptr, kDuplicateMetadata),
      qv::parameter_rule(slots),
  };
  bool ok = qv::scan_children(c, start + 2, rules, auth_name, kReaderFunction, err);
  // A failed scan leaves missing at 0, so its own error is not replaced by one about a missing
  // child. The datum is looked up in the shared place, not in the rules, because either of two
  // rules may have filled it.
  int missing = !ok                       ? 0
                : !datum.object           ? kMissingHvdatum
                : !rules[kLinunit].object ? kMissingLinunit
                                          : 0;
  if (missing) qv_err_set(err, QV_SEV_ERROR, QV_CAT_TEXT, missing, kReaderFunction);
  if (ok && !missing) {
    // Reported for the message routine; neither slot takes its default.
    if (!slots.slot[kSlotVerticalShift])
      qv_err_set(err, QV_SEV_WARNING, QV_CAT_TEXT, kMissingVerticalShift, kReaderFunction);
    if (!slots.slot[kSlotDirection])
      qv_err_set(err, QV_SEV_WARNING, QV_CAT_TEXT, kMissingDirection, kReaderFunction);
    char name[QV_NAME_SIZE], orig[QV_NAME_SIZE];
    qv::map_name(QV_TYPE_VERTCS, c.token(start + 1), auth_name, name, orig);
    // The warnings above do not stop construction: a clause without either parameter still gives a
    // record, with those slots empty.
    qv_vertcs *v = qv_vertcs_new_errext(name, static_cast<qv_hvdatum *>(datum.object), slots.slot,
                                        static_cast<qv_linunit *>(rules[kLinunit].object), err);
    if (v) {
      qv::finish_read(v->base, orig, static_cast<qv_authority *>(rules[kAuthority].object),
                      static_cast<qv_dispname *>(rules[kDispname].object),
                      static_cast<qv_metadata *>(rules[kMetadata].object));
      return v;
    }
  }
  // Reached after a failed scan, a missing child or a refused construction. The datum and the
  // parameters are kept outside the rules, so they need their own deletes.
  qv::delete_children(rules);
  qv_hvdatum_del(static_cast<qv_hvdatum *>(datum.object));
  qv::delete_parameters(slots.slot);
  return nullptr;
}

}  // extern "C"
