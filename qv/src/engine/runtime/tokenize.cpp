// Tokenizer and line reader of the library's text files, and the
// multi-line layout of one-line well-known text.
#include <cstdio>
#include <cstring>
#include <memory>

#include "char_class.h"
#include "qv_memory.h"
#include "qv_string.h"

namespace {

bool is_space(char c) { return qv::is_space(static_cast<unsigned char>(c)); }

struct BlockDeleter {
  void operator()(void *block) const { qv_deallocate_rtn(block); }
};

// Removes a matching pair of quotes around a token and trims what is left.
char *unquote(char *token) {
  size_t n = std::strlen(token);
  if (n >= 2 && (token[0] == '"' || token[0] == '\'') && token[n - 1] == token[0]) {
    token[n - 1] = 0;
    return qv_str_trim(token + 1);
  }
  return token;
}

}  // namespace

extern "C" {

int qv_str_tokenize(qv_str_tokens *tokens, const char *text, const char *delimiters, int maximum) {
  if (!tokens) return -1;
  tokens->text[0] = 0;
  tokens->count = 0;
  // The record has room for 256 tokens; a larger maximum is clamped to it.
  if (maximum <= 0 || maximum > QV_STR_TOKENS_MAX) maximum = QV_STR_TOKENS_MAX;
  if (!text) text = "";
  if (!delimiters) delimiters = "";
  if (std::strlen(text) >= QV_STR_TOKENS_TEXT_SIZE) return -1;
  std::strcpy(tokens->text, text);
  qv_str_trim_buf(tokens->text);
  if (!tokens->text[0]) return 0;

  char split = delimiters[0];
  auto is_split = [split](char c) { return split ? c == split : is_space(c); };
  int count = 0;
  tokens->token[count++] = tokens->text;
  if (maximum > 1) {
    bool quoted = false;
    for (char *p = tokens->text; *p && count < maximum; ++p) {
      if (*p == '"') {
        quoted = !quoted;
        continue;
      }
      if (quoted || !is_split(*p)) continue;
      *p = 0;
      qv_str_strip(tokens->token[count - 1]);
      char *next = p + 1;
      while (is_space(*next)) ++next;
      tokens->token[count++] = next;
      p = next - 1;
    }
  }
  for (int i = 0; i < count; ++i) tokens->token[i] = unquote(tokens->token[i]);
  tokens->count = count;
  return count;
}

int qv_str_readline(FILE *file, char *buffer, int size) {
  if (!buffer || size <= 0) return -1;
  buffer[0] = 0;
  if (!file || !std::fgets(buffer, size, file)) return -1;
  qv_str_trim_buf(buffer);
  int count = 1;
  for (;;) {
    size_t n = std::strlen(buffer);
    if (n == 0 || buffer[n - 1] != '\\') return count;
    buffer[n - 1] = ' ';
    qv_str_strip(buffer);
    n = std::strlen(buffer);
    // The joined line needs its blank, at least one more byte and the
    // terminator; a full buffer ends the logical line here.
    if (n + 2 >= static_cast<size_t>(size)) return count;
    buffer[n++] = ' ';
    buffer[n] = 0;
    if (!std::fgets(buffer + n, size - static_cast<int>(n), file)) return -1;
    qv_str_trim_buf(buffer + n);
    ++count;
  }
}

int qv_str_expand_wkt(const char *text, const char *prefix, int flags, int size, char *out) {
  if (!out) return -1;
  if (!text) text = "";
  if (!prefix) prefix = "";
  const char indent = (flags & QV_WKT_EXPAND_TABS) ? '\t' : ' ';

  // Pass 1 measures; pass 2 writes. The layout is computed from the input
  // alone, so both passes agree on every byte.
  auto layout = [&](const char *src, char *dst) -> size_t {
    size_t n = 0;
    auto put = [&](char c) {
      if (dst) dst[n] = c;
      ++n;
    };
    auto put_text = [&](const char *s, size_t len) {
      for (size_t i = 0; i < len; ++i) put(s[i]);
    };
    if (!*src) return 0;
    put_text(prefix, std::strlen(prefix));
    int depth = 0;
    for (const char *seg = src; *seg;) {
      const char *end = seg;
      bool has_open = false;
      int start_depth = depth;
      while (*end && *end != ',') {
        if (*end == '[') has_open = true, ++depth;
        if (*end == ']') --depth;
        ++end;
      }
      if (*end == ',') ++end;
      if (!has_open) {
        put(' ');
      } else if (start_depth != 0) {
        put('\n');
        put_text(prefix, std::strlen(prefix));
        for (int i = 0; i < start_depth; ++i) put(indent);
      }
      put_text(seg, static_cast<size_t>(end - seg));
      seg = end;
    }
    return n;
  };

  size_t needed = layout(text, nullptr);
  if (size <= 0 || needed >= static_cast<size_t>(size)) {
    if (size > 0) out[0] = 0;
    return needed > 0x7FFFFFFF ? 0x7FFFFFFF : static_cast<int>(needed);
  }
  std::unique_ptr<char, BlockDeleter> copy;
  if (text == out) {  // expanding in place: read from a copy
    size_t len = std::strlen(text) + 1;
    copy.reset(static_cast<char *>(qv_allocate_rtn(len)));
    if (!copy) {
      out[0] = 0;
      return -1;
    }
    std::memcpy(copy.get(), text, len);
    text = copy.get();
  }
  size_t written = layout(text, out);
  out[written] = 0;
  return 0;
}

}  // extern "C"
