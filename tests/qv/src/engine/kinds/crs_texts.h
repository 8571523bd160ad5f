// Coordinate-system texts the kind tests share. The UTM and British
// National Grid texts are as PROJ's projinfo writes EPSG:32631 and
// EPSG:27700 in the WKT1 variant this library reads (the grid with its commonly rounded scale
// factor).
#ifndef HX_TESTS_KINDS_CRS_TEXTS_H
#define HX_TESTS_KINDS_CRS_TEXTS_H

// Supplies sample texts in two forms. The geographic systems are macros, so that they can be
// joined with neighbouring string literals into larger texts, as the projected ones below do. The
// others are inline constexpr arrays, which several test files can include without clashing and
// whose sizeof gives the text length plus one for the NUL.
#define HX_GCS_WGS84                                                                              \
  "GEOGCS[\"GCS_WGS_1984\",DATUM[\"D_WGS_1984\",SPHEROID[\"WGS_1984\",6378137.0,298.257223563]]," \
  "PRIMEM[\"Greenwich\",0.0],UNIT[\"Degree\",0.0174532925199433]]"

#define HX_GCS_OSGB36                                                                              \
  "GEOGCS[\"GCS_OSGB_1936\",DATUM[\"D_OSGB_1936\",SPHEROID[\"Airy_1830\",6377563.396,299.3249646]" \
  "],"                                                                                             \
  "PRIMEM[\"Greenwich\",0.0],UNIT[\"Degree\",0.0174532925199433]]"

// Zone 31 has its central meridian at 31 * 6 - 183 = 3 degrees. Numbers are spelled as the writer
// spells them (0.0, not 0), since tests compare written text with this one exactly.
inline constexpr const char kUtm31[] =
    "PROJCS[\"WGS_1984_UTM_Zone_31N\"," HX_GCS_WGS84
    ",PROJECTION[\"Transverse_Mercator\"],PARAMETER[\"False_Easting\",500000.0],"
    "PARAMETER[\"False_Northing\",0.0],PARAMETER[\"Central_Meridian\",3.0],PARAMETER[\"Scale_"
    "Factor\",0.9996],"
    "PARAMETER[\"Latitude_Of_Origin\",0.0],UNIT[\"Meter\",1.0]]";

// The point at 49 north, 2 west gets the coordinates 400000, -100000.
inline constexpr const char kBritishNationalGrid[] =
    "PROJCS[\"British_National_Grid\"," HX_GCS_OSGB36
    ",PROJECTION[\"Transverse_Mercator\"],PARAMETER[\"False_Easting\",400000.0],"
    "PARAMETER[\"False_Northing\",-100000.0],PARAMETER[\"Central_Meridian\",-2.0],"
    "PARAMETER[\"Scale_Factor\",0.999601272],PARAMETER[\"Latitude_Of_Origin\",49.0],UNIT[\"Meter\","
    "1.0]]";

// Rests on a VDATUM, a vertical datum known by name only.
inline constexpr const char kVertcsNavd88[] =
    "VERTCS[\"NAVD_1988\",VDATUM[\"North_American_Vertical_Datum_1988\"],PARAMETER[\"Vertical_"
    "Shift\",0.0],"
    "PARAMETER[\"Direction\",1.0],UNIT[\"Meter\",1.0]]";

// Rests on a DATUM with a spheroid instead of a VDATUM, so it covers the other branch of a
// vertical system.
inline constexpr const char kVertcsEllipsoidal[] =
    "VERTCS[\"WGS_1984\",DATUM[\"D_WGS_1984\",SPHEROID[\"WGS_1984\",6378137.0,298.257223563]],"
    "PARAMETER[\"Vertical_Shift\",0.0],PARAMETER[\"Direction\",1.0],UNIT[\"Meter\",1.0]]";

#endif
