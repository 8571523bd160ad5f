// The compound coordinate system: a horizontal CS and a vertical CS, either
// optional. Named form HVCOORDSYS["name", horizontal, vertical, METADATA,
// DISPNAME, AUTHORITY] (COMPD_CS on reading); bare form "horizontal,vertical".
#include <cstring>

#include "child_slots.h"
#include "facade.h"
#include "hvcoordsys_any.h"
#include "qv/src/engine/runtime/keyword_search.h"
#include "qv/src/engine/runtime/object_family.h"
#include "qv/src/engine/wkt/xml_bridge.h"
#include "qv_err.h"
#include "qv_hvcoordsys.h"

// Holds a horizontal and a vertical coordinate system in one object, and reads, builds, compares
// and writes that pair. The string readers all go through read_text, which sends the text to the
// XML reader, to the compound clause reader or, when no compound keyword is found, to read_bare.
// The constructors end in qv_hvcoordsys_new_extended_errext, which takes over the parts only when
// it succeeds, so a reader that fails after reading a part has to delete it. Writing starts in
// qv_hvcoordsys_to_string_auth_len, where named() decides between the full clause and the two part
// texts joined by a comma.
struct qv_hvcoordsys {
  qv::object_common base;
  qv_coordsys *coordsys;  // owned, may be NULL: a geographic or projected CS
  qv_vertcs *vertcs;      // owned, may be NULL; not both
};

namespace {

using namespace qv::kinds;

constexpr const char *kNewFunction = "qv_hvcoordsys_new_extended_errext";
constexpr const char *kReaderFunction = "qv_hvcoordsys_from_tokens";
constexpr const char *kWktFunction = "qv_hvcoordsys_from_wkt_errext";

struct hvcoordsys_kind {
  using record = qv_hvcoordsys;
  static constexpr uint32_t type_bit = QV_TYPE_HVCOORDSYS;
  static constexpr unsigned members = qv::kStandardMembers | qv::kMetadataMember;
  static constexpr const char *keywords[] = {"hvcoordsys", "COMPD_CS"};

  // Either part may be NULL here, and both are passed on without a test.
  static void delete_children(record &r) {
    qv_coordsys_del(r.coordsys);
    qv_vertcs_del(r.vertcs);
  }

  // On entry the copy's two pointers still point at the source's parts. Both are replaced before
  // the result is judged, so even a failed copy holds no pointer into the source and can be
  // deleted without freeing the source's parts.
  static bool copy_owned(record &c) {
    // Noted before cloning, because afterwards a NULL could mean either a part that was never
    // there or a clone that failed. Only the second makes the copy fail.
    const bool had_coordsys = c.coordsys != nullptr, had_vertcs = c.vertcs != nullptr;
    c.coordsys = qv_coordsys_clone(c.coordsys);
    c.vertcs = qv_vertcs_clone(c.vertcs);
    return (c.coordsys || !had_coordsys) && (c.vertcs || !had_vertcs);
  }

  // The parts alone: an absent part equals only an absent one.
  static bool equal(const record &a, const record &b) {
    // Two absent parts are settled here without asking qv_coordsys_eq. With at least one part
    // present the answer must be exactly 1, so any other result counts as different.
    bool horizontal =
        !a.coordsys && !b.coordsys ? true : qv_coordsys_eq(a.coordsys, b.coordsys) == 1;
    bool vertical = !a.vertcs && !b.vertcs ? true : qv_vertcs_eq(a.vertcs, b.vertcs) == 1;
    return horizontal && vertical;
  }

