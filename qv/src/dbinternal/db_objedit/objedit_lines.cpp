// Logical lines of the object-edit files and their split into fields.
#include <cstring>

#include "objedit_storage.h"
#include "qv_string.h"

namespace {

bool is_blank(int c) { return c == ' ' || c == '\t' || c == '\r' || c == '\v' || c == '\f'; }

// A byte no text file of this database holds (tab and carriage return are
// white space).
bool is_binary(int c) { return c == 0 || (c < 0x20 && !is_blank(c) && c != '\n') || c == 0x7F; }

}  // namespace

namespace qv::objedit {

LineStatus LineReader::next(char (&buffer)[kLineSize]) {
  for (;;) {
    buffer[0] = 0;
    size_t n = 0;
    bool too_long = false, binary = false, any = false, joined = false;
    first_line_ = physical_ + 1;
    // One logical line: physical lines joined while one ends in "\".
    for (;;) {
      int c;
      size_t start = n;  // where this physical line begins in the buffer
      bool leading = true, eof = false;
      // One reader per file and no threads: the unlocked read saves a lock per byte.
      while ((c = getc_unlocked(file_)) != EOF && c != '\n') {
        any = true;
        if (is_binary(c)) binary = true;
        if (leading && is_blank(c)) continue;
        leading = false;
        if (n + 1 < static_cast<size_t>(kLineSize)) {
          buffer[n++] = static_cast<char>(c);
        } else {
          too_long = true;
        }
      }
      if (c == EOF) eof = true;
      if (c == '\n' || (eof && (any || n > start))) ++physical_;
      while (n > start && is_blank(static_cast<unsigned char>(buffer[n - 1]))) --n;
      buffer[n] = 0;
      const bool continued = n > start && buffer[n - 1] == '\\' && !too_long;
      if (!continued) {
        // End of file right after a "\" drops the continued line.
        if (eof && !any && (n == 0 || joined)) return LineStatus::kEnd;
        break;
      }
      // A continued line at the very end of the file is dropped.
      if (eof) return LineStatus::kEnd;
      --n;
      while (n > 0 && is_blank(static_cast<unsigned char>(buffer[n - 1]))) --n;
      if (n + 1 < static_cast<size_t>(kLineSize)) {
        buffer[n++] = ' ';
      } else {
        too_long = true;
      }
      buffer[n] = 0;
      any = false;
      joined = true;
    }
    if (too_long) {
      buffer[0] = 0;
      return LineStatus::kTooLong;
    }
    if (binary) {
      buffer[0] = 0;
      return LineStatus::kBinary;
    }
    // Only the blank that ended a join can trail here; a line that is
    // empty or a comment is passed over whole.
    while (n > 0 && buffer[n - 1] == ' ') buffer[--n] = 0;
    if (n == 0 || buffer[0] == '#') {
      if (std::feof(file_)) return LineStatus::kEnd;
      continue;
    }
    return LineStatus::kLine;
  }
}

bool split_fields(Fields &fields, const char *line, uint32_t kind) {
  fields.first = 0;
  if (qv_str_tokenize(&fields.tokens, line, ",", QV_STR_TOKENS_MAX) < 0) return false;
  if (fields.tokens.count > 0) {
    const uint32_t named = qv_name_to_type(fields.tokens.token[0]);
    if (named & kind) fields.first = 1;
  }
  return true;
}

void copy_text(char *out, const char *field, size_t size) {
  qv_strncpy(out, field, size);
  size_t n = std::strlen(out);
  while (n > 0 && is_blank(static_cast<unsigned char>(out[n - 1]))) out[--n] = 0;
}

void copy_text16(qv_char16 *out, const char *field, int units) {
  qv_str_utf8_to_uni(out, field, units);
  int n = qv_strlen_u(out);
  while (n > 0 && out[n - 1] < 0x80 && is_blank(out[n - 1])) out[--n] = 0;
}

}  // namespace qv::objedit

extern "C" const char *qv_str_token_get(const qv_str_tokens *tokens, int32_t index,
                                        const char *fallback) {
  if (!tokens || index < 0 || index >= tokens->count) return fallback;
  return tokens->token[index];
}
