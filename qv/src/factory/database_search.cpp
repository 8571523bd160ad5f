// Searching, counting and indexing through the open databases, newest
// first, with the "restrict" and "useronly" rules, and the sizes of the
// records' kind data.
#include <cstring>

#include "qv/src/factory/database_internal.h"
#include "qv_coderange.h"

namespace {

using qv::database::node;
using qv::database::same_name;

constexpr uint32_t kObjectKinds =
    QV_TYPE_GEOGCS | QV_TYPE_PROJCS | QV_TYPE_VERTCS | QV_TYPE_GEOXYZCS | QV_TYPE_HVCOORDSYS |
    QV_TYPE_DATUM | QV_TYPE_VDATUM | QV_TYPE_GEOGTRAN | QV_TYPE_VERTTRAN | QV_TYPE_LINUNIT |
    QV_TYPE_ANGUNIT | QV_TYPE_AREAUNIT | QV_TYPE_PRIMEM | QV_TYPE_SPHEROID;

// Size of each kind's data after the common fields of a record.
struct data_size_row {
  uint32_t type;
  int32_t size;
};
constexpr data_size_row kDataSizes[] = {
    {QV_TYPE_GEOGCS, 16},   {QV_TYPE_PROJCS, 272},      {QV_TYPE_VERTCS, 272},
    {QV_TYPE_GEOXYZCS, 12}, {QV_TYPE_HVCOORDSYS, 12},   {QV_TYPE_DATUM, 8},
    {QV_TYPE_VDATUM, 4},    {QV_TYPE_GEOGTRAN, 352},    {QV_TYPE_VERTTRAN, 360},
    {QV_TYPE_ANGUNIT, 368}, {QV_TYPE_LINUNIT, 376},     {QV_TYPE_AREAUNIT, 376},
    {QV_TYPE_PRIMEM, 16},   {QV_TYPE_SPHEROID, 24},     {QV_TYPE_METADATA, 72},
    {QV_TYPE_DISPNAME, 8},  {QV_TYPE_DESCRIPTION, 520}, {QV_TYPE_AREAINFO, 680},
    {QV_TYPE_DEFSTRING, 8}, {QV_TYPE_METHOD, 4},        {QV_TYPE_HTMETHOD, 4},
    {QV_TYPE_VTMETHOD, 4},  {QV_TYPE_PROJECTION, 4},    {QV_TYPE_PARAMETER, 4},
};

}  // namespace

namespace qv::database {

template <size_t N>
void terminate(char (&text)[N]) {
  text[N - 1] = 0;
}
template <size_t N>
void terminate(qv_char16 (&text)[N]) {
  text[N - 1] = 0;
}

// A driver's record is outside bytes: every text field of the record's kind
// ends within its field before the registry or the factory reads it.
void terminate_texts(qv_database_rec &rec, uint32_t type, int32_t table) {
  terminate(rec.name);
  terminate(rec.uname);
  terminate(rec.authority);
  terminate(rec.version);
  terminate(rec.definition);
  qv_db_rec_data &d = rec.data;
  if (table == QV_DB_TABLE_SYNONYM) {
    terminate(d.synonym.synonym);
    terminate(d.synonym.name);
    terminate(d.synonym.authority);
    return;
  }
  if (table != QV_DB_TABLE_DATA) return;
  switch (type) {
    case QV_TYPE_GEOGTRAN:
      terminate(d.geogtran.dataset);
      break;
    case QV_TYPE_VERTTRAN:
      terminate(d.verttran.dataset);
      break;
    case QV_TYPE_ANGUNIT:
    case QV_TYPE_LINUNIT:
    case QV_TYPE_AREAUNIT:
      terminate(d.unit.display);
      terminate(d.unit.plural);
      terminate(d.unit.abbreviation);
      break;
    case QV_TYPE_DESCRIPTION:
      terminate(d.description.text);
      break;
    case QV_TYPE_AREAINFO:
      terminate(d.areainfo.name);
      terminate(d.areainfo.folder);
      break;
    default:
      break;
  }
}

}  // namespace qv::database

