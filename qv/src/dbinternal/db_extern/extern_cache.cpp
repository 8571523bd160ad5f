// The plug-in driver's caches: rows converted to and from records, each
// table kept sorted by its own key, bisected by that key and scanned by any
// other (a codechange's new code, a synonym's actual name, a data name).
#include <cstring>

#include "qv/src/dbinternal/db_extern/extern_internal.h"
#include "qv/src/factory/database_internal.h"
#include "qv_memory.h"
#include "qv_string.h"

namespace {

// Cached tables larger than this are not cached: the plug-in's count is
// outside input, and a table the process cannot hold stays with the plug-in.
constexpr uint64_t kMaxCacheBytes = uint64_t{256} << 20;
constexpr int32_t kGrowthStep = 16;

// Rounds the header up to a multiple of 8, for instance 260 to 264. The assertion below demands
// that the structure already has such a size, so the kind data begins right behind it.
constexpr size_t kRowHeader = (sizeof(qv_db_extern_row) + 7) & ~size_t{7};
static_assert(kRowHeader == sizeof(qv_db_extern_row), "kind data follows the row aligned");

// Kinds whose kind data names the object type it belongs to, after its code;
// their rows are ordered and found by {object type, code}.
bool typed_kind(uint32_t type) {
  return type == QV_TYPE_METADATA || type == QV_TYPE_DESCRIPTION || type == QV_TYPE_DISPNAME ||
         type == QV_TYPE_AREAINFO;
}

// An answer that is not positive or is larger than the record's data falls back to 4 bytes, just
// the code. Copies of this length therefore stay inside qv_db_rec_data.
size_t data_size(uint32_t type) {
  const int32_t n = qv_database_data_size(type);
  return n > 0 && static_cast<size_t>(n) <= sizeof(qv_db_rec_data) ? static_cast<size_t>(n)
                                                                    : sizeof(int32_t);
}

// The kind data begins with the code at offset 0. For the typed kinds the object type follows at
// offset 4, and the compares below read both places.
const unsigned char *kind_data(const void *row) {
  return static_cast<const unsigned char *>(row) + kRowHeader;
}
unsigned char *kind_data(void *row) { return static_cast<unsigned char *>(row) + kRowHeader; }

// Copies the bytes instead of casting the pointer, so the offset needs no alignment.
int32_t i32_at(const void *p, size_t offset) {
  int32_t v;
  std::memcpy(&v, static_cast<const unsigned char *>(p) + offset, sizeof v);
  return v;
}
uint32_t u32_at(const void *p, size_t offset) { return static_cast<uint32_t>(i32_at(p, offset)); }

// Compares instead of subtracting, since a difference such as INT32_MIN - 1 would overflow.
int compare_i32(int32_t a, int32_t b) { return a < b ? -1 : a > b ? 1 : 0; }
int compare_u32(uint32_t a, uint32_t b) { return a < b ? -1 : a > b ? 1 : 0; }

// A key's text field, which the caller may not have ended.
template <size_t N>
void key_text(char (&dst)[N], const char *src) {
  // Reads N bytes whatever the text's length, so the source must be a field of at least that size.
  std::memcpy(dst, src, N);
  dst[N - 1] = 0;
}

// Synonym key authority: "*" matches any row, "!" the rows without one.
int compare_authority(const char *key, const char *row) {
  if (std::strcmp(key, "*") == 0) return 0;
  return qv_strcmp_ci(std::strcmp(key, "!") == 0 ? "" : key, row);
}

using syn_row = decltype(qv_db_rec_data::synonym);

// A {name, authority} key against a synonym row: its synonym, or its
// actual name, then its authority.
int compare_synonym_key(const void *key, const void *row, bool by_actual_name) {
  // Name first, authority second, the same order as qv_db_extern_sort_compare_syns. That lets a
  // search by synonym bisect, and "*" fits in too, because rows with equal synonyms lie next to
  // each other.
  const auto *k = static_cast<const qv_db_synonym_key *>(key);
  const auto *r = static_cast<const syn_row *>(row);
  char name[sizeof k->name], authority[sizeof k->authority];
  key_text(name, k->name);
  key_text(authority, k->authority);
  const int c = qv_strcmp_ci(name, by_actual_name ? r->name : r->synonym);
  return c != 0 ? c : compare_authority(authority, r->authority);
}

// The table is not ordered by actual name, so this compare is fit for a scan only.
int find_compare_actual(const void *key, const void *row) {
  return compare_synonym_key(key, row, true);
}

// A codechange row is two 4-byte codes, the old one at offset 0 and the new one at offset 4.
int find_compare_new_code(const void *key, const void *row) {
  return compare_i32(*static_cast<const int32_t *>(key), i32_at(row, 4));
}

// How a search kind is answered from a table's cache: its compare, and
// whether that compare follows the table's order (bisection) or not (scan).
struct lookup {
  // A null compare means that the cache cannot answer this kind of search.
  qv_compare_fn compare;
  bool sorted;
};

lookup lookup_for(uint32_t type, int32_t table, int32_t search_kind) {
  switch (table) {
    case QV_DB_TABLE_DATA:
      if (search_kind == QV_DB_SEARCH_NAME) return {qv_db_extern_find_compare_data_name, false};
      if (typed_kind(type)) {
        if (search_kind == QV_DB_SEARCH_TYPE_CODE)
          return {qv_db_extern_find_compare_data_typecode, true};
        // Typed rows are sorted by object type first, so codes alone are out of order: {1, 50}
        // comes before {2, 10}. A bare code must therefore be scanned for, and the first row met
        // with that code is taken, whatever its type.
        if (search_kind == QV_DB_SEARCH_CODE) return {qv_db_extern_find_compare_data_code, false};
        return {nullptr, false};
      }
      if (search_kind == QV_DB_SEARCH_CODE) return {qv_db_extern_find_compare_data_code, true};
      return {nullptr, false};
    case QV_DB_TABLE_CODECHANGE:
      if (search_kind == QV_DB_SEARCH_OLD_CODE || search_kind == QV_DB_SEARCH_CODE)
        return {qv_db_extern_find_compare_chgs, true};
      if (search_kind == QV_DB_SEARCH_NEW_CODE) return {find_compare_new_code, false};
      return {nullptr, false};
    case QV_DB_TABLE_DEPRECATED:
      if (search_kind == QV_DB_SEARCH_CODE) return {qv_db_extern_find_compare_deps, true};
      return {nullptr, false};
    case QV_DB_TABLE_SYNONYM:
      if (search_kind == QV_DB_SEARCH_SYNONYM) return {qv_db_extern_find_compare_syns, true};
      if (search_kind == QV_DB_SEARCH_ACTUAL_NAME) return {find_compare_actual, false};
      return {nullptr, false};
    default:
      return {nullptr, false};
  }
}

// One cached row as raw storage of its element size.
struct row_buffer {
  // Large enough for a row of any of the tables, as data_size never exceeds qv_db_rec_data.
  unsigned char bytes[kRowHeader + sizeof(qv_db_rec_data)];
};

// A data row owns its definition text, so this must run before such a row is overwritten or
// dropped. The rows of the other tables hold no allocated text.
void free_row_text(uint32_t type, int32_t table, void *row) {
  (void)type;
  if (table != QV_DB_TABLE_DATA) return;
  auto *r = static_cast<qv_db_extern_row *>(row);
  qv_deallocate_rtn(r->definition);
  r->definition = nullptr;
}

}  // namespace

