// Coefficient arrays: ARRAY["name",count,value 1,...,value count,DISPNAME].
#include <cstring>

#include "qv/src/engine/runtime/char_class.h"
#include "qv/src/engine/runtime/message_codes.h"
#include "qv/src/engine/runtime/object_family.h"
#include "qv_array.h"

// Keeps a named list of up to QV_ARRAY_MAX_VALUES doubles inside the record itself, and reads,
// writes, compares and edits it. The text reader checks the whole shape of a clause first, then
// scans for a display name, and builds the record through the same constructor that callers use.
// The count is fixed at construction: later edits can change the values and the name but not the
// length.
struct qv_array {
  qv::object_common base;  // authority and metadata stay NULL
  int32_t count;
  double values[QV_ARRAY_MAX_VALUES];
};

namespace {

constexpr const char *kNewFunction = "qv_array_new_errext";
constexpr const char *kReaderFunction = "qv_array_from_tokens";

// The count of a clause: the token's leading digits, saturated well above
// the 16 an array can hold so that a long digit string cannot overflow.
int leading_count(const char *token) {
  // Once count passes the limit, further digits are skipped but not added: "1234567" goes 1, 12,
  // 123 and stays there, which is still too large to be accepted. No leading digit gives 0.
  int count = 0;
  for (; qv::is_digit(static_cast<unsigned char>(*token)); ++token)
    if (count <= QV_ARRAY_MAX_VALUES) count = count * 10 + (*token - '0');
  return count;
}

}  // namespace

struct array_kind {
  using record = qv_array;
  static constexpr uint32_t type_bit = QV_TYPE_ARRAY;
  static constexpr unsigned members = qv::kNameMember | qv::kDbidMember | qv::kDispnameMember;
  static constexpr const char *kind_name = "array";
  static constexpr const char *keywords[] = {"array"};

  // The values lie within the record, so there is nothing further to free or to clone.
  static void delete_children(record &) {}
  static bool copy_owned(record &) { return true; }
  static bool equal(const record &a, const record &b) {
    // Counts are compared before the values, so the loop stays within the used slots of both
    // arrays.
    if (qv_strcmp_ci(a.base.hdr.name, b.base.hdr.name) != 0 || a.count != b.count) return false;
    for (int i = 0; i < a.count; ++i)
      if (!qv::doubles_equal(a.values[i], b.values[i])) return false;
    return true;
  }
  static record *from_tokens(const qv_objstring_tokens *t, const char *auth, int start, int *next, qv_err *err) {
    return qv_array_from_tokens(t, auth, start, next, err);
  }
  // The stored name always: arrays have no synonyms and no authority.
  static void write(record &r, const char *, int flags, qv::wkt_out &out) {
    out.header("array", r.base.hdr.name);
    out.character(',');
    out.integer(r.count);
    for (int i = 0; i < r.count; ++i) {
      out.character(',');
      out.number(r.values[i]);
    }
    qv::family<array_kind>::write_tail(r, nullptr, flags, out);
  }
};

QV_DEFINE_KIND_CORE(array, array_kind)
QV_DEFINE_KIND_NAME(array, array_kind)
QV_DEFINE_KIND_DBID(array, array_kind)
QV_DEFINE_KIND_DISPNAME(array, array_kind)

namespace {
using family = qv::family<array_kind>;
}

