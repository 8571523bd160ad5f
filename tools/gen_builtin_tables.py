#!/usr/bin/env python3
"""Generates the built-in database's reference tables from the EPSG dataset.

Run from the top of the tree:

    python3 tools/gen_builtin_tables.py [--out DIR] [--db PATH]

proj.db (Debian's proj-data copy of the EPSG dataset) is found through
`projinfo --searchpaths` unless --db names it. The script writes
qv/src/dbinternal/db_builtin/tables/*.cpp, the EPSG code ranges
tables/coderanges_epsg.h, the synonym tables qv/src/engine/objects/synonyms_*
(long ones in parts synonyms_<kind>_<n>.inc), the names of projections'
parameters by method qv/src/engine/objects/projection_parameter_names.cpp and
the manifest qv/src/dbinternal/db_builtin/tables/MANIFEST.txt (below DIR when
--out is given). Only objects of authority "EPSG" are read. Reruns write the
same bytes.

Rules the tables follow:
- Names: the EPSG name with every run of characters other than letters and
  digits made one "_" (no "_" at either end), at most 79 characters; "GCS_"
  before geographic systems, "D_" before datums; OVERRIDES replaces the few
  names the library's users know by heart. A name that equals an earlier one
  under the library's name rule gets "_<code>" (names that spell the EPSG
  name under the rule first, then current rows, then by code); so does one
  that another row's EPSG name spells.
- Every EPSG name that no object has as its library name is a synonym of
  authority "EPSG"; so are EPSG's own aliases that no object has as its
  library or EPSG name, as old spellings (flag 1) that are read but never
  written. The names PROJ's WKT1 texts use for an object (the dataset's
  other spellings, and EPSG's name where it has none, a unit's always) are
  synonyms of no authority where they name one object of the kind.
- Macro names: the kind's prefix and the library name in upper case without
  a leading "GCS_" or "D_", at most 79 characters, "_<code>" on a clash.
- Code ranges: each kind's EPSG ranges are the ranges first known
  (EPSG_BASE_RANGES) and the runs of the dataset's codes of the kind beyond
  them, below the maker's codes.
- Selection: codes inside the kind's EPSG code ranges whose parts are in the
  tables; projected systems whose method maps through PROJECTIONS, or in
  another parameter form through FORMS, on a grid counting east and north
  (ORIENTED names the methods whose form turns the grid); transformations
  between included geographic systems by a method of METHODS or
  OFFSET_METHODS; vertical transformations between included vertical
  systems by VERTICAL_METHODS; vertical systems of one length axis
  (direction 1 up, -1 down, no shift) on an included vertical datum;
  compound systems of an included horizontal and vertical system. Units and
  their display texts come from the library's vocabulary, not from EPSG
  (EPSG's factor is checked for each code it has); the prime meridians'
  names too, their longitudes from EPSG. Display texts of linear and area
  units: the name with "_" made blanks; the plural pluralises the unit word
  (the first word, the second after "Square"); abbreviations from
  ABBREVIATIONS, else the display in lower case without blanks, cut to 15
  characters.
- Values: angles in the unit of the geographic system (EPSG's sexagesimal
  9110 decoded), lengths in the unit of the system, rotations and the
  offsets of geographic systems in arc-seconds, scale differences in ppm;
  unit 9122 becomes 9102.
- Deprecated codes that EPSG replaces by a code in the same table become
  code changes (the old row is left out); others stay, with status 32.
- Areas of use and accuracies from EPSG's usages and extents (the first
  usage of an object); the catalogue folder is the continent that holds the
  middle of the area (CONTINENTS, first match; "World" for areas wider than
  300 degrees).
- Orders: data rows by code; beside each data table its row indices by name
  under the name rule, then by row; synonyms by synonym, then authority.
"""

import argparse
import decimal
import math
import os
import re
import sqlite3
import subprocess
import sys

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
TABLES = "qv/src/dbinternal/db_builtin/tables"
SYNONYMS = "qv/src/engine/objects"

# ---------------------------------------------------------------- orders --

IGNORED = set(b" \t\n\v\f\r()-_")


def name_key(text):
    """The library's name rule as a sort key (qv_strcmp_ci)."""
    out = bytearray()
    for c in (text or "").encode("utf-8"):
        if c in IGNORED:
            continue
        out.append(c + 32 if 65 <= c <= 90 else c)
    return bytes(out)


def macro_key(text):
    """The macro-name order (qv_strcmp_i): case ignored, '-' as '_'."""
    out = bytearray()
    for c in text.encode("utf-8"):
        c = c - 32 if 97 <= c <= 122 else c
        out.append(95 if c == 45 else c)
    return bytes(out)


# ---------------------------------------------------- committed mappings --

OVERRIDES = {
    ("geogcs", 4326): "GCS_WGS_1984",
    ("geogcs", 4269): "GCS_North_American_1983",
    ("geogcs", 4277): "GCS_OSGB_1936",
    ("geogcs", 4223): "GCS_Carthage",
    ("geogcs", 4738): "GCS_Hong_Kong_1963",
    ("geogcs", 4739): "GCS_Hong_Kong_1963_67",
    ("geogcs", 4304): "GCS_Voirol_1875",
    ("geogcs", 4671): "GCS_Voirol_1879",
    ("datum", 6326): "D_WGS_1984",
    ("datum", 6269): "D_North_American_1983",
    ("datum", 6277): "D_OSGB_1936",
    ("datum", 6223): "D_Carthage",
    ("datum", 6738): "D_Hong_Kong_1963",
    ("datum", 6739): "D_Hong_Kong_1963_67",
    ("datum", 6304): "D_Voirol_1875",
    ("datum", 6671): "D_Voirol_1879",
    ("spheroid", 7030): "WGS_1984",
    ("spheroid", 7022): "International_1924",
}

# EPSG parameter -> library parameter code and the kind of value.
P = {
    "False_Easting": 100001, "False_Northing": 100002, "Scale_Factor": 100003,
    "Azimuth": 100004, "Central_Meridian": 100010, "Longitude_Of_Center": 100012,
    "Latitude_Of_Origin": 100021, "Latitude_Of_Center": 100022,
    "Standard_Parallel_1": 100025, "Standard_Parallel_2": 100026,
    "Pseudo_Standard_Parallel_1": 100027, "Auxiliary_Sphere_Type": 100035,
    "X_Scale": 100037, "Y_Scale": 100038, "XY_Plane_Rotation": 100039,
}
PARAMETER_NAMES = {v: k for k, v in P.items()}

