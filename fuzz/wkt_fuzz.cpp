// Well-known text from outside: the tokenizer over arbitrary bytes with and
// without a keyword, the clause readers built so far over the tokens, and
// every object read written back and read again to an equal object.
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>

#include "qv_authority.h"
#include "qv_wkt.h"

namespace {

template <class Read, class Write, class Eq, class Del>
void round_trip(void *object, Read read, Write write, Eq eq, Del del) {
  if (!object) return;
  char text[QV_WKT_DEFAULT_SIZE];
  int r = write(object, QV_WKT_AUTHORITY_VERSION, sizeof text, text);
  if (r != 0) std::abort();  // a leaf clause always fits 3072 characters
  void *again = read(text);
  if (!again || !eq(object, again)) std::abort();
  del(again);
  del(object);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
  std::string text(reinterpret_cast<const char *>(data), size);  // NUL-terminated copy
  static qv_objstring_tokens tokens;
  for (const char *keyword : {"", "authority", "dispname", "geogcs"}) {
    if (qv_objstring_to_tokens(&tokens, text.c_str(), keyword) != 0) continue;
    if (tokens.count < 0 || tokens.count > QV_WKT_TOKENS_MAX) std::abort();
    for (int i = 0; i < tokens.count; ++i) {
      const qv_objstring_token &t = tokens.tokens[i];
      if (t.text < tokens.text || t.text >= tokens.text + sizeof tokens.text) std::abort();
    }
    for (int start = 0; start < tokens.count && start < 8; ++start) {
      qv_err err;
      int next = -1;
      qv_authority_del(qv_authority_from_tokens(&tokens, nullptr, start, &next, &err));
      qv_dispname_del(qv_dispname_from_tokens(&tokens, nullptr, start, &next, &err));
    }
  }
  qv_err err;
  round_trip(
      qv_authority_from_string_errext(text.c_str(), &err),
      [](const char *s) -> void * { return qv_authority_from_string(s); },
      [](void *o, int flags, int n, char *b) { return qv_authority_to_string_len(static_cast<qv_authority *>(o), flags, n, b); },
      [](void *a, void *b) {
        return qv_authority_eq(static_cast<qv_authority *>(a), static_cast<qv_authority *>(b)) == 1;
      },
      [](void *o) { qv_authority_del(static_cast<qv_authority *>(o)); });
  round_trip(
      qv_dispname_from_string(text.c_str()), [](const char *s) -> void * { return qv_dispname_from_string(s); },
      [](void *o, int flags, int n, char *b) { return qv_dispname_to_string_len(static_cast<qv_dispname *>(o), flags, n, b); },
      [](void *a, void *b) { return qv_dispname_eq(static_cast<qv_dispname *>(a), static_cast<qv_dispname *>(b)) == 1; },
      [](void *o) { qv_dispname_del(static_cast<qv_dispname *>(o)); });
  return 0;
}