  // The horizontal part is written before the vertical one, and an absent part leaves nothing in
  // its place. The reader recognises parts by keyword, not by position, so the text still reads
  // back.
  static void write(record &r, const char *auth, int flags, qv::wkt_out &out) {
    char name[QV_NAME_SIZE];
    out.header("HVCOORDSYS", qv::written_name(r.base.hdr, auth, flags, name));
    // The parts get flags derived for children, not the compound's own, since an option may apply
    // to the outer object alone.
    int child = qv::child_flags(flags);
    if (r.coordsys)
      out.piece([&](char *b, int n) {
        return qv_coordsys_to_string_auth_len(r.coordsys, auth, child, n, b);
      });
    if (r.vertcs)
      out.piece([&](char *b, int n) {
        return qv_vertcs_to_string_auth_len(r.vertcs, auth, child, n, b);
      });
    qv::family<hvcoordsys_kind>::write_tail(r, auth, flags, out);
  }
};

using family = qv::family<hvcoordsys_kind>;

// This and read_geogcs only change the return type to void *, so that both readers fit the same
// slot of the child rules in qv_hvcoordsys_from_tokens.
void *read_projcs(const qv_objstring_tokens *t, const char *auth, int start, int *next,
                  qv_err *err) {
  return qv_projcs_from_tokens(t, auth, start, next, err);
}
void *read_geogcs(const qv_objstring_tokens *t, const char *auth, int start, int *next,
                  qv_err *err) {
  return qv_geogcs_from_tokens(t, auth, start, next, err);
}

// A description without a compound clause: the horizontal and vertical
// clauses wherever they stand, each read on its own; an unreadable one is
// left out.
qv_hvcoordsys *read_bare(const char *text, qv_err *err) {
  // PROJCS is looked for first because a projected system contains a GEOGCS of its own. Searching
  // for GEOGCS first would find that inner clause and lose the projection. When a PROJCS is found
  // but cannot be read, its inner GEOGCS is not tried instead, and the horizontal part stays NULL.
  qv_coordsys *h = nullptr;
  if (const char *p = qv::find_keyword(text, "projcs"))
    h = reinterpret_cast<qv_coordsys *>(qv_projcs_from_string_errext(p, err));
  else if (const char *g = qv::find_keyword(text, "geogcs"))
    h = reinterpret_cast<qv_coordsys *>(qv_geogcs_from_string_errext(g, err));
  qv_vertcs *v = nullptr;
  if (const char *p = qv::find_keyword(text, "vertcs")) v = qv_vertcs_from_string_errext(p, err);
  // One readable part is enough. Only when both are missing or unreadable does the read fail, and
  // this report then replaces what the part readers left in err.
  if (!h && !v) {
    qv_err_set(err, QV_SEV_ERROR, QV_CAT_TEXT, kMissingBothParts, kWktFunction);
    return nullptr;
  }
  // Built without the error record, so whatever the part readers put into err is still there for
  // the caller.
  qv_hvcoordsys *hv = qv_hvcoordsys_new(h, v);
  if (!hv) {
    // The constructor refused, so it did not take the parts over and they are still owned here.
    qv_coordsys_del(h);
    qv_vertcs_del(v);
    return nullptr;
  }
  hv->base.hdr.status = QV_STATUS_STRING;
  return hv;
}

// Chooses the reader by the shape of the text: a leading '<' means XML, a text without either
// compound keyword is read as bare parts, and everything else is split into tokens and given to
// the clause reader.
qv_hvcoordsys *read_text(const char *text, const char *auth_name, qv_err *err) {
  const char *start = qv::begin_text_read(text, "qv_hvcoordsys_from_string_errext", err);
  if (!start) return nullptr;
  if (*start == '<')
    return static_cast<qv_hvcoordsys *>(qv::xml_read(QV_TYPE_HVCOORDSYS, start, auth_name, err));
  if (!qv::find_keyword(start, "hvcoordsys") && !qv::find_keyword(start, "compd_cs"))
    return read_bare(start, err);
  qv_objstring_tokens tokens;
  int result = qv_objstring_to_tokens(&tokens, start, "hvcoordsys");
  // The second keyword is tried only when the first was not found. A HVCOORDSYS clause that is
  // present but malformed keeps its own error and is not reported as a missing COMPD_CS.
  if (result != 0 && tokens.code == QV_ERR_KEYWORD_NOT_FOUND)
    result = qv_objstring_to_tokens(&tokens, start, "COMPD_CS");
  // A local copy of the tokenizer's report is needed because qv_hvcoordsys_from_tokens clears err
  // as its first step. When the tokenizer had nothing to say, the severity stays 0 and the copy is
  // not put back.
  qv_err report{};
  // The severity is tested apart from the result, since a text can be split successfully and still
  // carry a warning.
  if (tokens.severity != 0) {
    qv_err_str(&report, tokens.severity, QV_CAT_TEXT, tokens.code, kWktFunction, tokens.message);
    if (err) *err = report;
  }
  if (result != 0) return nullptr;
  qv_hvcoordsys *hv = qv_hvcoordsys_from_tokens(&tokens, auth_name, 0, nullptr, err);
  // A missing-bracket warning outlives the clause reader's cleared record.
  if (err && report.severity > err->severity) *err = report;
  return hv;
}

// The bare form: the two texts with a comma between them when both are
// there. Each part is written with the caller's flags; the multi-line
// layout, when asked for, applies to the whole.
int write_bare(qv_hvcoordsys &hv, const char *auth_name, int flags, int length, char *buffer) {
  // The parts are written on one line, without the expansion flags, because the layout is applied
  // once to the joined text at the end.
  int part_flags = flags & ~(QV_WKT_EXPAND_BLANKS | QV_WKT_EXPAND_TABS);
  // Takes the output of calls made only to learn a part's length, when there is no room left in
  // the buffer.
  char scratch[1];
  int lengths[2] = {0, 0};
  int used = 0;
  bool complete = true;
  for (int i = 0; i < 2; ++i) {
    if (i == 0 ? !hv.coordsys : !hv.vertcs) continue;
    // With a horizontal text of 10 characters, used is 10 and the vertical text starts at 11,
    // leaving index 10 for the comma. A vertical part on its own starts at 0.
    int at = used > 0 ? used + 1 : 0;  // the second text follows a comma
    // Room means space for at least one character and the terminator. Once a part has failed to
    // fit, the next one is only measured, so that the length returned still counts both.
    bool room = complete && at + 1 < length;
    char *dst = room ? buffer + at : scratch;
    int n = room ? length - at : 1;
    int r = i == 0 ? qv_coordsys_to_string_auth_len(hv.coordsys, auth_name, part_flags, n, dst)
                   : qv_vertcs_to_string_auth_len(hv.vertcs, auth_name, part_flags, n, dst);
    // A negative result is a failure, not a length, so the buffer is emptied and nothing of an
    // earlier part is left in it.
    if (r < 0) {
      buffer[0] = 0;
      return -1;
    }
    if (r == 0 && room) {
      lengths[i] = static_cast<int>(std::strlen(dst));
      // The comma replaces the first text's terminator, and only after the second text has been
      // written in full behind it.
      if (used > 0) buffer[used] = ',';
      used = at + lengths[i];
    } else {
      complete = false;
      lengths[i] = r;
    }
  }
  // Texts of 10 and 5 characters give 10 + 5 + 1 = 16, where the 1 is the comma. A buffer of 16 is
  // refused because the terminator needs a place too, while 17 is enough.
  int needed = lengths[0] + lengths[1] + 1;
  if (!complete || needed >= length) {
    buffer[0] = 0;
    // For a multi-line layout the one-line length is not the answer, so the text is written again
    // and its expanded length is measured. The inner call gets part_flags, without the expansion
    // bits, and therefore does not come back to this branch.
    if (!qv::expands(flags)) return needed;
    return qv::expanded_length(needed, flags, [&](int n, char *b) { return write_bare(hv, auth_name, part_flags, n, b); });
  }
  // The expansion works in place: the same buffer is source and destination, and length still
  // limits the result.
  if (qv::expands(flags)) return qv_str_expand_wkt(buffer, "", flags, length, buffer);
  return 0;
}

// The named form is used whenever the compound has anything of its own to
// write: a name, a display name, metadata or an authority.
bool named(qv_hvcoordsys &hv, const char *auth_name, int flags) {
  char name[QV_NAME_SIZE];
  int a = flags & 3;
  // The result is dropped because the call is made for its effect on the object, whose authority
  // is tested below. This is why the function takes a non-const reference.
  if (a == QV_WKT_AUTHORITY_HERE || a == QV_WKT_AUTHORITY_ALL) family::authority(&hv);
  // Only the name and the authority lookup depend on the flags. A stored display name, metadata or
  // authority selects the named form whatever the caller asked to have written.
  return qv::written_name(hv.base.hdr, auth_name, flags, name)[0] || hv.base.dispname ||
         hv.base.metadata || hv.base.authority;
}

// Every flag that can give a compound something of its own to write.
constexpr int kAllOwnPieces = QV_WKT_AUTHORITY_ALL | QV_WKT_DISPNAME_ALL;

}  // namespace

