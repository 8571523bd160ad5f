// Storage layer of the object-edit database: how its text files are named
// and found, the writer options, and the reader of logical lines with the
// record's field split. The driver and the record readers build on these.
#ifndef QV_DB_OBJEDIT_STORAGE_H
#define QV_DB_OBJEDIT_STORAGE_H

#include <cstdint>
#include <cstdio>

#include "qv_database.h"
#include "qv_string.h"

namespace qv::objedit {

// Option bits parsed from the writer options text.
constexpr uint32_t kOptMacro = 0x1;   // codes written as macro names
constexpr uint32_t kOptMl = 0x2;      // one field per physical line
constexpr uint32_t kOptNoname = 0x4;  // no leading kind name

// A logical line holds at most 3071 characters.
constexpr int kLineSize = 3072;

// The longest location is 239 characters; the longest file name is a
// kind name (10), a table suffix (4), "_" and a language (8) and ".txt".
constexpr int kLocationMax = 239;
constexpr int kLongestFileName = 10 + 4 + 1 + (QV_DB_LANGUAGE_SIZE - 1) + 4;
constexpr int kPathSize = kLocationMax + 1 + kLongestFileName + 1;
static_assert(kPathSize == 267, "location, separator, longest file name and terminator");

// What the logical-line reader found.
enum class LineStatus {
  kLine,     // a logical line in the buffer
  kTooLong,  // a logical line of more than 3071 characters, skipped whole
  kBinary,   // a logical line holding a NUL or another control byte, skipped whole
  kEnd,      // end of file (a continued last line is dropped)
};

// Reads the logical lines of one file, counting physical lines. Each
// physical line is trimmed; a trailing "\" joins the next one after a blank.
class LineReader {
 public:
  explicit LineReader(FILE *file) : file_(file) {}
  // The next logical line that is not empty and not a "#" comment.
  LineStatus next(char (&buffer)[kLineSize]);
  // The number of the first physical line of the last logical line.
  int line() const { return first_line_; }

 private:
  FILE *file_;
  int physical_ = 0;
  int first_line_ = 0;
};

// The fields of a logical line after the optional leading kind name of a
// file of the given kind: first is the index of the first field.
struct Fields {
  qv_str_tokens tokens;
  int first = 0;
  int count() const { return tokens.count - first; }
  const char *operator[](int i) const {
    return i >= 0 && i < count() ? tokens.token[first + i] : "";
  }
};
// Splits a logical line at commas (double quotes protect them) into at
// most 256 fields and skips a first field naming a type that shares a bit
// with the kind. False for a line the tokenizer cannot hold.
bool split_fields(Fields &fields, const char *line, uint32_t kind);

// Copies a field into a text of size bytes, cut to fit; blanks the cut
// leaves at the end are dropped, as the reader drops them, so that the text
// reads back as itself.
void copy_text(char *out, const char *field, size_t size);
// The same for a UTF-8 field kept as 16-bit units.
void copy_text16(qv_char16 *out, const char *field, int units);

// True when a language can take part in a file name: letters, digits,
// "-" and "_" only, so no name leaves the database's directory.
bool language_is_safe(const char *language);

}  // namespace qv::objedit

extern "C" {

// The option bits of the writer options text ("macro|ml|noname").
uint32_t qv_db_objedit_opts(const char *useropts);

// Fills path (qv::objedit::kPathSize bytes) with the first existing file of
// a kind's table and returns 1, or returns 0 with the path holding the name
// a save would use. -1 (path empty) for a directory of more than 239
// characters, a kind without names, a table other than 1 to 4 or a
// language that cannot be part of a file name.
int qv_db_objedit_pathname(char *path, const char *directory, const char *language, uint32_t type,
                           int32_t table);

// The index-th field, or the default for an index outside the fields.
const char *qv_str_token_get(const qv_str_tokens *tokens, int32_t index, const char *fallback);

}  // extern "C"

#endif
