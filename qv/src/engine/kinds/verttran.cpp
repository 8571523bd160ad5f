// Vertical transformations, VERTTRAN["name",coordsys,VERTCS,VERTCS,VTMETHOD,
// PARAMETER...,METADATA,DISPNAME,AUTHORITY], and the grid constants they
// load on demand.
#include <climits>
#include <cmath>

#include "qv/src/engine/kinds/child_slots.h"
#include "qv/src/engine/runtime/message_codes.h"
#include "qv/src/engine/runtime/object_family.h"
#include "qv_registry.h"
#include "qv_verttran.h"

// Joins two vertical coordinate systems, a method and its parameters into a transformation, and
// manages the constants that the method may need. Reading collects the children and passes them to
// qv_verttran_new_errext, which checks them against the method before the record takes ownership.
// Constants are not loaded at construction; the load functions fetch them through the method's own
// function and record the outcome in constants_status. That status decides whether a later load
// call does any work, and qv_verttran_unload_constants resets it.
struct qv_verttran {
  qv::object_common base;
  qv_coordsys *coordsys;  // may be NULL
  qv_vertcs *vertcs1;
  qv_vertcs *vertcs2;
  qv_vtmethod *vtmethod;
  qv_parameter *parameters[QV_PARM_SLOTS];
  // Owned; set only after a loader reports QV_CONSTANTS_LOADED, and null again after unloading.
  qv_constants *constants;
  // Remembers the last load result, failures included, so that repeated calls do not repeat the
  // work.
  int32_t constants_status;
};

namespace {

constexpr const char *kNewFunction = "qv_verttran_new_errext";
constexpr const char *kReaderFunction = "qv_verttran_from_tokens";
constexpr int kInterpolationSlot = 12;

// Compares slot by slot, so the same parameter in a different slot does not match. Slots empty on
// both sides are equal.
bool parameters_equal(qv_parameter *const a[QV_PARM_SLOTS], qv_parameter *const b[QV_PARM_SLOTS]) {
  for (int i = 0; i < QV_PARM_SLOTS; ++i)
    if ((a[i] || b[i]) && !qv_parameter_eq(a[i], b[i])) return false;
  return true;
}

// The slot-12 value as the loaders take it: truncated, saturated at the int
// range, NaN as INT_MAX.
int interpolation_type(const qv_parameter *parameter) {
  if (!parameter) return 0;
  const double v = qv_parameter_value(parameter);
  // Converting a double outside the int range is undefined in C++, so the limits are tested before
  // the cast. NaN fails every ordered comparison and needs its own test. 2.9 gives 2, -1.5 gives
  // -1, and an absent parameter gave 0 above.
  if (std::isnan(v) || v >= static_cast<double>(INT_MAX)) return INT_MAX;
  if (v <= static_cast<double>(INT_MIN)) return INT_MIN;
  return static_cast<int>(v);
}

// The first VERTCS child is the source, the second the target; a third is
// a duplicate.
struct vertcs_pair {
  qv_vertcs *vertcs[2] = {nullptr, nullptr};
};

// Fills the first free place, so the order in the text decides which is source and which is
// target. With both places taken, the third object has no owner and is deleted here before the
// error is set.
bool take_vertcs(void *context, void *object, const char *function, qv_err *err) {
  auto &pair = static_cast<vertcs_pair *>(context)->vertcs;
  auto *v = static_cast<qv_vertcs *>(object);
  for (qv_vertcs *&place : pair)
    if (!place) {
      place = v;
      return true;
    }
  qv_vertcs_del(v);
  qv_err_set(err, QV_SEV_ERROR, QV_CAT_TEXT, qv::msg::kDuplicateVertcs, function);
  return false;
}

}  // namespace

struct verttran_kind {
  using record = qv_verttran;
  static constexpr uint32_t type_bit = QV_TYPE_VERTTRAN;
  static constexpr unsigned members = qv::kStandardMembers | qv::kMetadataMember;
  static constexpr const char *kind_name = "verttran";
  static constexpr const char *keywords[] = {"verttran"};

