// The calls that take an object of any kind: header access, the per-kind
// function table and the readers that choose the kind by keyword or type.
#include <cstring>

#include "qv/src/engine/kinds/hvcoordsys_any.h"
#include "qv/src/engine/runtime/char_class.h"
#include "qv/src/engine/runtime/keyword_search.h"
#include "qv/src/engine/runtime/message_codes.h"
#include "qv/src/engine/runtime/object_family.h"
#include "qv/src/engine/wkt/xml_bridge.h"
#include "qv_adjhcs.h"
#include "qv_array.h"
#include "qv_authority.h"
#include "qv_generic.h"
#include "qv_geogcs.h"
#include "qv_geogtran.h"
#include "qv_geoxyzcs.h"
#include "qv_htmethod.h"
#include "qv_hvcoordsys.h"
#include "qv_method.h"
#include "qv_projection.h"
#include "qv_verttran.h"
#include "qv_vtmethod.h"

namespace {

// Typed family members seen through the table's untyped slots.
template <class T, T *(*F)(const T *)>
void *clone_of(const void *o) {
  // The family member is a template argument, so each instantiation is an ordinary function with
  // the slot's signature and the table can be constant data. The cast checks nothing: the caller
  // must have picked the row by the object's own type.
  return F(static_cast<const T *>(o));
}
template <class T, void (*F)(T *)>
void del_of(void *o) {
  F(static_cast<T *>(o));
}
// Both operands become T here, although qv_object_eq picks the row from the first object alone.
template <class T, int (*F)(const T *, const T *)>
int eq_of(const void *a, const void *b) {
  return F(static_cast<const T *>(a), static_cast<const T *>(b));
}
template <class T, int (*F)(T *, const char *, int, int, char *)>
int text_of(void *o, const char *auth_name, int flags, int length, char *buffer) {
  return F(static_cast<T *>(o), auth_name, flags, length, buffer);
}
template <class T, qv_authority *(*F)(T *)>
qv_authority *authority_of(void *o) {
  return F(static_cast<T *>(o));
}
template <class T, T *(*F)(T *, qv_authority *)>
void *authority_set_of(void *o, qv_authority *a) {
  return F(static_cast<T *>(o), a);
}
template <class T, qv_dispname *(*F)(const T *)>
qv_dispname *dispname_of(const void *o) {
  return F(static_cast<const T *>(o));
}
template <class T, T *(*F)(T *, qv_dispname *)>
void *dispname_set_of(void *o, qv_dispname *d) {
  return F(static_cast<T *>(o), d);
}
template <class T, qv_char16 *(*F)(const T *, qv_char16 *)>
qv_char16 *uname_of(const void *o, qv_char16 *buffer) {
  return F(static_cast<const T *>(o), buffer);
}
template <class T, qv_char16 *(*F)(const T *, int, qv_char16 *, int)>
qv_char16 *uname_ext_of(const void *o, int flags, qv_char16 *buffer, int length) {
  return F(static_cast<const T *>(o), flags, buffer, length);
}
template <class T, T *(*F)(T *, const qv_char16 *)>
void *uname_set_of(void *o, const qv_char16 *text) {
  return F(static_cast<T *>(o), text);
}

using text_reader = void *(*)(const char *text, const char *auth_name, qv_err *err);
// A reader that returns qv_datum * has a different function type from text_reader, and calling it
// through a cast pointer would be undefined. This wrapper converts the result to void * instead.
template <class T, T *(*F)(const char *, const char *, qv_err *)>
void *read_of(const char *text, const char *auth_name, qv_err *err) {
  return F(text, auth_name, err);
}

}  // namespace

// Row pieces by the members a kind has.
#define QV_ROW_CORE(kind, type)                                                                    \
  type, clone_of<qv_##kind, qv_##kind##_clone>, del_of<qv_##kind, qv_##kind##_del>,              \
      eq_of<qv_##kind, qv_##kind##_eq>, text_of<qv_##kind, qv_##kind##_to_string_auth_len>
// Kinds without an authority put QV_ROW_NONE2 in the place of these two slots.
#define QV_ROW_AUTHORITY(kind) \
  authority_of<qv_##kind, qv_##kind##_authority>, authority_set_of<qv_##kind, qv_##kind##_authority_set>
