// Objects from any text (a code, XML, well-known text, a macro name or a
// name), macro names to codes and back, and the database-backed synonym
// lookups the factory installs into the object layer.
#include <bit>
#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "qv/src/factory/database_internal.h"
#include "qv_coderange.h"
#include "qv_factory.h"
#include "qv_generic.h"
#include "qv_string.h"

namespace {

constexpr const char *kFromStringFunction = "qv_factory_object_from_string_by_type_errext";

bool is_blank(char c) {
  return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f' || c == '\v';
}
bool is_digit(char c) { return c >= '0' && c <= '9'; }
bool is_letter(char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'); }

const char *skip_blanks(const char *s) {
  while (is_blank(*s)) ++s;
  return s;
}

// The decimal number at the start of the text. One that does not fit 32
// bits is no code of any range: it reads as 0 rather than wrapping onto an
// unrelated code.
int32_t leading_code(const char *s) {
  errno = 0;
  char *end = nullptr;
  const long long value = std::strtoll(s, &end, 10);
  if (errno == ERANGE || value > INT32_MAX || value < INT32_MIN) return 0;
  return static_cast<int32_t>(value);
}

// Well-known text: a keyword of letters, blanks, then its bracket.
bool looks_like_wkt(const char *s) {
  while (is_letter(*s)) ++s;
  s = skip_blanks(s);
  return *s == '[' || *s == '(';
}

bool looks_like_macro(const char *s) {
  return (s[0] == 'q' || s[0] == 'Q') && (s[1] == 'v' || s[1] == 'V') &&
         (s[2] == '-' || s[2] == '_');
}

void *string_error(qv_err *err, int code) {
  qv_err_set(err, QV_SEV_ERROR, QV_CAT_TEXT, code, kFromStringFunction);
  return nullptr;
}

// The two synonym lookups differ in the search and in which column of the
// row they deliver.
const char *synonym_lookup(uint32_t type, const char *name, const char *authority, char *result,
                           char *matched, bool by_synonym) {
  if (!authority) authority = "";
  if (matched) matched[0] = 0;
  if (!result) return name;
  if (!name || !*name) {
    result[0] = 0;
    return result;
  }
  // A selector names two kinds, and synonyms belong to one.
  if (!std::has_single_bit(type)) return name;
  qv_db_synonym_key key{};
  qv_strncpy(key.name, name, sizeof key.name);
  qv_strncpy(key.authority, authority, sizeof key.authority);
  qv_database_rec rec;
  if (qv::database::search_unclear(0, nullptr, type, QV_DB_TABLE_SYNONYM, &key,
                                   by_synonym ? QV_DB_SEARCH_SYNONYM : QV_DB_SEARCH_ACTUAL_NAME,
                                   &rec) != 0 ||
      (rec.status & QV_STATUS_DONOTUSE))
    return name;
  const auto &row = rec.data.synonym;
  // Both deliver the synonym as the matched name: the writers take that
  // buffer as the authority's spelling.
  qv_strncpy(result, by_synonym ? row.name : row.synonym, QV_NAME_SIZE);
  if (matched && row.flag == 0) qv_strncpy(matched, row.synonym, QV_NAME_SIZE);
  return result;
}

}  // namespace

extern "C" {

void *qv_factory_object_from_string_by_type_errext(uint32_t type, const char *text, qv_err *err) {
  qv_err_clear(err);
  const char *s = skip_blanks(text ? text : "");
  if (!*s) return string_error(err, QV_ERR_NULL_WKT);
  if (is_digit(*s)) return qv_factory_by_type_errext(type, leading_code(s), err);
  if (*s == '<' || looks_like_wkt(s)) return qv_object_from_string_by_type_errext(type, s, err);
  if (looks_like_macro(s)) {
    uint32_t types = 0;
    const int32_t code = qv_factory_defstring_to_int(&types, s);
    if (code < 1) return string_error(err, QV_ERR_FACTORY_MACRO_NOT_FOUND);
    if (type != 0 && (type & types) == 0) return string_error(err, QV_ERR_FACTORY_MACRO_WRONG_TYPE);
    return qv_factory_by_type_errext(types, code, err);
  }
  if (type != 0) {
    qv_database_rec rec;
    // A name yields its object even when its definition is do-not-use.
    if (const uint32_t found = qv_factory_find_by_name(type, s, "*", &rec))
      return qv_factory_create_obj_by_type(found, &rec, err);
  }
  return string_error(err, QV_ERR_MUST_START_WITH_LETTER);
}

void *qv_factory_object_from_string_by_type(uint32_t type, const char *text) {
  return qv_factory_object_from_string_by_type_errext(type, text, nullptr);
}
void *qv_factory_object_from_string(const char *text) {
  return qv_factory_object_from_string_by_type_errext(0, text, nullptr);
}
void *qv_factory_object_from_string_errext(const char *text, qv_err *err) {
  return qv_factory_object_from_string_by_type_errext(0, text, err);
}

int32_t qv_factory_defstring_to_int(uint32_t *types, const char *text) {
  qv_factory_init(nullptr, 1);
  if (types) *types = 0;
  if (!text) return 0;
  const char *s = skip_blanks(text);
  if (!*s) return 0;
  if (is_digit(*s)) {
    const int32_t code = leading_code(s);
    if (code > 0 && types) *types = qv_factory_coderanges_mask(QV_FACTORY_MASK, code);
    return code;
  }
  qv_database_rec rec;
  if (qv_database_search(0, nullptr, QV_TYPE_DEFSTRING, QV_DB_TABLE_DATA, s, QV_DB_SEARCH_NAME,
                         &rec) != 0)
    return 0;
  if (types) *types = rec.data.defstring.types;
  return rec.data.defstring.code;
}

int qv_factory_int_to_defstring(uint32_t type, int32_t code, char *buffer) {
  qv_factory_init(nullptr, 1);
  if (!buffer) return -1;
  const qv_db_type_code_key key{type, code};
  qv_database_rec rec;
  if (qv_database_search(0, nullptr, QV_TYPE_DEFSTRING, QV_DB_TABLE_DATA, &key,
                         QV_DB_SEARCH_TYPE_CODE, &rec) == 0 &&
      rec.name[0]) {
    qv_strncpy(buffer, rec.name, QV_NAME_SIZE);
    return 0;
  }
  std::snprintf(buffer, QV_NAME_SIZE, "%d", code);
  return -1;
}

const char *qv_factory_synonym_lookup_by_synonym(uint32_t type, const char *name,
                                                 const char *authority, char *result,
                                                 char *matched) {
  return synonym_lookup(type, name, authority, result, matched, true);
}

const char *qv_factory_synonym_lookup_by_name(uint32_t type, const char *name,
                                              const char *authority, char *result, char *matched) {
  return synonym_lookup(type, name, authority, result, matched, false);
}

}  // extern "C"