namespace qv::kinds {

// The result may be a compound, a horizontal system or a vertical one, so the caller has to ask
// the object for its kind. Whatever comes back belongs to the caller.
void *read_compound_as_any(const char *text, const char *auth_name, qv_err *err) {
  qv_hvcoordsys *hv = read_text(text, auth_name, err);
  if (!hv || (hv->coordsys && hv->vertcs) || named(*hv, auth_name, kAllOwnPieces)) return hv;
  void *part = hv->coordsys ? static_cast<void *>(hv->coordsys) : static_cast<void *>(hv->vertcs);
  // The part must be detached before the wrapper is deleted, since delete_children would otherwise
  // free the object about to be returned.
  hv->coordsys = nullptr;
  hv->vertcs = nullptr;
  qv_hvcoordsys_del(hv);
  return part;
}

}  // namespace qv::kinds

// These macros supply the member accessors only. The functions for validity, copying, comparison
// and text are written out below, where the text functions choose between the named and the bare
// form.
QV_DEFINE_KIND_NAME(hvcoordsys, hvcoordsys_kind)
QV_DEFINE_KIND_ORIG_NAME(hvcoordsys, hvcoordsys_kind)
QV_DEFINE_KIND_DBID(hvcoordsys, hvcoordsys_kind)
QV_DEFINE_KIND_CODE(hvcoordsys, hvcoordsys_kind)
QV_DEFINE_KIND_AUTHORITY(hvcoordsys, hvcoordsys_kind)
QV_DEFINE_KIND_DISPNAME(hvcoordsys, hvcoordsys_kind)
QV_DEFINE_KIND_METADATA(hvcoordsys, hvcoordsys_kind)

