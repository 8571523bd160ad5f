// Adjusted horizontal coordinate systems, ADJHCS["name",coordsys,HTMETHOD,
// ARRAY,unit,DISPNAME]: a geographic or projected CS carried through a
// parametric method with its coefficients in a stated unit.
#include "qv/src/engine/kinds/child_slots.h"
#include "qv/src/engine/runtime/message_codes.h"
#include "qv/src/engine/runtime/object_family.h"
#include "qv_adjhcs.h"

// Holds a coordinate system, a method, a coefficient array and a unit as one named record, and
// reads, writes, compares, copies and frees it. The kind struct supplies the hooks that the family
// macros are instantiated with, and the extern "C" functions add the constructor, the accessors
// and the text reader. Text passes through the reader, which gathers the children in any order,
// checks that none is missing and hands them to the constructor. The record owns its four children
// once construction succeeds; until then they belong to whoever made the call.
struct qv_adjhcs {
  qv::object_common base;  // authority and metadata stay NULL
  qv_coordsys *coordsys;
  qv_htmethod *htmethod;
  qv_array *array;
  qv_unit *unit;
};

namespace {
// Errors found by the constructor carry this name even when the text reader made the call, because
// the reader passes its own err straight through.
constexpr const char *kNewFunction = "qv_adjhcs_new_errext";
constexpr const char *kReaderFunction = "qv_adjhcs_from_tokens";
}  // namespace

struct adjhcs_kind {
  using record = qv_adjhcs;
  static constexpr uint32_t type_bit = QV_TYPE_ADJHCS;
  static constexpr unsigned members = qv::kNameMember | qv::kDbidMember | qv::kDispnameMember;
  static constexpr const char *kind_name = "adjhcs";
  static constexpr const char *keywords[] = {"adjhcs"};
  // Unlike the other kinds, a missing text is reported under the full reader.
  static constexpr const char *empty_text_function = "qv_adjhcs_from_string_auth_errext";

  // Frees just the four children this kind adds, so a new owned field needs a line here as well as
  // in copy_owned and equal.
  static void delete_children(record &r) {
    qv_coordsys_del(r.coordsys);
    qv_htmethod_del(r.htmethod);
    qv_array_del(r.array);
    qv_unit_del(r.unit);
  }
  // On entry c still holds the source's pointers, and each is overwritten with a clone. All four
  // are replaced before the result is tested, so even after a failed clone no field is left
  // pointing at a child of the source.
  static bool copy_owned(record &c) {
    c.coordsys = qv_coordsys_clone(c.coordsys);
    c.htmethod = qv_htmethod_clone(c.htmethod);
    c.array = qv_array_clone(c.array);
    c.unit = qv_unit_clone(c.unit);
    return c.coordsys && c.htmethod && c.array && c.unit;
  }
  // Names match without regard to case and are tried first, so differing names end the test before
  // any child is visited. The display name takes no part.
  static bool equal(const record &a, const record &b) {
    return qv_strcmp_ci(a.base.hdr.name, b.base.hdr.name) == 0 && qv_coordsys_eq(a.coordsys, b.coordsys) &&
           qv_htmethod_eq(a.htmethod, b.htmethod) && qv_array_eq(a.array, b.array) && qv_unit_eq(a.unit, b.unit);
  }
  static record *from_tokens(const qv_objstring_tokens *t, const char *auth, int start, int *next, qv_err *err) {
    return qv_adjhcs_from_tokens(t, auth, start, next, err);
  }
  // The stored name always, and no authority clause at this level.
  static void write(record &r, const char *auth, int flags, qv::wkt_out &out) {
    // The children get flags derived once from the caller's, while the tail below gets the
    // caller's flags unchanged.
    const int child = qv::child_flags(flags);
    out.header("adjhcs", r.base.hdr.name);
    // The order written is coordinate system, method, array, unit. Each piece receives the buffer
    // position and the room from out, so the lambdas keep no offsets of their own.
    out.piece([&](char *b, int n) { return qv_coordsys_to_string_auth_len(r.coordsys, auth, child, n, b); });
    out.piece([&](char *b, int n) { return qv_htmethod_to_string_auth_len(r.htmethod, auth, child, n, b); });
    out.piece([&](char *b, int n) { return qv_array_to_string_auth_len(r.array, auth, child, n, b); });
    out.piece([&](char *b, int n) { return qv_unit_to_string_auth_len(r.unit, auth, child, n, b); });
    qv::family<adjhcs_kind>::write_tail(r, auth, flags, out);
  }
};

QV_DEFINE_KIND_CORE(adjhcs, adjhcs_kind)
QV_DEFINE_KIND_NAME(adjhcs, adjhcs_kind)
QV_DEFINE_KIND_DBID(adjhcs, adjhcs_kind)
QV_DEFINE_KIND_DISPNAME(adjhcs, adjhcs_kind)

namespace {
using family = qv::family<adjhcs_kind>;
}

