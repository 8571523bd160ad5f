// Every built-in object found by its EPSG name (PROJ's proj_get_name of the
// same code) and by its library name through the factory's lookup by name:
// the name gives back that object, not another object that has the name as
// an alias. EPSG names that EPSG itself gives to several built-in objects of
// a kind are counted apart (the lookup then answers one of them).
#include <gtest/gtest.h>
#include <proj.h>

#include <cstdio>
#include <cstdlib>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "peer_handles.hpp"
#include "qv_database.h"
#include "qv_factory.h"
#include "qv_object.h"
#include "qv_string.h"

namespace {

using hxtest::Pj;

struct Kind {
  const char *name;
  uint32_t type;
  PJ_CATEGORY category;
};
const Kind kKinds[] = {
    {"geogcs", QV_TYPE_GEOGCS, PJ_CATEGORY_CRS},
    {"projcs", QV_TYPE_PROJCS, PJ_CATEGORY_CRS},
    {"vertcs", QV_TYPE_VERTCS, PJ_CATEGORY_CRS},
    {"hvcoordsys", QV_TYPE_HVCOORDSYS, PJ_CATEGORY_CRS},
    {"datum", QV_TYPE_DATUM, PJ_CATEGORY_DATUM},
    {"vdatum", QV_TYPE_VDATUM, PJ_CATEGORY_DATUM},
    {"geogtran", QV_TYPE_GEOGTRAN, PJ_CATEGORY_COORDINATE_OPERATION},
    {"verttran", QV_TYPE_VERTTRAN, PJ_CATEGORY_COORDINATE_OPERATION},
    {"primem", QV_TYPE_PRIMEM, PJ_CATEGORY_PRIME_MERIDIAN},
    {"spheroid", QV_TYPE_SPHEROID, PJ_CATEGORY_ELLIPSOID},
};

// The library's name comparison as a key: case, blanks, parentheses,
// hyphens and underscores ignored.
std::string name_key(const std::string &text) {
  std::string out;
  for (char c : text) {
    if (c == ' ' || c == '\t' || c == '(' || c == ')' || c == '-' || c == '_') continue;
    out += static_cast<char>(c >= 'A' && c <= 'Z' ? c + 32 : c);
  }
  return out;
}

TEST(BuiltinNames, EveryEpsgAndLibraryNameFindsItsOwnObject) {
  unsetenv("QVDATABASE");
  qv_factory_init(nullptr, 1);
  PJ_CONTEXT *ctx = proj_context_create();
  proj_log_level(ctx, PJ_LOG_NONE);
  const int32_t id = qv_database_id(0);
  int names = 0;
  for (const Kind &k : kKinds) {
    // EPSG's name of every row of the kind, and which rows share one.
    std::map<int32_t, std::string> epsg, library;
    std::map<std::string, int> sharing;
    qv_database_rec rec;
    for (int32_t i = 0; qv_database_index(id, k.type, QV_DB_TABLE_DATA, i, &rec) == 0; ++i) {
      if (std::string(rec.authority) != "EPSG") continue;
      library[rec.data.code] = rec.name;
      const std::string code = std::to_string(rec.data.code);
      Pj p(proj_create_from_database(ctx, "EPSG", code.c_str(), k.category, 0, nullptr));
      if (!p || !proj_get_name(p.get())) continue;
      epsg[rec.data.code] = proj_get_name(p.get());
      ++sharing[name_key(epsg[rec.data.code])];
    }
    int shared = 0;
    std::vector<std::string> wrong;
    for (const auto &[code, name] : epsg) {
      if (name.size() >= QV_DB_NAME_SIZE) continue;  // no lookup key holds it whole
      ++names;
      const uint32_t found = qv_factory_find_by_name(k.type, name.c_str(), "*", &rec);
      if (sharing[name_key(name)] > 1) {
        ++shared;
        EXPECT_EQ(found, k.type) << k.name << " " << code << " \"" << name << "\"";
        continue;
      }
      if (found != k.type || rec.data.code != code)
        wrong.push_back("\"" + name + "\" " + std::to_string(code) + " gave " +
                        (found ? std::to_string(rec.data.code) : std::string("nothing")));
    }
    // The library's own names are unique under its name rule.
    for (const auto &[code, name] : library) {
      const uint32_t found = qv_factory_find_by_name(k.type, name.c_str(), "*", &rec);
      if (found != k.type || rec.data.code != code)
        wrong.push_back(name + " " + std::to_string(code) + " gave " +
                        (found ? std::to_string(rec.data.code) : std::string("nothing")));
    }
    std::printf("  %-10s %5zu names, %3d that EPSG gives several rows, %zu wrong\n", k.name,
                epsg.size(), shared, wrong.size());
    std::string list;
    for (const std::string &w : wrong) list += "\n    " + w;
    EXPECT_TRUE(wrong.empty()) << k.name << ":" << list;
  }
  proj_context_destroy(ctx);
  EXPECT_GT(names, 5000);
}

}  // namespace
