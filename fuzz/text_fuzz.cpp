// Text from the library's data files and environment: the field tokenizer,
// the line reader (continuations), UTF-8 decoding and re-encoding, number
// parsing and formatting, and the multi-line layout of well-known text.
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "qv_string.h"
#include "qv_util.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
  std::string text(reinterpret_cast<const char *>(data), size);
  static qv_str_tokens tokens;
  for (const char *delims : {",", "", "|"}) {
    int n = qv_str_tokenize(&tokens, text.c_str(), delims, static_cast<int>(size % 300));
    if (n > QV_STR_TOKENS_MAX) std::abort();
    for (int i = 0; i < n; ++i)
      if (tokens.token[i] < tokens.text || tokens.token[i] >= tokens.text + sizeof tokens.text) std::abort();
  }
  if (FILE *f = fmemopen(const_cast<char *>(text.data()), size ? size : 1, "r")) {
    char line[64];
    for (int guard = 0; guard < 10000 && qv_str_readline(f, line, sizeof line) >= 0; ++guard)
      if (std::strlen(line) >= sizeof line) std::abort();
    std::fclose(f);
  }
  qv_char16 wide[128];
  int units = qv_str_utf8_to_uni(wide, text.c_str(), 128);
  if (units > 127) std::abort();
  char narrow[400];
  int bytes = qv_str_uni_to_utf8(narrow, wide, sizeof narrow);
  if (bytes >= static_cast<int>(sizeof narrow)) std::abort();
  qv_char16 again[128];
  if (qv_str_utf8_to_uni(again, narrow, 128) != units || std::memcmp(again, wide, (units + 1) * 2) != 0) std::abort();
  double x = qv_atod(text.c_str());
  char digits[32];
  qv_dtoa(x, digits, 16);
  if (std::isfinite(x) && std::fabs(qv_atod(digits) - x) > std::fabs(x) * 1e-14) std::abort();
  char expanded[512];
  qv_str_expand_wkt(text.c_str(), "  ", QV_WKT_EXPAND_TABS, sizeof expanded, expanded);
  (void)qv_str_glob_match(text.c_str(), "*a?b*");
  return 0;
}
