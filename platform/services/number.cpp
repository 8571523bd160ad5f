// Database numbers. The 22 bytes hold an exact integer (sign and 64-bit
// magnitude) or a double, so 64-bit integers and doubles both round-trip
// unchanged. Integral doubles are stored as integers: a number has one form
// whichever way it was made.
#include <cmath>
#include <cstring>

#include "state.h"

using namespace hxp;

namespace {

// Byte 0 of a number holds one of these tags, byte 1 the sign of an integer, bytes 2 to 9 the
// magnitude or the double, and bytes 20 and 21 the marks; the rest stay zero. As tag and marks are
// not zero, a stored 0 differs from a number that was never written.
constexpr ub1 kTagInteger = 0x49;
constexpr ub1 kTagReal = 0x52;
// The last two bytes mark a number written by the service.
constexpr ub1 kMark0 = 0x68, kMark1 = 0x78;
// The database's numbers stop below 10^126 and round magnitudes below
// 10^-130 to zero. The double nearest 10^126 lies just below it
// (9.9999999999999992e125) and is the largest the database holds.
constexpr double kLargest = 1e126;
// Compared with a strict less-than, so a magnitude of exactly this value is kept.
constexpr double kSmallest = 1e-130;
// 2^64, which a double holds exactly. Only values below it may be cast to std::uint64_t; the cast
// is undefined from here on.
constexpr double kTwo64 = 18446744073709551616.0;

void store_integer(OCINumber *n, bool negative, std::uint64_t magnitude) {
  // Clearing first gives the unused bytes a fixed value, so equal integers are equal byte for
  // byte.
  std::memset(n, 0, sizeof *n);
  n->OCINumberPart[0] = kTagInteger;
  // Zero never gets a sign, so it has a single form.
  n->OCINumberPart[1] = negative && magnitude != 0;
  std::memcpy(&n->OCINumberPart[2], &magnitude, sizeof magnitude);
  n->OCINumberPart[20] = kMark0;
  n->OCINumberPart[21] = kMark1;
}

// False for a value the database cannot hold.
bool store_real(OCINumber *n, double v) {
  // The finite test is needed besides the range test: a NaN compares false with kLargest and would
  // pass.
  if (!std::isfinite(v) || std::fabs(v) > kLargest) return false;
  if (std::fabs(v) < kSmallest) v = 0;
  // 3.0 is stored as the integer 3 and 2.5 as a double. 1e20 is integral but above 2^64, about
  // 1.8e19, so it stays a double too. A negative zero is not less than 0 and becomes plain zero.
  if (v == std::trunc(v) && std::fabs(v) < kTwo64) {
    store_integer(n, v < 0, static_cast<std::uint64_t>(std::fabs(v)));
    return true;
  }
  std::memset(n, 0, sizeof *n);
  n->OCINumberPart[0] = kTagReal;
  std::memcpy(&n->OCINumberPart[2], &v, sizeof v);
  n->OCINumberPart[20] = kMark0;
  n->OCINumberPart[21] = kMark1;
  return true;
}

hxp_number_value read_number(const OCINumber *n) {
  hxp_number_value out{HXP_NUMBER_INVALID, 0, 0, 0.0};
  const ub1 *b = n->OCINumberPart;
  static constexpr ub1 kZero[OCI_NUMBER_SIZE] = {};
  // Tested before the marks, because an all-zero number lacks them and would otherwise be reported
  // as invalid and not as unset.
  if (std::memcmp(b, kZero, sizeof kZero) == 0) {
    out.kind = HXP_NUMBER_UNSET;
    return out;
  }
  if (b[20] != kMark0 || b[21] != kMark1) return out;
  // A sign byte above 1 fails here and also fails the tag test below, so the number keeps the kind
  // HXP_NUMBER_INVALID set at the start.
  if (b[0] == kTagInteger && b[1] <= 1) {
    out.kind = HXP_NUMBER_INTEGER;
    out.negative = b[1];
    std::memcpy(&out.magnitude, &b[2], sizeof out.magnitude);
    // Above 2^53 this may round: 9007199254740993 gives the double 9007199254740992. The exact
    // value remains in magnitude, which is what the integer conversion uses.
    out.real = out.negative ? -double(out.magnitude) : double(out.magnitude);
  } else if (b[0] == kTagReal) {
    out.kind = HXP_NUMBER_REAL;
    // For a real, negative and magnitude stay 0; the sign is in the double alone.
    std::memcpy(&out.real, &b[2], sizeof out.real);
  }
  return out;
}

bool integer_size(uword size) { return size == 1 || size == 2 || size == 4 || size == 8; }

// The number as sign and magnitude after rounding halves away from zero;
// false when it does not fit 64 bits.
bool rounded(const hxp_number_value &v, bool *negative, std::uint64_t *magnitude) {
  // Integers do not pass through a double, so all 64 bits survive.
  if (v.kind == HXP_NUMBER_INTEGER) {
    *negative = v.negative;
    *magnitude = v.magnitude;
    return true;
  }
  // 2.5 becomes 3 and -2.5 becomes -3. -0.4 becomes a negative zero, which is not less than 0, so
  // it counts as non-negative and also converts to an unsigned 0.
  double r = std::round(v.real);
  // Rejects what the cast below could not take. The outputs are left untouched, so the caller sets
  // them beforehand.
  if (std::fabs(r) >= kTwo64) return false;
  *negative = r < 0;
  *magnitude = static_cast<std::uint64_t>(std::fabs(r));
  return true;
}

// Unset and malformed numbers both end here as InvalidNumber; only a null pointer is told apart,
// as a wrong argument.
sword invalid_number(OCIError *err, const OCINumber *number, const char *service) {
  if (number == nullptr)
    return fail(err, ErrorCode::InvalidArgument, "%s: number is NULL", service);
  return fail(err, ErrorCode::InvalidNumber, "%s: invalid number", service);
}

}  // namespace

