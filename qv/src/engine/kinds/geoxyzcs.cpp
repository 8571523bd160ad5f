// Geocentric coordinate systems, GEOXYZCS["name",GEOGCS,UNIT,METADATA,
// DISPNAME,AUTHORITY].
#include "qv/src/engine/runtime/message_codes.h"
#include "qv/src/engine/runtime/object_family.h"
#include "qv_geoxyzcs.h"

// Represents a geocentric coordinate system as a name, a geographic system and a linear unit, the
// last two owned by the record. The reader collects child clauses by rule, insists on both
// required children and builds the record through the same checked constructor that direct callers
// use. Display name, metadata and authority are attached only after that, since the constructor
// does not take them. geoxyzcs_kind supplies the copying, comparing, writing and deleting steps
// for the shared family template.
struct qv_geoxyzcs {
  qv::object_common base;
  qv_geogcs *geogcs;
  qv_linunit *unit;
};

namespace {
constexpr const char *kNewFunction = "qv_geoxyzcs_new_errext";
constexpr const char *kReaderFunction = "qv_geoxyzcs_from_tokens";
}  // namespace

struct geoxyzcs_kind {
  using record = qv_geoxyzcs;
  static constexpr uint32_t type_bit = QV_TYPE_GEOXYZCS;
  static constexpr unsigned members = qv::kStandardMembers | qv::kMetadataMember;
  static constexpr const char *kind_name = "geoxyzcs";
  static constexpr const char *keywords[] = {"geoxyzcs"};

  static void delete_children(record &r) {
    qv_geogcs_del(r.geogcs);
    qv_linunit_del(r.unit);
  }
  // Both pointers are replaced before either is tested, so after a failure the copy does not share
  // a child with the source.
  static bool copy_owned(record &c) {
    c.geogcs = qv_geogcs_clone(c.geogcs);
    c.unit = qv_linunit_clone(c.unit);
    return c.geogcs && c.unit;
  }
  // Compares the name without regard to case, then the two children. Optional members are ignored.
  static bool equal(const record &a, const record &b) {
    return qv_strcmp_ci(a.base.hdr.name, b.base.hdr.name) == 0 && qv_geogcs_eq(a.geogcs, b.geogcs) &&
           qv_linunit_eq(a.unit, b.unit);
  }
  static record *from_tokens(const qv_objstring_tokens *t, const char *auth, int start, int *next, qv_err *err) {
    return qv_geoxyzcs_from_tokens(t, auth, start, next, err);
  }
  static void write(record &r, const char *auth, int flags, qv::wkt_out &out) {
    char name[QV_NAME_SIZE];
    // The geographic system and unit get these derived flags; the record's own name and tail get
    // the caller's.
    const int child = qv::child_flags(flags);
    out.header("geoxyzcs", qv::written_name(r.base.hdr, auth, flags, name));
    out.piece([&](char *b, int n) { return qv_geogcs_to_string_auth_len(r.geogcs, auth, child, n, b); });
    out.piece([&](char *b, int n) { return qv_linunit_to_string_auth_len(r.unit, auth, child, n, b); });
    qv::family<geoxyzcs_kind>::write_tail(r, auth, flags, out);
  }
};

QV_DEFINE_KIND_FAMILY(geoxyzcs, geoxyzcs_kind)
QV_DEFINE_KIND_METADATA(geoxyzcs, geoxyzcs_kind)

namespace {
using family = qv::family<geoxyzcs_kind>;
}

