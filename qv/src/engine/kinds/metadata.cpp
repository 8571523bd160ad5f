// Metadata: extent of use, accuracy and area-of-use code.
#include "kind_support.h"
#include "qv_metadata.h"

struct qv_metadata {
  qv::object_common base;
  qv_gcs_extent extent;
  double accuracy;  // metres, >= 0
  int32_t areacode;
};

namespace {

using namespace qv::kinds;

constexpr const char *kNewFunction = "qv_metadata_new_errext";

struct metadata_kind {
  using record = qv_metadata;
  static constexpr uint32_t type_bit = QV_TYPE_METADATA;
  static constexpr unsigned members = kLeafMembers;
  static void delete_children(record &) {}
  static record *clone_body(const record &r) {
    return qv_metadata_new(r.base.hdr.name, &r.extent, r.accuracy, r.areacode);
  }
  static bool equal(const record &a, const record &b) {
    return qv_strcmp_ci(a.base.hdr.name, b.base.hdr.name) == 0 && qv_gcs_extent_eq(&a.extent, &b.extent) &&
           qv::doubles_equal(a.accuracy, b.accuracy) && a.areacode == b.areacode;
  }
};

using family = qv::family<metadata_kind>;

}  // namespace

QV_DEFINE_KIND_HEADER_OPS(metadata, metadata_kind)

extern "C" {

qv_metadata *qv_metadata_new_errext(const char *name, const qv_gcs_extent *extent, double accuracy, int areacode,
                                    qv_err *err) {
  err_clear(err);
  name = constructor_name(name, err);
  if (!extent) {
    report(err, kError, kArgument, kMissingExtent, kNewFunction);
    return nullptr;
  }
  if (!(accuracy >= 0)) {
    report_value(err, kError, kArgument, kInvalidAccuracy, kNewFunction, accuracy);
    return nullptr;
  }
  auto *m = new_record<qv_metadata>(QV_TYPE_METADATA, name, kNewFunction, err);
  if (!m) return nullptr;
  m->extent = *extent;
  m->accuracy = accuracy;
  m->areacode = areacode;
  return m;
}

qv_metadata *qv_metadata_new(const char *name, const qv_gcs_extent *extent, double accuracy, int areacode) {
  return qv_metadata_new_errext(name, extent, accuracy, areacode, nullptr);
}

qv_gcs_extent *qv_metadata_gcs_extent_ptr(qv_metadata *m) { return family::valid(m) ? &m->extent : nullptr; }

qv_gcs_extent *qv_metadata_gcs_extent(const qv_metadata *m, qv_gcs_extent *buffer) {
  if (!buffer) return nullptr;
  *buffer = family::valid(m) ? m->extent : qv_gcs_extent{};
  return buffer;
}

double qv_metadata_accuracy(const qv_metadata *m) {
  return family::valid(m) ? m->accuracy : QV_METADATA_UNKNOWN_ACCURACY;
}

int qv_metadata_areacode(const qv_metadata *m) { return family::valid(m) ? m->areacode : 0; }

}  // extern "C"