namespace {

using qv::database::terminate_texts;

bool serves(const qv_db *db, uint32_t type) { return (db->tables & type) != 0; }
bool restricts(const qv_db *db) { return (db->flags & QV_DB_FLAG_RESTRICT) != 0; }

// Whether a database takes part in a walk asked for by id or language.
bool candidate(const qv_db *db, int32_t id, const char *language) {
  if (id != 0) return db->id == id;
  return !language || same_name(db->language, language);
}

// The driver fills a zeroed record; after a miss the record holds whatever
// the driver left, and the caller clears it once when the whole search
// fails (a record is 4 KB, and lookups make many searches).
bool search_one(qv_db *db, uint32_t type, int32_t table, const void *key, int32_t search_kind,
                qv_database_rec *rec) {
  std::memset(rec, 0, sizeof *rec);
  return db->vector->search && db->vector->search(db, type, table, key, search_kind, rec) == 0;
}

// A hit of an object kind from a "useronly" database counts only for a code
// of a CUSTOM range; an accepted object without an authority is CUSTOM.
bool accept(const qv_db *db, uint32_t kind, qv_database_rec &rec) {
  if (!(kind & kObjectKinds)) return true;
  if (db->flags & QV_DB_FLAG_USERONLY) {
    const qv_coderange *range = qv_factory_coderanges_entry(kind, rec.data.code);
    if (!range || !range->authority || std::strcmp(range->authority, QV_CODERANGE_CUSTOM) != 0)
      return false;
  }
  if (!rec.authority[0]) std::strcpy(rec.authority, QV_CODERANGE_CUSTOM);
  return true;
}

// The status of a data record: its deprecation in the same database, else
// user for a record that gave none.
void settle_status(qv_db *db, uint32_t kind, int32_t table, qv_database_rec &rec) {
  if (table != QV_DB_TABLE_DATA) return;
  qv_database_rec deprecated;
  const int32_t code = rec.data.code;
  if (search_one(db, kind, QV_DB_TABLE_DEPRECATED, &code, QV_DB_SEARCH_CODE, &deprecated))
    rec.status = deprecated.data.deprecated.status;
  else if (rec.status == 0)
    rec.status = QV_STATUS_USER;
}

}  // namespace

extern "C" {

}  // extern "C"

namespace {

// The search proper; on -1 the record is left for the caller to clear.
int search_databases(int32_t id, const char *language, uint32_t type, int32_t table,
                     const void *key, int32_t search_kind, qv_database_rec *rec) {
  if (!key) return -1;
  uint32_t kind = type;
  if (search_kind == QV_DB_SEARCH_TYPE_CODE) {
    qv_db_type_code_key typed;
    std::memcpy(&typed, key, sizeof typed);
    kind = typed.type;
  }
  for (node *n = qv::database::newest(); n; n = n->next) {
    qv_db *db = n->db;
    const bool asked = id != 0 && db->id == id;
    if (!candidate(db, id, language)) continue;
    if (!serves(db, type)) {
      if (asked) return -1;
      continue;
    }
    if (db->enabled && search_one(db, type, table, key, search_kind, rec)) {
      terminate_texts(*rec, kind, table);
      if (accept(db, kind, *rec)) {
        rec->dbid = db->id;
        settle_status(db, kind, table, *rec);
        return 0;
      }
      if (asked) return -1;
      continue;
    }
    // Not found here (or disabled): a restricting database hides the rest.
    if (restricts(db)) {
      std::memset(rec, 0, sizeof *rec);
      rec->status = QV_STATUS_DONOTUSE;
      rec->dbid = db->id;
      return 0;
    }
    if (asked) return -1;
  }
  return -1;
}

}  // namespace

int qv::database::search_unclear(int32_t id, const char *language, uint32_t type, int32_t table,
                                 const void *key, int32_t search_kind, qv_database_rec *rec) {
  qv_database_init(nullptr, 0);
  if (!rec) return -1;
  return search_databases(id, language, type, table, key, search_kind, rec);
}

extern "C" {

int qv_database_search(int32_t id, const char *language, uint32_t type, int32_t table,
                       const void *key, int32_t search_kind, qv_database_rec *rec) {
  const int rc = qv::database::search_unclear(id, language, type, table, key, search_kind, rec);
  if (rc != 0 && rec) std::memset(rec, 0, sizeof *rec);
  return rc;
}

int32_t qv_database_count(int32_t id, const char *language, uint32_t type, int32_t table) {
  qv_database_init(nullptr, 0);
  int32_t total = 0;
  for (node *n = qv::database::newest(); n; n = n->next) {
    qv_db *db = n->db;
    const bool is_candidate = candidate(db, id, language);
    if (is_candidate && db->enabled && serves(db, type) && db->vector->count) {
      const int32_t rows = db->vector->count(db, type, table);
      if (rows > 0) total += rows;
    }
    if (serves(db, type) && restricts(db)) break;
    if (id != 0 && db->id == id) break;
  }
  return total;
}

int qv_database_index(int32_t id, uint32_t type, int32_t table, int32_t index,
                      qv_database_rec *rec) {
  qv_database_init(nullptr, 0);
  qv_db *db = qv_factory_database_find(id);
  if (!db || !db->enabled || !serves(db, type) || !rec) return -1;
  std::memset(rec, 0, sizeof *rec);
  if (!db->vector->index || db->vector->index(db, type, table, index, rec) != 0) {
    std::memset(rec, 0, sizeof *rec);
    return -1;
  }
  terminate_texts(*rec, type, table);
  rec->dbid = db->id;
  if (rec->status == 0) rec->status = QV_STATUS_USER;
  return 0;
}

int32_t qv_database_data_size(uint32_t type) {
  for (const data_size_row &row : kDataSizes)
    if (row.type == type) return row.size;
  return 0;
}

int32_t qv_database_object_size(uint32_t type) {
  return qv_database_data_size(type) + static_cast<int32_t>(offsetof(qv_database_rec, data));
}

}  // extern "C"
