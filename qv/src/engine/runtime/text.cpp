// Copies, trimming and the conversions between 8-bit text, UTF-8 and the
// library's 16-bit text.
#include <cstring>

#include "char_class.h"
#include "qv_string.h"

namespace {

// Copies, trims and converts zero-terminated text between 8-bit, UTF-8 and 16-bit forms. The
// copying and converting functions treat a null source as empty, do nothing for a null
// destination, and return the number of characters written without the terminator. Limits count
// the terminator too. In the plain copies and the 8-bit conversions a limit of zero or less means
// unlimited, while in the UTF-8 conversions only a negative one does. Both UTF-8 decoding
// functions run through decode_utf8 and differ only in the sink they pass, which keeps measured
// and written lengths consistent.
template <class Char>
int length_of(const Char *s) {
  int n = 0;
  if (s)
    while (s[n]) ++n;
  return n;
}

// Copies at most limit-1 characters (no limit for limit <= 0) and terminates.
template <class Char>
int copy_bounded(Char *dst, const Char *src, int limit) {
  if (!dst) return 0;
  int n = 0;
  // With limit 4, "abcdef" stops at n = 3, giving "abc" and a return value of 3. Limit 1 leaves
  // room for the terminator alone.
  if (src)
    for (; src[n] && (limit <= 0 || n < limit - 1); ++n) dst[n] = src[n];
  dst[n] = 0;
  return n;
}

// There is no limit, so dst needs the full length of src plus one. Each index is read before it is
// written, so dst may be src itself. The cast through unsigned char keeps bytes above 127 from
// reaching Fold as huge values.
template <unsigned (*Fold)(unsigned)>
int copy_case(char *dst, const char *src) {
  if (!dst) return 0;
  int n = 0;
  if (src)
    for (; src[n]; ++n) dst[n] = static_cast<char>(Fold(static_cast<unsigned char>(src[n])));
  dst[n] = 0;
  return n;
}

// Maps a 16-bit unit above 255 to the ASCII character that stands for it in
// 8-bit text (quotes, primes, dashes), or 0 to drop it.
char narrow_unit(qv_char16 u) {
  switch (u) {
    case 0x02B9: case 0x2018: case 0x2019: case 0x201B: case 0x2032: case 0x2035:
      return '\'';
    case 0x02BA: case 0x02BB: case 0x02BC: case 0x02BD: case 0x02DD: case 0x201C:
    case 0x201D: case 0x201F: case 0x2033: case 0x2036:
      return '"';
    case 0x02DA:
      return '^';
    case 0x2010: case 0x2011: case 0x2013:
      return '_';
    case 0x2212:
      return '-';
    default:
      return 0;
  }
}

// UTF-8 decoding with the library's repair rules: a broken sequence gives
// one '?' and the byte that broke it is dropped; a sequence still open at the
// end is dropped. Four-byte characters, which 16-bit text cannot hold, become
// U+FFFD; an overlong zero becomes '?'. The sink receives each unit and
// returns false to stop.
template <class Sink>
void decode_utf8(const unsigned char *s, Sink sink) {
  // value gathers the payload bits and pending counts the continuation bytes still due. For E2 82
  // AC, value goes 2, 130, 8364 (U+20AC) while pending goes 2, 1, 0, and only then is a unit sent.
  unsigned value = 0;
  int pending = 0;
  bool four_byte = false;
  for (; *s; ++s) {
    unsigned b = *s;
    if (b < 0x80) {
      // The interrupting ASCII byte is consumed: C3 41 42 gives '?' and then 'B'.
      if (pending) {
        pending = 0;
        if (!sink('?')) return;
      } else if (!sink(static_cast<qv_char16>(b))) {
        return;
      }
    } else if ((b & 0xC0) == 0x80) {
      // A continuation byte with no open sequence vanishes without a '?'. This also swallows the
      // tail of a sequence whose lead byte was dropped.
      if (!pending) continue;
      value = (value << 6) | (b & 0x3F);
      if (--pending == 0) {
        // An overlong zero (C0 80) would end the 16-bit text in the middle:
        // it is a broken sequence like any other.
        qv_char16 unit = four_byte ? static_cast<qv_char16>(0xFFFD) : value == 0 ? '?' : static_cast<qv_char16>(value);
        if (!sink(unit)) return;
      }
    } else if ((b & 0xF8) != 0xF8) {
      // A lead byte that interrupts a sequence does not start a new one. E2 C3 A9 gives a single
      // '?', because A9 then counts as stray.
      if (pending) {
        pending = 0;
        if (!sink('?')) return;
        continue;
      }
      if ((b & 0xE0) == 0xC0) {
        pending = 1, value = b & 0x1F;
      } else if ((b & 0xF0) == 0xE0) {
        pending = 2, value = b & 0x0F;
      } else {
        pending = 3, value = b & 0x07;
      }
      four_byte = pending == 3;
    } else {
      // Bytes F8 to FF never start a sequence. They give one '?' whether or not a sequence was
      // open.
      pending = 0;
      if (!sink('?')) return;
    }
  }
}

int utf8_units(qv_char16 u) { return u < 0x80 ? 1 : u < 0x800 ? 2 : 3; }

}  // namespace

