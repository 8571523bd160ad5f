/* Object databases: the records, handle and description that every
   database driver shares with the registry (the binary interface of plug-in
   database libraries, whose layouts are fixed to the byte), the twelve
   routines of a driver, and the registry that opens databases from
   "QVDATABASE", keeps them newest first and searches, counts, indexes and
   edits through them. */
#ifndef QV_DATABASE_H
#define QV_DATABASE_H

#include <stddef.h>
#include <stdint.h>

#include "hx_export.h"
#include "qv_err.h"
#include "qv_object.h"

HX_EXTERN_C_BEGIN

/* Every kind a database can serve: the object kinds and the five record
   kinds (areainfo, description, dispname, metadata, defstring). */
#define QV_DB_ALL_TABLES 0x7FFFFFFu

/* Table kinds. */
#define QV_DB_TABLE_DATA 1
#define QV_DB_TABLE_CODECHANGE 2
#define QV_DB_TABLE_DEPRECATED 3
#define QV_DB_TABLE_SYNONYM 4

/* Search kinds and the key each reads. */
#define QV_DB_SEARCH_CODE 1        /* int32_t code */
#define QV_DB_SEARCH_NAME 2        /* text */
#define QV_DB_SEARCH_TYPE_CODE 3   /* qv_db_type_code_key */
#define QV_DB_SEARCH_SYNONYM 4     /* qv_db_synonym_key; authority "*" is any */
#define QV_DB_SEARCH_ACTUAL_NAME 5 /* qv_db_synonym_key, by the library name */
#define QV_DB_SEARCH_OLD_CODE 6    /* int32_t code */
#define QV_DB_SEARCH_NEW_CODE 7    /* int32_t code */

/* Flags of a description and a handle. */
#define QV_DB_FLAG_WRITE 0x1u
#define QV_DB_FLAG_WRITE_GRANTED 0x2u
#define QV_DB_FLAG_ANY_LOCATION 0x4u
#define QV_DB_FLAG_LOADED 0x8u
#define QV_DB_FLAG_LOADDATA 0x10u
#define QV_DB_FLAG_LOADLAZY 0x20u
#define QV_DB_FLAG_RESTRICT 0x40u
#define QV_DB_FLAG_USERONLY 0x80u
#define QV_DB_FLAG_NOUNLOAD 0x100u

#define QV_DB_NAME_SIZE 80
#define QV_DB_VERSION_SIZE 16
#define QV_DB_DEFINITION_SIZE 3072
#define QV_DB_KIND_SIZE 256
#define QV_DB_LOCATION_SIZE 256
#define QV_DB_LANGUAGE_SIZE 8
#define QV_DB_USEROPTS_SIZE 256
#define QV_DB_LANGLIST_SIZE 128
#define QV_DB_PARM_SLOTS 16

/* The library version a handle carries (a build setting). */
#ifndef QV_LIBRARY_VERSION_MAJOR
#define QV_LIBRARY_VERSION_MAJOR 0
#define QV_LIBRARY_VERSION_MINOR 1
#define QV_LIBRARY_VERSION_REVISION 0
#endif

typedef struct qv_db_type_code_key {
  uint32_t type;
  int32_t code;
} qv_db_type_code_key;

typedef struct qv_db_synonym_key {
  char name[QV_DB_NAME_SIZE];
  char authority[16];
} qv_db_synonym_key;

/* A parameter by its registry slot; code 0 marks an empty slot. */
typedef struct qv_db_parm_slot {
  int32_t code;
  int32_t reserved;
  double value;
} qv_db_parm_slot;

/* The kind data of the data table and the rows of the other tables, each
   beginning with its code. */
