// The projected coordinate system: construction, its family and its text
// form PROJCS["name", GEOGCS[...], PROJECTION[...], PARAMETER[...]...,
// UNIT[...], METADATA[...], DISPNAME[...], AUTHORITY[...]].
#include "child_slots.h"
#include "qv/src/engine/objects/projection_names.h"
#include "projcs_record.h"
#include "qv_err.h"

namespace {

using namespace qv::kinds;

constexpr const char *kNewFunction = "qv_projcs_new_errext";
constexpr const char *kReaderFunction = "qv_projcs_from_tokens";

struct projcs_kind {
  using record = qv_projcs;
  static constexpr uint32_t type_bit = QV_TYPE_PROJCS;
  static constexpr unsigned members = qv::kStandardMembers | qv::kMetadataMember;
  static constexpr const char *kind_name = "projcs";
  static constexpr const char *keywords[] = {"projcs"};

  // Must run while the record still passes as a projected CS: qv_projcs_unload_constants checks
  // the type and would otherwise return without releasing the constants.
  static void delete_children(record &r) {
    qv_projcs_unload_constants(&r);
    qv_geogcs_del(r.geogcs);
    qv_projection_del(r.projection);
    qv::delete_parameters(r.parameters);
    qv_linunit_del(r.linunit);
  }

  // Loaded constants stay with the source: the copy loads its own.
  static bool copy_owned(record &c) {
    c.constants = nullptr;
    c.constants_status = QV_CONSTANTS_NOT_LOADED;
    // On entry c still holds the source's pointers. Each one is replaced before any result is
    // tested, so after a failed clone c has only its own objects or NULL and deleting it cannot
    // touch the source's children.
    c.geogcs = qv_geogcs_clone(c.geogcs);
    c.projection = qv_projection_clone(c.projection);
    c.linunit = qv_linunit_clone(c.linunit);
    // Kept in a variable because inside the && chain below it would be skipped after an earlier
    // failure, leaving the source's parameters in c.
    const bool parameters = qv::clone_parameters_in_place(c.parameters);
    return c.geogcs && c.projection && c.linunit && parameters;
  }

  // qv_projcs_eqnn compares everything but the name; this adds the name without regard to case, so
  // "Zone_1" and "ZONE_1" can be equal while "Zone_1" and "Zone_2" cannot.
  static bool equal(const record &a, const record &b) {
    return qv_projcs_eqnn(&a, &b) && qv_strcmp_ci(a.base.hdr.name, b.base.hdr.name) == 0;
  }

  static record *from_tokens(const qv_objstring_tokens *t, const char *auth, int start, int *next,
                             qv_err *err) {
    return qv_projcs_from_tokens(t, auth, start, next, err);
  }

  static void write(record &r, const char *auth, int flags, qv::wkt_out &out);

  // qv_projcs_from_tokens does not apply this correction itself, so a caller that uses it directly
  // gets the scale factor as written.
  static void after_read(record &r) { qv::projcs::british_national_grid(r); }
};

using family = qv::family<projcs_kind>;

void projcs_kind::write(record &r, const char *auth, int flags, qv::wkt_out &out) {
  char name[QV_NAME_SIZE];
  out.header("PROJCS", qv::written_name(r.base.hdr, auth, flags, name));
  // Lives until write returns, so it spans the children and the tail but not the header, which is
  // already out.
  const qv::naming::writing_scope naming(qv_projection_code(r.projection), r.parameters, auth, flags);
  int child = qv::child_flags(flags);
  out.piece(
      [&](char *b, int n) { return qv_geogcs_to_string_auth_len(r.geogcs, auth, child, n, b); });
  // The lambdas receive the buffer first and the length second, while the to_string functions take
  // them the other way round.
  out.piece([&](char *b, int n) {
    return qv_projection_to_string_auth_len(r.projection, auth, child, n, b);
  });
  // Parameters come out in slot order, not in the order in which they were given or read; empty
  // slots are left out.
  for (qv_parameter *p : r.parameters)
    if (p)
      out.piece(
          [&](char *b, int n) { return qv_parameter_to_string_auth_len(p, auth, child, n, b); });
  out.piece(
      [&](char *b, int n) { return qv_linunit_to_string_auth_len(r.linunit, auth, child, n, b); });
  family::write_tail(r, auth, flags, out);
}

}  // namespace