# EPSG method -> (library projection code, name, [(EPSG parameter, library
# parameter), ...]). Every listed EPSG parameter must be present.
PROJECTIONS = {
    9807: (43006, "Transverse_Mercator", [(8806, "False_Easting"), (8807, "False_Northing"),
            (8802, "Central_Meridian"), (8805, "Scale_Factor"), (8801, "Latitude_Of_Origin")]),
    9801: (43020, "Lambert_Conformal_Conic", [(8806, "False_Easting"), (8807, "False_Northing"),
            (8802, "Central_Meridian"), (8801, "Standard_Parallel_1"), (8805, "Scale_Factor"),
            (8801, "Latitude_Of_Origin")]),
    9802: (43020, "Lambert_Conformal_Conic", [(8826, "False_Easting"), (8827, "False_Northing"),
            (8822, "Central_Meridian"), (8823, "Standard_Parallel_1"),
            (8824, "Standard_Parallel_2"), (8821, "Latitude_Of_Origin")]),
    9822: (43007, "Albers", [(8826, "False_Easting"), (8827, "False_Northing"),
            (8822, "Central_Meridian"), (8823, "Standard_Parallel_1"),
            (8824, "Standard_Parallel_2"), (8821, "Latitude_Of_Origin")]),
    9805: (43004, "Mercator", [(8806, "False_Easting"), (8807, "False_Northing"),
            (8802, "Central_Meridian"), (8823, "Standard_Parallel_1")]),
    9806: (43028, "Cassini", [(8806, "False_Easting"), (8807, "False_Northing"),
            (8802, "Central_Meridian"), (8801, "Latitude_Of_Origin")]),
    9809: (43038, "Double_Stereographic", [(8806, "False_Easting"), (8807, "False_Northing"),
            (8802, "Central_Meridian"), (8805, "Scale_Factor"), (8801, "Latitude_Of_Origin")]),
    9810: (43026, "Stereographic", [(8806, "False_Easting"), (8807, "False_Northing"),
            (8802, "Central_Meridian"), (8805, "Scale_Factor"), (8801, "Latitude_Of_Origin")]),
    9820: (43033, "Lambert_Azimuthal_Equal_Area", [(8806, "False_Easting"),
            (8807, "False_Northing"), (8802, "Central_Meridian"), (8801, "Latitude_Of_Origin")]),
    9818: (43021, "Polyconic", [(8806, "False_Easting"), (8807, "False_Northing"),
            (8802, "Central_Meridian"), (8801, "Latitude_Of_Origin")]),
    9811: (43040, "New_Zealand_Map_Grid", [(8806, "False_Easting"), (8807, "False_Northing"),
            (8802, "Central_Meridian"), (8801, "Latitude_Of_Origin")]),
    1028: (43002, "Equidistant_Cylindrical", [(8806, "False_Easting"), (8807, "False_Northing"),
            (8802, "Central_Meridian"), (8823, "Standard_Parallel_1")]),
    9812: (43036, "Hotine_Oblique_Mercator_Azimuth_Natural_Origin", [(8806, "False_Easting"),
            (8807, "False_Northing"), (8815, "Scale_Factor"), (8813, "Azimuth"),
            (8812, "Longitude_Of_Center"), (8811, "Latitude_Of_Center")]),
    9815: (43037, "Hotine_Oblique_Mercator_Azimuth_Center", [(8816, "False_Easting"),
            (8817, "False_Northing"), (8815, "Scale_Factor"), (8813, "Azimuth"),
            (8812, "Longitude_Of_Center"), (8811, "Latitude_Of_Center")]),
    9813: (43063, "Laborde_Oblique_Mercator", [(8806, "False_Easting"), (8807, "False_Northing"),
            (8815, "Scale_Factor"), (8813, "Azimuth"), (8812, "Longitude_Of_Center"),
            (8811, "Latitude_Of_Center")]),
    9835: (43034, "Cylindrical_Equal_Area", [(8806, "False_Easting"), (8807, "False_Northing"),
            (8802, "Central_Meridian"), (8823, "Standard_Parallel_1")]),
    # Mercator on the sphere of the semi-major axis (auxiliary sphere type 0).
    1024: (43104, "Mercator_Auxiliary_Sphere", [(8806, "False_Easting"),
            (8807, "False_Northing"), (8802, "Central_Meridian"), (8801, "Standard_Parallel_1"),
            ((0.0, 9201), "Auxiliary_Sphere_Type")]),
    # Krovak's plane is (southing, westing), EPSG's order; the north-orientated
    # form's (easting, northing) is that plane turned a quarter with the
    # southing's sign changed, by the per-axis scales and the turn.
    9819: (43039, "Krovak", [(8806, "False_Easting"), (8807, "False_Northing"),
            (8833, "Longitude_Of_Center"), (8811, "Latitude_Of_Center"), (1036, "Azimuth"),
            (8818, "Pseudo_Standard_Parallel_1"), (8819, "Scale_Factor"),
            ((1.0, 9201), "X_Scale"), ((1.0, 9201), "Y_Scale"),
            ((0.0, 9102), "XY_Plane_Rotation")]),
    1041: (43039, "Krovak", [(8806, "False_Easting"), (8807, "False_Northing"),
            (8833, "Longitude_Of_Center"), (8811, "Latitude_Of_Center"), (1036, "Azimuth"),
            (8818, "Pseudo_Standard_Parallel_1"), (8819, "Scale_Factor"),
            ((-1.0, 9201), "X_Scale"), ((1.0, 9201), "Y_Scale"),
            ((90.0, 9102), "XY_Plane_Rotation")]),
}
# The grid's west- or south-counting axes, in the coordinate system's order,
# that a method's mapping gives; every other system's grid counts east and
# north (the polar systems' "North along 90°E" included).
ORIENTED = {9819: ("south", "west"), 9808: ("west", "south")}
# Values a method's form derives from its parameters and the figure, under
# keys of their own.
DERIVED_PARALLEL, DERIVED_NORTHING, DERIVED_MERIDIAN, DERIVED_SCALE = -1, -2, -3, -4
BELGIUM_ROTATION = 29.2985  # arc-seconds, EPSG's constant of method 9803
# EPSG methods the library expresses in another parameter form; each form
# (below map_conversion) returns the projection and its items, or None.
FORMS = {
    9804: "mercator_by_scale", 9829: "polar_by_parallel", 9830: "polar_by_false_origin",
    9808: "south_orientated", 1027: "sphere_only", 9803: "belgium", 9812: "hotine_or_skew",
    9815: "hotine_or_skew",
}
FORM_ITEMS = {
    9804: (43004, [(8806, "False_Easting"), (8807, "False_Northing"), (8802, "Central_Meridian"),
                   (DERIVED_PARALLEL, "Standard_Parallel_1")]),
    9829: (None, [(8806, "False_Easting"), (8807, "False_Northing"), (8833, "Central_Meridian"),
                  (8832, "Standard_Parallel_1")]),
    9830: (None, [(8826, "False_Easting"), (DERIVED_NORTHING, "False_Northing"),
                  (8833, "Central_Meridian"), (8832, "Standard_Parallel_1")]),
    9808: (43006, [(8806, "False_Easting"), (8807, "False_Northing"), (8802, "Central_Meridian"),
                   (DERIVED_SCALE, "Scale_Factor"), (8801, "Latitude_Of_Origin")]),
    1027: (43033, [(8806, "False_Easting"), (8807, "False_Northing"), (8802, "Central_Meridian"),
                   (8801, "Latitude_Of_Origin")]),
    9803: (43020, [(8826, "False_Easting"), (8827, "False_Northing"),
                   (DERIVED_MERIDIAN, "Central_Meridian"), (8823, "Standard_Parallel_1"),
                   (8824, "Standard_Parallel_2"), (8821, "Latitude_Of_Origin")]),
    9812: (43053, [(8806, "False_Easting"), (8807, "False_Northing"), (8815, "Scale_Factor"),
                   (8813, "Azimuth"), (8812, "Longitude_Of_Center"), (8811, "Latitude_Of_Center"),
                   (8814, "XY_Plane_Rotation")]),
    9815: (43054, [(8816, "False_Easting"), (8817, "False_Northing"), (8815, "Scale_Factor"),
                   (8813, "Azimuth"), (8812, "Longitude_Of_Center"), (8811, "Latitude_Of_Center"),
                   (8814, "XY_Plane_Rotation")]),
}
# EPSG's parameter names as synonyms of the library's (a projection may take
# one EPSG parameter for another library parameter, as the Lambert 1SP form
# takes its origin as the standard parallel; the name maps to the plain one).
PARAMETER_SYNONYMS = {
    8801: "Latitude_Of_Origin", 8802: "Central_Meridian", 8805: "Scale_Factor",
    8806: "False_Easting", 8807: "False_Northing", 8811: "Latitude_Of_Center",
    8812: "Longitude_Of_Center", 8813: "Azimuth", 8815: "Scale_Factor", 8816: "False_Easting",
    8817: "False_Northing", 8821: "Latitude_Of_Origin", 8822: "Central_Meridian",
    8823: "Standard_Parallel_1", 8824: "Standard_Parallel_2", 8826: "False_Easting",
    8827: "False_Northing", 8832: "Standard_Parallel_1", 8833: "Central_Meridian",
    1036: "Azimuth", 8818: "Pseudo_Standard_Parallel_1", 8819: "Scale_Factor",
    8814: "XY_Plane_Rotation",
}
# Spellings of PROJ's WKT1 texts that are not EPSG's, by what they mean:
# projection names (with the synonym's flag), and parameters that one
# projection writes under another parameter's name (projection code,
# library parameter, spelling). The projection names of flag 0 are forms the
# reader turns into the library's (qv/src/engine/objects/projection_forms.cpp:
# the scale's sign, the pole and its northing, the turned meridian), so the
# reader is handed the spelling.
PEER_PROJECTION_NAMES = [("Polar_Stereographic", "Stereographic", 1),
                         ("Transverse_Mercator_South_Orientated", "Transverse_Mercator", 0),
                         ("Polar_Stereographic_(variant_C)", "Stereographic_South_Pole", 0),
                         ("Lambert_Conformal_Conic_2SP_Belgium", "Lambert_Conformal_Conic", 0)]
# EPSG parameters whose EPSG names PROJ's WKT1 texts write, of no authority,
# where that form has no names of its own (the polar stereographic by its
# false origin): synonyms of no authority, read and never written. Its
# "Longitude of origin" (8833) is the library's Longitude_Of_Origin under the
# name rule, so it is read as that and re-keyed by the projection's names.
PEER_EPSG_PARAMETERS = [8826, 8827, 8832]
PEER_PARAMETER_NAMES = [(43033, "Latitude_Of_Origin", "Latitude_Of_Center"),
                        (43033, "Central_Meridian", "Longitude_Of_Center")]
# Oblique Mercator rows whose skew angle is the azimuth are Hotine's; the
# others are rectified skew orthomorphic, turned by the skew angle.
SKEW_ANGLE = 8814

# EPSG method -> library method code and name; parameters by EPSG code.
HELMERT_TRANSLATIONS = [(8605, 100040), (8606, 100041), (8607, 100042)]
HELMERT_ROTATIONS = [(8608, 100043), (8609, 100044), (8610, 100045)]
# The rotation origin of Molodensky-Badekas, in metres.
HELMERT_PIVOT = [(8617, 100048), (8618, 100049), (8667, 100050)]
METHODS = {
    9603: (9603, "Geocentric_Translation", 3),
    9606: (9606, "Position_Vector", 7),
    9607: (9607, "Coordinate_Frame", 7),
    9636: (9636, "Molodensky_Badekas", 10),
    9615: (9615, "NTv2", 0),
    9613: (9613, "NADCON", 0),
}
DATASET_PARAMETER = 100047
# Offsets between geographic systems: EPSG method -> library method and
# (EPSG parameter, library parameter), angles in arc-seconds (the driver
# takes the offsets as arc-seconds whatever the systems' unit).
OFFSET_METHODS = {
    9601: (9601, [(8602, 100051)]),
    9619: (9619, [(8601, 100052), (8602, 100051)]),
}
# Vertical offsets: EPSG method -> library vertical method and (EPSG
# parameter, library parameter, kind of value).
VERTICAL_METHODS = {
    9616: (129616, [(8603, 100060, "length")]),
    1046: (129657, [(8603, 100060, "length"), (8730, 100063, "inclination"),
                    (8731, 100064, "inclination"), (8617, 100061, "angle"),
                    (8618, 100062, "angle")]),
}

ANGUNITS = [  # code, name, display, plural, abbreviation, radians per unit
    (9101, "Radian", "Radian", "Radians", "rad", "1.0"),
    (9102, "Degree", "Degree", "Degrees", "deg", "pi/180"),
    (9103, "Minute", "Minute", "Minutes", "min", "pi/10800"),
    (9104, "Second", "Second", "Seconds", "sec", "pi/648000"),
    (9105, "Grad", "Grad", "Grads", "gr", "pi/200"),
    (9106, "Gon", "Gon", "Gons", "g", "pi/200"),
    (9109, "Microradian", "Microradian", "Microradians", "urad", "1e-6"),
    (9112, "Minute_Centesimal", "Centesimal Minute", "Centesimal Minutes", "c", "pi/20000"),
    (9113, "Second_Centesimal", "Centesimal Second", "Centesimal Seconds", "cc", "pi/2000000"),
    (9114, "Mil_6400", "Mil 6400", "Mils 6400", "mil6400", "pi/3200"),
]
ANGUNIT_ALIASES = {9122: 9102, 9110: 9102, 9108: 9102, 9107: 9102, 9116: 9102}

# The meridians' names; their longitudes are EPSG's where EPSG has the code.
PRIMEMS = [
    (8901, "Greenwich", 0.0), (8902, "Lisbon", None), (8903, "Paris", None),
    (8904, "Bogota", None), (8905, "Madrid", None), (8906, "Rome", None), (8907, "Bern", None),
    (8908, "Jakarta", None), (8909, "Ferro", None), (8910, "Brussels", None),
    (8911, "Stockholm", None), (8912, "Athens", None), (8913, "Oslo", None),
    (8914, "Paris_RGS", None), (108900, "Reference_Meridian", 0.0),
]

ABBREVIATIONS = {
    "Meter": "m", "Kilometer": "km", "Centimeter": "cm", "Millimeter": "mm",
    "Decimeter": "dm", "Foot": "ft", "Foot_US": "ftUS", "Inch": "in", "Inch_US": "inUS",
    "Yard": "yd", "Yard_US": "ydUS", "Chain": "ch", "Chain_US": "chUS", "Link": "lk",
    "Link_US": "lkUS", "Fathom": "fath", "Rod": "rd", "Rod_US": "rdUS",
    "Statute_Mile": "mi", "Mile_US": "miUS", "Nautical_Mile": "nmi",
    "Square_Meter": "m2", "Square_Kilometer": "km2", "Square_Foot": "ft2",
    "Square_Foot_US": "ftUS2", "Hectare": "ha", "Acre": "ac", "Are": "a",
}
IRREGULAR_PLURALS = {"Foot": "Feet", "Inch": "Inches", "Fathom": "Fathoms"}