extern "C" {

qv_array *qv_array_new(const char *name, int count, const double *values) {
  return qv_array_new_errext(name, count, values, nullptr);
}

qv_array *qv_array_new_errext(const char *name, int count, const double *values, qv_err *err) {
  char cut[QV_NAME_SIZE];
  if (!qv::begin_construction(err, name, cut, kNewFunction)) return nullptr;
  // The upper bound also protects the copy below, which writes count doubles into a fixed array.
  if (count < 1 || count > QV_ARRAY_MAX_VALUES) {
    qv_err_arg(err, QV_SEV_ERROR, QV_CAT_ARGUMENT, qv::msg::kInvalidArrayCount, kNewFunction, 'd', count);
    return nullptr;
  }
  if (!values) {
    qv_err_set(err, QV_SEV_ERROR, QV_CAT_ARGUMENT, qv::msg::kValuesArgument, kNewFunction);
    return nullptr;
  }
  auto *a = qv::allocate_record<qv_array>(QV_TYPE_ARRAY, cut);
  if (!a) {
    qv::report_no_memory(err, kNewFunction);
    return nullptr;
  }
  a->count = count;
  // The values are copied, so the caller keeps its own buffer and may reuse it at once.
  std::memcpy(a->values, values, sizeof(double) * static_cast<size_t>(count));
  return a;
}

int qv_array_num_values(const qv_array *array) { return family::valid(array) ? array->count : 0; }

// The pointer leads into the record, so writing through it changes the array directly, and it is
// valid only as long as the record lives.
double *qv_array_values_pointer(qv_array *array) { return family::valid(array) ? array->values : nullptr; }

void qv_array_values_copy(const qv_array *array, double *out) {
  if (!family::valid(array) || !out) return;
  // The full capacity is copied whatever the count, so out needs room for QV_ARRAY_MAX_VALUES
  // doubles even for an array of three.
  std::memcpy(out, array->values, sizeof array->values);  // the slots after count hold 0
}

int qv_array_values_set(qv_array *array, int count, const double *values) {
  // A count other than the stored one is refused, so the array cannot be resized here and the copy
  // stays in bounds.
  if (!family::valid(array) || !values || count != array->count) return 0;
  std::memcpy(array->values, values, sizeof(double) * static_cast<size_t>(count));
  return 1;
}

int qv_array_name_set(qv_array *array, const char *name) {
  if (!family::valid(array)) return 0;
  // Null is taken as an empty name. A name that cannot be quoted is refused with the old one left
  // in place, as it could not be written out as text.
  if (!name) name = "";
  if (!qv::quotable(name)) return 0;
  qv::set_text(array->base.hdr.name, sizeof array->base.hdr.name, name);
  return 1;
}

// The clause holds exactly the count and count plain values; the display
// name the writer appends may follow them.
qv_array *qv_array_from_tokens(const qv_objstring_tokens *tokens, const char *auth_name, int start, int *next,
                               qv_err *err) {
  qv_err_clear(err);
  qv::clause c;
  if (!qv::begin_clause(tokens, start, next, array_kind::keywords, 3, kReaderFunction, err, c)) return nullptr;
  const int count_index = start + 2;
  if (!c.direct(count_index)) {
    qv_err_set(err, QV_SEV_ERROR, QV_CAT_TEXT, qv::msg::kMissingArrayCount, kReaderFunction);
    return nullptr;
  }
  const int count = leading_count(c.token(count_index));
  // Too large a count fails before the loop, which would otherwise write past the end of values.
  bool shape_ok = count <= QV_ARRAY_MAX_VALUES;
  int i = count_index + 1;
  double values[QV_ARRAY_MAX_VALUES] = {};
  for (int k = 0; shape_ok && k < count; ++k, ++i) {
    // The clause_end test demands a single token, so a nested clause cannot stand in for a number.
    shape_ok = c.direct(i) && qv::clause_end(tokens, i) == i + 1 && qv::finite_number(c.token(i), values[k]);
  }
  // Anything left after the values must be a DISPNAME clause, and clause_end steps over its
  // contents. With a count of 2 and the values 1, 2, 3, the token 3 is met here and the clause is
  // refused.
  for (int j = i; shape_ok && j < c.end; j = qv::clause_end(tokens, j))
    shape_ok = c.direct(j) && qv_strcmp_ci(c.token(j), "dispname") == 0;
  if (!shape_ok) {
    qv_err_arg(err, QV_SEV_ERROR, QV_CAT_TEXT, qv::msg::kArrayCountMismatch, kReaderFunction, 'd', count);
    return nullptr;
  }
  qv::child_rule rules[] = {qv::dispname_rule()};
  if (!qv::scan_children(c, i, rules, auth_name, kReaderFunction, err)) return nullptr;
  auto *dispname = static_cast<qv_dispname *>(rules[0].object);
  // A count of 0 with no values passes the shape checks and is refused here by the constructor's
  // range test.
  qv_array *a = qv_array_new_errext(c.token(start + 1), count, values, err);
  if (!a) {
    qv_dispname_del(dispname);
    return nullptr;
  }
  qv::finish_read(a->base, "", nullptr, dispname);
  return a;
}

}  // extern "C"
