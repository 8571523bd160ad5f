// Parameter objects: PARAMETER["name", value, DISPNAME[...], AUTHORITY[...]].
#include <cstring>

#include "qv/src/engine/kinds/kind_support.h"
#include "qv/src/engine/kinds/parameter_kind.h"
#include "qv/src/engine/runtime/char_class.h"
#include "qv/src/engine/runtime/message_codes.h"
#include "qv/src/engine/runtime/object_family.h"
#include "qv/src/factory/dataset_path.h"
#include "qv_parameter.h"

// Holds a named number and the ways to make, read, write, compare and change it. Text goes through
// qv_parameter_from_tokens into qv_parameter_new_errext, so names from text and names from callers
// meet the same checks before new_record allocates. The registry calls start from a code or name,
// find its row and take the default value from it unless the caller gives one. parameter_kind
// supplies the hooks from which the shared family functions are built.
struct qv_parameter {
  qv::object_common base;
  double value;  // in the owner's units
};

namespace {

constexpr const char *kNewFunction = "qv_parameter_new_errext";
constexpr const char *kReaderFunction = "qv_parameter_from_tokens";

qv_parameter *new_record(const char *name, double value, const char *function, qv_err *err) {
  auto *p = qv::allocate_record<qv_parameter>(QV_TYPE_PARAMETER, name);
  if (!p) {
    qv::report_no_memory(err, function);
    return nullptr;
  }
  // The allocation is given only the type and name, so the value is stored here, before anyone
  // else sees the record.
  p->value = value;
  return p;
}

// The accessors below ask this before they touch the record, so an object of another kind gives
// their fallback result instead of a misread field.
bool valid(const void *p) { return qv::has_type(p, QV_TYPE_PARAMETER); }

}  // namespace

namespace qv {

bool dataset_name_is_safe(const char *name) {
  return dataset_name_is_safe(name, qv_parmlist_from_name(name));
}

bool dataset_name_is_safe(const char *name, const qv_parmlist_entry *row) {
  // Only the dataset parameter carries a file name. Other rows, and names without a row, pass
  // unexamined.
  if (!row || row->code != QV_PARM_DATASET_CODE) return true;
  // The name is judged as a text reader gives it back: without the white
  // space around it, which the tokenizer drops inside quotes. Judged with
  // it, "Dataset_a/ " would pass here and fail when its own text is read.
  const char *begin = name;
  while (qv::is_space(static_cast<unsigned char>(*begin))) ++begin;
  // The name is const, so blanks at its end are dropped by shortening n and never by writing into
  // it.
  size_t n = std::strlen(begin);
  while (n > 0 && qv::is_space(static_cast<unsigned char>(begin[n - 1]))) --n;
  // The file part may name subdirectories of the data home, never a path
  // outside it; a bare "Dataset_" names no file at all.
  constexpr size_t kPrefixLength = sizeof "Dataset_" - 1;
  if (n <= kPrefixLength) return true;
  char file[QV_NAME_SIZE];
  // For Dataset_a/b the name has 11 characters and the prefix 8, which leaves the 3 of a/b to be
  // judged.
  const size_t file_length = n - kPrefixLength;
  // Refused rather than cut: a shortened copy could pass while the full name would not.
  if (file_length >= sizeof file) return false;
  std::memcpy(file, begin + kPrefixLength, file_length);
  file[file_length] = 0;
  // Backslash and wildcards are refused before the path is looked at, so Dataset_a* fails on its
  // file part a* alone.
  return !std::strpbrk(file, "\\*?") && qv::dataset_path_stays_inside(file);
}

}  // namespace qv

struct parameter_kind {
  using record = qv_parameter;
  static constexpr uint32_t type_bit = QV_TYPE_PARAMETER;
  static constexpr unsigned members = qv::kStandardMembers;
  static constexpr const char *kind_name = "parameter";
  static constexpr const char *keywords[] = {"parameter"};

