// Geographic transformations: GEOGTRAN["name", GEOGCS[...], GEOGCS[...],
// METHOD[...], PARAMETER[...]..., METADATA[...], DISPNAME[...], AUTHORITY[...]].
#include "qv/src/engine/kinds/child_slots.h"
#include "qv/src/engine/runtime/object_family.h"
#include "qv_geogtran.h"

// Holds a transformation between two geographic coordinate systems: a method, its parameters by
// slot, and data that the method may load on demand. The reader gathers both systems and the
// parameters in geogtran_children and the other clauses in its rule table, then passes them to the
// constructor, which lets the method check the parameters before a record is made. Loading is a
// small state machine kept in constants_status: a result, good or bad, stands until the constants
// are unloaded. The record owns its children, and loaded data must be released while the method
// still exists.
struct qv_geogtran {
  qv::object_common base;
  qv_geogcs *geogcs1;  // source
  qv_geogcs *geogcs2;  // target
  qv_method *method;
  qv_parameter *parameters[QV_PARM_SLOTS];  // by registry slot; NULL = empty
  qv_constants *constants;                  // NULL until loaded
  int32_t constants_status;
};

namespace {

constexpr const char *kNewFunction = "qv_geogtran_new_errext";
constexpr const char *kReaderFunction = "qv_geogtran_from_tokens";

bool valid(const void *g) { return qv::has_type(g, QV_TYPE_GEOGTRAN); }

}  // namespace

struct geogtran_kind {
  using record = qv_geogtran;
  static constexpr uint32_t type_bit = QV_TYPE_GEOGTRAN;
  static constexpr unsigned members = qv::kStandardMembers | qv::kMetadataMember;
  static constexpr const char *kind_name = "geogtran";
  static constexpr const char *keywords[] = {"geogtran"};

  static void delete_children(record &r) {
    // Must come first: unloading asks the method for its unload routine, so the method has to be
    // alive still.
    qv_geogtran_unload_constants(&r);
    qv_geogcs_del(r.geogcs1);
    qv_geogcs_del(r.geogcs2);
    qv_method_del(r.method);
    qv::delete_parameters(r.parameters);
  }

  // Loaded data is never copied: the clone starts unloaded.
  static bool copy_owned(record &c) {
    // The copy holds the source's pointer at this point. Left in place, two records would release
    // the same container.
    c.constants = nullptr;
    c.constants_status = QV_CONSTANTS_NOT_LOADED;
    c.geogcs1 = qv_geogcs_clone(c.geogcs1);
    c.geogcs2 = qv_geogcs_clone(c.geogcs2);
    c.method = qv_method_clone(c.method);
    // Kept as a separate statement so that it runs even if an earlier clone failed. Inside the &&
    // chain below it could be skipped, and the slots would still point at the source's parameters.
    const bool parameters = qv::clone_parameters_in_place(c.parameters);
    return c.geogcs1 && c.geogcs2 && c.method && parameters;
  }

  // Parameters sit by slot, so the order they were given in does not matter.
  static bool equal(const record &a, const record &b) {
    // A slot empty on both sides is skipped; one filled on either side goes to qv_parameter_eq.
    // Loaded constants and their status are not compared, so loading does not change equality.
    for (int i = 0; i < QV_PARM_SLOTS; ++i)
      if ((a.parameters[i] || b.parameters[i]) &&
          !qv_parameter_eq(a.parameters[i], b.parameters[i]))
        return false;
    return qv_strcmp_ci(a.base.hdr.name, b.base.hdr.name) == 0 &&
           qv_geogcs_eq(a.geogcs1, b.geogcs1) && qv_geogcs_eq(a.geogcs2, b.geogcs2) &&
           qv_method_eq(a.method, b.method);
  }

  static record *from_tokens(const qv_objstring_tokens *t, const char *auth, int start, int *next,
                             qv_err *err) {
    return qv_geogtran_from_tokens(t, auth, start, next, err);
  }

