// Character sets of the stand-in: names, ids, and the conversion of CLOB
// text to and from each set's bytes. A CLOB holds UTF-16 code units, the
// units in which the database counts a CLOB's length, offsets and amounts.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace hxp {

enum class Encoding { Ascii, Latin1, Utf8, Utf16BigEndian };

struct Charset {
  const char *name;
  unsigned short id;
  Encoding encoding;
  // What a character the set cannot hold, or a malformed byte sequence in
  // the set, becomes.
  char32_t replacement;
  // National and client-only sets cannot be a database's character set.
  bool database_set;
};

const Charset *charset_by_name(std::string_view name);  // case-insensitive
const Charset *charset_by_id(unsigned short id);

// Fixed-width client sets count amounts in characters (UTF-16 code units)
// rather than bytes.
inline bool counts_characters(const Charset &c) { return c.encoding == Encoding::Utf16BigEndian; }

// The character in the set, or the set's replacement character.
char32_t representable(char32_t c, const Charset &charset);

// One character as the set's bytes; characters the set cannot hold become its
// replacement character.
std::string encode_char(char32_t c, const Charset &charset);

// The characters of bytes in the set. Strict: nothing for bytes that are not
// valid in the set; otherwise each malformed sequence (a trailing half
// character included) becomes U+FFFD.
std::optional<std::u32string> decode(std::string_view bytes, Encoding encoding, bool strict);

// UTF-16 code units and code points; a lone surrogate reads as U+FFFD.
std::u16string to_units(std::u32string_view chars);
std::u32string from_units(std::u16string_view units);
// The code point starting at units[i] and the units it takes (1 or 2).
char32_t char_at(std::u16string_view units, std::size_t i, std::size_t *taken);

std::string to_utf8(std::u16string_view units);

}  // namespace hxp