extern "C" {

qv_db_extern_obj_tbl *qv_db_extern_obj_tbl_find(qv_db_extern_obj_tbl *list, uint32_t type) {
  for (; list; list = list->next)
    if (list->type == type) return list;
  return nullptr;
}

int32_t qv_db_extern_cache_size(uint32_t type, int32_t table) {
  switch (table) {
    case QV_DB_TABLE_DATA:
      // The data is rounded up to a multiple of 8, for instance 20 bytes to 24, so that the header
      // of the next row in the vector stays aligned.
      return static_cast<int32_t>(kRowHeader + ((data_size(type) + 7) & ~size_t{7}));
    case QV_DB_TABLE_CODECHANGE:
    case QV_DB_TABLE_DEPRECATED:
      return 8;
    case QV_DB_TABLE_SYNONYM:
      return static_cast<int32_t>(sizeof(syn_row));
    default:
      return 0;
  }
}

void qv_db_extern_terminate(uint32_t type, int32_t table, qv_database_rec *rec) {
  qv::database::terminate_texts(*rec, type, table);
}

void qv_db_extern_obj_to_cache(uint32_t type, int32_t table, void *row,
                               const qv_database_rec *rec) {
  const size_t size = static_cast<size_t>(qv_db_extern_cache_size(type, table));
  // Clearing the row first gives a null definition when there is no text, and zeros in the padding
  // behind the kind data.
  std::memset(row, 0, size);
  if (table != QV_DB_TABLE_DATA) {
    // The rows of these tables are simply the leading bytes of the record's data, without a
    // header.
    std::memcpy(row, &rec->data, size);
    return;
  }
  auto *r = static_cast<qv_db_extern_row *>(row);
  std::memcpy(r->name, rec->name, sizeof r->name);
  std::memcpy(r->uname, rec->uname, sizeof r->uname);
  std::memcpy(r->authority, rec->authority, sizeof r->authority);
  std::memcpy(r->version, rec->version, sizeof r->version);
  // The definition is stored at its real length in a separate allocation, which keeps the rows at
  // one fixed size.
  const size_t length = strnlen(rec->definition, sizeof rec->definition);
  if (length > 0) {
    // No memory for the text: the row keeps an empty definition.
    r->definition = static_cast<char *>(qv_allocate_rtn(length + 1));
    if (r->definition) {
      std::memcpy(r->definition, rec->definition, length);
      r->definition[length] = 0;
    }
  }
  r->type = type;
  r->status = rec->status;
  std::memcpy(kind_data(row), &rec->data, data_size(type));
}

void qv_db_extern_cache_to_obj(uint32_t type, int32_t table, const void *row,
                               qv_database_rec *rec) {
  if (table != QV_DB_TABLE_DATA) {
    // Only the data part is written here. The record's name, authority and other fields keep the
    // caller's values.
    std::memcpy(&rec->data, row, static_cast<size_t>(qv_db_extern_cache_size(type, table)));
    return;
  }
  const auto *r = static_cast<const qv_db_extern_row *>(row);
  std::memcpy(rec->name, r->name, sizeof rec->name);
  std::memcpy(rec->uname, r->uname, sizeof rec->uname);
  std::memcpy(rec->authority, r->authority, sizeof rec->authority);
  std::memcpy(rec->version, r->version, sizeof rec->version);
  if (r->definition)
    std::memcpy(rec->definition, r->definition, std::strlen(r->definition) + 1);
  else
    rec->definition[0] = 0;
  rec->status = r->status;
  // The row does not keep the record's dbid, so it is reset instead of left at an old value.
  rec->dbid = 0;
  std::memcpy(&rec->data, kind_data(row), data_size(type));
}

// The definitions go first, since the rows hold the pointers to them and are gone once the vector
// is destroyed. A null vector is accepted, which a half-built cache relies on.
void qv_db_extern_delvec(qv_vector *vector, int32_t table) {
  if (!vector) return;
  if (table == QV_DB_TABLE_DATA)
    for (int i = 0; i < vector->count; ++i)
      free_row_text(0, table, qv_vector_get_ptr(vector, i));
  qv_vector_destroy(vector);
}

void qv_db_extern_obj_tbl_free(qv_db_extern_obj_tbl *cache) {
  if (!cache) return;
  // Table numbers run from 1 to 4 and array places from 0 to 3, hence the t + 1. The next cache in
  // the list is not followed, so a linked cache must be taken out of its list by the caller.
  for (int32_t t = 0; t < 4; ++t) qv_db_extern_delvec(cache->tables[t], t + 1);
  qv_deallocate_rtn(cache);
}

// Appends the rows unsorted and sorts once at the end. Rows that the plug-in fails to deliver or
// the vector fails to take are skipped and the result is still 0, so the vector may hold fewer
// rows than count.
int qv_db_extern_obj_tbl_load_all(qv_db *plugin, qv_vector *vector, uint32_t type, int32_t table,
                                  int32_t count) {
  if (!plugin || !plugin->vector || !plugin->vector->index || !vector) return -1;
  auto *rec = static_cast<qv_database_rec *>(qv_allocate_rtn(sizeof(qv_database_rec)));
  if (!rec) return -1;
  row_buffer row;
  for (int32_t i = 0; i < count; ++i) {
    // Cleared for each row, so that fields the plug-in leaves unset do not carry over from the row
    // before.
    std::memset(rec, 0, sizeof *rec);
    if (plugin->vector->index(plugin, type, table, i, rec) != 0) continue;
    // The plug-in may leave texts unended. They must be ended before they are cached, because the
    // compares read the row's texts as C strings.
    qv_db_extern_terminate(type, table, rec);
    qv_db_extern_obj_to_cache(type, table, row.bytes, rec);
    // Once added, the row in the vector owns the definition. If the add fails, nobody else holds
    // it and it is freed here.
    if (qv_vector_add(vector, row.bytes) != 0) free_row_text(type, table, row.bytes);
  }
  qv_deallocate_rtn(rec);
  // Bisection in qv_db_extern_cache_find and qv_db_extern_cache_insert depends on this order.
  qv_vector_sort(vector, qv_db_extern_sort_compare(type, table));
  return 0;
}

qv_vector *qv_db_extern_table_create(uint32_t type, int32_t table, int32_t count) {
  const int32_t size = qv_db_extern_cache_size(type, table);
  // Widened to 64 bits, so the product of two int32_t values cannot overflow. For 8-byte rows the
  // limit is 33554432 rows; one more gives nullptr. A negative count turns into a huge value and
  // is refused as well.
  if (static_cast<uint64_t>(count) * static_cast<uint64_t>(size) > kMaxCacheBytes) return nullptr;
  return qv_vector_create(size, count, kGrowthStep);
}

// With whole set, all rows are fetched now. Otherwise the tables start empty and are filled
// through qv_db_extern_cache_insert, while counts still records what the plug-in reported.
void qv_db_extern_obj_tbl_load(qv_db_extern_state *state, uint32_t type, int whole) {
  qv_db *plugin = state ? state->plugin : nullptr;
  // The plug-in's tables field is a mask of type bits, and a kind it does not offer gets no cache.
  if (!plugin || !(plugin->tables & type)) return;
  auto *cache = static_cast<qv_db_extern_obj_tbl *>(qv_allocate_rtn(sizeof(qv_db_extern_obj_tbl)));
  if (!cache) return;
  // The zeroed table pointers allow qv_db_extern_obj_tbl_free to release the cache when a later
  // table cannot be created.
  std::memset(cache, 0, sizeof *cache);
  cache->type = type;
  for (int32_t t = 1; t <= 4; ++t) {
    int32_t count = plugin->vector->count ? plugin->vector->count(plugin, type, t) : 0;
    if (count < 0) count = 0;  // a negative count is an empty table
    cache->counts[t - 1] = count;
    cache->tables[t - 1] = qv_db_extern_table_create(type, t, whole ? count : 0);
    if (!cache->tables[t - 1]) {
      qv_db_extern_obj_tbl_free(cache);  // the kind stays with the plug-in
      return;
    }
    if (whole) qv_db_extern_obj_tbl_load_all(plugin, cache->tables[t - 1], type, t, count);
  }
  // Linked in only after all four tables exist, so a search through the list does not meet a
  // partly built cache.
  cache->next = state->caches;
  state->caches = cache;
}

void qv_db_extern_close_dll(qv_db_extern_state *state) {
  if (!state) return;
  if (qv_db *plugin = state->plugin) {
    // The plug-in's own close runs while its library is still loaded, because the function's code
    // lives there.
    if (plugin->vector && plugin->vector->close) plugin->vector->close(plugin);
    qv_deallocate_rtn(plugin);
    state->plugin = nullptr;
  }
  if (state->library) qv_loadlib_close(state->library, state->nounload ? 0 : 1);
  state->library = nullptr;
  // The mutex goes last, so no other thread may still hold it or wait for it. The caches and the
  // state itself are not released here.
  qv_mutex_delete(state->mutex);
  state->mutex = nullptr;
}

// The key's form must fit the search kind: an int32_t for a code, qv_db_type_code_key for a type
// and code, qv_db_synonym_key for a synonym or actual name, and a plain text for a data name. A
// miss and an unsupported search both give -1, and the record is written only on a hit.
int qv_db_extern_cache_find(const qv_db_extern_obj_tbl *cache, int32_t table, const void *key,
                            int32_t search_kind, qv_database_rec *rec) {
  if (!cache || !key || table < 1 || table > 4) return -1;
  const lookup how = lookup_for(cache->type, table, search_kind);
  if (!how.compare) return -1;
  const void *row = qv_vector_find_ptr(cache->tables[table - 1], key, how.sorted ? 1 : 0,
                                       how.compare);
  if (!row) return -1;
  qv_db_extern_cache_to_obj(cache->type, table, row, rec);
  return 0;
}

int qv_db_extern_cache_insert(qv_db_extern_obj_tbl *cache, int32_t table,
                              const qv_database_rec *rec) {
  if (!cache || table < 1 || table > 4) return -1;
  qv_vector *vector = cache->tables[table - 1];
  row_buffer row;
  // This may allocate a definition, which from here on must either pass to the vector or be freed
  // on the way out.
  qv_db_extern_obj_to_cache(cache->type, table, row.bytes, rec);
  const qv_compare_fn order = qv_db_extern_sort_compare(cache->type, table);
  // The row goes to the place of its own key, whatever key found it; an
  // equal row gives way (and its text with it).
  if (void *same = qv_vector_find_ptr(vector, row.bytes, 1, order)) {
    // The old text is freed before its pointer is overwritten. Both rows have the same key, so
    // replacing in place keeps the table sorted.
    free_row_text(cache->type, table, same);
    std::memcpy(same, row.bytes, static_cast<size_t>(vector->elemsize));
    return 0;
  }
  if (qv_vector_insert(vector, row.bytes, row.bytes, order) == 0) return 0;
  free_row_text(cache->type, table, row.bytes);
  return -1;
}

// Each order here must agree with the compares that lookup_for marks as sorted. If one side
// changes alone, bisection will miss rows that are present.
qv_compare_fn qv_db_extern_sort_compare(uint32_t type, int32_t table) {
  switch (table) {
    case QV_DB_TABLE_DATA:
      return typed_kind(type) ? qv_db_extern_sort_compare_data_typecode
                              : qv_db_extern_sort_compare_data_code;
    case QV_DB_TABLE_CODECHANGE:
      return qv_db_extern_sort_compare_chgs;
    case QV_DB_TABLE_DEPRECATED:
      return qv_db_extern_sort_compare_deps;
    case QV_DB_TABLE_SYNONYM:
      return qv_db_extern_sort_compare_syns;
    default:
      return nullptr;
  }
}

int qv_db_extern_sort_compare_data_code(const void *a, const void *b) {
  return compare_i32(i32_at(kind_data(a), 0), i32_at(kind_data(b), 0));
}

// Object type first, then code: {2, 100} sorts before {4, 5}.
int qv_db_extern_sort_compare_data_typecode(const void *a, const void *b) {
  const int c = compare_u32(u32_at(kind_data(a), 4), u32_at(kind_data(b), 4));
  return c != 0 ? c : qv_db_extern_sort_compare_data_code(a, b);
}

// The new code takes no part, so inserting a second change for the same old code replaces the
// first.
int qv_db_extern_sort_compare_chgs(const void *a, const void *b) {
  return compare_i32(i32_at(a, 0), i32_at(b, 0));
}

int qv_db_extern_sort_compare_deps(const void *a, const void *b) {
  return compare_i32(i32_at(a, 0), i32_at(b, 0));
}

// The same synonym under two authorities makes two separate rows. The actual name is not compared,
// so an insert with equal synonym and authority replaces it.
int qv_db_extern_sort_compare_syns(const void *a, const void *b) {
  const auto *x = static_cast<const syn_row *>(a);
  const auto *y = static_cast<const syn_row *>(b);
  const int c = qv_strcmp_ci(x->synonym, y->synonym);
  return c != 0 ? c : qv_strcmp_ci(x->authority, y->authority);
}

int qv_db_extern_find_compare_data_code(const void *key, const void *row) {
  return compare_i32(*static_cast<const int32_t *>(key), i32_at(kind_data(row), 0));
}

// The key need not be ended within the name size: at most QV_DB_NAME_SIZE - 1 characters are
// taken, and a longer key is cut there before the compare.
int qv_db_extern_find_compare_data_name(const void *key, const void *row) {
  char name[QV_DB_NAME_SIZE];
  std::memcpy(name, key, strnlen(static_cast<const char *>(key), sizeof name - 1));
  name[strnlen(static_cast<const char *>(key), sizeof name - 1)] = 0;
  return qv_strcmp_ci(name, static_cast<const qv_db_extern_row *>(row)->name);
}

// Mirrors qv_db_extern_sort_compare_data_typecode, with the type compared unsigned in both.
int qv_db_extern_find_compare_data_typecode(const void *key, const void *row) {
  const auto *k = static_cast<const qv_db_type_code_key *>(key);
  const int c = compare_u32(k->type, u32_at(kind_data(row), 4));
  return c != 0 ? c : compare_i32(k->code, i32_at(kind_data(row), 0));
}

int qv_db_extern_find_compare_chgs(const void *key, const void *row) {
  return compare_i32(*static_cast<const int32_t *>(key), i32_at(row, 0));
}

int qv_db_extern_find_compare_deps(const void *key, const void *row) {
  return compare_i32(*static_cast<const int32_t *>(key), i32_at(row, 0));
}

// Follows the sorted order of the synonym table, unlike the search by actual name.
int qv_db_extern_find_compare_syns(const void *key, const void *row) {
  return compare_synonym_key(key, row, false);
}

}  // extern "C"
