// Case-insensitive comparisons. Upper-casing is ASCII-only and independent of
// the process locale; characters keep their signed values, so the sign of a
// difference is that of the signed character codes.
#include "hxs_text.h"

namespace {

int upper(char c) {
  const int v = static_cast<signed char>(c);
  return v >= 'a' && v <= 'z' ? v - ('a' - 'A') : v;
}

}  // namespace

int HxsStricmp(const char *a, const char *b) {
  if (a == nullptr || b == nullptr) return 0;
  for (; *a != '\0' && *b != '\0'; ++a, ++b)
    if (int d = upper(*a) - upper(*b)) return d;
  return 0;
}

int HxsStrnicmp(const char *a, const char *b, int n) {
  if (n < 1 || a == nullptr || b == nullptr) return 0;
  for (int i = 0; i < n; ++i) {
    const int d = upper(a[i]) - upper(b[i]);
    if (d != 0 || a[i] == '\0') return d;
  }
  return 0;
}
