// The registries: contents in order against the published lists, every
// lookup, the "dataset_" rule and the getters through objects.
#include <gtest/gtest.h>

#include <set>
#include <string>

#include "qv_authority.h"
#include "qv_method.h"
#include "qv_parameter.h"
#include "qv_projection.h"
#include "qv_registry.h"
#include "qv_string.h"

namespace {

// Expected code and name of one projection. The position of a Row in its array is the registry
// index it is compared with, so order matters as much as content.
struct Row {
  int code;
  const char *name;
};

// The 76 projections in registry order, as published.
const Row kProjections[] = {
    {43043, "Aitoff"},
    {43007, "Albers"},
    {43032, "Azimuthal_Equidistant"},
    {43132, "Azimuthal_Equidistant_Auxiliary_Sphere"},
    {43017, "Behrmann"},
    {43060, "Berghaus_Star"},
    {43024, "Bonne"},
    {43028, "Cassini"},
    {43046, "Craster_Parabolic"},
    {43055, "Cube"},
    {43034, "Cylindrical_Equal_Area"},
    {43038, "Double_Stereographic"},
    {43015, "Eckert_I"},
    {43014, "Eckert_II"},
    {43013, "Eckert_III"},
    {43012, "Eckert_IV"},
    {43112, "Eckert_IV_Auxiliary_Sphere"},
    {43011, "Eckert_V"},
    {43010, "Eckert_VI"},
    {43110, "Eckert_VI_Auxiliary_Sphere"},
    {43027, "Equidistant_Conic"},
    {43002, "Equidistant_Cylindrical"},
    {43102, "Equidistant_Cylindrical_Auxiliary_Sphere"},
    {43061, "Equidistant_Cylindrical_Ellipsoidal"},
    {43045, "Flat_Polar_Quartic"},
    {43052, "Fuller"},
    {43016, "Gall_Stereographic"},
    {43005, "Gauss_Kruger"},
    {43047, "Gnomonic"},
    {43147, "Gnomonic_Auxiliary_Sphere"},
    {43059, "Goode_Homolosine"},
    {43044, "Hammer_Aitoff"},
    {43037, "Hotine_Oblique_Mercator_Azimuth_Center"},
    {43036, "Hotine_Oblique_Mercator_Azimuth_Natural_Origin"},
    {43035, "Hotine_Oblique_Mercator_Two_Point_Center"},
    {43025, "Hotine_Oblique_Mercator_Two_Point_Natural_Origin"},
    {43064, "IGAC_Plano_Cartesiano"},
    {43039, "Krovak"},
    {43063, "Laborde_Oblique_Mercator"},
    {43033, "Lambert_Azimuthal_Equal_Area"},
    {43133, "Lambert_Azimuthal_Equal_Area_Auxiliary_Sphere"},
    {43020, "Lambert_Conformal_Conic"},
    {43058, "Local"},
    {43023, "Loximuthal"},
    {43004, "Mercator"},
    {43104, "Mercator_Auxiliary_Sphere"},
    {43003, "Miller_Cylindrical"},
    {43103, "Miller_Cylindrical_Auxiliary_Sphere"},
    {43009, "Mollweide"},
    {43109, "Mollweide_Auxiliary_Sphere"},
    {43040, "New_Zealand_Map_Grid"},
    {43062, "Ney_Modified_Conic"},
    {43041, "Orthographic"},
    {43141, "Orthographic_Auxiliary_Sphere"},
    {43001, "Plate_Carree"},
    {43021, "Polyconic"},
    {43022, "Quartic_Authalic"},
    {43054, "Rectified_Skew_Orthomorphic_Center"},
    {43053, "Rectified_Skew_Orthomorphic_Natural_Origin"},
    {43030, "Robinson"},
    {43057, "Robinson_ORBEX"},
    {43008, "Sinusoidal"},
    {43026, "Stereographic"},
    {43126, "Stereographic_Auxiliary_Sphere"},
    {43050, "Stereographic_North_Pole"},
    {43051, "Stereographic_South_Pole"},
    {43048, "Times"},
    {43006, "Transverse_Mercator"},
    {43056, "Transverse_Mercator_Complex"},
    {43031, "Two_Point_Equidistant"},
    {43029, "Van_der_Grinten_I"},
    {43129, "Van_der_Grinten_I_Auxiliary_Sphere"},
    {43049, "Vertical_Near_Side_Perspective"},
    {43018, "Winkel_I"},
    {43019, "Winkel_II"},
    {43042, "Winkel_Tripel"},
};

// Adds the authority because the geographic methods mix two: the four-digit codes belong to EPSG
// and the six-digit ones to VORN. The expected version isn't stored, since the test derives it
// from the authority.
struct MethodRow {
  int code;
  const char *name;
  const char *authority;
};

// Compared with the registry index by index, so a new method needs its row at the same position
// here, and the literal 14 in the tests has to move with it.
const MethodRow kMethods[] = {
    {109607, "Bursa_Wolf", "VORN"},
    {9607, "Coordinate_Frame", "EPSG"},
    {9603, "Geocentric_Translation", "EPSG"},
    {9619, "Geographic_2D_Offset", "EPSG"},
    {109613, "HARN", "VORN"},
    {9601, "Longitude_Rotation", "EPSG"},
    {9604, "Molodensky", "EPSG"},
    {9605, "Molodensky_Abridged", "EPSG"},
    {9636, "Molodensky_Badekas", "EPSG"},
    {9613, "NADCON", "EPSG"},
    {9615, "NTv2", "EPSG"},
    {109600, "Null", "VORN"},
    {9606, "Position_Vector", "EPSG"},
    {109601, "Unit_Change", "VORN"},
};

// Has no authority column, because the test expects VORN for all vertical methods.
struct VerticalRow {
  int code;
  const char *name;
  int coordsys_type;
};

// The names are in byte order, not alphabetical order without case: VTGridFile stands before
// Vertical_Offset because 'T' sorts before 'e'.
const VerticalRow kVerticalMethods[] = {
    {129861, "EGM84", 1},
    {129961, "EGM84_Natural_Spline", 1},
    {129661, "EGM96", 1},
    {129761, "EGM96_Natural_Spline", 1},
    {129665, "GEOID", 1},
    {129658, "VERTCON", 1},
    {129600, "VTGridFile", 1},
    {129616, "Vertical_Offset", 0},
    {129657, "Vertical_Offset_and_Slope", 1},
};

// Expected values of one parameter row. Only the code and the name identify a row; slot and usage
// values repeat across rows.
struct ParameterRow {
  int code;
  const char *name;
  // Compared with exact equality, which works because the defaults are whole numbers that a double
  // holds exactly.
  double dflt;
  // From 0 to 15, and shared between rows: Central_Meridian and Longitude_Of_Origin both use slot
  // 2, and False_Easting and X_Axis_Translation both use slot 0 under different usage bits.
  int slot;
  // A bit mask, so a row can carry more than one bit: Dataset_ has 0x80080, which is 0x80 and
  // 0x80000 together.
  int usage;
};

// Rows run in ascending code order with gaps between groups, and the test matches them to the
// table by position.
const ParameterRow kParameters[] = {
    {100001, "False_Easting", 0.0, 0, 0x2},
    {100002, "False_Northing", 0.0, 1, 0x2},
    {100003, "Scale_Factor", 1.0, 5, 0x2},
    {100004, "Azimuth", 45.0, 7, 0x2},
    {100005, "Height", 0.0, 15, 0x2},
    {100006, "Vertical_Shift", 0.0, 0, 0x8},
    {100007, "Direction", 1.0, 1, 0x8},
    {100010, "Central_Meridian", 0.0, 2, 0x2},
    {100011, "Longitude_Of_Origin", 0.0, 2, 0x2},
    {100012, "Longitude_Of_Center", -75.0, 10, 0x2},
    {100013, "Longitude_Of_1st_Point", 0.0, 8, 0x2},
    {100014, "Longitude_Of_2nd_Point", 60.0, 9, 0x2},
    {100020, "Central_Parallel", 0.0, 6, 0x2},
    {100021, "Latitude_Of_Origin", 0.0, 6, 0x2},
    {100022, "Latitude_Of_Center", 40.0, 11, 0x2},
    {100023, "Latitude_Of_1st_Point", 0.0, 3, 0x2},
    {100024, "Latitude_Of_2nd_Point", 60.0, 4, 0x2},
    {100025, "Standard_Parallel_1", 60.0, 3, 0x2},
    {100026, "Standard_Parallel_2", 60.0, 4, 0x2},
    {100027, "Pseudo_Standard_Parallel_1", 60.0, 3, 0x2},
    {100035, "Auxiliary_Sphere_Type", 0.0, 12, 0x2},
    {100036, "Option", 0.0, 15, 0x2},
    {100037, "X_Scale", 1.0, 12, 0x2},
    {100038, "Y_Scale", 1.0, 13, 0x2},
    {100039, "XY_Plane_Rotation", 0.0, 14, 0x2},
    {100040, "X_Axis_Translation", 0.0, 0, 0x80},
    {100041, "Y_Axis_Translation", 0.0, 1, 0x80},
    {100042, "Z_Axis_Translation", 0.0, 2, 0x80},
    {100043, "X_Axis_Rotation", 0.0, 3, 0x80},
    {100044, "Y_Axis_Rotation", 0.0, 4, 0x80},
    {100045, "Z_Axis_Rotation", 0.0, 5, 0x80},
    {100046, "Scale_Difference", 0.0, 6, 0x80},
    {100047, "Dataset_", 0.0, 15, 0x80080},
    {100048, "X_Coordinate_of_Rotation_Origin", 0.0, 7, 0x80},
    {100049, "Y_Coordinate_of_Rotation_Origin", 0.0, 8, 0x80},
    {100050, "Z_Coordinate_of_Rotation_Origin", 0.0, 9, 0x80},
    {100051, "Longitude_Offset", 0.0, 10, 0x80},
    {100052, "Latitude_Offset", 0.0, 11, 0x80},
    {100060, "Vertical_Offset", 0.0, 0, 0x80000},
    {100061, "Latitude_Of_Evaluation", 0.0, 6, 0x80000},
    {100062, "Longitude_Of_Evaluation", 0.0, 2, 0x80000},
    {100063, "Inclination_North", 0.0, 13, 0x80000},
    {100064, "Inclination_East", 0.0, 14, 0x80000},
    {100065, "Interpolation_Type", 0.0, 12, 0x80000},
};

// Each count is reached both through its function and through its variable, and the two must
// agree. The element just past the last row is then read, so every table has to hold one more
// element than its count says.
TEST(Registries, CountsAndTerminators) {
  EXPECT_EQ(qv_projlist_count(), 76);
  EXPECT_EQ(qv_methlist_count(), 14);
  EXPECT_EQ(qv_vtmethlist_count(), 9);
  EXPECT_EQ(qv_htmethlist_count(), 2);
  EXPECT_EQ(qv_parmlist_count(), 44);
  EXPECT_EQ(qv_projlist_tbl_cnt, 76);
  EXPECT_EQ(qv_horzlist_tbl_cnt, 76);
  EXPECT_EQ(qv_methlist_tbl_cnt, 14);
  EXPECT_EQ(qv_vtmethlist_tbl_cnt, 9);
  EXPECT_EQ(qv_htmethlist_tbl_cnt, 2);
  EXPECT_EQ(qv_parmlist_tbl_cnt, 44);
  EXPECT_EQ(qv_projlist_tbl[76], nullptr);
  // The horizon table has the same length as the projection table because the two are paired row
  // by row.
  EXPECT_EQ(qv_horzlist_tbl[76], nullptr);
  EXPECT_EQ(qv_methlist_tbl[14], nullptr);
  EXPECT_EQ(qv_vtmethlist_tbl[9], nullptr);
  EXPECT_EQ(qv_htmethlist_tbl[2], nullptr);
  // This table holds the rows themselves and not pointers, so its end is marked by a row with code
  // 0 in place of a null pointer. No real parameter may therefore use code 0.
  EXPECT_EQ(qv_parmlist_tbl[44].code, 0);
}

TEST(Registries, ProjectionsInPublishedOrderWithTheirHorizons) {
  // The loop below runs to a literal 76, so a shorter expected list would be read past its end.
  // ASSERT stops the test before that can happen.
  ASSERT_EQ(std::size(kProjections), 76u);
  for (int i = 0; i < 76; ++i) {
    const qv_prj_vector *v = qv_projlist_from_indx(i);
    ASSERT_NE(v, nullptr) << i;
    EXPECT_EQ(v->code, kProjections[i].code) << i;
    EXPECT_STREQ(v->name, kProjections[i].name) << i;
    EXPECT_EQ(v->reserved, 0);
    EXPECT_STREQ(v->auth_name, "VORN");
    EXPECT_STREQ(v->auth_version, QV_MAKER_AUTHORITY_VERSION);
    // Compares addresses, not fields: a lookup must hand back the registry's own row. It would
    // also fail if an earlier row had the same code, as the lookup would then stop there.
    EXPECT_EQ(qv_projlist_from_code(v->code), v);
    EXPECT_EQ(qv_projlist_from_name(v->name), v);
    ASSERT_NE(qv_horzlist_tbl[i], nullptr);
    // Row i of the horizon table must belong to projection i. A projection inserted in one table
    // without its horizon at the same index shifts all later pairs, and this reports the first
    // mismatch onwards.
    EXPECT_EQ(qv_horzlist_tbl[i]->code, v->code) << "horizon row " << i;
    EXPECT_EQ(qv_horzlist_tbl[i]->reserved, 0);
  }
  // 76 is the first index past the end and -1 the nearest one below the start; both must give null
  // and not a neighbouring element.
  EXPECT_EQ(qv_projlist_from_indx(76), nullptr);
  EXPECT_EQ(qv_projlist_from_indx(-1), nullptr);
}

TEST(Registries, MethodsInPublishedOrder) {
  for (int i = 0; i < 14; ++i) {
    const qv_mth_vector *v = qv_methlist_from_indx(i);
    ASSERT_NE(v, nullptr);
    EXPECT_EQ(v->code, kMethods[i].code);
    EXPECT_STREQ(v->name, kMethods[i].name);
    EXPECT_STREQ(v->auth_name, kMethods[i].authority);
    // Picks the expected version from the authority: Coordinate_Frame (EPSG) is held to the EPSG
    // default version, Bursa_Wolf (VORN) to the maker's. Wrapping the authority in std::string
    // makes == compare the text and not the pointers.
    EXPECT_STREQ(v->auth_version, std::string(kMethods[i].authority) == "EPSG"
                                      ? QV_EPSG_DEFAULT_VERSION
                                      : QV_MAKER_AUTHORITY_VERSION);
    EXPECT_EQ(v->reserved, 0);
    EXPECT_EQ(qv_methlist_from_code(v->code), v);
    EXPECT_EQ(qv_methlist_from_name(v->name), v);
  }
  for (int i = 0; i < 9; ++i) {
    const qv_vtm_vector *v = qv_vtmethlist_from_indx(i);
    ASSERT_NE(v, nullptr);
    EXPECT_EQ(v->code, kVerticalMethods[i].code);
    EXPECT_STREQ(v->name, kVerticalMethods[i].name);
    EXPECT_EQ(v->coordsys_type, kVerticalMethods[i].coordsys_type);
    EXPECT_STREQ(v->auth_name, "VORN");
    EXPECT_EQ(qv_vtmethlist_from_name(v->name), v);
    EXPECT_EQ(qv_vtmethlist_from_code(v->code), v);
  }
  // With only two planar methods, the expected values are written out here. Their order follows
  // the name and not the code: 119625 comes before 119624 because '2' sorts before 'A'.
  ASSERT_NE(qv_htmethlist_from_indx(0), nullptr);
  EXPECT_EQ(qv_htmethlist_from_indx(0)->code, 119625);
  EXPECT_STREQ(qv_htmethlist_from_indx(0)->name, "2D_Projective_Parametric");
  EXPECT_EQ(qv_htmethlist_from_indx(1)->code, 119624);
  EXPECT_STREQ(qv_htmethlist_from_indx(1)->name, "Affine_Parametric");
  EXPECT_EQ(qv_htmethlist_from_name("affine parametric"), qv_htmethlist_from_indx(1));
  EXPECT_EQ(qv_htmethlist_from_indx(2), nullptr);
  EXPECT_EQ(qv_methlist_from_indx(14), nullptr);
  EXPECT_EQ(qv_vtmethlist_from_indx(-1), nullptr);
}

// A lookup returns one row, so a second row with the same code or an equal name could never be
// reached through it. Names are compared under the name rule because two spellings that differ
// only in case or underscores would collide as well.
TEST(Registries, CodesUniqueAndNamesUniqueUnderTheNameRule) {
  std::set<int> codes;
  for (int i = 0; i < 76; ++i) codes.insert(qv_projlist_tbl[i]->code);
  EXPECT_EQ(codes.size(), 76u);
  // Starting j at i + 1 visits each pair once and never compares a row with itself: 76 * 75 / 2 =
  // 2850 comparisons.
  for (int i = 0; i < 76; ++i)
    for (int j = i + 1; j < 76; ++j)
      EXPECT_NE(qv_strcmp_ci(qv_projlist_tbl[i]->name, qv_projlist_tbl[j]->name), 0);
  for (int i = 0; i < 44; ++i)
    for (int j = i + 1; j < 44; ++j) {
      EXPECT_NE(qv_parmlist_tbl[i].code, qv_parmlist_tbl[j].code);
      EXPECT_NE(qv_strcmp_ci(qv_parmlist_tbl[i].name, qv_parmlist_tbl[j].name), 0);
    }
}

TEST(Registries, ProjectionLookupsByNameCodeAndIndex) {
  EXPECT_STREQ(qv_projlist_from_indx(0)->name, "Aitoff");
  ASSERT_NE(qv_projlist_from_name("transverse mercator"), nullptr);
  EXPECT_EQ(qv_projlist_from_name("transverse mercator")->code, 43006);
  // The registered name Transverse_Mercator is a prefix of this one, so the lookup must compare
  // whole names to reach 43056 and not 43006.
  EXPECT_EQ(qv_projlist_from_name("Transverse_Mercator_Complex")->code, 43056);
  EXPECT_STREQ(qv_projlist_from_code(43057)->name, "Robinson_ORBEX");
  EXPECT_EQ(qv_projlist_from_code(12), nullptr);
  EXPECT_EQ(qv_projlist_from_name(nullptr), nullptr);
  // The reverse case: a prefix of two registered names is not a match for either.
  EXPECT_EQ(qv_projlist_from_name("Transverse"), nullptr);
  EXPECT_EQ(qv_methlist_from_name("geocentric translation")->code, 9603);
  EXPECT_EQ(qv_methlist_from_code(12), nullptr);
}

TEST(Registries, ParametersAsPublished) {
  for (int i = 0; i < 44; ++i) {
    const qv_parmlist_entry &row = qv_parmlist_tbl[i];
    EXPECT_EQ(row.code, kParameters[i].code) << i;
    EXPECT_STREQ(row.name, kParameters[i].name) << i;
    EXPECT_EQ(row.default_value, kParameters[i].dflt) << row.name;
    EXPECT_EQ(row.slot, kParameters[i].slot) << row.name;
    EXPECT_EQ(row.usage, kParameters[i].usage) << row.name;
    EXPECT_STREQ(row.auth_name, "VORN");
    EXPECT_STREQ(row.auth_version, QV_MAKER_AUTHORITY_VERSION);
    EXPECT_EQ(qv_parmlist_from_code(row.code), &row);
    // Despite its name, the function returns the slot and not the table position: Central_Meridian
    // sits at position 7 but gives 2.
    EXPECT_EQ(qv_parmlist_index_from_code(row.code), row.slot);
    EXPECT_EQ(qv_parmlist_default_from_code(row.code), row.default_value);
    EXPECT_EQ(qv_parmlist_default_from_name(row.name), row.default_value);
  }
  // Code 0 is what the terminator row holds, so the search must end before that row and not return
  // it as a match.
  EXPECT_EQ(qv_parmlist_from_code(0), nullptr);
  EXPECT_EQ(qv_parmlist_index_from_code(99), -1);
  // An unknown code gives 0.0, which is also the real default of many rows. A caller that must
  // tell the two apart has to look up the row or the slot, where a miss shows as null or -1.
  EXPECT_EQ(qv_parmlist_default_from_code(99), 0.0);
  // A default other than zero is used here on purpose, since 0.0 would look the same as a failed
  // lookup.
  EXPECT_EQ(qv_parmlist_default_from_name("Longitude of center"), -75.0);
}

TEST(Registries, DatasetRule) {
  struct Case {
    const char *name;
    int code;  // row found, 0 for none
  };
  // A longer name matches only if its first eight characters equal "Dataset_" under the name rule,
  // so "DATASET-alaska" passes and "datasetX_conus" fails on the X. Plain "Dataset" matches by
  // ordinary name equality, because underscores don't count; "Datasets" has an extra letter and no
  // separator, so neither way finds it.
  const Case cases[] = {
      {"Dataset_ntv2_0", 100047},
      {"DATASET-alaska", 100047},
      {"dataset_conus", 100047},
      {"Dataset_", 100047},
      {"Dataset", 100047},
      {"Data", 0},
      {"dataset_", 100047},
      {"datasetX_conus", 0},
      {"Datasets", 0},
      {"Standard Parallel 1", 100025},
  };
  for (const Case &c : cases) {
    const qv_parmlist_entry *row = qv_parmlist_from_name(c.name);
    // A missing row is turned into 0, which can't be mistaken for a hit because no parameter has
    // that code.
    EXPECT_EQ(row ? row->code : 0, c.code) << c.name;
    // The expected slot is read from the row found by code, so the slot lookup must apply the same
    // "dataset_" rule as the row lookup.
    EXPECT_EQ(qv_parmlist_index_from_name(c.name),
              c.code ? qv_parmlist_from_code(c.code)->slot : -1)
        << c.name;
  }
  EXPECT_EQ(qv_parmlist_index_from_name("Dataset_ntv2_0"), 15);
  EXPECT_EQ(qv_parmlist_index_from_name("Data"), -1);
  // The default lookup has no "dataset_" rule (and Dataset_'s default is 0 anyway).
  EXPECT_EQ(qv_parmlist_default_from_name("Dataset_ntv2_0"), 0.0);
  EXPECT_EQ(qv_parmlist_from_name(nullptr), nullptr);
}

// Fills the forward and inverse arguments of qv_method_new in the test below. It changes no
// coordinates and returns n as given.
int unchanged_points(const qv_spheroid_pair *, const qv_spheroid_pair *, const double *, void *,
                     int n, double (*)[2], double *, void *, void *, void *) {
  return n;
}

TEST(Registries, SetCodeFromTheNameInTheHeader) {
  qv_parameter *p = qv_parameter_new("x", 1.0);
  ASSERT_NE(p, nullptr);
  // -1 is the code of a parameter whose name matches no registry row.
  EXPECT_EQ(qv_parameter_code(p), -1);
  ASSERT_EQ(qv_parameter_name_set(p, "latitude of center"), 1);
  EXPECT_EQ(qv_parameter_code(p), -1);  // renaming does not look the code up
  qv_parmlist_set_code(p);
  EXPECT_EQ(qv_parameter_code(p), 100022);
  qv_parameter_name_set(p, "Dataset_conus");
  // Puts the code back to -1 first; otherwise the 100022 found above would still be there and hide
  // what the next call does. The 3 is a marker that is read back through qv_parameter_dbid.
  qv_parameter_code_set(p, -1, 3, "", "");
  qv_parmlist_set_code(p);  // no "dataset_" rule here
  EXPECT_EQ(qv_parameter_code(p), -1);
  // The marker is still there, so a failed name lookup leaves the header as it was.
  EXPECT_EQ(qv_parameter_dbid(p), 3);
  qv_parameter_del(p);
  EXPECT_EQ(qv_parmlist_set_code(nullptr), nullptr);

  qv_method *m = qv_method_new("NTv2", unchanged_points, unchanged_points);
  ASSERT_NE(m, nullptr);
  // A new method starts at 0 where a parameter starts at -1, and a registered name such as NTv2
  // isn't looked up until the set-code call.
  EXPECT_EQ(qv_method_code(m), 0);
  qv_methlist_set_code(m);
  EXPECT_EQ(qv_method_code(m), 9615);
  qv_method_del(m);
}

// The getters go from an object to its registry vector and return one of that vector's function
// pointers. Null can mean an empty slot, a null object, an object of another type or an
// unregistered code, so the cases are checked one by one.
TEST(Registries, GettersThroughObjects) {
  qv_projection *mercator = qv_projlist_projection_from_code(43004, nullptr);
  qv_projection *lcc = qv_projlist_projection_from_code(43020, nullptr);
  ASSERT_NE(mercator, nullptr);
  ASSERT_NE(lcc, nullptr);
  EXPECT_EQ(qv_projlist_get_validfunc(mercator), qv_prj_mercator_vector.valid);
  EXPECT_NE(qv_projlist_get_compfunc(mercator), nullptr);
  EXPECT_EQ(qv_projlist_get_parmfunc(mercator), nullptr);
  // Paired with the null check above: Mercator leaves this slot empty and Lambert Conformal Conic
  // fills it, which shows that the getter reads the vector of the object it is given.
  EXPECT_EQ(qv_projlist_get_parmfunc(lcc), qv_prj_lambert_conformal_conic_vector.parm);
  EXPECT_EQ(qv_horzlist_get_raster_gcs(mercator), nullptr);
  EXPECT_EQ(qv_horzlist_get_raster_gcs(mercator), qv_hzn_mercator_vector.horizon_gcs_raster);
  // This getter carries the projection list's name, but its function comes from the horizon
  // vector, so it depends on the two tables staying paired.
  EXPECT_EQ(qv_projlist_get_dfltsfunc(mercator), qv_hzn_mercator_vector.dflts);
  EXPECT_EQ(qv_projlist_get_validfunc(nullptr), nullptr);
  EXPECT_EQ(qv_horzlist_get_infofunc(nullptr), nullptr);
  // A foreign object is not a projection.
  qv_method *ntv2 = qv_methlist_method_from_code(9615, nullptr);
  // The cast only changes the pointer's type, so the getter has to check what kind of object it
  // received before it uses the code.
  EXPECT_EQ(qv_projlist_get_validfunc(reinterpret_cast<qv_projection *>(ntv2)), nullptr);
  EXPECT_EQ(qv_methlist_get_validfunc(ntv2), qv_mth_ntv2_vector.valid);
  EXPECT_EQ(qv_methlist_get_dfltsfunc(ntv2), qv_mth_ntv2_vector.dflts);
  // An unregistered code leads nowhere.
  qv_projection_code_set(mercator, 12, 0, nullptr, nullptr);
  // The object is still a projection, but its code now matches no row. The getter worked before
  // the change, so it must go by the object's current code. This check comes last for mercator
  // because the code isn't restored.
  EXPECT_EQ(qv_projlist_get_validfunc(mercator), nullptr);
  EXPECT_EQ(qv_htmethlist_array(nullptr, nullptr, nullptr, nullptr, nullptr), nullptr);
  // The test owns the three objects it created and deletes them; the registry vectors they lead to
  // are shared and are not freed.
  qv_method_del(ntv2);
  qv_projection_del(mercator);
  qv_projection_del(lcc);
}

}  // namespace
