// Every built-in object of every kind, as the factory builds it by code,
// written as well-known text and as XML, without an authority and with
// "EPSG", and read back with the same authority: the object read equals the
// one written, and writing it again gives the same text. Failures are
// grouped by kind and form.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "qv_database.h"
#include "qv_factory.h"
#include "qv_generic.h"
#include "qv_object.h"
#include "qv_xml.h"

namespace {

struct ObjDeleter {
  void operator()(void *p) const { qv_object_del(p); }
};
using Obj = std::unique_ptr<void, ObjDeleter>;

constexpr int kTextSize = 1 << 16;

struct Kind {
  const char *name;
  uint32_t type;
};
const Kind kKinds[] = {
    {"geogcs", QV_TYPE_GEOGCS},       {"projcs", QV_TYPE_PROJCS},
    {"vertcs", QV_TYPE_VERTCS},       {"hvcoordsys", QV_TYPE_HVCOORDSYS},
    {"datum", QV_TYPE_DATUM},         {"vdatum", QV_TYPE_VDATUM},
    {"geogtran", QV_TYPE_GEOGTRAN},   {"verttran", QV_TYPE_VERTTRAN},
    {"linunit", QV_TYPE_LINUNIT},     {"angunit", QV_TYPE_ANGUNIT},
    {"areaunit", QV_TYPE_AREAUNIT},   {"primem", QV_TYPE_PRIMEM},
    {"spheroid", QV_TYPE_SPHEROID},
};

// One way of writing an object and reading it back.
struct Form {
  const char *name;
  const char *authority;
  bool xml;
};
const Form kForms[] = {
    {"WKT", "", false},
    {"WKT EPSG", "EPSG", false},
    {"XML", "", true},
    {"XML EPSG", "EPSG", true},
};

std::string written(void *object, const Form &f) {
  std::string text(kTextSize, '\0');
  const int rc = f.xml ? qv_xml_object_to_buf(object, f.authority, 0, kTextSize, text.data())
                       : qv_object_to_string_auth_len(object, f.authority, 0, kTextSize, text.data());
  if (rc != 0) return "";
  text.resize(std::strlen(text.c_str()));
  return text;
}

void *read_back(uint32_t type, const std::string &text, const Form &f, qv_err *err) {
  if (f.xml) return qv_xml_buf_to_object(static_cast<int>(type), text.c_str(), 0, err);
  return qv_object_from_string_auth_by_type_errext(type, text.c_str(), f.authority, err);
}

TEST(BuiltinRoundTrip, EveryObjectReadsBackAsItselfInWktAndXmlWithAndWithoutAnAuthority) {
  unsetenv("QVDATABASE");
  qv_factory_init(nullptr, 1);
  const int32_t id = qv_database_id(0);
  int objects = 0;
  std::map<std::string, std::vector<std::string>> failures;
  for (const Kind &k : kKinds) {
    qv_database_rec rec;
    for (int32_t i = 0; qv_database_index(id, k.type, QV_DB_TABLE_DATA, i, &rec) == 0; ++i) {
      const int32_t code = rec.data.code;
      Obj object(qv_factory_by_type(k.type, code));
      if (!object) {
        failures[std::string(k.name) + " by code"].push_back(std::to_string(code));
        continue;
      }
      ++objects;
      for (const Form &f : kForms) {
        const std::string key = std::string(k.name) + " " + f.name;
        const std::string text = written(object.get(), f);
        if (text.empty()) {
          failures[key + ": not written"].push_back(std::to_string(code));
          continue;
        }
        qv_err err{};
        Obj back(read_back(k.type, text, f, &err));
        if (!back) {
          failures[key + ": refused " + std::to_string(err.code)].push_back(std::to_string(code));
          continue;
        }
        if (!qv_object_eq(object.get(), back.get())) {
          failures[key + ": not equal"].push_back(std::to_string(code));
          continue;
        }
        if (written(back.get(), f) != text)
          failures[key + ": rewritten differently"].push_back(std::to_string(code));
      }
    }
  }
  std::printf("%d objects, %zu forms each\n", objects, std::size(kForms));
  for (const auto &[what, codes] : failures) {
    std::string list;
    for (size_t i = 0; i < codes.size() && i < 12; ++i) list += " " + codes[i];
    ADD_FAILURE() << what << ": " << codes.size() << " (" << list << (codes.size() > 12 ? " ..." : "")
                  << ")";
  }
  EXPECT_GT(objects, 6000);
}

}  // namespace