  static void delete_children(record &r) {
    // Must come first: unloading looks up the unload function through r.vtmethod, which is deleted
    // below.
    qv_verttran_unload_constants(&r);
    qv_coordsys_del(r.coordsys);
    qv_vertcs_del(r.vertcs1);
    qv_vertcs_del(r.vertcs2);
    qv_vtmethod_del(r.vtmethod);
    qv::delete_parameters(r.parameters);
  }
  // The copy starts without constants.
  static bool copy_owned(record &c) {
    // The copied pointer still refers to the source's constants. Keeping it would make both
    // records delete the same object.
    c.constants = nullptr;
    c.constants_status = QV_CONSTANTS_NOT_LOADED;
    // A null coordinate system is allowed, so a null after cloning means failure only if there was
    // one before. All the clones are made before any is tested, so no field is left pointing at a
    // child of the source.
    const bool had_coordsys = c.coordsys != nullptr;
    c.coordsys = qv_coordsys_clone(c.coordsys);
    c.vertcs1 = qv_vertcs_clone(c.vertcs1);
    c.vertcs2 = qv_vertcs_clone(c.vertcs2);
    c.vtmethod = qv_vtmethod_clone(c.vtmethod);
    const bool parameters = qv::clone_parameters_in_place(c.parameters);
    return (c.coordsys || !had_coordsys) && c.vertcs1 && c.vertcs2 && c.vtmethod && parameters;
  }
  // Whether constants are loaded plays no part, so loading them does not make a transformation
  // differ from its clone. Two absent coordinate systems match without a call to qv_coordsys_eq.
  static bool equal(const record &a, const record &b) {
    return parameters_equal(a.parameters, b.parameters) &&
           ((!a.coordsys && !b.coordsys) || qv_coordsys_eq(a.coordsys, b.coordsys)) &&
           qv_strcmp_ci(a.base.hdr.name, b.base.hdr.name) == 0 && qv_vertcs_eq(a.vertcs1, b.vertcs1) &&
           qv_vertcs_eq(a.vertcs2, b.vertcs2) && qv_vtmethod_eq(a.vtmethod, b.vtmethod);
  }
  static record *from_tokens(const qv_objstring_tokens *t, const char *auth, int start, int *next, qv_err *err) {
    return qv_verttran_from_tokens(t, auth, start, next, err);
  }
  static void write(record &r, const char *auth, int flags, qv::wkt_out &out) {
    char name[QV_NAME_SIZE];
    const int child = qv::child_flags(flags);
    out.header("verttran", qv::written_name(r.base.hdr, auth, flags, name));
    if (r.coordsys)
      out.piece([&](char *b, int n) { return qv_coordsys_to_string_auth_len(r.coordsys, auth, child, n, b); });
    // The source is written before the target because take_vertcs tells them apart only by order;
    // swapping these two lines would reverse the transformation when it is read back.
    out.piece([&](char *b, int n) { return qv_vertcs_to_string_auth_len(r.vertcs1, auth, child, n, b); });
    out.piece([&](char *b, int n) { return qv_vertcs_to_string_auth_len(r.vertcs2, auth, child, n, b); });
    out.piece([&](char *b, int n) { return qv_vtmethod_to_string_auth_len(r.vtmethod, auth, child, n, b); });
    for (qv_parameter *p : r.parameters)
      if (p) out.piece([&](char *b, int n) { return qv_parameter_to_string_auth_len(p, auth, child, n, b); });
    qv::family<verttran_kind>::write_tail(r, auth, flags, out);
  }
};

QV_DEFINE_KIND_FAMILY(verttran, verttran_kind)
QV_DEFINE_KIND_METADATA(verttran, verttran_kind)

namespace {
using family = qv::family<verttran_kind>;
}

