/* The XML form of coordinate-reference objects: a small element tree of
   fixed records (qv_xd), its reader (expat underneath) and writer, and the
   converters between objects and trees.

   Tree records hold names of at most 31 and texts of at most 1023
   characters; anything longer is refused whole, never cut. Every lookup by
   name ignores case. A tree owns all its records; free it with
   qv_xd_free_list.

   Reader and writer report failures as short English texts in a caller's
   message buffer of QV_VXML_MESSAGE_SIZE bytes (emptied first); they never
   touch the library's error records. The object converters report through
   qv_err records (codes 401-474 and 601-604, category 16). */
#ifndef QV_XML_H
#define QV_XML_H

#include <stdint.h>
#include <stdio.h>

#include "hx_export.h"
#include "qv_err.h"
#include "qv_object.h"

HX_EXTERN_C_BEGIN

#define QV_XD_NAME_SIZE 32    /* names: 31 characters and the terminator */
#define QV_XD_VALUE_SIZE 1024 /* texts: 1023 characters and the terminator */

/* Kinds of element record. */
#define QV_XD_FRESH 0
#define QV_XD_GROUP 1 /* may have children */
#define QV_XD_ITEM 2  /* a leaf */

/* Constructor flag: store the name in upper case. */
#define QV_XD_UPPER 0x20

/* Documents nested deeper than this are refused by the reader; searches and
   the writer go no deeper. */
#define QV_XD_MAX_DEPTH 64

typedef struct qv_xd_attr {
  struct qv_xd_attr *previous;
  struct qv_xd_attr *next;
  char name[QV_XD_NAME_SIZE];
  char value[QV_XD_VALUE_SIZE];
} qv_xd_attr;

typedef struct qv_xd {
  struct qv_xd *previous; /* sibling before, NULL for the first */
  struct qv_xd *next;     /* sibling after, NULL for the last */
  struct qv_xd *parent;   /* NULL at the top level */
  struct qv_xd *child;    /* head of the child list */
  qv_xd_attr *attr;       /* head of the attribute list */
  int32_t kind;           /* QV_XD_FRESH, _GROUP or _ITEM */
  char name[QV_XD_NAME_SIZE];
  char value[QV_XD_VALUE_SIZE]; /* a group: the text before its first child */
} qv_xd;

/* ---- Element tree ---------------------------------------------------- */

HX_EXPORT qv_xd *qv_xd_new(void);
HX_EXPORT qv_xd *qv_xd_new_item(const char *name, const char *text);
HX_EXPORT qv_xd *qv_xd_new_grp(const char *name);
HX_EXPORT qv_xd *qv_xd_new_item_e(const char *name, const char *text, int flags);
HX_EXPORT qv_xd *qv_xd_new_grp_e(const char *name, int flags);

/* Appends node at the end of list's sibling chain; returns the chain's head. */
HX_EXPORT qv_xd *qv_xd_append(qv_xd *list, qv_xd *node);
/* Appends node to parent's children; returns parent. */
HX_EXPORT qv_xd *qv_xd_add_item(qv_xd *parent, qv_xd *node);
/* 0, or -1 when nothing was added. */
HX_EXPORT int qv_xd_add_attr(qv_xd *node, const char *name, const char *value);

HX_EXPORT int qv_xd_count(qv_xd *node);
HX_EXPORT const char *qv_xd_get_attr(qv_xd *node, const char *name, const char *dflt);
HX_EXPORT const char *qv_xd_find_attr(qv_xd *node, const char *elem, const char *aname, const char *avalue,
                                      const char *dflt);
HX_EXPORT qv_xd *qv_xd_find_next(qv_xd *node, const char *name);
HX_EXPORT qv_xd *qv_xd_find_down(qv_xd *node, const char *name);
/* Depth first in document order, node and its following siblings included. */
HX_EXPORT qv_xd *qv_xd_find(qv_xd *node, const char *name);
/* A '.'-separated path of child names below node. */
HX_EXPORT qv_xd *qv_xd_find_patt(qv_xd *node, const char *path);

/* Frees one record and its attributes (not its children); returns NULL. */
HX_EXPORT qv_xd *qv_xd_free(qv_xd *node);
/* Frees a sibling chain and everything below it; returns NULL. */
HX_EXPORT qv_xd *qv_xd_free_list(qv_xd *list);

HX_EXPORT void *qv_vxml_malloc(int size);
HX_EXPORT void qv_vxml_free(void *block);
/* strcmp after tolower; NULL is the empty text. */
HX_EXPORT int qv_vxml_strcmp_ci(const char *a, const char *b);

/* ---- Reader ------------------------------------------------------------ */

#define QV_VXML_MESSAGE_SIZE 256
#define QV_VXML_CHUNK_SIZE 1024

/* Fills at most size bytes; the count, 0 at the end, negative on failure. */
typedef int (*qv_vxml_read_rtn)(void *stream, char *buffer, int size, char *message);
/* Writes length bytes; 0, or non-zero on failure. */
typedef int (*qv_vxml_write_rtn)(void *stream, const char *text, int length, char *message);
/* Sees each completed element directly below the root; 0 takes it over. */
typedef int (*qv_vxml_callback)(void *argument, qv_xd *element);

/* The source of qv_vxml_load_buf_rtn. */
typedef struct qv_vxml_buf_source {
  const char *text;
  int length;
  int position;
} qv_vxml_buf_source;

/* The sink of qv_vxml_save_buf_rtn. */
typedef struct qv_vxml_buf_sink {
  char *buffer;
  int capacity; /* the caller's size minus the terminator's byte */
  int stored;
  int64_t total;
  int status; /* -1 once the capacity was exceeded */
} qv_vxml_buf_sink;

