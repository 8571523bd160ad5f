// Finding a code's or a name's definition in the open object databases,
// following code changes and synonyms; the algorithm kinds from their
// registries; and the factory's lazy initialisation.
#include <atomic>
#include <cstring>
#include <mutex>

#include "qv/src/factory/database_internal.h"
#include "qv/src/factory/factory_internal.h"
#include "qv_database.h"
#include "qv_factory.h"
#include "qv_generic.h"
#include "qv_memory.h"
#include "qv_registry.h"
#include "qv_string.h"
#include "qv_synonym.h"
#include "qv_util.h"
#include "qv_vectors.h"

namespace {

// The composite selectors and their members in the order of each search:
// data lookups take linear units first, code changes and synonyms angular
// units first.
struct Selector {
  uint32_t type;
  uint32_t data_order[2];
  uint32_t change_order[2];
};
constexpr Selector kSelectors[] = {
    {QV_TYPE_COORDSYS, {QV_TYPE_GEOGCS, QV_TYPE_PROJCS}, {QV_TYPE_GEOGCS, QV_TYPE_PROJCS}},
    {QV_TYPE_HVDATUM, {QV_TYPE_DATUM, QV_TYPE_VDATUM}, {QV_TYPE_DATUM, QV_TYPE_VDATUM}},
    {QV_TYPE_UNIT, {QV_TYPE_LINUNIT, QV_TYPE_ANGUNIT}, {QV_TYPE_ANGUNIT, QV_TYPE_LINUNIT}},
};

const Selector *selector(uint32_t type) {
  for (const Selector &s : kSelectors)
    if (s.type == type) return &s;
  return nullptr;
}

// One registry row of an algorithm kind: every registry row begins with the
// code and carries its authority and name.
struct RegistryHit {
  int32_t code;
  const char *auth_name;
  const char *auth_version;
  const char *name;
};
template <class Row>
bool hit_of(const Row *row, RegistryHit *out) {
  if (!row) return false;
  *out = {row->code, row->auth_name, row->auth_version, row->name};
  return true;
}

struct AlgorithmKind {
  uint32_t type;
  bool (*by_code)(int32_t code, RegistryHit *out);
  bool (*by_name)(const char *name, RegistryHit *out);
};
const AlgorithmKind kAlgorithmKinds[] = {
    {QV_TYPE_METHOD, [](int32_t c, RegistryHit *o) { return hit_of(qv_methlist_from_code(c), o); },
     [](const char *n, RegistryHit *o) { return hit_of(qv_methlist_from_name(n), o); }},
    {QV_TYPE_HTMETHOD,
     [](int32_t c, RegistryHit *o) { return hit_of(qv_htmethlist_from_code(c), o); },
     [](const char *n, RegistryHit *o) { return hit_of(qv_htmethlist_from_name(n), o); }},
    {QV_TYPE_PROJECTION,
     [](int32_t c, RegistryHit *o) { return hit_of(qv_projlist_from_code(c), o); },
     [](const char *n, RegistryHit *o) { return hit_of(qv_projlist_from_name(n), o); }},
    {QV_TYPE_PARAMETER,
     [](int32_t c, RegistryHit *o) { return hit_of(qv_parmlist_from_code(c), o); },
     [](const char *n, RegistryHit *o) { return hit_of(qv_parmlist_from_name(n), o); }},
    {QV_TYPE_VTMETHOD,
     [](int32_t c, RegistryHit *o) { return hit_of(qv_vtmethlist_from_code(c), o); },
     [](const char *n, RegistryHit *o) { return hit_of(qv_vtmethlist_from_name(n), o); }},
};

bool from_registry(uint32_t type, const void *key, int32_t search_kind, qv_database_rec *rec) {
  for (const AlgorithmKind &k : kAlgorithmKinds) {
    if (k.type != type) continue;
    RegistryHit hit{};
    bool found = false;
    if (search_kind == QV_DB_SEARCH_CODE) {
      int32_t code;
      std::memcpy(&code, key, sizeof code);
      found = k.by_code(code, &hit);
    } else if (search_kind == QV_DB_SEARCH_NAME) {
      found = k.by_name(static_cast<const char *>(key), &hit);
    }
    if (!found) return false;
    qv_strncpy(rec->name, hit.name ? hit.name : "", QV_DB_NAME_SIZE);
    qv_strncpy(rec->authority, hit.auth_name ? hit.auth_name : "", QV_DB_NAME_SIZE);
    qv_strncpy(rec->version, hit.auth_version ? hit.auth_version : "", QV_DB_VERSION_SIZE);
    rec->data.code = hit.code;
    rec->status = QV_STATUS_CODE;
    return true;
  }
  return false;
}

// A hit in a table other than the data table counts only when it is a real
// row: a "restrict" database that lacks the key answers with do-not-use.
// After a miss the record is left as the drivers left it: the lookup that
// follows clears it.
bool real_hit(int rc, const qv_database_rec &rec) {
  return rc == 0 && (rec.status & QV_STATUS_DONOTUSE) == 0;
}

// One search per member kind of a selector (or the single kind), first hit.
template <class Search>
uint32_t each_kind(uint32_t type, bool change_order, Search search) {
  if (const Selector *s = selector(type)) {
    for (uint32_t member : change_order ? s->change_order : s->data_order)
      if (search(member)) return member;
    return 0;
  }
  return search(type) ? type : 0;
}

std::atomic<bool> initialised{false};
// Recursive, with a flag, so that a database that consults the factory
// while it opens (macro names of an object-edit file) sees no deadlock.
std::recursive_mutex init_lock;
bool initialising = false;
std::once_flag exit_registered;

}  // namespace

