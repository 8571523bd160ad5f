// Data records of the simple kinds: each record is its code, its name and
// a fixed list of code, number and text fields, checked and written by one
// table of field rules per kind.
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
  kUnit,        // a unit of `kind`: exactly the other unit kind gives 124, else `message`
  kOptional,    // a code above 0 must be of `kind`, else `message`
  kReference,   // a code above 0 must be exactly of `kind`, else `message`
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
  int none_message;  // reported when every optional code is 0; 0 when allowed
};

#define QV_OFF(member) offsetof(qv_db_rec_data, member)
constexpr FieldRule unit_text(size_t offset, int units) { return {Rule::kText16, 0, 0, offset, units}; }
const KindRules kRules[] = {
    {QV_TYPE_GEOGCS, 5, 5,
     {{Rule::kCode, QV_TYPE_DATUM, qv::msg::kInvalidDatumFactoryCode, QV_OFF(geogcs.datum), 0},
      {Rule::kCode, QV_TYPE_PRIMEM, qv::msg::kInvalidPrimemFactoryCode, QV_OFF(geogcs.primem), 0},
      {Rule::kUnit, QV_TYPE_ANGUNIT, qv::msg::kInvalidAngunitFactoryCode, QV_OFF(geogcs.angunit), 0}},
     3, 0},
    {QV_TYPE_GEOXYZCS, 4, 4,
     {{Rule::kCode, QV_TYPE_GEOGCS, qv::msg::kInvalidGeogcsFactoryCode, QV_OFF(geoxyzcs.geogcs), 0},
      {Rule::kUnit, QV_TYPE_LINUNIT, qv::msg::kInvalidLinunitFactoryCode, QV_OFF(geoxyzcs.linunit), 0}},
     2, 0},
    {QV_TYPE_HVCOORDSYS, 4, 4,
     {{Rule::kOptional, QV_TYPE_GEOGCS | QV_TYPE_PROJCS, qv::msg::kInvalidCoordsysFactoryCode,
       QV_OFF(hvcoordsys.coordsys), 0},
      {Rule::kOptional, QV_TYPE_VERTCS, qv::msg::kInvalidVertcsFactoryCode, QV_OFF(hvcoordsys.vertcs), 0}},
     2, qv::msg::kObjeditMissingParts},
    {QV_TYPE_DATUM, 3, 3,
     {{Rule::kCode, QV_TYPE_SPHEROID, qv::msg::kInvalidSpheroidFactoryCode, QV_OFF(datum.spheroid), 0}},
     1, 0},
    {QV_TYPE_VDATUM, 2, 2, {}, 0, 0},
    {QV_TYPE_ANGUNIT, 3, 6,
     {{Rule::kPositive, 0, qv::msg::kObjeditUnitFactor, QV_OFF(unit.factor), 0},
      unit_text(QV_OFF(unit.display), 80), unit_text(QV_OFF(unit.plural), 80),
      unit_text(QV_OFF(unit.abbreviation), 16)},
     4, 0},
    {QV_TYPE_LINUNIT, 3, 7,
     {{Rule::kPositive, 0, qv::msg::kObjeditUnitFactor, QV_OFF(unit.factor), 0},
      unit_text(QV_OFF(unit.display), 80), unit_text(QV_OFF(unit.plural), 80),
      unit_text(QV_OFF(unit.abbreviation), 16),
      {Rule::kReference, QV_TYPE_AREAUNIT, qv::msg::kObjeditWrongUnit, QV_OFF(unit.reference), 0}},
     5, 0},
    {QV_TYPE_AREAUNIT, 3, 7,
     {{Rule::kPositive, 0, qv::msg::kObjeditUnitFactor, QV_OFF(unit.factor), 0},
      unit_text(QV_OFF(unit.display), 80), unit_text(QV_OFF(unit.plural), 80),
      unit_text(QV_OFF(unit.abbreviation), 16),
      {Rule::kReference, QV_TYPE_LINUNIT, qv::msg::kObjeditWrongUnit, QV_OFF(unit.reference), 0}},
     5, 0},
    {QV_TYPE_PRIMEM, 3, 3, {{Rule::kLongitude, 0, qv::msg::kObjeditLongitude, QV_OFF(primem.longitude), 0}}, 1, 0},
    {QV_TYPE_SPHEROID, 4, 4,
     {{Rule::kPositive, 0, qv::msg::kObjeditAxis, QV_OFF(spheroid.axis), 0},
      {Rule::kInverseFlat, 0, qv::msg::kObjeditFlattening, QV_OFF(spheroid.flattening), 0}},
     2, 0},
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
  bool any_part = false;
  for (int i = 0; i < rules->count; ++i) {
    const FieldRule &f = rules->fields[i];
    const char *text = (*fields)[2 + i];
    void *slot = bytes + f.offset;
    double value = 0;
    switch (f.rule) {
      case Rule::kCode:
      case Rule::kUnit:
      case Rule::kOptional:
      case Rule::kReference: {
        uint32_t kinds = 0;
        const int32_t c = qv_factory_defstring_to_int(&kinds, text);
        const uint32_t other_unit = (QV_TYPE_ANGUNIT | QV_TYPE_LINUNIT) & ~f.kind;
        const bool optional = f.rule == Rule::kOptional || f.rule == Rule::kReference;
        if (optional && c > 0) any_part = true;
        int fault = 0;
        if (f.rule == Rule::kUnit && c != 0 && kinds == other_unit)
          fault = qv::msg::kObjeditWrongUnit;
        else if (f.rule == Rule::kReference ? c > 0 && kinds != f.kind
                 : optional                 ? c > 0 && !(kinds & f.kind)
                                            : c == 0 || !(kinds & f.kind))
          fault = f.message;
        if (fault) {
          report(err, *place, fault, text);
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
        copy_text16(static_cast<qv_char16 *>(slot), text, f.units);
        break;
    }
  }
  if (rules->none_message && !any_part) {
    report(err, *place, rules->none_message, nullptr);
    ok = false;
  }
  return ok ? 0 : -1;
}

int save_simple(FILE *file, const DataRow *row, uint32_t kind, uint32_t options) {
  const KindRules *rules = rules_of(kind);
  if (!rules) return -1;
  const char *sep = field_separator(options);
  std::string record = record_head(kind, row->data.code, row->name, options);
  const auto *bytes = reinterpret_cast<const unsigned char *>(&row->data);
  for (int i = 0; i < rules->count; ++i) {
    const FieldRule &f = rules->fields[i];
    const void *slot = bytes + f.offset;
    record += sep;
    switch (f.rule) {
      case Rule::kCode:
      case Rule::kUnit:
      case Rule::kOptional:
      case Rule::kReference: {
        int32_t c;
        std::memcpy(&c, slot, sizeof c);
        record += code_text(f.kind, c, options);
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
        record += quoted(utf8, sizeof utf8);
        break;
      }
    }
  }
  return put_record(file, record + record_end(options));
}

}  // namespace

namespace qv::objedit {

// Kinds in load and save order; the five registry kinds have no data of
// their own here, only synonyms.
const KindRow kKinds[] = {
    {QV_TYPE_GEOGCS, 16, load_simple, save_simple},
    {QV_TYPE_PROJCS, 272, load_parms, save_parms},
    {QV_TYPE_VERTCS, 272, load_parms, save_parms},
    {QV_TYPE_GEOXYZCS, 12, load_simple, save_simple},
    {QV_TYPE_HVCOORDSYS, 12, load_simple, save_simple},
    {QV_TYPE_DATUM, 8, load_simple, save_simple},
    {QV_TYPE_VDATUM, 4, load_simple, save_simple},
    {QV_TYPE_GEOGTRAN, 352, load_parms, save_parms},
    {QV_TYPE_VERTTRAN, 360, load_parms, save_parms},
    {QV_TYPE_ANGUNIT, 368, load_simple, save_simple},
    {QV_TYPE_LINUNIT, 376, load_simple, save_simple},
    {QV_TYPE_AREAUNIT, 376, load_simple, save_simple},
    {QV_TYPE_PRIMEM, 16, load_simple, save_simple},
    {QV_TYPE_SPHEROID, 24, load_simple, save_simple},
    {QV_TYPE_METADATA, 72, load_metadata, save_metadata},
    {QV_TYPE_AREAINFO, 680, load_areainfo, save_areainfo},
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