  // The value is a plain number, so there is nothing to free beyond what the common base holds.
  static void delete_children(record &) {}
  // The source's name was checked when it was made, and the family copies
  // its identity (code, names, authority) over the copy.
  static bool copy_owned(record &) { return true; }
  static bool equal(const record &a, const record &b) {
    // Only name and value count. Code, authority and display name are left out, so a parameter
    // made from a registry code can equal one built from the same name and value.
    return qv_strcmp_ci(a.base.hdr.name, b.base.hdr.name) == 0 &&
           qv::doubles_equal(a.value, b.value);
  }
  static record *from_tokens(const qv_objstring_tokens *t, const char *auth, int start, int *next,
                             qv_err *err) {
    return qv_parameter_from_tokens(t, auth, start, next, err);
  }
  static void write(record &r, const char *auth, int flags, qv::wkt_out &out) {
    char name[QV_NAME_SIZE];
    // The result may point into name, so that buffer must live until the header is written. The
    // value has to follow directly, since the reader expects it as the token after the name.
    out.header("PARAMETER", qv::written_name(r.base.hdr, auth, flags, name));
    out.character(',');
    out.number(r.value);
    qv::family<parameter_kind>::write_tail(r, auth, flags, out);
  }
};

QV_DEFINE_KIND_FAMILY(parameter, parameter_kind)

