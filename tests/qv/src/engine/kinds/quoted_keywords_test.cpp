// Keywords inside quoted names: every reader that decides what a text is,
// or where its clause starts, ignores them. Each text is read, written and
// read back by the same reader: the same kind, an equal object and the
// identical text.
#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <string>

#include "kinds_test_support.h"
#include "qv_generic.h"

namespace {

// Runs a table of texts, each with the reader to use and the type expected, through one loop. The
// readers are wrapped to a common signature returning void *, so general and specific entry points
// can share the table, and the type, equality and writer calls work on the untyped object.
// ObjectPtr owns what a reader returns, so an ASSERT that leaves the test early still frees it.
// Two of the texts are corpus files found under HX_SOURCE_DIR, and the test stops at once if
// either can't be read.
struct ObjectDeleter {
  void operator()(void *o) const { qv_object_del(o); }
};
using ObjectPtr = std::unique_ptr<void, ObjectDeleter>;

// Display names and authorities have to be written out, or a keyword hidden in one of them would
// be gone before the second read.
constexpr int kFlags = QV_WKT_DISPNAME_ALL | QV_WKT_AUTHORITY_ALL;

// A writer failure comes back as its return code in angle brackets, such as "<5>" for 5, so the
// code shows up in the messages that print the text.
std::string written(void *object) {
  char buffer[QV_WKT_DEFAULT_SIZE];
  int r = qv_object_to_string_len(object, kFlags, sizeof buffer, buffer);
  return r == 0 ? std::string(buffer) : "<" + std::to_string(r) + ">";
}

using Reader = void *(*)(const char *);
// A function returning a typed pointer does not convert to Reader, even though the pointer itself
// converts to void *; the wrappers do that conversion on return.
void *any_kind(const char *t) { return qv_object_from_string(t); }
void *coordsys(const char *t) { return qv_coordsys_from_string(t); }
void *hvcoordsys(const char *t) { return qv_hvcoordsys_from_string(t); }
void *hvdatum(const char *t) { return qv_hvdatum_from_string(t); }
void *vertcs(const char *t) { return qv_vertcs_from_string(t); }

// Opened as binary so that the bytes reach the reader unchanged. A missing file gives an empty
// string and no error, which is why the test asserts that both texts are non-empty.
std::string finding(const char *name) {
  std::ifstream in(std::string(HX_SOURCE_DIR) + "/fuzz/corpus/" + name, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), {}};
}

// A macro and not a constant, so that the compiler can join it to the string literals on either
// side.
#define SPHEROID_WGS84 "SPHEROID[\"WGS_1984\",6378137.0,298.257223563]"
#define PRIMEM_GREENWICH "PRIMEM[\"Greenwich\",0.0]"
#define UNIT_DEGREE "UNIT[\"Degree\",0.0174532925199433]"
// A geographic CS with each of its names given.
#define GCS(name, datum, spheroid, primem, unit)                                                 \
  "GEOGCS[\"" name "\",DATUM[\"" datum "\",SPHEROID[\"" spheroid "\",6378137.0,298.257223563]]," \
  "PRIMEM[\"" primem "\",0.0],UNIT[\"" unit "\",0.0174532925199433]]"