extern "C" {

int qv_strcpy(char *dst, const char *src) { return copy_bounded(dst, src, 0); }
int qv_strcpy_u(qv_char16 *dst, const qv_char16 *src) { return copy_bounded(dst, src, 0); }
int qv_strncpy(char *dst, const char *src, int n) {
  // The byte form of copy_bounded, by the C library's block copies.
  if (!dst) return 0;
  // strnlen looks at no more than n - 1 bytes, so for a positive n the source need not be
  // terminated within that span.
  size_t len = !src ? 0 : n > 0 ? strnlen(src, static_cast<size_t>(n - 1)) : std::strlen(src);
  if (len) std::memmove(dst, src, len);
  dst[len] = 0;
  return static_cast<int>(len);
}
int qv_strncpy_u(qv_char16 *dst, const qv_char16 *src, int n) { return copy_bounded(dst, src, n); }
int qv_strlen_u(const qv_char16 *text) { return length_of(text); }
int qv_strupper(char *dst, const char *src) { return copy_case<qv::to_upper>(dst, src); }
int qv_strlower(char *dst, const char *src) { return copy_case<qv::to_lower>(dst, src); }

char *qv_str_strip(char *text) {
  if (!text) return nullptr;
  size_t n = std::strlen(text);
  while (n > 0 && qv::is_space(static_cast<unsigned char>(text[n - 1]))) --n;
  text[n] = 0;
  return text;
}

// The result may point inside the buffer, past leading blanks, so it must not be used to free the
// block. Use qv_str_trim_buf when the text has to begin at the buffer's start.
char *qv_str_trim(char *text) {
  if (!text) return nullptr;
  qv_str_strip(text);
  while (qv::is_space(static_cast<unsigned char>(*text))) ++text;
  return text;
}

char *qv_str_trim_buf(char *buffer) {
  if (!buffer) return nullptr;
  char *start = qv_str_trim(buffer);
  // The ranges overlap, hence memmove; the extra byte carries the terminator along.
  if (start != buffer) std::memmove(buffer, start, std::strlen(start) + 1);
  return buffer;
}

// Signs are accepted at any position, and null or empty text yields 1, so a caller that needs a
// number must check for digits itself.
int qv_str_isnumeric(const char *text) {
  for (; text && *text; ++text)
    if (!qv::is_digit(static_cast<unsigned char>(*text)) && *text != '+' && *text != '-') return 0;
  return 1;
}

// The mode matters only when both names are present; otherwise the one that exists is written, or
// empty text if neither does. size counts 16-bit units, and each piece stops at size - 1. With
// size 8 and mode 3, "abc" and "defgh" give "abc (de".
qv_char16 *qv_str_names_to_buf(qv_char16 *dst, int size, const char *name, const qv_char16 *dispname,
                               int mode) {
  if (!dst || size <= 0) return dst;
  bool has_name = name && *name, has_disp = dispname && *dispname;
  int n = 0;
  auto put_units = [&](const qv_char16 *s) {
    for (; s && *s && n < size - 1; ++s) dst[n++] = *s;
  };
  auto put_name = [&] {
    qv_char16 wide[QV_NAME_SIZE];
    qv_str_asc_to_uni(wide, name, QV_NAME_SIZE);
    put_units(wide);
  };
  auto put_ascii = [&](const char *s) {
    for (; *s && n < size - 1; ++s) dst[n++] = static_cast<unsigned char>(*s);
  };
  if (!has_name) {
    if (has_disp) put_units(dispname);
  } else if (!has_disp) {
    put_name();
  } else {
    switch (mode) {
      case 0: put_units(dispname); break;
      case 1: put_name(); break;
      case 2: put_units(dispname), put_ascii(" ("), put_name(), put_ascii(")"); break;
      case 3: put_name(), put_ascii(" ("), put_units(dispname), put_ascii(")"); break;
      default: return dst;  // other modes leave the caller's buffer alone
    }
  }
  dst[n] = 0;
  return dst;
}

// Each byte becomes the unit of the same value, so E9 becomes U+00E9.
int qv_str_asc_to_uni(qv_char16 *dst, const char *src, int n) {
  if (!dst) return 0;
  int i = 0;
  if (src)
    for (; src[i] && (n <= 0 || i < n - 1); ++i) dst[i] = static_cast<unsigned char>(src[i]);
  dst[i] = 0;
  return i;
}

// The limit counts source units read, not characters written. Units that narrow_unit drops still
// use it up, so the result can be shorter than the room allows.
int qv_str_uni_to_asc(char *dst, const qv_char16 *src, int n) {
  if (!dst) return 0;
  int out = 0;
  if (src)
    for (int i = 0; src[i] && (n <= 0 || i < n - 1); ++i) {
      qv_char16 u = src[i];
      char c = u < 256 ? static_cast<char>(u) : narrow_unit(u);
      if (c) dst[out++] = c;
    }
  dst[out] = 0;
  return out;
}

int qv_str_utf8_to_uni(qv_char16 *dst, const char *src, int n) {
  if (!dst) return 0;
  int out = 0;
  if (src && n != 0)
    decode_utf8(reinterpret_cast<const unsigned char *>(src), [&](qv_char16 u) {
      // Returning false stops the decoder before a unit that would take the terminator's place.
      if (n > 0 && out >= n - 1) return false;
      dst[out++] = u;
      return true;
    });
  dst[out] = 0;
  return out;
}

// The count leaves out the terminator, so a buffer for qv_str_utf8_to_uni needs one unit more.
int qv_str_utf8_to_uni_len(const char *src) {
  int count = 0;
  if (src)
    decode_utf8(reinterpret_cast<const unsigned char *>(src), [&](qv_char16) {
      ++count;
      return true;
    });
  return count;
}

int qv_str_uni_to_utf8(char *dst, const qv_char16 *src, int n) {
  if (!dst) return 0;
  if (n == 0) return 0;  // no room even for the terminator
  int out = 0;
  auto room = [&] { return n < 0 || out < n - 1; };
  for (; src && *src; ++src) {
    unsigned u = *src;
    unsigned char bytes[3];
    int count = utf8_units(static_cast<qv_char16>(u));
    if (count == 1) {
      bytes[0] = static_cast<unsigned char>(u);
    } else if (count == 2) {
      bytes[0] = static_cast<unsigned char>(0xC0 | (u >> 6));
      bytes[1] = static_cast<unsigned char>(0x80 | (u & 0x3F));
    } else {
      // U+20AC splits into 2, 2 and 2C (hex), giving the bytes E2 82 AC.
      bytes[0] = static_cast<unsigned char>(0xE0 | (u >> 12));
      bytes[1] = static_cast<unsigned char>(0x80 | ((u >> 6) & 0x3F));
      bytes[2] = static_cast<unsigned char>(0x80 | (u & 0x3F));
    }
    for (int i = 0; i < count; ++i) {
      if (!room()) {
        dst[out] = 0;
        return out;
      }
      dst[out++] = static_cast<char>(bytes[i]);
    }
  }
  dst[out] = 0;
  return out;
}

// A buffer of this size plus one holds the whole output of qv_str_uni_to_utf8.
int qv_str_uni_to_utf8_len(const qv_char16 *src) {
  int n = 0;
  for (; src && *src; ++src) n += utf8_units(*src);
  return n;
}

int qv_str_uni_is_ascii(const char *text) {
  for (; text && *text; ++text)
    if (static_cast<unsigned char>(*text) >= 128) return 0;
  return 1;
}

int qv_str_uni_is_ascii_u(const qv_char16 *text) {
  for (; text && *text; ++text)
    if (*text >= 128) return 0;
  return 1;
}

}  // extern "C"
