// The demo agent: loads libhxspatial.so through the agent harness, as the
// database's external-procedure agent does, and reports which entry points
// the library offers. Where the version probe exists it is called in a
// session of the stand-in services and its answer shown. Then it runs the
// coordinate-reference steps every call of the main road takes: the spatial
// reference's description text read and written back, and distances on its
// spheroid, and points projected through the point drivers in systems read
// from text or built by the factory from their codes, all through the
// library's exported names. Last, geometries go into stored form from
// well-known text and come back out as text, and from well-known binary
// back out as binary.
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <optional>
#include <string>
#include <vector>

#include "agent.h"

namespace {

// Each show_ function looks up the names it needs and returns early when one is missing, so a
// partly built library still gets through the run. The first three call C functions through typed
// pointers and own the coordinate-system handles they receive. The others bind arguments by name
// to a Call, invoke it and read its outputs, on a Session local to the function. A stored geometry
// travels between calls as a GeometryIn and means something only beside the spatial reference it
// was stored under. main loads the library, lists its entry points and runs the steps in turn;
// none uses another's result.
const char *const kUtm31 =
    "PROJCS[\"WGS_1984_UTM_Zone_31N\",GEOGCS[\"GCS_WGS_1984\",DATUM[\"D_WGS_1984\","
    "SPHEROID[\"WGS_1984\",6378137.0,298.257223563]],PRIMEM[\"Greenwich\",0.0],"
    "UNIT[\"Degree\",0.0174532925199433]],PROJECTION[\"Transverse_Mercator\"],"
    "PARAMETER[\"False_Easting\",500000.0],PARAMETER[\"False_Northing\",0.0],"
    "PARAMETER[\"Central_Meridian\",3.0],PARAMETER[\"Scale_Factor\",0.9996],"
    "PARAMETER[\"Latitude_Of_Origin\",0.0],UNIT[\"Meter\",1.0]]";

// The cast takes the caller's word for the signature: nothing compares F with the function found,
// so a wrong parameter list shows up only as undefined behaviour at the call. A missing name gives
// a null pointer, which has to be tested before use.
template <typename F>
F find(const hxagent::Library &library, const char *name) {
  return reinterpret_cast<F>(library.symbol(name));
}

// Takes one handle through its whole life: made from text, written out, asked for its type,
// deleted.
void show_description(const hxagent::Library &library) {
  using FromString = void *(*)(const char *);
  using ToString = int (*)(void *, int, int, char *);
  using Type = std::uint32_t (*)(const void *);
  using Del = void (*)(void *);
  auto from_string = find<FromString>(library, "qv_coordsys_from_string");
  auto to_string = find<ToString>(library, "qv_coordsys_to_string_len");
  auto type = find<Type>(library, "qv_coordsys_type");
  auto del = find<Del>(library, "qv_coordsys_del");
  // All four names are required before the first call, so no handle is created without the
  // function that frees it being at hand.
  if (!from_string || !to_string || !type || !del) {
    std::printf("coordinate-system text: not yet built\n");
    return;
  }
  void *cs = from_string(kUtm31);
  if (cs == nullptr) {
    std::printf("coordinate-system text: refused\n");
    return;
  }
  char text[3072];
  // text is an array here, so sizeof gives its full 3072 bytes. If it became a pointer or a
  // parameter, the same expression would pass the size of a pointer.
  int rc = to_string(cs, 0, sizeof text, text);
  std::printf("coordinate system read (type 0x%x) and written back (status %d):\n  %s\n",
              static_cast<unsigned>(type(cs)), rc, text);
  // The only path that skips this is the null return above, where there is nothing to free. The
  // type is read in the printf before it, while cs is still valid.
  del(cs);
}

// The function takes the spheroid as semi-major axis and squared eccentricity, then each point as
// longitude before latitude in radians, and writes its three answers through pointers.
void show_distances(const hxagent::Library &library) {
  using Distance = void (*)(double, double, double, double, double, double, double *, double *,
                            double *, int);
  auto distance = find<Distance>(library, "qv_geodetic_distance");
  if (!distance) {
    std::printf("distances on the spheroid: not yet built\n");
    return;
  }
  // The flattening f is about 0.00335281, and e2 = f * (2 - f) gives about 0.00669438. Passing f
  // where e2 is expected would compile just as well and give wrong distances.
  const double a = 6378137.0, f = 1 / 298.257223563, e2 = f * (2 - f);
  // Multiplying by deg turns degrees into radians and dividing turns them back: 2.3522 * deg is
  // about 0.04105. West longitudes are negative, hence -74.0060 for New York.
  const double deg = M_PI / 180;
  // The position in this list is the line kind handed to the function as its last argument, so 0
  // is the geodesic and 3 the normal section. Reordering the names would mislabel the results.
  const char *const names[] = {"geodesic", "loxodrome", "great elliptic", "normal section"};
  std::printf("Paris (2.35E 48.86N) to New York (74.01W 40.71N) on WGS 84:\n");
  for (int line = 0; line < 4; ++line) {
    // The outputs start at zero on each round, so no line kind can show a value left from the one
    // before. az21 is filled because the signature asks for it, though only az12 is printed.
    double dist = 0, az12 = 0, az21 = 0;
    distance(a, e2, 2.3522 * deg, 48.8566 * deg, -74.0060 * deg, 40.7128 * deg, &dist, &az12,
             &az21, line);
    std::printf("  %-15s %14.3f m  azimuth %9.5f deg\n", names[line], dist, az12 / deg);
  }
}

const char *const kWorldRobinson =
    "PROJCS[\"World_Robinson\",GEOGCS[\"GCS_WGS_1984\",DATUM[\"D_WGS_1984\","
    "SPHEROID[\"WGS_1984\",6378137.0,298.257223563]],PRIMEM[\"Greenwich\",0.0],"
    "UNIT[\"Degree\",0.0174532925199433]],PROJECTION[\"Robinson\"],"
    "PARAMETER[\"False_Easting\",0.0],PARAMETER[\"False_Northing\",0.0],"
    "PARAMETER[\"Central_Meridian\",0.0],UNIT[\"Meter\",1.0]]";

const char *const kWorldMercator =
    "PROJCS[\"WGS_1984_World_Mercator\",GEOGCS[\"GCS_WGS_1984\",DATUM[\"D_WGS_1984\","
    "SPHEROID[\"WGS_1984\",6378137.0,298.257223563]],PRIMEM[\"Greenwich\",0.0],"
    "UNIT[\"Degree\",0.0174532925199433]],PROJECTION[\"Mercator\"],"
    "PARAMETER[\"False_Easting\",0.0],PARAMETER[\"False_Northing\",0.0],"
    "PARAMETER[\"Central_Meridian\",0.0],PARAMETER[\"Standard_Parallel_1\",0.0],"
    "UNIT[\"Meter\",1.0]]";

// Projects and unprojects a point in every system whose point routines are
// built; a system whose projection has none answers 0 points.
void show_projections(const hxagent::Library &library) {
  using FromString = void *(*)(const char *);
  using FromCode = void *(*)(int);
  using Drive = int (*)(const void *, int, double (*)[2]);
  using Del = void (*)(void *);
  auto from_string = find<FromString>(library, "qv_coordsys_from_string");
  auto from_code = find<FromCode>(library, "qv_factory_coordsys");
  auto forward = find<Drive>(library, "qv_geog_to_proj");
  auto inverse = find<Drive>(library, "qv_proj_to_geog");
  auto del = find<Del>(library, "qv_coordsys_del");
  // from_code is left out of this test on purpose of the table below: without it the systems given
  // as text still run, and those given by code are reported as having none.
  if (!from_string || !forward || !inverse || !del) {
    std::printf("projections: not yet built\n");
    return;
  }
  // A system from its text, or (text NULL) from the factory by its code.
  struct System {
    const char *name, *text;
    int code;
  };
  // The code is ignored where a text is given. EPSG 32631 is UTM zone 31N on WGS 84, so the second
  // and third rows reach the same system by two routes and their coordinates can be compared.
  const System systems[] = {{"World Mercator", kWorldMercator, 0},
                            {"UTM zone 31N", kUtm31, 0},
                            {"EPSG 32631", nullptr, 32631},
                            {"EPSG 27700", nullptr, 27700},
                            {"EPSG 2154", nullptr, 2154},
                            {"EPSG 3035", nullptr, 3035},
                            {"EPSG 2056", nullptr, 2056},
                            {"World Robinson", kWorldRobinson, 0}};
  std::printf("Paris (2.3522E 48.8566N) projected and back:\n");
  for (const System &system : systems) {
    // The conditionals nest to the right: text if there is one, else the factory if it was found,
    // else null. Either source yields a handle that this loop must delete.
    void *cs = system.text ? from_string(system.text) : from_code ? from_code(system.code) : nullptr;
    if (cs == nullptr) {
      std::printf("  %-15s %s\n", system.name, system.text ? "text refused" : "no such code");
      continue;
    }
    // The drivers work in place on an array of pairs, so this one array holds degrees, longitude
    // first, then projected coordinates, then degrees again. It is set afresh for each system
    // because the last one overwrote it.
    double xy[1][2] = {{2.3522, 48.8566}};
    if (forward(cs, 1, xy) != 1) {
      std::printf("  %-15s projection not available\n", system.name);
    } else {
      // The projected pair is copied out before the inverse runs, since inverse writes the degrees
      // over it in the same array.
      const double x = xy[0][0], y = xy[0][1];
      int back = inverse(cs, 1, xy);
      std::printf("  %-15s x %14.3f  y %14.3f  back (%d) %.9f %.9f\n", system.name, x, y, back,
                  xy[0][0], xy[0][1]);
    }
    // Both branches above end here, so a system that was read but cannot be projected is freed
    // too. Only a null handle skips it.
    del(cs);
  }
}

// Geometries stored from text and written back, as a table's insert and
// select take them, under a projected and a geographic reference.
void show_geometry_text(const hxagent::Library &library) {
  if (library.symbol("GeometryFromText") == nullptr || library.symbol("AsText") == nullptr) return;
  struct Reference {
    const char *name;
    hxagent::SpatialRef ref;
  };
  hxagent::SpatialRef utm;
  utm.srid = 32631;
  // Coordinates are counted from this origin in steps of 1 / xy_units, here 0.0001 m. An x of
  // 448251.9 becomes (448251.9 + 1000) * 10000 = 4492519000.
  utm.false_x = utm.false_y = -1000;
  utm.xy_units = 10000;
  utm.false_z = utm.false_m = -100000;
  utm.z_units = utm.m_units = 10000;
  utm.description = kUtm31;
  hxagent::SpatialRef wgs;
  wgs.srid = 4326;
  wgs.false_x = wgs.false_y = -400;
  // Degrees need a much finer step than metres: 1e-9 degree is about a tenth of a millimetre on
  // the ground. A longitude of 2.3522 becomes (2.3522 + 400) * 1e9 = 402352200000.
  wgs.xy_units = 1e9;
  wgs.false_z = wgs.false_m = -100000;
  wgs.z_units = wgs.m_units = 10000;
  wgs.description =
      "GEOGCS[\"GCS_WGS_1984\",DATUM[\"D_WGS_1984\",SPHEROID[\"WGS_1984\",6378137.0,"
      "298.257223563]],PRIMEM[\"Greenwich\",0.0],UNIT[\"Degree\",0.0174532925199433]]";
  // The references are copied in here, so later changes to utm or wgs would not reach the calls.
  // Their order must match the columns of texts, as r picks from both.
  const Reference references[] = {{"UTM zone 31N", utm}, {"GCS_WGS_1984", wgs}};
  // The first column is in UTM metres and the second in degrees. Between them the rows cover
  // lower-case keywords, z values, a hole wound against its shell, several parts, and an empty
  // geometry.
  const char *const texts[][2] = {
      {"POINT (448251.9 5411932.7)", "point (2.3522 48.8566)"},
      {"linestring z (448000 5411000 35, 449000 5412000 40)",
       "LINESTRING (2.29 48.85, 2.35 48.86, 2.40 48.84)"},
      {"POLYGON ((448000 5411000, 449000 5411000, 449000 5412000, 448000 5412000, 448000 "
       "5411000), (448400 5411400, 448400 5411600, 448600 5411600, 448600 5411400, 448400 "
       "5411400))",
       "MULTIPOLYGON (((2.2 48.8, 2.5 48.8, 2.5 48.9, 2.2 48.8)),((3 49, 3.1 49, 3.1 49.1, 3 "
       "49)))"},
      {"POINT EMPTY", "MULTIPOINT (2.3522 48.8566, 4.8357 45.764)"},
  };
  hxagent::Session session;
  std::printf("Well-known text stored and written back:\n");
  for (int r = 0; r < 2; ++r) {
    const Reference &ref = references[r];
    std::printf("  %s (origin %g %g, units %g)\n", ref.name, ref.ref.false_x, ref.ref.false_y,
                ref.ref.xy_units);
    for (const auto &pair : texts) {
      const char *text = pair[r];
      hxagent::Call in(session, "GeometryFromText");
      // Arguments are bound by name and may be chained. An indicator of 0 marks its value as
      // present and -1 marks it as null; the out.points indicator is set before the call as well.
      in.lob("text", text).indicator("text_ind", 0).spatial_ref("sr", ref.ref)
          .number("out.entity", 0).indicator("out.points_ind", 0);
      in.invoke(library);
      std::printf("    in:  %s\n", text);
      // Outputs are read only once nothing was raised. A refused text moves on to the next one,
      // with the same session carrying on.
      if (!in.raised().empty()) {
        std::printf("    raised %d: %s\n", in.raised()[0].number, in.raised()[0].text.c_str());
        continue;
      }
      hxagent::GeometryIn g;
      g.numpts = in.out_integer("out.numpts").value_or(0);
      g.entity = in.out_integer("out.entity").value_or(0);
      g.points = in.out_lob("out.points");
      hxagent::Call out(session, "AsText");
      // The reference must be the one the text was stored under. Read against another origin or
      // unit, the same stored points would stand for other coordinates.
      out.spatial_ref("sr", ref.ref).geometry("g", g).indicator("text_ind", 0);
      out.invoke(library);
      if (!out.raised().empty())
        std::printf("    raised %d: %s\n", out.raised()[0].number, out.raised()[0].text.c_str());
      else
        std::printf("    out: %s  (entity %lld, %lld points, %zu stored bytes)\n",
                    out.out_lob("text").c_str(), static_cast<long long>(g.entity),
                    static_cast<long long>(g.numpts), g.points.size());
    }
  }
}

// A geometry stored from well-known binary, counted by GetShape and written
// back by AsBinary; then the same bytes offered to a function of another
// kind, which the library refuses.
void show_geometry_binary(const hxagent::Library &library) {
  for (const char *name : {"GeomFromShape", "GetShape", "AsBinary"})
    if (library.symbol(name) == nullptr) return;
  hxagent::SpatialRef sr;
  sr.false_x = sr.false_y = -1000;
  sr.xy_units = 1000;
  // Both helpers append the bytes of their by-value parameter in the host's own order, so the 01
  // byte-order marks below hold only on a little-endian host.
  auto u32 = [](std::string &s, uint32_t v) { s.append(reinterpret_cast<char *>(&v), 4); };
  auto f64 = [](std::string &s, double v) { s.append(reinterpret_cast<char *>(&v), 8); };
  std::string wkb(1, '\x01');  // MULTILINESTRING ((0 0, 1 1), (5 5, 6 7)), little-endian
  // Type 5 is a multilinestring, followed by its part count of 2. Each part then repeats a
  // byte-order mark, type 2 for a linestring and its own point count. The total is 9 + 2 * (9 + 4
  // * 8) = 91 bytes.
  u32(wkb, 5);
  u32(wkb, 2);
  for (const auto &line : {std::vector<double>{0, 0, 1, 1}, std::vector<double>{5, 5, 6, 7}}) {
    wkb += '\x01';
    u32(wkb, 2);
    u32(wkb, 2);
    for (double v : line) f64(wkb, v);
  }
  hxagent::Session session;
  std::printf("Well-known binary stored and written back:\n");
  // The bytes stay the same and only the function code changes. Code 13 asks for the kind they
  // hold; code 9 asks for a point, so it ends in the raised branch.
  for (int code : {13, 9}) {  // ST_MLineFromWkb, ST_PointFromWkb
    hxagent::Call in(session, "GeomFromShape");
    in.number("code", code).lob("blob", wkb).indicator("blob_ind", 0).spatial_ref("sr", sr)
        .indicator("out.points_ind", 0);
    in.invoke(library);
    std::printf("  function code %d, %zu bytes in\n", code, wkb.size());
    if (!in.raised().empty()) {
      std::printf("    raised %d: %s\n", in.raised()[0].number, in.raised()[0].text.c_str());
      continue;
    }
    // The braces fill GeometryIn by position: point count, entity, points. Swapping the first two
    // would still compile.
    hxagent::GeometryIn g{in.out_integer("out.numpts").value_or(0),
                          in.out_integer("out.entity").value_or(0), in.out_lob("out.points")};
    hxagent::Call count(session, "GetShape");
    count.number("entity", g.entity).number("numpts", g.numpts).lob("points", g.points)
        .indicator("points_ind", 0).spatial_ref("sr", sr);
    count.invoke(library);
    hxagent::Call out(session, "AsBinary");
    out.spatial_ref("sr", sr).number("entity", g.entity).number("numpts", g.numpts)
        .lob("points", g.points).indicator("points_ind", 0).indicator("wkb_ind", 0);
    out.invoke(library);
    // The comparison is byte for byte over the whole string, so a changed byte order or part order
    // counts as changed even if the shape is equal. A missing GetShape result prints as -1, which
    // no count can be.
    std::printf("    stored: entity %lld, %lld points; GetShape: %lld; AsBinary: %zu bytes, %s\n",
                static_cast<long long>(g.entity), static_cast<long long>(g.numpts),
                static_cast<long long>(count.out_integer("result").value_or(-1)),
                out.out_lob("wkb").size(), out.out_lob("wkb") == wkb ? "as given" : "changed");
  }
}

// Origin -1000 and 1000 units a world unit on every axis, srid 4.
hxagent::SpatialRef plain_ref() {
  hxagent::SpatialRef sr;
  sr.srid = 4;
  // With these values a coordinate of 10 is held as (10 + 1000) * 1000 = 1010000, and nothing
  // finer than 0.001 can be kept.
  sr.false_x = sr.false_y = sr.false_z = sr.false_m = -1000;
  sr.xy_units = sr.z_units = sr.m_units = 1000;
  return sr;
}

// The result geometry a call wrote.
hxagent::GeometryIn result_of(const hxagent::Call &call) {
  // It reads outputs by name, so it serves any entry point that uses these three, from
  // GeometryFromText to Envelope. Check raised() first: absent numbers become 0 and would pass for
  // an empty geometry.
  return {call.out_integer("out.numpts").value_or(0), call.out_integer("out.entity").value_or(0),
          call.out_lob("out.points")};
}

// The stored form of a text; nothing, after printing what was raised, when
// GeometryFromText refuses it.
std::optional<hxagent::GeometryIn> stored(hxagent::Session &session, const hxagent::Library &library,
                                          const char *text, const hxagent::SpatialRef &sr) {
  hxagent::Call in(session, "GeometryFromText");
  in.lob("text", text).indicator("text_ind", 0).spatial_ref("sr", sr).number("out.entity", 0)
      .indicator("out.points_ind", 0);
  in.invoke(library);
  if (!in.raised().empty()) {
    std::printf("  %s: raised %d: %s\n", text, in.raised()[0].number, in.raised()[0].text.c_str());
    // The empty optional keeps a refusal apart from an empty geometry, which is a valid result
    // with no points.
    return std::nullopt;
  }
  return result_of(in);
}

// Two polygons stored from text, then related by SpatialRelations2: the
// intersects test and ST_Relate with their dimension matrix.
void show_relations(const hxagent::Library &library) {
  if (library.symbol("SpatialRelations2") == nullptr || library.symbol("GeometryFromText") == nullptr) return;
  const hxagent::SpatialRef sr = plain_ref();
  const char *const texts[2] = {"POLYGON ((0 0, 10 0, 10 10, 0 10, 0 0))",
                                "POLYGON ((5 5, 15 5, 15 15, 5 15, 5 5))"};
  hxagent::Session session;
  hxagent::GeometryIn g[2];
  for (int k = 0; k < 2; ++k) {
    std::optional<hxagent::GeometryIn> made = stored(session, library, texts[k], sr);
    if (!made) return;
    g[k] = *made;
  }
  std::printf("Relations of %s and %s:\n", texts[0], texts[1]);
  struct Question {
    const char *name;
    int code;
    const char *matrix;
  };
  // A matrix lists the dimensions where the interior, boundary and exterior of g1 meet those of
  // g2. The squares overlap in the area from (5 5) to (10 10), which gives exactly 212101212, so
  // the first pattern fits. FF*FF**** asks for disjoint shapes and fails at its first cell, where
  // the interiors meet in dimension 2.
  const Question questions[] = {{"ST_Intersects", 1, nullptr}, {"ST_Relate '212101212'", 11, "212101212"},
                                {"ST_Relate 'FF*FF****'", 11, "FF*FF****"}};
  for (const Question &q : questions) {
    hxagent::Call call(session, "SpatialRelations2");
    call.number("relation", q.code).spatial_ref("sr", sr).geometry("g1", g[0]).geometry("g2", g[1]);
    // The plain intersects test takes no matrix, so it is passed as null through its indicator
    // rather than as an empty text.
    if (q.matrix)
      call.text("matrix", q.matrix).indicator("matrix_ind", 0);
    else
      call.indicator("matrix_ind", -1);
    call.invoke(library);
    if (!call.raised().empty())
      std::printf("  %s: raised %d: %s\n", q.name, call.raised()[0].number, call.raised()[0].text.c_str());
    else
      std::printf("  %s: %lld\n", q.name, static_cast<long long>(call.out_integer("result").value_or(-1)));
  }
}

// Points stored from text in the geographic system, moved by Transform into
// the web Mercator and UTM zone 31N systems, and written back as text.
void show_transform(const hxagent::Library &library) {
  for (const char *name : {"GeometryFromText", "Transform", "AsText"})
    if (library.symbol(name) == nullptr) return;
  hxagent::SpatialRef wgs;
  wgs.srid = 4326;
  wgs.false_x = wgs.false_y = -400;
  wgs.xy_units = 1e9;
  wgs.description =
      "GEOGCS[\"GCS_WGS_1984\",DATUM[\"D_WGS_1984\",SPHEROID[\"WGS_1984\",6378137.0,"
      "298.257223563]],PRIMEM[\"Greenwich\",0.0],UNIT[\"Degree\",0.0174532925199433]]";
  hxagent::SpatialRef mercator;
  mercator.srid = 3857;
  // The origin lies just beyond the western and southern edge of the web Mercator square, about
  // -20037508.34, so offsets inside it stay positive. Longitude 10 is x 1113194.9079, held as
  // (1113194.9079 + 20037700) * 10000 = 211508949079.
  mercator.false_x = mercator.false_y = -20037700;
  mercator.xy_units = 10000;
  mercator.description =
      "PROJCS[\"WGS_1984_Web_Mercator_Auxiliary_Sphere\",GEOGCS[\"GCS_WGS_1984\",DATUM["
      "\"D_WGS_1984\",SPHEROID[\"WGS_1984\",6378137.0,298.257223563]],PRIMEM[\"Greenwich\",0.0],"
      "UNIT[\"Degree\",0.0174532925199433]],PROJECTION[\"Mercator_Auxiliary_Sphere\"],"
      "PARAMETER[\"False_Easting\",0.0],PARAMETER[\"False_Northing\",0.0],"
      "PARAMETER[\"Central_Meridian\",0.0],PARAMETER[\"Standard_Parallel_1\",0.0],"
      "PARAMETER[\"Auxiliary_Sphere_Type\",0.0],UNIT[\"Meter\",1.0]]";
  hxagent::SpatialRef utm;
  utm.srid = 32631;
  // This origin differs from the -1000 used for the same srid in show_geometry_text, so points
  // stored under the two are not interchangeable.
  utm.false_x = utm.false_y = -5123200;
  utm.xy_units = 10000;
  utm.description = kUtm31;
  struct Move {
    const char *text;
    const char *target_name;
    // A plain pointer to one of the references above, which must stay alive as long as the table
    // is used.
    const hxagent::SpatialRef *target;
  };
  const Move moves[] = {{"POINT (10 50)", "web Mercator", &mercator},
                        {"POINT (2.35 48.85)", "UTM zone 31N", &utm},
                        {"LINESTRING (2.29 48.85, 2.35 48.86, 2.40 48.84)", "UTM zone 31N", &utm}};
  hxagent::Session session;
  std::printf("Geometries moved by Transform from GCS_WGS_1984:\n");
  for (const Move &m : moves) {
    const std::optional<hxagent::GeometryIn> in = stored(session, library, m.text, wgs);
    if (!in) continue;
    hxagent::Call move(session, "Transform");
    // sr1 describes the points as they come in and sr2 the system they go to; exchanging them
    // would read degrees as metres.
    move.number("code", 0).spatial_ref("sr1", wgs).spatial_ref("sr2", *m.target)
        .number("numpts", in->numpts).number("entity", in->entity).lob("points", in->points)
        .indicator("points_ind", 0).indicator("out.points_ind", 0);
    move.invoke(library);
    if (!move.raised().empty()) {
      std::printf("  %s: raised %d: %s\n", m.text, move.raised()[0].number,
                  move.raised()[0].text.c_str());
      continue;
    }
    hxagent::Call out(session, "AsText");
    // The moved points are laid out on the target's origin and units, so AsText needs the target
    // reference here, not wgs.
    out.spatial_ref("sr", *m.target).geometry("g", result_of(move)).indicator("text_ind", 0);
    out.invoke(library);
    std::printf("  %s\n    in %s: %s\n", m.text, m.target_name,
                out.raised().empty() ? out.out_lob("text").c_str() : "(raised)");
  }
}

// A square and a diagonal line stored from text, then ST_Intersection of
// the two by Spatial_Operations2 and ST_Boundary of the line by
// Geom_Operation, each result written back as text.
void show_operations(const hxagent::Library &library) {
  for (const char *name : {"Spatial_Operations2", "Geom_Operation", "GeometryFromText", "AsText"})
    if (library.symbol(name) == nullptr) return;
  const hxagent::SpatialRef sr = plain_ref();
  hxagent::Session session;
  // Expects a call with its inputs bound but not yet invoked: it adds the last indicator and
  // invokes the call itself.
  auto show = [&](const char *what, hxagent::Call &call) {
    call.indicator("out.points_ind", 0).invoke(library);
    if (!call.raised().empty()) {
      std::printf("  %s: raised %d: %s\n", what, call.raised()[0].number, call.raised()[0].text.c_str());
      return;
    }
    // A null result is told by its indicator, not by a raised error, so this test must come before
    // result_of, which would turn it into a geometry of 0 points.
    if (call.out_indicator("out.numpts_ind") == -1) {
      std::printf("  %s: nil\n", what);
      return;
    }
    hxagent::Call text(session, "AsText");
    text.spatial_ref("sr", sr).geometry("g", result_of(call)).invoke(library);
    std::printf("  %s: %s\n", what, text.raised().empty() ? text.out_lob("text").c_str() : "(no text)");
  };
  const char *const squareText = "POLYGON ((2 2, 8 2, 8 8, 2 8, 2 2))";
  // The diagonal crosses the square from (2 2) to (8 8), while the second part at x = 10 misses
  // it. For the boundary, (10 10) ends two parts and drops out under the usual even-odd rule,
  // leaving (0 0) and (10 0).
  const char *const lineText = "MULTILINESTRING ((0 0, 10 10), (10 10, 10 0))";
  const std::optional<hxagent::GeometryIn> square = stored(session, library, squareText, sr);
  const std::optional<hxagent::GeometryIn> line = stored(session, library, lineText, sr);
  if (!square || !line) return;
  std::printf("Operations on %s and %s:\n", squareText, lineText);
  hxagent::Call intersection(session, "Spatial_Operations2");
  intersection.number("operation", 32).spatial_ref("sr", sr).geometry("g1", *square).geometry("g2", *line);
  show("ST_Intersection", intersection);
  hxagent::Call boundary(session, "Geom_Operation");
  boundary.number("operation", 15).spatial_ref("sr", sr).geometry("g", *line);
  show("ST_Boundary of the line", boundary);
}

// A circle generated from numbers and the envelope of a stored triangle,
// each written back as text.
void show_generated_shapes(const hxagent::Library &library) {
  for (const char *name : {"generate_circle", "Envelope", "GeometryFromText", "AsText"})
    if (library.symbol(name) == nullptr) return;
  const hxagent::SpatialRef sr = plain_ref();
  hxagent::Session session;
  // Unlike show in show_operations, this takes a call that has already been invoked and only reads
  // it.
  auto as_text = [&](const hxagent::Call &made, const char *what) {
    if (!made.raised().empty()) {
      std::printf("  %s: raised %d: %s\n", what, made.raised()[0].number, made.raised()[0].text.c_str());
      return;
    }
    hxagent::Call out(session, "AsText");
    out.spatial_ref("sr", sr).geometry("g", result_of(made)).indicator("text_ind", 0);
    out.invoke(library);
    std::printf("  %s (area %.4f): %s\n", what, made.out_real("out.area").value_or(0),
                out.raised().empty() ? out.out_lob("text").c_str() : out.raised()[0].text.c_str());
  };
  std::printf("Generated shapes and envelopes:\n");
  hxagent::Call circle(session, "generate_circle");
  // The centre's z and m are marked null, so the circle is requested in x and y alone. numpts is
  // the number of points to generate, not a count of points passed in.
  circle.real("center_x", 10).real("center_y", 20).indicator("center_z_ind", -1).indicator("center_m_ind", -1)
      .real("radius", 5).number("numpts", 12).spatial_ref("sr", sr).indicator("out.points_ind", 0);
  circle.invoke(library);
  as_text(circle, "generate_circle (10 20), radius 5, 12 points");
  // The envelope of this triangle runs from (1 2) to (9 7), so its area is 8 * 5 = 40, twice that
  // of the triangle.
  const std::optional<hxagent::GeometryIn> triangle =
      stored(session, library, "POLYGON ((1 2, 9 2, 5 7, 1 2))", sr);
  if (!triangle) return;
  hxagent::Call envelope(session, "Envelope");
  envelope.spatial_ref("sr", sr).geometry("g", *triangle).indicator("out.points_ind", 0);
  envelope.invoke(library);
  as_text(envelope, "ST_Envelope of POLYGON ((1 2, 9 2, 5 7, 1 2))");
}

}  // namespace

