// Names of the message codes the engine reports beyond the public ones of
// qv_err.h; each code's text is its row of the message table
// (messages_en.cpp). One list, so that the enumeration and the check that
// every name has a text cannot drift apart.
#ifndef QV_RUNTIME_MESSAGE_CODES_H
#define QV_RUNTIME_MESSAGE_CODES_H

#include "qv_err.h"

// Holds one row per engine code and leaves what a row turns into to the macro passed as X. The
// list is expanded twice below: once into enumerators carrying their values, once into the tail of
// an array that starts with the public codes. A new row therefore reaches both without further
// edits. Rows are grouped, not sorted by value (101, 103, 133, 111 come first), and the array
// keeps that order, so a binary search over it would miss entries. Each row needs its trailing
// backslash, and the closing comment row lets the last entry keep one too.
#define QV_ENGINE_MESSAGE_CODES(X)      \
  X(kObjeditCodeRange, 101)             \
  X(kObjeditFieldCount, 103)            \
  X(kObjeditNameTooLong, 133)           \
  X(kObjeditAxis, 111)                  \
  X(kObjeditFlattening, 112)            \
  X(kObjeditUnitFactor, 113)            \
  X(kObjeditLongitude, 114)             \
  X(kObjeditWrongUnit, 124)             \
  X(kObjeditDuplicateName, 129)         \
  X(kInvalidDatumFactoryCode, 206)      \
  X(kInvalidAngunitFactoryCode, 211)    \
  X(kInvalidPrimemFactoryCode, 213)     \
  X(kInvalidSpheroidFactoryCode, 214)   \
  X(kObjeditInvalidStatus, 134)         \
  X(kObjeditDuplicateCode, 102)         \
  X(kObjeditObjectName, 104)            \
  X(kObjeditDuplicateParameter, 107)    \
  X(kObjeditParameterCount, 109)        \
  X(kObjeditParameterForObject, 110)    \
  X(kObjeditCoordsysType, 115)          \
  X(kObjeditMissingValue, 116)          \
  X(kObjeditMissingDirection, 119)      \
  X(kObjeditMissingVerticalShift, 120)  \
  X(kObjeditMissingUnit, 121)           \
  X(kObjeditMissingParts, 122)          \
  X(kObjeditMissingCoordsys, 123)       \
  X(kObjeditEmptyDirectory, 125)        \
  X(kObjeditDirectoryTooLong, 126)      \
  X(kObjeditNotDirectory, 127)          \
  X(kObjeditDuplicateTranParameter, 128) \
  X(kObjeditDuplicateUnit, 130)         \
  X(kObjeditCodeNotFound, 131)          \
  X(kInvalidGeogcsFactoryCode, 203)     \
  X(kInvalidVertcsFactoryCode, 205)     \
  X(kInvalidHvdatumFactoryCode, 208)    \
  X(kInvalidLinunitFactoryCode, 212)    \
  X(kInvalidCoordsysFactoryCode, 219)   \
  X(kInvalidVertcs1FactoryCode, 220)    \
  X(kInvalidVertcs2FactoryCode, 221)    \
  X(kDatabaseError, 501)                \
                                        \
  X(kInvalidMethodFactoryCode, 215)     \
  X(kInvalidHtmethodFactoryCode, 216)   \
  X(kInvalidProjectionFactoryCode, 217) \
  X(kInvalidParameterFactoryCode, 218)  \
  X(kInvalidVtmethodFactoryCode, 222)   \
                                        \
  X(kLongitudeArgument, 301)            \
  X(kAxisArgument, 302)                 \
  X(kFlatteningArgument, 303)           \
  X(kUnitFactorArgument, 304)           \
  X(kInvalidMethodName, 305)            \
  X(kInvalidHtmethodName, 306)          \
  X(kInvalidVtmethodName, 307)          \
  X(kInvalidParameterName, 308)         \
  X(kInvalidProjectionName, 309)        \
  X(kInvalidArrayCount, 310)            \
  X(kInvalidCoordsysType, 312)          \
  X(kVdatumNameArgument, 321)           \
  X(kAngunitArgument, 322)              \
  X(kLinunitArgument, 323)              \
  X(kUnitArgument, 324)                 \
  X(kArrayArgument, 325)                \
  X(kValuesArgument, 326)               \
  X(kSpheroidArgument, 327)             \
  X(kProjectionArgument, 328)           \
  X(kPrimemArgument, 329)               \
  X(kParametersArgument, 330)           \
  X(kGeogcsArgument, 331)               \
  X(kGeogcs1Argument, 332)              \
  X(kGeogcs2Argument, 333)              \
  X(kDatumArgument, 334)                \
  X(kMethodArgument, 335)               \
  X(kHtmethodArgument, 336)             \
  X(kHvdatumArgument, 337)              \
  X(kCoordsysArgument, 338)             \
  X(kPartsArgument, 339)                \
  X(kNullForwardOrInverse, 340)         \
  X(kVertcs1Argument, 341)              \
  X(kVertcs2Argument, 342)              \
  X(kVtmethodArgument, 343)             \
  X(kMissingParameter, 347)             \
  X(kInvalidProjectionCode, 349)        \
  X(kInvalidMethodCode, 350)            \
  X(kInvalidVtmethodCode, 351)          \
  X(kInvalidAccuracy, 352)              \
  X(kMissingExtent, 353)                \
                                        \
  X(kDuplicateAngunit, 401)             \
  X(kDuplicateArray, 402)               \
  X(kDuplicateCoordsys, 404)            \
  X(kDuplicateDatum, 405)               \
  X(kDuplicateGeogcs, 406)              \
  X(kDuplicateHtmethod, 407)            \
  X(kDuplicateHvdatum, 408)             \
  X(kDuplicateLinunit, 409)             \
  X(kDuplicateMethod, 410)              \
  X(kDuplicateParameter, 411)           \
  X(kDuplicatePrimem, 412)              \
  X(kDuplicateProjection, 414)          \
  X(kDuplicateSpheroid, 415)            \
  X(kDuplicateUnit, 416)                \
  X(kDuplicateVtmethod, 417)            \
  X(kDuplicateVertcs, 418)              \
  X(kLongitudeInWkt, 419)               \
  X(kAxisInWkt, 420)                    \
  X(kFlatteningInWkt, 421)              \
  X(kUnitFactorInWkt, 422)              \
  X(kUnknownParameterName, 423)         \
  X(kParameterNotForObject, 424)        \
  X(kArrayCountMismatch, 425)           \
  X(kInvalidObjectType, 426)            \
  X(kMissingAngunit, 427)               \
  X(kMissingArray, 428)                 \
  X(kMissingCoordsys, 429)              \
  X(kMissingBothParts, 430)             \
  X(kMissingDatum, 431)                 \
  X(kMissingDirection, 432)             \
  X(kMissingGeogcs, 433)                \
  X(kMissingGeogcs1, 434)               \
  X(kMissingGeogcs2, 435)               \
  X(kMissingHtmethod, 436)              \
  X(kMissingHvdatum, 437)               \
  X(kMissingLinunit, 438)               \
  X(kMissingMethod, 439)                \
  X(kMissingPrimem, 440)                \
  X(kMissingProjection, 441)            \
  X(kMissingSpheroid, 442)              \
  X(kMissingVertcs1, 443)               \
  X(kMissingVertcs2, 444)               \
  X(kMissingVtmethod, 445)              \
  X(kMissingUnit, 446)                  \
  X(kMissingVerticalShift, 447)         \
  X(kMissingArrayCount, 448)            \
  X(kMissingLongitude, 449)             \
  X(kMissingParameterValue, 450)        \
  X(kMissingAxis, 451)                  \
  X(kMissingFlattening, 452)            \
  X(kMissingUnitFactor, 455)            \
  X(kInvalidObjectLevel, 460)           \
  X(kUnrecognizedKeyword, 461)          \
  X(kDuplicateMetadata, 472)            \
                                        \
  X(kDatabaseReadOnly, 502)             \
  X(kNullObjectPointer, 504)            \
  X(kInvalidCodeValue, 505)             \
  X(kInvalidDatabaseId, 506)            \
  X(kDatabaseDisabled, 507)             \
  X(kEntryPointNotFound, 508)           \
  X(kCannotLoadLibrary, 510)            \
  X(kNullRoutineVector, 511)            \
                                        \
  X(kMissingExtentValue, 471)           \
  X(kMissingAuthorityCode, 473)         \
  X(kMissingAuthorityName, 474)         \
  X(kNullString, 601)                   \
  X(kInvalidString, 602)                \
  X(kInvalidType, 603)                  \
  X(kInvalidParameter, 604)             \
  /* end */

