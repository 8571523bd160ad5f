/* The vocabulary every coordinate-reference object shares: the common
   header, the type bits of the kinds, the status values, and the standard
   function family qv_<kind>_<op>.

   How a kind declares its family (public header of the kind):

       typedef struct qv_geogcs qv_geogcs;
       QV_DECLARE_KIND_FAMILY(geogcs)          -- the whole standard family
       QV_DECLARE_KIND_METADATA(geogcs)        -- only kinds that hold metadata
       HX_EXPORT qv_geogcs *qv_geogcs_new(...); -- constructors and extra
                                                  accessors are the kind's own

   Kinds with only part of the family (authority, display name, metadata)
   combine the group macros QV_DECLARE_KIND_CORE, _NAME, _ORIG_NAME, _DBID,
   _CODE, _AUTHORITY, _DISPNAME and _METADATA instead. The definitions are
   generated the same way from the kind's traits (see the internal header
   object_family.h), so every kind gets identical defaults, ownership and
   length rules.

   Conventions of the family: every operation accepts NULL or an object of
   another kind and then gives its default (type 0, database id -1, status 0,
   code -1, empty name, NULL objects); setters adopt what they are given;
   text writers give 0 when the whole text fits the buffer, else the length
   needed with an empty buffer. */
#ifndef QV_OBJECT_H
#define QV_OBJECT_H

#include <stdint.h>

#include "hx_export.h"

HX_EXTERN_C_BEGIN

/* One unit of 16-bit text (display names, 16-bit paths); no surrogates. */
typedef uint16_t qv_char16;

typedef struct qv_err qv_err;
typedef struct qv_objstring_tokens qv_objstring_tokens;
typedef struct qv_authority qv_authority;
typedef struct qv_dispname qv_dispname;
typedef struct qv_metadata qv_metadata;

#define QV_OBJECT_MAGIC 0x11235813u

#define QV_NAME_SIZE 80          /* name buffers: 79 characters and the terminator */
#define QV_VERSION_SIZE 16       /* authority versions: 15 characters */
#define QV_WKT_DEFAULT_SIZE 3072 /* buffer size the text writers assume without a length */

/* Header fields in this order are the first member of every object. */
typedef struct qv_object_header {
  uint32_t magic; /* QV_OBJECT_MAGIC while alive, 0 once deleted */
  uint32_t type;  /* the kind's type bit */
  int16_t status;
  int16_t dbid; /* object database of the definition; 0 when built in memory */
  int32_t code; /* authority code; -1 = none */
  char name[QV_NAME_SIZE];
  char orig_name[QV_NAME_SIZE]; /* synonym through which a reader found the name */
  char auth_name[QV_NAME_SIZE];
  char auth_version[QV_VERSION_SIZE];
} qv_object_header;

/* Type bits. The multi-bit values are masks for either kind. */
#define QV_TYPE_GEOGCS 0x1u
#define QV_TYPE_PROJCS 0x2u
#define QV_TYPE_COORDSYS 0x3u
#define QV_TYPE_GEOXYZCS 0x4u
#define QV_TYPE_VERTCS 0x8u
#define QV_TYPE_HVCOORDSYS 0x10u
#define QV_TYPE_DATUM 0x20u
#define QV_TYPE_VDATUM 0x40u
#define QV_TYPE_HVDATUM 0x60u
#define QV_TYPE_GEOGTRAN 0x80u
#define QV_TYPE_LINUNIT 0x100u
#define QV_TYPE_ANGUNIT 0x200u
#define QV_TYPE_UNIT 0x300u
#define QV_TYPE_PRIMEM 0x400u
#define QV_TYPE_SPHEROID 0x800u
#define QV_TYPE_METHOD 0x1000u
#define QV_TYPE_HTMETHOD 0x2000u
#define QV_TYPE_PROJECTION 0x4000u
#define QV_TYPE_PARAMETER 0x8000u
#define QV_TYPE_AUTHORITY 0x10000u
#define QV_TYPE_ADJHCS 0x20000u
#define QV_TYPE_ARRAY 0x40000u
#define QV_TYPE_VERTTRAN 0x80000u
#define QV_TYPE_VTMETHOD 0x100000u
#define QV_TYPE_AREAINFO 0x200000u
#define QV_TYPE_DESCRIPTION 0x400000u
#define QV_TYPE_DISPNAME 0x800000u
#define QV_TYPE_METADATA 0x1000000u
#define QV_TYPE_DEFSTRING 0x2000000u
#define QV_TYPE_AREAUNIT 0x4000000u

#define QV_STATUS_NONE 0
#define QV_STATUS_NEW 1
#define QV_STATUS_STRING 2
#define QV_STATUS_CODE 4
#define QV_STATUS_USER 8
#define QV_STATUS_CODECHANGE 16
#define QV_STATUS_DISCONTINUED 32
#define QV_STATUS_DEAD 64
#define QV_STATUS_DONOTUSE 128

/* Writer flags. */
#define QV_WKT_AUTHORITY_HERE 0x1   /* AUTHORITY clause at this level only */
#define QV_WKT_AUTHORITY_ALL 0x2    /* AUTHORITY clause at every level */
#define QV_WKT_AUTHORITY_VERSION 0x4 /* "name:version" in AUTHORITY clauses */
#define QV_WKT_DISPNAME_HERE 0x10
#define QV_WKT_DISPNAME_ALL 0x20
#define QV_WKT_LIBRARY_NAME 0x80    /* write the library name, never a synonym */
#define QV_WKT_EXPAND_BLANKS 0x100  /* one line per nested clause, blank indent */
#define QV_WKT_EXPAND_TABS 0x200    /* the same with tabs */
#define QV_WKT_XML 0x2000
#define QV_WKT_NESTED 0x8000        /* set by a parent for its children's writers */