extern "C" {

qv_verttran *qv_verttran_new(const char *name, qv_coordsys *coordsys, qv_vertcs *vertcs1, qv_vertcs *vertcs2,
                             qv_vtmethod *vtmethod, qv_parameter *const parameters[QV_PARM_SLOTS]) {
  return qv_verttran_new_errext(name, coordsys, vertcs1, vertcs2, vtmethod, parameters, nullptr);
}

// On success the record owns all the objects passed in; on failure they stay with the caller, as
// the cleanup in qv_verttran_from_tokens relies on. The checks run from simple handle tests to
// those that depend on the method, and memory is allocated only after all have passed.
qv_verttran *qv_verttran_new_errext(const char *name, qv_coordsys *coordsys, qv_vertcs *vertcs1,
                                    qv_vertcs *vertcs2, qv_vtmethod *vtmethod,
                                    qv_parameter *const parameters[QV_PARM_SLOTS], qv_err *err) {
  char cut[QV_NAME_SIZE];
  if (!qv::begin_construction(err, name, cut, kNewFunction)) return nullptr;
  // A null coordinate system passes this test, because only the method can say whether one is
  // required.
  const int bad = coordsys && !qv_coordsys_p(coordsys) ? qv::msg::kCoordsysArgument
                  : !qv_vertcs_p(vertcs1)              ? qv::msg::kVertcs1Argument
                  : !qv_vertcs_p(vertcs2)              ? qv::msg::kVertcs2Argument
                  : !parameters                        ? qv::msg::kParametersArgument
                  : !qv_vtmethod_p(vtmethod)           ? qv::msg::kVtmethodArgument
                                                       : 0;
  if (bad) {
    qv_err_set(err, QV_SEV_ERROR, QV_CAT_ARGUMENT, bad, kNewFunction);
    return nullptr;
  }
  // A nonzero type makes the coordinate system mandatory and its type must match exactly. Zero
  // means that the method asks for none, and one that was given is still stored.
  if (const int needed = qv_vtmethod_coordsys_type(vtmethod)) {
    if (!coordsys) {
      qv_err_set(err, QV_SEV_ERROR, QV_CAT_ARGUMENT, qv::msg::kCoordsysArgument, kNewFunction);
      return nullptr;
    }
    if (qv_coordsys_type(coordsys) != static_cast<uint32_t>(needed)) {
      qv_err_arg(err, QV_SEV_ERROR, QV_CAT_ARGUMENT, qv::msg::kInvalidCoordsysType, kNewFunction, 'x', needed);
      return nullptr;
    }
  }
  // The method check works on this local array, and the record is filled from it afterwards, so
  // the caller's array of pointers is not altered.
  qv_parameter *slots[QV_PARM_SLOTS];
  qv::copy_slots(parameters, slots);
  if (!qv_vtmethod_valid(slots, cut, qv_vtmethod_code(vtmethod), err)) return nullptr;
  auto *vt = qv::allocate_record<qv_verttran>(QV_TYPE_VERTTRAN, cut);
  if (!vt) {
    qv::report_no_memory(err, kNewFunction);
    return nullptr;
  }
  vt->coordsys = coordsys;
  vt->vertcs1 = vertcs1;
  vt->vertcs2 = vertcs2;
  vt->vtmethod = vtmethod;
  qv::copy_slots(slots, vt->parameters);
  return vt;
}

// The pointers from these accessors still belong to the transformation and last no longer than it
// does.
qv_coordsys *qv_verttran_coordsys(const qv_verttran *vt) { return family::valid(vt) ? vt->coordsys : nullptr; }
qv_vertcs *qv_verttran_vertcs1(const qv_verttran *vt) { return family::valid(vt) ? vt->vertcs1 : nullptr; }
qv_vertcs *qv_verttran_vertcs2(const qv_verttran *vt) { return family::valid(vt) ? vt->vertcs2 : nullptr; }
qv_vtmethod *qv_verttran_vtmethod(const qv_verttran *vt) { return family::valid(vt) ? vt->vtmethod : nullptr; }
// This is the live array: replacing a parameter here affects later loads and qv_verttran_usable,
// but does not discard constants already loaded.
qv_parameter **qv_verttran_parameters_ptr(qv_verttran *vt) { return family::valid(vt) ? vt->parameters : nullptr; }

// Fills the caller's array with pointers the transformation still owns, unlike
// qv_verttran_parameters_ptr, which exposes the array itself.
qv_verttran *qv_verttran_parameters(qv_verttran *vt, qv_parameter *out[QV_PARM_SLOTS]) {
  qv::copy_slots(family::valid(vt) ? vt->parameters : nullptr, out);
  return vt;
}

int qv_verttran_load_constants(qv_verttran *vt, int in_memory) {
  return qv_verttran_load_constants_with_extent(vt, in_memory, nullptr);
}

// Returns 1 when the transformation can go on, with constants loaded or none needed, and 0
// otherwise. Once an outcome is recorded, a call with a different extent or in_memory value gets
// that same outcome until the constants are unloaded.
int qv_verttran_load_constants_with_extent(qv_verttran *vt, int in_memory, const qv_gcs_extent *extent) {
  if (!family::valid(vt)) return 0;
  switch (vt->constants_status) {
    case QV_CONSTANTS_FAILED:
    case QV_CONSTANTS_OUTSIDE:
      return 0;  // not tried again until unloaded
    case QV_CONSTANTS_LOADED:
    case QV_CONSTANTS_NOT_NEEDED:
      return 1;
    default:
      break;
  }
  // A method without a load function needs no constants. This is recorded as its own status, so
  // the call succeeds although vt->constants stays null.
  qv_vtm_load_fn load = qv_vtmethod_constfunc(vt->vtmethod);
  if (!load) {
    vt->constants_status = QV_CONSTANTS_NOT_NEEDED;
    return 1;
  }
  qv_constants *constants = qv_constants_new();
  if (!constants) {
    // Running out of memory is remembered as well: the next call returns 0 at once unless the
    // constants are unloaded first.
    vt->constants_status = QV_CONSTANTS_FAILED;
    return 0;
  }
  char dataset[QV_NAME_SIZE];
  qv_parameter_name(vt->parameters[QV_PARM_DATASET_SLOT], dataset);  // "" when the slot is empty
  // The loader fills the new object and gets the dataset name and interpolation type from the
  // parameter slots as they are now, so later changes to those slots have no effect on loaded
  // constants.
  const int status = load(constants, dataset, interpolation_type(vt->parameters[kInterpolationSlot]), in_memory,
                          extent);
  // The loader's status is stored before it is tested, so that QV_CONSTANTS_OUTSIDE stays distinct
  // from QV_CONSTANTS_FAILED for qv_verttran_constants_status. The object is kept only on success.
  vt->constants_status = status;
  if (status != QV_CONSTANTS_LOADED) {
    qv_constants_del(constants);
    return 0;
  }
  vt->constants = constants;
  return 1;
}

// Returns the record to the not-loaded state, which also clears a remembered failure and so allows
// another attempt.
qv_verttran *qv_verttran_unload_constants(qv_verttran *vt) {
  if (!family::valid(vt)) return vt;
  // The method's function runs while the constants object still exists; deleting the object first
  // would hand it a dangling pointer.
  if (qv_unload_fn unload = qv_vtmethod_unloadfunc(vt->vtmethod)) unload(vt->constants);
  qv_constants_del(vt->constants);
  vt->constants = nullptr;
  vt->constants_status = QV_CONSTANTS_NOT_LOADED;
  return vt;
}

// Tests the pointer, not the status, so a method that needs no constants gives 0 here although
// loading it returns 1.
int qv_verttran_isconstloaded(const qv_verttran *vt) { return family::valid(vt) && vt->constants ? 1 : 0; }
int qv_verttran_constants_status(const qv_verttran *vt) { return family::valid(vt) ? vt->constants_status : 0; }
qv_constants *qv_verttran_constants(const qv_verttran *vt) { return family::valid(vt) ? vt->constants : nullptr; }

// Asks the method about the parameters without loading anything; a method with no such function
// counts as usable.
int qv_verttran_usable(const qv_verttran *vt) {
  if (!family::valid(vt)) return 0;
  qv_parameters_usable_fn usable = qv_vtmethlist_get_usablefunc(vt->vtmethod);
  return usable ? usable(vt->parameters) : 1;
}

qv_verttran *qv_verttran_from_tokens(const qv_objstring_tokens *tokens, const char *auth_name, int start, int *next,
                                     qv_err *err) {
  qv_err_clear(err);
  qv::clause c;
  if (!qv::begin_clause(tokens, start, next, verttran_kind::keywords, 2, kReaderFunction, err, c)) return nullptr;
  // GEOGCS and PROJCS both deliver into this one place, so a clause holding one of each is
  // reported as a duplicate.
  qv::shared_place coordsys{qv::msg::kDuplicateCoordsys, qv::deleter<qv_coordsys_del>};
  vertcs_pair vertcs;
  qv::parameter_slots parameters{QV_TYPE_VERTTRAN};
  // The order matters: authority, display name, metadata and method are fetched below as rules[0]
  // to rules[3]. A rule added ahead of them would shift those indexes and make the casts wrong.
  qv::child_rule rules[] = {
      qv::authority_rule(),
      qv::dispname_rule(),
      qv::child<qv_metadata_from_tokens, qv_metadata_del>("metadata", nullptr, qv::msg::kDuplicateMetadata),
      qv::child<qv_vtmethod_from_tokens, qv_vtmethod_del>("vtmethod", nullptr, qv::msg::kDuplicateVtmethod),
      qv::child_rule{{"geogcs", nullptr}, qv::reader<qv_geogcs_from_tokens>, qv::deleter<qv_coordsys_del>,
                     qv::msg::kDuplicateCoordsys, false, qv::take_into_place, &coordsys},
      qv::child_rule{{"projcs", nullptr}, qv::reader<qv_projcs_from_tokens>, qv::deleter<qv_coordsys_del>,
                     qv::msg::kDuplicateCoordsys, false, qv::take_into_place, &coordsys},
      qv::child_rule{{"vertcs", nullptr}, qv::reader<qv_vertcs_from_tokens>, qv::deleter<qv_vertcs_del>,
                     qv::msg::kDuplicateVertcs, false, take_vertcs, &vertcs},
      qv::parameter_rule(parameters),
  };
  bool ok = qv::scan_children(c, start + 2, rules, auth_name, kReaderFunction, err);
  // Places fill in order, so an empty first place means no VERTCS was read and an empty second
  // means exactly one. A missing coordinate system is not tested here; the constructor reports it
  // if the method needs one.
  const int missing = !vertcs.vertcs[0]  ? qv::msg::kMissingVertcs1
                      : !vertcs.vertcs[1] ? qv::msg::kMissingVertcs2
                      : !rules[3].object  ? qv::msg::kMissingVtmethod
                                          : 0;
  // After a failed scan some children are naturally absent, so the missing-child error is set only
  // when the scan itself succeeded.
  if (ok && missing) {
    qv_err_set(err, QV_SEV_ERROR, QV_CAT_TEXT, missing, kReaderFunction);
    ok = false;
  }
  qv_verttran *vt = nullptr;
  if (ok) {
    char name[QV_NAME_SIZE], orig[QV_NAME_SIZE];
    qv::map_name(QV_TYPE_VERTTRAN, c.token(start + 1), auth_name, name, orig);
    vt = qv_verttran_new_errext(name, static_cast<qv_coordsys *>(coordsys.object), vertcs.vertcs[0], vertcs.vertcs[1],
                                static_cast<qv_vtmethod *>(rules[3].object), parameters.slot, err);
    if (vt)
      qv::finish_read(vt->base, orig, static_cast<qv_authority *>(rules[0].object),
                      static_cast<qv_dispname *>(rules[1].object), static_cast<qv_metadata *>(rules[2].object));
  }
  // Every failure ends here, with all the children still owned by this function. The coordinate
  // system, the VERTCS pair and the parameters were collected outside the rules, so
  // delete_children alone would leak them.
  if (!vt) {
    qv::delete_children(rules);
    qv_coordsys_del(static_cast<qv_coordsys *>(coordsys.object));
    for (qv_vertcs *v : vertcs.vertcs) qv_vertcs_del(v);
    qv::delete_parameters(parameters.slot);
  }
  return vt;
}

}  // extern "C"
