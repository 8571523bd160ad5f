// The well-known-text tokenizer: finds the clause, normalises it (white
// space, brackets, quotes) into a fixed buffer and cuts it into tokens with
// their nesting levels. Works on the record only; nothing is allocated.
#include <array>
#include <cstdint>
#include <cstring>

#include "qv/src/engine/runtime/char_class.h"
#include "qv/src/engine/runtime/keyword_search.h"
#include "qv_err.h"
#include "qv_string.h"
#include "qv_wkt.h"

namespace {

bool is_space(char c) { return qv::is_space(static_cast<unsigned char>(c)); }

int report(qv_objstring_tokens *t, int severity, int code) {
  t->severity = severity;
  t->code = code;
  qv_err_num_to_str(t->message, code);
  return severity == QV_SEV_ERROR ? -1 : 0;
}

int report_int(qv_objstring_tokens *t, int severity, int code, int value) {
  report(t, severity, code);
  qv_err_buf(t->message, code, 'd', value);
  return severity == QV_SEV_ERROR ? -1 : 0;
}

int report_text(qv_objstring_tokens *t, int code, const char *value) {
  report(t, QV_SEV_ERROR, code);
  qv_err_buf(t->message, code, 's', value);
  return -1;
}

// The next character that will be copied after position p (backslashes
// are dropped, white space outside quotes too).
char next_copied(const char *p) {
  while (*p == '\\' || is_space(*p)) ++p;
  return *p;
}

// Characters that normalise copies unchanged and that end no state: plain
// outside quotes (no white space, bracket, quote or backslash) and plain
// inside quotes (no white space, quote or backslash).
enum : uint8_t { kPlainQuoted = 1, kPlainBare = 2 };
constexpr std::array<uint8_t, 256> kCopyClass = [] {
  std::array<uint8_t, 256> t{};
  for (unsigned c = 1; c < 256; ++c) {
    if (qv::is_space(c) || c == '"' || c == '\\') continue;
    t[c] = kPlainQuoted;
    if (c != '[' && c != ']' && c != '(' && c != ')') t[c] |= kPlainBare;
  }
  return t;
}();

// The length of the run of characters of the class from p, at most room.
size_t plain_run(const char *p, uint8_t copy_class, size_t room) {
  size_t k = 0;
  while (k < room && (kCopyClass[static_cast<unsigned char>(p[k])] & copy_class)) ++k;
  return k;
}

// The end of a bare token: its first '[', ']' or ',', else its terminator.
// Bare tokens are short keywords and numbers, for which this scan is cheaper
// than a call into the C library.
constexpr std::array<bool, 256> kEndsBare = [] {
  std::array<bool, 256> t{};
  t[0] = t['['] = t[']'] = t[','] = true;
  return t;
}();

char *bare_end(char *p) {
  while (!kEndsBare[static_cast<unsigned char>(*p)]) ++p;
  return p;
}

// Copies the clause at `start` into the record's text in normalised form.
int normalise(qv_objstring_tokens *t, const char *start) {
  char *out = t->text;
  size_t n = 0;
  out[n++] = *start;
  int depth = 0;
  bool quoted = false, after_close = false;
  for (const char *p = start + 1; *p; ++p) {
    char c = *p;
    if (c == '\\') continue;
    if (n >= QV_WKT_TEXT_MAX) {
      out[n] = 0;
      return report_int(t, QV_SEV_ERROR, QV_ERR_WKT_TOO_LONG, QV_WKT_TEXT_MAX);
    }
    // A run of plain characters is copied as it stands.
    uint8_t copy_class = quoted ? kPlainQuoted : after_close ? 0 : kPlainBare;
    if (size_t run = plain_run(p, copy_class, QV_WKT_TEXT_MAX - n)) {
      std::memcpy(out + n, p, run);
      n += run;
      p += run - 1;
      continue;
    }
    if (quoted) {
      if (c == '"') {
        while (out[n - 1] == ' ') --n;  // the opening quote stops this
        out[n++] = '"';
        quoted = false;
        char following = next_copied(p + 1);
        if (following && following != ',' && following != ']' && following != ')') {
          out[n] = 0;
          return report(t, QV_SEV_ERROR, QV_ERR_EXPECTING_SEPARATOR);
        }
      } else {
        out[n++] = is_space(c) ? ' ' : c;
      }
      continue;
    }
    if (c == '(') c = '[';
    if (c == ')') c = ']';
    if (is_space(c)) continue;
    if (after_close && c != ',' && c != ']' && c != '"') {
      out[n] = 0;
      return report(t, QV_SEV_ERROR, QV_ERR_EXPECTING_SEPARATOR);
    }
    after_close = false;
    if (c == '"') {
      out[n++] = c;
      quoted = true;
      while (is_space(p[1])) ++p;
    } else if (c == '[') {
      ++depth;
      out[n++] = c;
    } else if (c == ']') {
      if (depth == 0) break;
      out[n++] = c;
      after_close = true;
      if (--depth == 0) break;
    } else {
      out[n++] = c;
    }
  }
  out[n] = 0;
  if (quoted) return report(t, QV_SEV_ERROR, QV_ERR_UNBALANCED_QUOTES);
  if (depth > 0) report_int(t, QV_SEV_WARNING, QV_ERR_MISSING_CLOSE, depth);
  return 0;
}

int cut(qv_objstring_tokens *t) {
  char *cursor = t->text;
  int level = 0;
  char previous = 0;
  auto store = [&](char *text) {
    if (t->count >= QV_WKT_TOKENS_MAX) return false;
    t->tokens[t->count++] = qv_objstring_token{text, level};
    return true;
  };
  while (*cursor) {
    char *token = cursor, *next = nullptr;
    // A quoted token is a value even when empty (DISPNAME[""] holds an
    // empty text, not nothing); only bare empty tokens are gaps.
    bool quoted = *cursor == '"';
    char stop = qv_objstring_name(&token, &next);
    bool ok = true;
    if (stop == '[') {
      ok = store(token);
      ++level;
    } else if (stop == ']' || stop == 0) {
      if (*token || quoted) ok = store(token);
      --level;
    } else if (!(*token == 0 && !quoted && previous == ']')) {
      ok = store(token);
    }
    if (!ok) return report_int(t, QV_SEV_ERROR, QV_ERR_TOO_MANY_TOKENS, QV_WKT_TOKENS_MAX);
    previous = stop;
    cursor = next;
    if (level <= 0 && (stop == ']' || stop == 0)) break;
  }
  return 0;
}

}  // namespace

