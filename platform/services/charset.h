// Character sets of the stand-in: names, ids, and the conversion of CLOB
// text (held as code points) to and from each set's bytes.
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
};

const Charset *charset_by_name(std::string_view name);  // case-insensitive
const Charset *charset_by_id(unsigned short id);

// Characters a set cannot hold become '?', as the database converts them.
std::string encode(std::u32string_view chars, Encoding encoding);
// Nothing for bytes that are not valid in the set.
std::optional<std::u32string> decode(std::string_view bytes, Encoding encoding);

}  // namespace hxp
