// The library's name comparisons, keyword search and glob matching. They
// run on every lookup by name and allocate nothing.
#include <cstdint>

#include "char_class.h"
#include "keyword_search.h"
#include "qv_string.h"

namespace {

using qv::kNameFold;

// Advances past ignored characters; returns the folded current character
// (0 at the terminator).
inline unsigned next_significant(const unsigned char *&p) {
  while (*p && kNameFold[*p] == 0) ++p;
  return kNameFold[*p];
}

inline unsigned next_significant_u(const qv_char16 *&p) {
  while (*p && qv::name_ignored_u(*p)) ++p;
  return *p < 255 ? qv::to_lower(*p) : *p;
}

template <class Char, class Next>
int compare_names(const Char *a, const Char *b, int n, Next next) {
  static const Char empty[1] = {0};
  if (n == 0) return 0;
  if (!a) a = empty;
  if (!b) b = empty;
  for (int compared = 0;;) {
    unsigned ca = next(a), cb = next(b);
    if (ca != cb || ca == 0) return static_cast<int>(ca) - static_cast<int>(cb);
    ++a;
    ++b;
    if (n > 0 && ++compared == n) return 0;
  }
}

template <class Char, class Ignored>
int significant_count(const Char *s, Ignored ignored) {
  int n = 0;
  for (; s && *s; ++s)
    if (!ignored(*s)) ++n;
  return n;
}

bool ignored8(unsigned char c) { return kNameFold[c] == 0; }
bool ignored16(qv_char16 c) { return qv::name_ignored_u(c); }

int cmp8(const char *a, const char *b, int n) {
  const auto *ua = reinterpret_cast<const unsigned char *>(a ? a : "");
  const auto *ub = reinterpret_cast<const unsigned char *>(b ? b : "");
  // Without a count, a common run of bytes that fold alike (identical, or
  // significant and equal once folded) is passed over before the rule is
  // applied to what differs.
  if (n < 0) {
    while (*ua && (*ua == *ub || (kNameFold[*ua] == kNameFold[*ub] && kNameFold[*ua] != 0))) ++ua, ++ub;
    if (*ua == 0 && *ub == 0) return 0;
  }
  return compare_names(ua, ub, n, next_significant);
}


unsigned glob_fold(unsigned c) { return c == 255 ? c : qv::to_lower(c); }

// Glob matching: '?' one character, '*' any run. A '*' followed by more
// pattern must leave a non-empty tail of the name to match that pattern;
// once the name ends only an empty pattern or a single '*' remains a match.
template <class Char>
int glob(const Char *name, const char *pattern) {
  const auto *p = reinterpret_cast<const unsigned char *>(pattern);
  while (*p) {
    if (*p == '*') {
      if (p[1] == 0) return 1;
      for (const Char *tail = name; *tail; ++tail)
        if (glob(tail, reinterpret_cast<const char *>(p + 1))) return 1;
      return 0;
    }
    if (*name == 0) break;
    if (*p != '?' && glob_fold(*p) != glob_fold(static_cast<unsigned>(*name))) return 0;
    ++p;
    ++name;
    if (*name == 0) break;
  }
  if (*name) return 0;
  return *p == 0 || (p[0] == '*' && p[1] == 0);
}

template <class Char>
int compare_i(const Char *a, const Char *b) {
  auto fold = [](unsigned c) {
    if (c >= 255) return c;
    c = qv::to_upper(c);
    return c == '-' ? static_cast<unsigned>('_') : c;
  };
  for (;; ++a, ++b) {
    unsigned ca = fold(*a), cb = fold(*b);
    if (ca != cb || ca == 0) return static_cast<int>(ca) - static_cast<int>(cb);
  }
}

}  // namespace

extern "C" {

int qv_strncmp_ci(const char *a, const char *b, int n) { return cmp8(a, b, n); }
int qv_strcmp_ci(const char *a, const char *b) { return cmp8(a, b, -1); }

int qv_strncmp_ci1(const char *a, const char *b) {
  int n = significant_count(reinterpret_cast<const unsigned char *>(a), ignored8);
  return n == 0 ? 0 : cmp8(a, b, n);
}

int qv_strncmp_ci2(const char *a, const char *b) {
  int n = significant_count(reinterpret_cast<const unsigned char *>(b), ignored8);
  return n == 0 ? 0 : cmp8(a, b, n);
}

int qv_strncmp_ci_u(const qv_char16 *a, const qv_char16 *b, int n) {
  return compare_names(a, b, n, next_significant_u);
}
int qv_strcmp_ci_u(const qv_char16 *a, const qv_char16 *b) { return qv_strncmp_ci_u(a, b, -1); }

int qv_strncmp_ci1_u(const qv_char16 *a, const qv_char16 *b) {
  int n = significant_count(a, ignored16);
  return n == 0 ? 0 : qv_strncmp_ci_u(a, b, n);
}

int qv_strncmp_ci2_u(const qv_char16 *a, const qv_char16 *b) {
  int n = significant_count(b, ignored16);
  return n == 0 ? 0 : qv_strncmp_ci_u(a, b, n);
}

int qv_strcmp_i(const char *a, const char *b) {
  return compare_i(reinterpret_cast<const unsigned char *>(a ? a : ""),
                   reinterpret_cast<const unsigned char *>(b ? b : ""));
}

int qv_strcmp_i_u(const qv_char16 *a, const qv_char16 *b) {
  static const qv_char16 empty[1] = {0};
  return compare_i(a ? a : empty, b ? b : empty);
}

const char *qv_strstr_ci(const char *text, const char *keyword) {
  if (!text) return nullptr;
  if (!keyword || !*keyword) return text;
  if (!*text) return nullptr;
  const auto *k = reinterpret_cast<const unsigned char *>(keyword);
  // A text with fewer significant characters than the keyword fails every
  // comparison at its end, so it needs no count of its own.
  int need = significant_count(k, ignored8);
  unsigned first = qv::to_lower(*k);
  for (const char *p = text; *p; ++p)
    if (qv::to_lower(static_cast<unsigned char>(*p)) == first && cmp8(p, keyword, need) == 0) return p;
  return nullptr;
}

int qv_str_glob_match(const char *name, const char *pattern) {
  if (!name || !*name) return 0;
  if (!pattern || !*pattern) return 1;
  return glob(reinterpret_cast<const unsigned char *>(name), pattern);
}

int qv_str_glob_match_u(const qv_char16 *name, const char *pattern) {
  if (!name || !*name) return 0;
  if (!pattern || !*pattern) return 1;
  return glob(name, pattern);
}

}  // extern "C"

namespace qv {

const char *find_keyword(const char *text, const char *keyword) {
  if (!text || !keyword || !*keyword) return nullptr;
  const int need = significant_count(reinterpret_cast<const unsigned char *>(keyword), ignored8);
  const unsigned first = to_lower(static_cast<unsigned char>(*keyword));
  bool quoted = false;
  for (const char *p = text; *p; ++p) {
    if (*p == '"') {
      quoted = !quoted;
      continue;
    }
    if (quoted || to_lower(static_cast<unsigned char>(*p)) != first || cmp8(p, keyword, need) != 0)
      continue;
    // Past the matched characters (a quote is significant, so the match
    // never reaches into a quoted name), then blanks, to the bracket.
    const char *after = p;
    for (int left = need; *after && left > 0; ++after)
      if (!ignored8(static_cast<unsigned char>(*after))) --left;
    while (is_space(static_cast<unsigned char>(*after))) ++after;
    if (*after == '[' || *after == '(') return p;
  }
  return nullptr;
}

}  // namespace qv