#define QV_ROW_DISPNAME(kind)                                                                            \
  dispname_of<qv_##kind, qv_##kind##_dispname>, dispname_set_of<qv_##kind, qv_##kind##_dispname_set>, \
      uname_of<qv_##kind, qv_##kind##_uname>, uname_ext_of<qv_##kind, qv_##kind##_uname_ext>,         \
      uname_set_of<qv_##kind, qv_##kind##_uname_set>
// Rows are filled by position, so each filler must have as many entries as the piece it replaces:
// two for the authority pair, five for the display and Unicode name group. With the five of
// QV_ROW_CORE a row has 12 entries; one too few would shift the later functions into the wrong
// slots.
#define QV_ROW_NONE2 nullptr, nullptr
#define QV_ROW_NONE5 nullptr, nullptr, nullptr, nullptr, nullptr
#define QV_ROW_ALL(kind, type) {QV_ROW_CORE(kind, type), QV_ROW_AUTHORITY(kind), QV_ROW_DISPNAME(kind)}
// The kind is pasted into both names, so QV_READER(datum) becomes read_of<qv_datum,
// qv_datum_from_string_auth_errext>. A new kind needs a reader of exactly that name and signature.
#define QV_READER(kind) read_of<qv_##kind, qv_##kind##_from_string_auth_errext>

// Rows in the order of the kinds' vocabulary; the readers by keyword and
// by type below.
extern "C" const qv_object_vec qv_object_vec_tbl[QV_OBJECT_VEC_ROWS + 1] = {
    {QV_ROW_CORE(adjhcs, QV_TYPE_ADJHCS), QV_ROW_NONE2, QV_ROW_DISPNAME(adjhcs)},
    {QV_ROW_CORE(array, QV_TYPE_ARRAY), QV_ROW_NONE2, QV_ROW_DISPNAME(array)},
    {QV_ROW_CORE(authority, QV_TYPE_AUTHORITY), QV_ROW_NONE2, QV_ROW_NONE5},
    {QV_ROW_CORE(dispname, QV_TYPE_DISPNAME), QV_ROW_NONE2, QV_ROW_NONE5},
    {QV_ROW_CORE(metadata, QV_TYPE_METADATA), QV_ROW_NONE2, QV_ROW_NONE5},
    QV_ROW_ALL(datum, QV_TYPE_DATUM),
    QV_ROW_ALL(geogcs, QV_TYPE_GEOGCS),
    QV_ROW_ALL(geogtran, QV_TYPE_GEOGTRAN),
    QV_ROW_ALL(geoxyzcs, QV_TYPE_GEOXYZCS),
    QV_ROW_ALL(htmethod, QV_TYPE_HTMETHOD),
    QV_ROW_ALL(hvcoordsys, QV_TYPE_HVCOORDSYS),
    QV_ROW_ALL(method, QV_TYPE_METHOD),
    QV_ROW_ALL(parameter, QV_TYPE_PARAMETER),
    QV_ROW_ALL(primem, QV_TYPE_PRIMEM),
    QV_ROW_ALL(projcs, QV_TYPE_PROJCS),
    QV_ROW_ALL(projection, QV_TYPE_PROJECTION),
    QV_ROW_ALL(spheroid, QV_TYPE_SPHEROID),
    QV_ROW_ALL(unit, QV_TYPE_UNIT),
    QV_ROW_ALL(angunit, QV_TYPE_ANGUNIT),
    QV_ROW_ALL(linunit, QV_TYPE_LINUNIT),
    QV_ROW_ALL(vdatum, QV_TYPE_VDATUM),
    QV_ROW_ALL(areaunit, QV_TYPE_AREAUNIT),
    QV_ROW_ALL(vertcs, QV_TYPE_VERTCS),
    QV_ROW_ALL(verttran, QV_TYPE_VERTTRAN),
    QV_ROW_ALL(vtmethod, QV_TYPE_VTMETHOD),
    {},
};