extern "C" {

qv_adjhcs *qv_adjhcs_new(const char *name, qv_coordsys *coordsys, qv_htmethod *htmethod, qv_array *array,
                         qv_unit *unit) {
  return qv_adjhcs_new_errext(name, coordsys, htmethod, array, unit, nullptr);
}

qv_adjhcs *qv_adjhcs_new_errext(const char *name, qv_coordsys *coordsys, qv_htmethod *htmethod, qv_array *array,
                                qv_unit *unit, qv_err *err) {
  char cut[QV_NAME_SIZE];
  if (!qv::begin_construction(err, name, cut, kNewFunction)) return nullptr;
  // The first failing test decides the code, and the array is tested before the method: if both
  // are bad, the array's code is reported. Zero means that all four passed.
  const int bad = !qv_coordsys_p(coordsys) ? qv::msg::kCoordsysArgument
                  : !qv_array_p(array)     ? qv::msg::kArrayArgument
                  : !qv_htmethod_p(htmethod) ? qv::msg::kHtmethodArgument
                  : !qv_unit_p(unit)         ? qv::msg::kUnitArgument
                                             : 0;
  if (bad) {
    qv_err_set(err, QV_SEV_ERROR, QV_CAT_ARGUMENT, bad, kNewFunction);
    return nullptr;
  }
  auto *adj = qv::allocate_record<qv_adjhcs>(QV_TYPE_ADJHCS, cut);
  if (!adj) {
    qv::report_no_memory(err, kNewFunction);
    return nullptr;
  }
  // The pointers are stored, not cloned, so the record takes ownership here. On each earlier
  // return nothing has been taken, and the caller must still free the children.
  adj->coordsys = coordsys;
  adj->htmethod = htmethod;
  adj->array = array;
  adj->unit = unit;
  return adj;
}

// The four accessors lend the record's own pointer, which the caller must not free; a handle that
// fails the family's check gives null.
qv_coordsys *qv_adjhcs_coordsys(const qv_adjhcs *adjhcs) { return family::valid(adjhcs) ? adjhcs->coordsys : nullptr; }
qv_htmethod *qv_adjhcs_htmethod(const qv_adjhcs *adjhcs) { return family::valid(adjhcs) ? adjhcs->htmethod : nullptr; }
qv_array *qv_adjhcs_array(const qv_adjhcs *adjhcs) { return family::valid(adjhcs) ? adjhcs->array : nullptr; }
qv_unit *qv_adjhcs_unit(const qv_adjhcs *adjhcs) { return family::valid(adjhcs) ? adjhcs->unit : nullptr; }

qv_adjhcs *qv_adjhcs_from_tokens(const qv_objstring_tokens *tokens, const char *auth_name, int start, int *next,
                                 qv_err *err) {
  qv_err_clear(err);
  qv::clause c;
  if (!qv::begin_clause(tokens, start, next, adjhcs_kind::keywords, 2, kReaderFunction, err, c)) return nullptr;
  // A place is shared by several keywords, so a GEOGCS followed by a PROJCS counts as two
  // coordinate systems, not as one of each. The same holds for ANGUNIT, LINUNIT and UNIT.
  qv::shared_place coordsys{qv::msg::kDuplicateCoordsys, qv::deleter<qv_coordsys_del>};
  qv::shared_place unit{qv::msg::kDuplicateUnit, qv::deleter<qv_unit_del>};
  // One place for the children that several keywords (and readers) give.
  auto shared = [](qv::shared_place &place, const char *keyword, qv::clause_reader read) {
    return qv::child_rule{{keyword, nullptr}, read, place.del, place.duplicate_code, false, qv::take_into_place, &place};
  };
  // The first three entries are read back by index below: 0 is the display name, 1 the method, 2
  // the array. New rules belong after them, or those indices must change too.
  qv::child_rule rules[] = {
      qv::dispname_rule(),
      qv::child<qv_htmethod_from_tokens, qv_htmethod_del>("htmethod", nullptr, qv::msg::kDuplicateHtmethod),
      qv::child<qv_array_from_tokens, qv_array_del>("array", nullptr, qv::msg::kDuplicateArray),
      shared(coordsys, "geogcs", qv::reader<qv_geogcs_from_tokens>),
      shared(coordsys, "projcs", qv::reader<qv_projcs_from_tokens>),
      shared(unit, "angunit", qv::reader<qv_angunit_from_tokens>),
      shared(unit, "linunit", qv::reader<qv_linunit_from_tokens>),
      shared(unit, "unit", qv::reader<qv_unit_from_tokens>),
  };
  // The scan begins after the keyword at start and the name at start + 1.
  bool ok = qv::scan_children(c, start + 2, rules, auth_name, kReaderFunction, err);
  // Children may come in any order, so absence can be judged only after the whole scan. The result
  // is reported only if the scan succeeded, which keeps the scan's own error from being
  // overwritten.
  const int missing = !coordsys.object ? qv::msg::kMissingCoordsys
                      : !rules[1].object  ? qv::msg::kMissingHtmethod
                      : !rules[2].object  ? qv::msg::kMissingArray
                      : !unit.object   ? qv::msg::kMissingUnit
                                          : 0;
  if (ok && missing) {
    qv_err_set(err, QV_SEV_ERROR, QV_CAT_TEXT, missing, kReaderFunction);
    ok = false;
  }
  // The casts go from void pointers to the general types whichever reader made the object, so a
  // geographic or projected system must be usable as a qv_coordsys, and both special units as a
  // qv_unit.
  qv_adjhcs *adj =
      ok ? qv_adjhcs_new_errext(c.token(start + 1), static_cast<qv_coordsys *>(coordsys.object),
                                static_cast<qv_htmethod *>(rules[1].object), static_cast<qv_array *>(rules[2].object),
                                static_cast<qv_unit *>(unit.object), err)
         : nullptr;
  // A failed scan, a missing child and a refused construction all end here, with the children
  // still owned by this function. Those in the shared places need their own deletions besides the
  // ones held by the rules.
  if (!adj) {
    qv::delete_children(rules);
    qv_coordsys_del(static_cast<qv_coordsys *>(coordsys.object));
    qv_unit_del(static_cast<qv_unit *>(unit.object));
    return nullptr;
  }
  // The display name is no constructor argument, so it is attached only after success; before that
  // it is freed along with the rules.
  qv::finish_read(adj->base, "", nullptr, static_cast<qv_dispname *>(rules[0].object));
  return adj;
}

}  // extern "C"
