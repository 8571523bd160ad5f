// The parameter registry: every parameter the algorithms know, with the slot
// its value takes in an owner's 16 parameter slots, its default, and the
// kinds of owner that may hold it.
#include <cstring>

#include "qv/src/engine/kinds/parameter_kind.h"
#include "qv/src/engine/objects/algorithm_identity.h"
#include "qv/src/engine/objects/parameter_codes.h"
#include "qv/src/engine/objects/registry_lookup.h"
#include "qv/src/engine/runtime/object_family.h"
#include "qv_registry.h"
#include "qv_string.h"

namespace {

using namespace qv::parm;

// Answers questions about parameters from one constant table. A code is found by scanning the
// rows, a name through an index built on first use, and a name without a row of its own may still
// match the dataset prefix. The slot and default queries wrap these lookups, and the set_code
// functions copy a found row's identity into a parameter object.
constexpr int32_t kPcs = QV_PARM_USE_PROJCS;
constexpr int32_t kVcs = QV_PARM_USE_VERTCS;
constexpr int32_t kGtf = QV_PARM_USE_GEOGTRAN;
constexpr int32_t kVtf = QV_PARM_USE_VERTTRAN;

// Arguments follow the member order of qv_parmlist_entry, with the authority pair inserted after
// the code, so every row built this way carries the same authority.
#define ROW(code, name, dflt, slot, usage) \
  { code, QV_MAKER_AUTHORITY, QV_MAKER_AUTHORITY_VERSION, name, dflt, slot, usage }

// Grid-file parameters are named "Dataset_<file>"; such names find this row.
constexpr char kDatasetPrefix[] = "dataset_";
// sizeof counts the terminating zero: 9 bytes, so the prefix length is 8.
constexpr size_t kDatasetPrefixLength = sizeof kDatasetPrefix - 1;

}  // namespace

extern "C" {

// Slots are meaningful per kind of owner: slot 0 is False_Easting for kPcs and Vertical_Shift for
// kVcs. Rows may share a slot within a kind, but parameters used by one method need different
// ones. Methods read values by slot number, so moving a slot here also means changing the code
// that reads it, such as the slot enum of Vertical_Offset_and_Slope. The final row with code 0
// ends the scan by code.
const qv_parmlist_entry qv_parmlist_tbl[QV_PARMLIST_COUNT + 1] = {
    ROW(kFalseEasting, "False_Easting", 0.0, 0, kPcs),
    ROW(kFalseNorthing, "False_Northing", 0.0, 1, kPcs),
    ROW(kScaleFactor, "Scale_Factor", 1.0, 5, kPcs),
    ROW(kAzimuth, "Azimuth", 45.0, 7, kPcs),
    ROW(kHeight, "Height", 0.0, 15, kPcs),
    ROW(kVerticalShift, "Vertical_Shift", 0.0, 0, kVcs),
    ROW(kDirection, "Direction", 1.0, 1, kVcs),
    ROW(kCentralMeridian, "Central_Meridian", 0.0, 2, kPcs),
    ROW(kLongitudeOfOrigin, "Longitude_Of_Origin", 0.0, 2, kPcs),
    ROW(kLongitudeOfCenter, "Longitude_Of_Center", -75.0, 10, kPcs),
    ROW(kLongitudeOf1stPoint, "Longitude_Of_1st_Point", 0.0, 8, kPcs),
    ROW(kLongitudeOf2ndPoint, "Longitude_Of_2nd_Point", 60.0, 9, kPcs),
    ROW(kCentralParallel, "Central_Parallel", 0.0, 6, kPcs),
    ROW(kLatitudeOfOrigin, "Latitude_Of_Origin", 0.0, 6, kPcs),
    ROW(kLatitudeOfCenter, "Latitude_Of_Center", 40.0, 11, kPcs),
    ROW(kLatitudeOf1stPoint, "Latitude_Of_1st_Point", 0.0, 3, kPcs),
    ROW(kLatitudeOf2ndPoint, "Latitude_Of_2nd_Point", 60.0, 4, kPcs),
    ROW(kStandardParallel1, "Standard_Parallel_1", 60.0, 3, kPcs),
    ROW(kStandardParallel2, "Standard_Parallel_2", 60.0, 4, kPcs),
    ROW(kPseudoStandardParallel1, "Pseudo_Standard_Parallel_1", 60.0, 3, kPcs),
    ROW(kAuxiliarySphereType, "Auxiliary_Sphere_Type", 0.0, 12, kPcs),
    ROW(kOption, "Option", 0.0, 15, kPcs),
    ROW(kXScale, "X_Scale", 1.0, 12, kPcs),
    ROW(kYScale, "Y_Scale", 1.0, 13, kPcs),
    ROW(kXYPlaneRotation, "XY_Plane_Rotation", 0.0, 14, kPcs),
    ROW(kXAxisTranslation, "X_Axis_Translation", 0.0, 0, kGtf),
    ROW(kYAxisTranslation, "Y_Axis_Translation", 0.0, 1, kGtf),
    ROW(kZAxisTranslation, "Z_Axis_Translation", 0.0, 2, kGtf),
    ROW(kXAxisRotation, "X_Axis_Rotation", 0.0, 3, kGtf),
    ROW(kYAxisRotation, "Y_Axis_Rotation", 0.0, 4, kGtf),
    ROW(kZAxisRotation, "Z_Axis_Rotation", 0.0, 5, kGtf),
    ROW(kScaleDifference, "Scale_Difference", 0.0, 6, kGtf),
    ROW(kDataset, "Dataset_", 0.0, QV_PARM_DATASET_SLOT, kGtf | kVtf),
    ROW(kXCoordinateOfRotationOrigin, "X_Coordinate_of_Rotation_Origin", 0.0, 7, kGtf),
    ROW(kYCoordinateOfRotationOrigin, "Y_Coordinate_of_Rotation_Origin", 0.0, 8, kGtf),
    ROW(kZCoordinateOfRotationOrigin, "Z_Coordinate_of_Rotation_Origin", 0.0, 9, kGtf),
    ROW(kLongitudeOffset, "Longitude_Offset", 0.0, 10, kGtf),
    ROW(kLatitudeOffset, "Latitude_Offset", 0.0, 11, kGtf),
    ROW(kVerticalOffset, "Vertical_Offset", 0.0, 0, kVtf),
    ROW(kLatitudeOfEvaluation, "Latitude_Of_Evaluation", 0.0, 6, kVtf),
    ROW(kLongitudeOfEvaluation, "Longitude_Of_Evaluation", 0.0, 2, kVtf),
    ROW(kInclinationNorth, "Inclination_North", 0.0, 13, kVtf),
    ROW(kInclinationEast, "Inclination_East", 0.0, 14, kVtf),
    ROW(kInterpolationType, "Interpolation_Type", 0.0, 12, kVtf),
    {0, nullptr, nullptr, nullptr, 0.0, 0, 0},
};

// Leaves out the closing row.
const int qv_parmlist_tbl_cnt = QV_PARMLIST_COUNT;

const qv_parmlist_entry *qv_parmlist_from_code(int code) {
  // Code 0 stops the loop before it is compared, so asking for 0 gives nullptr and not the closing
  // row.
  for (const qv_parmlist_entry *row = qv_parmlist_tbl; row->code != 0; ++row)
    if (row->code == code) return row;
  return nullptr;
}

}  // extern "C"