namespace qv::factory {

uint32_t find_by_key(int32_t dbid, const char *language, uint32_t type, const void *key,
                     int32_t search_kind, qv_database_rec *rec) {
  // A database search clears the record itself, found or not.
  const uint32_t t = each_kind(type, false, [&](uint32_t kind) {
    if (kind & kDatabaseKinds)
      return qv_database_search(dbid, language, kind, QV_DB_TABLE_DATA, key, search_kind, rec) == 0;
    std::memset(rec, 0, sizeof *rec);
    return from_registry(kind, key, search_kind, rec);
  });
  if (t == 0) return 0;
  if ((rec->status & QV_STATUS_DONOTUSE) == 0 && rec->uname[0] == 0) {
    const qv_db_type_code_key name_key{t, rec->data.code};
    qv_database_rec shown;
    if (qv::database::search_unclear(0, language, QV_TYPE_DISPNAME, QV_DB_TABLE_DATA, &name_key,
                                     QV_DB_SEARCH_TYPE_CODE, &shown) == 0)
      std::memcpy(rec->uname, shown.uname, sizeof rec->uname);
  }
  return t;
}

int find_chg(const char *language, uint32_t type, int32_t code, qv_database_rec *rec) {
  const uint32_t t = each_kind(type, true, [&](uint32_t kind) {
    if (!(kind & kDatabaseKinds)) return false;
    const int rc = qv::database::search_unclear(0, language, kind, QV_DB_TABLE_CODECHANGE, &code,
                                                QV_DB_SEARCH_OLD_CODE, rec);
    return real_hit(rc, *rec);
  });
  return t != 0;
}

int find_syn(const char *language, uint32_t type, const char *name, const char *authority,
             qv_database_rec *rec) {
  qv_db_synonym_key key{};
  qv_strncpy(key.name, name ? name : "", sizeof key.name);
  qv_strncpy(key.authority, authority ? authority : "", sizeof key.authority);
  const uint32_t t = each_kind(type, true, [&](uint32_t kind) {
    if (!(kind & kDatabaseKinds)) return false;
    const int rc = qv::database::search_unclear(0, language, kind, QV_DB_TABLE_SYNONYM, &key,
                                                QV_DB_SEARCH_SYNONYM, rec);
    return real_hit(rc, *rec);
  });
  return t != 0;
}

}  // namespace qv::factory