# Sample synonym rows the library has besides EPSG's names.
SYNONYM_ROWS = {
    "angunit": [("Decimal_Degree", "Degree", None, 0), ("Decimal Degree", "Degree", "Oracle", 0)],
    "primem": [("Greenwich (degree)", "Greenwich", "Oracle", 0)],
    "vtmethod": [("EGM84_bl", "EGM84", None, 0)],
    "geogcs": [("GCS_Carthage_Degree", "GCS_Carthage", None, 1)],
    "projection": [("Albers Equal Area", "Albers", "EPSG", 0)],
}

CONTINENTS = [  # name, west, south, east, north (middle of the area inside)
    ("Antarctica", -180, -90, 180, -60),
    ("Europe", -32, 34, 45, 82),
    ("Africa", -26, -40, 60, 38),
    ("Asia", 25, -12, 180, 82),
    ("North America", -180, 7, -10, 85),
    ("South America", -95, -60, -25, 13),
    ("Oceania", 90, -60, 180, 30),
    ("Oceania", -180, -60, -95, 30),
]

KINDS = [  # kind, type bit, macro prefix
    ("geogcs", 0x1, "QV_GCS_"), ("projcs", 0x2, "QV_PCS_"), ("vertcs", 0x8, "QV_VCS_"),
    ("geoxyzcs", 0x4, "QV_XYZ_"), ("hvcoordsys", 0x10, "QV_HVC_"), ("datum", 0x20, "QV_D_"),
    ("vdatum", 0x40, "QV_VERTD_"), ("geogtran", 0x80, "QV_GT_"), ("verttran", 0x80000, "QV_VT_"),
    ("linunit", 0x100, "QV_U_"), ("angunit", 0x200, "QV_U_"), ("areaunit", 0x4000000, "QV_AU_"),
    ("primem", 0x400, "QV_PM_"), ("spheroid", 0x800, "QV_S_"), ("method", 0x1000, "QV_MTH_"),
    ("htmethod", 0x2000, "QV_HTMTH_"), ("vtmethod", 0x100000, "QV_VTMTH_"),
    ("projection", 0x4000, "QV_PRJ_"), ("parameter", 0x8000, "QV_PAR_"),
]
TYPE = {k: t for k, t, _ in KINDS}
MASTER_ORDER = ["geogcs", "projcs", "vertcs", "geoxyzcs", "hvcoordsys", "datum", "vdatum",
                "geogtran", "verttran", "angunit", "linunit", "areaunit", "primem", "spheroid",
                "method", "htmethod", "vtmethod", "projection", "parameter"]
# EPSG's code ranges of each kind as the library first knew them; the
# dataset's codes of the kind beyond them join as runs of their own
# (epsg_ranges), so that every EPSG code of the dataset passes the factory's
# range check and no other code does.
EPSG_BASE_RANGES = {
    "geogcs": [(2000, 5999)], "projcs": [(2000, 5999), (20000, 32799)],
    "vertcs": [(2000, 5999)], "geoxyzcs": [], "hvcoordsys": [(5000, 7599)],
    "datum": [(1024, 1100), (6000, 6999)], "vdatum": [(1024, 1999), (5100, 5299)],
    "geogtran": [(1024, 1999), (3800, 8899), (10085, 10099), (15483, 15486), (15493, 15497),
                 (15698, 15780), (15782, 15999)],
    "verttran": [(4400, 4499), (5100, 5599), (10000, 10084), (15781, 15781)],
    "linunit": [(9000, 9099), (9300, 9309)], "angunit": [(9100, 9199)], "areaunit": [],
    "primem": [(8900, 8999)], "spheroid": [(7000, 7399), (7600, 7999)],
    "method": [(9600, 9699)], "htmethod": [], "vtmethod": [], "projection": [], "parameter": [],
}
# The dataset's codes of each kind.
GEOGRAPHIC_2D = ("select code from geodetic_crs where auth_name='EPSG' "
                 "and type='geographic 2D'")
EPSG_CODES = {
    "geogcs": GEOGRAPHIC_2D,
    "projcs": "select code from projected_crs where auth_name='EPSG'",
    "vertcs": "select code from vertical_crs where auth_name='EPSG'",
    "hvcoordsys": "select code from compound_crs where auth_name='EPSG'",
    "datum": "select code from geodetic_datum where auth_name='EPSG'",
    "vdatum": "select code from vertical_datum where auth_name='EPSG'",
    "geogtran": ("select code from coordinate_operation_view where auth_name='EPSG' "
                 "and source_crs_auth_name='EPSG' and target_crs_auth_name='EPSG' "
                 "and source_crs_code in (%s) and target_crs_code in (%s)"
                 % (GEOGRAPHIC_2D, GEOGRAPHIC_2D)),
    "verttran": ("select code from coordinate_operation_view where auth_name='EPSG' "
                 "and target_crs_auth_name='EPSG' and target_crs_code in "
                 "(select code from vertical_crs where auth_name='EPSG')"),
    "linunit": "select code from unit_of_measure where auth_name='EPSG' and type='length'",
    "angunit": "select code from unit_of_measure where auth_name='EPSG' and type='angle'",
    "primem": "select code from prime_meridian where auth_name='EPSG'",
    "spheroid": "select code from ellipsoid where auth_name='EPSG'",
}
# EPSG's codes stay below the maker's (above 99999) and the library's
# lowest range code.
EPSG_LOWEST, EPSG_HIGHEST = 1024, 99999
EPSG_RANGES = {}


def epsg_ranges(reader):
    """Each kind's EPSG rows: the base ranges and the runs of the dataset's
    codes outside them, in ascending order."""
    for kind, base in EPSG_BASE_RANGES.items():
        codes = set()
        if kind in EPSG_CODES:
            codes = {int(c) for (c,) in reader.q(EPSG_CODES[kind]) if str(c).isdigit()}
        extra = sorted(c for c in codes if EPSG_LOWEST <= c <= EPSG_HIGHEST
                       and not any(lo <= c <= hi for lo, hi in base))
        runs = []
        for c in extra:
            if runs and runs[-1][1] == c - 1:
                runs[-1][1] = c
            else:
                runs.append([c, c])
        EPSG_RANGES[kind] = sorted([tuple(r) for r in base] + [tuple(r) for r in runs])


def in_ranges(kind, code):
    return any(lo <= code <= hi for lo, hi in EPSG_RANGES[kind])


# -------------------------------------------------------------- helpers --

def library_name(text):
    return re.sub(r"[^A-Za-z0-9]+", "_", text).strip("_")[:79]


def cut_utf8(text, size):
    """At most size bytes of UTF-8, never half a character."""
    while len(text.encode("utf-8")) > size:
        text = text[:-1]
    return text


def c_text(text):
    if text is None:
        return "nullptr"
    out = []
    for ch in text.encode("utf-8"):
        if ch in (0x22, 0x5C):
            out.append("\\" + chr(ch))
        elif 32 <= ch < 127 and ch != 0x3F:  # '?' escaped against trigraph readers
            out.append(chr(ch))
        else:
            out.append("\\%03o" % ch)
    return '"' + "".join(out) + '"'


def c_double(value):
    text = repr(float(value))
    if "e" not in text and "." not in text and "inf" not in text and "nan" not in text:
        text += ".0"
    return text


def find_proj_db():
    try:
        out = subprocess.run(["projinfo", "--searchpaths"], capture_output=True, text=True,
                             check=True).stdout
    except (OSError, subprocess.CalledProcessError):
        out = ""
    for line in out.splitlines():
        path = os.path.join(line.strip(), "proj.db")
        if os.path.isfile(path):
            return path
    sys.exit("proj.db not found (projinfo --searchpaths)")


def read_vocabulary():
    """The library's unit tables: (code, name, factor) per kind."""
    text = open(os.path.join(ROOT, SYNONYMS, "unit_tables.cpp"), encoding="utf-8").read()
    tables = {}
    for kind in ("linunit", "areaunit"):
        body = text.split("qv_%s_tbl[" % kind, 1)[1].split("};", 1)[0]
        rows = re.findall(r'\{(\d+), "([^"]+)", ([0-9.e+-]+)\}', body)
        tables[kind] = [(int(c), n, float(f)) for c, n, f in rows]
    return tables


def read_registries():
    """The algorithm registries' codes and names, by kind."""
    found = {"projection": [], "method": [], "vtmethod": [], "htmethod": []}
    vector_kind = {"qv_prj_vector": "projection", "qv_mth_vector": "method",
                   "qv_vtm_vector": "vtmethod", "qv_htm_vector": "htmethod"}
    for folder in ("qv/src/engine/projections", "qv/src/engine/methods"):
        for file in sorted(os.listdir(os.path.join(ROOT, folder))):
            if not file.endswith(".cpp"):
                continue
            text = open(os.path.join(ROOT, folder, file), encoding="utf-8").read()
            for m in re.finditer(r"const (qv_\w+_vector) qv_\w+ = \{\s*\.code = (\d+),"
                                 r"[^}]*?IDENTITY\(\"([^\"]+)\"\)", text):
                found[vector_kind[m.group(1)]].append((int(m.group(2)), m.group(3)))
    text = open(os.path.join(ROOT, SYNONYMS, "parameter_registry.cpp"), encoding="utf-8").read()
    codes = dict(re.findall(r"k(\w+) = (\d+);", open(os.path.join(
        ROOT, SYNONYMS, "parameter_codes.h"), encoding="utf-8").read()))
    found["parameter"] = [(int(codes[k]), n) for k, n in re.findall(r'ROW\(k(\w+), "([^"]+)"', text)]
    return found


# ----------------------------------------------------------------- read --