namespace {

// Function names put into error records. Missing text is reported under the general names, a bad
// keyword or type under the WKT names, so one public call can report either.
constexpr const char *kAnyReader = "qv_object_from_string_errext";
constexpr const char *kAnyWktReader = "qv_object_from_wkt_errext";
constexpr const char *kByTypeReader = "qv_object_from_string_by_type_errext";
constexpr const char *kByTypeWktReader = "qv_object_from_wkt_by_type_errext";

// A keyword and the kind reader it chooses; a NULL keyword stands for the
// compound test, which comes after the first four keywords.
struct keyword_reader {
  const char *keyword;
  text_reader read;
};
// Searched from the top, and the first match wins, so the order is part of the rule. The compound
// row must stand before PROJCS and GEOGCS, because a compound text can open with either and would
// then be read as that kind alone. ADJHCS and VERTTRAN stand before it, so a text opening with one
// of them reaches its own reader even when it has vertical and geographic clauses inside.
constexpr keyword_reader kKeywordReaders[] = {
    {"ADJHCS", QV_READER(adjhcs)},
    {"VERTTRAN", QV_READER(verttran)},
    {"HVCOORDSYS", qv::kinds::read_compound_as_any},
    {"COMPD_CS", qv::kinds::read_compound_as_any},
    {nullptr, qv::kinds::read_compound_as_any},
    {"GEOGTRAN", QV_READER(geogtran)},
    {"PROJCS", QV_READER(projcs)},
    {"GEOGCS", QV_READER(geogcs)},
    {"VERTCS", QV_READER(vertcs)},
    {"GEOXYZCS", QV_READER(geoxyzcs)},
    {"DATUM", QV_READER(datum)},
    {"VDATUM", QV_READER(vdatum)},
    {"VERT_DATUM", QV_READER(vdatum)},
    {"LINUNIT", QV_READER(linunit)},
    {"ANGUNIT", QV_READER(angunit)},
    {"AREAUNIT", QV_READER(areaunit)},
    {"UNIT", QV_READER(unit)},
    {"PRIMEM", QV_READER(primem)},
    {"SPHEROID", QV_READER(spheroid)},
    {"ELLIPSOID", QV_READER(spheroid)},
    {"METHOD", QV_READER(method)},
    {"HTMETHOD", QV_READER(htmethod)},
    {"PROJECTION", QV_READER(projection)},
    {"PARAMETER", QV_READER(parameter)},
    {"AUTHORITY", QV_READER(authority)},
    {"DISPNAME", QV_READER(dispname)},
    {"METADATA", QV_READER(metadata)},
    {"ARRAY", QV_READER(array)},
    {"VTMETHOD", QV_READER(vtmethod)},
};

struct type_reader {
  uint32_t type;
  text_reader read;
};
// Matched on the whole type value, so order does not matter as long as the values differ.
// QV_TYPE_COORDSYS and QV_TYPE_HVDATUM can be asked for here although the function table has no
// row under those types. QV_TYPE_HVCOORDSYS goes to the kind's own reader, where the keyword table
// uses read_compound_as_any.
constexpr type_reader kTypeReaders[] = {
    {QV_TYPE_GEOGCS, QV_READER(geogcs)},
    {QV_TYPE_PROJCS, QV_READER(projcs)},
    {QV_TYPE_COORDSYS, QV_READER(coordsys)},
    {QV_TYPE_GEOXYZCS, QV_READER(geoxyzcs)},
    {QV_TYPE_VERTCS, QV_READER(vertcs)},
    {QV_TYPE_HVCOORDSYS, QV_READER(hvcoordsys)},
    {QV_TYPE_DATUM, QV_READER(datum)},
    {QV_TYPE_VDATUM, QV_READER(vdatum)},
    {QV_TYPE_HVDATUM, QV_READER(hvdatum)},
    {QV_TYPE_GEOGTRAN, QV_READER(geogtran)},
    {QV_TYPE_LINUNIT, QV_READER(linunit)},
    {QV_TYPE_ANGUNIT, QV_READER(angunit)},
    {QV_TYPE_UNIT, QV_READER(unit)},
    {QV_TYPE_PRIMEM, QV_READER(primem)},
    {QV_TYPE_SPHEROID, QV_READER(spheroid)},
    {QV_TYPE_METHOD, QV_READER(method)},
    {QV_TYPE_HTMETHOD, QV_READER(htmethod)},
    {QV_TYPE_PROJECTION, QV_READER(projection)},
    {QV_TYPE_PARAMETER, QV_READER(parameter)},
    {QV_TYPE_AUTHORITY, QV_READER(authority)},
    {QV_TYPE_ADJHCS, QV_READER(adjhcs)},
    {QV_TYPE_ARRAY, QV_READER(array)},
    {QV_TYPE_VERTTRAN, QV_READER(verttran)},
    {QV_TYPE_DISPNAME, QV_READER(dispname)},
    {QV_TYPE_VTMETHOD, QV_READER(vtmethod)},
    {QV_TYPE_METADATA, QV_READER(metadata)},
    {QV_TYPE_AREAUNIT, QV_READER(areaunit)},
};

const qv_object_header *header(const void *object) {
  // The one gate from an untyped pointer to the header; it relies on the header being the first
  // thing in every object. NULL and a wrong magic both give NULL, so callers need a single test.
  return qv_object_p(object) ? static_cast<const qv_object_header *>(object) : nullptr;
}

// The row of a valid object, or NULL.
const qv_object_vec *row_of(const void *object) {
  const qv_object_header *h = header(object);
  // A valid object whose type has no row also gives NULL. Callers therefore test the row and then
  // the slot, since some kinds leave slots empty.
  return h ? qv_object_vector(h->type) : nullptr;
}

// Steps every text reader starts with: the record cleared, blanks skipped,
// 456 for no text. Gives the text to read, or NULL.
const char *text_start(const char *text, const char *function, qv_err *err) {
  // Cleared before any test, so an error left by an earlier call is not taken for the result of
  // this one.
  qv_err_clear(err);
  while (text && qv::is_space(static_cast<unsigned char>(*text))) ++text;
  // Text of blanks alone has reached its terminator by now and is treated like NULL.
  if (!text || !*text) {
    qv_err_set(err, QV_SEV_ERROR, QV_CAT_TEXT, QV_ERR_NULL_WKT, function);
    return nullptr;
  }
  return text;
}

// Keywords count where they open a clause outside quoted names, so a name
// such as "VERTCS" leaves a geographic CS what it is.
bool is_compound_text(const char *text) {
  // Looks through the whole text, not just its start: PROJCS[...] together with VERTCS[...] is
  // compound in either order. A vertical clause alone is not, so a plain VERTCS[...] goes on to
  // its own row.
  return qv::find_keyword(text, "vertcs") && (qv::find_keyword(text, "projcs") || qv::find_keyword(text, "geogcs"));
}

// 461 with the text from its first letter up to its first ']'.
void report_unrecognized(const char *from_letter, qv_err *err) {
  char argument[QV_ERR_TEXT_SIZE];
  // Without a ']' this is the length of the rest of the text. For FOO[1],X it is 5, and the
  // message shows FOO[1.
  size_t n = std::strcspn(from_letter, "]");
  // Leaves one byte for the terminator; a longer clause is cut to fit the error record.
  if (n >= sizeof argument) n = sizeof argument - 1;
  std::memcpy(argument, from_letter, n);
  argument[n] = 0;
  qv_err_arg(err, QV_SEV_ERROR, QV_CAT_TEXT, qv::msg::kUnrecognizedKeyword, kAnyWktReader, 's', argument);
}

void *read_any_wkt(const char *text, const char *auth_name, qv_err *err) {
  // The first letter outside quoted names starts the keyword.
  const char *letter = text;
  // Each quote flips the state, and letters inside quotes are passed over. In "DATUM" GEOGCS[...]
  // the D is skipped because quoted is true, and the scan stops at the G. A doubled quote flips
  // twice and changes nothing.
  for (bool quoted = false; *letter && (quoted || !qv::is_alpha(static_cast<unsigned char>(*letter))); ++letter)
    if (*letter == '"') quoted = !quoted;
  if (!*letter) return nullptr;
  for (const keyword_reader &k : kKeywordReaders) {
    // Keywords are compared at the first letter, while the compound test gets the text from its
    // start because it searches all of it.
    bool match = k.keyword ? qv_strncmp_ci2(letter, k.keyword) == 0 : is_compound_text(text);
    // The reader is given the text from its start, not from the letter found, so whatever stands
    // before the keyword is still for the reader to judge. Its result is final: when it fails, no
    // later row is tried.
    if (match) return k.read(text, auth_name, err);
  }
  report_unrecognized(letter, err);
  return nullptr;
}

}  // namespace

