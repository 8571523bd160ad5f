// Field readers and record writers shared by every kind of the object-edit
// files: numbers as read and written, quoted texts, codes as macro names,
// and the layout of a record under the writer options.
#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <string>

#include "objedit_records.h"
#include "qv_factory.h"
#include "qv_string.h"
#include "qv_util.h"

namespace qv::objedit {

// Checks the whole text by hand before converting it: "5.", ".5" and "-1e3" pass, while "", ".",
// "1e" and "1 " are refused with *value untouched.
bool parse_number(const char *text, double *value) {
  const char *p = text;
  auto digits = [&p] {
    const char *start = p;
    while (*p >= '0' && *p <= '9') ++p;
    return p > start;
  };
  if (*p == '+' || *p == '-') ++p;
  bool mantissa = digits();
  if (*p == '.') {
    ++p;
    // digits() must stand first so that it always runs: for "1.5" a short circuit on mantissa
    // would leave p at the "5" and the end check would refuse the number.
    mantissa = digits() || mantissa;
  }
  if (!mantissa) return false;
  if (*p == 'e' || *p == 'E') {
    ++p;
    if (*p == '+' || *p == '-') ++p;
    if (!digits()) return false;
  }
  if (*p) return false;
  *value = qv_atod(text);
  return std::isfinite(*value);
}

bool parse_integer(const char *text, int32_t *value) {
  const char *end = text + std::strlen(text);
  // from_chars takes a leading "-" but no "+", so a plus is stepped over here.
  const char *start = *text == '+' ? text + 1 : text;
  const auto [ptr, ec] = std::from_chars(start, end, *value);
  return ec == std::errc() && ptr == end && start != end;
}

TextFault text16_fault(const qv_char16 *text, int units) {
  TextFault fault;
  char utf8[256 * 3 + 1];
  qv_char16 back[256] = {};
  int n = 0;
  while (n < units && text[n]) ++n;
  // The limit of 256 keeps the two local arrays large enough; n reaching units means no terminator
  // was found within the field.
  if (units > 256 || n >= units) {
    std::snprintf(fault.why, sizeof fault.why, "more than %d characters", units - 1);
    return fault;
  }
  qv_str_uni_to_utf8(utf8, text, sizeof utf8);
  qv_str_utf8_to_uni(back, utf8, units);
  // n + 1 units take in the terminator, so a text that comes back longer also differs.
  if (std::memcmp(back, text, sizeof(qv_char16) * (n + 1)) != 0) {
    std::snprintf(fault.why, sizeof fault.why, "a character that has no UTF-8 form");
    return fault;
  }
  return text_fault(utf8);
}

std::string kind_prefix(uint32_t kind, uint32_t options) {
  if (options & kOptNoname) return {};
  char upper[QV_DB_NAME_SIZE] = {};
  const char *name = qv_type_to_name(kind);
  if (!name || std::strlen(name) >= sizeof upper) return {};
  qv_strupper(upper, name);
  return std::string(upper) + ", ";
}

std::string record_head(uint32_t kind, int32_t code, uint32_t options) {
  return kind_prefix(kind, options) + code_text(kind, code, options);
}

std::string record_head(uint32_t kind, int32_t code, const char *name, uint32_t options) {
  return record_head(kind, code, options) + field_separator(options) +
         quoted(name, QV_DB_NAME_SIZE);
}

// LineReader joins lines ending in a backslash with one blank, so both layouts read back as the
// same record.
const char *field_separator(uint32_t options) { return options & kOptMl ? ", \\\n   " : ", "; }

std::string record_end(uint32_t options) { return options & kOptMl ? "\n\n" : "\n"; }

std::string quoted(const char *text, size_t size) {
  return "\"" + std::string(text, strnlen(text, size)) + "\"";
}

std::string number(double value, double (*decode)(double)) {
  char buffer[64];
  const double stored = decode ? decode(value) : value;
  qv_dtoa(value, buffer, 16);
  const double back = qv_atod(buffer);
  // Compared after decoding, since the decoded value is what has to survive the round trip.
  if ((decode ? decode(back) : back) == stored) return buffer;
  // The shortest text that reads back exactly, with "." in any locale.
  const auto end = std::to_chars(buffer, buffer + sizeof buffer - 1, value).ptr;
  *end = 0;
  return buffer;
}

std::string code_text(uint32_t kinds, int32_t code, uint32_t options) {
  char buffer[QV_DB_NAME_SIZE];
  if (options & kOptMacro) {
    // Tries the kinds from the lowest bit up, and the first macro name wins. With bit 31 set in
    // kinds, only the shift to 0 ends the loop.
    for (uint32_t bit = 1; bit != 0 && bit <= kinds; bit <<= 1)
      if ((kinds & bit) && qv_factory_int_to_defstring(bit, code, buffer) == 0) return buffer;
  }
  return std::to_string(code);
}

// Success means the stream took the text; buffered output can still fail at a later flush or
// close.
int put_record(FILE *file, const std::string &record) {
  return std::fputs(record.c_str(), file) < 0 ? -1 : 0;
}

}  // namespace qv::objedit
