// Message codes the parameter, projection, method and geographic
// transformation kinds and the algorithm checks report.
#ifndef QV_KINDS_ALGORITHM_MESSAGES_H
#define QV_KINDS_ALGORITHM_MESSAGES_H

namespace qv::msg {

// Gives names to the integer message codes of several kinds, with no logic or state; being inline
// constexpr, they can be included in many source files without clashing at link time, and no two
// of them share a number.
inline constexpr int kInvalidMethodFactoryCode = 215;
inline constexpr int kInvalidProjectionFactoryCode = 217;
inline constexpr int kInvalidParameterFactoryCode = 218;
inline constexpr int kInvalidMethodName = 305;
inline constexpr int kInvalidParameterName = 308;
inline constexpr int kInvalidProjectionName = 309;
inline constexpr int kNullParametersArray = 330;
inline constexpr int kInvalidGeogcs1 = 332;
inline constexpr int kInvalidGeogcs2 = 333;
inline constexpr int kInvalidMethod = 335;
inline constexpr int kNullForwardOrInverse = 340;
inline constexpr int kMissingParameter = 347;
inline constexpr int kInvalidProjectionCode = 349;
inline constexpr int kInvalidMethodCode = 350;
inline constexpr int kInvalidVtmethodCode = 351;

// A name added here must not repeat one that another header puts in qv::msg, since a source file
// including both would fail to compile on the redefinition.
inline constexpr int kDuplicateGeogcs = 406;
inline constexpr int kDuplicateMethod = 410;
inline constexpr int kDuplicateParameter = 411;
inline constexpr int kInvalidParameterNameInText = 423;
inline constexpr int kParameterNotValidForObject = 424;
inline constexpr int kMissingGeogcs1 = 434;
inline constexpr int kMissingGeogcs2 = 435;
inline constexpr int kMissingMethod = 439;
inline constexpr int kMissingParameterValue = 450;
inline constexpr int kDuplicateMetadata = 472;

}  // namespace qv::msg

#endif
