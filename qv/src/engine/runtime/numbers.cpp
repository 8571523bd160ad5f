// Byte order, the NaN and infinity markers, numbers as text, bounded
// formatting and the process services of the library.
#include <algorithm>
#include <bit>
#include <charconv>
#include <clocale>
#include <cmath>
#include <cstdarg>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <locale.h>

#include "char_class.h"
#include "qv_spheroid_math.h"
#include "qv_string.h"
#include "qv_util.h"

namespace {

template <size_t N>
void swap_each(void *values, int count) {
  auto *bytes = static_cast<unsigned char *>(values);
  for (int i = 0; values && i < count; ++i, bytes += N)
    for (size_t j = 0; j < N / 2; ++j) std::swap(bytes[j], bytes[N - 1 - j]);
}

// Writes x into out with '.' as the decimal point (to_chars is locale-free
// and gives exactly the C locale's printf forms).
size_t put(char *out, size_t room, double x, std::chars_format form, int precision) {
  auto r = std::to_chars(out, out + room - 1, x, form, precision);
  *r.ptr = 0;
  return static_cast<size_t>(r.ptr - out);
}

// Drops trailing zeros of a fixed form; a form without a decimal point gets
// ".0", and one left ending in the point gets its '0' back.
void tidy_fixed(char *s, size_t &n) {
  if (!std::memchr(s, '.', n)) {
    std::memcpy(s + n, ".0", 3);
    n += 2;
    return;
  }
  while (n > 0 && s[n - 1] == '0') --n;
  if (n > 0 && s[n - 1] == '.') s[n++] = '0';
  s[n] = 0;
}

// Writes the decimal d[0].d[1]...d[count-1] x 10^exp in fixed notation with
// trailing zeros dropped, keeping at least one digit after the point; this is
// the tidied fixed form of the value those digits round it to. Returns the
// length (out holds at least 96 bytes; callers keep -9 <= exp < 16).
size_t place_point(char *out, bool negative, const char *d, int count, int exp) {
  while (count > 1 && d[count - 1] == '0') --count;
  char *o = out;
  if (negative) *o++ = '-';
  if (exp < 0) {
    *o++ = '0';
    *o++ = '.';
    for (int i = -1; i > exp; --i) *o++ = '0';
    std::memcpy(o, d, static_cast<size_t>(count));
    o += count;
  } else {
    for (int i = 0; i <= exp; ++i) *o++ = i < count ? d[i] : '0';
    *o++ = '.';
    if (count > exp + 1) {
      std::memcpy(o, d + exp + 1, static_cast<size_t>(count - exp - 1));
      o += count - exp - 1;
    } else {
      *o++ = '0';
    }
  }
  *o = 0;
  return static_cast<size_t>(o - out);
}

// The significant digits and exponent of a scientific form "-d.ddde+xx".
struct scientific_digits {
  bool negative;
  char digits[24];
  int count;
  int exp;
};

// sci is to_chars' scientific form: a digit, '.' and more digits unless the
// precision is 0, then 'e', a sign and the exponent's digits.
scientific_digits split_scientific(const char *sci) {
  scientific_digits s;
  s.negative = sci[0] == '-';
  const char *p = sci + s.negative;
  const char *e = std::strchr(p, 'e');
  s.digits[0] = p[0];
  s.count = 1;
  if (p[1] == '.') {
    size_t more = std::min(static_cast<size_t>(e - p - 2), sizeof s.digits - 1);
    std::memcpy(s.digits + 1, p + 2, more);
    s.count += static_cast<int>(more);
  }
  int exp = 0;
  for (const char *d = e + 2; qv::is_digit(static_cast<unsigned char>(*d)); ++d) exp = exp * 10 + (*d - '0');
  s.exp = e[1] == '-' ? -exp : exp;
  return s;
}

// The library's number format: at most p significant digits, fixed
// notation where it stays short, '.' as decimal point.
void format_number(double x, char *b, int p) {
  if (std::isinf(x)) {
    std::strcpy(b, "Inf");
    return;
  }
  if (std::isnan(x)) {
    std::strcpy(b, "NaN");
    return;
  }
  if (p < 1) p = 1;
  char sci[48];
  if (p >= 16) {
    put(sci, sizeof sci, x, std::chars_format::scientific, 15);
    p = 16;
  } else {
    put(sci, sizeof sci, x, std::chars_format::scientific, p);
  }
  scientific_digits digits = split_scientific(sci);
  const int e = digits.exp;
  if (p == 16 && e < 12) {
    // A 16-digit form ending in ...00x or ...99x is binary noise on a value
    // that 15 digits state exactly (0.1, 298.257223563). The shorter form is
    // taken only while it still reads back equal to the value, so that
    // written text reads back to an equal object (10.0174532925199433 would
    // otherwise lose more than the library's tolerance).
    const char *d14 = digits.digits + 13;
    if ((d14[0] == '0' && d14[1] == '0') || (d14[0] == '9' && d14[1] == '9')) {
      if (d14[2] == '0') {
        // ...000: the 15 digits are the value rounded to 15 digits, and they
        // lie within half a unit of the 16th digit of it, far inside the
        // tolerance of reading back equal, so no conversion is needed.
        p = 15;
        digits.count = 15;
      } else {
        char shorter[48];
        size_t len = put(shorter, sizeof shorter, x, std::chars_format::scientific, 14);
        double back = 0;
        std::from_chars(shorter, shorter + len, back);
        if (qv_eq(back, x)) {
          p = 15;
          digits = split_scientific(shorter);
        }
      }
    }
  }
  if (e >= 0 ? e >= p : p - e + 2 > 63) {
    put(b, 32, x, std::chars_format::general, p);
    return;
  }
  char fixed[96];
  size_t n;
  if (digits.count == p) {
    // The scientific form already holds the p significant digits the fixed
    // form rounds to (a carry into a new leading digit gives the same value
    // either way), so its digits only need the point put in.
    n = place_point(fixed, digits.negative, digits.digits, digits.count, digits.exp);
  } else {
    n = put(fixed, sizeof fixed - 3, x, std::chars_format::fixed, e >= 0 ? p - e - 1 : p - 1 - e);
    tidy_fixed(fixed, n);
  }
  if (e < 0 && (n > 24 || e < -9)) {
    put(b, 32, x, std::chars_format::general, p);
    return;
  }
  std::memcpy(b, fixed, n + 1);
}

// The value of a plain decimal "[-+]digits[.digits]" (what well-known text
// holds) of at most 15 significant digits, read as the C library reads it:
// such a mantissa and a power of ten up to 1e22 are exact doubles, so one
// division gives the correctly rounded value. Anything else (an exponent,
// hexadecimal, blanks, inf or nan, more digits) is left to the C library.
bool short_decimal(const char *text, double &value) {
  static constexpr double kPowers[] = {1e0,  1e1,  1e2,  1e3,  1e4,  1e5,  1e6,  1e7,
                                       1e8,  1e9,  1e10, 1e11, 1e12, 1e13, 1e14, 1e15};
  const char *p = text;
  bool negative = *p == '-';
  if (*p == '-' || *p == '+') ++p;
  int64_t mantissa = 0;
  int digits = 0, decimals = 0;
  bool any = false;
  // Leading zeros are not significant; past 15 digits only the count grows.
  auto take = [&](char c) {
    any = true;
    if (mantissa == 0 && c == '0') return;
    if (++digits <= 15) mantissa = mantissa * 10 + (c - '0');
  };
  for (; qv::is_digit(static_cast<unsigned char>(*p)); ++p) take(*p);
  if (*p == '.')
    for (++p; qv::is_digit(static_cast<unsigned char>(*p)); ++p, ++decimals) take(*p);
  if (!any || digits > 15 || decimals > 15 || *p == 'e' || *p == 'E' || *p == 'x' || *p == 'X') return false;
  value = static_cast<double>(negative ? -mantissa : mantissa) / kPowers[decimals];
  if (negative && mantissa == 0) value = -0.0;
  return true;
}

locale_t c_locale() {
  static locale_t loc = newlocale(LC_ALL_MASK, "C", static_cast<locale_t>(0));
  return loc;
}

}  // namespace