extern "C" {

qv_parameter *qv_parameter_new(const char *name, double value) {
  return qv_parameter_new_errext(name, value, nullptr);
}

qv_parameter *qv_parameter_new_errext(const char *name, double value, qv_err *err) {
  char cut[QV_NAME_SIZE];
  // From here on cut is used instead of name, so the name that is checked, reported and stored is
  // the same one.
  if (!qv::begin_construction(err, name, cut, kNewFunction)) return nullptr;
  // One look-up serves the safety check and the code.
  const qv_parmlist_entry *exact = qv::registry::parmlist_exact_name(cut);
  if (!qv::dataset_name_is_safe(cut, qv::registry::parmlist_from_name(cut, exact))) {
    qv_err_arg(err, QV_SEV_ERROR, QV_CAT_ARGUMENT, qv::msg::kInvalidParameterName, kNewFunction,
               's', cut);
    return nullptr;
  }
  qv_parameter *p = new_record(cut, value, kNewFunction, err);
  // The code comes from the exact match, not from the row that served the dataset check.
  return qv::registry::parmlist_set_code(p, exact);
}

qv_parameter *qv_parameter_new_parmlist(const qv_parmlist_entry *row, double value, qv_err *err) {
  static constexpr const char *kFunction = "qv_parameter_new_parmlist";
  qv_err_clear(err);
  if (!row) return nullptr;
  qv_parameter *p = new_record(row->name, value, kFunction, err);
  // new_record sets only name and value, so the registry's code and authority are added here, and
  // only if the allocation succeeded.
  if (p) qv_parameter_code_set(p, row->code, 0, row->auth_name, row->auth_version);
  return p;
}

// Shared by the two calls that start from a code; they differ in the value and in the status they
// leave on the object.
static qv_parameter *from_code(int code, double value, int status, const char *function,
                               qv_err *err) {
  qv_err_clear(err);
  const qv_parmlist_entry *row = qv_parmlist_from_code(code);
  if (!row) {
    qv_err_arg(err, QV_SEV_ERROR, QV_CAT_FACTORY, qv::msg::kInvalidParameterFactoryCode, function,
               'd', code);
    return nullptr;
  }
  return qv_parameter_status_set(qv_parameter_new_parmlist(row, value, err), status);
}

qv_parameter *qv_parmlist_parameter_from_code(int code, qv_err *err) {
  // The default is looked up before the code is checked. For an unknown code that value is never
  // used, because from_code stops at the missing row.
  return from_code(code, qv_parmlist_default_from_code(code), QV_STATUS_CODE,
                   "qv_parmlist_parameter_from_code", err);
}

qv_parameter *qv_parmlist_parameter_from_code_value(int code, double value, qv_err *err) {
  return from_code(code, value, QV_STATUS_STRING, "qv_parmlist_parameter_from_code_value", err);
}

qv_parameter *qv_parmlist_parameter_from_name(const char *name, qv_err *err) {
  static constexpr const char *kFunction = "qv_parmlist_parameter_from_name";
  qv_err_clear(err);
  const qv_parmlist_entry *row = qv_parmlist_from_name(name);
  if (!row) {
    qv_err_arg(err, QV_SEV_ERROR, QV_CAT_ARGUMENT, qv::msg::kInvalidParameterName, kFunction, 's',
               name ? name : "");
    return nullptr;
  }
  // Built from the caller's name rather than the row's; the row supplies only the default value.
  // The constructor repeats the dataset check on that name.
  return qv_parameter_status_set(qv_parameter_new_errext(name, row->default_value, err),
                                 QV_STATUS_STRING);
}

double qv_parameter_value(const qv_parameter *parameter) {
  // 0.0 is also an ordinary value, so the result alone does not show that the object was invalid.
  return valid(parameter) ? parameter->value : 0.0;
}

int qv_parameter_value_set(qv_parameter *parameter, double value) {
  if (!valid(parameter)) return 0;
  parameter->value = value;
  return 1;
}

int qv_parameter_name_set(qv_parameter *parameter, const char *name) {
  if (!valid(parameter) || !name || !qv::quotable(name)) return 0;
  char cut[QV_NAME_SIZE];
  qv_strncpy(cut, name, QV_NAME_SIZE);
  // The cut name is judged because that is what gets stored. The old name stays in place until
  // every test has passed.
  if (!qv::dataset_name_is_safe(cut)) return 0;
  std::memcpy(parameter->base.hdr.name, cut, QV_NAME_SIZE);
  return 1;
}

void qv_parameter_set_orig_name(qv_parameter *parameter, const char *text) {
  if (valid(parameter)) qv::set_text(parameter->base.hdr.orig_name, QV_NAME_SIZE, text);
}

int qv_parameter_index(const qv_parameter *parameter) {
  if (!valid(parameter)) return -2;
  const qv_object_header &h = parameter->base.hdr;
  // A code of 1 or more decides by itself; with 0 or a negative code the name is looked up
  // instead.
  return h.code >= 1 ? qv_parmlist_index_from_code(h.code) : qv_parmlist_index_from_name(h.name);
}

int qv_parameter_index_from_code(int code) { return qv_parmlist_index_from_code(code); }

qv_parameter *qv_parameter_from_tokens(const qv_objstring_tokens *tokens, const char *auth_name,
                                       int start, int *next, qv_err *err) {
  qv_err_clear(err);
  qv::clause c;
  // The clause needs three tokens: keyword, name and value. With start 5 the name is token 6, the
  // value token 7, and children are scanned from token 8.
  if (!qv::begin_clause(tokens, start, next, parameter_kind::keywords, 3, kReaderFunction, err, c))
    return nullptr;
  double value;
  if (!qv::kinds::read_value(c, 0, qv::msg::kMissingParameterValue, kReaderFunction, err, value))
    return nullptr;
  // The order matters: adopt_read below is told by index that 0 is the authority and 1 the display
  // name.
  qv::child_rule rules[] = {qv::authority_rule(), qv::dispname_rule()};
  if (!qv::scan_children(c, start + 3, rules, auth_name, kReaderFunction, err)) return nullptr;
  char name[QV_NAME_SIZE], orig[QV_NAME_SIZE];
  const char *library =
      qv::kinds::library_name(QV_TYPE_PARAMETER, c.token(start + 1), auth_name, name, orig);
  return qv::kinds::adopt_read(qv_parameter_new_errext(library, value, err), orig, rules, 0, 1);
}

}  // extern "C"
