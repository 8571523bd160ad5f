// Gen_Cell_Array and GetFeature through the agent: the records of cells
// and sub-cells, the grid enlargement, the refused grids, every error row,
// and the stand-in's services failing in turn.
#include <cstdint>
#include <vector>

#include "accessor_entry_fixture.hpp"

namespace {

using hxagent::Call;
using hxagent::GeometryIn;
using hxagent::Session;
using hxagent::SpatialRef;

// What one Gen_Cell_Array call gave back. The lists are flat: a cell record is five integers
// (column, row, code, first sub-cell record, end of its sub-cell records), and a sub-cell record
// is seven, so the loops below step by 5 and multiply by 7. An indicator of -1 marks a NULL, 0 a
// value.
struct Cells {
  std::string outcome;
  std::vector<int64_t> cells, subcells;
  std::optional<int64_t> numCells, numSubcells;
  short numCellsInd = 0, numSubcellsInd = 0;
  std::optional<double> grid[3];
  short gridInd[3] = {};
};

class CellArrayTest : public hxtest::AccessorEntryTest {
 protected:
  // A number that does not read as an integer becomes INT64_MIN instead of being dropped, so the
  // later values keep their place in the records of five and seven.
  static std::vector<int64_t> ints(const std::vector<hxp_number_value> &list) {
    std::vector<int64_t> out;
    for (const auto &v : list) out.push_back(hxagent::as_integer(v).value_or(INT64_MIN));
    return out;
  }

  // Fills in a complete set of valid arguments. A test that wants a bad one overrides it after
  // this call and before invoke.
  void set_cells(Call &call, const GeometryIn &g, double g1, double g2, double g3, int op = 0) {
    call.spatial_ref("sr", hxtest::plainRef())
        .number("g.numpts", g.numpts)
        .number("g.entity", g.entity)
        .lob("g.points", g.points)
        .indicator("g.points_ind", g.points_null ? -1 : 0);
    // The envelope is sent as zeros whatever the shape, so no expected cell in these tests is
    // worked out from it.
    for (const char *n : {"g.minx", "g.miny", "g.maxx", "g.maxy"}) call.real(n, 0);
    call.number("operation", op).real("distance", 0).real("grid1", g1).real("grid2", g2).real("grid3", g3);
  }