extern "C" {

qv_geoxyzcs *qv_geoxyzcs_new(const char *name, qv_geogcs *geogcs, qv_linunit *unit) {
  return qv_geoxyzcs_new_errext(name, geogcs, unit, nullptr);
}

// Adopts the two pointers without copying them. If null is returned, the caller keeps both and has
// to delete them.
qv_geoxyzcs *qv_geoxyzcs_new_errext(const char *name, qv_geogcs *geogcs, qv_linunit *unit, qv_err *err) {
  char cut[QV_NAME_SIZE];
  if (!qv::begin_construction(err, name, cut, kNewFunction)) return nullptr;
  // Tested before the unit, so when both are bad only the geographic system is reported.
  if (!qv_geogcs_p(geogcs)) {
    qv_err_set(err, QV_SEV_ERROR, QV_CAT_ARGUMENT, qv::msg::kGeogcsArgument, kNewFunction);
    return nullptr;
  }
  if (!qv_linunit_p(unit)) {
    qv_err_set(err, QV_SEV_ERROR, QV_CAT_ARGUMENT, qv::msg::kLinunitArgument, kNewFunction);
    return nullptr;
  }
  auto *xyz = qv::allocate_record<qv_geoxyzcs>(QV_TYPE_GEOXYZCS, cut);
  if (!xyz) {
    qv::report_no_memory(err, kNewFunction);
    return nullptr;
  }
  xyz->geogcs = geogcs;
  xyz->unit = unit;
  return xyz;
}

// Borrowed from the record: the pointer is good only while the record lives, and is null for an
// invalid record.
qv_geogcs *qv_geoxyzcs_geogcs(const qv_geoxyzcs *geoxyzcs) {
  return family::valid(geoxyzcs) ? geoxyzcs->geogcs : nullptr;
}

qv_linunit *qv_geoxyzcs_unit(const qv_geoxyzcs *geoxyzcs) { return family::valid(geoxyzcs) ? geoxyzcs->unit : nullptr; }

qv_geoxyzcs *qv_geoxyzcs_from_tokens(const qv_objstring_tokens *tokens, const char *auth_name, int start, int *next,
                                     qv_err *err) {
  qv_err_clear(err);
  qv::clause c;
  if (!qv::begin_clause(tokens, start, next, geoxyzcs_kind::keywords, 2, kReaderFunction, err, c)) return nullptr;
  // The code below picks these rules by number: 0 authority, 1 display name, 2 metadata, 3
  // geographic system, 4 unit. A rule added or moved here means changing those numbers and the
  // casts that go with them.
  qv::child_rule rules[] = {
      qv::authority_rule(),
      qv::dispname_rule(),
      qv::child<qv_metadata_from_tokens, qv_metadata_del>("metadata", nullptr, qv::msg::kDuplicateMetadata),
      qv::child<qv_geogcs_from_tokens, qv_geogcs_del>("geogcs", nullptr, qv::msg::kDuplicateGeogcs),
      qv::child<qv_linunit_from_tokens, qv_linunit_del>("linunit", "unit", qv::msg::kDuplicateLinunit),
  };
  if (!qv::scan_children(c, start + 2, rules, auth_name, kReaderFunction, err)) return nullptr;
  // Only rules 3 and 4 are required. With both absent, the geographic system is the one reported.
  const int missing = !rules[3].object ? qv::msg::kMissingGeogcs : !rules[4].object ? qv::msg::kMissingLinunit : 0;
  if (missing) {
    qv_err_set(err, QV_SEV_ERROR, QV_CAT_TEXT, missing, kReaderFunction);
    qv::delete_children(rules);
    return nullptr;
  }
  char name[QV_NAME_SIZE], orig[QV_NAME_SIZE];
  // Fills two buffers from the name token: name goes to the constructor, and orig is kept for
  // finish_read.
  qv::map_name(QV_TYPE_GEOXYZCS, c.token(start + 1), auth_name, name, orig);
  qv_geoxyzcs *xyz = qv_geoxyzcs_new_errext(name, static_cast<qv_geogcs *>(rules[3].object),
                                            static_cast<qv_linunit *>(rules[4].object), err);
  if (!xyz) {
    // The constructor took nothing, so all objects read, optional ones included, are still held by
    // the rules and are deleted together.
    qv::delete_children(rules);
    return nullptr;
  }
  // From here the record owns the objects of rules 3 and 4, so the rules must not be deleted any
  // more. The three optional objects may be null if their clauses were absent.
  qv::finish_read(xyz->base, orig, static_cast<qv_authority *>(rules[0].object),
                  static_cast<qv_dispname *>(rules[1].object), static_cast<qv_metadata *>(rules[2].object));
  return xyz;
}

}  // extern "C"
