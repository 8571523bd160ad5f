// The driver of databases in shared libraries: it loads the library the
// database kind names (the administrator's configuration, never a caller's
// text), opens the library's own database behind a handle of its own and
// forwards the twelve routines to it, answering from its caches where the
// handle asks for them (loaddata, loadlazy).
#include <cstdio>
#include <cstring>

#include "qv/src/dbinternal/db_extern/extern_internal.h"
#include "qv/src/engine/runtime/message_codes.h"
#include "qv_memory.h"

namespace {

// The kinds cached, in the order their caches are built; every other kind
// (area units, macro names, definition strings) always goes to the plug-in.
constexpr uint32_t kCachedKinds[] = {
    QV_TYPE_GEOGCS,   QV_TYPE_PROJCS,   QV_TYPE_VERTCS,      QV_TYPE_GEOXYZCS, QV_TYPE_HVCOORDSYS,
    QV_TYPE_DATUM,    QV_TYPE_VDATUM,   QV_TYPE_GEOGTRAN,    QV_TYPE_VERTTRAN, QV_TYPE_ANGUNIT,
    QV_TYPE_LINUNIT,  QV_TYPE_PRIMEM,   QV_TYPE_SPHEROID,    QV_TYPE_DISPNAME, QV_TYPE_METADATA,
    QV_TYPE_DESCRIPTION, QV_TYPE_AREAINFO,
};

void report(qv_err *err, const qv_db *db, int category, int code) {
  qv_err_set(err, QV_SEV_ERROR, category, code, db->location);
}

void report_value(qv_err *err, const qv_db *db, int code, const char *value) {
  qv_err_arg(err, QV_SEV_ERROR, QV_CAT_DATABASE, code, db->location, 's', value);
}

qv_db_extern_state *state_of(qv_db *db) {
  return db ? static_cast<qv_db_extern_state *>(db->state) : nullptr;
}

// Holds the state's mutex for a scope when asked; a NULL mutex holds nothing.
class hold {
 public:
  hold(const qv_db_extern_state *state, bool when)
      : mutex_(when && state ? state->mutex : nullptr) {
    qv_mutex_enter(mutex_);
  }
  ~hold() { qv_mutex_leave(mutex_); }
  hold(const hold &) = delete;
  hold &operator=(const hold &) = delete;

