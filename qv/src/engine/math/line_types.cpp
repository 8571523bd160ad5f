// Dispatch of the distance, direct problem and densification by line type.
#include "line_types_internal.h"

using namespace qv::math;

namespace {

// Routes the distance and direct problems to one row of function pointers chosen by line type
// code. Densification comes back through the same two dispatchers: densify takes the length and
// start azimuth from the distance, then places each inner point with the direct problem, so both
// functions of a row must describe the same curve.
struct LineType {
  void (*distance)(double, double, double, double, double, double, double *, double *, double *);
  void (*coordinate)(double, double, double, double, double, double, double *, double *);
};

const LineType &line_type(qv_linetype code) {
  // The code is the row index, so row order must match the qv_linetype values, and a new row also
  // needs the bound 3 below raised.
  static constexpr LineType kTypes[] = {
      {qv_geodesic_distance, qv_geodesic_coordinate},
      {qv_loxodrome_distance, qv_loxodrome_coordinate},
      {qv_great_elliptic_distance, qv_great_elliptic_coordinate},
      {qv_normal_section_distance, qv_normal_section_coordinate},
  };
  // Any other code is the geodesic.
  return kTypes[(code >= 0 && code <= 3) ? code : 0];
}

}  // namespace

void qv_geodetic_distance(double a, double e2, double lon1, double lat1, double lon2, double lat2,
                          double *dist, double *az12, double *az21, qv_linetype linetype) {
  line_type(linetype).distance(a, e2, lon1, lat1, lon2, lat2, dist, az12, az21);
}

void qv_geodetic_coordinate(double a, double e2, double lon1, double lat1, double dist, double az,
                            double *lon2, double *lat2, qv_linetype linetype) {
  line_type(linetype).coordinate(a, e2, lon1, lat1, dist, az, lon2, lat2);
}

// With a 1000 long segment and a step of 300, points fall at 0, 300, 600, 900 and the end, and 5
// is returned. If max_points is 4, the result is -5 and the buffer stays untouched. A step that is
// not positive spreads max_points points evenly.
int qv_geodetic_densify_segment(double a, double e2, double lon1, double lat1, double lon2,
                                double lat2, double points[][2], double max_segment_length,
                                int max_points, qv_linetype linetype) {
  // A null buffer gives 0, not the count needed.
  if (!points) return 0;
  return densify(a, e2, lon1, lat1, lon2, lat2, max_segment_length, max_points, linetype,
                 [points](int i, double lon, double lat) {
                   // The index stays below max_points, so that many rows are enough.
                   points[i][0] = lon;
                   points[i][1] = lat;
                 });
}

#define QV_DENSIFY_FORM(name, code)                                                          \
  int name(double a, double e2, double lon1, double lat1, double lon2, double lat2,          \
           double points[][2], double max_segment_length, int max_points) {                  \
    return qv_geodetic_densify_segment(a, e2, lon1, lat1, lon2, lat2, points,                \
                                       max_segment_length, max_points, code);                \
  }
QV_DENSIFY_FORM(qv_geodesic_densify_segment, QV_LINETYPE_GEODESIC)
QV_DENSIFY_FORM(qv_loxodrome_densify_segment, QV_LINETYPE_LOXODROME)
QV_DENSIFY_FORM(qv_great_elliptic_densify_segment, QV_LINETYPE_GREAT_ELLIPTIC)
QV_DENSIFY_FORM(qv_normal_section_densify_segment, QV_LINETYPE_NORMAL_SECTION)
#undef QV_DENSIFY_FORM
