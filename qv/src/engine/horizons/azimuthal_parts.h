// What the azimuthal and small-circle horizon families share: their
// parameter slots and radii, the pole rule of their information records,
// the outline of a cap put through a projection's forward, the polar forms
// made without a builder, and the authalic-latitude conversion of a
// horizon's points with constants computed once.
#ifndef QV_HORIZONS_AZIMUTHAL_PARTS_H
#define QV_HORIZONS_AZIMUTHAL_PARTS_H

#include <cstdint>

#include "qv/src/engine/horizons/horizon_parts.h"
#include "qv_horizon.h"
#include "qv_vectors.h"

namespace qv::hzn::az {

// Parameter slots read by these families.
inline constexpr int kSlotCentralMeridian = 2;
inline constexpr int kSlotStandardParallel1 = 3;
inline constexpr int kSlotScaleFactor = 5;
inline constexpr int kSlotLatitudeOfOrigin = 6;
inline constexpr int kSlotAzimuth = 7;
inline constexpr int kSlotLongitudeOfCenter = 10;
inline constexpr int kSlotLatitudeOfCenter = 11;
inline constexpr int kSlotAuxiliaryType = 12;
inline constexpr int kSlotHeight = 15;

inline constexpr double kDegree = kPi / 180.0;
// The polar test and the insets off a pole or the antimeridian.
inline constexpr double kInset = 2e-7;
// The orthographic margins below a quarter turn: geographic and projected.
inline constexpr double kOrthographicMargin = 300 * kInset;       // 6e-5
inline constexpr double kOrthographicLimbMargin = 100 * kInset;   // 2e-5
inline constexpr double kHalfDegree = kPi * 0.5 / 180.0;
inline constexpr double kMaxRadius = kPi - kPi / 180.0;            // 179 degrees
inline constexpr double kGnomonicRadius = kPi / 180.0 * 75.0;
inline constexpr double kLambertRadius = kPi / 180.0 * 179.75;
inline constexpr double kQuarterDegree = kPi / 180.0 * 0.25;

// Outline steps, in degrees.
inline constexpr double kFineStep = 0.1;
inline constexpr double kStep = 0.25;

// The auxiliary sphere reached through authalic latitudes.
inline constexpr int kAuxAuthalicLatitudes = 3;

// Bits of the information record's first flag byte.
inline constexpr uint8_t kFlag80 = 0x80;
inline constexpr uint8_t kFlag40 = 0x40;
inline constexpr uint8_t kFlagWide = 0x20;  // the horizon reaches past 179 degrees
inline constexpr uint8_t kFlag08 = 0x08;

// The geographic orthographic radius about a centre latitude: a quarter
// turn less the margin, and less the centre latitude too within half a
// degree of the equator, so that the cap's nearest point to the pole stays
// at the margin.
double orthographic_radius(double lat);
// The stereographic radius for scale factor k0, within 1 and 179 degrees
// (a value that is not a number passes).
double stereographic_radius(double k0);
// A half turn shortened by the flattening's share at the centre latitude,
// less a quarter degree.
double equidistant_radius(double e2, double lat0);
// Within 2e-7 of a pole: the equidistant and Lambert forms that cover the
// world less a strip at the antipodal pole.
bool polar_aspect(double lat0);
// The radius of the polar aspect for the pole rule.
double polar_aspect_radius(double lat0);

// The pole byte of a cap of radius r about centre latitude lat0; and its
// last step alone, with d the centre latitude at which the nearer pole
// reaches the outline.
uint8_t pole_byte(double r, double lat0);
uint8_t pole_byte_within(double d, double lat0);
// The pole on the side of lat (north when lat > 0) inside as a point, the
// other not shown.
uint8_t near_pole_inside(double lat);

// The record's central meridian and pole byte, flags ORed into flags1.
void write_info(qv_pcsinfo *info, double central_meridian, double angular_factor,
                uint8_t pole, uint8_t flags);

// The centre of a member, from one of its two pairs of slots.
struct centre {
  double lon, lat;
};
inline centre origin_centre(const double *parms) {
  return {parms[kSlotCentralMeridian], parms[kSlotLatitudeOfOrigin]};
}
inline centre centre_of_center(const double *parms) {
  return {parms[kSlotLongitudeOfCenter], parms[kSlotLatitudeOfCenter]};
}

// The cap of the given radius about c on the sphere of radius a, as a
// geographic horizon, and as an outline put through prj's forward on the
// given figure.
qv_horizon *geographic_cap(double a, centre c, double radius, double step);
qv_horizon *projected_cap(const qv_prj_vector &prj, const qv_spheroid_pair &pair, double *parms,
                          double a, centre c, double radius, double step);

// The extent of the equatorial aspect about longitude 0 (slots 10 and 11
// set to 0 on a clone): the points qx east and west and qy_of(e2, clone)
// north and south of the centre, radians; 0 when the clone cannot be made
// or projected.
int cardinal_extent(const qv_projcs *pcs, double qx, double (*qy_of)(double e2, const qv_projcs *),
                    double min[2], double max[2]);

// The first part of h projected in place by prj's forward (its count not
// examined) on the given figure; h comes back, or NULL (h released) when a
// point came out not finite.
qv_horizon *project_outline(qv_horizon *h, const qv_prj_vector &prj, const qv_spheroid_pair &pair,
                            double *parms);

// The world less a strip at one pole: an envelope over two turns.
qv_horizon *polar_envelope(double ylo, double yhi);
// The ring 2e-7 from the antipodal pole of a polar centre, a quarter degree
// per point: from pi westwards for a northern centre, from -pi eastwards for
// a southern one.
qv_horizon *antipodal_ring(double lat0);

// The authalic-latitude series of one figure, filled once per call.
class authalic {
 public:
  explicit authalic(double e2);
  double to_beta(double phi) const;
  double to_phi(double beta) const;
  // Every latitude of every part, authalic to geodetic; h comes back, or
  // NULL (h released) when a latitude came out not finite.
  qv_horizon *geodetic(qv_horizon *h) const;

 private:
  double e2_;
  double c_[18];
};

// The clone's squared eccentricity, f (2 - f).
double clone_e2(const qv_projcs *clone);
// The integer value of a parameter object's slot ((int)(value + 0.001));
// an empty slot reads as 0.
int parameter_int(const qv_projcs *clone, int slot);
// A parameter object's value; an empty slot reads as 0.
double parameter_value(const qv_projcs *clone, int slot);

}  // namespace qv::hzn::az

#endif
