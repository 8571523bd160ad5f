// Records about other objects: metadata (an object's area of use, extent
// and accuracy) and areainfo (the folder a coordinate system is listed
// in). Each names its object by a kind name and a code.
#include <cstring>
#include <string>

#include "objedit_data.h"
#include "qv/src/engine/runtime/message_codes.h"
#include "qv_string.h"

namespace qv::objedit {
namespace {

// Code, kind name, object name, six extent values, accuracy and area: 3 + 6 + 1 + 1 = 11.
constexpr int kMetadataFields = 11;
constexpr int kAreainfoFields = 4;
constexpr int kExtentCount = 6;  // xmin, ymin, xmax, ymax, prime meridian, unit factor

// The object's kind name as written: lower case.
std::string kind_name(uint32_t type) {
  // A type without a name gives an empty string, since a std::string must not be built from NULL.
  const char *name = qv_type_to_name(type);
  return name ? name : "";
}

std::string text16(const qv_char16 *text) {
  // A 16-bit unit takes at most three bytes in UTF-8, so this holds 256 units and the terminator.
  char utf8[256 * 3 + 1];
  qv_str_uni_to_utf8(utf8, text, sizeof utf8);
  return utf8;
}

}  // namespace

// A wrong field count ends the load at once, because the fixed indexes up to f[10] rely on it.
// Later faults only clear ok, so one pass reports each bad field; on -1 the row may already be
// partly filled.
int load_metadata(DataRow *row, uint32_t, const Fields *fields, const Place *place, qv_err *err) {
  const Fields &f = *fields;
  if (f.count() != kMetadataFields) {
    report_field_count(err, *place, f);
    return -1;
  }
  bool ok = true;
  auto &m = row->data.metadata;
  // The kind name is resolved before the code, although it follows it in the record, because the
  // code is checked against that kind.
  m.type = qv_name_to_type(f[1]);
  if (m.type == 0) {
    report(err, *place, msg::kObjeditObjectName, f[1]);
    ok = false;
  } else if (!code_of_kind(f[0], m.type, &m.code)) {
    report(err, *place, msg::kObjeditCodeRange, f[0]);
    ok = false;
  }
  copy_text(row->name, f[2], sizeof row->name);
  // The loop runs one step past the extent: i = 0..5 read f[3]..f[8] into the extent, and i = 6
  // reads f[9] into the accuracy.
  for (int i = 0; i <= kExtentCount; ++i) {
    double *target = i < kExtentCount ? &m.extent[i] : &m.accuracy;
    if (!parse_number(f[3 + i], target)) {
      report(err, *place, msg::kObjeditMissingValue, f[3 + i]);
      ok = false;
    }
  }
  if (!parse_integer(f[10], &m.area)) {
    report(err, *place, msg::kObjeditMissingValue, f[10]);
    ok = false;
  }
  return ok ? 0 : -1;
}

// Writes the fields in the order load_metadata reads them. The kind argument gives the record's
// own prefix, while m.type is the kind of the object described.
int save_metadata(FILE *file, const DataRow *row, uint32_t kind, uint32_t options) {
  const auto &m = row->data.metadata;
  const char *sep = field_separator(options);
  std::string record = kind_prefix(kind, options) + code_text(m.type, m.code, options);
  record += sep + kind_name(m.type) + sep + quoted(row->name, sizeof row->name);
  // The corners of the extent share their lines.
  record += sep + number(m.extent[0]) + ", " + number(m.extent[1]);
  record += sep + number(m.extent[2]) + ", " + number(m.extent[3]);
  record += sep + number(m.extent[4]) + sep + number(m.extent[5]) + sep + number(m.accuracy);
  record += sep + std::to_string(m.area);
  return put_record(file, record + record_end(options));
}

int load_areainfo(DataRow *row, uint32_t, const Fields *fields, const Place *place, qv_err *err) {
  const Fields &f = *fields;
  if (f.count() != kAreainfoFields) {
    report_field_count(err, *place, f);
    return -1;
  }
  bool ok = true;
  auto &a = row->data.areainfo;
  a.type = qv_name_to_type(f[1]);
  // Only these three kinds are accepted; any other kind name is reported before its code is looked
  // at.
  if (a.type != QV_TYPE_GEOGCS && a.type != QV_TYPE_PROJCS && a.type != QV_TYPE_VERTCS) {
    report(err, *place, msg::kObjeditCoordsysType, f[1]);
    ok = false;
  } else if (!code_of_kind(f[0], a.type, &a.code)) {
    report(err, *place, msg::kObjeditCodeRange, f[0]);
    ok = false;
  }
  copy_text(row->name, f[2], sizeof row->name);
  // The name is kept twice, in row->name and here as 16-bit text, which is the copy save_areainfo
  // writes. The size passed is in units, not bytes.
  copy_text16(a.name, f[2], sizeof a.name / sizeof a.name[0]);
  copy_text16(a.folder, f[3], sizeof a.folder / sizeof a.folder[0]);
  return ok ? 0 : -1;
}

int save_areainfo(FILE *file, const DataRow *row, uint32_t kind, uint32_t options) {
  const auto &a = row->data.areainfo;
  const char *sep = field_separator(options);
  const std::string name = text16(a.name), folder = text16(a.folder);
  std::string record = kind_prefix(kind, options) + code_text(a.type, a.code, options);
  record += sep + quoted(kind_name(a.type).c_str(), QV_DB_NAME_SIZE);
  record += sep + quoted(name.c_str(), name.size()) + sep + quoted(folder.c_str(), folder.size());
  return put_record(file, record + record_end(options));
}

}  // namespace qv::objedit