int main(int argc, char **argv) {
  const char *path = argc > 1 ? argv[1] : "libhxspatial.so";
  // The library object lives until main returns, so every function pointer taken from it stays
  // usable through all the steps below.
  hxagent::Library library(path);
  if (!library.loaded()) {
    std::fprintf(stderr, "hxdemo: cannot load %s: %s\n", path, library.error().c_str());
    // This is the only failing exit. Missing entry points and raised errors further on are
    // printed, and the program still returns 0.
    return 1;
  }
  std::printf("loaded %s\n", path);
  int available = 0;
  for (const hxagent::EntryPoint &entry : hxagent::entry_points()) {
    bool present = library.symbol(entry.name) != nullptr;
    available += present;
    std::printf("  %-20s %2zu arguments  %s\n", entry.name.c_str(), entry.args.size() + 1,
                present ? "available" : "not yet built");
  }
  std::printf("%d of %zu entry points available\n", available, hxagent::entry_points().size());

  if (library.symbol("getVersion") != nullptr) {
    hxagent::Session session;
    hxagent::Call call(session, "getVersion");
    call.integer("n", 0).invoke(library);
    // The returned handle may be null, for instance after an error, so hxp_number_get is called
    // only when there is one and a zeroed value stands in otherwise. The raised test comes first
    // below, so that value is not reported as a version then.
    hxp_number_value v = call.returned() ? hxp_number_get(call.returned()) : hxp_number_value{};
    if (!call.raised().empty())
      std::printf("getVersion raised %d: %s\n", call.raised()[0].number,
                  call.raised()[0].text.c_str());
    else if (auto version = hxagent::as_integer(v))
      std::printf("getVersion(0) = %lld (indicator %d)\n", static_cast<long long>(*version),
                  call.out_indicator("ind"));
    else
      std::printf("getVersion(0) returned no number\n");
  }
  show_description(library);
  show_distances(library);
  show_projections(library);
  show_geometry_text(library);
  show_geometry_binary(library);
  show_relations(library);
  show_operations(library);
  show_generated_shapes(library);
  show_transform(library);
  return 0;
}
