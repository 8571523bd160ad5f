// The geographic coordinate system: datum, prime meridian, angular unit
// and optional metadata, each owned.
// GEOGCS["name", DATUM[...], PRIMEM[...], UNIT[...], METADATA?, DISPNAME?, AUTHORITY?]
#include <numbers>

#include "kind_support.h"
#include "qv_geogcs.h"

// Builds, reads, writes, copies and compares geographic coordinate systems, each a name with three
// children that the record owns. Text enters through qv_geogcs_from_tokens, which collects the
// child clauses in a rule table, checks that the required ones are there and hands them to
// qv_geogcs_new_errext, the constructor that callers with ready-made objects use too. geogcs_kind
// supplies the steps that the shared family template needs for this kind. Children pass to the
// record only when construction succeeds, so until then they belong to whoever made them.
struct qv_geogcs {
  qv::object_common base;
  qv_datum *datum;      // owned, required
  qv_primem *primem;    // owned, required
  qv_angunit *angunit;  // owned, required
};

namespace {

using namespace qv::kinds;

constexpr const char *kNewFunction = "qv_geogcs_new_errext";
constexpr const char *kReaderFunction = "qv_geogcs_from_tokens";

// A copy built from cloned children, which it adopts; on failure they are
// deleted.
qv_geogcs *build(const char *name, qv_datum *datum, qv_primem *primem, qv_angunit *unit) {
  // A failed constructor leaves its arguments alone, so the clones would leak if they were not
  // deleted below.
  qv_geogcs *copy = qv_geogcs_new(name, datum, primem, unit);
  if (copy) return copy;
  qv_datum_del(datum);
  qv_primem_del(primem);
  qv_angunit_del(unit);
  return nullptr;
}

// Names that two definitions share: a system read on its own on the
// Greenwich meridian, in this unit and on this datum, is the second one.
struct special_case {
  const char *name;
  // Radians per unit: pi/180 is about 0.0174533, one degree, and pi/200 about 0.0157080, one grad.
  double unit_factor;
  const char *datum;
  const char *renamed;
};
// The names in the first column differ from each other, so at most one row can match and the order
// of rows does not matter.
constexpr special_case kSpecialCases[] = {
    {"GCS_Hong_Kong_1963", std::numbers::pi / 180, "D_Hong_Kong_1963_67", "GCS_Hong_Kong_1963_67"},
    {"GCS_Carthage", std::numbers::pi / 200, "D_Carthage", "GCS_Carthage_Grad"},
    {"GCS_Voirol_1875", std::numbers::pi / 200, "D_Voirol_1875", "GCS_Voirol_1875_Grad"},
    {"GCS_Voirol_1879", std::numbers::pi / 200, "D_Voirol_1879", "GCS_Voirol_1879_Grad"},
};

// Changes the library name alone; the original name in the header stays as read.
// qv_geogcs_from_tokens does not call this, it is reached through the after_read hook, so a GEOGCS
// that a parent clause reads through that function is not renamed here.
void rename_special_cases(qv_geogcs &g) {
  char datum[QV_NAME_SIZE];
  qv_datum_name(g.datum, datum);
  // All four tests must hold. GCS_Carthage on D_Carthage at longitude 0 with a factor of pi/200
  // becomes GCS_Carthage_Grad; the same system with a factor of pi/180 fails the unit test and
  // keeps its name.
  for (const special_case &s : kSpecialCases)
    if (qv_strcmp_ci(g.base.hdr.name, s.name) == 0 &&
        qv::doubles_equal(qv_primem_longitude(g.primem), 0) &&
        qv::doubles_equal(qv_angunit_factor(g.angunit), s.unit_factor) &&
        qv_strcmp_ci(datum, s.datum) == 0) {
      qv::set_text(g.base.hdr.name, sizeof g.base.hdr.name, s.renamed);
      return;
    }
}

}  // namespace

struct geogcs_kind {
  using record = qv_geogcs;
  static constexpr uint32_t type_bit = QV_TYPE_GEOGCS;
  static constexpr unsigned members = qv::kStandardMembers | qv::kMetadataMember;
  static constexpr const char *kind_name = "geogcs";
  static constexpr const char *keywords[] = {"geogcs"};

