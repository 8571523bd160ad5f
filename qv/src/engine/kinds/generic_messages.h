// Message codes the vertical transformation and method, geocentric CS,
// parametric method, coefficient array and adjusted CS kinds and the
// any-kind readers report.
#ifndef QV_KINDS_GENERIC_MESSAGES_H
#define QV_KINDS_GENERIC_MESSAGES_H

namespace qv::gmsg {

// Gives names to the numeric codes that readers and constructors pass to the error object. The
// codes fall into two blocks, each in ascending order: 216 to 351 for values, names, codes and
// arguments that are refused, and 402 to 472 for faults in how the parts of a definition fit
// together, such as a duplicate or missing clause. No number is used twice, so a code alone
// identifies its message.
inline constexpr int kInvalidHtmethodFactoryCode = 216;
inline constexpr int kInvalidVtmethodFactoryCode = 222;
inline constexpr int kInvalidHtmethodName = 306;
inline constexpr int kInvalidVtmethodName = 307;
inline constexpr int kInvalidArrayCount = 310;
inline constexpr int kInvalidCoordsysType = 312;
inline constexpr int kInvalidLinunit = 323;
inline constexpr int kInvalidUnit = 324;
inline constexpr int kInvalidArray = 325;
inline constexpr int kInvalidValues = 326;
inline constexpr int kNullParameters = 330;
inline constexpr int kInvalidGeogcs = 331;
inline constexpr int kInvalidHtmethod = 336;
inline constexpr int kInvalidCoordsys = 338;
inline constexpr int kNullForwardOrInverse = 340;
// The first and second vertical CS have separate codes, so a report says which of the two was
// refused.
inline constexpr int kInvalidVertcs1 = 341;
inline constexpr int kInvalidVertcs2 = 342;
inline constexpr int kInvalidVtmethod = 343;
inline constexpr int kInvalidVtmethodCode = 351;

inline constexpr int kDuplicateArray = 402;
inline constexpr int kDuplicateCoordsys = 404;
inline constexpr int kDuplicateGeogcs = 406;
inline constexpr int kDuplicateHtmethod = 407;
inline constexpr int kDuplicateLinunit = 409;
inline constexpr int kDuplicateParameter = 411;
inline constexpr int kDuplicateUnit = 416;
inline constexpr int kDuplicateVtmethod = 417;
inline constexpr int kDuplicateVertcs = 418;
inline constexpr int kInvalidParameterName = 423;
inline constexpr int kParameterNotForObject = 424;
inline constexpr int kArrayCountMismatch = 425;
inline constexpr int kInvalidObjectType = 426;
inline constexpr int kMissingArray = 428;
inline constexpr int kMissingCoordsys = 429;
inline constexpr int kMissingGeogcs = 433;
inline constexpr int kMissingHtmethod = 436;
inline constexpr int kMissingLinunit = 438;
// A missing vertical CS is also told apart by position, 443 for the first and 444 for the second,
// while a duplicate has the one code 418.
inline constexpr int kMissingVertcs1 = 443;
inline constexpr int kMissingVertcs2 = 444;
inline constexpr int kMissingVtmethod = 445;
inline constexpr int kMissingUnit = 446;
inline constexpr int kMissingArrayCount = 448;
inline constexpr int kUnrecognizedKeyword = 461;
inline constexpr int kDuplicateMetadata = 472;

}  // namespace qv::gmsg

#endif