 private:
  qv_mutex *mutex_;
};

bool write_granted(const qv_db_extern_state *s) {
  return s && (s->flags & QV_DB_FLAG_WRITE_GRANTED);
}

// The plug-in's handle: a zeroed handle with the outer handle's settings.
qv_db *plugin_handle(const qv_db *db) {
  auto *p = static_cast<qv_db *>(qv_allocate_rtn(sizeof(qv_db)));
  if (!p) return nullptr;
  std::memset(p, 0, sizeof *p);
  std::memcpy(p->kind, db->kind, sizeof p->kind);
  std::memcpy(p->location, db->location, sizeof p->location);
  std::memcpy(p->language, db->language, sizeof p->language);
  std::memcpy(p->useropts, db->useropts, sizeof p->useropts);
  std::memcpy(p->authname, db->authname, sizeof p->authname);
  std::memcpy(p->authver, db->authver, sizeof p->authver);
  p->id = db->id;
  p->formatter = db->formatter;
  p->tables = db->tables;
  p->flags = db->flags;
  p->status = db->status;
  std::memcpy(p->version, db->version, sizeof p->version);
  p->options = db->options;
  p->storage = db->storage;
  p->enabled = 1;
  return p;
}

void free_state(qv_db_extern_state *s) {
  if (!s) return;
  qv_db_extern_close_dll(s);
  while (qv_db_extern_obj_tbl *cache = s->caches) {
    s->caches = cache->next;
    qv_db_extern_obj_tbl_free(cache);
  }
  qv_deallocate_rtn(s);
}

// Open up to the plug-in's own open: 0, or -1 with the error reported and
// the library closed again.
int load_plugin(qv_db *db, qv_db_extern_state *s, qv_err *err) {
  s->library = qv_loadlib_open(db->kind);
  if (!s->library) {
    report_value(err, db, qv::msg::kCannotLoadLibrary, db->kind);
    return -1;
  }
  auto getter = reinterpret_cast<qv_db_vector_getter>(
      qv_loadlib_address(s->library, QV_DATABASE_VECTOR_SYMBOL));
  if (!getter) {
    report_value(err, db, qv::msg::kEntryPointNotFound, QV_DATABASE_VECTOR_SYMBOL);
    return -1;
  }
  const qv_db_vector *vector = getter();
  if (!vector) {
    report(err, db, QV_CAT_DATABASE, qv::msg::kNullRoutineVector);
    return -1;
  }
  s->plugin->vector = vector;
  if (!vector->open || vector->open(s->plugin, err) != 0) {
    // Not opened: its close is not called.
    s->plugin->vector = nullptr;
    return -1;
  }
  return 0;
}

using table_routine = int (*)(qv_db *, uint32_t, int32_t, qv_err *);
using record_routine = int (*)(qv_db *, uint32_t, int32_t, const qv_database_rec *, qv_err *);
using key_routine = int (*)(qv_db *, uint32_t, int32_t, const void *, qv_err *);

// A write forwarded to the plug-in under the mutex; the tables mask follows
// the plug-in's after a successful write that can add a kind.
template <class Routine, class... Args>
int forward_write(qv_db *db, qv_err *err, Routine qv_db_vector::*slot, bool copies_mask,
                  Args... args) {
  qv_err_clear(err);
  qv_db_extern_state *s = state_of(db);
  if (!write_granted(s)) {
    report(err, db, QV_CAT_DATABASE, qv::msg::kDatabaseReadOnly);
    return -1;
  }
  if (!s->plugin || !(s->plugin->vector->*slot)) return -1;
  hold lock(s, true);
  const int rc = (s->plugin->vector->*slot)(s->plugin, args..., err);
  if (rc == 0 && copies_mask) db->tables = s->plugin->tables;
  return rc;
}

// Ends the texts of a record the plug-in filled.
int from_plugin(int rc, uint32_t type, int32_t table, qv_database_rec *rec) {
  if (rc == 0 && rec) qv_db_extern_terminate(type, table, rec);
  return rc;
}

// Kinds whose rows carry the type of the object they describe after the
// code.
bool typed_kind(uint32_t type) {
  return type == QV_TYPE_METADATA || type == QV_TYPE_DESCRIPTION || type == QV_TYPE_DISPNAME ||
         type == QV_TYPE_AREAINFO;
}

// Whether a record the plug-in found answers the key that was asked: a code
// asked for comes back as that code, a {type, code} as that type and code.
// Names are the plug-in's to compare. The text of the mismatch goes to why.
bool answers_key(uint32_t type, int32_t table, const void *key, int32_t search_kind,
                 const qv_database_rec &rec, char (&why)[QV_ERR_TEXT_SIZE]) {
  int32_t asked = 0, found = 0;
  uint32_t asked_type = 0, found_type = 0;
  bool by_type = false;
  switch (table * 10 + search_kind) {
    case 10 + QV_DB_SEARCH_CODE:
      std::memcpy(&asked, key, sizeof asked);
      found = rec.data.code;
      break;
    case 10 + QV_DB_SEARCH_TYPE_CODE: {
      qv_db_type_code_key k;
      std::memcpy(&k, key, sizeof k);
      asked = k.code;
      found = rec.data.code;
      by_type = typed_kind(type);
      asked_type = k.type;
      found_type = rec.data.metadata.type;  // every typed kind keeps it here
      break;
    }
    case 20 + QV_DB_SEARCH_CODE:
    case 20 + QV_DB_SEARCH_OLD_CODE:
      std::memcpy(&asked, key, sizeof asked);
      found = rec.data.codechange.old_code;
      break;
    case 20 + QV_DB_SEARCH_NEW_CODE:
      std::memcpy(&asked, key, sizeof asked);
      found = rec.data.codechange.new_code;
      break;
    case 30 + QV_DB_SEARCH_CODE:
      std::memcpy(&asked, key, sizeof asked);
      found = rec.data.deprecated.code;
      break;
    default:
      return true;
  }
  if (found != asked) {
    std::snprintf(why, sizeof why, "record of code %d answers a search for code %d", static_cast<int>(found),
                  static_cast<int>(asked));
    return false;
  }
  if (by_type && found_type != asked_type) {
    std::snprintf(why, sizeof why, "record of type 0x%x answers a search for type 0x%x",
                  static_cast<unsigned>(found_type), static_cast<unsigned>(asked_type));
    return false;
  }
  return true;
}

int plugin_index(qv_db_extern_state *s, uint32_t type, int32_t table, int32_t index,
                 qv_database_rec *rec) {
  if (!s->plugin || !s->plugin->vector->index) return -1;
  hold lock(s, write_granted(s));
  return from_plugin(s->plugin->vector->index(s->plugin, type, table, index, rec), type, table,
                     rec);
}

}  // namespace

