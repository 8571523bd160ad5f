// Synonym lookups over the compiled-in tables, or through the callbacks
// the factory installs.
#include "qv_synonym.h"

#include <cstring>

#include "qv_object.h"
#include "qv_string.h"
#include "qv_util.h"

namespace {

// Translates between the library's own object names and their synonyms, in both directions, one
// table per object type. Both lookups first clear the optional match buffer and answer an empty
// name themselves. They then hand over to the installed callback for that direction, or search the
// table of the type. A table hit returns a pointer into the row, and a miss returns the caller's
// own pointer, so the table path never writes to output for a non-empty name. The two callback
// pointers are shared by every caller.
qv_synonym_callback by_synonym_cb = nullptr;
qv_synonym_callback by_name_cb = nullptr;

struct KindTable {
  uint32_t type;
  const qv_synonym_table *table;
};
const KindTable kTables[] = {
    {QV_TYPE_GEOGCS, &qv_obj_geogcs_synonym_tbl},       {QV_TYPE_PROJCS, &qv_obj_projcs_synonym_tbl},
    {QV_TYPE_GEOXYZCS, &qv_obj_geoxyzcs_synonym_tbl},   {QV_TYPE_VERTCS, &qv_obj_vertcs_synonym_tbl},
    {QV_TYPE_HVCOORDSYS, &qv_obj_hvcoordsys_synonym_tbl}, {QV_TYPE_DATUM, &qv_obj_datum_synonym_tbl},
    {QV_TYPE_VDATUM, &qv_obj_vdatum_synonym_tbl},       {QV_TYPE_GEOGTRAN, &qv_obj_geogtran_synonym_tbl},
    {QV_TYPE_LINUNIT, &qv_obj_linunit_synonym_tbl},     {QV_TYPE_ANGUNIT, &qv_obj_angunit_synonym_tbl},
    {QV_TYPE_PRIMEM, &qv_obj_primem_synonym_tbl},       {QV_TYPE_SPHEROID, &qv_obj_spheroid_synonym_tbl},
    {QV_TYPE_METHOD, &qv_obj_method_synonym_tbl},       {QV_TYPE_HTMETHOD, &qv_obj_htmethod_synonym_tbl},
    {QV_TYPE_PROJECTION, &qv_obj_projection_synonym_tbl}, {QV_TYPE_PARAMETER, &qv_obj_parameter_synonym_tbl},
    {QV_TYPE_VERTTRAN, &qv_obj_verttran_synonym_tbl},   {QV_TYPE_VTMETHOD, &qv_obj_vtmethod_synonym_tbl},
    {QV_TYPE_AREAUNIT, &qv_obj_areaunit_synonym_tbl},
};

// An absent authority, the empty text and "!" all mean "no authority".
const char *authority_key(const char *a) { return !a || std::strcmp(a, "!") == 0 ? "" : a; }

struct Key {
  const char *synonym;
  const char *authority;  // "*" matches any row
};

// The search runs in sorted mode, so rows must stand in this order: synonym first, then authority,
// with a null authority ranking as empty text. With "*" the comparison ends at the synonym, so if
// several rows share it, qv_search decides which one is found.
int compare_key(const void *key, const void *item) {
  const auto *k = static_cast<const Key *>(key);
  const auto *row = static_cast<const qv_synonym_entry *>(item);
  int c = qv_strcmp_ci(k->synonym, row->synonym);
  if (c != 0 || std::strcmp(k->authority, "*") == 0) return c;
  return qv_strcmp_ci(k->authority, row->authority ? row->authority : "");
}

// The match buffer must hold QV_NAME_SIZE bytes. A row with a nonzero flag still yields its name,
// but the buffer stays empty as the caller left it.
const char *deliver(const qv_synonym_entry &row, char *matched, const char *text) {
  if (matched && row.flag == 0) qv_strncpy(matched, text, QV_NAME_SIZE);
  return row.name;
}

}  // namespace

extern "C" {

const qv_synonym_table *qv_synonym_tbl(uint32_t type) {
  for (const auto &k : kTables)
    if (k.type == type) return k.table;
  return nullptr;
}

const char *qv_synonym_lookup_by_syn(uint32_t type, const char *text, const char *authority, char *output,
                                     char *matched) {
  if (matched) matched[0] = 0;
  if (!text || !*text) {
    if (output) output[0] = 0;
    return output;
  }
  // Callbacks therefore never receive a null authority, though "!" reaches them unchanged.
  if (!authority) authority = "";
  if (by_synonym_cb) return by_synonym_cb(type, text, authority, output, matched);
  const qv_synonym_table *table = qv_synonym_tbl(type);
  if (!table || table->count == 0) return text;
  Key key{text, authority_key(authority)};
  const auto *row = static_cast<const qv_synonym_entry *>(
      qv_search(&key, table->rows, static_cast<size_t>(table->count), sizeof(qv_synonym_entry), 1, compare_key));
  return row ? deliver(*row, matched, row->synonym) : text;
}

const char *qv_synonym_lookup_by_act(uint32_t type, const char *name, const char *authority, char *output,
                                     char *synonym) {
  if (synonym) synonym[0] = 0;
  if (!name || !*name) {
    if (output) output[0] = 0;
    return output;
  }
  if (!authority) authority = "";
  if (by_name_cb) return by_name_cb(type, name, authority, output, synonym);
  const qv_synonym_table *table = qv_synonym_tbl(type);
  if (!table) return name;
  const char *wanted = authority_key(authority);
  // Rows are ordered by synonym, not by name, so this direction scans them all and the first match
  // in table order wins. Here "*" is compared as ordinary text.
  for (int i = 0; i < table->count; ++i) {
    const qv_synonym_entry &row = table->rows[i];
    // An old spelling (flag 1) is read, never written.
    if (row.flag == 0 && qv_strcmp_ci(row.name, name) == 0 &&
        qv_strcmp_ci(row.authority ? row.authority : "", wanted) == 0)
      return deliver(row, synonym, row.synonym);
  }
  return name;
}

// Passing null for a direction puts it back on the compiled-in tables.
void qv_synonym_set_cb(qv_synonym_callback by_synonym, qv_synonym_callback by_name) {
  by_synonym_cb = by_synonym;
  by_name_cb = by_name;
}

}  // extern "C"
