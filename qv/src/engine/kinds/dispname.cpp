// Display names: a 16-bit text of at most 79 units, DISPNAME["text"].
#include <cstring>

#include "qv/src/engine/runtime/object_family.h"
#include "qv_authority.h"

struct qv_dispname {
  qv::object_common base;  // all header texts empty
  qv_char16 text[QV_DISPNAME_SIZE];
};

namespace {

constexpr const char *kNewFunction = "qv_dispname_new_errext";
constexpr const char *kReaderFunction = "qv_dispname_from_tokens";

// Texts the writer can quote so that the reader gives them back: no '"'
// (ends a quoted text), no backslash (dropped) and not blanks only (trimmed
// to nothing).
bool writable(const qv_char16 *text) {
  bool visible = false;
  for (; *text; ++text) {
    if (*text == '"' || *text == '\\') return false;
    visible = visible || !(*text < 255 && qv::is_space(*text));
  }
  return visible;
}

}  // namespace

struct dispname_kind {
  using record = qv_dispname;
  static constexpr uint32_t type_bit = QV_TYPE_DISPNAME;
  static constexpr unsigned members = qv::kNameMember;
  static constexpr const char *kind_name = "dispname";
  static constexpr const char *keywords[] = {"dispname"};

  static void delete_children(record &) {}
  // Copied directly, so that a display name emptied by its setter (which
  // the constructor would refuse) still clones with its owner.
  static bool copy_owned(record &) { return true; }
  static bool equal(const record &a, const record &b) { return qv_strcmp_ci_u(a.text, b.text) == 0; }
  static record *from_tokens(const qv_objstring_tokens *t, const char *auth, int start, int *next, qv_err *err) {
    return qv_dispname_from_tokens(t, auth, start, next, err);
  }
  static void write(record &r, const char *, int, qv::wkt_out &out) {
    char utf8[241];  // 79 units need at most 237 bytes
    qv_str_uni_to_utf8(utf8, r.text, 240);
    out.text("DISPNAME[\"");
    out.text(utf8);
    out.character('"');
  }
};

QV_DEFINE_KIND_CORE(dispname, dispname_kind)
QV_DEFINE_KIND_NAME(dispname, dispname_kind)

extern "C" {

qv_dispname *qv_dispname_new(const char *utf8) { return qv_dispname_new_errext(utf8, nullptr); }

qv_dispname *qv_dispname_new_errext(const char *utf8, qv_err *err) {
  qv_char16 text[QV_DISPNAME_SIZE];
  qv_str_utf8_to_uni(text, utf8 ? utf8 : "", QV_DISPNAME_SIZE);
  return qv_dispname_new_errext_u(text, err);
}

qv_dispname *qv_dispname_new_u(const qv_char16 *text) { return qv_dispname_new_errext_u(text, nullptr); }

qv_dispname *qv_dispname_new_errext_u(const qv_char16 *text, qv_err *err) {
  qv_err_clear(err);
  qv_char16 cut[QV_DISPNAME_SIZE];
  qv_strncpy_u(cut, text, QV_DISPNAME_SIZE);
  if (!writable(cut)) {
    qv_err_set(err, QV_SEV_ERROR, QV_CAT_ARGUMENT, QV_ERR_INVALID_DISPNAME, kNewFunction);
    return nullptr;
  }
  auto *d = qv::allocate_record<qv_dispname>(QV_TYPE_DISPNAME, "");
  if (!d) {
    qv::report_no_memory(err, kNewFunction);
    return nullptr;
  }
  std::memcpy(d->text, cut, sizeof cut);
  return d;
}

qv_char16 *qv_dispname_uname(const qv_dispname *dispname, qv_char16 *buffer) {
  if (!buffer) return nullptr;
  buffer[0] = 0;
  if (qv::family<dispname_kind>::valid(dispname)) qv_strncpy_u(buffer, dispname->text, QV_DISPNAME_SIZE);
  return buffer;
}

const qv_char16 *qv_dispname_uname_get(const qv_dispname *dispname) {
  if (!qv::family<dispname_kind>::valid(dispname) || !dispname->text[0]) return nullptr;
  return dispname->text;
}

void qv_dispname_uname_set(qv_dispname *dispname, const qv_char16 *text) {
  if (!qv::family<dispname_kind>::valid(dispname)) return;
  dispname->text[0] = 0;
  if (text) qv_strncpy_u(dispname->text, text, QV_DISPNAME_SIZE);
  if (!writable(dispname->text)) dispname->text[0] = 0;  // refused like the constructor does
}

qv_dispname *qv_dispname_from_tokens(const qv_objstring_tokens *tokens, const char *, int start, int *next,
                                     qv_err *err) {
  qv_err_clear(err);
  if (!qv::begin_leaf_clause(tokens, start, next, "dispname", 2, kReaderFunction, err)) return nullptr;
  qv_dispname *d = qv_dispname_new_errext(tokens->tokens[start + 1].text, err);
  if (d) d->base.hdr.status = QV_STATUS_STRING;
  return d;
}

}  // extern "C"