namespace qv::msg {

// The enumeration is unscoped so that its names stand directly in qv::msg and convert to int
// without a cast, which the int array below relies on and which lets a code be passed to an int
// parameter. A scoped enumeration would stop that array from compiling. The fixed int base gives
// the type the full range of int. Since each enumerator takes its value from its row, rows can be
// moved or inserted without renumbering the others; a move changes just the position in the array.
enum code : int {
// Turns one row into one enumerator: X(kObjeditCodeRange, 101) becomes "kObjeditCodeRange = 101,".
// The comma has to come from here because the rows carry none, and the one left after the last row
// is legal in an enumeration. The helper is needed just while the list is expanded, so it is
// undefined right after the use and cannot leak into the files that include this header. The array
// below defines its own helper, which keeps the name and drops the value.
#define QV_MESSAGE_CODE_ENUMERATOR(name, value) name = value,
  QV_ENGINE_MESSAGE_CODES(QV_MESSAGE_CODE_ENUMERATOR)
#undef QV_MESSAGE_CODE_ENUMERATOR
};

// Every code the library reports by name, public and engine codes alike.
inline constexpr int kNamedCodes[] = {QV_ERR_NO_MEMORY,
                                      QV_ERR_INVALID_AUTHORITY_CODE,
                                      QV_ERR_INVALID_AUTHORITY_NAME,
                                      QV_ERR_INVALID_DISPNAME,
                                      QV_ERR_NAME_TOO_LONG,
                                      QV_ERR_DUPLICATE_AUTHORITY,
                                      QV_ERR_NULL_WKT,
                                      QV_ERR_EMPTY_WKT,
                                      QV_ERR_EXPECTING_SEPARATOR,
                                      QV_ERR_INSUFFICIENT_TOKENS,
                                      QV_ERR_TOKEN_START_OUT_OF_RANGE,
                                      QV_ERR_MUST_START_WITH_LETTER,
                                      QV_ERR_MISSING_CLOSE,
                                      QV_ERR_NAME_NOT_FOUND,
                                      QV_ERR_KEYWORD_NOT_FOUND,
                                      QV_ERR_WKT_TOO_LONG,
                                      QV_ERR_TOO_MANY_TOKENS,
                                      QV_ERR_UNBALANCED_QUOTES,
                                      QV_ERR_DUPLICATE_DISPNAME,
                                      QV_ERR_INVALID_NAME_SYNTAX,
#define QV_MESSAGE_CODE_VALUE(name, value) name,
                                      QV_ENGINE_MESSAGE_CODES(QV_MESSAGE_CODE_VALUE)
#undef QV_MESSAGE_CODE_VALUE
};

}  // namespace qv::msg

#endif