extern "C" {

const qv_object_vec *qv_object_vector(uint32_t type) {
  // The closing empty row has type 0 and ends the scan, so type 0 gives NULL. Types are compared
  // whole; a mask of several kinds does not find the row of one of them.
  for (const qv_object_vec *row = qv_object_vec_tbl; row->type != 0; ++row)
    if (row->type == type) return row;
  return nullptr;
}

int qv_object_p(const void *object) {
  // Reads the magic through the pointer, so a pointer that is not NULL must at least lead to
  // readable memory the size of a header.
  return object && static_cast<const qv_object_header *>(object)->magic == QV_OBJECT_MAGIC ? 1 : 0;
}

uint32_t qv_object_type(const void *object) {
  const qv_object_header *h = header(object);
  // 0 is no kind's type; the table uses it as its end mark.
  return h ? h->type : 0;
}

int qv_object_dbid(const void *object) {
  const qv_object_header *h = header(object);
  // Anything that is not an object gives -1 here and in qv_object_code, but 0 in qv_object_status.
  return h ? h->dbid : -1;
}

int qv_object_status(const void *object) {
  const qv_object_header *h = header(object);
  return h ? h->status : 0;
}

int qv_object_code(const void *object) {
  const qv_object_header *h = header(object);
  return h ? h->code : -1;
}

char *qv_object_name(const void *object, char *buffer) {
  if (!buffer) return nullptr;
  buffer[0] = 0;
  // Copies the whole fixed field whatever the length of the name, so the buffer must hold
  // QV_NAME_SIZE bytes. For something that is not an object the buffer stays an empty string.
  if (const qv_object_header *h = header(object)) std::memcpy(buffer, h->name, QV_NAME_SIZE);
  return buffer;
}

void *qv_object_status_set(void *object, int status) {
  // The header keeps the status in 16 bits, so larger values do not survive. The pointer comes
  // back even when nothing was set, which lets calls be nested.
  if (qv_object_p(object)) static_cast<qv_object_header *>(object)->status = static_cast<int16_t>(status);
  return object;
}

void qv_object_code_set(void *object, int code, int dbid, const char *auth_name, const char *auth_version) {
  if (!qv_object_p(object)) return;
  auto *h = static_cast<qv_object_header *>(object);
  h->code = code;
  // Stored in 16 bits, like the status.
  h->dbid = static_cast<int16_t>(dbid);
  qv::set_text(h->auth_name, sizeof h->auth_name, auth_name);
  qv::set_text(h->auth_version, sizeof h->auth_version, auth_version);
  // As the family's code_set: a stored authority of the old code goes.
  if (const qv_object_vec *row = row_of(object); row && row->authority_set) row->authority_set(object, nullptr);
}

void *qv_object_clone(const void *object) {
  const qv_object_vec *row = row_of(object);
  // NULL means an invalid object, a type without a row or a failed clone; the result does not tell
  // which.
  return row && row->clone ? row->clone(object) : nullptr;
}

void qv_object_del(void *object) {
  const qv_object_vec *row = row_of(object);
  // NULL and pointers without the magic are ignored, so callers need no test of their own.
  if (row && row->del) row->del(object);
}

int qv_object_eq(const void *a, const void *b) {
  const qv_object_header *ha = header(a);
  const qv_object_header *hb = header(b);
  // The types need only share a bit, not be equal, so a general and a more specific kind can still
  // be compared when their type values overlap. The first object's row then decides how.
  if (!ha || !hb || (ha->type & hb->type) == 0) return 0;
  const qv_object_vec *row = qv_object_vector(ha->type);
  return row && row->eq ? row->eq(a, b) : 0;
}

int qv_object_to_string_auth_len(void *object, const char *auth_name, int flags, int length, char *buffer) {
  if (!buffer) return -1;
  // With length 0 the buffer is never written here; otherwise it is emptied first, so an invalid
  // object leaves an empty string along with the -1.
  if (length != 0) buffer[0] = 0;
  const qv_object_vec *row = row_of(object);
  return row && row->to_string_auth_len ? row->to_string_auth_len(object, auth_name, flags, length, buffer) : -1;
}

int qv_object_to_string_len(void *object, int flags, int length, char *buffer) {
  return qv_object_to_string_auth_len(object, nullptr, flags, length, buffer);
}

char *qv_object_to_string_auth_ext(void *object, const char *auth_name, int flags, char *buffer) {
  // This form has no length argument, so QV_WKT_DEFAULT_SIZE is passed as the buffer's size. The
  // returned count is dropped; a caller who has to see the -1 needs one of the _len forms.
  qv_object_to_string_auth_len(object, auth_name, flags, QV_WKT_DEFAULT_SIZE, buffer);
  return buffer;
}

char *qv_object_to_string_ext(void *object, int flags, char *buffer) {
  return qv_object_to_string_auth_ext(object, nullptr, flags, buffer);
}

char *qv_object_to_string_auth(void *object, const char *auth_name, char *buffer) {
  return qv_object_to_string_auth_ext(object, auth_name, 0, buffer);
}

char *qv_object_to_string(void *object, char *buffer) { return qv_object_to_string_auth_ext(object, nullptr, 0, buffer); }

qv_authority *qv_object_authority(void *object) {
  const qv_object_vec *row = row_of(object);
  // NULL covers both an object without an authority slot, such as an array, and whatever the kind
  // itself reports as none.
  return row && row->authority ? row->authority(object) : nullptr;
}

void *qv_object_authority_set(void *object, qv_authority *authority) {
  const qv_object_vec *row = row_of(object);
  // For a kind with an empty slot, such as adjhcs, nothing happens and the authority stays
  // untouched with the caller. The returned object does not show which case it was.
  if (row && row->authority_set) row->authority_set(object, authority);
  return object;
}

qv_dispname *qv_object_dispname(const void *object) {
  const qv_object_vec *row = row_of(object);
  return row && row->dispname ? row->dispname(object) : nullptr;
}

void *qv_object_dispname_set(void *object, qv_dispname *dispname) {
  const qv_object_vec *row = row_of(object);
  if (row && row->dispname_set) row->dispname_set(object, dispname);
  return object;
}

qv_char16 *qv_object_uname(const void *object, qv_char16 *buffer) {
  if (!buffer) return nullptr;
  buffer[0] = 0;
  const qv_object_vec *row = row_of(object);
  // No length is passed on, so the buffer must be large enough for the kind's longest name.
  if (row && row->uname) row->uname(object, buffer);
  return buffer;
}

qv_char16 *qv_object_uname_ext(const void *object, int flags, qv_char16 *buffer, int length) {
  if (!buffer) return nullptr;
  // A length of 0 or less leaves no room even for the terminator, so the buffer is not touched
  // here.
  if (length > 0) buffer[0] = 0;
  const qv_object_vec *row = row_of(object);
  if (row && row->uname_ext) row->uname_ext(object, flags, buffer, length);
  return buffer;
}

void *qv_object_uname_set(void *object, const qv_char16 *text) {
  const qv_object_vec *row = row_of(object);
  if (row && row->uname_set) row->uname_set(object, text);
  return object;
}

void *qv_object_from_string_auth_errext(const char *text, const char *auth_name, qv_err *err) {
  const char *start = text_start(text, kAnyReader, err);
  if (!start) return nullptr;
  // No WKT keyword begins with '<', so the first character after the blanks is enough to choose
  // XML. Type 0 asks for no particular kind.
  if (*start == '<') return qv::xml_read(0, start, auth_name, err);
  return read_any_wkt(start, auth_name, err);
}

// Without an error record a failure shows only as NULL.
void *qv_object_from_string(const char *text) { return qv_object_from_string_auth_errext(text, nullptr, nullptr); }

void *qv_object_from_string_auth(const char *text, const char *auth_name) {
  return qv_object_from_string_auth_errext(text, auth_name, nullptr);
}

void *qv_object_from_string_errext(const char *text, qv_err *err) {
  return qv_object_from_string_auth_errext(text, nullptr, err);
}

void *qv_object_from_string_auth_by_type_errext(uint32_t type, const char *text, const char *auth_name, qv_err *err) {
  const char *start = text_start(text, kByTypeReader, err);
  if (!start) return nullptr;
  // XML is split off before the type is looked up, so for XML text xml_read gets even a type that
  // has no row in kTypeReaders.
  if (*start == '<') return qv::xml_read(type, start, auth_name, err);
  // Type 0 leaves the choice to the keyword, as in qv_object_from_string_auth_errext. With any
  // other type the keyword is not looked at here; the chosen reader has to accept or refuse it.
  if (type == 0) return read_any_wkt(start, auth_name, err);
  for (const type_reader &t : kTypeReaders)
    if (t.type == type) return t.read(start, auth_name, err);
  // Reached only for a type without a row; a text the chosen reader refuses has already returned
  // above.
  qv_err_arg(err, QV_SEV_ERROR, QV_CAT_TEXT, qv::msg::kInvalidObjectType, kByTypeWktReader, 'x', type);
  return nullptr;
}

void *qv_object_from_string_by_type(uint32_t type, const char *text) {
  return qv_object_from_string_auth_by_type_errext(type, text, nullptr, nullptr);
}

void *qv_object_from_string_auth_by_type(uint32_t type, const char *text, const char *auth_name) {
  return qv_object_from_string_auth_by_type_errext(type, text, auth_name, nullptr);
}

void *qv_object_from_string_by_type_errext(uint32_t type, const char *text, qv_err *err) {
  return qv_object_from_string_auth_by_type_errext(type, text, nullptr, err);
}

}  // extern "C"