namespace qv::registry {

const qv_parmlist_entry *parmlist_exact_name(const char *name) {
  auto name_of = [](int i) { return qv_parmlist_tbl[i].name; };
  // Built once, on the first call; the language makes concurrent first calls wait for it. It can
  // be kept for good because the table is constant.
  static const name_index<QV_PARMLIST_COUNT> index(name_of);
  int row = index.find(name, name_of);
  return row < 0 ? nullptr : &qv_parmlist_tbl[row];
}

// Takes the result of an exact lookup the caller has already made, so that the index is not
// searched twice; the prefix rule applies when that result is null.
const qv_parmlist_entry *parmlist_from_name(const char *name, const qv_parmlist_entry *exact) {
  if (exact) return exact;
  // The bare prefix, 8 characters, is refused here as well: it has no file part, and its row is
  // reached by the exact lookup.
  if (!name || std::strlen(name) <= kDatasetPrefixLength) return nullptr;
  // The first 8 characters are copied out and terminated so that the file part stays out of the
  // comparison: "Dataset_abc" is compared as "Dataset_".
  char head[kDatasetPrefixLength + 1];
  std::memcpy(head, name, kDatasetPrefixLength);
  head[kDatasetPrefixLength] = 0;
  return qv_strcmp_i(head, kDatasetPrefix) == 0 ? qv_parmlist_from_code(kDataset) : nullptr;
}

// Overwrites code, dbid and authority but leaves the object's name alone. The same pointer comes
// back in every case, so the return value does not tell whether anything was set.
qv_parameter *parmlist_set_code(qv_parameter *parameter, const qv_parmlist_entry *exact) {
  // The type check must precede the cast to the header.
  if (!exact || !qv::has_type(parameter, QV_TYPE_PARAMETER)) return parameter;
  auto *header = reinterpret_cast<qv_object_header *>(parameter);
  header->code = exact->code;
  header->dbid = 0;
  qv::set_text(header->auth_name, sizeof header->auth_name, exact->auth_name);
  qv::set_text(header->auth_version, sizeof header->auth_version, exact->auth_version);
  return parameter;
}

}  // namespace qv::registry

extern "C" {

const qv_parmlist_entry *qv_parmlist_from_name(const char *name) {
  return qv::registry::parmlist_from_name(name, qv::registry::parmlist_exact_name(name));
}

// Returns -1 for an unknown code, because 0 is a real slot.
int qv_parmlist_index_from_code(int code) {
  const qv_parmlist_entry *row = qv_parmlist_from_code(code);
  return row ? row->slot : -1;
}

int qv_parmlist_index_from_name(const char *name) {
  const qv_parmlist_entry *row = qv_parmlist_from_name(name);
  return row ? row->slot : -1;
}

// An unknown code gives 0.0, which is also the default of many rows; use qv_parmlist_from_code to
// tell the two apart.
double qv_parmlist_default_from_code(int code) {
  const qv_parmlist_entry *row = qv_parmlist_from_code(code);
  return row ? row->default_value : 0.0;
}

// Skips the prefix rule, unlike the slot lookup by name. For a dataset file name the answer is the
// same, since that row's default is 0.0 too.
double qv_parmlist_default_from_name(const char *name) {
  const qv_parmlist_entry *row = qv::registry::parmlist_exact_name(name);
  return row ? row->default_value : 0.0;
}

// Uses the exact row alone, so a name that matches just by the dataset prefix leaves the parameter
// unchanged. The type is checked here first because the name is read from the header before the
// inner function makes its own check.
qv_parameter *qv_parmlist_set_code(qv_parameter *parameter) {
  if (!qv::has_type(parameter, QV_TYPE_PARAMETER)) return parameter;
  const char *name = reinterpret_cast<const qv_object_header *>(parameter)->name;
  return qv::registry::parmlist_set_code(parameter, qv::registry::parmlist_exact_name(name));
}

int qv_parmlist_count(void) { return QV_PARMLIST_COUNT; }

}  // extern "C"