/* The kind vocabulary: 30 rows and a zero row. */
typedef struct qv_name_type_entry {
  uint32_t type;
  const char *name;
  const char *abbr;
} qv_name_type_entry;
HX_EXPORT extern const qv_name_type_entry qv_name_types[31];

/* The status vocabulary: 9 rows and a row with NULL texts. */
typedef struct qv_name_status_entry {
  int32_t value;
  const char *macro;
  const char *word;
} qv_name_status_entry;
HX_EXPORT extern const qv_name_status_entry qv_name_statuses[10];

/* ---- The family, declared in groups -------------------------------- */

#define QV_DECLARE_KIND_CORE(kind)                                                              \
  HX_EXPORT qv_##kind *qv_##kind##_from_string(const char *text);                               \
  HX_EXPORT qv_##kind *qv_##kind##_from_string_auth(const char *text, const char *auth_name);   \
  HX_EXPORT qv_##kind *qv_##kind##_from_string_errext(const char *text, qv_err *err);           \
  HX_EXPORT qv_##kind *qv_##kind##_from_string_auth_errext(const char *text, const char *auth_name, \
                                                           qv_err *err);                        \
  HX_EXPORT qv_##kind *qv_##kind##_from_tokens(const qv_objstring_tokens *tokens,               \
                                               const char *auth_name, int start, int *next,     \
                                               qv_err *err);                                    \
  HX_EXPORT qv_##kind *qv_##kind##_clone(const qv_##kind *object);                              \
  HX_EXPORT void qv_##kind##_del(qv_##kind *object);                                            \
  HX_EXPORT int qv_##kind##_p(const void *object);                                              \
  HX_EXPORT int qv_##kind##_eq(const qv_##kind *a, const qv_##kind *b);                         \
  HX_EXPORT char *qv_##kind##_to_string(qv_##kind *object, char *buffer);                       \
  HX_EXPORT char *qv_##kind##_to_string_auth(qv_##kind *object, const char *auth_name, char *buffer); \
  HX_EXPORT char *qv_##kind##_to_string_ext(qv_##kind *object, int flags, char *buffer);        \
  HX_EXPORT char *qv_##kind##_to_string_auth_ext(qv_##kind *object, const char *auth_name, int flags, \
                                                 char *buffer);                                 \
  HX_EXPORT int qv_##kind##_to_string_len(qv_##kind *object, int flags, int length, char *buffer); \
  HX_EXPORT int qv_##kind##_to_string_auth_len(qv_##kind *object, const char *auth_name, int flags, \
                                               int length, char *buffer);                       \
  HX_EXPORT uint32_t qv_##kind##_type(const qv_##kind *object);                                 \
  HX_EXPORT int qv_##kind##_status(const qv_##kind *object);                                    \
  HX_EXPORT qv_##kind *qv_##kind##_status_set(qv_##kind *object, int status);

#define QV_DECLARE_KIND_NAME(kind) HX_EXPORT char *qv_##kind##_name(const qv_##kind *object, char *buffer);

#define QV_DECLARE_KIND_ORIG_NAME(kind) \
  HX_EXPORT char *qv_##kind##_orig_name(const qv_##kind *object, char *buffer);

#define QV_DECLARE_KIND_DBID(kind) HX_EXPORT int qv_##kind##_dbid(const qv_##kind *object);

#define QV_DECLARE_KIND_CODE(kind)                                                    \
  HX_EXPORT int qv_##kind##_code(const qv_##kind *object);                            \
  HX_EXPORT void qv_##kind##_code_set(qv_##kind *object, int code, int dbid, const char *auth_name, \
                                      const char *auth_version);

#define QV_DECLARE_KIND_AUTHORITY(kind)                                               \
  HX_EXPORT qv_authority *qv_##kind##_authority(qv_##kind *object);                   \
  HX_EXPORT qv_##kind *qv_##kind##_authority_set(qv_##kind *object, qv_authority *authority);

/* uname writes at most 79 units into a buffer of 80; uname_ext takes the
   buffer's length in units, since a combined name needs up to 162. */
#define QV_DECLARE_KIND_DISPNAME(kind)                                                           \
  HX_EXPORT qv_dispname *qv_##kind##_dispname(const qv_##kind *object);                          \
  HX_EXPORT qv_##kind *qv_##kind##_dispname_set(qv_##kind *object, qv_dispname *dispname);       \
  HX_EXPORT qv_char16 *qv_##kind##_uname(const qv_##kind *object, qv_char16 *buffer);            \
  HX_EXPORT qv_char16 *qv_##kind##_uname_ext(const qv_##kind *object, int flags, qv_char16 *buffer, \
                                             int length);                                        \
  HX_EXPORT qv_##kind *qv_##kind##_uname_set(qv_##kind *object, const qv_char16 *text);

#define QV_DECLARE_KIND_METADATA(kind)                                       \
  HX_EXPORT qv_metadata *qv_##kind##_metadata(const qv_##kind *object);      \
  HX_EXPORT qv_##kind *qv_##kind##_metadata_set(qv_##kind *object, qv_metadata *metadata);

/* The standard family of a kind (everything but metadata). */
#define QV_DECLARE_KIND_FAMILY(kind) \
  QV_DECLARE_KIND_CORE(kind)         \
  QV_DECLARE_KIND_NAME(kind)         \
  QV_DECLARE_KIND_ORIG_NAME(kind)    \
  QV_DECLARE_KIND_DBID(kind)         \
  QV_DECLARE_KIND_CODE(kind)         \
  QV_DECLARE_KIND_AUTHORITY(kind)    \
  QV_DECLARE_KIND_DISPNAME(kind)

HX_EXTERN_C_END

#endif