extern "C" {

OCI_API sword OCINumberToInt(OCIError *err, const OCINumber *number, uword rsl_length,
                             uword rsl_flag, dvoid *rsl) {
  ServiceCall call(HXP_SVC_NUMBER_TO_INT, err);
  if (!call.ok()) return call.status();
  if (!integer_size(rsl_length) ||
      (rsl_flag != OCI_NUMBER_SIGNED && rsl_flag != OCI_NUMBER_UNSIGNED) || rsl == nullptr)
    return fail(err, ErrorCode::InvalidArgument, "OCINumberToInt: size %u, flag %u", rsl_length,
                rsl_flag);
  // The empty value merely stands in for a null number, which the next test refuses before it
  // looks at the kind.
  hxp_number_value v = number ? read_number(number) : hxp_number_value{};
  if (number == nullptr || (v.kind != HXP_NUMBER_INTEGER && v.kind != HXP_NUMBER_REAL))
    return invalid_number(err, number, "OCINumberToInt");
  bool negative = false;
  std::uint64_t magnitude = 0;
  const unsigned bits = rsl_length * 8;
  // The range is checked after rounding: for a signed byte 127.4 becomes 127 and fits, while 127.5
  // becomes 128 and overflows.
  bool fits = rounded(v, &negative, &magnitude);
  if (rsl_flag == OCI_NUMBER_SIGNED) {
    // The negative side reaches one further than the positive. With one byte bits is 8 and limit
    // is 128, so -128 and 127 pass while -129 and 128 do not.
    std::uint64_t limit = std::uint64_t(1) << (bits - 1);  // |minimum|
    fits = fits && (negative ? magnitude <= limit : magnitude < limit);
  } else {
    // Eight bytes are let through before the shift, because shifting a 64-bit value by 64 is
    // undefined; any magnitude fits there anyway. For one byte the bound is 256, so 255 passes.
    fits = fits && (!negative || magnitude == 0) &&
           (bits == 64 || magnitude < (std::uint64_t(1) << bits));
  }
  if (!fits)
    return fail(err, ErrorCode::NumericOverflow, "numeric overflow converting to a %u-byte integer",
                rsl_length);
  // Two's complement built in unsigned arithmetic, which also works for -2^63. For -5 it gives a
  // value ending in the byte 0xFB, and cutting that to one byte leaves -5 as a signed byte.
  std::uint64_t twos = negative ? ~magnitude + 1 : magnitude;
  // Written by width, so the value is right on either byte order.
  switch (rsl_length) {
    // Each width is copied with memcpy, so rsl need not be aligned for its type.
    case 1: {
      std::uint8_t x = std::uint8_t(twos);
      std::memcpy(rsl, &x, 1);
      break;
    }
    case 2: {
      std::uint16_t x = std::uint16_t(twos);
      std::memcpy(rsl, &x, 2);
      break;
    }
    case 4: {
      std::uint32_t x = std::uint32_t(twos);
      std::memcpy(rsl, &x, 4);
      break;
    }
    default:
      std::memcpy(rsl, &twos, 8);
      break;
  }
  return OCI_SUCCESS;
}

OCI_API sword OCINumberFromInt(OCIError *err, const dvoid *inum, uword inum_length,
                               uword inum_s_flag, OCINumber *number) {
  ServiceCall call(HXP_SVC_NUMBER_FROM_INT, err);
  if (!call.ok()) return call.status();
  if (!integer_size(inum_length) ||
      (inum_s_flag != OCI_NUMBER_SIGNED && inum_s_flag != OCI_NUMBER_UNSIGNED) || inum == nullptr ||
      number == nullptr)
    return fail(err, ErrorCode::InvalidArgument, "OCINumberFromInt: size %u, flag %u", inum_length,
                inum_s_flag);
  const bool is_signed = inum_s_flag == OCI_NUMBER_SIGNED;
  std::int64_t s = 0;
  std::uint64_t u = 0;
  // Each width is read both ways and the flag chooses afterwards: the byte 0xFF gives u = 255 and
  // s = -1. The cast to the signed type of the same width is what extends the sign to 64 bits.
  switch (inum_length) {
    case 1: {
      std::uint8_t x;
      std::memcpy(&x, inum, 1);
      u = x;
      s = std::int8_t(x);
      break;
    }
    case 2: {
      std::uint16_t x;
      std::memcpy(&x, inum, 2);
      u = x;
      s = std::int16_t(x);
      break;
    }
    case 4: {
      std::uint32_t x;
      std::memcpy(&x, inum, 4);
      u = x;
      s = std::int32_t(x);
      break;
    }
    default: {
      std::memcpy(&u, inum, 8);
      s = std::int64_t(u);
      break;
    }
  }
  // The magnitude is formed in unsigned arithmetic because negating the smallest 64-bit integer
  // would overflow; here it gives 2^63.
  if (is_signed && s < 0)
    store_integer(number, true, ~std::uint64_t(s) + 1);
  else
    store_integer(number, false, is_signed ? std::uint64_t(s) : u);
  return OCI_SUCCESS;
}

OCI_API sword OCINumberToReal(OCIError *err, const OCINumber *number, uword rsl_length,
                              dvoid *rsl) {
  ServiceCall call(HXP_SVC_NUMBER_TO_REAL, err);
  if (!call.ok()) return call.status();
  if ((rsl_length != sizeof(float) && rsl_length != sizeof(double)) || rsl == nullptr)
    return fail(err, ErrorCode::InvalidArgument, "OCINumberToReal: size %u", rsl_length);
  hxp_number_value v = number ? read_number(number) : hxp_number_value{};
  if (number == nullptr || (v.kind != HXP_NUMBER_INTEGER && v.kind != HXP_NUMBER_REAL))
    return invalid_number(err, number, "OCINumberToReal");
  // Integers come as the nearest double, so one above 2^53 may lose its low digits and still
  // answer OCI_SUCCESS.
  if (rsl_length == sizeof(double)) {
    std::memcpy(rsl, &v.real, sizeof v.real);
    return OCI_SUCCESS;
  }
  float f = static_cast<float>(v.real);
  // A number can be far larger than a float, whose limit is about 3.4e38, so 1e39 is refused here.
  // In the other direction there is no error: 1e-100 becomes 0.
  if (!std::isfinite(f))
    return fail(err, ErrorCode::NumericOverflow, "numeric overflow converting to a 4-byte real");
  std::memcpy(rsl, &f, sizeof f);
  return OCI_SUCCESS;
}

OCI_API sword OCINumberFromReal(OCIError *err, const dvoid *rnum, uword rnum_length,
                                OCINumber *number) {
  ServiceCall call(HXP_SVC_NUMBER_FROM_REAL, err);
  if (!call.ok()) return call.status();
  if ((rnum_length != sizeof(float) && rnum_length != sizeof(double)) || rnum == nullptr ||
      number == nullptr)
    return fail(err, ErrorCode::InvalidArgument, "OCINumberFromReal: size %u", rnum_length);
  double v;
  if (rnum_length == sizeof(float)) {
    float f;
    std::memcpy(&f, rnum, sizeof f);
    // Widening is exact, so the number holds the float's own value: 0.1f is stored as about
    // 0.100000001490116, not as 0.1.
    v = f;
  } else {
    std::memcpy(&v, rnum, sizeof v);
  }
  // store_real would refuse these too, but with the same answer as for a value that is too large.
  // Testing first gives NaN and infinities NotFinite, and leaves NumericOverflow for values such
  // as 1e127.
  if (!std::isfinite(v))
    return fail(err, ErrorCode::NotFinite, "OCINumberFromReal: value is not finite");
  // Built in a local and assigned only on success, so a refused value leaves the caller's number
  // as it was.
  OCINumber result;
  if (!store_real(&result, v))
    return fail(err, ErrorCode::NumericOverflow, "numeric overflow: %g", v);
  *number = result;
  return OCI_SUCCESS;
}

HXP_API void hxp_number_set_int64(OCINumber *number, int64_t value) {
  // The magnitude of a negative value is taken in unsigned arithmetic, as in OCINumberFromInt, so
  // INT64_MIN is stored correctly.
  store_integer(number, value < 0, value < 0 ? ~std::uint64_t(value) + 1 : std::uint64_t(value));
}

HXP_API int hxp_number_set_real(OCINumber *number, double value) {
  OCINumber result;
  // -1 covers NaN, infinities and values too large; a magnitude below kSmallest is no failure and
  // is stored as zero.
  if (!store_real(&result, value)) return -1;
  *number = result;
  return 0;
}

HXP_API hxp_number_value hxp_number_get(const OCINumber *number) {
  // A null pointer reads as HXP_NUMBER_INVALID, not as HXP_NUMBER_UNSET, which is kept for a
  // number whose bytes are all zero.
  return number ? read_number(number) : hxp_number_value{HXP_NUMBER_INVALID, 0, 0, 0.0};
}

}  // extern "C"
