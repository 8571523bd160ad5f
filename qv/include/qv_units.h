/* Units of the coordinate-reference library: angular units (radians per
   unit), linear units (metres per unit), generic units whose kind the
   constructor decides from the unit tables, and area units (square metres
   per unit); the compiled-in unit tables; conversions by code; and the
   snapping of a factor read from text to its exact table value.

   The four kinds share one record, so every operation of the angular and
   linear units also works on a generic unit that carries the matching type
   bit (a generic unit left undecided carries both). A unit's factor is
   always > 0. Accessors of an invalid object give factor 1.0, reference code
   0, empty texts, and NaN for conversions. Display, plural and abbreviation
   texts hold at most 79, 79 and 15 16-bit units. */
#ifndef QV_UNITS_H
#define QV_UNITS_H

#include <stdint.h>

#include "hx_export.h"
#include "qv_object.h"

HX_EXTERN_C_BEGIN

typedef struct qv_unit_record qv_angunit;
typedef struct qv_unit_record qv_linunit;
typedef struct qv_unit_record qv_unit;
typedef struct qv_unit_record qv_areaunit;

/* Writer flag: display, plural and abbreviation after the factor. */
#define QV_WKT_UNIT_TEXTS 0x40

#define QV_UNIT_TEXT_SIZE 80 /* display and plural buffers, 16-bit units or bytes */
#define QV_UNIT_ABBR_SIZE 16 /* abbreviation buffers */

/* One row of a unit table; a table ends with a row whose code is 0. */
typedef struct qv_unit_tbl_entry {
  int32_t code;
  const char *name;
  double factor;
} qv_unit_tbl_entry;

#define QV_ANGUNIT_TBL_ROWS 10
#define QV_LINUNIT_TBL_ROWS 62
#define QV_AREAUNIT_TBL_ROWS 63
HX_EXPORT extern const qv_unit_tbl_entry qv_angunit_tbl[QV_ANGUNIT_TBL_ROWS + 1];
HX_EXPORT extern const qv_unit_tbl_entry qv_linunit_tbl[QV_LINUNIT_TBL_ROWS + 1];
HX_EXPORT extern const qv_unit_tbl_entry qv_areaunit_tbl[QV_AREAUNIT_TBL_ROWS + 1];

/* Out type of qv_anyunit_validate. */
#define QV_UNIT_KIND_ANGULAR 512
#define QV_UNIT_KIND_LINEAR 256
#define QV_UNIT_KIND_GENERIC 768

/* Constructors and text accessors shared by the four kinds. */
#define QV_DECLARE_UNIT_KIND(kind)                                                                 \
  HX_EXPORT qv_##kind *qv_##kind##_new(const char *name, double factor);                           \
  HX_EXPORT qv_##kind *qv_##kind##_new_errext(const char *name, double factor, qv_err *err);       \
  HX_EXPORT qv_##kind *qv_##kind##_ext_utf8_new(                                                   \
      const char *name, const char *display, const char *plural, const char *abbr, double factor); \
  HX_EXPORT qv_##kind *qv_##kind##_ext_utf8_new_errext(const char *name, const char *display,      \
                                                       const char *plural, const char *abbr,       \
                                                       double factor, qv_err *err);                \
  HX_EXPORT qv_##kind *qv_##kind##_ext_new(const char *name, const qv_char16 *display,             \
                                           const qv_char16 *plural, const qv_char16 *abbr,         \
                                           double factor);                                         \
  HX_EXPORT qv_##kind *qv_##kind##_ext_new_errext(const char *name, const qv_char16 *display,      \
                                                  const qv_char16 *plural, const qv_char16 *abbr,  \
                                                  double factor, qv_err *err);                     \
  HX_EXPORT double qv_##kind##_factor(const qv_##kind *unit);                                      \
  HX_EXPORT qv_char16 *qv_##kind##_udisplay(const qv_##kind *unit, qv_char16 *buffer);             \
  HX_EXPORT qv_char16 *qv_##kind##_uplural(const qv_##kind *unit, qv_char16 *buffer);              \
  HX_EXPORT qv_char16 *qv_##kind##_uabbr(const qv_##kind *unit, qv_char16 *buffer);                \
  HX_EXPORT char *qv_##kind##_display(const qv_##kind *unit, char *buffer);                        \
  HX_EXPORT char *qv_##kind##_plural(const qv_##kind *unit, char *buffer);                         \
  HX_EXPORT char *qv_##kind##_abbr(const qv_##kind *unit, char *buffer);

/* Lookups and conversions of a kind with a table. */
#define QV_DECLARE_UNIT_TABLE(kind)                                                      \
  HX_EXPORT double qv_##kind##_factor_from_code(int code);                               \
  HX_EXPORT double qv_##kind##_conversion_factor_from_codes(int from_code, int to_code); \
  HX_EXPORT double qv_##kind##_conversion_factor(const qv_##kind *unit1, const qv_##kind *unit2);

/* The reference code ties a linear unit to the area unit that is its square
   (and back). set_refcode copies at most 79, 79 and 15 units of each
   non-NULL text; get_refcode fills non-NULL buffers of 80, 80 and 16 units. */
#define QV_DECLARE_UNIT_REFCODE(kind)                                                         \
  HX_EXPORT int qv_##kind##_refcode(const qv_##kind *unit);                                   \
  HX_EXPORT void qv_##kind##_set_refcode(qv_##kind *unit, int code, const qv_char16 *display, \
                                         const qv_char16 *plural, const qv_char16 *abbr);     \
  HX_EXPORT int qv_##kind##_get_refcode(const qv_##kind *unit, qv_char16 *display,            \
                                        qv_char16 *plural, qv_char16 *abbr);

QV_DECLARE_KIND_FAMILY(angunit)
QV_DECLARE_UNIT_KIND(angunit)
QV_DECLARE_UNIT_TABLE(angunit)

QV_DECLARE_KIND_FAMILY(linunit)
QV_DECLARE_UNIT_KIND(linunit)
QV_DECLARE_UNIT_TABLE(linunit)
QV_DECLARE_UNIT_REFCODE(linunit)

QV_DECLARE_KIND_FAMILY(unit)
QV_DECLARE_UNIT_KIND(unit)

QV_DECLARE_KIND_FAMILY(areaunit)
QV_DECLARE_UNIT_KIND(areaunit)
QV_DECLARE_UNIT_TABLE(areaunit)
QV_DECLARE_UNIT_REFCODE(areaunit)

/* Snapping: the table factor of the first row whose factor equals the given
   one under the library's double rule (and whose name matches under the name
   rule, when a name is given); otherwise the factor unchanged. */
HX_EXPORT double qv_angunit_validate(double factor, const char *name);
HX_EXPORT double qv_linunit_validate(double factor, const char *name);
/* Angular table, then linear, both by factor and name; *type receives
   QV_UNIT_KIND_ANGULAR, _LINEAR or _GENERIC (no match, or no name). */
HX_EXPORT double qv_anyunit_validate(double factor, const char *name, int *type);

HX_EXTERN_C_END

#endif
