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

// The bytes of the characters in units, in the set, written into out while
// each whole character fits in capacity bytes; characters the set cannot
// hold become its replacement character. Returns the bytes written and sets
// *taken to the units they encode.
std::size_t encode_units(std::u16string_view units, const Charset &charset, char *out,
                         std::size_t capacity, std::size_t *taken);

// Appends the UTF-16 units of the characters that bytes in the encoding
// hold, each as the database set holds it when database is given. Strict:
// false, with out unchanged, for bytes that are not valid in the set;
// otherwise each malformed sequence (a trailing half character included)
// becomes U+FFFD.
bool append_units(std::string_view bytes, Encoding encoding, bool strict, const Charset *database,
                  std::u16string &out);

// The code point starting at units[i] and the units it takes (1 or 2); a
// lone surrogate reads as U+FFFD.
char32_t char_at(std::u16string_view units, std::size_t i, std::size_t *taken);

std::string to_utf8(std::u16string_view units);
// Bytes of to_utf8(units), without making it.
std::size_t utf8_size(std::u16string_view units);

}  // namespace hxp
