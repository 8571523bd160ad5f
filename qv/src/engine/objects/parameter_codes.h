// Codes of the parameter registry's rows, by name, for the tables and the
// algorithms that list which parameters they take.
#ifndef QV_OBJECTS_PARAMETER_CODES_H
#define QV_OBJECTS_PARAMETER_CODES_H

#include <cstdint>

namespace qv::parm {

// Fixes the number that identifies each parameter, shared by the methods' parameter lists and the
// rows of the parameter registry. Codes must be unique, since the registry's search returns the
// first match, and must not be 0, which ends that search. Being inline constexpr, they can
// initialize constant tables in many sources without duplicate definitions.
inline constexpr int32_t kFalseEasting = 100001;
inline constexpr int32_t kFalseNorthing = 100002;
inline constexpr int32_t kScaleFactor = 100003;
inline constexpr int32_t kAzimuth = 100004;
inline constexpr int32_t kHeight = 100005;
inline constexpr int32_t kVerticalShift = 100006;
inline constexpr int32_t kDirection = 100007;
// A code is not a slot: this one and kLongitudeOfOrigin are distinct codes whose registry rows
// both use slot 2, so one owner cannot keep separate values for them.
inline constexpr int32_t kCentralMeridian = 100010;
inline constexpr int32_t kLongitudeOfOrigin = 100011;
inline constexpr int32_t kLongitudeOfCenter = 100012;
inline constexpr int32_t kLongitudeOf1stPoint = 100013;
inline constexpr int32_t kLongitudeOf2ndPoint = 100014;
inline constexpr int32_t kCentralParallel = 100020;
inline constexpr int32_t kLatitudeOfOrigin = 100021;
inline constexpr int32_t kLatitudeOfCenter = 100022;
inline constexpr int32_t kLatitudeOf1stPoint = 100023;
inline constexpr int32_t kLatitudeOf2ndPoint = 100024;
inline constexpr int32_t kStandardParallel1 = 100025;
inline constexpr int32_t kStandardParallel2 = 100026;
inline constexpr int32_t kPseudoStandardParallel1 = 100027;
inline constexpr int32_t kAuxiliarySphereType = 100035;
inline constexpr int32_t kOption = 100036;
inline constexpr int32_t kXScale = 100037;
inline constexpr int32_t kYScale = 100038;
inline constexpr int32_t kXYPlaneRotation = 100039;
inline constexpr int32_t kXAxisTranslation = 100040;
inline constexpr int32_t kYAxisTranslation = 100041;
inline constexpr int32_t kZAxisTranslation = 100042;
inline constexpr int32_t kXAxisRotation = 100043;
inline constexpr int32_t kYAxisRotation = 100044;
inline constexpr int32_t kZAxisRotation = 100045;
inline constexpr int32_t kScaleDifference = 100046;
// Stands for a whole family of names: a name starting with the dataset prefix resolves to this
// code.
inline constexpr int32_t kDataset = 100047;
inline constexpr int32_t kXCoordinateOfRotationOrigin = 100048;
inline constexpr int32_t kYCoordinateOfRotationOrigin = 100049;
inline constexpr int32_t kZCoordinateOfRotationOrigin = 100050;
inline constexpr int32_t kLongitudeOffset = 100051;
inline constexpr int32_t kLatitudeOffset = 100052;
// Shares slot 0 with kVerticalShift, but its row is for vertical transformations, while that one
// is for vertical coordinate systems.
inline constexpr int32_t kVerticalOffset = 100060;
inline constexpr int32_t kLatitudeOfEvaluation = 100061;
inline constexpr int32_t kLongitudeOfEvaluation = 100062;
inline constexpr int32_t kInclinationNorth = 100063;
inline constexpr int32_t kInclinationEast = 100064;
inline constexpr int32_t kInterpolationType = 100065;

}  // namespace qv::parm

#endif