typedef union qv_db_rec_data {
  int32_t code;
  struct {
    int32_t code, datum, primem, angunit;
  } geogcs;
  struct {
    int32_t code, geogcs, projection, linunit;
    qv_db_parm_slot parms[QV_DB_PARM_SLOTS];
  } projcs;
  struct {
    int32_t code, datum, linunit, reserved;
    qv_db_parm_slot parms[QV_DB_PARM_SLOTS];
  } vertcs;
  struct {
    int32_t code, geogcs, linunit;
  } geoxyzcs;
  struct {
    int32_t code, coordsys, vertcs;
  } hvcoordsys;
  struct {
    int32_t code, spheroid;
  } datum;
  struct {
    int32_t code;
  } vdatum;
  struct {
    int32_t code, geogcs1, geogcs2, method;
    char dataset[QV_DB_NAME_SIZE];
    qv_db_parm_slot parms[QV_DB_PARM_SLOTS];
  } geogtran;
  struct {
    int32_t code, geogcs, vertcs1, vertcs2, vtmethod;
    char dataset[QV_DB_NAME_SIZE];
    int32_t reserved;
    qv_db_parm_slot parms[QV_DB_PARM_SLOTS];
  } verttran;
  /* angunit; linunit and areaunit add the reference code */
  struct {
    int32_t code, reserved;
    double factor;
    qv_char16 display[80], plural[80], abbreviation[16];
    int32_t reference, reserved2;
  } unit;
  struct {
    int32_t code, reserved;
    double longitude;
  } primem;
  struct {
    int32_t code, reserved;
    double axis, flattening;
  } spheroid;
  struct {
    int32_t code;
    uint32_t type;
    int32_t area, reserved;
    double extent[6], accuracy;
  } metadata;
  struct {
    int32_t code;
    uint32_t type;
  } dispname;
  struct {
    int32_t code;
    uint32_t type;
    qv_char16 text[256];
  } description;
  struct {
    int32_t code;
    uint32_t type;
    qv_char16 name[80], folder[256];
  } areainfo;
  struct {
    int32_t code;
    uint32_t types;
  } defstring;
  struct {
    int32_t old_code, new_code;
  } codechange;
  struct {
    int32_t code;
    uint32_t status;
  } deprecated;
  struct {
    char synonym[QV_DB_NAME_SIZE];
    char name[QV_DB_NAME_SIZE];
    char authority[16];
    int32_t flag; /* 0: the synonym's spelling is reported as the matched name */
  } synonym;
  unsigned char bytes[680];
} qv_db_rec_data;

/* One definition as a search or index fills it (zero-filled before each). */
typedef struct qv_database_rec {
  char name[QV_DB_NAME_SIZE];
  qv_char16 uname[QV_DB_NAME_SIZE];
  char authority[QV_DB_NAME_SIZE];
  char version[QV_DB_VERSION_SIZE];
  char definition[QV_DB_DEFINITION_SIZE]; /* well-known text, or empty */
  uint32_t status;
  int32_t dbid; /* set by the registry */
  qv_db_rec_data data;
} qv_database_rec;

/* What to open. */
typedef struct qv_database_desc {
  char kind[QV_DB_KIND_SIZE];
  char location[QV_DB_LOCATION_SIZE];
  char language[QV_DB_LANGUAGE_SIZE];
  char useropts[QV_DB_USEROPTS_SIZE];
  uint32_t flags;
  uint32_t tables;
  uint32_t status; /* default status of its definitions */
  char authname[QV_DB_NAME_SIZE];
  char authver[QV_DB_VERSION_SIZE];
} qv_database_desc;

typedef struct qv_db_vector qv_db_vector;

typedef qv_err *(*qv_db_err_formatter)(qv_err *err, int severity, int category, int code,
                                       const char *function, const char *format, ...);

/* The handle of one open database, passed to every driver routine. */
typedef struct qv_db {
  const qv_db_vector *vector;
  void *state; /* the driver's own */
  char kind[QV_DB_KIND_SIZE];
  char location[QV_DB_LOCATION_SIZE];
  char language[QV_DB_LANGUAGE_SIZE];
  char useropts[QV_DB_USEROPTS_SIZE];
  int32_t id;
  int32_t enabled;
  uint32_t flags;
  uint32_t tables;
  int32_t version[3];
  uint32_t status;
  char authname[QV_DB_NAME_SIZE];
  char authver[QV_DB_VERSION_SIZE];
  uint32_t options; /* the driver's parsed useropts */
  void *storage;    /* a driver's storage routines */
  qv_db_err_formatter formatter;
} qv_db;

/* The twelve routines of a driver, in slot order; 0 is success. */
struct qv_db_vector {
  int (*open)(qv_db *db, qv_err *err);
  int (*close)(qv_db *db);
  uint32_t (*mask)(qv_db *db);
  int (*create)(qv_db *db, uint32_t type, int32_t table, qv_err *err);
  int (*del)(qv_db *db, uint32_t type, int32_t table, qv_err *err);
  int (*flush)(qv_db *db, uint32_t type, int32_t table, qv_err *err);
  int (*addrec)(qv_db *db, uint32_t type, int32_t table, const qv_database_rec *rec, qv_err *err);
  int (*updrec)(qv_db *db, uint32_t type, int32_t table, const qv_database_rec *rec, qv_err *err);
  int (*delrec)(qv_db *db, uint32_t type, int32_t table, const void *key, qv_err *err);
  int32_t (*count)(qv_db *db, uint32_t type, int32_t table);
  int (*index)(qv_db *db, uint32_t type, int32_t table, int32_t index, qv_database_rec *rec);
  int (*search)(qv_db *db, uint32_t type, int32_t table, const void *key, int32_t search_kind,
                qv_database_rec *rec);
};

