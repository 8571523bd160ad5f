// Metadata: extent of use, accuracy and area-of-use code.
// METADATA["name", west, south, east, north, prime meridian, radians per
//          unit, accuracy, area code, AUTHORITY?]
#include <cstdlib>

#include "kind_support.h"
#include "qv_metadata.h"
#include "qv_units.h"

// Stores an area of use with its accuracy and area code, and converts it to and from a METADATA
// clause. The clause reader collects the numbers first, then the authority, and passes them to
// qv_metadata_new_errext, so objects from text and from callers meet the same checks. The extent
// is held by value, which leaves the record with nothing of its own to copy or free beyond the
// common part. The writer and the reader depend on the same fixed order of values.
struct qv_metadata {
  qv::object_common base;
  qv_gcs_extent extent;
  double accuracy;  // metres, >= 0
  int32_t areacode;
};

namespace {

using namespace qv::kinds;

constexpr const char *kNewFunction = "qv_metadata_new_errext";
constexpr const char *kReaderFunction = "qv_metadata_from_tokens";

constexpr unsigned kMembers = qv::kNameMember | qv::kOrigNameMember | qv::kDbidMember |
                              qv::kCodeMember | qv::kAuthorityMember;

// Name, six extent values, accuracy and area code follow the keyword.
constexpr int kClauseTokens = 1 + 9;

}  // namespace

struct metadata_kind {
  using record = qv_metadata;
  static constexpr uint32_t type_bit = QV_TYPE_METADATA;
  static constexpr unsigned members = kMembers;
  static constexpr const char *kind_name = "metadata";
  static constexpr const char *keywords[] = {"metadata"};

  // The record's own fields are plain values, so there is nothing to free here, and the copy step
  // below has nothing to clone.
  static void delete_children(record &) {}
  static bool copy_owned(record &) { return true; }
  // Names are compared without regard to case and the accuracy through doubles_equal, while the
  // area code must match exactly. The authority takes no part in this comparison.
  static bool equal(const record &a, const record &b) {
    return qv_strcmp_ci(a.base.hdr.name, b.base.hdr.name) == 0 &&
           qv_gcs_extent_eq(&a.extent, &b.extent) && qv::doubles_equal(a.accuracy, b.accuracy) &&
           a.areacode == b.areacode;
  }
  static record *from_tokens(const qv_objstring_tokens *t, const char *auth, int start, int *next,
                             qv_err *err) {
    return qv_metadata_from_tokens(t, auth, start, next, err);
  }
  // No synonyms for metadata: the library name is written.
  static void write(record &r, const char *auth, int flags, qv::wkt_out &out) {
    out.header("metadata", r.base.hdr.name);
    const qv_gcs_extent &e = r.extent;
    // This order is the one qv_metadata_from_tokens reads by position, so a change here needs the
    // same change there.
    for (double v : {e.xmin, e.ymin, e.xmax, e.ymax, e.primem, e.unit_factor, r.accuracy}) {
      out.character(',');
      out.number(v);
    }
    // Written even when it is 0, so the clause always carries all its positional values.
    out.character(',');
    out.integer(r.areacode);
    qv::family<metadata_kind>::write_tail(r, auth, flags, out);
  }
};

QV_DEFINE_KIND_CORE(metadata, metadata_kind)
QV_DEFINE_KIND_NAME(metadata, metadata_kind)
QV_DEFINE_KIND_ORIG_NAME(metadata, metadata_kind)
QV_DEFINE_KIND_DBID(metadata, metadata_kind)
QV_DEFINE_KIND_CODE(metadata, metadata_kind)
QV_DEFINE_KIND_AUTHORITY(metadata, metadata_kind)

namespace {
using family = qv::family<metadata_kind>;
}  // namespace

