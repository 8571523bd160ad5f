// The record that angular, linear, generic and area units share, and the
// description of each unit kind that the one implementation of the four is
// driven by.
#ifndef QV_KINDS_UNIT_RECORD_H
#define QV_KINDS_UNIT_RECORD_H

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
  uint32_t type_bit;                // QV_TYPE_ANGUNIT ... QV_TYPE_UNIT: the type test's mask
  const qv_unit_tbl_entry *table;   // code lookups; NULL for the generic unit
  bool decides_kind;                // the generic unit: type and factor from the tables
  const char *new_function;         // function name of constructor reports
};

// The unit of this description with those values, or NULL (reported).
// Texts are UTF-8 or 16-bit; NULL is the empty text.
struct unit_text {
  const char *utf8 = nullptr;
  const qv_char16 *u16 = nullptr;
};
qv_unit_record *build_unit(const unit_kind_desc &kind, const char *name, unit_text display, unit_text plural,
                           unit_text abbr, double factor, qv_err *err);

// First table row with this code; code 0 never matches.
const qv_unit_tbl_entry *find_code(const qv_unit_tbl_entry *table, int code);

}  // namespace qv::units

#endif
