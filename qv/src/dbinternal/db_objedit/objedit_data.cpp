// Data records of the simple kinds: each record is its code, its name and
// a fixed list of code and number fields, checked and written by one table
// of field rules per kind.
#include <charconv>
#include <cmath>
#include <cstring>
#include <string>

#include "objedit_data.h"
#include "qv/src/engine/runtime/message_codes.h"
#include "qv_factory.h"
#include "qv_string.h"
#include "qv_util.h"

namespace {

using namespace qv::objedit;

// What a field after the name holds and how it is checked.
enum class Rule {
  kCode,        // a code of `kind`, else `message` (the field as written)
  kUnit,        // an angular unit: exactly a linear unit gives 124, else `message`
  kPositive,    // a number above 0, else `message`
  kLongitude,   // a number within -180..180, else `message`
  kInverseFlat, // 0 or at least 1, else `message`; stored as the flattening
  kText16,      // optional UTF-8 text kept as 16-bit units
};

struct FieldRule {
  Rule rule;
  uint32_t kind;
  int message;
  size_t offset;  // in qv_db_rec_data
  int units;      // size of a 16-bit text
};

struct KindRules {
  uint32_t type;
  int min_fields, max_fields;  // of the record after its kind name
  FieldRule fields[6];         // after the code and the name
  int count;
};

#define QV_OFF(member) offsetof(qv_db_rec_data, member)
const KindRules kRules[] = {
    {QV_TYPE_GEOGCS, 5, 5,
     {{Rule::kCode, QV_TYPE_DATUM, qv::msg::kInvalidDatumFactoryCode, QV_OFF(geogcs.datum), 0},
      {Rule::kCode, QV_TYPE_PRIMEM, qv::msg::kInvalidPrimemFactoryCode, QV_OFF(geogcs.primem), 0},
      {Rule::kUnit, QV_TYPE_ANGUNIT, qv::msg::kInvalidAngunitFactoryCode, QV_OFF(geogcs.angunit), 0}},
     3},
    {QV_TYPE_DATUM, 3, 3,
     {{Rule::kCode, QV_TYPE_SPHEROID, qv::msg::kInvalidSpheroidFactoryCode, QV_OFF(datum.spheroid), 0}},
     1},
    {QV_TYPE_VDATUM, 2, 2, {}, 0},
    {QV_TYPE_ANGUNIT, 3, 6,
     {{Rule::kPositive, 0, qv::msg::kObjeditUnitFactor, QV_OFF(unit.factor), 0},
      {Rule::kText16, 0, 0, QV_OFF(unit.display), 80},
      {Rule::kText16, 0, 0, QV_OFF(unit.plural), 80},
      {Rule::kText16, 0, 0, QV_OFF(unit.abbreviation), 16}},
     4},
    {QV_TYPE_PRIMEM, 3, 3, {{Rule::kLongitude, 0, qv::msg::kObjeditLongitude, QV_OFF(primem.longitude), 0}}, 1},
    {QV_TYPE_SPHEROID, 4, 4,
     {{Rule::kPositive, 0, qv::msg::kObjeditAxis, QV_OFF(spheroid.axis), 0},
      {Rule::kInverseFlat, 0, qv::msg::kObjeditFlattening, QV_OFF(spheroid.flattening), 0}},
     2},
};
#undef QV_OFF

const KindRules *rules_of(uint32_t type) {
  for (const KindRules &r : kRules)
    if (r.type == type) return &r;
  return nullptr;
}

// A spheroid stores the flattening of an inverse flattening above 1 and
// keeps 0 (a sphere) and 1 as written.
double flattening_of(double inverse) { return inverse > 1 ? 1 / inverse : inverse; }

// A real number field: the whole field is a decimal number with an
// optional exponent, read with "." as decimal point in any locale.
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

int load_simple(DataRow *row, uint32_t kind, const Fields *fields, const Place *place,
                qv_err *err) {
  const KindRules *rules = rules_of(kind);
  if (!rules) return -1;
  const int count = fields->count();
  // Optional trailing fields come all together or not at all.
  if (count < rules->min_fields || count > rules->max_fields ||
      (count != rules->min_fields && count != rules->max_fields)) {
    report_field_count(err, *place, *fields);
    return -1;
  }
  bool ok = true;
  int32_t code = 0;
  if (!code_of_kind((*fields)[0], kind, &code)) {
    report_code(err, *place, qv::msg::kObjeditCodeRange, code);
    ok = false;
  }
  row->data.code = code;
  copy_text(row->name, (*fields)[1], sizeof row->name);
  auto *bytes = reinterpret_cast<unsigned char *>(&row->data);
  for (int i = 0; i < rules->count; ++i) {
    const FieldRule &f = rules->fields[i];
    const char *text = (*fields)[2 + i];
    void *slot = bytes + f.offset;
    double value = 0;
    switch (f.rule) {
      case Rule::kCode:
      case Rule::kUnit: {
        uint32_t kinds = 0;
        const int32_t c = qv_factory_defstring_to_int(&kinds, text);
        if (f.rule == Rule::kUnit && c != 0 && kinds == QV_TYPE_LINUNIT) {
          report(err, *place, qv::msg::kObjeditWrongUnit, text);
          ok = false;
        } else if (c == 0 || !(kinds & f.kind)) {
          report(err, *place, f.message, text);
          ok = false;
        }
        std::memcpy(slot, &c, sizeof c);
        break;
      }
      case Rule::kPositive:
      case Rule::kLongitude:
      case Rule::kInverseFlat: {
        const bool parsed = parse_number(text, &value);
        const bool in_range = parsed && (f.rule == Rule::kPositive    ? value > 0
                                         : f.rule == Rule::kLongitude ? std::fabs(value) <= 180
                                                                      : value == 0 || value >= 1);
        if (!in_range) {
          report(err, *place, f.message, text);
          ok = false;
        }
        if (f.rule == Rule::kInverseFlat) value = flattening_of(value);
        std::memcpy(slot, &value, sizeof value);
        break;
      }
      case Rule::kText16:
        qv_str_utf8_to_uni(static_cast<qv_char16 *>(slot), text, f.units);
        break;
    }
  }
  return ok ? 0 : -1;
}

std::string quoted(const char *text) { return "\"" + std::string(text) + "\""; }

// 16 significant digits, or the shortest exact text where 16 would not read back to the same
// stored value (decode maps the text's value to what is stored).
std::string number(double value, double (*decode)(double) = nullptr) {
  char buffer[64];
  const double stored = decode ? decode(value) : value;
  qv_dtoa(value, buffer, 16);
  const double back = qv_atod(buffer);
  if ((decode ? decode(back) : back) == stored) return buffer;
  // The shortest text that reads back exactly, with "." in any locale.
  const auto end = std::to_chars(buffer, buffer + sizeof buffer - 1, value).ptr;
  *end = 0;
  return buffer;
}


int save_simple(FILE *file, const DataRow *row, uint32_t kind, uint32_t options) {
  const KindRules *rules = rules_of(kind);
  if (!rules) return -1;
  const bool ml = options & kOptMl;
  const char *sep = ml ? ", \\\n   " : ", ";
  std::string record;
  if (!(options & kOptNoname)) {
    char upper[QV_DB_NAME_SIZE] = {};
    qv_strupper(upper, qv_type_to_name(kind));
    record = std::string(upper) + ", ";
  }
  char code[QV_DB_NAME_SIZE];
  record += qv_db_ff_macro_to_mname(kind, row->data.code, code, options & kOptMacro);
  record += sep + quoted(std::string(row->name, strnlen(row->name, sizeof row->name)).c_str());
  const auto *bytes = reinterpret_cast<const unsigned char *>(&row->data);
  for (int i = 0; i < rules->count; ++i) {
    const FieldRule &f = rules->fields[i];
    const void *slot = bytes + f.offset;
    record += sep;
    switch (f.rule) {
      case Rule::kCode:
      case Rule::kUnit: {
        int32_t c;
        std::memcpy(&c, slot, sizeof c);
        record += qv_db_ff_macro_to_mname(f.kind, c, code, options & kOptMacro);
        break;
      }
      case Rule::kPositive:
      case Rule::kLongitude:
        record += number(*static_cast<const double *>(slot));
        break;
      case Rule::kInverseFlat: {
        const double flat = *static_cast<const double *>(slot);
        // Every stored flattening but 0 came from an inverse of at least 1,
        // and only that inverse reads back: a tiny flattening written as
        // itself would be refused at the next open.
        record += flat != 0 ? number(1 / flat, flattening_of) : number(flat);
        break;
      }
      case Rule::kText16: {
        // Every text is written quoted, so a comma in it reads back as one field.
        char utf8[QV_DB_NAME_SIZE * 3 + 1];
        qv_str_uni_to_utf8(utf8, static_cast<const qv_char16 *>(slot), sizeof utf8);
        record += quoted(utf8);
        break;
      }
    }
  }
  record += ml ? "\n\n" : "\n";
  return std::fputs(record.c_str(), file) < 0 ? -1 : 0;
}

}  // namespace

