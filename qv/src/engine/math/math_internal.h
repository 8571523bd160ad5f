// Shared constants and tolerance tests of the spheroid mathematics.
#ifndef QV_MATH_INTERNAL_H
#define QV_MATH_INTERNAL_H

#include <cmath>
#include <limits>

namespace qv::math {

inline constexpr double kPi = 3.141592653589793;
inline constexpr double kHalfPi = 1.5707963267948966;
inline constexpr double kTwoPi = 6.283185307179586;

// The library tolerance, and the tighter forms some routines use.
inline constexpr double kTol = 0x1p-48;
inline constexpr double kTol52 = 0x1p-52;
inline constexpr double kTol53 = 0x1p-53;

// Below this e2 the auxiliary latitudes use their 7-harmonic series.
inline constexpr double kSeriesSwitch = 0.006884661117170036;

inline double nan_value() { return std::numeric_limits<double>::quiet_NaN(); }
inline double inf_value() { return std::numeric_limits<double>::infinity(); }

// a == b, or |a - b| within tol of their mean magnitude plus one.
inline bool near(double a, double b, double tol) {
  return a == b || std::fabs(a - b) <= ((std::fabs(a) + std::fabs(b)) * 0.5 + 1.0) * tol;
}
inline bool lib_eq(double a, double b) { return near(a, b, kTol); }
inline bool negligible(double x) { return x == 0.0 || std::fabs(x) <= kTol; }
inline bool at_pole(double lat) { return lib_eq(std::fabs(lat), kHalfPi); }
inline bool is_sphere(double e2) { return e2 < kTol; }
inline double sign_of(double x) { return x < 0.0 ? -1.0 : 1.0; }

// Into [-1, 1] for asin and acos, whose arguments rounding can push just
// past the ends; NaN stays NaN.
inline double clamp_unit(double x) { return x > 1.0 ? 1.0 : (x < -1.0 ? -1.0 : x); }

// Squared eccentricity of the great ellipse whose plane is inclined by i.
double great_ellipse_e2(double e2, double i);

template <typename T>
inline void put(T *p, T v) {
  if (p) *p = v;
}

// The three outputs of an inverse problem, each skipped when NULL.
struct PairOut {
  double *dist, *az12, *az21;
  void all(double d, double a1, double a2) const {
    put(dist, d);
    put(az12, a1);
    put(az21, a2);
  }
};

// qv_geodesic_distance, giving also the longitude difference on the
// auxiliary sphere where the iteration settled (NaN on the roads that do
// not iterate: the sphere, one meridian, the poles, nearly antipodal points).
void geodesic_distance_lambda(double a, double e2, double lon1, double lat1, double lon2, double lat2, double *dist,
                              double *az12, double *az21, double *lambda);

// qv_geodesic_coordinate in two halves, for many lines from one start
// point: what depends on the point alone (its reduced latitude, their sine,
// cosine and tangent), then each line from it.
struct geodesic_start {
  double a, e2, f, lon1, lat1;
  double su1, cu1, tan_u1;
};
geodesic_start geodesic_start_of(double a, double e2, double lon1, double lat1);
void geodesic_coordinate_from(const geodesic_start &start, double s, double az, double *lon2,
                              double *lat2);
// The same with the cosine and sine of the azimuth given (cos exactly 0
// at +-pi/2), as a caller holding the direction's components has them.
void geodesic_coordinate_from(const geodesic_start &start, double s, double az, double cos_az,
                              double sin_az, double *lon2, double *lat2);

}  // namespace qv::math

#endif
