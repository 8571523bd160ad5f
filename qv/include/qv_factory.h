/* The coordinate-reference factory: objects by code, by name, by macro name
   or from any text, looked up in the open object databases (newest first),
   following code changes and synonyms; the reverse question (the code of an
   object); and the factory's lifecycle. The first lookup of a process opens
   the databases that "QVDATABASE" names and installs the database-backed
   synonym lookups; initialise before concurrent use. */
#ifndef QV_FACTORY_H
#define QV_FACTORY_H

#include <stdint.h>

#include "hx_export.h"
#include "qv_database.h"
#include "qv_err.h"
#include "qv_object.h"

HX_EXTERN_C_BEGIN

/* Every single kind the factory serves. */
#define QV_FACTORY_MASK 0x418FFFFu

/* Factory errors (category 4) and the database's do-not-use (category 32). */
#define QV_ERR_FACTORY_NOT_IN_RANGE 201
#define QV_ERR_FACTORY_NO_RANGE 225
#define QV_ERR_FACTORY_MULTIPLE_RANGES 226
#define QV_ERR_FACTORY_MACRO_NOT_FOUND 227
#define QV_ERR_FACTORY_MACRO_WRONG_TYPE 228
#define QV_ERR_DB_DO_NOT_USE 509

/* The dataset name of a grid transformation travels as this parameter in
   the last slot. */
#define QV_FACTORY_DATASET_PARAMETER 100047
#define QV_FACTORY_DATASET_SLOT 15

/* Per-kind entry points: a new object owned by the caller, or NULL. */
#define QV_DECLARE_FACTORY_KIND(kind, ctype)               \
  HX_EXPORT struct ctype *qv_factory_##kind(int32_t code); \
  HX_EXPORT struct ctype *qv_factory_##kind##_errext(int32_t code, qv_err *err);

QV_DECLARE_FACTORY_KIND(geogcs, qv_geogcs)
QV_DECLARE_FACTORY_KIND(projcs, qv_projcs)
QV_DECLARE_FACTORY_KIND(geoxyzcs, qv_geoxyzcs)
QV_DECLARE_FACTORY_KIND(vertcs, qv_vertcs)
QV_DECLARE_FACTORY_KIND(hvcoordsys, qv_hvcoordsys)
QV_DECLARE_FACTORY_KIND(datum, qv_datum)
QV_DECLARE_FACTORY_KIND(vdatum, qv_vdatum)
QV_DECLARE_FACTORY_KIND(geogtran, qv_geogtran)
QV_DECLARE_FACTORY_KIND(linunit, qv_unit_record)
QV_DECLARE_FACTORY_KIND(angunit, qv_unit_record)
QV_DECLARE_FACTORY_KIND(unit, qv_unit_record)
QV_DECLARE_FACTORY_KIND(primem, qv_primem)
QV_DECLARE_FACTORY_KIND(spheroid, qv_spheroid)
QV_DECLARE_FACTORY_KIND(method, qv_method)
QV_DECLARE_FACTORY_KIND(htmethod, qv_htmethod)
QV_DECLARE_FACTORY_KIND(projection, qv_projection)
QV_DECLARE_FACTORY_KIND(parameter, qv_parameter)
QV_DECLARE_FACTORY_KIND(verttran, qv_verttran)
QV_DECLARE_FACTORY_KIND(vtmethod, qv_vtmethod)
QV_DECLARE_FACTORY_KIND(areaunit, qv_unit_record)
QV_DECLARE_FACTORY_KIND(coordsys, qv_coordsys)
QV_DECLARE_FACTORY_KIND(hvdatum, qv_hvdatum)
#undef QV_DECLARE_FACTORY_KIND

/* Generic entry points: type 0 (any kind whose ranges alone hold the code),
   a kind bit, or a selector 3, 96 or 768. Codes outside the type's ranges
   fail with 201 (typed), 225 or 226 (untyped) before any database opens. */
HX_EXPORT void *qv_factory(int32_t code);
HX_EXPORT void *qv_factory_errext(int32_t code, qv_err *err);
HX_EXPORT void *qv_factory_by_type(uint32_t type, int32_t code);
HX_EXPORT void *qv_factory_by_type_errext(uint32_t type, int32_t code, qv_err *err);

/* The area unit whose code is the linear unit's reference code, and back;
   NULL unless the argument has a code. */
HX_EXPORT struct qv_unit_record *qv_factory_linunit_to_areaunit(
    const struct qv_unit_record *linunit);
HX_EXPORT struct qv_unit_record *qv_factory_areaunit_to_linunit(
    const struct qv_unit_record *areaunit);

/* The code of an object; one without a code is matched by name against the
   stored definitions, and on a match takes the stored code (and authority);
   without one it is marked as having no code (0), so later calls answer at
   once. */
HX_EXPORT int32_t qv_factory_code(void *object);
/* The number of objects in the object's tree without a code. */
HX_EXPORT int32_t qv_factory_code_validate(void *object);

/* Lookup and building. */
HX_EXPORT void *qv_factory_create_by_type(uint32_t type, int32_t code, qv_err *err);
HX_EXPORT uint32_t qv_factory_find_by_code(uint32_t type, int32_t code, qv_database_rec *rec);
HX_EXPORT uint32_t qv_factory_find_by_name(uint32_t type, const char *name, const char *authority,
                                           qv_database_rec *rec);
HX_EXPORT int qv_factory_find_by_type_code(uint32_t type, const qv_db_type_code_key *key,
                                           qv_database_rec *rec);
HX_EXPORT void *qv_factory_create_obj_by_type(uint32_t type, const qv_database_rec *rec,
                                              qv_err *err);

/* Lifecycle. A NULL or empty text means "QVDATABASE"; register_exit closes
   the databases (saving object-edit files) at process exit. */
HX_EXPORT void qv_factory_init(const char *database, int register_exit);
HX_EXPORT void qv_factory_uninit(void);
HX_EXPORT void qv_factory_uninit_atexit(void);
HX_EXPORT void qv_factory_uninit_atexit_rtn(void);

/* Objects from any text: a code, XML ("<"), well-known text (a keyword of
   letters and "[" or "("), a macro name ("QV_..."), or (typed only) a name. */
HX_EXPORT void *qv_factory_object_from_string(const char *text);
HX_EXPORT void *qv_factory_object_from_string_errext(const char *text, qv_err *err);
HX_EXPORT void *qv_factory_object_from_string_by_type(uint32_t type, const char *text);
HX_EXPORT void *qv_factory_object_from_string_by_type_errext(uint32_t type, const char *text,
                                                             qv_err *err);

/* Macro names and codes. defstring_to_int: the code (0 when none), the kind
   bits in *types (may be NULL). int_to_defstring: 0 with the macro name in
   buffer (80 bytes), -1 when there is none (buffer holds the code). */
HX_EXPORT int32_t qv_factory_defstring_to_int(uint32_t *types, const char *text);
HX_EXPORT int qv_factory_int_to_defstring(uint32_t type, int32_t code, char *buffer);

/* The synonym lookups installed into the object layer; result and matched
   buffers hold 80 characters. by_synonym delivers the library name (and
   the synonym in matched), by_name the authority's synonym (in both). */
HX_EXPORT const char *qv_factory_synonym_lookup_by_synonym(uint32_t type, const char *name,
                                                           const char *authority, char *result,
                                                           char *matched);
HX_EXPORT const char *qv_factory_synonym_lookup_by_name(uint32_t type, const char *name,
                                                        const char *authority, char *result,
                                                        char *matched);

HX_EXTERN_C_END

#endif