extern "C" {

int qv_objstring_to_tokens(qv_objstring_tokens *tokens, const char *text, const char *keyword) {
  if (!tokens) return -1;
  tokens->count = tokens->severity = tokens->code = 0;
  tokens->message[0] = tokens->text[0] = 0;
  if (!text) text = "";
  const char *start = text;
  if (keyword && *keyword) {
    start = qv::find_keyword(text, keyword);
    if (!start) return report_text(tokens, QV_ERR_KEYWORD_NOT_FOUND, keyword);
  }
  while (is_space(*start)) ++start;
  if (!*start) return report(tokens, QV_SEV_WARNING, QV_ERR_EMPTY_WKT), -1;
  if (!qv::is_alpha(static_cast<unsigned char>(*start))) return report(tokens, QV_SEV_ERROR, QV_ERR_MUST_START_WITH_LETTER);
  if (normalise(tokens, start) != 0) return -1;
  return cut(tokens);
}

char qv_objstring_name(char **cursor, char **next) {
  char *p = *cursor;
  if (*p == '"') {
    char *inside = p + 1;
    char *close = std::strchr(inside, '"');
    *cursor = inside;
    if (!close) {
      *next = inside + std::strlen(inside);
      return 0;
    }
    *close = 0;
    char stop = close[1];
    *next = stop ? close + 2 : close + 1;
    return stop;
  }
  char *end = bare_end(p);
  char stop = *end;
  if (!stop) {
    *next = end;
    return 0;
  }
  *end = 0;
  *next = end + 1;
  return stop;
}

int qv_wkt_header(char *buffer, const char *keyword, const char *name) {
  if (!buffer) return 0;
  int n = qv_strupper(buffer, keyword);
  buffer[n++] = '[';
  buffer[n++] = '"';
  n += qv_strcpy(buffer + n, name ? name : "");
  buffer[n++] = '"';
  buffer[n] = 0;
  return n;
}

}  // extern "C"