class Reader:
    def __init__(self, path):
        self.db = sqlite3.connect("file:%s?mode=ro" % path, uri=True)
        self.units = {int(c): (n, t, f) for c, n, t, f in self.q(
            "select code, name, type, conv_factor from unit_of_measure where auth_name='EPSG'")}
        self.replacement = {}
        for table, old, new in self.q(
                "select table_name, deprecated_code, replacement_code from deprecation "
                "where deprecated_auth_name='EPSG' and replacement_auth_name='EPSG' "
                "order by table_name, deprecated_code, replacement_code"):
            self.replacement.setdefault((table, int(old)), int(new))
        self.aliases = {}
        for table, code, alt in self.q(
                "select table_name, code, alt_name from alias_name where auth_name='EPSG' "
                "and source='EPSG' order by table_name, code, alt_name"):
            self.aliases.setdefault((table, int(code)), []).append(alt)
        # The spellings the dataset records for EPSG's objects from the one
        # naming scheme it carries besides EPSG's and PROJ's own: the names
        # PROJ writes in its WKT1 texts.
        self.peer_aliases = {}
        for table, code, alt in self.q(
                "select table_name, code, alt_name from alias_name where auth_name='EPSG' "
                "and source not in ('EPSG', 'PROJ') order by table_name, code, alt_name"):
            self.peer_aliases.setdefault((table, int(code)), []).append(alt)
        self.usage = {}
        for table, code, extent in self.q(
                "select object_table_name, object_code, extent_code from usage "
                "where object_auth_name='EPSG' and extent_auth_name='EPSG' "
                "order by object_table_name, object_code, cast(code as integer)"):
            self.usage.setdefault((table, int(code)), int(extent))
        self.extents = {int(c): (n, s, no, w, e) for c, n, s, no, w, e in self.q(
            "select code, name, south_lat, north_lat, west_lon, east_lon from extent "
            "where auth_name='EPSG' and south_lat is not null and north_lat is not null "
            "and west_lon is not null and east_lon is not null")}

    def version(self):
        """The EPSG dataset's version without its leading "v" (10.076)."""
        text = dict(self.q("select key, value from metadata")).get("EPSG.VERSION", "")
        return text[1:] if text.startswith("v") else text

    def q(self, sql, *args):
        return self.db.execute(sql, args).fetchall()

    def to_geog_unit(self, value, uom, unit):
        """An angle in the unit of a geographic system; a value already in
        that unit (or in degrees for degrees) is taken as it stands."""
        if ANGUNIT_ALIASES.get(uom, uom) == unit and uom != 9110:
            return value
        if uom == 9110:  # sexagesimal DMS: D.MMSSsss
            sign = -1.0 if value < 0 else 1.0
            whole, frac = ("%.10f" % abs(value)).split(".")
            degrees = sign * (int(whole) + int(frac[0:2]) / 60.0 +
                              float(frac[2:4] + "." + frac[4:]) / 3600.0)
            if unit == 9102:
                return degrees
            return degrees * (math.pi / 180.0) / ang_factor(unit)
        return value * self.units[uom][2] / ang_factor(unit)

    def degrees_exactly(self, value, uom):
        """An angle in degrees, the nearest double to its decimal value:
        sexagesimal and grads decoded in decimal arithmetic."""
        text = decimal.Decimal(repr(value))
        if uom == 9110:
            sign = -1 if text < 0 else 1
            whole, frac = ("%.10f" % abs(value)).split(".")
            seconds = decimal.Decimal(frac[2:4] + "." + frac[4:])
            return float(sign * (int(whole) + decimal.Decimal(int(frac[0:2])) / 60 + seconds / 3600))
        if uom == 9105:
            return float(text * 9 / 10)
        if uom in (9102, 9122):
            return value
        sys.exit("prime meridian in unit %d" % uom)

    def to_arcseconds(self, value, uom):
        if uom == 9104:
            return value
        if uom == 9110:  # D.MMSSsss, seconds counted whole
            sign = -1.0 if value < 0 else 1.0
            whole, frac = ("%.10f" % abs(value)).split(".")
            return sign * ((int(whole) * 60 + int(frac[0:2])) * 60 +
                           float(frac[2:4] + "." + frac[4:]))
        if uom in (9102, 9122):
            return value * 3600.0
        return value * self.units[uom][2] / self.units[9104][2]

    def metadata(self, table, code):
        return self.usage.get((table, code))


# ----------------------------------------------------------------- build --

class Kind:
    def __init__(self, name):
        self.name = name
        self.rows = []          # dicts: code, name, epsg, deprecated, ...
        self.deprecated = []    # (code, status)
        self.codechange = []    # (old, new)
        self.synonyms = []      # (synonym, name, authority, flag)
        self.parms = []         # (code, value) shared runs
        self.metadata = []      # (code, area, accuracy)


def assign_names(kind, prefix=""):
    """Library names unique under the name rule. The overrides first, then
    the names that spell the EPSG name under the name rule, then the others
    (whose EPSG names hold characters the rule does not ignore), each group
    current rows first; a name of the last group that another row's EPSG
    name spells is no name of this row."""
    def candidate(row):
        return OVERRIDES.get((kind.name, row["code"])) or (prefix + library_name(row["epsg"]))[:79]

    def rank(row):
        if (kind.name, row["code"]) in OVERRIDES:
            return 0
        return 1 if name_key(candidate(row)) == name_key(row["epsg"]) else 2

    epsg_keys = {}
    for row in kind.rows:
        epsg_keys.setdefault(name_key(row["epsg"]), set()).add(row["code"])
    seen = set()
    for row in sorted(kind.rows, key=lambda r: (rank(r), r.get("deprecated", 0), r["code"])):
        name = candidate(row)
        others = epsg_keys.get(name_key(name), set()) - {row["code"]}
        if name_key(name) in seen or (rank(row) == 2 and others):
            suffix = "_%d" % row["code"]
            name = name[:79 - len(suffix)] + suffix
        seen.add(name_key(name))
        row["name"] = name


def add_epsg_synonyms(kind, reader, table):
    """EPSG's names that no object has as its library name, then EPSG's
    aliases that no object has as its library or EPSG name: the lookup
    tries synonyms first, and an object's own name is to find it, never
    another object that has the name as an alias. Aliases are old spellings
    (flag 1): read as the object, never written as its name (NZGD49 is not
    "443")."""
    rows = sorted(kind.rows, key=lambda r: (r.get("deprecated", 0), r["code"]))
    library = {name_key(r["name"]) for r in rows}
    taken = library | {name_key(r["epsg"]) for r in rows if r.get("epsg")}
    for row in rows:
        text = row.get("epsg")
        if text and len(text) < 80 and name_key(text) not in library:
            kind.synonyms.append((text, row["name"], "EPSG", 0))
    for row in rows:
        for text in reader.aliases.get((table, row["code"]), []):
            if len(text) < 80 and name_key(text) not in taken:
                kind.synonyms.append((text, row["name"], "EPSG", 1))
    # The peer's spellings, of no authority: the names PROJ's WKT1 texts use
    # (its other spellings of an object, and EPSG's name), where they name
    # one object of the kind and no object has them as its library name;
    # the spelling read is kept for writing it back.
    own = {r["code"]: name_key(r.get("epsg") or "") for r in rows}
    epsg_users = {}
    for row in rows:
        epsg_users.setdefault(own[row["code"]], set()).add(row["code"])
    users, spellings = {}, {}
    for row in rows:
        texts = reader.peer_aliases.get((table, row["code"]), [])
        # The peer writes EPSG's name where it has no other, and a unit's
        # always.
        if row.get("epsg") and (not texts or kind.name in ("linunit", "angunit")):
            texts = texts + [row["epsg"]]
        spellings[row["code"]] = [t for t in texts if len(t) < 80]
        for text in spellings[row["code"]]:
            users.setdefault(name_key(text), set()).add(row["code"])
    for row in rows:
        for text in spellings[row["code"]]:
            key = name_key(text)
            if key not in library and users[key] == {row["code"]} and \
                    epsg_users.get(key, {row["code"]}) <= {row["code"]} and \
                    (key == own[row["code"]] or key not in taken):
                kind.synonyms.append((text, row["name"], None, 0))


def split_replaced(kind, reader, *tables):
    """Deprecated rows replaced within the kind's table (any of the EPSG
    tables it is read from) become code changes."""
    codes = {r["code"] for r in kind.rows}
    kept = []
    for row in kind.rows:
        new = None
        if row.get("deprecated"):
            for table in tables:
                new = new or reader.replacement.get((table, row["code"]))
        if new is not None and new in codes and new != row["code"]:
            kind.codechange.append((row["code"], new))
        else:
            kept.append(row)
            if row.get("deprecated"):
                kind.deprecated.append((row["code"], 32))
    kind.rows = kept


