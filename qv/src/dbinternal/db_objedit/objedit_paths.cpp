// File names of the object-edit tables and the writer options.
#include <sys/stat.h>

#include <cstring>
#include <string>

#include "objedit_storage.h"
#include "qv_string.h"

namespace {

// Indexed by the table number itself, 1 to 4, so slot 0 is only a filler.
constexpr const char *kSuffix[] = {nullptr, "", "_chg", "_dep", "_syn"};

// stat follows links, so a link to a regular file counts, while a directory of the same name does
// not.
bool is_regular_file(const std::string &path) {
  struct stat st {};
  return ::stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

bool ends_with_txt(const std::string &name) {
  // The size test comes first, since a name under 4 bytes would put the pointer before its start.
  return name.size() >= 4 && qv_strcmp_ci(name.c_str() + name.size() - 4, ".txt") == 0;
}

// The option words compare by the library name rule.
bool option_is(const std::string &word, const char *name) {
  return qv_strcmp_ci(word.c_str(), name) == 0;
}

}  // namespace

namespace qv::objedit {

// The language becomes part of a file name, so only letters, digits, "-" and "_" pass: "en-US"
// does, "../x" does not. Null and empty pass and add nothing to the name.
bool language_is_safe(const char *language) {
  if (!language) return true;
  for (const char *p = language; *p; ++p) {
    const unsigned char c = static_cast<unsigned char>(*p);
    const bool ok = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') ||
                    c == '-' || c == '_';
    if (!ok) return false;
  }
  // Strictly less, which leaves room for the terminating zero.
  return std::strlen(language) < QV_DB_LANGUAGE_SIZE;
}

}  // namespace qv::objedit

extern "C" {

// Splits the text at "|" and joins the bits, so "macro|noname" sets two. Unknown and empty words
// add nothing.
uint32_t qv_db_objedit_opts(const char *useropts) {
  if (!useropts) return 0;
  uint32_t bits = 0;
  std::string text(useropts);
  size_t start = 0;
  for (;;) {
    const size_t bar = text.find('|', start);
    const std::string word = text.substr(start, bar == std::string::npos ? std::string::npos
                                                                         : bar - start);
    if (option_is(word, "macro")) bits |= qv::objedit::kOptMacro;
    if (option_is(word, "ml")) bits |= qv::objedit::kOptMl;
    if (option_is(word, "noname")) bits |= qv::objedit::kOptNoname;
    if (bar == std::string::npos) break;
    start = bar + 1;
  }
  return bits;
}

// Returns 1 with the file found, 0 with the last name tried, or -1 with an empty path. The path
// buffer must hold kPathSize bytes.
int qv_db_objedit_pathname(char *path, const char *directory, const char *language, uint32_t type,
                           int32_t table) {
  using namespace qv::objedit;
  if (!path) return -1;
  path[0] = 0;
  if (!directory) directory = "";
  if (!language) language = "";
  const char *abbr = qv_type_to_abbr(type);
  const char *name = qv_type_to_name(type);
  if (table < 1 || table > 4 || !abbr || !*abbr || !name || !*name) return -1;
  if (std::strlen(directory) > static_cast<size_t>(kLocationMax) || !language_is_safe(language))
    return -1;

  std::string base(directory);
  if (!base.empty() && base.back() != '/' && base.back() != '\\') base += '/';
  const std::string lang = *language ? std::string("_") + language : std::string();

  std::string candidate;
  // Tries up to four names per suffix and stops at the first that exists. For stems X and Y,
  // "_chg" and language "en" these are X_chg_en, X_chg_en.txt, Y_chg_en and Y_chg_en.txt.
  auto try_suffix = [&](const char *suffix) {
    for (const char *stem : {abbr, name}) {
      std::string file = std::string(stem) + suffix + lang;
      candidate = base + file;
      if (is_regular_file(candidate)) return true;
      if (!ends_with_txt(file)) candidate += ".txt";
      if (is_regular_file(candidate)) return true;
    }
    return false;
  };
  bool found = try_suffix(kSuffix[table]);
  // Only the data table has a second suffix, tried once all the plain names have failed.
  if (!found && table == QV_DB_TABLE_DATA) found = try_suffix("_dat");
  // Applies to a file that was found as well, and ensures the copy below fits with its terminating
  // zero.
  if (candidate.size() >= static_cast<size_t>(kPathSize)) return -1;
  std::memcpy(path, candidate.c_str(), candidate.size() + 1);
  return found ? 1 : 0;
}

}  // extern "C"