namespace qv::objedit {

// Kinds in load and save order; kinds whose records are not readable here
// yet carry no routines.
const KindRow kKinds[] = {
    {QV_TYPE_GEOGCS, 16, load_simple, save_simple},
    {QV_TYPE_PROJCS, 272, nullptr, nullptr},
    {QV_TYPE_VERTCS, 272, nullptr, nullptr},
    {QV_TYPE_GEOXYZCS, 12, nullptr, nullptr},
    {QV_TYPE_HVCOORDSYS, 12, nullptr, nullptr},
    {QV_TYPE_DATUM, 8, load_simple, save_simple},
    {QV_TYPE_VDATUM, 4, load_simple, save_simple},
    {QV_TYPE_GEOGTRAN, 352, nullptr, nullptr},
    {QV_TYPE_VERTTRAN, 360, nullptr, nullptr},
    {QV_TYPE_ANGUNIT, 368, load_simple, save_simple},
    {QV_TYPE_LINUNIT, 376, nullptr, nullptr},
    {QV_TYPE_AREAUNIT, 376, nullptr, nullptr},
    {QV_TYPE_PRIMEM, 16, load_simple, save_simple},
    {QV_TYPE_SPHEROID, 24, load_simple, save_simple},
    {QV_TYPE_METADATA, 72, nullptr, nullptr},
    {QV_TYPE_AREAINFO, 680, nullptr, nullptr},
    {QV_TYPE_METHOD, 0, nullptr, nullptr},
    {QV_TYPE_HTMETHOD, 0, nullptr, nullptr},
    {QV_TYPE_VTMETHOD, 0, nullptr, nullptr},
    {QV_TYPE_PROJECTION, 0, nullptr, nullptr},
    {QV_TYPE_PARAMETER, 0, nullptr, nullptr},
};
const int kKindCount = sizeof kKinds / sizeof kKinds[0];

const KindRow *kind_row(uint32_t type) {
  for (const KindRow &k : kKinds)
    if (k.type == type) return &k;
  return nullptr;
}

}  // namespace qv::objedit
