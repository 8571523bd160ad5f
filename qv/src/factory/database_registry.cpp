// The database registry: the process-wide list of open databases, newest
// first, opening and closing them, and the entry points that look at or
// edit one database by its id.
#include <cstring>

#include "qv/src/engine/runtime/message_codes.h"
#include "qv/src/factory/database_internal.h"
#include "qv_memory.h"
#include "qv_util.h"

namespace {

using qv::database::copy_bounded;
using qv::database::node;
using qv::database::same_name;

// Keeps the process-wide list of open databases and routes calls on an id to the driver behind it.
// Opening finds a driver's routine table by kind name, builds a handle, lets the driver open it
// and only then links it at the head of the list; closing unlinks first, then calls the driver and
// frees. Many entry points first call qv_database_init, which loads the automatic and QVDATABASE
// databases on first use. The list, the initialised mark and the table of registered drivers are
// plain shared state without locking here.
struct registry_state {
  node *head = nullptr;
  bool initialised = false;
  int32_t last_id = 0;  // ids are never reused
};
registry_state registry;

void report(qv_err *err, int code, const char *function) {
  qv_err_set(err, QV_SEV_ERROR, QV_CAT_DATABASE, code, function);
}

void free_handle(qv_db *db) { qv_deallocate_rtn(db); }

node *find_node(int32_t id) {
  for (node *n = registry.head; n; n = n->next)
    if (n->db->id == id) return n;
  return nullptr;
}

// Removes the node from the list, closes its database and frees both.
void close_node(node *target) {
  // Walking the links rather than the nodes lets the head and a middle node be removed the same
  // way. The node leaves the list before the driver's close runs, so a lookup made from there no
  // longer finds it.
  for (node **link = &registry.head; *link; link = &(*link)->next) {
    if (*link != target) continue;
    *link = target->next;
    qv_factory_database_unload(target->db);
    qv_deallocate_rtn(target);
    return;
  }
}

// The description with every text terminated within its field: it may come
// from outside the library.
qv_database_desc terminated(const qv_database_desc &d) {
  qv_database_desc t{};
  qv::database::copy_texts(t, d);
  t.flags = d.flags;
  t.tables = d.tables;
  t.status = d.status;
  return t;
}

// The database of an id for a write: 506 when there is none, 507 when it is
// disabled (where asked), reported under its location.
qv_db *writable(int32_t id, bool check_enabled, const char *function, qv_err *err) {
  qv_db *db = qv_factory_database_find(id);
  if (!db) {
    qv_err_arg(err, QV_SEV_ERROR, QV_CAT_DATABASE, qv::msg::kInvalidDatabaseId, function, 'd', id);
    return nullptr;
  }
  if (check_enabled && !db->enabled) {
    qv_err_arg(err, QV_SEV_ERROR, QV_CAT_DATABASE, qv::msg::kDatabaseDisabled, db->location, 'd',
               id);
    return nullptr;
  }
  return db;
}

using table_routine = int (*)(qv_db *, uint32_t, int32_t, qv_err *);

// The slot names the driver routine to call, so create, delete and flush share this path. A driver
// without that routine gives -1 with no error reported. Disabled databases are accepted here,
// unlike in record_write.
int table_write(int32_t id, uint32_t type, int32_t table, qv_err *err,
                table_routine qv_db_vector::*slot, const char *function) {
  qv_database_init(nullptr, 0);
  qv_err_clear(err);
  qv_db *db = writable(id, false, function, err);
  if (!db) return -1;
  table_routine routine = db->vector->*slot;
  return routine ? routine(db, type, table, err) : -1;
}

using record_routine = int (*)(qv_db *, uint32_t, int32_t, const qv_database_rec *, qv_err *);

// Checks the record before the id, so a null record is reported even when the database does not
// exist.
int record_write(int32_t id, uint32_t type, int32_t table, const qv_database_rec *rec, qv_err *err,
                 record_routine qv_db_vector::*slot, const char *function) {
  qv_database_init(nullptr, 0);
  qv_err_clear(err);
  if (!rec) {
    report(err, qv::msg::kNullObjectPointer, function);
    return -1;
  }
  qv_db *db = writable(id, true, function, err);
  if (!db) return -1;
  record_routine routine = db->vector->*slot;
  return routine ? routine(db, type, table, rec, err) : -1;
}

// Registered drivers, ahead of the built-in rows; a handful at most.
struct registered_driver {
  char kind[QV_DB_KIND_SIZE];
  // Null marks a free row; the kind text may then be left over from an earlier driver.
  const qv_db_vector *vector;
};
registered_driver registered[8];

// The driver name of a kind: its file name without the last extension.
void driver_name(char (&name)[QV_DB_KIND_SIZE], const char *kind) {
  // Drops the directory and the last extension: "lib/mydrv.so" becomes "mydrv", and "mydrv.1.so"
  // becomes "mydrv.1".
  copy_bounded(name, qv_path_basename(kind ? kind : ""));
  if (char *dot = std::strrchr(name, '.')) *dot = 0;
}

}  // namespace

