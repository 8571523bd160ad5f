// Synonym lookups over the compiled-in tables and through callbacks.
#include <gtest/gtest.h>

#include <string>

#include "qv_object.h"
#include "qv_synonym.h"

namespace {

// Checks the translation of names between synonyms and library names, chosen by object type and
// authority. Lookups by synonym run from a table of cases through by_syn, which turns the C
// results into strings; lookups by library name go the opposite way and hand back a synonym. The
// last test installs callbacks with qv_synonym_set_cb, which affects the whole process, so it must
// restore the tables before it ends.
struct Lookup {
  std::string result, matched;
};

Lookup by_syn(uint32_t type, const char *text, const char *auth) {
  // The "junk" would remain if a lookup without a match failed to clear the buffer, and the cases
  // that expect an empty matched text would then fail.
  char out[QV_NAME_SIZE], matched[QV_NAME_SIZE] = "junk";
  const char *r = qv_synonym_lookup_by_syn(type, text, auth, out, matched);
  // A std::string cannot be built from a null pointer, so a null result becomes a visible text
  // instead.
  return {r ? r : "(null)", matched};
}

TEST(Synonym, LookupBySynonym) {
  // The authority decides which entry is found. For "decimal degree", null, "" and "!" give the
  // same match, "oracle" finds another spelling, and "EPSG" finds nothing, so the text comes back
  // unchanged with an empty match. "Albers Equal Area" shows that "*" finds an entry which null
  // passes over. "GCS_Carthage_Degree" is translated although its match stays empty.
  struct Case {
    uint32_t type;
    const char *text, *auth, *result, *matched;
  } cases[] = {
      {QV_TYPE_ANGUNIT, "decimal degree", nullptr, "Degree", "Decimal_Degree"},
      {QV_TYPE_ANGUNIT, "decimal degree", "", "Degree", "Decimal_Degree"},
      {QV_TYPE_ANGUNIT, "decimal degree", "!", "Degree", "Decimal_Degree"},
      {QV_TYPE_ANGUNIT, "decimal degree", "oracle", "Degree", "Decimal Degree"},
      {QV_TYPE_ANGUNIT, "decimal degree", "EPSG", "decimal degree", ""},
      {QV_TYPE_PROJECTION, "Albers Equal Area", nullptr, "Albers Equal Area", ""},
      {QV_TYPE_PROJECTION, "Albers Equal Area", "EPSG", "Albers", "Albers Equal Area"},
      {QV_TYPE_PROJECTION, "albers_equal_area", "*", "Albers", "Albers Equal Area"},
      {QV_TYPE_GEOGCS, "GCS_Carthage_Degree", nullptr, "GCS_Carthage", ""},
      {QV_TYPE_PRIMEM, "Greenwich (degree)", "Oracle", "Greenwich", "Greenwich (degree)"},
      {QV_TYPE_VTMETHOD, "egm84-bl", nullptr, "EGM84", "EGM84_bl"},
      {QV_TYPE_COORDSYS, "GCS_Carthage_Degree", nullptr, "GCS_Carthage_Degree", ""},
      {QV_TYPE_ADJHCS, "x", nullptr, "x", ""},
      {QV_TYPE_DATUM, "D_WGS_1984", nullptr, "D_WGS_1984", ""},
  };
  for (const auto &c : cases) {
    Lookup l = by_syn(c.type, c.text, c.auth);
    EXPECT_EQ(l.result, c.result) << c.text << " / " << (c.auth ? c.auth : "NULL");
    EXPECT_EQ(l.matched, c.matched) << c.text << " / " << (c.auth ? c.auth : "NULL");
  }
  char out[QV_NAME_SIZE] = "junk";
  // The result is the caller's own buffer, emptied for an empty text. The matched buffer may be
  // null, and a null text with no output buffer gives null.
  EXPECT_EQ(qv_synonym_lookup_by_syn(QV_TYPE_ANGUNIT, "", nullptr, out, nullptr), out);
  EXPECT_STREQ(out, "");
  EXPECT_EQ(qv_synonym_lookup_by_syn(QV_TYPE_ANGUNIT, nullptr, nullptr, nullptr, nullptr), nullptr);
}

TEST(Synonym, LookupByLibraryName) {
  char out[QV_NAME_SIZE], syn[QV_NAME_SIZE] = "junk";
  // The name comes back in the library's spelling, "Degree" for "degree", while the authority
  // selects the synonym: "Decimal Degree" for Oracle and "Decimal_Degree" for null.
  EXPECT_STREQ(qv_synonym_lookup_by_act(QV_TYPE_ANGUNIT, "degree", "Oracle", out, syn), "Degree");
  EXPECT_STREQ(syn, "Decimal Degree");
  EXPECT_STREQ(qv_synonym_lookup_by_act(QV_TYPE_ANGUNIT, "Degree", nullptr, out, syn), "Degree");
  EXPECT_STREQ(syn, "Decimal_Degree");
  EXPECT_STREQ(qv_synonym_lookup_by_act(QV_TYPE_ANGUNIT, "Radian", "Oracle", out, syn), "Radian");
  // Radian is returned although no Oracle synonym is found for it, and the synonym left in the
  // buffer by the previous call has to be cleared.
  EXPECT_STREQ(syn, "");
  EXPECT_STREQ(qv_synonym_lookup_by_act(QV_TYPE_GEOGCS, "GCS_Carthage", nullptr, out, syn), "GCS_Carthage");
  EXPECT_STREQ(syn, "");  // flag 1: the superseded name is not handed back
}

TEST(Synonym, Tables) {
  // Comparing addresses shows that the table itself is returned, not a copy. Types without a table
  // give null.
  EXPECT_EQ(qv_synonym_tbl(QV_TYPE_ANGUNIT), &qv_obj_angunit_synonym_tbl);
  EXPECT_EQ(qv_synonym_tbl(QV_TYPE_AREAUNIT), &qv_obj_areaunit_synonym_tbl);
  EXPECT_EQ(qv_synonym_tbl(QV_TYPE_COORDSYS), nullptr);
  EXPECT_EQ(qv_synonym_tbl(QV_TYPE_UNIT), nullptr);
  EXPECT_EQ(qv_synonym_tbl(QV_TYPE_AUTHORITY), nullptr);
}

int callback_calls = 0;
// Writes up to QV_NAME_SIZE bytes, so output must be a buffer of that size. The "cb:" prefix marks
// a result that came from here, and the matched buffer is left untouched.
const char *echo_output(uint32_t, const char *text, const char *, char *output, char *) {
  ++callback_calls;
  std::snprintf(output, QV_NAME_SIZE, "cb:%s", text);
  return output;
}

TEST(Synonym, CallbacksReplaceTables) {
  qv_synonym_set_cb(echo_output, echo_output);
  char out[QV_NAME_SIZE], matched[QV_NAME_SIZE];
  // "Decimal_Degree" is also in the compiled-in table, so this result shows that the callback runs
  // in place of the table and not merely after a miss.
  EXPECT_STREQ(qv_synonym_lookup_by_syn(QV_TYPE_ANGUNIT, "Decimal_Degree", nullptr, out, matched), "cb:Decimal_Degree");
  EXPECT_STREQ(qv_synonym_lookup_by_act(QV_TYPE_ANGUNIT, "Degree", "Oracle", out, matched), "cb:Degree");
  EXPECT_EQ(callback_calls, 2);
  // Null callbacks bring the tables back. The count staying at 2 below confirms that the callback
  // is no longer called.
  qv_synonym_set_cb(nullptr, nullptr);
  EXPECT_STREQ(qv_synonym_lookup_by_syn(QV_TYPE_ANGUNIT, "Decimal_Degree", nullptr, out, matched), "Degree");
  EXPECT_EQ(callback_calls, 2);
}

}  // namespace
