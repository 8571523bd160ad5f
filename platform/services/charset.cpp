#include "charset.h"

#include <strings.h>

#include "hxp_standin.h"

namespace hxp {
namespace {

constexpr Charset kCharsets[] = {
    {"US7ASCII", 1, Encoding::Ascii},
    {"WE8ISO8859P1", 31, Encoding::Latin1},
    {"UTF8", 871, Encoding::Utf8},
    {"AL32UTF8", 873, Encoding::Utf8},
    {"UTF16", 1000, Encoding::Utf16BigEndian},
    {"AL16UTF16", 2000, Encoding::Utf16BigEndian},
};

constexpr char32_t kReplacement = U'?';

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

std::optional<std::u32string> decode_utf8(std::string_view bytes) {
  std::u32string out;
  for (std::size_t i = 0; i < bytes.size();) {
    unsigned char b = static_cast<unsigned char>(bytes[i]);
    int extra = b < 0x80 ? 0 : (b >> 5) == 6 ? 1 : (b >> 4) == 14 ? 2 : (b >> 3) == 30 ? 3 : -1;
    if (extra < 0 || bytes.size() - i <= std::size_t(extra)) return std::nullopt;
    char32_t c = extra == 0 ? b : b & (0x3F >> extra);
    for (int k = 1; k <= extra; ++k) {
      unsigned char t = static_cast<unsigned char>(bytes[i + k]);
      if ((t & 0xC0) != 0x80) return std::nullopt;
      c = (c << 6) | (t & 0x3F);
    }
    static constexpr char32_t kMinimum[] = {0, 0x80, 0x800, 0x10000};
    if (c < kMinimum[extra] || c > 0x10FFFF || (c >= 0xD800 && c <= 0xDFFF)) return std::nullopt;
    out += c;
    i += std::size_t(extra) + 1;
  }
  return out;
}

std::optional<std::u32string> decode_utf16(std::string_view bytes) {
  if (bytes.size() % 2 != 0) return std::nullopt;
  std::u32string out;
  auto unit = [&bytes](std::size_t i) {
    return (unsigned(static_cast<unsigned char>(bytes[i])) << 8) |
           static_cast<unsigned char>(bytes[i + 1]);
  };
  for (std::size_t i = 0; i < bytes.size(); i += 2) {
    unsigned u = unit(i);
    if (u >= 0xDC00 && u <= 0xDFFF) return std::nullopt;
    if (u >= 0xD800 && u <= 0xDBFF) {
      if (i + 3 >= bytes.size()) return std::nullopt;
      unsigned low = unit(i + 2);
      if (low < 0xDC00 || low > 0xDFFF) return std::nullopt;
      out += char32_t(0x10000 + ((u - 0xD800) << 10) + (low - 0xDC00));
      i += 2;
    } else {
      out += char32_t(u);
    }
  }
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

std::string encode(std::u32string_view chars, Encoding encoding) {
  std::string out;
  for (char32_t c : chars) {
    switch (encoding) {
      case Encoding::Ascii:
        out += char(c < 0x80 ? c : kReplacement);
        break;
      case Encoding::Latin1:
        out += char(c < 0x100 ? c : kReplacement);
        break;
      case Encoding::Utf8:
        put_utf8(out, c);
        break;
      case Encoding::Utf16BigEndian:
        put_utf16(out, c);
        break;
    }
  }
  return out;
}

std::optional<std::u32string> decode(std::string_view bytes, Encoding encoding) {
  switch (encoding) {
    case Encoding::Utf8:
      return decode_utf8(bytes);
    case Encoding::Utf16BigEndian:
      return decode_utf16(bytes);
    case Encoding::Ascii:
    case Encoding::Latin1:
      break;
  }
  std::u32string out;
  for (char b : bytes) {
    unsigned char u = static_cast<unsigned char>(b);
    if (encoding == Encoding::Ascii && u >= 0x80) return std::nullopt;
    out += char32_t(u);
  }
  return out;
}

}  // namespace hxp

extern "C" HXP_API unsigned short hxp_charset_id(const char *name) {
  const hxp::Charset *c = name ? hxp::charset_by_name(name) : nullptr;
  return c ? c->id : 0;
}