  static void write(record &r, const char *auth, int flags, qv::wkt_out &out) {
    char name[QV_NAME_SIZE];
    const int child = qv::child_flags(flags);
    out.header("GEOGTRAN", qv::written_name(r.base.hdr, auth, flags, name));
    // Source before target: the reader tells the two apart by their order alone, so swapping them
    // would reverse the transformation.
    for (qv_geogcs *g : {r.geogcs1, r.geogcs2})
      out.piece([&](char *b, int n) { return qv_geogcs_to_string_auth_len(g, auth, child, n, b); });
    out.piece(
        [&](char *b, int n) { return qv_method_to_string_auth_len(r.method, auth, child, n, b); });
    // Parameters come out in slot order with empty slots left out, so their order in the text can
    // differ from the one they were read in.
    for (qv_parameter *p : r.parameters)
      if (p)
        out.piece(
            [&](char *b, int n) { return qv_parameter_to_string_auth_len(p, auth, child, n, b); });
    qv::family<geogtran_kind>::write_tail(r, auth, flags, out);
  }
};

QV_DEFINE_KIND_FAMILY(geogtran, geogtran_kind)
QV_DEFINE_KIND_METADATA(geogtran, geogtran_kind)

extern "C" {

qv_geogtran *qv_geogtran_new(const char *name, qv_geogcs *geogcs1, qv_geogcs *geogcs2,
                             qv_method *method, qv_parameter *parameters[QV_PARM_SLOTS]) {
  return qv_geogtran_new_errext(name, geogcs1, geogcs2, method, parameters, nullptr);
}

// Takes over both systems, the method and the parameters only on success; after a null return they
// are still the caller's. The parameter array itself is just read, so it may be a local of the
// caller.
qv_geogtran *qv_geogtran_new_errext(const char *name, qv_geogcs *geogcs1, qv_geogcs *geogcs2,
                                    qv_method *method, qv_parameter *parameters[QV_PARM_SLOTS],
                                    qv_err *err) {
  char cut[QV_NAME_SIZE];
  if (!qv::begin_construction(err, name, cut, kNewFunction)) return nullptr;
  // Only the array pointer is tested here, not its entries. The first refused argument sets the
  // code.
  const int refused = !qv_geogcs_p(geogcs1)   ? qv::msg::kGeogcs1Argument
                      : !qv_geogcs_p(geogcs2) ? qv::msg::kGeogcs2Argument
                      : !qv_method_p(method)  ? qv::msg::kMethodArgument
                      : !parameters           ? qv::msg::kParametersArgument
                                              : 0;
  if (refused) {
    qv_err_set(err, QV_SEV_ERROR, QV_CAT_ARGUMENT, refused, kNewFunction);
    return nullptr;
  }
  // The method's check works on this local array, and the slots as they stand after it go into the
  // record. The caller's array is not written to.
  qv_parameter *copy[QV_PARM_SLOTS];
  for (int i = 0; i < QV_PARM_SLOTS; ++i) copy[i] = parameters[i];
  // Done before allocation, so a refusal leaves no record to free. The check gets err itself, and
  // no further message is set here.
  if (!qv_method_valid(copy, cut, qv_method_code(method), err)) return nullptr;
  auto *g = qv::allocate_record<qv_geogtran>(QV_TYPE_GEOGTRAN, cut);
  if (!g) {
    qv::report_no_memory(err, kNewFunction);
    return nullptr;
  }
  g->geogcs1 = geogcs1;
  g->geogcs2 = geogcs2;
  g->method = method;
  for (int i = 0; i < QV_PARM_SLOTS; ++i) g->parameters[i] = copy[i];
  g->constants_status = QV_CONSTANTS_NOT_LOADED;
  return g;
}

qv_geogcs *qv_geogtran_geogcs1(const qv_geogtran *g) { return valid(g) ? g->geogcs1 : nullptr; }
qv_geogcs *qv_geogtran_geogcs2(const qv_geogtran *g) { return valid(g) ? g->geogcs2 : nullptr; }
qv_method *qv_geogtran_method(const qv_geogtran *g) { return valid(g) ? g->method : nullptr; }
// Hands out the record's own slot array, so a pointer stored through it changes the transformation
// directly.
qv_parameter **qv_geogtran_parameters_ptr(qv_geogtran *g) {
  return valid(g) ? g->parameters : nullptr;
}

// Fills every slot, with nulls if the record is invalid, so the caller never reads stale entries.
// The parameters are still owned by the record.
void qv_geogtran_parameters(const qv_geogtran *g, qv_parameter *parameters[QV_PARM_SLOTS]) {
  if (!parameters) return;
  for (int i = 0; i < QV_PARM_SLOTS; ++i) parameters[i] = valid(g) ? g->parameters[i] : nullptr;
}

qv_constants *qv_geogtran_constants(const qv_geogtran *g) {
  return valid(g) ? g->constants : nullptr;
}
int qv_geogtran_constants_status(const qv_geogtran *g) {
  return valid(g) ? g->constants_status : 0;
}
// Tells whether a container is held, which is narrower than a successful load: for a method
// without a load routine, loading returns 1 but this returns 0.
int qv_geogtran_isconstloaded(const qv_geogtran *g) { return valid(g) && g->constants ? 1 : 0; }

// Returns 1 when the transformation has what it needs and 0 otherwise. An earlier result is
// returned as it stands, without looking at the new mode or extent; to try another extent, unload
// first.
int qv_geogtran_load_constants_with_extent(qv_geogtran *g, int mode, const qv_gcs_extent *extent) {
  if (!valid(g)) return 0;
  switch (g->constants_status) {
    case QV_CONSTANTS_LOADED:
    case QV_CONSTANTS_NONE_NEEDED:
      return 1;
    case QV_CONSTANTS_FAILED:
    case QV_CONSTANTS_OUTSIDE_EXTENT:
      return 0;  // not retried until the constants are unloaded
    default:
      break;
  }
  // A method without a load routine needs no data. That is recorded as its own status, so later
  // calls return 1 at once.
  qv_mth_load_fn load = qv_method_constfunc(g->method);
  if (!load) {
    g->constants_status = QV_CONSTANTS_NONE_NEEDED;
    return 1;
  }
  char dataset[QV_NAME_SIZE] = "";
  qv_parameter_name(g->parameters[QV_PARM_DATASET_SLOT], dataset);
  qv_constants *c = qv_constants_new();
  if (!c) {
    g->constants_status = QV_CONSTANTS_FAILED;
    return 0;
  }
  const int result = load(c, dataset, mode, extent);
  // The routine's result becomes the status as it is, which keeps a failure distinct from an area
  // outside the extent.
  g->constants_status = result;
  if (result != QV_CONSTANTS_LOADED) {
    // The container is attached to the record only after a full load. On any other result it is
    // deleted here, without calling the method's unload routine.
    qv_constants_del(c);
    return 0;
  }
  g->constants = c;
  return 1;
}

int qv_geogtran_load_constants(qv_geogtran *g) {
  return qv_geogtran_load_constants_with_extent(g, 1, nullptr);
}

// Only a container actually held goes to the method's unload routine: with
// nothing loaded there is nothing to release.
qv_geogtran *qv_geogtran_unload_constants(qv_geogtran *g) {
  if (!valid(g)) return g;
  if (g->constants) {
    // The routine works on the container, so it has to run before the container is deleted.
    if (qv_unload_fn unload = qv_method_unloadfunc(g->method)) unload(g->constants);
    qv_constants_del(g->constants);
    g->constants = nullptr;
  }
  // Reset even when nothing was held, which is what lets a failed load be tried again.
  g->constants_status = QV_CONSTANTS_NOT_LOADED;
  return g;
}

// A method without a check of its own counts as usable. The answer rests on the parameters, not on
// whether constants are loaded.
int qv_geogtran_usable(const qv_geogtran *g) {
  if (!valid(g)) return 0;
  qv_parameters_usable_fn usable = qv_methlist_get_usablefunc(g->method);
  return usable ? usable(g->parameters) : 1;
}

}  // extern "C"

