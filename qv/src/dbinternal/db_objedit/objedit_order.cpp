// The orders the object-edit tables are kept in, and the comparisons that
// sort and search them.
#include <cstddef>
#include <cstring>

#include "objedit_db.h"
#include "qv_string.h"

namespace {

using qv::objedit::DataRow;

// Start of the record inside a data row. The helpers below read the code there and the type four
// bytes further on.
constexpr size_t kData = offsetof(DataRow, data);

// memcpy allows a read at any offset, whatever the alignment or declared type, so bare keys, table
// rows and data rows can all use it.
int32_t i32_at(const void *p, size_t offset) {
  int32_t v;
  std::memcpy(&v, static_cast<const unsigned char *>(p) + offset, sizeof v);
  return v;
}
uint32_t u32_at(const void *p, size_t offset) { return static_cast<uint32_t>(i32_at(p, offset)); }
// Takes 64 bits so that signed codes and unsigned types both fit, and compares instead of
// subtracting: -2147483648 against 1 gives -1, where a 32-bit difference would overflow.
int order(int64_t a, int64_t b) { return a < b ? -1 : a > b ? 1 : 0; }

int32_t code_of(const void *row) { return i32_at(row, kData); }
// Meaningful only for kinds whose record holds a type right after the code.
uint32_t type_of(const void *row) { return u32_at(row, kData + sizeof(int32_t)); }
int32_t line_of(const void *row) { return i32_at(row, offsetof(DataRow, line)); }
const char *name_of(const void *row) {
  return static_cast<const char *>(row) + offsetof(DataRow, name);
}

using Synonym = decltype(qv_db_rec_data::synonym);

// The authority rule of a synonym key: "*" matches any row, "!" a row
// without authority, anything else by the library name comparison.
int authority_order(const char *key, const char *row) {
  // Only the key is tested for the two signs, so key and row must not be swapped. With "*" several
  // rows can match, and a search may stop at whichever it meets first.
  if (std::strcmp(key, "*") == 0) return 0;
  if (std::strcmp(key, "!") == 0) return row[0] ? -1 : 0;
  return qv_strcmp_ci(key, row);
}

// 16-bit texts ignoring case, to the end of the shorter field.
int text16_order(const qv_char16 *a, const qv_char16 *b, int units) {
  return qv_strncmp_ci_u(a, b, units);
}

}  // namespace

extern "C" {

// The line number breaks ties, so equal codes have a fixed order even under an unstable sort, with
// the earliest line first as drop_repeats needs.
int qv_db_ff_sort_compare_data_code(const void *a, const void *b) {
  if (const int c = order(code_of(a), code_of(b))) return c;
  return order(line_of(a), line_of(b));
}

int qv_db_ff_sort_compare_data_type_code(const void *a, const void *b) {
  if (const int c = order(type_of(a), type_of(b))) return c;
  return qv_db_ff_sort_compare_data_code(a, b);
}

int qv_db_ff_sort_compare_data_name(const void *a, const void *b) {
  if (const int c = qv_strcmp_ci(name_of(a), name_of(b))) return c;
  return order(line_of(a), line_of(b));
}

// Has no line number as tie-break: areas equal in type, code, folder and name compare as equal.
int qv_db_ff_sort_compare_areainfo(const void *a, const void *b) {
  if (const int c = order(type_of(a), type_of(b))) return c;
  if (const int c = order(code_of(a), code_of(b))) return c;
  const auto &x = static_cast<const DataRow *>(a)->data.areainfo;
  const auto &y = static_cast<const DataRow *>(b)->data.areainfo;
  if (const int c = text16_order(x.folder, y.folder, 256)) return c;
  return text16_order(x.name, y.name, 80);
}

int qv_db_ff_sort_compare_chgs(const void *a, const void *b) {
  return order(i32_at(a, 0), i32_at(b, 0));
}

int qv_db_ff_sort_compare_deps(const void *a, const void *b) {
  return order(i32_at(a, 0), i32_at(b, 0));
}

int qv_db_ff_sort_compare_syns(const void *a, const void *b) {
  const auto *x = static_cast<const Synonym *>(a);
  const auto *y = static_cast<const Synonym *>(b);
  if (const int c = qv_strcmp_ci(x->synonym, y->synonym)) return c;
  return qv_strcmp_ci(x->authority, y->authority);
}

// The key is a bare 32-bit code, not a row. It must order codes just as the sort does, or a binary
// search would miss rows.
int qv_db_ff_find_compare_data_code(const void *key, const void *row) {
  return order(i32_at(key, 0), code_of(row));
}

// Type before code, matching qv_db_ff_sort_compare_data_type_code; the line number is left out
// because a key has none.
int qv_db_ff_find_compare_data_type_code(const void *key, const void *row) {
  const auto *k = static_cast<const qv_db_type_code_key *>(key);
  if (const int c = order(k->type, type_of(row))) return c;
  return order(k->code, code_of(row));
}

int qv_db_ff_find_compare_data_name(const void *key, const void *row) {
  return qv_strcmp_ci(static_cast<const char *>(key), name_of(row));
}

int qv_db_ff_find_compare_chgs_old(const void *key, const void *row) {
  return order(i32_at(key, 0), i32_at(row, 0));
}

// Compares the second code of the row, while qv_db_ff_sort_compare_chgs orders by the first. On a
// table in that order it tells a match from a mismatch but cannot steer a binary search.
int qv_db_ff_find_compare_chgs_new(const void *key, const void *row) {
  return order(i32_at(key, 0), i32_at(row, sizeof(int32_t)));
}

int qv_db_ff_find_compare_deps(const void *key, const void *row) {
  return order(i32_at(key, 0), i32_at(row, 0));
}

// The key is itself a Synonym record, of which only the synonym and authority are read here.
int qv_db_ff_find_compare_syns_s(const void *key, const void *row) {
  const auto *k = static_cast<const Synonym *>(key);
  const auto *r = static_cast<const Synonym *>(row);
  if (const int c = qv_strcmp_ci(k->synonym, r->synonym)) return c;
  return authority_order(k->authority, r->authority);
}

// Compares the name, which the synonym sort does not order by, so rows sorted that way have to be
// scanned rather than halved.
int qv_db_ff_find_compare_syns_a(const void *key, const void *row) {
  const auto *k = static_cast<const Synonym *>(key);
  const auto *r = static_cast<const Synonym *>(row);
  if (const int c = qv_strcmp_ci(k->name, r->name)) return c;
  return authority_order(k->authority, r->authority);
}

}  // extern "C"