extern "C" {

int qv_hvcoordsys_p(const void *object) { return family::valid(object) ? 1 : 0; }
void qv_hvcoordsys_del(qv_hvcoordsys *hv) { family::del(hv); }
qv_hvcoordsys *qv_hvcoordsys_clone(const qv_hvcoordsys *hv) { return family::clone(hv); }
int qv_hvcoordsys_eq(const qv_hvcoordsys *a, const qv_hvcoordsys *b) { return family::eq(a, b); }
uint32_t qv_hvcoordsys_type(const qv_hvcoordsys *hv) { return family::type(hv); }
int qv_hvcoordsys_status(const qv_hvcoordsys *hv) { return family::status(hv); }
qv_hvcoordsys *qv_hvcoordsys_status_set(qv_hvcoordsys *hv, int status) {
  return family::status_set(hv, status);
}

// On success the new object owns both parts. On a NULL return they still belong to the caller, and
// the readers in this file rely on that when they clean up.
qv_hvcoordsys *qv_hvcoordsys_new_extended_errext(const char *name, qv_coordsys *coordsys,
                                                 qv_vertcs *vertcs, qv_err *err) {
  char cut[QV_NAME_SIZE];
  if (!qv::begin_construction(err, name, cut, kNewFunction)) return nullptr;
  // At least one part must be given, and each one given must be a live object of its kind. This
  // check is what rules out a compound with no parts.
  if ((!coordsys && !vertcs) || (coordsys && !qv_coordsys_p(coordsys)) ||
      (vertcs && !qv_vertcs_p(vertcs))) {
    qv_err_set(err, QV_SEV_ERROR, QV_CAT_ARGUMENT, kPartsArgument, kNewFunction);
    return nullptr;
  }
  auto *hv = new_record<qv_hvcoordsys>(QV_TYPE_HVCOORDSYS, cut, kNewFunction, err);
  if (!hv) return nullptr;
  hv->coordsys = coordsys;
  hv->vertcs = vertcs;
  return hv;
}

qv_hvcoordsys *qv_hvcoordsys_new_extended(const char *name, qv_coordsys *coordsys,
                                          qv_vertcs *vertcs) {
  return qv_hvcoordsys_new_extended_errext(name, coordsys, vertcs, nullptr);
}
// Passing no name gives a compound that is written in the bare form, unless a display name,
// metadata or an authority is added later.
qv_hvcoordsys *qv_hvcoordsys_new_errext(qv_coordsys *coordsys, qv_vertcs *vertcs, qv_err *err) {
  return qv_hvcoordsys_new_extended_errext(nullptr, coordsys, vertcs, err);
}
qv_hvcoordsys *qv_hvcoordsys_new(qv_coordsys *coordsys, qv_vertcs *vertcs) {
  return qv_hvcoordsys_new_extended_errext(nullptr, coordsys, vertcs, nullptr);
}

// The part returned still belongs to the compound and must not be deleted by the caller. NULL
// means either an invalid object or a compound without a horizontal part.
qv_coordsys *qv_hvcoordsys_coordsys(const qv_hvcoordsys *hv) {
  return family::valid(hv) ? hv->coordsys : nullptr;
}
qv_vertcs *qv_hvcoordsys_vertcs(const qv_hvcoordsys *hv) {
  return family::valid(hv) ? hv->vertcs : nullptr;
}

qv_hvcoordsys *qv_hvcoordsys_from_tokens(const qv_objstring_tokens *tokens, const char *auth_name,
                                         int start, int *next, qv_err *err) {
  qv_err_clear(err);
  qv::clause c;
  if (!qv::begin_clause(tokens, start, next, hvcoordsys_kind::keywords, 2, kReaderFunction, err, c))
    return nullptr;
  // PROJCS and GEOGCS share the compound's one horizontal place.
  qv::shared_place horizontal{kDuplicateCoordsys, qv::deleter<qv_coordsys_del>};
  // The order must match the rules below, because the objects read are fetched from the array by
  // these indices.
  enum { kAuthority, kDispname, kMetadata, kProjcs, kGeogcs, kVertcs, kRules };
  qv::child_rule rules[kRules] = {
      qv::authority_rule(),
      qv::dispname_rule(),
      qv::child<qv_metadata_from_tokens, qv_metadata_del>("metadata", nullptr, kDuplicateMetadata),
      {{"projcs", nullptr},
       read_projcs,
       qv::deleter<qv_coordsys_del>,
       kDuplicateCoordsys,
       false,
       qv::take_into_place,
       &horizontal},
      {{"geogcs", nullptr},
       read_geogcs,
       qv::deleter<qv_coordsys_del>,
       kDuplicateCoordsys,
       false,
       qv::take_into_place,
       &horizontal},
      qv::child<qv_vertcs_from_tokens, qv_vertcs_del>("vertcs", nullptr, kDuplicateVertcs),
  };
  // Scanning starts behind the keyword and the name, at start + 2. The clauses are matched by
  // keyword, so they may stand in any order.
  bool ok = qv::scan_children(c, start + 2, rules, auth_name, kReaderFunction, err);
  auto *coordsys = static_cast<qv_coordsys *>(horizontal.object);
  auto *vertcs = static_cast<qv_vertcs *>(rules[kVertcs].object);
  // This can be judged only after the whole clause has been scanned, since either part may come
  // last. Clearing ok leads to the shared cleanup at the end.
  if (ok && !coordsys && !vertcs) {
    qv_err_set(err, QV_SEV_ERROR, QV_CAT_TEXT, kMissingBothParts, kReaderFunction);
    ok = false;
  }
  if (ok) {
    char name[QV_NAME_SIZE], orig[QV_NAME_SIZE];
    qv::map_name(QV_TYPE_HVCOORDSYS, c.token(start + 1), auth_name, name, orig);
    // When the constructor refuses, nothing has been adopted and control falls through to the same
    // cleanup.
    if (qv_hvcoordsys *hv = qv_hvcoordsys_new_extended_errext(name, coordsys, vertcs, err)) {
      qv::finish_read(hv->base, orig, static_cast<qv_authority *>(rules[kAuthority].object),
                      static_cast<qv_dispname *>(rules[kDispname].object),
                      static_cast<qv_metadata *>(rules[kMetadata].object));
      return hv;
    }
  }
  // The vertical system and the shared children sit in the rules and are deleted with them. The
  // horizontal one was put into the shared place instead, so it needs its own delete.
  qv::delete_children(rules);
  qv_coordsys_del(coordsys);
  return nullptr;
}

qv_hvcoordsys *qv_hvcoordsys_from_string_auth_errext(const char *text, const char *auth_name,
                                                     qv_err *err) {
  return read_text(text, auth_name, err);
}
qv_hvcoordsys *qv_hvcoordsys_from_string(const char *text) {
  return read_text(text, nullptr, nullptr);
}
qv_hvcoordsys *qv_hvcoordsys_from_string_auth(const char *text, const char *auth_name) {
  return read_text(text, auth_name, nullptr);
}
qv_hvcoordsys *qv_hvcoordsys_from_string_errext(const char *text, qv_err *err) {
  return read_text(text, nullptr, err);
}

// Gives 0 when the text fits and -1 for a missing buffer or an invalid object. A bare text that
// does not fit gives the length needed and leaves the buffer empty.
int qv_hvcoordsys_to_string_auth_len(qv_hvcoordsys *hv, const char *auth_name, int flags,
                                     int length, char *buffer) {
  if (!buffer) return -1;
  // Emptied before the object is checked, so that a refused object leaves an empty string. A
  // length of 0 promises no space at all, and the buffer is then left alone.
  if (length != 0) buffer[0] = 0;
  if (!family::valid(hv)) return -1;
  // A negative length stands for the default size, so the caller's buffer must really be that
  // large.
  if (length < 0) length = QV_WKT_DEFAULT_SIZE;
  if ((flags & QV_WKT_XML) || named(*hv, auth_name, flags))
    return family::to_string(hv, auth_name, flags, length, buffer);
  // write_bare always stores at least a terminator, so a pure length query is given this one byte
  // in place of the caller's buffer.
  char scratch[1];
  return length == 0 ? write_bare(*hv, auth_name, flags, 1, scratch)
                     : write_bare(*hv, auth_name, flags, length, buffer);
}
int qv_hvcoordsys_to_string_len(qv_hvcoordsys *hv, int flags, int length, char *buffer) {
  return qv_hvcoordsys_to_string_auth_len(hv, nullptr, flags, length, buffer);
}
char *qv_hvcoordsys_to_string_auth_ext(qv_hvcoordsys *hv, const char *auth_name, int flags,
                                       char *buffer) {
  // The return code is dropped and the default size is assumed, so the buffer must have
  // QV_WKT_DEFAULT_SIZE characters. An invalid object shows only as an empty string.
  qv_hvcoordsys_to_string_auth_len(hv, auth_name, flags, QV_WKT_DEFAULT_SIZE, buffer);
  return buffer;
}
char *qv_hvcoordsys_to_string_ext(qv_hvcoordsys *hv, int flags, char *buffer) {
  return qv_hvcoordsys_to_string_auth_ext(hv, nullptr, flags, buffer);
}
char *qv_hvcoordsys_to_string_auth(qv_hvcoordsys *hv, const char *auth_name, char *buffer) {
  return qv_hvcoordsys_to_string_auth_ext(hv, auth_name, 0, buffer);
}
char *qv_hvcoordsys_to_string(qv_hvcoordsys *hv, char *buffer) {
  return qv_hvcoordsys_to_string_auth_ext(hv, nullptr, 0, buffer);
}

}  // extern "C"
