// The registry's configuration texts: database entries of "QVDATABASE"
// (kind@location(options)), their options and tables lists, and the
// database language list of "QVDBLANG".
#include <cstring>

#include "qv/src/engine/runtime/char_class.h"
#include "qv/src/factory/database_internal.h"
#include "qv_util.h"

namespace {

using qv::database::copy_bounded;
using qv::database::same_name;

// Turns configuration text into open databases. An entry is split into kind, location and options
// in a description, which goes to qv_database_open; entries are taken in order, so a newly opened
// later one stands ahead of the earlier ones in the registry's list. The parsers cut their text in
// place and therefore work on local copies. The language list is the state kept between calls: it
// comes from a caller's text or, failing that, from QVDBLANG, and an entry without a language is
// opened again for each of its tokens.
constexpr size_t kTextLimit =
    QV_STR_TOKENS_TEXT_SIZE;  // texts of 3072 characters or more are refused
constexpr size_t kKindLimit = QV_DB_KIND_SIZE - 1;
constexpr size_t kTableWordLimit = 22;

struct short_kind {
  const char *name, *kind;
};
constexpr short_kind kShortKinds[] = {
    {"builtin", "qv_db_builtin"},
    {"objedit", "qv_db_objedit"},
    {"dbf", "qv_db_dbf"},
    {"wkt", "qv_db_wkt"},
};

enum class option_kind { flag, text, tables, status };
struct option_row {
  const char *word;  // recognised at the start of an option
  option_kind kind;
  uint32_t flag;
  size_t offset, size;  // of a text field of the description
};
#define QV_DESC_TEXT(field) offsetof(qv_database_desc, field), sizeof(qv_database_desc::field)
constexpr option_row kOptions[] = {
    {"loaddata", option_kind::flag, QV_DB_FLAG_LOADDATA, 0, 0},
    {"loadlazy", option_kind::flag, QV_DB_FLAG_LOADLAZY, 0, 0},
    {"restrict", option_kind::flag, QV_DB_FLAG_RESTRICT, 0, 0},
    {"useronly", option_kind::flag, QV_DB_FLAG_USERONLY, 0, 0},
    {"nounload", option_kind::flag, QV_DB_FLAG_NOUNLOAD, 0, 0},
    {"language=", option_kind::text, 0, QV_DESC_TEXT(language)},
    {"useropts=", option_kind::text, 0, QV_DESC_TEXT(useropts)},
    {"tables=", option_kind::tables, 0, 0, 0},
    {"status=", option_kind::status, 0, 0, 0},
    {"authname=", option_kind::text, 0, QV_DESC_TEXT(authname)},
    {"authver=", option_kind::text, 0, QV_DESC_TEXT(authver)},
};
#undef QV_DESC_TEXT

void apply_option(qv_database_desc &desc, char *option) {
  option = qv_str_trim(option);
  // The first matching row ends the search; an option that matches no row is ignored without an
  // error.
  for (const option_row &row : kOptions) {
    if (qv_strncmp_ci2(option, row.word) != 0) continue;
    const char *equals = std::strchr(option, '=');
    // Without an equals sign the value is the empty text at the option's end, which is all a flag
    // needs.
    char *value =
        qv_str_trim(equals ? const_cast<char *>(equals) + 1 : option + std::strlen(option));
    switch (row.kind) {
      case option_kind::flag:
        desc.flags |= row.flag;
        break;
      case option_kind::text: {
        char *field = reinterpret_cast<char *>(&desc) + row.offset;
        // A value too long for its field is cut to leave room for the terminator.
        const size_t n = strnlen(value, row.size - 1);
        std::memcpy(field, value, n);
        field[n] = 0;
        break;
      }
      case option_kind::tables:
        desc.tables = qv_database_tables_parse(value);
        break;
      case option_kind::status:
        desc.status = static_cast<uint32_t>(qv_string_to_status(value));
        break;
    }
    return;
  }
}

// The language list: its text (at most 127 characters) and its tokens.
struct language_state {
  bool set = false;
  char text[QV_DB_LANGLIST_SIZE] = {};
  qv_str_tokens tokens{};
  // Points into tokens, with empty tokens left out, so count may be below the number of tokens.
  const char *list[QV_STR_TOKENS_MAX] = {};
  int count = 0;
};
language_state langs;

}  // namespace

namespace qv::database {

// Hands out pointers into the stored list, not a copy; the next qv_database_language_set rewrites
// what they point to.
language_list languages() { return {langs.count, langs.list}; }

}  // namespace qv::database