def build(reader, vocabulary, registries):
    kinds = {k: Kind(k) for k, _, _ in KINDS}

    # Units and prime meridians: the library's vocabulary.
    ang = kinds["angunit"]
    for code, name, display, plural, abbr, factor in ANGUNITS:
        check_factor(reader, code, eval(factor, {"pi": math.pi}), name)
        ang.rows.append(dict(code=code, name=name, epsg=epsg_unit_name(reader, code, name),
                             display=display, plural=plural, abbr=abbr, factor_text=factor))
    lin_rows, area_rows = vocabulary["linunit"], vocabulary["areaunit"]
    area_code = {n: c for c, n, _ in area_rows}
    first_lin = {}
    for code, name, factor in lin_rows:
        if name in first_lin:
            kinds["linunit"].codechange.append((code, first_lin[name]))
            continue
        first_lin[name] = code
        check_factor(reader, code, factor, name)
        kinds["linunit"].rows.append(dict(code=code, name=name, factor=factor,
                                          epsg=epsg_unit_name(reader, code, name),
                                          reference=area_code.get("Square_" + name, 0),
                                          **unit_texts(name)))
    for code, name, factor in area_rows:
        base = name[len("Square_"):] if name.startswith("Square_") else None
        kinds["areaunit"].rows.append(dict(code=code, name=name, factor=factor, epsg=name,
                                           reference=first_lin.get(base, 0), **unit_texts(name)))
    for code, name, lon in PRIMEMS:
        epsg = reader.q("select name, longitude, cast(uom_code as integer) from prime_meridian "
                        "where auth_name='EPSG' and code=?", code)
        if epsg:
            lon = reader.degrees_exactly(epsg[0][1], epsg[0][2])
        kinds["primem"].rows.append(dict(code=code, name=name, longitude=lon,
                                         epsg=epsg[0][0] if epsg else name))

    # Spheroids.
    sph = kinds["spheroid"]
    for code, name, a, uom, invf, b, dep in reader.q(
            "select cast(code as integer), name, semi_major_axis, uom_code, inv_flattening, "
            "semi_minor_axis, deprecated from ellipsoid where auth_name='EPSG' "
            "and celestial_body_code='EARTH' order by 1"):
        if not in_ranges("spheroid", code):
            continue
        scale = reader.units[int(uom)][2]
        if invf:
            f = 1.0 / invf
        elif b is not None and b != a:
            f = (a - b) / a
        else:
            f = 0.0
        sph.rows.append(dict(code=code, epsg=name, deprecated=dep, axis=a * scale, flattening=f))
    split_replaced(sph, reader, "ellipsoid")
    spheroid_codes = {r["code"] for r in sph.rows}
    primem_codes = {c for c, _, _ in PRIMEMS}

    # Datums.
    dat = kinds["datum"]
    for code, name, ell, pm, dep in reader.q(
            "select cast(code as integer), name, cast(ellipsoid_code as integer), "
            "cast(prime_meridian_code as integer), deprecated from geodetic_datum "
            "where auth_name='EPSG' and ellipsoid_auth_name='EPSG' order by 1"):
        if in_ranges("datum", code) and ell in spheroid_codes and pm in primem_codes:
            dat.rows.append(dict(code=code, epsg=name, deprecated=dep, spheroid=ell, primem=pm))
    split_replaced(dat, reader, "geodetic_datum")
    datum_pm = {r["code"]: r["primem"] for r in dat.rows}

    # Geographic systems: two axes of one angular unit.
    gcs = kinds["geogcs"]
    ang_codes = {c for c, *_ in ANGUNITS}
    for code, name, cs, datum, dep in reader.q(
            "select cast(code as integer), name, cast(coordinate_system_code as integer), "
            "cast(datum_code as integer), deprecated from geodetic_crs where auth_name='EPSG' "
            "and type='geographic 2D' and datum_auth_name='EPSG' order by 1"):
        if not in_ranges("geogcs", code) or datum not in datum_pm:
            continue
        uoms = {int(u) for (u,) in reader.q(
            "select uom_code from axis where coordinate_system_auth_name='EPSG' "
            "and coordinate_system_code=?", str(cs))}
        if len(uoms) != 1:
            continue
        unit = uoms.pop()
        unit = ANGUNIT_ALIASES.get(unit, unit)
        if unit not in ang_codes:
            continue
        gcs.rows.append(dict(code=code, epsg=name, deprecated=dep, datum=datum,
                             primem=datum_pm[datum], angunit=unit,
                             area=reader.metadata("geodetic_crs", code)))
    split_replaced(gcs, reader, "geodetic_crs")
    gcs_unit = {r["code"]: r["angunit"] for r in gcs.rows}
    figure_of = {r["code"]: (r["axis"], r["flattening"]) for r in sph.rows}
    datum_spheroid = {r["code"]: r["spheroid"] for r in dat.rows}
    gcs_figure = {r["code"]: figure_of[datum_spheroid[r["datum"]]] for r in gcs.rows}

    # Projected systems.
    pcs = kinds["projcs"]
    lin_factor = {r["code"]: r["factor"] for r in kinds["linunit"].rows}
    conversions = {}
    for row in reader.q("select * from conversion_table where auth_name='EPSG'"):
        conversions[int(row[1])] = row
    for code, name, cs, geog, conv, dep in reader.q(
            "select cast(code as integer), name, cast(coordinate_system_code as integer), "
            "cast(geodetic_crs_code as integer), cast(conversion_code as integer), deprecated "
            "from projected_crs where auth_name='EPSG' and geodetic_crs_auth_name='EPSG' "
            "and conversion_auth_name='EPSG' order by 1"):
        if not in_ranges("projcs", code) or geog not in gcs_unit or conv not in conversions:
            continue
        axes = reader.q("select orientation, cast(uom_code as integer) from axis "
                        "where coordinate_system_auth_name='EPSG' and coordinate_system_code=? "
                        "order by coordinate_system_order", str(cs))
        uoms = {u for _, u in axes}
        if len(uoms) != 1 or next(iter(uoms)) not in lin_factor:
            continue
        unit = uoms.pop()
        method = int(conversions[conv][5])
        grid = tuple(o for o, _ in axes if o in ("west", "south"))
        if grid != ORIENTED.get(method, ()):
            continue
        parms = map_conversion(reader, conversions[conv], gcs_unit[geog], lin_factor[unit],
                               gcs_figure[geog])
        if parms is None:
            continue
        projection, values = parms
        pcs.rows.append(dict(code=code, epsg=name, deprecated=dep, geogcs=geog,
                             projection=projection, linunit=unit, parms=values,
                             area=reader.metadata("projected_crs", code)))
    split_replaced(pcs, reader, "projected_crs")

    # Vertical datums, vertical systems of one length axis, and compound
    # systems of an included horizontal and vertical system.
    vdt = kinds["vdatum"]
    for code, name, dep in reader.q(
            "select cast(code as integer), name, deprecated from vertical_datum "
            "where auth_name='EPSG' order by 1"):
        if in_ranges("vdatum", code):
            vdt.rows.append(dict(code=code, epsg=name, deprecated=dep))
    split_replaced(vdt, reader, "vertical_datum")
    vdatum_codes = {r["code"] for r in vdt.rows}
    vcs = kinds["vertcs"]
    for code, name, cs, datum, dep in reader.q(
            "select cast(code as integer), name, cast(coordinate_system_code as integer), "
            "cast(datum_code as integer), deprecated from vertical_crs where auth_name='EPSG' "
            "and datum_auth_name='EPSG' and coordinate_system_auth_name='EPSG' order by 1"):
        if not in_ranges("vertcs", code) or datum not in vdatum_codes:
            continue
        axes = reader.q("select orientation, cast(uom_code as integer) from axis "
                        "where coordinate_system_auth_name='EPSG' and coordinate_system_code=?",
                        str(cs))
        if len(axes) != 1 or axes[0][1] not in lin_factor or axes[0][0] not in ("up", "down"):
            continue
        vcs.rows.append(dict(code=code, epsg=name, deprecated=dep, datum=datum, linunit=axes[0][1],
                             shift=0.0, direction=1.0 if axes[0][0] == "up" else -1.0,
                             area=reader.metadata("vertical_crs", code)))
    split_replaced(vcs, reader, "vertical_crs")
    vertcs_codes = {r["code"] for r in vcs.rows}
    horizontal = {r["code"] for r in gcs.rows} | {r["code"] for r in pcs.rows}
    hvc = kinds["hvcoordsys"]
    for code, name, horiz, vert, dep in reader.q(
            "select cast(code as integer), name, cast(horiz_crs_code as integer), "
            "cast(vertical_crs_code as integer), deprecated from compound_crs "
            "where auth_name='EPSG' and horiz_crs_auth_name='EPSG' "
            "and vertical_crs_auth_name='EPSG' order by 1"):
        if in_ranges("hvcoordsys", code) and horiz in horizontal and vert in vertcs_codes:
            hvc.rows.append(dict(code=code, epsg=name, deprecated=dep, coordsys=horiz, vertcs=vert,
                                 area=reader.metadata("compound_crs", code)))
    split_replaced(hvc, reader, "compound_crs")

    # Transformations between included geographic systems.
    gtf = kinds["geogtran"]
    for row in reader.q(
            "select cast(code as integer), name, cast(method_code as integer), "
            "cast(source_crs_code as integer), cast(target_crs_code as integer), accuracy, "
            "tx, ty, tz, translation_uom_code, rx, ry, rz, rotation_uom_code, scale_difference, "
            "scale_difference_uom_code, px, py, pz, pivot_uom_code, deprecated "
            "from helmert_transformation_table where auth_name='EPSG' "
            "and source_crs_auth_name='EPSG' and target_crs_auth_name='EPSG' order by 1"):
        (code, name, method, src, dst, acc, tx, ty, tz, tu, rx, ry, rz, ru, ds, du,
         px, py, pz, pu, dep) = row
        if not in_ranges("geogtran", code) or src not in gcs_unit or dst not in gcs_unit:
            continue
        if method not in METHODS or any(v is None for v in (tx, ty, tz)):
            continue
        lib, _, count = METHODS[method]
        values = [(p, v * reader.units[int(tu)][2]) for (_, p), v in
                  zip(HELMERT_TRANSLATIONS, (tx, ty, tz))]
        if count >= 7:
            if any(v is None for v in (rx, ry, rz, ds)):
                continue
            arcsec = reader.units[9104][2]
            values += [(p, v * reader.units[int(ru)][2] / arcsec) for (_, p), v in
                       zip(HELMERT_ROTATIONS, (rx, ry, rz))]
            values.append((100046, ds * reader.units[int(du)][2] / 1e-6))
        if count == 10:
            if any(v is None for v in (px, py, pz, pu)):
                continue
            values += [(p, v * reader.units[int(pu)][2]) for (_, p), v in
                       zip(HELMERT_PIVOT, (px, py, pz))]
        gtf.rows.append(dict(code=code, epsg=name, deprecated=dep, geogcs1=src, geogcs2=dst,
                             method=lib, dataset=None, parms=values, accuracy=acc or 0.0,
                             area=reader.metadata("helmert_transformation", code)))
    for code, name, method, src, dst, acc, grid, dep in reader.q(
            "select cast(code as integer), name, cast(method_code as integer), "
            "cast(source_crs_code as integer), cast(target_crs_code as integer), accuracy, "
            "grid_name, deprecated from grid_transformation where auth_name='EPSG' "
            "and source_crs_auth_name='EPSG' and target_crs_auth_name='EPSG' order by 1"):
        if not in_ranges("geogtran", code) or src not in gcs_unit or dst not in gcs_unit:
            continue
        if method not in METHODS or not grid:
            continue
        base = os.path.splitext(os.path.basename(grid.replace("\\", "/")))[0]
        gtf.rows.append(dict(code=code, epsg=name, deprecated=dep, geogcs1=src, geogcs2=dst,
                             method=METHODS[method][0], dataset=("Dataset_" + base)[:79],
                             parms=[], accuracy=acc or 0.0,
                             area=reader.metadata("grid_transformation", code)))
    vtf = kinds["verttran"]
    vertcs_unit = {r["code"]: lin_factor[r["linunit"]] for r in vcs.rows}
    columns = ", ".join("param%d_code, param%d_value, param%d_uom_code" % (i, i, i)
                        for i in range(1, 8))
    for row in reader.q(
            "select cast(code as integer), name, cast(method_code as integer), "
            "cast(source_crs_code as integer), cast(target_crs_code as integer), accuracy, "
            "cast(interpolation_crs_code as integer), deprecated, " + columns +
            " from other_transformation where auth_name='EPSG' and source_crs_auth_name='EPSG' "
            "and target_crs_auth_name='EPSG' order by 1"):
        code, name, method, src, dst, acc, interp, dep = row[:8]
        params = {int(row[8 + 3 * i]): (row[9 + 3 * i], int(row[10 + 3 * i]))
                  for i in range(7) if row[8 + 3 * i] is not None and row[10 + 3 * i] is not None}
        if method in OFFSET_METHODS and in_ranges("geogtran", code) and src in gcs_unit \
                and dst in gcs_unit:
            lib, items = OFFSET_METHODS[method]
            if not all(p in params for p, _ in items):
                continue
            values = [(lp, reader.to_arcseconds(params[p][0], params[p][1])) for p, lp in items]
            gtf.rows.append(dict(code=code, epsg=name, deprecated=dep, geogcs1=src, geogcs2=dst,
                                 method=lib, dataset=None, parms=values, accuracy=acc or 0.0,
                                 area=reader.metadata("other_transformation", code)))
        elif method in VERTICAL_METHODS and in_ranges("verttran", code) and src in vertcs_unit \
                and dst in vertcs_unit:
            lib, items = VERTICAL_METHODS[method]
            geog = interp if interp in gcs_unit else 0
            values = []
            for p, lp, kind in items:
                if p not in params:
                    values = None
                    break
                value, uom = params[p]
                if kind == "length":
                    value = value * reader.units[uom][2] / vertcs_unit[src]
                elif kind == "angle":
                    if not geog:
                        values = None
                        break
                    value = reader.to_geog_unit(value, uom, gcs_unit[geog])
                else:  # an inclination, in arc-seconds
                    value = value * reader.units[uom][2] / reader.units[9104][2]
                values.append((lp, value))
            if values is None:
                continue
            vtf.rows.append(dict(code=code, epsg=name, deprecated=dep, geogcs=geog, vertcs1=src,
                                 vertcs2=dst, vtmethod=lib, dataset=None, parms=values,
                                 accuracy=acc or 0.0,
                                 area=reader.metadata("other_transformation", code)))
    split_replaced(vtf, reader, "other_transformation")
    gtf.rows.sort(key=lambda r: r["code"])
    split_replaced(gtf, reader, "helmert_transformation", "grid_transformation",
                   "other_transformation")

    # Names, synonyms.
    assign_names(gcs, "GCS_")
    assign_names(dat, "D_")
    for k in ("projcs", "spheroid", "geogtran", "vertcs", "vdatum", "hvcoordsys", "verttran"):
        assign_names(kinds[k])
    for k, table in (("geogcs", "geodetic_crs"), ("projcs", "projected_crs"),
                     ("datum", "geodetic_datum"), ("spheroid", "ellipsoid"),
                     ("geogtran", "helmert_transformation"), ("angunit", "unit_of_measure"),
                     ("linunit", "unit_of_measure"), ("primem", "prime_meridian"),
                     ("vertcs", "vertical_crs"), ("vdatum", "vertical_datum"),
                     ("hvcoordsys", "compound_crs"), ("verttran", "other_transformation")):
        add_epsg_synonyms(kinds[k], reader, table)
    for k, rows in SYNONYM_ROWS.items():
        kinds[k].synonyms.extend(rows)
    for method, (projection, lib, _items) in sorted(direct_methods()):
        epsg = reader.q("select name from conversion_method where auth_name='EPSG' "
                        "and code=?", str(method))
        if epsg and name_key(epsg[0][0]) != name_key(lib):
            kinds["projection"].synonyms.append((epsg[0][0], lib, "EPSG", 0))
    for spelling, lib, flag in PEER_PROJECTION_NAMES:
        kinds["projection"].synonyms.append((spelling, lib, None, flag))
    for epsg_parm, lib_parm in sorted(PARAMETER_SYNONYMS.items()):
        epsg = reader.q("select name from conversion_param where auth_name='EPSG' and code=?",
                        str(epsg_parm))
        if epsg and name_key(epsg[0][0]) != name_key(lib_parm):
            kinds["parameter"].synonyms.append((epsg[0][0], lib_parm, "EPSG", 0))
            if epsg_parm in PEER_EPSG_PARAMETERS:
                kinds["parameter"].synonyms.append((epsg[0][0], lib_parm, None, 1))
    for k in kinds.values():
        unique = {}
        for row in k.synonyms:
            unique.setdefault((name_key(row[0]), name_key(row[2] or "")), row)
        k.synonyms = sorted(unique.values(), key=lambda r: (name_key(r[0]), name_key(r[2] or "")))
        k.rows.sort(key=lambda r: r["code"])
        k.deprecated.sort()
        k.codechange.sort()
    for name, items in registries.items():
        kinds[name].rows = [dict(code=c, name=n, epsg=n) for c, n in sorted(items)]
        kinds[name].registry = True
    return kinds


