// Text from the library's data files and environment, each reader given
// the whole input: the field tokenizer, the line reader (continuations)
// with a buffer of the input's size, UTF-8 decoding into the room its own
// length routine asks for and re-encoding into the room that one asks for,
// number parsing and formatting, and the multi-line layout of well-known
// text into the room it answers it needs. Each writer's text reads back to
// what it was written from.
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "fuzz/fuzz_check.hpp"
#include "qv_string.h"
#include "qv_util.h"

namespace {

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
  if (size > (1u << 16)) return 0;
  std::string text(reinterpret_cast<const char *>(data), size);
  const size_t length = std::strlen(text.c_str());  // a C text ends at its first NUL
  static qv_str_tokens tokens;
  for (const char *delims : {",", "", "|"}) {
    int n = qv_str_tokenize(&tokens, text.c_str(), delims, static_cast<int>(size % 300));
    FUZZ_CHECK(n <= QV_STR_TOKENS_MAX);
    FUZZ_CHECK(n >= 0 || length >= QV_STR_TOKENS_TEXT_SIZE);
    for (int i = 0; i < n; ++i)
      FUZZ_CHECK(tokens.token[i] >= tokens.text && tokens.token[i] < tokens.text + sizeof tokens.text);
  }

  // Logical lines, in a buffer that holds the whole input and in a small
  // one that cuts them.
  for (int room : {int(size) + 2, 16}) {
    if (FILE *f = fmemopen(const_cast<char *>(text.data()), size ? size : 1, "r")) {
      std::vector<char> line(size_t(room), '\x7f');
      for (int guard = 0; guard <= int(size) && qv_str_readline(f, line.data(), room) >= 0; ++guard)
        FUZZ_CHECK(strnlen(line.data(), size_t(room)) < size_t(room));
      std::fclose(f);
    }
  }

  // UTF-8 to UTF-16 and back, each into the room its length routine names.
  const int units = qv_str_utf8_to_uni_len(text.c_str());
  FUZZ_CHECK(units >= 0 && size_t(units) <= length);
  std::vector<qv_char16> wide(size_t(units) + 1, 0x7f7f);
  FUZZ_CHECK(qv_str_utf8_to_uni(wide.data(), text.c_str(), units + 1) == units);
  FUZZ_CHECK(wide[size_t(units)] == 0);
  const int bytes = qv_str_uni_to_utf8_len(wide.data());
  FUZZ_CHECK(bytes >= 0);
  std::vector<char> narrow(size_t(bytes) + 1, '\x7f');
  FUZZ_CHECK(qv_str_uni_to_utf8(narrow.data(), wide.data(), bytes + 1) == bytes);
  FUZZ_CHECK(narrow[size_t(bytes)] == 0);
  std::vector<qv_char16> again(size_t(units) + 1);
  FUZZ_CHECK(qv_str_utf8_to_uni(again.data(), narrow.data(), units + 1) == units);
  FUZZ_CHECK(std::memcmp(again.data(), wide.data(), (size_t(units) + 1) * sizeof(qv_char16)) == 0);

  double x = qv_atod(text.c_str());
  char digits[32];
  qv_dtoa(x, digits, 16);  // 16 significant digits at most, by design
  if (std::isfinite(x)) FUZZ_CHECK(std::fabs(qv_atod(digits) - x) <= std::fabs(x) * 1e-14);

  // The layout into exactly the room its length and terminator take, and
  // refused one byte short of that.
  char probe[1];
  const int needed = qv_str_expand_wkt(text.c_str(), "  ", QV_WKT_EXPAND_TABS, 0, probe);
  if (needed > 0) {
    std::vector<char> expanded(size_t(needed) + 1, '\x7f');
    FUZZ_CHECK(qv_str_expand_wkt(text.c_str(), "  ", QV_WKT_EXPAND_TABS, needed, expanded.data()) == needed);
    FUZZ_CHECK(expanded[0] == 0);
    FUZZ_CHECK(qv_str_expand_wkt(text.c_str(), "  ", QV_WKT_EXPAND_TABS, needed + 1, expanded.data()) == 0);
    FUZZ_CHECK(std::strlen(expanded.data()) == size_t(needed));
  }
  (void)qv_str_glob_match(text.c_str(), "*a?b*");
  return 0;
}