// Differs from qv_projcs_new in ownership: the children are consumed either way, stored on success
// and deleted on failure. Callers may therefore pass fresh clones straight in and need no cleanup.
// The parameters array itself stays the caller's; only the objects in it are taken.
qv_projcs *qv::projcs::build(const char *name, qv_geogcs *geogcs, qv_projection *projection,
                             qv_parameter *const parameters[QV_PARM_SLOTS], qv_linunit *unit) {
  qv_projcs *pcs = qv_projcs_new(name, geogcs, projection, parameters, unit);
  if (pcs) return pcs;
  qv_geogcs_del(geogcs);
  qv_projection_del(projection);
  qv::delete_parameters(parameters);
  qv_linunit_del(unit);
  return nullptr;
}

QV_DEFINE_KIND_FAMILY(projcs, projcs_kind)
QV_DEFINE_KIND_METADATA(projcs, projcs_kind)

extern "C" {

// Takes over the geographic CS, projection, parameters and unit only when it succeeds. After a
// NULL result they still belong to the caller, which is what build and qv_projcs_from_tokens rely
// on when they delete them.
qv_projcs *qv_projcs_new_errext(const char *name, qv_geogcs *geogcs, qv_projection *projection,
                                qv_parameter *const parameters[QV_PARM_SLOTS], qv_linunit *unit,
                                qv_err *err) {
  char cut[QV_NAME_SIZE];
  if (!qv::begin_construction(err, name, cut, kNewFunction)) return nullptr;
  int bad = !qv_geogcs_p(geogcs)           ? kGeogcsArgument
            : !qv_projection_p(projection) ? kProjectionArgument
            : !parameters                  ? kParametersArgument
                                           : 0;
  // The unit is tested last, so with both a required parameter and the unit missing it is the
  // parameter that gets reported.
  if (!bad) {
    // The projection's registry row decides which parameters it needs; it
    // reports under the projected CS's name.
    if (!qv_projection_valid(parameters, cut, qv_projection_code(projection), err)) return nullptr;
    if (!qv_linunit_p(unit)) bad = kLinunitArgument;
  }
  if (bad) {
    qv_err_set(err, QV_SEV_ERROR, QV_CAT_ARGUMENT, bad, kNewFunction);
    return nullptr;
  }
  auto *pcs = new_record<qv_projcs>(QV_TYPE_PROJCS, cut, kNewFunction, err);
  if (!pcs) return nullptr;
  pcs->geogcs = geogcs;
  pcs->projection = projection;
  // Copies the sixteen pointers, not the objects, so the caller's array may go away afterwards but
  // its parameters now belong to pcs.
  qv::copy_slots(parameters, pcs->parameters);
  pcs->linunit = unit;
  // Nothing is computed at construction; qv_projcs_load_constants does it on request and records
  // the outcome here.
  pcs->constants_status = QV_CONSTANTS_NOT_LOADED;
  return pcs;
}

qv_projcs *qv_projcs_new(const char *name, qv_geogcs *geogcs, qv_projection *projection,
                         qv_parameter *const parameters[QV_PARM_SLOTS], qv_linunit *unit) {
  return qv_projcs_new_errext(name, geogcs, projection, parameters, unit, nullptr);
}

// This and the next accessors lend the child: it stays owned by pcs and must not be deleted by the
// caller.
qv_geogcs *qv_projcs_geogcs(const qv_projcs *pcs) {
  return family::valid(pcs) ? pcs->geogcs : nullptr;
}
qv_projection *qv_projcs_projection(const qv_projcs *pcs) {
  return family::valid(pcs) ? pcs->projection : nullptr;
}
qv_linunit *qv_projcs_unit(const qv_projcs *pcs) {
  return family::valid(pcs) ? pcs->linunit : nullptr;
}
// Gives the record's own array, so a change made through it changes pcs. Constants that are
// already loaded do not follow; call qv_projcs_unload_constants so that the next load computes
// them from the new values.
qv_parameter **qv_projcs_parameters_ptr(qv_projcs *pcs) {
  return family::valid(pcs) ? pcs->parameters : nullptr;
}

// Fills out with borrowed pointers, not clones, and returns pcs as it came, even when it is not a
// projected CS.
qv_projcs *qv_projcs_parameters(qv_projcs *pcs, qv_parameter *out[QV_PARM_SLOTS]) {
  qv::copy_slots(family::valid(pcs) ? pcs->parameters : nullptr, out);
  return pcs;
}

qv_projcs *qv_projcs_from_tokens(const qv_objstring_tokens *tokens, const char *auth_name,
                                 int start, int *next, qv_err *err) {
  qv_err_clear(err);
  qv::clause c;
  const char *keywords[] = {"projcs"};
  if (!qv::begin_clause(tokens, start, next, keywords, 2, kReaderFunction, err, c)) return nullptr;
  // Parameters are gathered here by slot and not in a rule's object, hence their separate deletion
  // at the end.
  qv::parameter_slots slots{QV_TYPE_PROJCS};
  // The enumerators index the rules array and must keep the order of its initializers; kRules is
  // its size.
  enum { kAuthority, kDispname, kGeogcs, kProjection, kLinunit, kMetadata, kParameter, kRules };
  qv::child_rule rules[kRules] = {
      qv::authority_rule(),
      qv::dispname_rule(),
      qv::child<qv_geogcs_from_tokens, qv_geogcs_del>("geogcs", nullptr, kDuplicateGeogcs),
      qv::child<qv_projection_from_tokens, qv_projection_del>("projection", nullptr, kDuplicateProjection),
      qv::child<qv_linunit_from_tokens, qv_linunit_del>("linunit", "unit", kDuplicateLinunit),
      qv::child<qv_metadata_from_tokens, qv_metadata_del>("metadata", nullptr, kDuplicateMetadata),
      qv::parameter_rule(slots),
  };
  bool ok = qv::scan_children(c, start + 2, rules, auth_name, kReaderFunction, err);
  // After a failed scan missing stays 0, so the report made by the scan is not replaced by one
  // about an absent child.
  int missing = !ok                          ? 0
                : !rules[kGeogcs].object     ? kMissingGeogcs
                : !rules[kProjection].object ? kMissingProjection
                : !rules[kLinunit].object    ? kMissingLinunit
                                             : 0;
  if (missing) qv_err_set(err, QV_SEV_ERROR, QV_CAT_TEXT, missing, kReaderFunction);
  // A spelling that means another of the projection's parameters (PROJ's
  // Latitude_Of_Center for Lambert azimuthal's origin) is that parameter,
  // and a peer's form of a projection becomes the library's.
  if (ok && !missing) {
    auto *projection = static_cast<qv_projection *>(rules[kProjection].object);
    ok = qv::naming::settle_read(projection, static_cast<qv_geogcs *>(rules[kGeogcs].object),
                                 static_cast<qv_linunit *>(rules[kLinunit].object), slots.slot,
                                 c.token(start + 1), kReaderFunction, err);
    // Written back so that both the construction and the cleanup below use the pointer settle_read
    // left, which need not be the one that was read.
    rules[kProjection].object = projection;
  }
  qv_projcs *pcs = nullptr;
  if (ok && !missing) {
    char name[QV_NAME_SIZE], orig[QV_NAME_SIZE];
    qv::map_name(QV_TYPE_PROJCS, c.token(start + 1), auth_name, name, orig);
    pcs = qv_projcs_new_errext(name, static_cast<qv_geogcs *>(rules[kGeogcs].object),
                               static_cast<qv_projection *>(rules[kProjection].object), slots.slot,
                               static_cast<qv_linunit *>(rules[kLinunit].object), err);
    // On success pcs owns the children, so the function must return before the cleanup below; the
    // authority, display name and metadata are handed over by finish_read.
    if (pcs) {
      qv::finish_read(pcs->base, orig, static_cast<qv_authority *>(rules[kAuthority].object),
                      static_cast<qv_dispname *>(rules[kDispname].object),
                      static_cast<qv_metadata *>(rules[kMetadata].object));
      return pcs;
    }
  }
  // Common exit of the failures after the clause has begun: whatever was read still belongs to
  // this function, including the case where the constructor refused it.
  qv::delete_children(rules);
  qv::delete_parameters(slots.slot);
  return nullptr;
}

}  // extern "C"