def ang_factor(code):
    for c, _, _, _, _, f in ANGUNITS:
        if c == code:
            return eval(f, {"pi": math.pi})
    raise KeyError(code)


def epsg_unit_name(reader, code, name):
    return reader.units[code][0] if code in reader.units else name


def check_factor(reader, code, factor, name):
    unit = reader.units.get(code)
    if unit and unit[2] is not None and abs(unit[2] - factor) > 1e-12 * abs(factor):
        sys.exit("factor of %s (%d) is %r in EPSG, %r here" % (name, code, unit[2], factor))


def unit_texts(name):
    words = name.split("_")
    head = 1 if words[0] == "Square" and len(words) > 1 else 0
    plural = list(words)
    plural[head] = IRREGULAR_PLURALS.get(words[head], words[head] + "s")
    display = " ".join(words)
    abbr = ABBREVIATIONS.get(name, display.lower().replace(" ", "")[:15])
    return dict(display=display, plural=" ".join(plural), abbr=abbr)


def map_conversion(reader, row, geog_unit, lin_factor, figure):
    """The library projection and parameter values of an EPSG conversion on
    a figure (a, f), or None."""
    method = int(row[5])
    params = {}
    for i in range(7):
        base = 6 + i * 5
        if row[base + 1] is None:
            continue
        params[int(row[base + 1])] = (row[base + 2], int(row[base + 4]))
    if method in FORMS:
        mapped = globals()["form_" + FORMS[method]](reader, method, params, figure)
        if mapped is None:
            return None
        projection, items = mapped
    elif method in PROJECTIONS:
        projection, _, items = PROJECTIONS[method]
    else:
        return None
    values = []
    for source, lib in items:
        value, uom = source if isinstance(source, tuple) else params.get(source, (None, None))
        if value is None:
            return None
        kind = reader.units[uom][1] if uom in reader.units else None
        if kind == "angle":
            value = reader.to_geog_unit(value, uom, geog_unit)
        elif kind == "length":
            value = value * reader.units[uom][2] / lin_factor
        elif kind == "scale":
            value = value * reader.units[uom][2]
        else:
            return None
        values.append((P[lib], value))
    return projection, values


def direct_methods():
    """The EPSG methods whose parameters map one for one onto a single
    projection's: their names are synonyms of the projection."""
    rows = {m: r for m, r in PROJECTIONS.items()
            if not any(isinstance(source, tuple) for source, _ in r[2])}
    rows[1027] = (FORM_ITEMS[1027][0], "Lambert_Azimuthal_Equal_Area", FORM_ITEMS[1027][1])
    return rows.items()


def projection_names(reader):
    """Rows (projection, EPSG method, library parameter, authority, name):
    EPSG's name of each parameter a method maps one for one, and of the
    method itself where its name is a synonym of the projection (parameter
    0); then the peer's spellings of one projection's parameters."""
    methods = {m: (proj, items) for m, (proj, _, items) in PROJECTIONS.items()}
    for m, (proj, items) in FORM_ITEMS.items():
        methods.setdefault(m, (proj, items))
    direct = {m for m, _ in direct_methods()}
    rows = set()
    for method, (projection, items) in methods.items():
        projections = [projection] if projection else [43050, 43051]
        targets = {}
        for source, lib in items:
            if isinstance(source, int) and source > 0:
                targets.setdefault(source, []).append(lib)
        for source, libs in targets.items():
            lib = libs[0] if len(libs) == 1 else PARAMETER_SYNONYMS.get(source)
            if lib not in libs:
                continue
            name = reader.q("select name from conversion_param where auth_name='EPSG' and code=?",
                            str(source))
            for proj in projections:
                rows.add((proj, method, P[lib], "EPSG", name[0][0]))
        if method in direct:
            name = reader.q("select name from conversion_method where auth_name='EPSG' and code=?",
                            str(method))
            for proj in projections:
                rows.add((proj, method, 0, "EPSG", name[0][0]))
    for projection, lib, spelling in PEER_PARAMETER_NAMES:
        rows.add((projection, 0, P[lib], None, spelling))
    return sorted(rows, key=lambda r: (r[0], r[1], r[2], r[3] or "", r[4]))


def degrees_of(reader, params, code):
    value, uom = params[code]
    return reader.to_geog_unit(value, uom, 9102)


def form_mercator_by_scale(reader, method, params, figure):
    """Mercator given its scale k0 at the equator: the parallel where the
    scale is 1, sin^2 phi1 = (1 - k0^2) / (1 - k0^2 e^2)."""
    if 8805 not in params or params.get(8801, (0.0, 9102))[0] != 0.0:
        return None
    k = params[8805][0] * reader.units[params[8805][1]][2]
    if k > 1.0:
        return None
    e2 = figure[1] * (2.0 - figure[1])
    parallel = 0.0 if k == 1.0 else math.degrees(
        math.asin(math.sqrt((1.0 - k * k) / (1.0 - k * k * e2))))
    params[DERIVED_PARALLEL] = (parallel, 9102)
    return FORM_ITEMS[method]


def polar_projection(params):
    """Stereographic about the pole on the side of the standard parallel."""
    if 8832 not in params or params[8832][0] == 0.0:
        return None
    return 43050 if params[8832][0] > 0.0 else 43051


def form_polar_by_parallel(reader, method, params, figure):
    projection = polar_projection(params)
    return (projection, FORM_ITEMS[method][1]) if projection else None


def form_polar_by_false_origin(reader, method, params, figure):
    """Polar stereographic whose false origin is where the central meridian
    crosses the standard parallel: the pole's northing is the false origin's
    less (south) or plus (north) the parallel's radius a m_c."""
    projection = polar_projection(params)
    if not projection or 8827 not in params:
        return None
    phi = math.radians(degrees_of(reader, params, 8832))
    e2 = figure[1] * (2.0 - figure[1])
    rho = figure[0] * math.cos(phi) / math.sqrt(1.0 - e2 * math.sin(phi) ** 2)
    northing = params[8827][0] * reader.units[params[8827][1]][2]
    params[DERIVED_NORTHING] = (northing + (rho if projection == 43050 else -rho), 9001)
    return projection, FORM_ITEMS[method][1]


def form_south_orientated(reader, method, params, figure):
    """Transverse Mercator whose grid counts west and south from the false
    origin: the same projection with the scale's sign turned."""
    if 8805 not in params:
        return None
    params[DERIVED_SCALE] = (-params[8805][0] * reader.units[params[8805][1]][2], 9201)
    return FORM_ITEMS[method]


def form_sphere_only(reader, method, params, figure):
    """The spherical form on a figure that is a sphere."""
    return FORM_ITEMS[method] if figure[1] == 0.0 else None