  // Runs one whole call and copies its results out, so they can be compared after the Call is
  // gone. Test the outcome first: the lists and numbers mean something only when it is "ok".
  Cells cells(Session &s, const GeometryIn &g, double g1, double g2 = 0, double g3 = 0, int op = 0) {
    Call call(s, "Gen_Cell_Array");
    set_cells(call, g, g1, g2, g3, op);
    EXPECT_TRUE(call.invoke(library));
    Cells c;
    // The lambda supplies the text for a call that raised nothing; otherwise the outcome reads
    // like "raised 20003: ..." with the number and the message.
    c.outcome = outcome(call, [] { return std::string("ok"); });
    c.cells = ints(call.out_list("cells"));
    c.subcells = ints(call.out_list("subcells"));
    c.numCells = call.out_integer("num_cells");
    c.numSubcells = call.out_integer("num_subcells");
    c.numCellsInd = call.out_indicator("num_cells_ind");
    c.numSubcellsInd = call.out_indicator("num_subcells_ind");
    const char *names[3] = {"grid1_out", "grid2_out", "grid3_out"};
    for (int k = 0; k < 3; ++k) {
      // The sizes come back only when a grid was enlarged. Otherwise the value is absent and its
      // indicator is -1, which is why both are kept.
      c.grid[k] = call.out_real(names[k]);
      c.gridInd[k] = call.out_indicator(std::string(names[k]) + "_ind");
    }
    return c;
  }
};

// World 0 is system 1,000,000 under the plain reference: grid 10 (10,000
// units) puts it on the line between cells 99 and 100.
TEST_F(CellArrayTest, InsideAndBoundaryCells) {
  // The square runs from system 1,000,500 to 1,029,500 on both axes. Divided by 10,000 that is
  // 100.05 to 102.95, so columns and rows 100 to 102 are met.
  Session s;
  const GeometryIn square = stored(s, "POLYGON ((0.5 0.5, 29.5 0.5, 29.5 29.5, 0.5 29.5, 0.5 0.5))");
  const Cells c = cells(s, square, 10);
  ASSERT_EQ(c.outcome, "ok");
  // 3 x 3 cells: the middle one lies inside, the eight around it are cut.
  ASSERT_EQ(c.cells.size(), 9u * 5);
  EXPECT_EQ(c.numCells, 9);
  EXPECT_EQ(c.numCellsInd, 0);
  int inside = 0;
  // The end of the last boundary cell's sub-cell records. The next boundary cell has to start
  // there, which proves that the ranges have neither gaps nor overlaps.
  int64_t expectFirst = 0;
  for (size_t r = 0; r < c.cells.size(); r += 5) {
    const int64_t cx = c.cells[r], cy = c.cells[r + 1], code = c.cells[r + 2];
    EXPECT_TRUE(cx >= 100 && cx <= 102 && cy >= 100 && cy <= 102);
    // An inside cell has code 2 and the empty range 0 to 0, as it needs no sub-cells. It leaves
    // the running end alone, so the next boundary cell still continues from the one before it.
    if (cx == 101 && cy == 101) {
      ++inside;
      EXPECT_EQ(code, 2);
      EXPECT_EQ(c.cells[r + 3], 0);
      EXPECT_EQ(c.cells[r + 4], 0);
      continue;
    }
    EXPECT_EQ(code, 1);
    // The cell's sub-cell records follow one another.
    EXPECT_EQ(c.cells[r + 3], expectFirst);
    // A cell is listed as boundary only with at least one sub-cell met, so its range cannot be
    // empty.
    EXPECT_GT(c.cells[r + 4], c.cells[r + 3]);
    // The range is half open and counts records, not integers: record k starts at element 7 * k of
    // the flat list.
    for (int64_t k = c.cells[r + 3]; k < c.cells[r + 4]; ++k) {
      const int64_t *rec = &c.subcells[size_t(k) * 7];
      EXPECT_EQ(rec[0], cx);
      EXPECT_EQ(rec[1], cy);
      EXPECT_EQ(rec[2], 1);
      EXPECT_EQ(rec[5] - rec[3], 1250);  // an eighth of the cell
      // One sub-cell of slack is allowed on each side. For column 100 the sub-cells may reach from
      // 998,750 to 1,011,250, although the cell itself is 1,000,000 to 1,010,000.
      EXPECT_GE(rec[3], (cx) * 10000 - 1250);
      EXPECT_LE(rec[5], (cx + 1) * 10000 + 1250);
    }
    expectFirst = c.cells[r + 4];
  }
  EXPECT_EQ(inside, 1);
  EXPECT_EQ(c.numSubcells, int64_t(c.subcells.size() / 7));
  EXPECT_EQ(c.subcells.size() % 7, 0u);
  // Nine cells are few enough for the grid to stay as given, so no size is returned.
  for (int k = 0; k < 3; ++k) EXPECT_EQ(c.gridInd[k], -1);
}

TEST_F(CellArrayTest, LevelsAndEnlargement) {
  Session s;
  // 1000 cells of grid 1 across: grid 1000 spans one, and is returned.
  const GeometryIn wide = stored(s, "LINESTRING (0.5 0.5, 1000.5 0.7)");
  // The line covers system 1,000,500 to 2,000,500. At 1,000 units a cell that is columns 1000 to
  // 2000, too many for the level, so the size is multiplied by 1000.
  Cells c = cells(s, wide, 1);
  ASSERT_EQ(c.outcome, "ok");
  ASSERT_TRUE(c.grid[0].has_value());
  EXPECT_EQ(*c.grid[0], 1000);
  EXPECT_EQ(c.gridInd[0], 0);
  EXPECT_EQ(c.gridInd[1], -1);
  // Three levels at their offsets; the second level is in use whenever the
  // third size is positive.
  const GeometryIn small = stored(s, "LINESTRING (0.5 0.5, 15.5 0.7)");
  c = cells(s, small, 100, 10, 1);
  ASSERT_EQ(c.outcome, "ok");
  bool seen[3] = {};
  for (size_t r = 0; r < c.cells.size(); r += 5) {
    const int64_t cx = c.cells[r];
    // The level is read from the offset added to the column: none for level 1, 0x1000000 for level
    // 2, 0x2000000 for level 3. Here the columns before the offset start at 10, 100 and 1000, far
    // below the offsets, so the levels cannot be confused.
    seen[cx >= 0x2000000 ? 2 : cx >= 0x1000000 ? 1 : 0] = true;
  }
  EXPECT_TRUE(seen[0] && seen[1] && seen[2]);
  // A part that fits one cell of level 1: level 2 refines every cell of its
  // range untested and keeps those with a sub-cell met, which are the cells
  // and sub-cells the same grid lists alone.
  const GeometryIn across = stored(s, "POLYGON ((9 1, 31 1, 31 12, 9 12, 9 1))");
  const Cells alone = cells(s, across, 10), nested = cells(s, across, 1000, 10);
  ASSERT_EQ(alone.outcome, "ok");
  ASSERT_EQ(nested.outcome, "ok");
  ASSERT_GE(nested.cells.size(), 5u);
  // The first record is the only level 1 cell: at grid 1000 the part lies between 1.009 and 1.031
  // across, all in column 1. What follows it belongs to level 2.
  std::vector<int64_t> level2(nested.cells.begin() + 5, nested.cells.end());
  // With the offset taken off both column and row, the records can be compared with those of the
  // lone grid.
  for (size_t r = 0; r < level2.size(); r += 5) level2[r] -= 0x1000000, level2[r + 1] -= 0x1000000;
  std::vector<int64_t> boundary;  // the lone grid's cells, all cut by the edge here
  for (size_t r = 0; r < alone.cells.size(); r += 5)
    if (alone.cells[r + 2] == 1) boundary.insert(boundary.end(), alone.cells.begin() + long(r), alone.cells.begin() + long(r) + 5);
  // Has to stop the test on a mismatch, because the loop below indexes both lists by the length of
  // one.
  ASSERT_EQ(level2.size(), boundary.size());
  for (size_t r = 0; r < level2.size(); r += 5) {
    EXPECT_EQ(level2[r], boundary[r]);
    EXPECT_EQ(level2[r + 1], boundary[r + 1]);
    // Only the number of sub-cells is compared. The start of a range depends on what was listed
    // before it, and the nested call lists level 1 first.
    EXPECT_EQ(level2[r + 4] - level2[r + 3], boundary[r + 4] - boundary[r + 3]);
  }

  // A level of less than one system unit is refused, naming its grid.
  struct Bad {
    // Grid sizes for one refused call, in world units; the plain reference makes 1,000 system
    // units of each, so 1e-6 is a thousandth of a system unit.
    double g1, g2, g3;
    const char *raised;
  };
  const Bad bad[] = {
      {0, 0, 0, "raised 20003: Invalid grid size (grid)"},
      {-5, 0, 0, "raised 20003: Invalid grid size (grid)"},
      {1e-9, 0, 0, "raised 20003: Invalid grid size (grid)"},
      {1, 0, 2, "raised 20003: Invalid grid size (grid2)"},
      {1, 1e-6, 0, "raised 20003: Invalid grid size (grid2)"},
      {1, 1, 1e-7, "raised 20003: Invalid grid size (grid3)"},
      {1e100, 0, 0, "raised 20003: Invalid grid size (grid)"},
  };
  for (const Bad &b : bad) EXPECT_EQ(cells(s, small, b.g1, b.g2, b.g3).outcome, b.raised) << b.g1 << " " << b.g2;
  // An enlargement that would pass 2^53 system units is refused too: grid
  // 1e10 spans 800 cells, and 1000 times it is past the grid's end.
  const GeometryIn huge = stored(s, "LINESTRING (0.5 0.5, 8000000000000 0.7)");
  // Grid 1e10 is 1e13 system units. Its thousandfold is 1e16, above 2^53 (about 9.007e15), so the
  // size that would be needed is refused, not cut down.
  EXPECT_EQ(cells(s, huge, 1e10).outcome, "raised 20003: Invalid grid size (grid)");
  // Grid 1e-3 is exactly one system unit, the smallest size accepted. The line is then about 8e15
  // cells long, so an enlarged size must come back.
  c = cells(s, huge, 1e-3);
  ASSERT_EQ(c.outcome, "ok");
  EXPECT_EQ(c.gridInd[0], 0);
  // The default of 999 makes an absent count fail the limit instead of passing it.
  EXPECT_LE(c.numCells.value_or(999), 201);
}

TEST_F(CellArrayTest, HolesPartsAndNilGeometries) {
  Session s;
  // A hole inside one cell makes that cell a boundary cell at every level.
  const GeometryIn holed = stored(
      s, "POLYGON ((0.5 0.5, 29.5 0.5, 29.5 29.5, 0.5 29.5, 0.5 0.5), (12 12, 12 14, 14 14, 14 12, 12 12))");
  const Cells c = cells(s, holed, 10, 5);
  ASSERT_EQ(c.outcome, "ok");
  for (size_t r = 0; r < c.cells.size(); r += 5) {
    const bool level1 = c.cells[r] < 0x1000000;
    // Takes the level's offset off, so that the numbers below are plain grid positions. The hole
    // spans system 1,012,000 to 1,014,000: cell 101 of 10,000 units at level 1, cell 202 of 5,000
    // units at level 2.
    const int64_t cx = c.cells[r] - (level1 ? 0 : 0x1000000), cy = c.cells[r + 1] - (level1 ? 0 : 0x1000000);
    if (level1 && cx == 101 && cy == 101) {
      EXPECT_EQ(c.cells[r + 2], 1) << "level 1 cell of the hole";
    }
    if (!level1 && cx == 202 && cy == 202) {
      EXPECT_EQ(c.cells[r + 2], 1) << "level 2 cell of the hole";
    }
  }
  // Two parts share the counts.
  const GeometryIn two = stored(s, "MULTIPOINT (0.5 0.5, 20.5 20.5)");
  // The points fall in cells 100 and 102 of the diagonal, one for each part, so a count of 2 shows
  // that the second part adds to the first and does not start over.
  const Cells p = cells(s, two, 10);
  ASSERT_EQ(p.outcome, "ok");
  EXPECT_EQ(p.numCells, 2);
  // A nil geometry lists nothing.
  const Cells nil = cells(s, GeometryIn{0, 0, "x"}, 10);
  // No points and no entity: the call succeeds with NULL counts. The one byte in the blob is not
  // taken for a shape.
  EXPECT_EQ(nil.outcome, "ok");
  EXPECT_EQ(nil.numCellsInd, -1);
  EXPECT_EQ(nil.numSubcellsInd, -1);
  EXPECT_TRUE(nil.cells.empty());
}

TEST_F(CellArrayTest, ErrorRows) {
  Session s;
  const GeometryIn square = stored(s, "POLYGON ((0.5 0.5, 29.5 0.5, 29.5 29.5, 0.5 29.5, 0.5 0.5))");
  GeometryIn nullPoints = square;
  nullPoints.points_null = true;
  EXPECT_EQ(cells(s, nullPoints, 10).outcome, "raised 20005: Invalid (NULL) Lob locator (points).");
  GeometryIn cut = square;
  // The point count still promises the whole square while half the bytes are gone, so the shape
  // cannot be rebuilt.
  cut.points.resize(cut.points.size() / 2);
  EXPECT_EQ(cells(s, cut, 10).outcome, "raised 20011: Error generating shape. (SHAPE1)");
  // Operation 12 builds the buffer too (a failure of it is the call's); the
  // cells are the shape's own.
  const Cells buffered = cells(s, square, 10, 0, 0, 12);
  EXPECT_EQ(buffered.outcome, "ok");
  EXPECT_EQ(buffered.cells, cells(s, square, 10).cells);
  // Parallel lists: the argument's name for the agent and, at the same index, the label that the
  // raised text uses for it. An argument added to one needs its label in the other.
  const char *names[] = {"g.numpts", "g.entity", "g.minx", "g.miny", "g.maxx", "g.maxy",
                         "grid1",    "grid2",    "grid3",  "operation", "distance"};
  const char *labels[] = {"numpts1", "s1_entity", "s1_minx", "s1_miny", "s1_maxx", "s1_maxy",
                          "grid",    "grid2",     "grid3",   "operation", "distance"};
  for (size_t k = 0; k < std::size(names); ++k) {
    Call call(s, "Gen_Cell_Array");
    set_cells(call, square, 10, 0, 0);
    // Replaces a valid argument by a null pointer, one in each run, so exactly one error naming it
    // is expected.
    call.null_pointer(names[k]);
    ASSERT_TRUE(call.invoke(library));
    ASSERT_EQ(call.raised().size(), 1u);
    EXPECT_EQ(call.raised()[0].text, std::string("Error converting OCI datatype (") + labels[k] + ")");
  }
  for (const char *entry : {"Gen_Cell_Array", "GetFeature"}) {
    SpatialRef noSrid = hxtest::plainRef(), badUnits = hxtest::plainRef();
    noSrid.srid.reset();
    badUnits.xy_units = 0;
    // One faulty reference: either the value is wrong (nulled is nullptr) or a single field's
    // pointer is taken away from a good one.
    struct Row {
      SpatialRef sr;
      const char *nulled;
      const char *raised;
    };
    const Row rows[] = {
        {noSrid, nullptr, "Invalid SRID for primary shape."},
        {badUnits, nullptr, "Error converting spatial reference (SHAPE1)"},
        {hxtest::plainRef(), "sr.false_m", "Error converting Spatial Reference (SHAPE1)"},
    };
    for (const Row &r : rows) {
      Call call(s, entry);
      if (std::string(entry) == "GetFeature")
        call.geometry("g", square);
      else
        set_cells(call, square, 10, 0, 0);
      // Comes after set_cells, which sets the plain reference, so that the row's own is the one in
      // effect. The null pointer has to follow for the same reason.
      call.spatial_ref("sr", r.sr);
      if (r.nulled) call.null_pointer(r.nulled);
      ASSERT_TRUE(call.invoke(library));
      ASSERT_EQ(call.raised().size(), 1u) << entry;
      EXPECT_EQ(call.raised()[0].text, r.raised) << entry;
    }
  }
}

TEST_F(CellArrayTest, GetFeatureParts) {
  Session s;
  // Expected results for one shape. The multi-part types are the single type plus 256, as 264 is
  // for 8. Part offsets count rings when the shape has rings, and points when it has none: {0, 2}
  // means ring 2 for the multipolygon but point 2 for the multiline. Ring offsets count points.
  struct Case {
    const char *text;
    long long type, parts, rings, rectangle;
    std::vector<int64_t> partOffsets, ringOffsets;
    size_t points;
  };
  const Case cases[] = {
      {"POLYGON ((0 0, 4 0, 4 4, 0 4, 0 0))", 8, 1, 1, 1, {0}, {0}, 5},
      {"POLYGON ((0 0, 4 0, 5 4, 0 4, 0 0))", 8, 1, 1, 0, {0}, {0}, 5},
      {"MULTIPOLYGON (((0 0, 9 0, 9 9, 0 9, 0 0), (2 2, 2 4, 4 4, 4 2, 2 2)), ((20 20, 29 20, 29 29, 20 29, 20 20)))",
       264, 2, 3, 0, {0, 2}, {0, 5, 10}, 15},
      {"LINESTRING (0 0, 4 0, 4 4)", 4, 1, 0, 0, {0}, {}, 3},
      {"MULTILINESTRING ((0 0, 1 0), (5 5, 6 6, 7 9))", 260, 2, 0, 0, {0, 2}, {}, 5},
      {"MULTIPOINT (1 1, 2 2, 3 3)", 257, 3, 0, 0, {0, 1, 2}, {}, 3},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.text);
    const GeometryIn g = stored(s, c.text);
    Call call(s, "GetFeature");
    call.spatial_ref("sr", hxtest::plainRef()).geometry("g", g);
    ASSERT_TRUE(call.invoke(library));
    ASSERT_TRUE(call.raised().empty()) << call.raised()[0].text;
    EXPECT_EQ(call.out_integer("numpts"), int64_t(c.points));
    EXPECT_EQ(call.out_integer("type"), c.type);
    EXPECT_EQ(call.out_integer("num_parts"), c.parts);
    EXPECT_EQ(call.out_integer("num_rings"), c.rings);
    EXPECT_EQ(call.out_integer("rectangle"), c.rectangle);
    EXPECT_EQ(ints(call.out_list("part_offsets")), c.partOffsets);
    EXPECT_EQ(ints(call.out_list("ring_offsets")), c.ringOffsets);
    // A shape without rings gives a NULL ring list, not an empty one with indicator 0.
    EXPECT_EQ(call.out_indicator("ring_offsets_ind"), c.ringOffsets.empty() ? -1 : 0);
    EXPECT_EQ(call.out_list("x").size(), c.points);
    EXPECT_EQ(call.out_list("y").size(), c.points);
    EXPECT_EQ(call.out_indicator("x_ind"), 0);
  }
  const GeometryIn square = stored(s, "POLYGON ((0 0, 4 0, 4 4, 0 4, 0 0))");
  Call call(s, "GetFeature");
  call.spatial_ref("sr", hxtest::plainRef()).geometry("g", square);
  ASSERT_TRUE(call.invoke(library));
  const auto x = call.out_list("x"), y = call.out_list("y");
  ASSERT_EQ(x.size(), 5u);
  // The corners (4, 0) and (4, 4) come back in world units, with the false origin and units
  // undone.
  EXPECT_DOUBLE_EQ(x[1].real, 4);
  EXPECT_DOUBLE_EQ(y[2].real, 4);
  // Without points: every count indicator NULL.
  Call nil(s, "GetFeature");
  nil.spatial_ref("sr", hxtest::plainRef()).geometry("g", GeometryIn{0, 0, "x"});
  ASSERT_TRUE(nil.invoke(library));
  ASSERT_TRUE(nil.raised().empty());
  for (const char *ind : {"numpts_ind", "part_offsets_ind", "ring_offsets_ind", "x_ind", "y_ind", "z_ind", "m_ind"})
    EXPECT_EQ(nil.out_indicator(ind), -1) << ind;
}

