// The record that angular, linear, generic and area units share, and the
// description of each unit kind that the one implementation of the four is
// driven by.
#ifndef QV_KINDS_UNIT_RECORD_H
#define QV_KINDS_UNIT_RECORD_H

#include <cstddef>
#include <cstdint>

#include "qv/src/engine/runtime/object_family.h"
#include "qv_units.h"

struct qv_unit_record {
  qv::object_common base;
  qv_char16 display[QV_UNIT_TEXT_SIZE];
  qv_char16 plural[QV_UNIT_TEXT_SIZE];
  qv_char16 abbr[QV_UNIT_ABBR_SIZE];
  double factor;    // radians, metres or square metres per unit; > 0
  int32_t refcode;  // linear and area units: code of the unit of the other kind
};

namespace qv::units {

struct unit_kind_desc {
  uint32_t type_bit;               // QV_TYPE_ANGUNIT ... QV_TYPE_UNIT: the type test's mask
  const qv_unit_tbl_entry *table;  // code lookups; NULL for the generic unit
  bool decides_kind;               // the generic unit: type and factor from the tables
  const char *kind_name;           // "angunit": function names of reports
  const char *new_function;
  const char *reader_function;
  const char *const *keywords;  // clause keywords, tried in this order by the text reader
  size_t keyword_count;
  const char *keyword_text;         // argument of 466 "keyword not found"
  bool snaps;                       // readers snap the factor to the table
  uint32_t read_synonym_types[2];   // name lookups of the reader, in order; 0 = none
  uint32_t write_synonym_types[2];  // an authority's synonym looked up by the writer
  const char *write_keyword;        // UNIT or AREAUNIT
};

// The unit of this description with those values, or NULL (reported).
// Texts are UTF-8 or 16-bit; NULL is the empty text.
struct unit_text {
  const char *utf8 = nullptr;
  const qv_char16 *u16 = nullptr;
};
qv_unit_record *build_unit(const unit_kind_desc &kind, const char *name, unit_text display,
                           unit_text plural, unit_text abbr, double factor, qv_err *err);

// First table row with this code; code 0 never matches.
const qv_unit_tbl_entry *find_code(const qv_unit_tbl_entry *table, int code);

}  // namespace qv::units

#endif