  static void delete_children(record &r) {
    qv_datum_del(r.datum);
    qv_primem_del(r.primem);
    qv_angunit_del(r.angunit);
  }
  // The copy arrives with the source's child pointers, and each is overwritten by a clone. All
  // three are replaced before any is tested, so even a failed copy no longer points at children of
  // the source.
  static bool copy_owned(record &c) {
    c.datum = qv_datum_clone(c.datum);
    c.primem = qv_primem_clone(c.primem);
    c.angunit = qv_angunit_clone(c.angunit);
    return c.datum && c.primem && c.angunit;
  }
  // Names are compared without regard to case. Display name, metadata and authority take no part,
  // so two systems that differ only in those are equal.
  static bool equal(const record &a, const record &b) {
    return qv_strcmp_ci(a.base.hdr.name, b.base.hdr.name) == 0 && qv_datum_eq(a.datum, b.datum) &&
           qv_primem_eq(a.primem, b.primem) && qv_angunit_eq(a.angunit, b.angunit);
  }
  static record *from_tokens(const qv_objstring_tokens *t, const char *auth, int start, int *next,
                             qv_err *err) {
    return qv_geogcs_from_tokens(t, auth, start, next, err);
  }
  static void after_read(record &r) { rename_special_cases(r); }
  static void write(record &r, const char *auth, int flags, qv::wkt_out &out) {
    char name[QV_NAME_SIZE];
    // The children are written with flags derived from the caller's, while the name and the tail
    // use the caller's flags unchanged.
    int child = qv::child_flags(flags);
    out.header("geogcs", qv::written_name(r.base.hdr, auth, flags, name));
    out.piece(
        [&](char *b, int n) { return qv_datum_to_string_auth_len(r.datum, auth, child, n, b); });
    out.piece(
        [&](char *b, int n) { return qv_primem_to_string_auth_len(r.primem, auth, child, n, b); });
    out.piece([&](char *b, int n) {
      return qv_angunit_to_string_auth_len(r.angunit, auth, child, n, b);
    });
    qv::family<geogcs_kind>::write_tail(r, auth, flags, out);
  }
};

QV_DEFINE_KIND_FAMILY(geogcs, geogcs_kind)
QV_DEFINE_KIND_METADATA(geogcs, geogcs_kind)

namespace {
using family = qv::family<geogcs_kind>;
}  // namespace