extern "C" {

// Builds the mask from left to right, so order matters: "all-x" sets every table and then clears
// those of x, while "-x" alone leaves 0. Parsing stops at a comma.
uint32_t qv_database_tables_parse(const char *text) {
  if (!text) return 0;
  uint32_t mask = 0;
  char previous = 0;
  for (const char *p = text; *p && *p != ',';) {
    if (!qv::is_alpha(static_cast<unsigned char>(*p))) {
      previous = *p++;
      continue;
    }
    const char *start = p;
    while (qv::is_alpha(static_cast<unsigned char>(*p))) ++p;
    const size_t n = static_cast<size_t>(p - start);
    const bool removes = previous == '-';
    // Leaves a letter here, so a minus sign counts only when it stands directly before a word; a
    // blank between them makes the word add its tables.
    previous = p[-1];
    if (n > kTableWordLimit) continue;
    char word[kTableWordLimit + 1];
    std::memcpy(word, start, n);
    word[n] = 0;
    const uint32_t kinds = qv_strcmp_i(word, "all") == 0 ? QV_DB_ALL_TABLES : qv_abbr_to_type(word);
    mask = removes ? mask & ~kinds : mask | kinds;
  }
  return mask;
}

// Applies the options on top of what the description already holds: fields not mentioned keep
// their values, and flags are added but not cleared.
int qv_database_options_parse(qv_database_desc *desc, const char *text) {
  if (!desc || !text) return -1;
  if (strnlen(text, kTextLimit) >= kTextLimit) return -1;
  char copy[kTextLimit];
  std::strcpy(copy, text);
  for (char *option = copy; option;) {
    char *comma = std::strchr(option, ',');
    if (comma) *comma = 0;
    apply_option(*desc, option);
    option = comma ? comma + 1 : nullptr;
  }
  return 0;
}

int qv_database_name_parse(qv_database_desc *desc, const char *text, uint32_t tables,
                           uint32_t flags) {
  if (!desc || !text || !*text) return -1;
  // Cleared before the length check, so an entry refused further down still leaves the old
  // description wiped.
  std::memset(desc, 0, sizeof *desc);
  desc->flags = flags;
  // Set before the options are read, so that a "status=" option can replace it.
  desc->status = QV_STATUS_USER;
  if (strnlen(text, kTextLimit) >= kTextLimit) return -1;
  char copy[kTextLimit];
  std::strcpy(copy, text);

  // The options are cut off before the search for '@', so an '@' inside them is not taken for the
  // location mark. They end at the first ')'.
  char *options = std::strchr(copy, '(');
  if (options) {
    *options++ = 0;
    if (char *close = std::strchr(options, ')')) *close = 0;
  }
  const char *kind = copy, *location = "";
  if (char *at = std::strchr(copy, '@')) {
    *at = 0;
    location = at + 1;
  }
  if (std::strlen(kind) > kKindLimit || std::strlen(location) > kKindLimit) return -1;
  copy_bounded(desc->kind, kind);
  copy_bounded(desc->location, location);
  if (options) qv_database_options_parse(desc, options);
  for (char *field :
       {desc->kind, desc->location, desc->useropts, desc->language, desc->authname, desc->authver})
    qv_str_trim_buf(field);
  // Runs after trimming. For example, "dbf@data(loadlazy)" gives the kind "qv_db_dbf", the
  // location "data" and the loadlazy flag.
  for (const short_kind &s : kShortKinds)
    if (same_name(desc->kind, s.name)) copy_bounded(desc->kind, s.kind);
  // A mask of 0, whether from no "tables=" option or from one that came out empty, means the
  // caller's tables, or all tables if the caller gave 0 too.
  if (desc->tables == 0) desc->tables = tables ? tables : QV_DB_ALL_TABLES;
  return 0;
}

void qv_factory_database_load_defs(const char *text, uint32_t tables) {
  if (!text || strnlen(text, kTextLimit) >= kTextLimit) return;
  qv_str_tokens entries;
  const int count = qv_str_tokenize(&entries, text, ";", QV_STR_TOKENS_MAX);
  for (int i = 0; i < count; ++i) {
    const char *entry = entries.token[i];
    if (!*entry) continue;
    // A lone "-" closes everything opened so far, including the automatic databases; entries after
    // it still open.
    if (std::strcmp(entry, "-") == 0) {
      qv_database_close(0);
      continue;
    }
    qv_database_desc desc;
    if (qv_database_name_parse(&desc, entry, tables, 0) != 0) continue;
    qv_database_open(&desc, nullptr);
    // The language list is read after the first open because qv_database_open makes sure it has
    // been set up.
    if (desc.language[0]) continue;
    // An entry without a language also serves every listed language.
    const qv::database::language_list list = qv::database::languages();
    for (int j = 0; j < list.count; ++j) {
      copy_bounded(desc.language, list.tokens[j]);
      qv_database_open(&desc, nullptr);
    }
  }
}

void qv_database_language_set(const char *text) {
  // Set even for a null or empty text, so an explicitly empty list is not replaced from QVDBLANG
  // later.
  langs.set = true;
  copy_bounded(langs.text, text);
  langs.count = 0;
  const int n = qv_str_tokenize(&langs.tokens, langs.text, ";", QV_STR_TOKENS_MAX);
  for (int i = 0; i < n; ++i)
    if (langs.tokens.token[i][0]) langs.list[langs.count++] = langs.tokens.token[i];
}

void qv_factory_database_lang_setup(void) {
  if (!langs.set) qv_database_language_set(qv_getenv("QVDBLANG"));
}

char *qv_database_language_get(char *buffer) {
  if (!buffer) return nullptr;
  qv_factory_database_lang_setup();
  // The buffer must hold QV_DB_LANGLIST_SIZE bytes.
  std::strcpy(buffer, langs.text);
  return buffer;
}

}  // extern "C"
