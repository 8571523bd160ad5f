// Well-known text from outside: the tokenizer over arbitrary bytes with and
// without a keyword, then every kind's clause reader over the tokens from
// each of the first positions: a reader answers an object of its kind,
// whose clone equals it, or nothing, and never names a next token outside
// the list. Authority and display-name clauses read from the text are
// written back and read again to an equal object (the any-kind reader's
// round trip is the object target's).
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>

#include "qv_authority.h"
#include "qv_adjhcs.h"
#include "qv_array.h"
#include "qv_datum.h"
#include "qv_geogcs.h"
#include "qv_geogtran.h"
#include "qv_geoxyzcs.h"
#include "qv_htmethod.h"
#include "qv_hvcoordsys.h"
#include "qv_metadata.h"
#include "qv_method.h"
#include "qv_parameter.h"
#include "qv_primem.h"
#include "qv_projcs.h"
#include "qv_projection.h"
#include "qv_spheroid.h"
#include "qv_units.h"
#include "qv_vertcs.h"
#include "qv_verttran.h"
#include "qv_vtmethod.h"
#include "qv_generic.h"
#include "qv_wkt.h"

namespace {

// Every kind's clause reader over tokens, as one signature.
using token_reader = void *(*)(const qv_objstring_tokens *, int, int *, qv_err *);
#define FUZZ_TOKEN_READER(kind)                                                                   \
  +[](const qv_objstring_tokens *t, int start, int *next, qv_err *err) -> void * {               \
    return qv_##kind##_from_tokens(t, nullptr, start, next, err);                                \
  }
const token_reader kTokenReaders[] = {
    FUZZ_TOKEN_READER(authority),
    FUZZ_TOKEN_READER(dispname),
    FUZZ_TOKEN_READER(adjhcs),
    FUZZ_TOKEN_READER(angunit),
    FUZZ_TOKEN_READER(areaunit),
    FUZZ_TOKEN_READER(array),
    FUZZ_TOKEN_READER(datum),
    FUZZ_TOKEN_READER(geogcs),
    FUZZ_TOKEN_READER(geogtran),
    FUZZ_TOKEN_READER(geoxyzcs),
    FUZZ_TOKEN_READER(htmethod),
    FUZZ_TOKEN_READER(hvcoordsys),
    FUZZ_TOKEN_READER(linunit),
    FUZZ_TOKEN_READER(metadata),
    FUZZ_TOKEN_READER(method),
    FUZZ_TOKEN_READER(parameter),
    FUZZ_TOKEN_READER(primem),
    FUZZ_TOKEN_READER(projcs),
    FUZZ_TOKEN_READER(projection),
    FUZZ_TOKEN_READER(spheroid),
    FUZZ_TOKEN_READER(unit),
    FUZZ_TOKEN_READER(vdatum),
    FUZZ_TOKEN_READER(vertcs),
    FUZZ_TOKEN_READER(verttran),
    FUZZ_TOKEN_READER(vtmethod),
};
#undef FUZZ_TOKEN_READER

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
      for (token_reader read : kTokenReaders) {
        qv_err err;
        int next = -1;
        void *object = read(&tokens, start, &next, &err);
        if (!object) continue;
        if (next <= start || next > tokens.count) std::abort();
        void *copy = qv_object_clone(object);
        if (!copy || qv_object_eq(object, copy) != 1) std::abort();
        qv_object_del(copy);
        qv_object_del(object);
      }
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