/* A plug-in library exports this name, returning its routine table. */
#define QV_DATABASE_VECTOR_SYMBOL "qv_database_vector"
typedef const qv_db_vector *(*qv_db_vector_getter)(void);

/* The routine tables of the built-in, object-edit and plug-in drivers;
   NULL while a driver is not part of the build. */
HX_EXPORT const qv_db_vector *qv_db_builtin_vector(void);
HX_EXPORT const qv_db_vector *qv_db_objedit_vector(void);
HX_EXPORT const qv_db_vector *qv_db_extern_vector(void);

/* Registry. */
HX_EXPORT void qv_database_init(const char *text, uint32_t tables);
HX_EXPORT void qv_database_uninit(void);
HX_EXPORT int qv_database_is_init(void);
HX_EXPORT int qv_database_name_parse(qv_database_desc *desc, const char *text, uint32_t tables,
                                     uint32_t flags);
HX_EXPORT int32_t qv_database_open(const qv_database_desc *desc, qv_err *err);
HX_EXPORT void qv_database_close(int32_t id); /* 0 closes all */
HX_EXPORT int qv_database_info(int32_t id, qv_database_desc *desc);
HX_EXPORT int32_t qv_database_mode(int32_t id);
HX_EXPORT int qv_database_is_enabled(int32_t id);
HX_EXPORT int qv_database_enable(int32_t id, int value);
HX_EXPORT int qv_database_num_loaded(void);
HX_EXPORT int32_t qv_database_id(int n); /* counted from the oldest */
HX_EXPORT void qv_database_language_set(const char *text);
HX_EXPORT char *qv_database_language_get(char *buffer); /* QV_DB_LANGLIST_SIZE bytes */
HX_EXPORT uint32_t qv_database_mask(int32_t id);
HX_EXPORT int qv_database_create(int32_t id, uint32_t type, int32_t table, qv_err *err);
HX_EXPORT int qv_database_delete(int32_t id, uint32_t type, int32_t table, qv_err *err);
HX_EXPORT int qv_database_flush(int32_t id, uint32_t type, int32_t table, qv_err *err);
HX_EXPORT int qv_database_addrec(int32_t id, uint32_t type, int32_t table,
                                 const qv_database_rec *rec, qv_err *err);
HX_EXPORT int qv_database_updrec(int32_t id, uint32_t type, int32_t table,
                                 const qv_database_rec *rec, qv_err *err);
HX_EXPORT int qv_database_delrec(int32_t id, uint32_t type, int32_t table, const void *key,
                                 qv_err *err);
HX_EXPORT int32_t qv_database_count(int32_t id, const char *language, uint32_t type, int32_t table);
HX_EXPORT int qv_database_index(int32_t id, uint32_t type, int32_t table, int32_t index,
                                qv_database_rec *rec);
HX_EXPORT int qv_database_search(int32_t id, const char *language, uint32_t type, int32_t table,
                                 const void *key, int32_t search_kind, qv_database_rec *rec);
HX_EXPORT int32_t qv_database_data_size(uint32_t type);
HX_EXPORT int32_t qv_database_object_size(uint32_t type);

HX_EXTERN_C_END