extern "C" {

int qv_is_big_endian(void) {
  const uint32_t one = 1;
  unsigned char first;
  std::memcpy(&first, &one, 1);
  return first == 0;
}
int qv_is_little_endian(void) { return !qv_is_big_endian(); }

void qv_swap4_int(void *values, int count) { swap_each<4>(values, count); }
void qv_swap4_flt(void *values, int count) { swap_each<4>(values, count); }
void qv_swap8_dbl(void *values, int count) { swap_each<8>(values, count); }

double qv_double_nan(void) { return std::bit_cast<double>(uint64_t{0x7FF8000000000000}); }
double qv_double_infinity(int sign) {
  return sign < 0 ? -std::numeric_limits<double>::infinity() : std::numeric_limits<double>::infinity();
}
int qv_double_is_nan(double value) {
  uint64_t bits = std::bit_cast<uint64_t>(value);
  return (bits & 0x7FF0000000000000) == 0x7FF0000000000000 && (bits & 0x000FFFFFFFFFFFFF) != 0;
}
int qv_double_is_infinity(double value) { return qv_double_is_pos_infinity(value) || qv_double_is_neg_infinity(value); }
int qv_double_is_pos_infinity(double value) { return value == std::numeric_limits<double>::infinity(); }
int qv_double_is_neg_infinity(double value) { return value == -std::numeric_limits<double>::infinity(); }

char *qv_dtoa(double value, char *buffer, int digits) {
  if (!buffer) return nullptr;
  format_number(value, buffer, digits);
  return buffer;
}

char *qv_dtoa_ld(double value, char *buffer, int digits) {
  if (!buffer) return nullptr;
  format_number(value, buffer, digits);
  char point = qv_get_decimal_point_char();
  if (point != '.')
    if (char *dot = std::strchr(buffer, '.')) *dot = point;
  return buffer;
}

double qv_atod(const char *text) {
  if (!text || !*text) return 0.0;
  locale_t loc = c_locale();
  if (!loc) return std::atof(text);
  double value;
  return short_decimal(text, value) ? value : strtod_l(text, nullptr, loc);
}

double qv_atod_ld(const char *text) { return text && *text ? std::atof(text) : 0.0; }
int qv_atoi(const char *text) { return text && *text ? std::atoi(text) : 0; }

char *qv_itoa(int value, char *buffer) {
  if (!buffer) return nullptr;
  auto r = std::to_chars(buffer, buffer + 12, value);
  *r.ptr = 0;
  return buffer;
}

char qv_get_decimal_point_char(void) {
  const struct lconv *conv = std::localeconv();
  return conv && conv->decimal_point && conv->decimal_point[0] ? conv->decimal_point[0] : '.';
}

int qv_vsnprintf(char *buffer, int size, const char *format, va_list args) {
  if (!buffer || size <= 0) return -1;
  buffer[0] = 0;
  if (!format || size == 1) return size - 1;
  // One byte of the buffer stays unused: at most size-2 characters.
  int n = std::vsnprintf(buffer, static_cast<size_t>(size - 1), format, args);
  if (n < 0 || n >= size - 1) return size - 1;
  return n;
}

int qv_snprintf(char *buffer, int size, const char *format, ...) {
  va_list args;
  va_start(args, format);
  int n = qv_vsnprintf(buffer, size, format, args);
  va_end(args);
  return n;
}

void qv_odprintf(const char *format, ...) {
  char text[4096];
  va_list args;
  va_start(args, format);
  int n = qv_vsnprintf(text, 4095, format, args);
  va_end(args);
  if (n < 0) return;
  size_t len = std::strlen(text);
  if (len == 0 || text[len - 1] != '\n') std::memcpy(text + len, "\n", 2);
  FILE *console = std::fopen("/dev/console", "w");
  if (!console) return;
  std::fputs(text, console);
  std::fclose(console);
}

const char *qv_getenv(const char *name) { return name ? std::getenv(name) : nullptr; }
int qv_atexit(void (*routine)(void)) { return routine ? std::atexit(routine) : -1; }

void qv_qsort(void *items, size_t count, size_t size, qv_compare_fn compare) {
  if (items && compare && count > 1) std::qsort(items, count, size, compare);
}

void *qv_search(const void *key, const void *items, size_t count, size_t size, int sorted,
                qv_compare_fn compare) {
  if (count == 0 || !items || !compare) return nullptr;
  if (sorted) return std::bsearch(key, items, count, size, compare);
  const auto *p = static_cast<const unsigned char *>(items);
  for (size_t i = 0; i < count; ++i, p += size)
    if (compare(key, p) == 0) return const_cast<unsigned char *>(p);
  return nullptr;
}

}  // extern "C"