extern "C" {

qv_metadata *qv_metadata_new_errext(const char *name, const qv_gcs_extent *extent, double accuracy,
                                    int areacode, qv_err *err) {
  char cut[QV_NAME_SIZE];
  if (!qv::begin_construction(err, name, cut, kNewFunction)) return nullptr;
  if (!extent) {
    qv_err_set(err, QV_SEV_ERROR, QV_CAT_ARGUMENT, kMissingExtent, kNewFunction);
    return nullptr;
  }
  // Written as a negated test so that NaN is refused too: NaN >= 0 is false, whereas a test for
  // accuracy < 0 would let it through.
  if (!(accuracy >= 0)) {
    report_value(err, QV_CAT_ARGUMENT, kInvalidAccuracy, kNewFunction, accuracy);
    return nullptr;
  }
  auto *m = new_record<qv_metadata>(QV_TYPE_METADATA, cut, kNewFunction, err);
  if (!m) return nullptr;
  // The extent is copied, so the caller keeps its own and may change or release it afterwards.
  m->extent = *extent;
  m->accuracy = accuracy;
  m->areacode = areacode;
  return m;
}

qv_metadata *qv_metadata_new(const char *name, const qv_gcs_extent *extent, double accuracy,
                             int areacode) {
  return qv_metadata_new_errext(name, extent, accuracy, areacode, nullptr);
}

// Points into the record itself: it lasts only as long as the metadata does, and writing through
// it changes the object without the constructor's checks.
qv_gcs_extent *qv_metadata_gcs_extent_ptr(qv_metadata *m) {
  return family::valid(m) ? &m->extent : nullptr;
}

// The copying counterpart of the pointer above. An invalid object fills the buffer with zeros, so
// the caller never reads old contents.
qv_gcs_extent *qv_metadata_gcs_extent(const qv_metadata *m, qv_gcs_extent *buffer) {
  if (!buffer) return nullptr;
  *buffer = family::valid(m) ? m->extent : qv_gcs_extent{};
  return buffer;
}

double qv_metadata_accuracy(const qv_metadata *m) {
  return family::valid(m) ? m->accuracy : QV_METADATA_UNKNOWN_ACCURACY;
}

int qv_metadata_areacode(const qv_metadata *m) { return family::valid(m) ? m->areacode : 0; }

qv_metadata *qv_metadata_from_tokens(const qv_objstring_tokens *tokens, const char *auth_name,
                                     int start, int *next, qv_err *err) {
  qv_err_clear(err);
  qv::clause c;
  if (!qv::begin_clause(tokens, start, next, metadata_kind::keywords, kClauseTokens,
                        kReaderFunction, err, c))
    return nullptr;
  double values[6];
  // The six values stand at start + 2 to start + 7. Each must be a plain value, so that a keyword
  // opening a clause is not taken for a number.
  for (int k = 0; k < 6; ++k) {
    int i = start + 2 + k;
    if (!plain_value(c, i) || !qv::finite_number(c.token(i), values[k])) {
      qv_err_set(err, QV_SEV_ERROR, QV_CAT_TEXT, kInvalidObjectLevel, kReaderFunction);
      return nullptr;
    }
  }
  qv_gcs_extent extent{values[0], values[1], values[2],
                       values[3], values[4], qv_angunit_validate(values[5], nullptr)};
  // These defaults stay when the text ends after the six extent values or goes straight on to a
  // clause.
  double accuracy = QV_METADATA_UNKNOWN_ACCURACY;
  int areacode = 0;
  // Eight tokens lie before this point: the keyword, the name and the six values. The index moves
  // on only past optional values actually read, so it ends on the first child clause.
  int children = start + 8;
  if (plain_value(c, children)) {
    if (!qv::finite_number(c.token(children++), accuracy)) {
      qv_err_set(err, QV_SEV_ERROR, QV_CAT_TEXT, kInvalidObjectLevel, kReaderFunction);
      return nullptr;
    }
    // An area code is looked for only behind an accuracy, because position alone tells the two
    // apart. Text that does not begin with a number gives 0, as atoi does.
    if (plain_value(c, children)) areacode = std::atoi(c.token(children++));
  }
  // The authority is the only child, and its index 0 is what adopt_read is given below. If the
  // constructor refuses, for instance over a negative accuracy, adopt_read deletes the authority
  // that was read.
  qv::child_rule rules[] = {qv::authority_rule()};
  if (!qv::scan_children(c, children, rules, auth_name, kReaderFunction, err)) return nullptr;
  // The name is used as read: metadata has no synonyms.
  return adopt_read(qv_metadata_new_errext(c.token(start + 1), &extent, accuracy, areacode, err),
                    "", rules, 0, -1);
}

}  // extern "C"