namespace {

// Written with authority "EPSG", an object carries EPSG's name, never one of
// EPSG's aliases ("443" and "GD49" for NZGD49); without, its library name.
TEST(BuiltinRoundTrip, TheAuthoritysNameIsWrittenNotAnAlias) {
  unsetenv("QVDATABASE");
  struct Case {
    uint32_t type;
    int32_t code;
    const char *epsg, *library;
  };
  const Case cases[] = {
      {QV_TYPE_GEOGCS, 4272, "GEOGCS[\"NZGD49\",DATUM[\"New Zealand Geodetic Datum 1949\"",
       "GEOGCS[\"GCS_NZGD49\",DATUM[\"D_New_Zealand_Geodetic_Datum_1949\""},
      {QV_TYPE_GEOGCS, 4167, "GEOGCS[\"NZGD2000\",DATUM[\"New Zealand Geodetic Datum 2000\"",
       "GEOGCS[\"GCS_NZGD2000\",DATUM[\"D_New_Zealand_Geodetic_Datum_2000\""},
      {QV_TYPE_GEOGCS, 4326, "GEOGCS[\"WGS 84\",DATUM[\"World Geodetic System 1984 ensemble\"",
       "GEOGCS[\"GCS_WGS_1984\",DATUM[\"D_WGS_1984\""},
  };
  for (const Case &c : cases) {
    Obj object(qv_factory_by_type(c.type, c.code));
    ASSERT_TRUE(object) << c.code;
    EXPECT_EQ(written(object.get(), kForms[1]).rfind(c.epsg, 0), 0u)
        << written(object.get(), kForms[1]);
    EXPECT_EQ(written(object.get(), kForms[0]).rfind(c.library, 0), 0u)
        << written(object.get(), kForms[0]);
  }
}

}  // namespace

namespace {

// With "EPSG", a projected system's projection and parameters are written
// under EPSG's names for the method the system stands for: transverse
// Mercator's natural origin, not Lambert's false origin.
TEST(BuiltinRoundTrip, TheAuthoritysParameterNamesAreThoseOfTheSystemsMethod) {
  unsetenv("QVDATABASE");
  struct Case {
    int32_t code;
    std::vector<const char *> wkt, xml;  // in the text, in this order
  };
  const Case cases[] = {
      {32633,
       {"PROJECTION[\"Transverse Mercator\"]", "PARAMETER[\"False easting\",500000.0]",
        "PARAMETER[\"Scale factor at natural origin\",0.9996]"},
       {"<PROJECTION name=\"Transverse Mercator\"/>",
        "<PARAMETER name=\"False easting\" value=\"500000.0\"/>",
        "<PARAMETER name=\"Latitude of natural origin\" value=\"0.0\"/>"}},
      // Lambert with two parallels: the false origin's names.
      {2154,
       {"PROJECTION[\"Lambert Conic Conformal (2SP)\"]",
        "PARAMETER[\"Easting at false origin\",700000.0]",
        "PARAMETER[\"Latitude of 2nd standard parallel\",44.0]"},
       {"<PARAMETER name=\"Easting at false origin\" value=\"700000.0\"/>"}},
      // Lambert with one: the natural origin's; the library's own parallel
      // has no EPSG name in that method and keeps its own.
      {27572,
       {"PROJECTION[\"Lambert Conic Conformal (1SP)\"]", "PARAMETER[\"False easting\",600000.0]",
        "PARAMETER[\"Standard_Parallel_1\"", "PARAMETER[\"Scale factor at natural origin\""},
       {"<PARAMETER name=\"Standard_Parallel_1\""}},
  };
  for (const Case &c : cases) {
    Obj object(qv_factory_projcs(c.code));
    ASSERT_TRUE(object) << c.code;
    for (const auto &[form, pieces] : {std::pair{kForms[1], c.wkt}, std::pair{kForms[3], c.xml}}) {
      const std::string text = written(object.get(), form);
      size_t at = 0;
      for (const char *piece : pieces) {
        const size_t found = text.find(piece, at);
        EXPECT_NE(found, std::string::npos) << c.code << " " << form.name << " lacks " << piece
                                            << " after " << at << ":\n" << text;
        if (found != std::string::npos) at = found;
      }
    }
  }
}

}  // namespace