namespace qv::database {

node *newest() { return registry.head; }
void mark_initialised() { registry.initialised = true; }

}  // namespace qv::database

extern "C" {

void qv_factory_database_driver_register(const char *kind, const qv_db_vector *vector) {
  if (!kind) return;
  char name[QV_DB_KIND_SIZE];
  driver_name(name, kind);
  registered_driver *free_row = nullptr;
  // Looks through all rows before using a free one, so a name already registered is replaced and
  // not entered twice. When no row is free, a new driver is dropped silently. The table keeps the
  // vector's pointer, so the vector must outlive its registration.
  for (registered_driver &row : registered) {
    if (row.vector && same_name(row.kind, name)) {
      row.vector = vector;
      return;
    }
    if (!row.vector && !free_row) free_row = &row;
  }
  if (vector && free_row) {
    std::strcpy(free_row->kind, name);
    free_row->vector = vector;
  }
}

// An unknown kind falls through to the plug-in vector, so a kind without a driver need not be
// noticed until the open.
const qv_db_vector *qv_factory_database_vector_find(const char *kind) {
  char name[QV_DB_KIND_SIZE];
  driver_name(name, kind);
  for (const registered_driver &row : registered)
    if (row.vector && same_name(row.kind, name)) return row.vector;
  for (const qv_db_create_rtn *row = qv_factory_database_create_rtns; row->kind; ++row)
    if (same_name(row->kind, name)) return row->vector ? row->vector() : nullptr;
  return qv_db_extern_vector();
}

// Builds a handle without opening it: the driver has not been called, the id is 0 and the handle
// is not in the list.
qv_db *qv_factory_database_load(const qv_database_desc *desc, qv_err *err) {
  static constexpr const char *kFunction = "qv_factory_database_load";
  if (!desc) return nullptr;
  const qv_db_vector *vector = qv_factory_database_vector_find(desc->kind);
  if (!vector) {
    report(err, qv::msg::kNullRoutineVector, kFunction);
    return nullptr;
  }
  auto *db = static_cast<qv_db *>(qv_allocate_rtn(sizeof(qv_db)));
  if (!db) {
    report(err, QV_ERR_NO_MEMORY, kFunction);
    return nullptr;
  }
  std::memset(db, 0, sizeof *db);
  db->vector = vector;
  qv::database::copy_texts(*db, *desc);
  db->flags = desc->flags;
  db->tables = desc->tables;
  db->status = desc->status;
  db->enabled = 1;
  db->version[0] = QV_LIBRARY_VERSION_MAJOR;
  db->version[1] = QV_LIBRARY_VERSION_MINOR;
  db->version[2] = QV_LIBRARY_VERSION_REVISION;
  db->formatter = qv_err_fmt;
  return db;
}

// Meant for a handle whose open succeeded, since it calls the driver's close; a failed open uses
// free_handle instead.
void qv_factory_database_unload(qv_db *db) {
  if (!db) return;
  if (db->vector && db->vector->close) db->vector->close(db);
  free_handle(db);
}

qv_db *qv_factory_database_find(int32_t id) {
  node *n = find_node(id);
  return n ? n->db : nullptr;
}

// Without a text this does its work once and then returns at once, which lets other entry points
// call it freely. With a text it runs each time; databases already open are recognised by
// qv_database_open and not opened twice.
void qv_database_init(const char *text, uint32_t tables) {
  if (registry.initialised && (!text || !*text)) return;
  const bool first = !registry.initialised;
  // Set before anything is loaded, so a nested call without a text returns instead of starting the
  // loading again.
  registry.initialised = true;
  qv_factory_database_lang_setup();
  if (tables == 0) tables = QV_DB_ALL_TABLES;
  // QVDATABASE is read only when the first call brings no text; a text given first takes its
  // place.
  if (first && (!text || !*text)) {
    text = qv_getenv("QVDATABASE");
    if (!text) text = "";
  }
  // A leading '-' skips the automatic databases, so they are not opened just to be closed by the
  // "-" entry.
  if (text[0] != '-')
    for (const qv_db_create_rtn *row = qv_factory_database_create_rtns; row->kind; ++row)
      if (row->check) row->check(tables);
  if (*text) qv_factory_database_load_defs(text, tables);
}

void qv_database_uninit(void) {
  // Ids keep counting from last_id afterwards, and the next qv_database_init reads QVDATABASE
  // again.
  qv_database_close(0);
  registry.initialised = false;
}

int qv_database_is_init(void) { return registry.initialised ? 1 : 0; }

int32_t qv_database_open(const qv_database_desc *desc, qv_err *err) {
  static constexpr const char *kFunction = "qv_database_open";
  // Opening a database directly counts as initialising: a later qv_database_init without a text
  // then loads neither the automatic databases nor QVDATABASE.
  registry.initialised = true;
  qv_factory_database_lang_setup();
  qv_err_clear(err);
  if (!desc) return -1;
  const qv_database_desc d = terminated(*desc);
  // A database with the same kind, location and language is returned as it is; the new
  // description's flags, tables, options and status are ignored. With QV_DB_FLAG_ANY_LOCATION on
  // the open database, its location is not compared.
  for (node *n = registry.head; n; n = n->next) {
    const qv_db *db = n->db;
    if (same_name(db->kind, d.kind) &&
        ((db->flags & QV_DB_FLAG_ANY_LOCATION) || same_name(db->location, d.location)) &&
        same_name(db->language, d.language))
      return db->id;
  }
  qv_db *db = qv_factory_database_load(&d, err);
  if (!db) return -1;
  // Allocated before the driver opens, so that nothing can fail after a successful open and leave
  // it to be undone.
  auto *n = static_cast<node *>(qv_allocate_rtn(sizeof(node)));
  if (!n) {
    report(err, QV_ERR_NO_MEMORY, kFunction);
    free_handle(db);
    return -1;
  }
  // A driver that cannot open releases what it took; close is not called.
  if (!db->vector->open || db->vector->open(db, err) != 0) {
    qv_deallocate_rtn(n);
    free_handle(db);
    return -1;
  }
  // The driver may have written the handle's texts; they stay terminated.
  qv::database::copy_texts(*db, *db);
  // Numbered only after success, so a failed open uses no id and the driver's open still sees 0.
  // Ids start at 1, which leaves 0 free to mean every database in calls such as qv_database_close.
  db->id = ++registry.last_id;
  n->db = db;
  n->next = registry.head;
  registry.head = n;
  return db->id;
}

void qv_database_close(int32_t id) {
  if (id == 0) {
    while (registry.head) close_node(registry.head);
    return;
  }
  // An unknown id is ignored.
  if (node *n = find_node(id)) close_node(n);
}

int qv_database_info(int32_t id, qv_database_desc *desc) {
  qv_database_init(nullptr, 0);
  if (!desc) return -1;
  // Cleared before the lookup, so an unknown id leaves an empty description.
  std::memset(desc, 0, sizeof *desc);
  const qv_db *db = qv_factory_database_find(id);
  if (!db) return -1;
  qv::database::copy_texts(*desc, *db);
  desc->flags = db->flags;
  desc->tables = db->tables;
  return 0;
}

// Like the two enable calls below, this does not trigger the first loading, so before it no id is
// known.
int32_t qv_database_mode(int32_t id) {
  const qv_db *db = qv_factory_database_find(id);
  return db ? static_cast<int32_t>(db->flags) : -1;
}

int qv_database_is_enabled(int32_t id) {
  const qv_db *db = qv_factory_database_find(id);
  return db ? db->enabled : 0;
}

int qv_database_enable(int32_t id, int value) {
  qv_db *db = qv_factory_database_find(id);
  if (!db) return -1;
  // A disabled database keeps its id and its place in the list, but refuses record writes.
  db->enabled = value;
  return 0;
}

// Counts disabled databases too.
int qv_database_num_loaded(void) {
  qv_database_init(nullptr, 0);
  int count = 0;
  for (const node *n = registry.head; n; n = n->next) ++count;
  return count;
}

int32_t qv_database_id(int n) {
  const int count = qv_database_num_loaded();
  if (n < 0 || n >= count) return -1;
  // The list runs from the newest; n counts from the oldest.
  const node *p = registry.head;
  // With three databases open, n = 0 takes two steps to the oldest and n = 2 takes none. Closing a
  // database shifts the positions of the newer ones, while ids stay the same.
  for (int i = count - 1; i > n; --i) p = p->next;
  return p->db->id;
}

// Id 0 joins the masks of all open databases. The bits come from the driver's own mask routine,
// not from the handle's tables; a driver without one adds nothing, and an unknown id gives 0.
uint32_t qv_database_mask(int32_t id) {
  qv_database_init(nullptr, 0);
  uint32_t mask = 0;
  for (const node *n = registry.head; n; n = n->next) {
    qv_db *db = n->db;
    if (id != 0 && db->id != id) continue;
    if (db->vector->mask) mask |= db->vector->mask(db);
    if (id != 0) break;
  }
  return mask;
}

int qv_database_create(int32_t id, uint32_t type, int32_t table, qv_err *err) {
  return table_write(id, type, table, err, &qv_db_vector::create, "qv_database_create");
}

int qv_database_delete(int32_t id, uint32_t type, int32_t table, qv_err *err) {
  return table_write(id, type, table, err, &qv_db_vector::del, "qv_database_delete");
}

int qv_database_flush(int32_t id, uint32_t type, int32_t table, qv_err *err) {
  return table_write(id, type, table, err, &qv_db_vector::flush, "qv_database_flush");
}

int qv_database_addrec(int32_t id, uint32_t type, int32_t table, const qv_database_rec *rec,
                       qv_err *err) {
  return record_write(id, type, table, rec, err, &qv_db_vector::addrec, "qv_database_addrec");
}

int qv_database_updrec(int32_t id, uint32_t type, int32_t table, const qv_database_rec *rec,
                       qv_err *err) {
  return record_write(id, type, table, rec, err, &qv_db_vector::updrec, "qv_database_updrec");
}

// Does not go through record_write because the driver gets a key, not a record; the checks
// otherwise follow the same order.
int qv_database_delrec(int32_t id, uint32_t type, int32_t table, const void *key, qv_err *err) {
  static constexpr const char *kFunction = "qv_database_delrec";
  qv_database_init(nullptr, 0);
  qv_err_clear(err);
  if (!key) {
    report(err, qv::msg::kNullObjectPointer, kFunction);
    return -1;
  }
  int32_t code;
  // The key must start with a 32-bit code. Copying it avoids relying on the key's alignment.
  std::memcpy(&code, key, sizeof code);
  // Codes of 0 or below are refused before the database is looked up.
  if (code <= 0) {
    qv_err_arg(err, QV_SEV_ERROR, QV_CAT_DATABASE, qv::msg::kInvalidCodeValue, kFunction, 'd',
               code);
    return -1;
  }
  qv_db *db = writable(id, true, kFunction, err);
  if (!db) return -1;
  return db->vector->delrec ? db->vector->delrec(db, type, table, key, err) : -1;
}

}  // extern "C"
