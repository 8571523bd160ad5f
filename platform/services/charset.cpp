/*
 * Converts text between the bytes of a character set and UTF-16 code units, with single code
 * points as the meeting point of both directions. Inbound, append_units has decode_bytes pick a
 * decoder, which hands code points one at a time to a callback that maps them to the database set
 * and stores units. Outbound, encode_units reads code points with char_at, maps them with
 * representable and writes whole characters until the buffer is full. The lookups return pointers
 * into a constant table, so callers may keep them and must not free them.
 */
#include "charset.h"

#include <strings.h>

#include <cstring>

#include "hxp_standin.h"

namespace hxp {
namespace {

constexpr char32_t kUnicodeReplacement = 0xFFFD;

// representable returns a replacement without testing it again, so each entry's replacement must
// itself fit its set: 0xBF is one byte in Latin1, where U+FFFD would not fit.
constexpr Charset kCharsets[] = {
    {"US7ASCII", 1, Encoding::Ascii, U'?', true},
    {"WE8ISO8859P1", 31, Encoding::Latin1, 0xBF, true},  // inverted question mark
    {"UTF8", 871, Encoding::Utf8, kUnicodeReplacement, true},
    {"AL32UTF8", 873, Encoding::Utf8, kUnicodeReplacement, true},
    {"UTF16", 1000, Encoding::Utf16BigEndian, kUnicodeReplacement, false},
    {"AL16UTF16", 2000, Encoding::Utf16BigEndian, kUnicodeReplacement, false},
};

bool is_surrogate(char32_t c) { return c >= 0xD800 && c <= 0xDFFF; }

// Bytes of c in UTF-8 (c a scalar value or U+FFFD).
int utf8_length(char32_t c) { return c < 0x80 ? 1 : c < 0x800 ? 2 : c < 0x10000 ? 3 : 4; }

// Writes c as UTF-8 at out; the bytes written.
int put_utf8(char *out, char32_t c) {
  const int n = utf8_length(c);
  if (n == 1) {
    out[0] = char(c);
    return 1;
  }
  static constexpr unsigned char kLead[] = {0, 0, 0xC0, 0xE0, 0xF0};
  // Fills from the last byte back, six bits at a time, until c holds just the lead byte's bits.
  // U+20AC has n = 3: 0xAC, then 0x82, and the remaining 2 makes the lead 0xE2.
  for (int k = n - 1; k > 0; --k, c >>= 6) out[k] = char(0x80 | (c & 0x3F));
  out[0] = char(kLead[n] | c);
  return n;
}

// Writes c as UTF-16 big-endian units at out; the bytes written.
int put_utf16(char *out, char32_t c) {
  auto unit = [&out](int at, unsigned u) {
    out[at] = char(u >> 8);
    out[at + 1] = char(u & 0xFF);
  };
  if (c < 0x10000) {
    unit(0, unsigned(c));
    return 2;
  }
  // U+1F600 leaves 0xF600 here, whose top ten bits give 0xD83D and low ten bits 0xDE00.
  c -= 0x10000;
  unit(0, 0xD800 + unsigned(c >> 10));
  unit(2, 0xDC00 + unsigned(c & 0x3FF));
  return 4;
}

// Length of the well-formed UTF-8 sequence at bytes[i] and its code point;
// 0 when the bytes there are malformed or cut short.
std::size_t utf8_sequence(std::string_view bytes, std::size_t i, char32_t *c) {
  unsigned char b = static_cast<unsigned char>(bytes[i]);
  int extra = b < 0x80 ? 0 : (b >> 5) == 6 ? 1 : (b >> 4) == 14 ? 2 : (b >> 3) == 30 ? 3 : -1;
  // extra is -1 for a continuation byte or a lead of 0xF8 and above. i must lie inside bytes, or
  // the subtraction would wrap.
  if (extra < 0 || bytes.size() - i <= std::size_t(extra)) return 0;
  char32_t v = extra == 0 ? b : b & (0x3F >> extra);
  for (int k = 1; k <= extra; ++k) {
    unsigned char t = static_cast<unsigned char>(bytes[i + k]);
    if ((t & 0xC0) != 0x80) return 0;
    v = (v << 6) | (t & 0x3F);
  }
  // The smallest value each length may carry rules out overlong forms: C0 80 decodes to 0, below
  // 0x80. *c is written only once every test has passed.
  static constexpr char32_t kMinimum[] = {0, 0x80, 0x800, 0x10000};
  if (v < kMinimum[extra] || v > 0x10FFFF || is_surrogate(v)) return 0;
  *c = v;
  return std::size_t(extra) + 1;
}

// Bytes a malformed UTF-8 sequence at bytes[i] spans: its lead byte and the
// continuation bytes that follow it, so that a cut-off character is one.
std::size_t utf8_malformed_span(std::string_view bytes, std::size_t i) {
  std::size_t n = 1;
  unsigned char b = static_cast<unsigned char>(bytes[i]);
  // E2 82 followed by 'A' spans two bytes, giving one replacement and then the 'A'. A stray
  // continuation byte spans one.
  if (b >= 0xC0)
    while (i + n < bytes.size() && n < 4 && (static_cast<unsigned char>(bytes[i + n]) & 0xC0) == 0x80)
      ++n;
  return n;
}

// The characters of bytes, each handed to emit; false (at the first fault)
// when strict and the bytes are not valid in the encoding.
template <class Emit>
bool decode_utf8(std::string_view bytes, bool strict, Emit emit) {
  for (std::size_t i = 0; i < bytes.size();) {
    const unsigned char b = static_cast<unsigned char>(bytes[i]);
    if (b < 0x80) {  // text is mostly ASCII
      emit(char32_t(b));
      ++i;
      continue;
    }
    char32_t c = 0;
    std::size_t n = utf8_sequence(bytes, i, &c);
    if (n == 0) {
      if (strict) return false;
      c = kUnicodeReplacement;
      n = utf8_malformed_span(bytes, i);
    }
    emit(c);
    i += n;
  }
  return true;
}

template <class Emit>
bool decode_utf16(std::string_view bytes, bool strict, Emit emit) {
  if (strict && bytes.size() % 2 != 0) return false;
  auto unit_at = [&bytes](std::size_t k) {
    return char16_t((unsigned(static_cast<unsigned char>(bytes[2 * k])) << 8) |
                    static_cast<unsigned char>(bytes[2 * k + 1]));
  };
  const std::size_t units = bytes.size() / 2;
  for (std::size_t k = 0; k < units;) {
    const char16_t u = unit_at(k);
    char32_t c = u;
    std::size_t taken = 1;
    if (u >= 0xD800 && u <= 0xDBFF && k + 1 < units) {
      const char16_t low = unit_at(k + 1);
      if (low >= 0xDC00 && low <= 0xDFFF) {
        c = 0x10000 + ((char32_t(u) - 0xD800) << 10) + (char32_t(low) - 0xDC00);
        taken = 2;
      }
    }
    // Only the lone surrogate is consumed, so the unit after it is still decoded on its own.
    if (taken == 1 && is_surrogate(c)) {
      if (strict) return false;
      c = kUnicodeReplacement;
    }
    emit(c);
    k += taken;
  }
  if (bytes.size() % 2 != 0) emit(kUnicodeReplacement);  // a trailing half unit
  return true;
}

template <class Emit>
bool decode_bytes(std::string_view bytes, Encoding encoding, bool strict, Emit emit) {
  switch (encoding) {
    case Encoding::Utf8:
      return decode_utf8(bytes, strict, emit);
    case Encoding::Utf16BigEndian:
      return decode_utf16(bytes, strict, emit);
    case Encoding::Ascii:
    case Encoding::Latin1:
      break;
  }
  for (char b : bytes) {
    const unsigned char u = static_cast<unsigned char>(b);
    if (encoding == Encoding::Ascii && u >= 0x80) {
      if (strict) return false;
      emit(kUnicodeReplacement);
    } else {
      emit(char32_t(u));
    }
  }
  return true;
}

}  // namespace

// The lengths are compared first because strncasecmp over name.size() characters alone would let
// "UTF" match "UTF8". It also means name needs no terminating NUL.
const Charset *charset_by_name(std::string_view name) {
  for (const Charset &c : kCharsets)
    if (name.size() == std::char_traits<char>::length(c.name) &&
        strncasecmp(name.data(), c.name, name.size()) == 0)
      return &c;
  return nullptr;
}

const Charset *charset_by_id(unsigned short id) {
  for (const Charset &c : kCharsets)
    if (c.id == id) return &c;
  return nullptr;
}

char32_t representable(char32_t c, const Charset &charset) {
  switch (charset.encoding) {
    case Encoding::Ascii:
      return c < 0x80 ? c : charset.replacement;
    case Encoding::Latin1:
      return c < 0x100 ? c : charset.replacement;
    case Encoding::Utf8:
    case Encoding::Utf16BigEndian:
      break;
  }
  return c;
}

std::size_t encode_units(std::u16string_view units, const Charset &charset, char *out,
                         std::size_t capacity, std::size_t *taken) {
  std::size_t written = 0, i = 0;
  const bool ascii_bytes = charset.encoding != Encoding::Utf16BigEndian;
  while (i < units.size()) {
    const char16_t u = units[i];
    if (u < 0x80 && ascii_bytes) {  // one byte in every set but UTF-16
      if (written == capacity) break;
      out[written++] = char(u);
      ++i;
      continue;
    }
    std::size_t n = 0;
    const char32_t c = representable(char_at(units, i, &n), charset);
    // Four bytes hold the longest result of put_utf8 or put_utf16. The character is built here
    // first, so out is touched only when all of it fits.
    char bytes[4];
    int length = 1;
    switch (charset.encoding) {
      case Encoding::Ascii:
      case Encoding::Latin1:
        bytes[0] = char(c);
        break;
      case Encoding::Utf8:
        length = put_utf8(bytes, c);
        break;
      case Encoding::Utf16BigEndian:
        length = put_utf16(bytes, c);
        break;
    }
    // Stops at the first character that does not fit, even if a later one would. In UTF-8 with
    // capacity 3, 'a' then U+20AC writes one byte and takes one unit, since two bytes are left for
    // three.
    if (capacity - written < std::size_t(length)) break;
    std::memcpy(out + written, bytes, std::size_t(length));
    written += std::size_t(length);
    // n counts source units, not bytes: a surrogate pair sent to Latin1 advances i by 2 but writes
    // the single byte 0xBF.
    i += n;
  }
  *taken = i;
  return written;
}

bool append_units(std::string_view bytes, Encoding encoding, bool strict, const Charset *database,
                  std::u16string &out) {
  // Every byte gives at most one unit (a 4-byte UTF-8 character two), and a
  // trailing half unit of UTF-16 one more.
  const std::size_t start = out.size();
  out.resize(start + bytes.size() + 1);
  // This pointer stays valid because out is not resized again until decoding ends. The callback
  // captures it by reference, so its progress shows here although the decoders take the callback
  // by value.
  char16_t *at = out.data() + start;
  const bool ok = decode_bytes(bytes, encoding, strict, [&at, database](char32_t c) {
    // Mapping comes before the split into surrogates, so a character beyond U+FFFF that the
    // database set cannot hold becomes one replacement unit, not two.
    if (database != nullptr) c = representable(c, *database);
    if (c < 0x10000) {
      *at++ = char16_t(c);
    } else {
      *at++ = char16_t(0xD800 + ((c - 0x10000) >> 10));
      *at++ = char16_t(0xDC00 + ((c - 0x10000) & 0x3FF));
    }
  });
  // Cuts the unused tail, or after a strict failure also the units already stored, which restores
  // the old length.
  out.resize(ok ? std::size_t(at - out.data()) : start);
  return ok;
}

// i must be below units.size(). Callers step by *taken, which is why a pair is never entered at
// its second half when they start from 0.
char32_t char_at(std::u16string_view units, std::size_t i, std::size_t *taken) {
  char32_t u = units[i];
  *taken = 1;
  if (u >= 0xD800 && u <= 0xDBFF && i + 1 < units.size() && units[i + 1] >= 0xDC00 &&
      units[i + 1] <= 0xDFFF) {
    *taken = 2;
    return 0x10000 + ((u - 0xD800) << 10) + (char32_t(units[i + 1]) - 0xDC00);
  }
  return is_surrogate(u) ? kUnicodeReplacement : u;
}

std::size_t utf8_size(std::u16string_view units) {
  std::size_t n = 0;
  for (std::size_t i = 0, taken = 0; i < units.size(); i += taken)
    n += std::size_t(utf8_length(char_at(units, i, &taken)));
  return n;
}

std::string to_utf8(std::u16string_view units) {
  // put_utf8 checks no bounds, so the string must have its exact final size first. utf8_size walks
  // the units with the same char_at, so both agree on lone surrogates as well.
  std::string out(utf8_size(units), '\0');
  char *at = out.data();
  for (std::size_t i = 0, taken = 0; i < units.size(); i += taken) at += put_utf8(at, char_at(units, i, &taken));
  return out;
}

}  // namespace hxp

// Gives 0 for a NULL or unknown name; no table entry uses that id.
extern "C" HXP_API unsigned short hxp_charset_id(const char *name) {
  const hxp::Charset *c = name ? hxp::charset_by_name(name) : nullptr;
  return c ? c->id : 0;
}