namespace {

// Reader state: the two geographic CSs in the order read, the parameters by
// slot.
struct geogtran_children {
  qv_geogcs *geogcs[2] = {};
  qv::parameter_slots parameters{QV_TYPE_GEOGTRAN};
  // Deletes what has been gathered and then resets to empty, so a second call finds nothing to
  // delete twice.
  void release() {
    qv_geogcs_del(geogcs[0]);
    qv_geogcs_del(geogcs[1]);
    qv::delete_parameters(parameters.slot);
    *this = geogtran_children{};
  }
};

// Takes ownership of the object in either case: it is stored in a free place or deleted.
bool take_geogcs(void *context, void *object, const char *function, qv_err *err) {
  auto &children = *static_cast<geogtran_children *>(context);
  auto *g = static_cast<qv_geogcs *>(object);
  // The first free place wins. Of three GEOGCS clauses the first becomes the source, the second
  // the target, and the third is deleted and ends the read with kDuplicateGeogcs.
  for (qv_geogcs *&slot : children.geogcs)
    if (!slot) {
      slot = g;
      return true;
    }
  qv_err_set(err, QV_SEV_ERROR, QV_CAT_TEXT, qv::msg::kDuplicateGeogcs, function);
  qv_geogcs_del(g);
  return false;
}

}  // namespace