#ifdef __cplusplus
#define QV_DB_STATIC_ASSERT static_assert
#else
#define QV_DB_STATIC_ASSERT _Static_assert
#endif
/* The plug-in interface is fixed to the byte. */
QV_DB_STATIC_ASSERT(sizeof(qv_database_rec) == 4096, "record size");
QV_DB_STATIC_ASSERT(offsetof(qv_database_rec, uname) == 80, "record uname");
QV_DB_STATIC_ASSERT(offsetof(qv_database_rec, authority) == 240, "record authority");
QV_DB_STATIC_ASSERT(offsetof(qv_database_rec, version) == 320, "record version");
QV_DB_STATIC_ASSERT(offsetof(qv_database_rec, definition) == 336, "record definition");
QV_DB_STATIC_ASSERT(offsetof(qv_database_rec, status) == 3408, "record status");
QV_DB_STATIC_ASSERT(offsetof(qv_database_rec, dbid) == 3412, "record dbid");
QV_DB_STATIC_ASSERT(offsetof(qv_database_rec, data) == 3416, "record kind data");
QV_DB_STATIC_ASSERT(offsetof(qv_database_rec, data.projcs.parms) == 3432, "projcs slots");
QV_DB_STATIC_ASSERT(offsetof(qv_database_rec, data.vertcs.parms) == 3432, "vertcs slots");
QV_DB_STATIC_ASSERT(offsetof(qv_database_rec, data.geogtran.dataset) == 3432, "geogtran dataset");
QV_DB_STATIC_ASSERT(offsetof(qv_database_rec, data.geogtran.parms) == 3512, "geogtran slots");
QV_DB_STATIC_ASSERT(offsetof(qv_database_rec, data.verttran.dataset) == 3436, "verttran dataset");
QV_DB_STATIC_ASSERT(offsetof(qv_database_rec, data.verttran.parms) == 3520, "verttran slots");
QV_DB_STATIC_ASSERT(offsetof(qv_database_rec, data.unit.factor) == 3424, "unit factor");
QV_DB_STATIC_ASSERT(offsetof(qv_database_rec, data.unit.display) == 3432, "unit display");
QV_DB_STATIC_ASSERT(offsetof(qv_database_rec, data.unit.plural) == 3592, "unit plural");
QV_DB_STATIC_ASSERT(offsetof(qv_database_rec, data.unit.abbreviation) == 3752, "unit abbreviation");
QV_DB_STATIC_ASSERT(offsetof(qv_database_rec, data.unit.reference) == 3784,
                    "linunit reference code");
QV_DB_STATIC_ASSERT(offsetof(qv_database_rec, data.primem.longitude) == 3424, "primem longitude");
QV_DB_STATIC_ASSERT(offsetof(qv_database_rec, data.spheroid.flattening) == 3432,
                    "spheroid flattening");
QV_DB_STATIC_ASSERT(offsetof(qv_database_rec, data.metadata.extent) == 3432, "metadata extent");
QV_DB_STATIC_ASSERT(offsetof(qv_database_rec, data.metadata.accuracy) == 3480, "metadata accuracy");
QV_DB_STATIC_ASSERT(offsetof(qv_database_rec, data.description.text) == 3424, "description text");
QV_DB_STATIC_ASSERT(offsetof(qv_database_rec, data.areainfo.name) == 3424, "areainfo name");
QV_DB_STATIC_ASSERT(offsetof(qv_database_rec, data.areainfo.folder) == 3584, "areainfo folder");
QV_DB_STATIC_ASSERT(offsetof(qv_database_rec, data.synonym.name) == 3496, "synonym name");
QV_DB_STATIC_ASSERT(offsetof(qv_database_rec, data.synonym.authority) == 3576, "synonym authority");
QV_DB_STATIC_ASSERT(offsetof(qv_database_rec, data.synonym.flag) == 3592, "synonym flag");
QV_DB_STATIC_ASSERT(sizeof(qv_database_desc) == 884, "description size");
QV_DB_STATIC_ASSERT(offsetof(qv_database_desc, language) == 512, "description language");
QV_DB_STATIC_ASSERT(offsetof(qv_database_desc, useropts) == 520, "description useropts");
QV_DB_STATIC_ASSERT(offsetof(qv_database_desc, flags) == 776, "description flags");
QV_DB_STATIC_ASSERT(offsetof(qv_database_desc, authname) == 788, "description authname");
QV_DB_STATIC_ASSERT(offsetof(qv_database_desc, authver) == 868, "description authver");
QV_DB_STATIC_ASSERT(sizeof(qv_db) == 944, "handle size");
QV_DB_STATIC_ASSERT(offsetof(qv_db, kind) == 16, "handle kind");
QV_DB_STATIC_ASSERT(offsetof(qv_db, useropts) == 536, "handle useropts");
QV_DB_STATIC_ASSERT(offsetof(qv_db, id) == 792, "handle id");
QV_DB_STATIC_ASSERT(offsetof(qv_db, version) == 808, "handle version");
QV_DB_STATIC_ASSERT(offsetof(qv_db, status) == 820, "handle status");
QV_DB_STATIC_ASSERT(offsetof(qv_db, authver) == 904, "handle authver");
QV_DB_STATIC_ASSERT(offsetof(qv_db, options) == 920, "handle options");
QV_DB_STATIC_ASSERT(offsetof(qv_db, storage) == 928, "handle storage");
QV_DB_STATIC_ASSERT(offsetof(qv_db, formatter) == 936, "handle formatter");
QV_DB_STATIC_ASSERT(sizeof(qv_db_vector) == 12 * sizeof(void *), "twelve slots");
#undef QV_DB_STATIC_ASSERT

#endif