def form_belgium(reader, method, params, figure):
    """Lambert's cone turned by a constant angle about its apex: the same
    cone about a meridian moved by that angle over the cone's constant n."""
    if any(c not in params for c in (8822, 8823, 8824)):
        return None
    e = math.sqrt(figure[1] * (2.0 - figure[1]))

    def m_t(phi):
        s = math.sin(phi)
        m = math.cos(phi) / math.sqrt(1.0 - e * e * s * s)
        t = math.tan(math.pi / 4 - phi / 2) / ((1.0 - e * s) / (1.0 + e * s)) ** (e / 2)
        return m, t

    (m1, t1), (m2, t2) = (m_t(math.radians(degrees_of(reader, params, c))) for c in (8823, 8824))
    n = (math.log(m1) - math.log(m2)) / (math.log(t1) - math.log(t2))
    params[DERIVED_MERIDIAN] = (degrees_of(reader, params, 8822) + BELGIUM_ROTATION / 3600.0 / n,
                                9102)
    return FORM_ITEMS[method]


def form_hotine_or_skew(reader, method, params, figure):
    skew, azimuth = params.get(SKEW_ANGLE), params.get(8813)
    if skew is None or azimuth is None:
        return None
    if skew == azimuth:
        return PROJECTIONS[method][0], PROJECTIONS[method][2]
    return FORM_ITEMS[method]


# ---------------------------------------------------------------- write --

HEADER = "// Generated by tools/gen_builtin_tables.py from the EPSG dataset; do not edit.\n"
# Rows of a synonym table kept in one source file (files stay below 1 MiB).
SYNONYM_ROWS_PER_FILE = 8000


def folder_of(area, extents):
    if area is None or area not in extents:
        return "World"
    _, s, n, w, e = extents[area]
    if e < w:
        e += 360.0
    if e - w > 300:
        return "World"
    lon = (w + e) / 2.0
    lon = lon - 360.0 if lon > 180.0 else lon
    lat = (s + n) / 2.0
    for name, w0, s0, e0, n0 in CONTINENTS:
        if w0 <= lon <= e0 and s0 <= lat <= n0:
            return name
    return "World"


def write(path, text, written):
    os.makedirs(os.path.dirname(path), exist_ok=True)
    with open(path, "w", encoding="utf-8", newline="\n") as f:
        f.write(text)
    written.append(path)


def emit_kind(k):
    """Row, deprecated and codechange arrays of one kind."""
    t = k.name
    lines = []
    rows = k.rows
    parm_lines = []
    if t in ("projcs", "geogtran", "verttran"):
        codes, values = [], []
        for r in rows:
            r["first"] = len(codes)
            for c, v in sorted(r["parms"], key=lambda p: p[0]):
                codes.append(c)
                values.append(v)
            r["count"] = len(codes) - r["first"]
        parm_lines.append("const int32_t k%sParmCodes[] = {%s};" % (
            t.capitalize(), ", ".join(str(c) for c in codes) or "0"))
        parm_lines.append("const double k%sParmValues[] = {%s};" % (
            t.capitalize(), ", ".join(c_double(v) for v in values) or "0.0"))
    fmt = {
        "geogcs": lambda r: "{{%s, %d}, %d, %d, %d}" % (c_text(r["name"]), r["code"], r["datum"],
                                                        r["primem"], r["angunit"]),
        "projcs": lambda r: "{{%s, %d}, %d, %d, %d, %d, %d}" % (
            c_text(r["name"]), r["code"], r["geogcs"], r["projection"], r["linunit"],
            r["first"], r["count"]),
        "datum": lambda r: "{{%s, %d}, %d}" % (c_text(r["name"]), r["code"], r["spheroid"]),
        "vertcs": lambda r: "{{%s, %d}, %d, %d, %s, %s}" % (
            c_text(r["name"]), r["code"], r["datum"], r["linunit"], c_double(r["shift"]),
            c_double(r["direction"])),
        "verttran": lambda r: "{{%s, %d}, %d, %d, %d, %d, %s, %d, %d}" % (
            c_text(r["name"]), r["code"], r["geogcs"], r["vertcs1"], r["vertcs2"], r["vtmethod"],
            c_text(r["dataset"]), r["first"], r["count"]),
        "vdatum": lambda r: "{{%s, %d}}" % (c_text(r["name"]), r["code"]),
        "hvcoordsys": lambda r: "{{%s, %d}, %d, %d}" % (c_text(r["name"]), r["code"],
                                                         r["coordsys"], r["vertcs"]),
        "geogtran": lambda r: "{{%s, %d}, %d, %d, %d, %s, %d, %d}" % (
            c_text(r["name"]), r["code"], r["geogcs1"], r["geogcs2"], r["method"],
            c_text(r["dataset"]), r["first"], r["count"]),
        "angunit": lambda r: "{{%s, %d}, %s, %s, %s, %s}" % (
            c_text(r["name"]), r["code"], c_text(r["display"]), c_text(r["plural"]),
            c_text(r["abbr"]), r["factor_text"].replace("pi", "kPi")),
        "linunit": lambda r: "{{%s, %d}, %s, %s, %s, %s, %d}" % (
            c_text(r["name"]), r["code"], c_text(r["display"]), c_text(r["plural"]),
            c_text(r["abbr"]), c_double(r["factor"]), r["reference"]),
        "primem": lambda r: "{{%s, %d}, %s}" % (c_text(r["name"]), r["code"],
                                                 c_double(r["longitude"])),
        "spheroid": lambda r: "{{%s, %d}, %s, %s}" % (c_text(r["name"]), r["code"],
                                                       c_double(r["axis"]),
                                                       c_double(r["flattening"])),
    }
    fmt["areaunit"] = fmt["linunit"]
    struct = {"areaunit": "linunit"}.get(t, t)
    lines.extend(parm_lines)
    lines.append("const qv_db_builtin_%s_row kRows[] = {" % struct)
    lines.extend("    %s," % fmt[t](r) for r in rows)
    lines.append("};")
    return lines


