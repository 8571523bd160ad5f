// The kind, status and auxiliary-sphere vocabularies and their lookups.
#include <cstdlib>

#include "char_class.h"
#include "qv_string.h"

extern "C" {

// Maps object types, name statuses and auxiliary-sphere codes to their words and back, using
// constant tables. Each table ends in a row with a null text, and the scanning lookups stop there,
// so new rows must go before it and the declared array size must grow with them. The first
// matching row wins. Failed lookups give 0 for types and statuses, -1 for sphere codes and an
// empty string for words, never a null pointer. Returned words belong to the tables and must not
// be freed.
const qv_name_type_entry qv_name_types[31] = {
    {QV_TYPE_GEOGCS, "geogcs", "gcs"},         {QV_TYPE_PROJCS, "projcs", "pcs"},
    {QV_TYPE_COORDSYS, "coordsys", "crs"},     {QV_TYPE_VERTCS, "vertcs", "vcs"},
    {QV_TYPE_GEOXYZCS, "geoxyzcs", "xyz"},     {QV_TYPE_HVCOORDSYS, "hvcoordsys", "hvc"},
    {QV_TYPE_DATUM, "datum", "dat"},           {QV_TYPE_VDATUM, "vdatum", "vdt"},
    {QV_TYPE_HVDATUM, "hvdatum", "hvd"},       {QV_TYPE_GEOGTRAN, "geogtran", "gtf"},
    {QV_TYPE_VERTTRAN, "verttran", "vtf"},     {QV_TYPE_LINUNIT, "linunit", "lin"},
    {QV_TYPE_ANGUNIT, "angunit", "ang"},       {QV_TYPE_AREAUNIT, "areaunit", "are"},
    {QV_TYPE_UNIT, "unit", "uni"},             {QV_TYPE_PRIMEM, "primem", "pri"},
    {QV_TYPE_SPHEROID, "spheroid", "sph"},     {QV_TYPE_METHOD, "method", "mth"},
    {QV_TYPE_HTMETHOD, "htmethod", "htm"},     {QV_TYPE_VTMETHOD, "vtmethod", "vtm"},
    {QV_TYPE_PROJECTION, "projection", "prj"}, {QV_TYPE_PARAMETER, "parameter", "par"},
    {QV_TYPE_AUTHORITY, "authority", "ath"},   {QV_TYPE_DISPNAME, "dispname", "dsp"},
    {QV_TYPE_ADJHCS, "adjhcs", "adj"},         {QV_TYPE_ARRAY, "array", "arr"},
    {QV_TYPE_AREAINFO, "areainfo", "inf"},     {QV_TYPE_DESCRIPTION, "description", "dsc"},
    {QV_TYPE_METADATA, "metadata", "mda"},     {QV_TYPE_DEFSTRING, "defstring", "def"},
    {0, nullptr, nullptr},
};

const qv_name_status_entry qv_name_statuses[10] = {
    {QV_STATUS_NONE, "QV_STATUS_NONE", "none"},
    {QV_STATUS_NEW, "QV_STATUS_NEW", "new"},
    {QV_STATUS_STRING, "QV_STATUS_STRING", "string"},
    {QV_STATUS_CODE, "QV_STATUS_CODE", "code"},
    {QV_STATUS_USER, "QV_STATUS_USER", "user"},
    {QV_STATUS_CODECHANGE, "QV_STATUS_CODECHANGE", "codechange"},
    {QV_STATUS_DISCONTINUED, "QV_STATUS_DISCONTINUED", "discontinued"},
    {QV_STATUS_DEAD, "QV_STATUS_DEAD", "dead"},
    {QV_STATUS_DONOTUSE, "QV_STATUS_DONOTUSE", "do_not_use"},
    {0, nullptr, nullptr},
};

// Each named row's code equals its position, and qv_auxiliary_sphere_code_to_name indexes by it,
// so rows must not be reordered. Both the first row and the end row carry code 0, so only the null
// name marks the end.
const qv_auxs_code_name qv_auxs_code_name_tbl[5] = {
    {0, "Use_Semi_Major_Radius"},
    {1, "Use_Semi_Minor_Radius"},
    {2, "Use_Authalic_Radius_Only"},
    {3, "Use_Authalic_Sphere"},
    {0, nullptr},
};

// Accepts full names only: "geogcs" is found, but its abbreviation "gcs" gives 0.
uint32_t qv_name_to_type(const char *name) {
  if (!name || !*name) return 0;
  for (const auto *row = qv_name_types; row->name; ++row)
    if (qv_strcmp_i(row->name, name) == 0) return row->type;
  return 0;
}

// Each row is tested for both spellings before the next, so "projcs" and "pcs" both give
// QV_TYPE_PROJCS.
uint32_t qv_abbr_to_type(const char *name_or_abbr) {
  if (!name_or_abbr || !*name_or_abbr) return 0;
  for (const auto *row = qv_name_types; row->name; ++row)
    if (qv_strcmp_i(row->name, name_or_abbr) == 0 || qv_strcmp_i(row->abbr, name_or_abbr) == 0)
      return row->type;
  return 0;
}

// Needs an exact type value; a combination of several types matches only if it has a row of its
// own. Type 0 is refused at once because it stands for "not found" in the opposite lookups.
static const qv_name_type_entry *type_row(uint32_t type) {
  if (type == 0) return nullptr;
  for (const auto *row = qv_name_types; row->name; ++row)
    if (row->type == type) return row;
  return nullptr;
}

const char *qv_type_to_name(uint32_t type) {
  const auto *row = type_row(type);
  return row ? row->name : "";
}

const char *qv_type_to_abbr(uint32_t type) {
  const auto *row = type_row(type);
  return row ? row->abbr : "";
}

// A status is one value, possibly with further bits combined into it. The
// exact value is looked up first so that 128 (do_not_use) keeps its word;
// only a combined value is reduced to its low seven bits.
static const qv_name_status_entry *status_row(int status) {
  // Only the low eight bits count here, so 0 and 256 both end without a row and their callers
  // return empty text.
  if ((status & 0xFF) == 0) return nullptr;
  for (int pass = 0; pass < 2; ++pass) {
    // The first pass finds 128 as it stands. A value such as 130, if it has no row of its own, is
    // reduced to 130 & 0x7F = 2 and looked up again.
    int value = pass == 0 ? status : (status & 0x7F);
    for (const auto *row = qv_name_statuses; row->word; ++row)
      if (row->value == value && (pass == 1 || value != 0)) return row;
  }
  return nullptr;
}

const char *qv_status_to_string(int status) {
  const auto *row = status_row(status);
  return row ? row->word : "";
}

// Gives the macro spelling where qv_status_to_string gives the plain word; qv_string_to_status
// reads both.
const char *qv_status_to_macro(int status) {
  const auto *row = status_row(status);
  return row ? row->macro : "";
}

int qv_string_to_status(const char *text) {
  if (!text || !*text) return 0;
  // Text starting with a digit is taken as a number without consulting the table, and only its low
  // byte is kept: "300" gives 44. A leading sign or blank sends the text to the word search
  // instead.
  if (qv::is_digit(static_cast<unsigned char>(*text))) return std::atoi(text) & 0xFF;
  for (const auto *row = qv_name_statuses; row->word; ++row)
    if (qv_strcmp_i(row->word, text) == 0 || qv_strcmp_i(row->macro, text) == 0) return row->value;
  return 0;
}

// 0 is a real code in this table, so failure has to be -1 rather than 0.
int qv_auxiliary_sphere_name_to_code(const char *name) {
  if (!name || !*name) return -1;
  for (const auto *row = qv_auxs_code_name_tbl; row->name; ++row)
    if (qv_strcmp_i(row->name, name) == 0) return row->code;
  return -1;
}

const char *qv_auxiliary_sphere_code_to_name(int code) {
  // The range check must come before the direct index, as nothing else bounds code.
  if (code < 1 || code > 3) return "";
  return qv_auxs_code_name_tbl[code].name;
}

}  // extern "C"