extern "C" {

int qv_db_extern_open(qv_db *db, qv_err *err) {
  qv_err_clear(err);
  if (!db) return -1;
  if (!db->kind[0]) {
    report(err, db, QV_CAT_DATABASE, QV_ERR_INVALID_NAME_SYNTAX);
    return -1;
  }
  auto *s = static_cast<qv_db_extern_state *>(qv_allocate_rtn(sizeof(qv_db_extern_state)));
  if (!s) {
    report(err, db, QV_CAT_MEMORY, QV_ERR_NO_MEMORY);
    return -1;
  }
  std::memset(s, 0, sizeof *s);
  s->nounload = (db->flags & QV_DB_FLAG_NOUNLOAD) ? 1 : 0;
  s->plugin = plugin_handle(db);
  if (!s->plugin) {
    report(err, db, QV_CAT_MEMORY, QV_ERR_NO_MEMORY);
    free_state(s);
    return -1;
  }
  if (load_plugin(db, s, err) != 0) {
    free_state(s);
    return -1;
  }
  db->flags = s->plugin->flags;
  db->tables = s->plugin->tables;
  if (db->flags & QV_DB_FLAG_WRITE) {
    db->flags &= ~(QV_DB_FLAG_LOADDATA | QV_DB_FLAG_LOADLAZY);
    db->flags |= QV_DB_FLAG_WRITE_GRANTED;
  }
  if (db->flags & (QV_DB_FLAG_LOADDATA | QV_DB_FLAG_LOADLAZY)) {
    const bool whole = (db->flags & QV_DB_FLAG_LOADDATA) != 0;
    for (uint32_t type : kCachedKinds)
      if (db->tables & type) qv_db_extern_obj_tbl_load(s, type, whole ? 1 : 0);
    if (whole) {
      qv_db_extern_close_dll(s);
      db->flags &= ~QV_DB_FLAG_WRITE_GRANTED;
    }
    db->flags |= QV_DB_FLAG_LOADED;
  }
  s->flags = db->flags;
  if (s->flags & (QV_DB_FLAG_WRITE_GRANTED | QV_DB_FLAG_LOADLAZY)) {
    s->mutex = qv_mutex_create();
    if (!s->mutex) {
      report(err, db, QV_CAT_MEMORY, QV_ERR_NO_MEMORY);
      free_state(s);
      return -1;
    }
  }
  db->state = s;
  return 0;
}

int qv_db_extern_close(qv_db *db) {
  qv_db_extern_state *s = state_of(db);
  if (!s) return 0;
  free_state(s);
  db->state = nullptr;
  return 0;
}

static uint32_t qv_db_extern_mask(qv_db *db) { return db ? db->tables : 0; }

static int qv_db_extern_create(qv_db *db, uint32_t type, int32_t table, qv_err *err) {
  return forward_write<table_routine>(db, err, &qv_db_vector::create, true, type, table);
}

static int qv_db_extern_delete(qv_db *db, uint32_t type, int32_t table, qv_err *err) {
  return forward_write<table_routine>(db, err, &qv_db_vector::del, true, type, table);
}

static int qv_db_extern_flush(qv_db *db, uint32_t type, int32_t table, qv_err *err) {
  return forward_write<table_routine>(db, err, &qv_db_vector::flush, true, type, table);
}

static int qv_db_extern_addrec(qv_db *db, uint32_t type, int32_t table,
                               const qv_database_rec *rec, qv_err *err) {
  return forward_write<record_routine>(db, err, &qv_db_vector::addrec, true, type, table, rec);
}

static int qv_db_extern_updrec(qv_db *db, uint32_t type, int32_t table,
                               const qv_database_rec *rec, qv_err *err) {
  return forward_write<record_routine>(db, err, &qv_db_vector::updrec, true, type, table, rec);
}

static int qv_db_extern_delrec(qv_db *db, uint32_t type, int32_t table, const void *key,
                               qv_err *err) {
  return forward_write<key_routine>(db, err, &qv_db_vector::delrec, false, type, table, key);
}

static int32_t qv_db_extern_count(qv_db *db, uint32_t type, int32_t table) {
  qv_db_extern_state *s = state_of(db);
  if (!s || !(db->tables & type)) return 0;
  const qv_db_extern_obj_tbl *cache = qv_db_extern_obj_tbl_find(s->caches, type);
  if (cache && table >= 1 && table <= 4) return cache->counts[table - 1];
  if (!s->plugin || !s->plugin->vector->count) return 0;
  hold lock(s, write_granted(s));
  const int32_t n = s->plugin->vector->count(s->plugin, type, table);
  return n > 0 ? n : 0;
}

static int qv_db_extern_index(qv_db *db, uint32_t type, int32_t table, int32_t index,
                              qv_database_rec *rec) {
  qv_db_extern_state *s = state_of(db);
  if (!s || !rec || !(db->tables & type)) return -1;
  qv_db_extern_obj_tbl *cache = qv_db_extern_obj_tbl_find(s->caches, type);
  if (!cache || table < 1 || table > 4) return plugin_index(s, type, table, index, rec);
  hold lock(s, true);
  qv_vector *&rows = cache->tables[table - 1];
  if (rows->count < cache->counts[table - 1] && s->plugin) {
    // The first index of an incomplete table reads it whole; when it
    // cannot be held, the plug-in answers instead.
    qv_vector *whole = qv_db_extern_table_create(type, table, cache->counts[table - 1]);
    if (!whole) return plugin_index(s, type, table, index, rec);
    qv_db_extern_obj_tbl_load_all(s->plugin, whole, type, table, cache->counts[table - 1]);
    qv_db_extern_delvec(rows, table);
    rows = whole;
  }
  const void *row = index >= 0 ? qv_vector_get_ptr(rows, index) : nullptr;
  if (!row) return -1;
  qv_db_extern_cache_to_obj(type, table, row, rec);
  return 0;
}

static int qv_db_extern_search(qv_db *db, uint32_t type, int32_t table, const void *key,
                               int32_t search_kind, qv_database_rec *rec) {
  qv_db_extern_state *s = state_of(db);
  if (!s || !key || !rec || !(db->tables & type)) return -1;
  qv_db_extern_obj_tbl *cache = qv_db_extern_obj_tbl_find(s->caches, type);
  if (cache) {
    if (table < 1 || table > 4) return -1;
    hold lock(s, true);
    if (qv_db_extern_cache_find(cache, table, key, search_kind, rec) == 0) return 0;
    if (cache->tables[table - 1]->count >= cache->counts[table - 1]) return -1;
  }
  if (!s->plugin || !s->plugin->vector->search) return -1;
  int rc;
  {
    hold lock(s, write_granted(s));
    rc = from_plugin(s->plugin->vector->search(s->plugin, type, table, key, search_kind, rec),
                     type, table, rec);
  }
  // A record for another key than the one asked is not believed: taken, it
  // would be built as the wrong object, and cached at its own key it would
  // shadow that code's definition in every database searched later.
  char why[QV_ERR_TEXT_SIZE];
  if (rc == 0 && !answers_key(type, table, key, search_kind, *rec, why)) {
    char text[QV_ERR_TEXT_SIZE];
    if (db->formatter)
      db->formatter(nullptr, QV_SEV_ERROR, QV_CAT_DATABASE, qv::msg::kDatabaseError, db->location, "%s",
                    qv_err_buf(text, qv::msg::kDatabaseError, 's', why));
    std::memset(rec, 0, sizeof *rec);
    return -1;
  }
  if (rc == 0 && cache && (s->flags & QV_DB_FLAG_LOADLAZY)) {
    hold lock(s, true);
    qv_db_extern_cache_insert(cache, table, rec);
  }
  return rc;
}

const qv_db_vector qv_db_extern_vector_tbl = {
    qv_db_extern_open,   qv_db_extern_close,  qv_db_extern_mask,   qv_db_extern_create,
    qv_db_extern_delete, qv_db_extern_flush,  qv_db_extern_addrec, qv_db_extern_updrec,
    qv_db_extern_delrec, qv_db_extern_count,  qv_db_extern_index,  qv_db_extern_search,
};

const qv_db_vector *qv_db_extern_vector(void) { return &qv_db_extern_vector_tbl; }

}  // extern "C"