TEST_F(CellArrayTest, NothingKeptAfterACall) {
  Session s;
  const GeometryIn holed = stored(
      s, "POLYGON ((0.5 0.5, 29.5 0.5, 29.5 29.5, 0.5 29.5, 0.5 0.5), (12 12, 12 14, 14 14, 14 12, 12 12))");
  ASSERT_EQ(cells(s, holed, 10, 5).outcome, "ok");
  // Counted after a first call, because that one builds what the session keeps. The second,
  // identical call must add nothing to it.
  const long long blocks = hxp_memory_live(OCI_DURATION_PROCESS).blocks;
  ASSERT_EQ(cells(s, holed, 10, 5).outcome, "ok");
  EXPECT_EQ(hxp_memory_live(OCI_DURATION_PROCESS).blocks, blocks);
}

TEST_F(CellArrayTest, FaultSweeps) {
  // The shapes are stored in a session of their own before any sweep, so the failures strike the
  // tested call and not the preparation.
  Session made;
  // Small inputs: every run tests each cell and sub-cell again.
  const GeometryIn across = stored(made, "POLYGON ((9 1, 11 1, 11 2, 9 2, 9 1))");
  const GeometryIn line = stored(made, "MULTILINESTRING ((0.5 0.5, 1.5 0.7), (3 3, 4 5))");
  const GeometryIn holed = stored(
      made, "POLYGON ((0.5 0.5, 29.5 0.5, 29.5 29.5, 0.5 29.5, 0.5 0.5), (12 12, 12 14, 14 14, 14 12, 12 12))");
  for (const GeometryIn *g : {&across, &line}) {
    // The polygon meets just columns 100 and 101 in row 100. The lambda builds its call anew in
    // the session it is handed and reports how many errors were raised; the floor of 20 keeps a
    // sweep that covers too little from passing.
    EXPECT_GT(sweep([&](Session &s) {
                Call call(s, "Gen_Cell_Array");
                set_cells(call, *g, 10, 0, 0);
                EXPECT_TRUE(call.invoke(library));
                return call.raised().size();
              }),
              20);
  }
  for (const GeometryIn *g : {&holed, &line}) {
    // GetFeature gets the shape with a hole, so that the part and ring lists are both being filled
    // when a service fails.
    EXPECT_GT(sweep([&](Session &s) {
                Call call(s, "GetFeature");
                call.spatial_ref("sr", hxtest::plainRef()).geometry("g", *g);
                EXPECT_TRUE(call.invoke(library));
                return call.raised().size();
              }),
              10);
  }
}

}  // namespace