TEST(QuotedKeywords, NamesDoNotChangeTheKind) {
  const std::string dispname_finding = finding("object/roundtrip_dispname_vertcs");
  const std::string compound_finding = finding("projcs/hvcoordsys_primem_projcs");
  ASSERT_FALSE(dispname_finding.empty());
  ASSERT_FALSE(compound_finding.empty());
  struct Case {
    const char *label;
    Reader read;
    std::string text;
    uint32_t type;
  };
  // The expected type depends on the reader as well as the text: a lone GEOGCS gives
  // QV_TYPE_GEOGCS through any_kind but QV_TYPE_HVCOORDSYS through hvcoordsys. In the case
  // "vertical CS, own reader" the text begins with a GEOGCS named "VERTCS[a]", so the reader must
  // pass over the quoted keyword and start at the real VERTCS clause further on.
  const Case cases[] = {
      {"display name of a unit", any_kind,
       "GEOGCS[\"g\",DATUM[\"d\"," SPHEROID_WGS84 "]," PRIMEM_GREENWICH
       ",UNIT[\"Degree\",0.0174532925199433,DISPNAME[\"VERTCS\"]]]",
       QV_TYPE_GEOGCS},
      {"finding: display name", any_kind, dispname_finding, QV_TYPE_GEOGCS},
      {"finding: prime meridian", hvcoordsys, compound_finding, QV_TYPE_HVCOORDSYS},
      {"prime meridian, facade", coordsys, GCS("g", "d", "s", "PROJCS[p]", "Degree"), QV_TYPE_GEOGCS},
      {"prime meridian, compound", hvcoordsys, GCS("g", "d", "s", "PROJCS", "Degree"),
       QV_TYPE_HVCOORDSYS},
      {"object name, compound", hvcoordsys, GCS("HVCOORDSYS[c]", "d", "s", "p", "Degree"),
       QV_TYPE_HVCOORDSYS},
      {"spheroid name", any_kind, GCS("g", "d", "COMPD_CS[c]", "p", "Degree"), QV_TYPE_GEOGCS},
      {"datum and unit names", any_kind, GCS("g", "VERTCS[v]", "s", "p", "PROJCS[u]"),
       QV_TYPE_GEOGCS},
      {"leading quoted name", any_kind, "\"PROJCS[x]\" " HX_GCS_WGS84, QV_TYPE_GEOGCS},
      {"authority name", any_kind,
       "GEOGCS[\"g\",DATUM[\"d\"," SPHEROID_WGS84 "]," PRIMEM_GREENWICH "," UNIT_DEGREE
       ",AUTHORITY[\"VERTCS[\",4326]]",
       QV_TYPE_GEOGCS},
      {"vertical CS names", any_kind,
       "VERTCS[\"PROJCS[p]\",VDATUM[\"GEOGCS[g]\"],PARAMETER[\"Vertical_Shift\",0.0],"
       "PARAMETER[\"Direction\",1.0],UNIT[\"Meter\",1.0,DISPNAME[\"HVCOORDSYS[h]\"]]]",
       QV_TYPE_VERTCS},
      {"vertical CS, own reader", vertcs,
       "GEOGCS[\"VERTCS[a]\",DATUM[\"d\"," SPHEROID_WGS84 "]," PRIMEM_GREENWICH "," UNIT_DEGREE "],"
       "VERTCS[\"v\",VDATUM[\"x\"],PARAMETER[\"Vertical_Shift\",0.0],PARAMETER[\"Direction\",1.0],"
       "UNIT[\"Meter\",1.0]]",
       QV_TYPE_VERTCS},
      {"compound part names", any_kind,
       std::string(kUtm31) + ",VERTCS[\"GEOGCS[g]\",VDATUM[\"PROJCS[p]\"],"
                             "PARAMETER[\"Vertical_Shift\",0.0],PARAMETER[\"Direction\",1.0],UNIT[\"Meter\",1.0]]",
       QV_TYPE_HVCOORDSYS},
      {"datum named as a vertical datum", hvdatum, "DATUM[\"VDATUM[v]\"," SPHEROID_WGS84 "]",
       QV_TYPE_DATUM},
      {"vertical datum named as a datum", hvdatum, "VDATUM[\"DATUM[d]\"]", QV_TYPE_VDATUM},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.label);
    ObjectPtr first(c.read(c.text.c_str()));
    // An ASSERT ends the whole test, so the cases after a failing one are not run; the trace label
    // tells which case it was.
    ASSERT_TRUE(first) << c.text;
    EXPECT_EQ(qv_object_type(first.get()), c.type);
    const std::string text = written(first.get());
    ObjectPtr again(c.read(text.c_str()));
    ASSERT_TRUE(again) << text;
    EXPECT_EQ(qv_object_type(again.get()), c.type) << text;
    EXPECT_EQ(qv_object_eq(first.get(), again.get()), 1) << text;
    // The second writing is compared with the first and not with the input, because the input can
    // hold more than the object does, such as the GEOGCS in front of the vertical CS.
    EXPECT_EQ(written(again.get()), text);
  }
}

}  // namespace
