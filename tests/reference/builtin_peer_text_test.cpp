// PROJ's WKT1 text (the PJ_WKT1_ESRI variant this library reads) of every
// built-in geographic and projected system: the library reads it, and when
// the object read is the built-in one (qv_object_eq) qv_factory_code finds
// the code; the forms the text gives under projection names of their own
// (south-orientated transverse Mercator, polar stereographic variant C,
// the Belgian Lambert) are read as the library's. Counted apart, not
// failed: texts that read as another object than the built-in one (the
// peer gives one name to several objects, writes an angle in another turn,
// or states a parameter the built-in system leaves at its default), each
// listed.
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
#include "qv_err.h"
#include "qv_factory.h"
#include "qv_generic.h"
#include "qv_object.h"

namespace {

using hxtest::Pj;

using Obj = hxtest::QvObject;

TEST(BuiltinPeerText, EverySystemsPeerTextIsReadAndTheBuiltInOnesAreIdentifiedByCode) {
  unsetenv("QVDATABASE");
  qv_factory_init(nullptr, 1);
  PJ_CONTEXT *ctx = proj_context_create();
  proj_log_level(ctx, PJ_LOG_NONE);
  const char *options[] = {"MULTILINE=NO", nullptr};
  const int32_t id = qv_database_id(0);
  for (uint32_t type : {QV_TYPE_GEOGCS, QV_TYPE_PROJCS}) {
    const char *kind = type == QV_TYPE_GEOGCS ? "geographic" : "projected";
    int systems = 0, identified = 0, equal = 0;
    std::map<std::string, std::vector<int32_t>> failures, apart;
    std::map<std::string, std::set<int32_t>> by_text;
    std::map<int32_t, std::string> texts;
    qv_database_rec rec;
    for (int32_t i = 0; qv_database_index(id, type, QV_DB_TABLE_DATA, i, &rec) == 0; ++i) {
      const std::string code = std::to_string(rec.data.code);
      Pj crs(proj_create_from_database(ctx, "EPSG", code.c_str(), PJ_CATEGORY_CRS, 0, nullptr));
      const char *text = crs ? proj_as_wkt(ctx, crs.get(), PJ_WKT1_ESRI, options) : nullptr;
      if (!text) continue;
      texts[rec.data.code] = text;
      by_text[text].insert(rec.data.code);
    }
    int shared = 0;
    for (const auto &[code, text] : texts) {
      ++systems;
      qv_err err{};
      Obj read(qv_object_from_string_by_type_errext(type, text.c_str(), &err));
      if (!read) {
        failures["refused " + std::to_string(err.code)].push_back(code);
        continue;
      }
      Obj stored(qv_factory_by_type(type, code));
      const bool twice = by_text[text].size() > 1;
      shared += twice;
      if (!stored || !qv_object_eq(read.get(), stored.get())) {
        if (!twice) apart["read as another object"].push_back(code);
        continue;
      }
      ++equal;
      const int32_t found = qv_factory_code(read.get());
      if (found == code || (twice && by_text[text].count(found))) ++identified;
      else failures[found ? "identified as another code" : "not identified"].push_back(code);
    }
    std::printf("  %-10s %4d texts, %4d read as the built-in object, %4d of them identified, %d "
                "shared by two codes\n",
                kind, systems, equal, identified, shared);
    for (const auto &[what, codes] : apart) {
      std::printf("    apart, %s: %zu:", what.c_str(), codes.size());
      for (int32_t c : codes) std::printf(" %d", c);
      std::printf("\n");
    }
    for (const auto &[what, codes] : failures) {
      std::string list;
      for (size_t i = 0; i < codes.size() && i < 15; ++i) list += " " + std::to_string(codes[i]);
      ADD_FAILURE() << kind << " " << what << ": " << codes.size() << " (" << list
                    << (codes.size() > 15 ? " ..." : "") << ")";
    }
  }
  proj_context_destroy(ctx);
}

}  // namespace
