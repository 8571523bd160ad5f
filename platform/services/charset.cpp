#include "charset.h"

#include <strings.h>

#include "hxp_standin.h"

namespace hxp {
namespace {

constexpr char32_t kUnicodeReplacement = 0xFFFD;

constexpr Charset kCharsets[] = {
    {"US7ASCII", 1, Encoding::Ascii, U'?', true},
    {"WE8ISO8859P1", 31, Encoding::Latin1, 0xBF, true},  // inverted question mark
    {"UTF8", 871, Encoding::Utf8, kUnicodeReplacement, true},
    {"AL32UTF8", 873, Encoding::Utf8, kUnicodeReplacement, true},
    {"UTF16", 1000, Encoding::Utf16BigEndian, kUnicodeReplacement, false},
    {"AL16UTF16", 2000, Encoding::Utf16BigEndian, kUnicodeReplacement, false},
};

bool is_surrogate(char32_t c) { return c >= 0xD800 && c <= 0xDFFF; }

void put_utf8(std::string &out, char32_t c) {
  if (c < 0x80) {
    out += char(c);
  } else if (c < 0x800) {
    out += char(0xC0 | (c >> 6));
    out += char(0x80 | (c & 0x3F));
  } else if (c < 0x10000) {
    out += char(0xE0 | (c >> 12));
    out += char(0x80 | ((c >> 6) & 0x3F));
    out += char(0x80 | (c & 0x3F));
  } else {
    out += char(0xF0 | (c >> 18));
    out += char(0x80 | ((c >> 12) & 0x3F));
    out += char(0x80 | ((c >> 6) & 0x3F));
    out += char(0x80 | (c & 0x3F));
  }
}

void put_utf16(std::string &out, char32_t c) {
  auto unit = [&out](unsigned u) {
    out += char(u >> 8);
    out += char(u & 0xFF);
  };
  if (c < 0x10000) {
    unit(unsigned(c));
  } else {
    c -= 0x10000;
    unit(0xD800 + unsigned(c >> 10));
    unit(0xDC00 + unsigned(c & 0x3FF));
  }
}

// Length of the well-formed UTF-8 sequence at bytes[i] and its code point;
// 0 when the bytes there are malformed or cut short.
std::size_t utf8_sequence(std::string_view bytes, std::size_t i, char32_t *c) {
  unsigned char b = static_cast<unsigned char>(bytes[i]);
  int extra = b < 0x80 ? 0 : (b >> 5) == 6 ? 1 : (b >> 4) == 14 ? 2 : (b >> 3) == 30 ? 3 : -1;
  if (extra < 0 || bytes.size() - i <= std::size_t(extra)) return 0;
  char32_t v = extra == 0 ? b : b & (0x3F >> extra);
  for (int k = 1; k <= extra; ++k) {
    unsigned char t = static_cast<unsigned char>(bytes[i + k]);
    if ((t & 0xC0) != 0x80) return 0;
    v = (v << 6) | (t & 0x3F);
  }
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
  if (b >= 0xC0)
    while (i + n < bytes.size() && n < 4 && (static_cast<unsigned char>(bytes[i + n]) & 0xC0) == 0x80)
      ++n;
  return n;
}

std::optional<std::u32string> decode_utf8(std::string_view bytes, bool strict) {
  std::u32string out;
  for (std::size_t i = 0; i < bytes.size();) {
    char32_t c = 0;
    std::size_t n = utf8_sequence(bytes, i, &c);
    if (n == 0) {
      if (strict) return std::nullopt;
      c = kUnicodeReplacement;
      n = utf8_malformed_span(bytes, i);
    }
    out += c;
    i += n;
  }
  return out;
}

std::optional<std::u32string> decode_utf16(std::string_view bytes, bool strict) {
  if (strict && bytes.size() % 2 != 0) return std::nullopt;
  std::u16string units;
  for (std::size_t i = 0; i + 1 < bytes.size(); i += 2)
    units += char16_t((unsigned(static_cast<unsigned char>(bytes[i])) << 8) |
                      static_cast<unsigned char>(bytes[i + 1]));
  std::u32string out;
  for (std::size_t i = 0; i < units.size();) {
    std::size_t taken = 0;
    char32_t c = char_at(units, i, &taken);
    if (c == kUnicodeReplacement && units[i] != kUnicodeReplacement && strict) return std::nullopt;
    out += c;
    i += taken;
  }
  if (bytes.size() % 2 != 0) out += kUnicodeReplacement;  // a trailing half unit
  return out;
}

}  // namespace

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

std::string encode_char(char32_t c, const Charset &charset) {
  std::string out;
  c = representable(c, charset);
  switch (charset.encoding) {
    case Encoding::Ascii:
    case Encoding::Latin1:
      out += char(c);
      break;
    case Encoding::Utf8:
      put_utf8(out, c);
      break;
    case Encoding::Utf16BigEndian:
      put_utf16(out, c);
      break;
  }
  return out;
}

std::optional<std::u32string> decode(std::string_view bytes, Encoding encoding, bool strict) {
  switch (encoding) {
    case Encoding::Utf8:
      return decode_utf8(bytes, strict);
    case Encoding::Utf16BigEndian:
      return decode_utf16(bytes, strict);
    case Encoding::Ascii:
    case Encoding::Latin1:
      break;
  }
  std::u32string out;
  for (char b : bytes) {
    unsigned char u = static_cast<unsigned char>(b);
    if (encoding == Encoding::Ascii && u >= 0x80) {
      if (strict) return std::nullopt;
      out += kUnicodeReplacement;
    } else {
      out += char32_t(u);
    }
  }
  return out;
}

std::u16string to_units(std::u32string_view chars) {
  std::u16string out;
  for (char32_t c : chars) {
    if (c < 0x10000) {
      out += char16_t(c);
    } else {
      out += char16_t(0xD800 + ((c - 0x10000) >> 10));
      out += char16_t(0xDC00 + ((c - 0x10000) & 0x3FF));
    }
  }
  return out;
}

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

std::u32string from_units(std::u16string_view units) {
  std::u32string out;
  for (std::size_t i = 0, taken = 0; i < units.size(); i += taken) out += char_at(units, i, &taken);
  return out;
}

std::string to_utf8(std::u16string_view units) {
  std::string out;
  for (char32_t c : from_units(units)) put_utf8(out, c);
  return out;
}

}  // namespace hxp

extern "C" HXP_API unsigned short hxp_charset_id(const char *name) {
  const hxp::Charset *c = name ? hxp::charset_by_name(name) : nullptr;
  return c ? c->id : 0;
}