HX_EXPORT qv_xd *qv_vxml_get_cb(void *stream, qv_vxml_read_rtn read, qv_vxml_callback callback, void *argument,
                                char *message);
HX_EXPORT qv_xd *qv_vxml_get(void *stream, qv_vxml_read_rtn read, char *message);
/* "-" is the standard input. */
HX_EXPORT qv_xd *qv_vxml_load_file(const char *path, char *message);
HX_EXPORT qv_xd *qv_vxml_load_file_cb(const char *path, qv_vxml_callback callback, void *argument, char *message);
HX_EXPORT qv_xd *qv_vxml_load_fp(FILE *fp, char *message);
HX_EXPORT qv_xd *qv_vxml_load_fp_cb(FILE *fp, qv_vxml_callback callback, void *argument, char *message);
HX_EXPORT qv_xd *qv_vxml_load_buf(const char *text, char *message);
HX_EXPORT qv_xd *qv_vxml_load_buf_cb(const char *text, qv_vxml_callback callback, void *argument, char *message);
/* stream is a FILE*; one line per call. */
HX_EXPORT int qv_vxml_load_fp_rtn(void *stream, char *buffer, int size, char *message);
/* stream is a qv_vxml_buf_source. */
HX_EXPORT int qv_vxml_load_buf_rtn(void *stream, char *buffer, int size, char *message);

/* ---- Writer ------------------------------------------------------------ */

/* Writer flags. */
#define QV_VXML_LAYOUT 0x07     /* 0 one line, 1 blank indent, 2 tab indent, 3-7 lines only */
#define QV_VXML_ATTR_LINES 0x08 /* attributes one per line (layouts 1 and 2) */
#define QV_VXML_END_TAGS 0x10   /* never the empty-element form */
#define QV_VXML_NO_PROLOG 0x40

HX_EXPORT int qv_vxml_put(void *stream, qv_vxml_write_rtn write, qv_xd *tree, int flags, char *message);
/* "-" is the standard output. */
HX_EXPORT int qv_vxml_save_file(const char *path, qv_xd *tree, int flags, char *message);
HX_EXPORT int qv_vxml_save_fp(FILE *fp, qv_xd *tree, int flags, char *message);
/* 0 when the text fitted, else its whole length with size - 1 bytes kept. */
HX_EXPORT int qv_vxml_save_buf(char *buffer, int size, qv_xd *tree, int flags, char *message);
HX_EXPORT int qv_vxml_save_fp_rtn(void *stream, const char *text, int length, char *message);
HX_EXPORT int qv_vxml_save_buf_rtn(void *stream, const char *text, int length, char *message);
/* n copies of c and a NUL into out (n + 1 bytes); returns the copies made. */
HX_EXPORT int qv_vxml_save_indent(char *out, int c, int n);
/* The escaped form of text into out of size bytes (cut to fit, always
   terminated when size > 0); returns the whole escaped length. */
HX_EXPORT int qv_vxml_cvt_str(char *out, int size, const char *text);

/* ---- Object conversion ------------------------------------------------ */

/* Converter flags: the writer flags of the object family (QV_WKT_*):
   0x03 authority, 0x30 display name, 0x40 unit texts, 0x80 library names,
   0x100 / 0x200 indented layout. */

HX_EXPORT int qv_xml_object_to_buf(void *object, const char *authority, int flags, int size, char *out);
HX_EXPORT int qv_xml_object_to_str(void *object, const char *authority, int flags, int size, char *out);
/* type: 0 any kind, a type bit, or 0x3, 0x60, 0x300. */
HX_EXPORT void *qv_xml_buf_to_object(int type, const char *text, int flags, qv_err *err);
HX_EXPORT void *qv_xml_str_to_object(int type, const char *text, int flags, qv_err *err);

#define QV_DECLARE_XML_CONVERTERS(kind)                                                           \
  HX_EXPORT qv_xd *qv_xml_xd_from_##kind(void *object, const char *authority, int flags); \
  HX_EXPORT void *qv_xml_xd_to_##kind(qv_xd *element, int flags, qv_err *err);

QV_DECLARE_XML_CONVERTERS(geogcs)
QV_DECLARE_XML_CONVERTERS(projcs)
QV_DECLARE_XML_CONVERTERS(geoxyzcs)
QV_DECLARE_XML_CONVERTERS(vertcs)
QV_DECLARE_XML_CONVERTERS(hvcoordsys)
QV_DECLARE_XML_CONVERTERS(datum)
QV_DECLARE_XML_CONVERTERS(vdatum)
QV_DECLARE_XML_CONVERTERS(geogtran)
QV_DECLARE_XML_CONVERTERS(verttran)
QV_DECLARE_XML_CONVERTERS(adjhcs)
QV_DECLARE_XML_CONVERTERS(spheroid)
QV_DECLARE_XML_CONVERTERS(primem)
QV_DECLARE_XML_CONVERTERS(parameter)
QV_DECLARE_XML_CONVERTERS(projection)
QV_DECLARE_XML_CONVERTERS(method)
QV_DECLARE_XML_CONVERTERS(htmethod)
QV_DECLARE_XML_CONVERTERS(vtmethod)
QV_DECLARE_XML_CONVERTERS(angunit)
QV_DECLARE_XML_CONVERTERS(linunit)
QV_DECLARE_XML_CONVERTERS(areaunit)
QV_DECLARE_XML_CONVERTERS(unit)
QV_DECLARE_XML_CONVERTERS(array)
QV_DECLARE_XML_CONVERTERS(authority)
QV_DECLARE_XML_CONVERTERS(dispname)
QV_DECLARE_XML_CONVERTERS(metadata)
QV_DECLARE_XML_CONVERTERS(coordsys)
QV_DECLARE_XML_CONVERTERS(hvdatum)

HX_EXTERN_C_END

#endif