extern "C" {

void qv_factory_init(const char *database, int register_exit) {
  // Lookups race to the first initialisation; one makes it, the others
  // wait for it to finish before they search.
  if (initialised.load(std::memory_order_acquire)) return;
  std::lock_guard<std::recursive_mutex> hold(init_lock);
  if (initialised.load(std::memory_order_relaxed) || initialising) return;
  initialising = true;
  if (!qv_database_is_init()) qv_database_init(database, 0);
  qv_synonym_set_cb(qv_factory_synonym_lookup_by_synonym, qv_factory_synonym_lookup_by_name);
  if (register_exit) {
    qv_mem_set_exitrtn(qv_factory_uninit_atexit_rtn);
    // Closing twice does no harm, but one registration a process is enough.
    std::call_once(exit_registered, [] { qv_atexit(qv_factory_uninit_atexit); });
  }
  initialising = false;
  initialised.store(true, std::memory_order_release);
}

void qv_factory_uninit(void) {
  std::lock_guard<std::recursive_mutex> hold(init_lock);
  qv::factory::cache::clear();
  qv_database_uninit();
  qv_synonym_set_cb(nullptr, nullptr);
  initialised.store(false, std::memory_order_release);
}

void qv_factory_uninit_atexit(void) { qv_factory_uninit(); }
void qv_factory_uninit_atexit_rtn(void) { qv_factory_uninit(); }

uint32_t qv_factory_find_by_code(uint32_t type, int32_t code, qv_database_rec *rec) {
  qv_factory_init(nullptr, 1);
  if (!rec) return 0;
  // Without a change, the data search clears what find_chg left in rec.
  if (qv::factory::find_chg(nullptr, type, code, rec)) {
    const int32_t new_code = rec->data.codechange.new_code;
    const int32_t dbid = rec->dbid;
    const uint32_t t =
        qv::factory::find_by_key(dbid, nullptr, type, &new_code, QV_DB_SEARCH_CODE, rec);
    // A "restrict" database that lacks the new code answers with an empty
    // do-not-use record: that stays do-not-use.
    const bool placeholder = (rec->status & QV_STATUS_DONOTUSE) && rec->data.code != new_code;
    if (t && !placeholder) rec->status = QV_STATUS_CODECHANGE;
    return t;
  }
  return qv::factory::find_by_key(0, nullptr, type, &code, QV_DB_SEARCH_CODE, rec);
}

uint32_t qv_factory_find_by_name(uint32_t type, const char *name, const char *authority,
                                 qv_database_rec *rec) {
  qv_factory_init(nullptr, 1);
  if (!rec) return 0;
  if (!name) {
    std::memset(rec, 0, sizeof *rec);
    return 0;
  }
  if (qv::factory::find_syn(nullptr, type, name, authority, rec)) {
    char library[QV_DB_NAME_SIZE];
    qv_strncpy(library, rec->data.synonym.name, sizeof library);
    const int32_t dbid = rec->dbid;
    return qv::factory::find_by_key(dbid, nullptr, type, library, QV_DB_SEARCH_NAME, rec);
  }
  return qv::factory::find_by_key(0, nullptr, type, name, QV_DB_SEARCH_NAME, rec);
}

int qv_factory_find_by_type_code(uint32_t type, const qv_db_type_code_key *key,
                                 qv_database_rec *rec) {
  qv_factory_init(nullptr, 1);
  if (!rec) return -1;
  std::memset(rec, 0, sizeof *rec);
  if (!key) return -1;
  qv_db_type_code_key wanted = *key;
  int32_t dbid = 0;
  if (qv::factory::find_chg(nullptr, type, key->code, rec)) {
    wanted.code = rec->data.codechange.new_code;
    dbid = rec->dbid;
  }
  return qv_database_search(dbid, nullptr, type, QV_DB_TABLE_DATA, &wanted, QV_DB_SEARCH_TYPE_CODE,
                            rec) == 0
             ? 0
             : -1;
}

void *qv_factory_create_by_type(uint32_t type, int32_t code, qv_err *err) {
  qv_err_clear(err);
  qv_factory_init(nullptr, 1);
  bool kept = false;
  if (void *copy = qv::factory::cache::copy_of(type, code, err, kept); kept) return copy;
  void *object = qv::factory::create_uncached(type, code, err);
  if (object) qv::factory::cache::keep(type, code, object);
  return object;
}

}  // extern "C"

namespace qv::factory {

void *create_uncached(uint32_t type, int32_t code, qv_err *err) {
  qv_database_rec rec;
  const uint32_t t = qv_factory_find_by_code(type, code, &rec);
  if (t == 0) return nullptr;
  if (rec.status & QV_STATUS_DONOTUSE) {
    qv_err_arg(err, QV_SEV_ERROR, QV_CAT_DATABASE, QV_ERR_DB_DO_NOT_USE,
               "qv_factory_create_by_type", 'd', code);
    return nullptr;
  }
  void *object = qv_factory_create_obj_by_type(t, &rec, err);
  if (object && rec.uname[0]) {
    // The setter has no failure answer: a display name that did not stick
    // is memory that ran out, not an object to hand out without it.
    if (!qv_object_dispname(qv_object_uname_set(object, rec.uname))) {
      qv_object_del(object);
      qv_err_set(err, QV_SEV_ERROR, QV_CAT_MEMORY, QV_ERR_NO_MEMORY, "qv_factory_create_by_type");
      return nullptr;
    }
  }
  return object;
}

}  // namespace qv::factory