extern "C" {

// On success the record keeps the very pointers passed in, not copies, so the caller must no
// longer delete them. On failure nothing has been taken and the caller still owns all three.
qv_geogcs *qv_geogcs_new_errext(const char *name, qv_datum *datum, qv_primem *primem,
                                qv_angunit *unit, qv_err *err) {
  char cut[QV_NAME_SIZE];
  if (!qv::begin_construction(err, name, cut, kNewFunction)) return nullptr;
  // The first bad argument decides the code: if both the datum and the unit are refused,
  // kDatumArgument is reported.
  int missing = !qv_datum_p(datum)     ? kDatumArgument
                : !qv_primem_p(primem) ? kPrimemArgument
                : !qv_angunit_p(unit)  ? kAngunitArgument
                                       : 0;
  if (missing) {
    qv_err_set(err, QV_SEV_ERROR, QV_CAT_ARGUMENT, missing, kNewFunction);
    return nullptr;
  }
  auto *g = new_record<qv_geogcs>(QV_TYPE_GEOGCS, cut, kNewFunction, err);
  if (!g) return nullptr;
  g->datum = datum;
  g->primem = primem;
  g->angunit = unit;
  return g;
}

qv_geogcs *qv_geogcs_new(const char *name, qv_datum *datum, qv_primem *primem, qv_angunit *unit) {
  return qv_geogcs_new_errext(name, datum, primem, unit, nullptr);
}

// The getters lend the record's own child; the caller must not delete it. An invalid record gives
// null.
qv_datum *qv_geogcs_datum(const qv_geogcs *g) { return family::valid(g) ? g->datum : nullptr; }
qv_primem *qv_geogcs_primem(const qv_geogcs *g) { return family::valid(g) ? g->primem : nullptr; }
qv_angunit *qv_geogcs_unit(const qv_geogcs *g) { return family::valid(g) ? g->angunit : nullptr; }

// Copies the system with another angular unit. The given unit is cloned and stays the caller's; if
// it is not a valid unit, the result is a plain clone with the old one. Of the optional members,
// the display name and metadata are carried over, but the authority is not.
qv_geogcs *qv_geogcs_clone_alterunits(const qv_geogcs *g, const qv_angunit *unit) {
  if (!family::valid(g)) return nullptr;
  if (!qv_angunit_p(unit)) return qv_geogcs_clone(g);
  qv_dispname *dispname = qv_dispname_clone(g->base.dispname);
  qv_metadata *metadata = qv_metadata_clone(g->base.metadata);
  qv_geogcs *copy = build(g->base.hdr.name, qv_datum_clone(g->datum), qv_primem_clone(g->primem),
                          qv_angunit_clone(unit));
  // A null clone counts as a failure only where the source had something to clone. The display
  // name and metadata are not yet attached to the copy, so deleting all three here frees nothing
  // twice.
  if (!copy || (g->base.dispname && !dispname) || (g->base.metadata && !metadata)) {
    qv_geogcs_del(copy);
    qv_dispname_del(dispname);
    qv_metadata_del(metadata);
    return nullptr;
  }
  qv::set_text(copy->base.hdr.orig_name, sizeof copy->base.hdr.orig_name, g->base.hdr.orig_name);
  copy->base.dispname = dispname;
  copy->base.metadata = metadata;
  return copy;
}

qv_geogcs *qv_geogcs_from_tokens(const qv_objstring_tokens *tokens, const char *auth_name,
                                 int start, int *next, qv_err *err) {
  qv_err_clear(err);
  qv::clause c;
  if (!qv::begin_clause(tokens, start, next, geogcs_kind::keywords, 2, kReaderFunction, err, c))
    return nullptr;
  // These values index the rules array below, so both must keep the same order.
  enum { kDatum, kPrimem, kUnit, kMetadata, kAuthority, kDispname };
  qv::child_rule rules[] = {
      qv::child<qv_datum_from_tokens, qv_datum_del>("datum", nullptr, kDuplicateDatum),
      qv::child<qv_primem_from_tokens, qv_primem_del>("primem", nullptr, kDuplicatePrimem),
      qv::child<qv_angunit_from_tokens, qv_angunit_del>("angunit", "unit", kDuplicateAngunit),
      qv::child<qv_metadata_from_tokens, qv_metadata_del>("metadata", nullptr, kDuplicateMetadata),
      qv::authority_rule(),
      qv::dispname_rule(),
  };
  // The token at start is the keyword and the one after it the name, so child clauses begin at
  // start + 2.
  if (!qv::scan_children(c, start + 2, rules, auth_name, kReaderFunction, err)) return nullptr;
  // Child clauses may come in any order, so absence can be judged only after the whole scan. With
  // nothing but a UNIT present, the missing datum is what gets reported.
  int missing = !rules[kDatum].object    ? kMissingDatum
                : !rules[kPrimem].object ? kMissingPrimem
                : !rules[kUnit].object   ? kMissingAngunit
                                         : 0;
  if (missing) {
    qv_err_set(err, QV_SEV_ERROR, QV_CAT_TEXT, missing, kReaderFunction);
    // After a good scan the objects in the rules belong to this function, so those that were read
    // must be deleted before giving up.
    qv::delete_children(rules);
    return nullptr;
  }
  char name[QV_NAME_SIZE], orig[QV_NAME_SIZE];
  const char *library = library_name(QV_TYPE_GEOGCS, c.token(start + 1), auth_name, name, orig);
  qv_geogcs *g = qv_geogcs_new_errext(library, static_cast<qv_datum *>(rules[kDatum].object),
                                      static_cast<qv_primem *>(rules[kPrimem].object),
                                      static_cast<qv_angunit *>(rules[kUnit].object), err);
  // g may be null here. It is passed on untested, together with the rules that still hold the
  // objects read.
  return adopt_read(g, orig, rules, kAuthority, kDispname, kMetadata);
}

}  // extern "C"