def emit_sources(kinds, reader, outdir, written, manifest):
    # Data tables, one file per kind with rows.
    for t, bit, _ in KINDS:
        k = kinds[t]
        if getattr(k, "registry", False) or not (k.rows or k.deprecated or k.codechange):
            continue
        body = [HEADER + "#include \"qv/src/dbinternal/db_builtin/builtin_tables.h\"", "",
                "namespace {", "using namespace qv::builtin;"]
        if k.rows:
            body.extend(emit_kind(k))
        if k.deprecated:
            body.append("const qv_db_builtin_deprecated_row kDeprecated[] = {")
            body.extend("    {%d, %d}," % d for d in k.deprecated)
            body.append("};")
        if k.codechange:
            body.append("const qv_db_builtin_codechange_row kCodechange[] = {")
            body.extend("    {%d, %d}," % d for d in k.codechange)
            body.append("};")
        if k.rows:
            # Row indices by name under the name rule (then by row), so that
            # a lookup by name bisects.
            order = sorted(range(len(k.rows)), key=lambda i: (name_key(k.rows[i]["name"]), i))
            body.append("const int32_t kNameOrder[] = {")
            body.extend("    %s," % ", ".join(str(i) for i in order[j:j + 16])
                        for j in range(0, len(order), 16))
            body.append("};")
        body.append("}  // namespace")
        body.append("")
        if k.rows:
            parms = ("k%sParmCodes, k%sParmValues" % (t.capitalize(), t.capitalize())
                     if t in ("projcs", "geogtran", "verttran") else "nullptr, nullptr")
            body.append("extern \"C\" const qv_db_builtin_data_tbl qv_db_builtin_%s_data = {"
                        "kRows, count_of(kRows), static_cast<int32_t>(sizeof kRows[0]), %s};"
                        % (t, parms))
            body += ["namespace qv::builtin {",
                     "extern const name_order %s_name_order;" % t,
                     "const name_order %s_name_order = {&qv_db_builtin_%s_data, kNameOrder};" % (t, t),
                     "}  // namespace qv::builtin"]
        if k.deprecated:
            body.append("extern \"C\" const qv_db_builtin_deprecated_tbl qv_db_builtin_%s_deprecated = "
                        "{kDeprecated, count_of(kDeprecated)};" % t)
        if k.codechange:
            body.append("extern \"C\" const qv_db_builtin_codechange_tbl qv_db_builtin_%s_codechange = "
                        "{kCodechange, count_of(kCodechange)};" % t)
        write(os.path.join(outdir, TABLES, "%s.cpp" % t), "\n".join(body) + "\n", written)

    # EPSG's code ranges, for the factory's range tables.
    body = [HEADER + "// EPSG's code ranges of each kind, ascending and apart: the ranges the",
            "// library first knew and the runs of the dataset's codes beyond them.",
            "#ifndef QV_DB_BUILTIN_TABLES_CODERANGES_EPSG_H",
            "#define QV_DB_BUILTIN_TABLES_CODERANGES_EPSG_H", "", "#include <array>",
            "#include <cstdint>", "", "namespace qv::builtin::epsg_ranges {", "",
            "struct run {", "  int32_t low, high;", "};", ""]
    for t, _, _ in KINDS:
        rows = EPSG_RANGES[t]
        body.append("inline constexpr std::array<run, %d> %s{{%s}};" % (
            len(rows), t, ", ".join("{%d, %d}" % r for r in rows)))
        manifest.append("coderanges %s %d" % (t, len(rows)))
    body += ["", "}  // namespace qv::builtin::epsg_ranges", "", "#endif"]
    write(os.path.join(outdir, TABLES, "coderanges_epsg.h"), "\n".join(body) + "\n", written)

    # The master table, one row per kind in the database's order.
    version = reader.version()
    body = [HEADER + "#include <string_view>", "", "#include \"qv/src/dbinternal/db_builtin/builtin_tables.h\"",
            "#include \"qv_authority.h\"", "",
            "// The version written for EPSG's authority is that of the dataset the tables",
            "// come from.",
            "static_assert(std::string_view(QV_EPSG_DEFAULT_VERSION) == %s);" % c_text(version), "",
            "extern \"C\" {"]
    rows = []
    for t in MASTER_ORDER:
        k = kinds[t]
        parts = []
        for have, what, struct in ((k.deprecated, "deprecated", "deprecated_tbl"),
                                   (k.codechange, "codechange", "codechange_tbl"),
                                   (k.rows and not getattr(k, "registry", False), "data", "data_tbl")):
            if have:
                body.append("extern const qv_db_builtin_%s qv_db_builtin_%s_%s;" % (struct, t, what))
                parts.append("&qv_db_builtin_%s_%s" % (t, what))
            else:
                parts.append("nullptr")
        rows.append("    {0x%X, %s, %s, &qv_obj_%s_synonym_tbl, %s}," % (
            TYPE[t], parts[0], parts[1], t, parts[2]))
    body += ["", "const qv_db_builtin_obj qv_db_builtin_obj_data[] = {"] + rows
    body += ["    {0, nullptr, nullptr, nullptr, nullptr},", "};", "}  // extern \"C\""]
    ordered = [t for t in MASTER_ORDER if kinds[t].rows and not getattr(kinds[t], "registry", False)]
    body += ["", "namespace qv::builtin {"]
    body += ["extern const name_order %s_name_order;" % t for t in ordered]
    body += ["const name_order *const kNameOrders[] = {"]
    body += ["    &%s_name_order," % t for t in ordered]
    body += ["    nullptr,", "};", "}  // namespace qv::builtin"]
    write(os.path.join(outdir, TABLES, "master.cpp"), "\n".join(body) + "\n", written)

    # The names of projections' parameters by method.
    rows = projection_names(reader)
    body = [HEADER + "// EPSG's names of the parameters each method maps onto a projection, and of",
            "// the method (parameter 0); rows of no authority are other spellings read.",
            "#include \"qv/src/engine/objects/projection_names.h\"", "",
            "namespace qv::naming {", "",
            "const projection_name kProjectionNames[] = {"]
    body.extend("    {%d, %d, %d, %s, %s}," % (p, m, c, c_text(a), c_text(n)) for p, m, c, a, n in rows)
    body += ["};", "const size_t kProjectionNameCount = sizeof kProjectionNames / sizeof kProjectionNames[0];",
             "", "}  // namespace qv::naming"]
    write(os.path.join(outdir, SYNONYMS, "projection_parameter_names.cpp"), "\n".join(body) + "\n",
          written)
    manifest.append("projection names %d" % len(rows))

    # Synonym tables.
    empty = []
    for t, bit, _ in KINDS:
        k = kinds[t]
        if not k.synonyms:
            empty.append(t)
            continue
        body = [HEADER.replace("from the EPSG dataset", "from the EPSG dataset and the library's own rows")
                + "// Synonyms, sorted by synonym, then authority (name rule).",
                "#include \"qv_synonym.h\"", "", "namespace {",
                "const qv_synonym_entry kRows[] = {"]
        rows = ["    {%s, %s, %s, %d}," % (c_text(s), c_text(n), c_text(a), f)
                for s, n, a, f in k.synonyms]
        # A long table's rows go to parts of their own, included in order.
        if len(rows) > SYNONYM_ROWS_PER_FILE:
            for part, start in enumerate(range(0, len(rows), SYNONYM_ROWS_PER_FILE)):
                name = "synonyms_%s_%d.inc" % (t, part + 1)
                write(os.path.join(outdir, SYNONYMS, name),
                      HEADER + "\n".join(rows[start:start + SYNONYM_ROWS_PER_FILE]) + "\n", written)
                body.append("#include \"%s\"" % name)
        else:
            body.extend(rows)
        body += ["};", "}  // namespace", "",
                 "extern \"C\" const qv_synonym_table qv_obj_%s_synonym_tbl = {" % t,
                 "    kRows, static_cast<int32_t>(sizeof kRows / sizeof kRows[0])};"]
        write(os.path.join(outdir, SYNONYMS, "synonyms_%s.cpp" % t), "\n".join(body) + "\n", written)
    body = [HEADER + "// Synonym tables without rows.", "#include \"qv_synonym.h\"", "",
            "extern \"C\" {"]
    body.extend("const qv_synonym_table qv_obj_%s_synonym_tbl = {nullptr, 0};" % t for t in empty)
    body.append("}  // extern \"C\"")
    write(os.path.join(outdir, SYNONYMS, "synonyms_empty.cpp"), "\n".join(body) + "\n", written)

    # Macro names.
    body = [HEADER + "#include \"qv/src/dbinternal/db_builtin/builtin_tables.h\"", "",
            "namespace {", "using namespace qv::builtin;"]
    list_rows = []
    total = 0
    for t, bit, prefix in KINDS:
        rows, seen = [], set()
        for r in kinds[t].rows:
            base = r["name"]
            for strip in ("GCS_", "D_"):
                if t in ("geogcs", "datum") and base.startswith(strip):
                    base = base[len(strip):]
            macro = (prefix + base.upper())[:79]
            if macro_key(macro) in seen:
                suffix = "_%d" % r["code"]
                macro = macro[:79 - len(suffix)] + suffix
            seen.add(macro_key(macro))
            rows.append((macro, r["code"]))
        rows.sort(key=lambda m: macro_key(m[0]))
        manifest.append("defstring %s %d" % (t, len(rows)))
        total += len(rows)
        if rows:
            body.append("const qv_db_builtin_defstring_row k_%s[] = {" % t)
            body.extend("    {%d, %s}," % (c, c_text(m)) for m, c in rows)
            body.append("};")
            list_rows.append("    {0x%X, {k_%s, count_of(k_%s), nullptr, 0}, %s}," % (
                bit, t, t, c_text(prefix)))
        else:
            list_rows.append("    {0x%X, {nullptr, 0, nullptr, 0}, %s}," % (bit, c_text(prefix)))
    body += ["}  // namespace", "", "extern \"C\" const qv_db_builtin_deftbl qv_deftbl_list[] = {"]
    body += list_rows + ["    {0, {nullptr, 0, nullptr, 0}, nullptr},", "};"]
    write(os.path.join(outdir, TABLES, "defstrings.cpp"), "\n".join(body) + "\n", written)
    manifest.append("defstring all %d" % total)

    # Metadata and areas of use.
    areas = set()
    body = [HEADER + "#include \"qv/src/dbinternal/db_builtin/builtin_tables.h\"", "",
            "namespace {", "using namespace qv::builtin;"]
    mda = []
    meta_total = 0
    for t in ("geogcs", "projcs", "vertcs", "geoxyzcs", "hvcoordsys", "geogtran", "verttran"):
        rows = [(r["code"], r["area"], r.get("accuracy", 0.0)) for r in kinds[t].rows
                if r.get("area") is not None and r["area"] in reader.extents]
        manifest.append("metadata %s %d" % (t, len(rows)))
        meta_total += len(rows)
        areas.update(a for _, a, _ in rows)
        if rows:
            body.append("const qv_db_builtin_metadata_row m_%s[] = {" % t)
            body.extend("    {%d, %d, %s}," % (c, a, c_double(acc)) for c, a, acc in rows)
            body.append("};")
            mda.append("    {0x%X, {m_%s, count_of(m_%s)}}," % (TYPE[t], t, t))
        else:
            mda.append("    {0x%X, {nullptr, 0}}," % TYPE[t])
    manifest.append("metadata all %d" % meta_total)
    body.append("const qv_db_builtin_area_row kAreas[] = {")
    for a in sorted(areas):
        n, s, no, w, e = reader.extents[a]
        body.append("    {%d, %s, %s, %s, %s, %s}," % (a, c_text(cut_utf8(n, 79)), c_double(s), c_double(no),
                                                     c_double(w), c_double(e)))
    body += ["};", "}  // namespace", "", "extern \"C\" {",
             "const qv_db_builtin_mda_tbl qv_mda_tbl_list[] = {"]
    body += mda + ["    {0, {nullptr, 0}},", "};",
                   "const qv_db_builtin_area_tbl qv_db_builtin_areas = {kAreas, count_of(kAreas)};",
                   "}  // extern \"C\""]
    write(os.path.join(outdir, TABLES, "metadata.cpp"), "\n".join(body) + "\n", written)
    manifest.append("areas %d" % len(areas))

    # Descriptions and catalogue folders.
    desc = []
    for t, bit, _ in KINDS:  # every code with a macro name
        desc.extend((bit, r["code"], r["epsg"]) for r in kinds[t].rows)
    desc.sort()
    body = [HEADER + "#include \"qv/src/dbinternal/db_builtin/builtin_tables.h\"", "",
            "namespace {", "using namespace qv::builtin;",
            "const qv_db_builtin_desc_row kDesc[] = {"]
    body.extend("    {%d, 0x%X, %s}," % (c, b, c_text(text[:255])) for b, c, text in desc)
    body.append("};")
    info = []
    for t in ("geogcs", "projcs", "vertcs"):
        info.extend((TYPE[t], folder_of(r.get("area"), reader.extents), r["epsg"], r["code"])
                    for r in kinds[t].rows)
    info.sort(key=lambda i: (i[0], i[1], name_key(i[2]), i[3]))
    body.append("const qv_db_builtin_areainfo_row kInfo[] = {")
    body.extend("    {0x%X, %d, %s, %s}," % (b, c, c_text(f), c_text(n[:79])) for b, f, n, c in info)
    body += ["};", "}  // namespace", "", "extern \"C\" {",
             "const qv_db_builtin_desc_tbl qv_db_builtin_descriptions = {kDesc, count_of(kDesc)};",
             "const qv_db_builtin_areainfo_tbl qv_db_builtin_areainfo = {kInfo, count_of(kInfo)};",
             "}  // extern \"C\""]
    write(os.path.join(outdir, TABLES, "descriptions.cpp"), "\n".join(body) + "\n", written)
    manifest.append("description %d" % len(desc))
    manifest.append("areainfo %d" % len(info))


def main():
    ap = argparse.ArgumentParser(description=__doc__.split("\n")[0])
    ap.add_argument("--out", default=ROOT, help="top of the tree to write into")
    ap.add_argument("--db", default=None, help="path of proj.db")
    args = ap.parse_args()
    path = args.db or find_proj_db()
    reader = Reader(path)
    epsg_ranges(reader)
    meta = dict(reader.q("select key, value from metadata"))
    kinds = build(reader, read_vocabulary(), read_registries())
    manifest = []
    for t, _, _ in KINDS:
        k = kinds[t]
        data = len(k.rows)
        manifest.append("kind %s data %d deprecated %d codechange %d synonym %d parameters %d" % (
            t, data, len(k.deprecated), len(k.codechange), len(k.synonyms),
            sum(len(r.get("parms", [])) for r in k.rows)))
    written = []
    emit_sources(kinds, reader, args.out, written, manifest)
    head = [
        "# Built-in database tables, generated by tools/gen_builtin_tables.py.",
        "epsg_version %s" % meta.get("EPSG.VERSION", ""),
        "epsg_date %s" % meta.get("EPSG.DATE", ""),
        "# Source: the EPSG Geodetic Parameter Dataset, as shipped in proj.db.",
        "# Attribution: \"This product includes data from the EPSG Geodetic Parameter",
        "# Dataset, maintained by the IOGP (International Association of Oil & Gas",
        "# Producers) Geomatics Committee; https://epsg.org. The dataset is used",
        "# under the EPSG Dataset terms of use; the data are not modified in",
        "# meaning, only renamed and reformatted as listed in the generator.\"",
    ]
    write(os.path.join(args.out, TABLES, "MANIFEST.txt"), "\n".join(head + manifest) + "\n", written)
    for p in written:
        if os.path.getsize(p) > 1 << 20:
            sys.exit("%s passes 1 MiB" % p)


if __name__ == "__main__":
    main()
