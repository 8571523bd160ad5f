// What the factory's lookup, builders, entry points and string forms share.
#pragma once

#include <stdint.h>

#include "qv_database.h"
#include "qv_object.h"

namespace qv::factory {

// The kinds whose definitions live in the object databases; the algorithm
// kinds (methods, projections, parameters) come from the registries.
constexpr uint32_t kDatabaseKinds =
    QV_TYPE_GEOGCS | QV_TYPE_PROJCS | QV_TYPE_GEOXYZCS | QV_TYPE_VERTCS | QV_TYPE_HVCOORDSYS |
    QV_TYPE_DATUM | QV_TYPE_VDATUM | QV_TYPE_GEOGTRAN | QV_TYPE_VERTTRAN | QV_TYPE_LINUNIT |
    QV_TYPE_ANGUNIT | QV_TYPE_AREAUNIT | QV_TYPE_PRIMEM | QV_TYPE_SPHEROID;

// The kind bit found (0 when none); rec filled. dbid 0 searches every
// database, another id that one only.
uint32_t find_by_key(int32_t dbid, const char *language, uint32_t type, const void *key,
                     int32_t search_kind, qv_database_rec *rec);
// 1 when a code change (or synonym) is found, rec holding its row; after a
// miss rec holds no definition and is cleared by the search that follows.
int find_chg(const char *language, uint32_t type, int32_t code, qv_database_rec *rec);
int find_syn(const char *language, uint32_t type, const char *name, const char *authority,
             qv_database_rec *rec);
// qv_factory_create_by_type without the cache.
void *create_uncached(uint32_t type, int32_t code, qv_err *err);

}  // namespace qv::factory

namespace qv::factory::cache {

// The last objects the factory built by code, per requested kind, while the
// built-in database is the only one open (its tables are constant, so an
// object built from them stays what the code means). A hit hands back a
// copy, which the caller owns; NULL is a miss, or a copy that could not be
// made (then err says so and found is true).
void *copy_of(uint32_t type, int32_t code, qv_err *err, bool &found);
// Keeps a copy of a new object; a failed copy is simply not kept.
void keep(uint32_t type, int32_t code, const void *object);
// Frees every object kept.
void clear();

}  // namespace qv::factory::cache