extern "C" qv_geogtran *qv_geogtran_from_tokens(const qv_objstring_tokens *tokens,
                                                const char *auth_name, int start, int *next,
                                                qv_err *err) {
  qv_err_clear(err);
  qv::clause c;
  if (!qv::begin_clause(tokens, start, next, geogtran_kind::keywords, 2, kReaderFunction, err, c))
    return nullptr;
  // The name is checked before any child is read, so there is nothing to release on this path.
  if (!qv::kinds::plain_value(c, start + 1)) {
    qv_err_set(err, QV_SEV_ERROR, QV_CAT_TEXT, QV_ERR_NAME_NOT_FOUND, kReaderFunction);
    return nullptr;
  }
  geogtran_children children;
  // Indexes into rules, which must keep this order. The kGeogcs rule hands its objects to
  // take_geogcs, so they are found in children, not in the rule.
  enum { kGeogcs, kMethod, kParameter, kMetadata, kAuthority, kDispname };
  qv::child_rule rules[] = {
      {{"geogcs", nullptr},
       qv::reader<qv_geogcs_from_tokens>,
       qv::deleter<qv_geogcs_del>,
       qv::msg::kDuplicateGeogcs,
       false,
       take_geogcs,
       &children},
      qv::child<qv_method_from_tokens, qv_method_del>("method", nullptr, qv::msg::kDuplicateMethod),
      qv::parameter_rule(children.parameters),
      qv::child<qv_metadata_from_tokens, qv_metadata_del>("metadata", nullptr, qv::msg::kDuplicateMetadata),
      qv::authority_rule(),
      qv::dispname_rule(),
  };
  bool read = qv::scan_children(c, start + 2, rules, auth_name, kReaderFunction, err);
  if (read) {
    // A single GEOGCS is taken as the source, so the error then names the second one as missing.
    const int missing = !children.geogcs[0]      ? qv::msg::kMissingGeogcs1
                        : !children.geogcs[1]    ? qv::msg::kMissingGeogcs2
                        : !rules[kMethod].object ? qv::msg::kMissingMethod
                                                 : 0;
    if (missing) {
      qv_err_set(err, QV_SEV_ERROR, QV_CAT_TEXT, missing, kReaderFunction);
      qv::delete_children(rules);
      read = false;
    }
  }
  if (!read) {
    // The two systems and the parameters live outside the rule table, so deleting the rules'
    // objects does not cover them.
    children.release();
    return nullptr;
  }
  char name[QV_NAME_SIZE], orig[QV_NAME_SIZE];
  const char *library =
      qv::kinds::library_name(QV_TYPE_GEOGTRAN, c.token(start + 1), auth_name, name, orig);
  qv_geogtran *g = qv_geogtran_new_errext(library, children.geogcs[0], children.geogcs[1],
                                          static_cast<qv_method *>(rules[kMethod].object),
                                          children.parameters.slot, err);
  // A failed constructor took nothing, so the systems and parameters are released here. The method
  // is still in the rules, which go to adopt_read along with the null g.
  if (!g) children.release();
  return qv::kinds::adopt_read(g, orig, rules, kAuthority, kDispname, kMetadata);
}
