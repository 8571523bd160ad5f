// Records of the object-edit files: the place of a record's messages and
// the readers and writers of the code-change, deprecation and synonym rows.
#ifndef QV_DB_OBJEDIT_RECORDS_H
#define QV_DB_OBJEDIT_RECORDS_H

#include <cstdint>
#include <cstdio>
#include <string>

#include "objedit_storage.h"
#include "qv_database.h"
#include "qv_err.h"

namespace qv::objedit {

// Where a record stands: its messages name the file (without directory)
// and the line as "file: line".
struct Place {
  char text[QV_ERR_TEXT_SIZE];
  Place(const char *file, int line);
};

// Reports an error of the object-edit files about one field as written.
void report(qv_err *err, const Place &place, int code, const char *value);
// The same with a converted code as the value.
void report_code(qv_err *err, const Place &place, int code, int32_t value);

// Reports 103 for a record with a wrong number of fields: the value is the
// number of fields of the line, less one when it has no leading kind name.
void report_field_count(qv_err *err, const Place &place, const Fields &fields);

// True when the field is a code of the kind; the code goes to *code.
bool code_of_kind(const char *field, uint32_t kind, int32_t *code);

// Why a text written between double quotes would not read back unchanged,
// in words ("a double quote at character 3"); empty when it would. A text
// reads back when it holds no double quote, no line break or other control
// byte, no trailing backslash and no leading or trailing blank.
struct TextFault {
  char why[64] = "";
  explicit operator bool() const { return why[0] != 0; }
};
TextFault text_fault(const char *text);
bool text_round_trips(const char *text);
// The same for a 16-bit text of at most units code units, which must also
// survive the trip through UTF-8.
TextFault text16_fault(const qv_char16 *text, int units);

// A real number field: the whole field is a decimal number with an
// optional exponent, read with "." as decimal point in any locale.
bool parse_number(const char *text, double *value);
// A whole field that is a decimal integer of 32 bits.
bool parse_integer(const char *text, int32_t *value);

// Pieces of a written record. The head is the leading kind name (unless
// "noname") and the record's code; fields follow, each after the
// separator of the layout; the end closes the record.
std::string kind_prefix(uint32_t kind, uint32_t options);
std::string record_head(uint32_t kind, int32_t code, uint32_t options);
// The head of a data record and its quoted name.
std::string record_head(uint32_t kind, int32_t code, const char *name, uint32_t options);
const char *field_separator(uint32_t options);
std::string record_end(uint32_t options);
// A text between double quotes, at most size bytes of it.
std::string quoted(const char *text, size_t size);
// 16 significant digits, or the shortest exact text where 16 would not
// read back to the same stored value (decode maps the text's value to what
// is stored).
std::string number(double value, double (*decode)(double) = nullptr);
// A code as written: with the "macro" option the macro name of its kind
// (the first of several kinds that has one), else the decimal number.
std::string code_text(uint32_t kinds, int32_t code, uint32_t options);
// Writes a record; 0, or -1 when the file reports a write error.
int put_record(FILE *file, const std::string &record);

}  // namespace qv::objedit

extern "C" {

// Line readers of the three tables: 0 when the row is accepted, -1 when it
// is rejected (every reason reported).
int qv_db_objedit_load_codechange(void *row, uint32_t kind, const qv::objedit::Fields *fields,
                                  const qv::objedit::Place *place, qv_err *err);
int qv_db_objedit_load_deprecated(void *row, uint32_t kind, const qv::objedit::Fields *fields,
                                  const qv::objedit::Place *place, qv_err *err);
int qv_db_objedit_load_synonym(void *row, uint32_t kind, const qv::objedit::Fields *fields,
                               const qv::objedit::Place *place, qv_err *err);

// Line writers of the three tables: one record; 0, or -1 when the file
// reports a write error.
int qv_db_objedit_save_codechange(FILE *file, const void *row, uint32_t kind, uint32_t options);
int qv_db_objedit_save_deprecated(FILE *file, const void *row, uint32_t kind, uint32_t options);
int qv_db_objedit_save_synonym(FILE *file, const void *row, uint32_t kind, uint32_t options);

// The text of a code in a file: with the flag, its macro name when it has
// one; else the decimal number. buffer holds 80 bytes.
char *qv_db_ff_macro_to_mname(uint32_t type, int32_t code, char *buffer, int32_t flag);

// The reverse: the code of a macro name or number; 0 for a text that names
// no code (131 reported unless quiet), -1 for a code that is not of the
// kind (101 reported with the code).
int32_t qv_db_ff_mname_to_macro(uint32_t type, int32_t quiet, const char *text, qv_err *err);

}  // extern "C"

#endif
