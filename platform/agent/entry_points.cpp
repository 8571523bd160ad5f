// The argument lists of the library's entry points, one row each, in the
// order the database wrapper passes them after the call context.
#include <algorithm>

#include "agent.h"

namespace hxagent {
namespace {

using K = ArgKind;

// One row of a shared block, named relative to the block's prefix. The strings are literals, which
// lets the tables be constexpr; full names come into being when make_entry_point joins prefix and
// suffix.
struct BlockArg {
  // Written without the dot, which make_entry_point puts between prefix and suffix.
  const char *suffix;
  ArgKind kind;
};

// The suffixes must match those Call::spatial_ref sets, or that setter throws for the name it
// cannot find. The last row has no setter there but must stay: it takes up one word of the call,
// and without it everything after the block would move forward by one place.
constexpr BlockArg kSpatialRef[] = {
    {"srid", K::Number},      {"false_x", K::Number},
    {"false_y", K::Number},   {"xy_units", K::Number},
    {"false_z", K::Number},   {"z_units", K::Number},
    {"false_m", K::Number},   {"m_units", K::Number},
    {"description", K::Text}, {"description_ind", K::Indicator},
    {"unread", K::Unread},
};
// Call::geometry sets these four by the same suffixes. The two numbers go as addresses and the
// points as a locator, while the indicator goes by value, so a change of kind here changes what
// the entry point finds in that word and not just how a test sets it.
constexpr BlockArg kGeometryIn[] = {
    {"numpts", K::Number},
    {"entity", K::Number},
    {"points", K::Blob},
    {"points_ind", K::Indicator},
};
// Twelve numbers, six indicators and one BLOB, nineteen words in all, and each is an address the
// entry point writes through. The count, the z and m limits and the points have an indicator of
// their own; the entity, the x and y limits, the area and the length have none, so for these a
// test has just the number to look at.
constexpr BlockArg kGeometryOut[] = {
    {"numpts", K::NumberOut},        {"numpts_ind", K::IndicatorOut}, {"entity", K::NumberOut},
    {"minx", K::NumberOut},          {"miny", K::NumberOut},          {"maxx", K::NumberOut},
    {"maxy", K::NumberOut},          {"minz", K::NumberOut},          {"minz_ind", K::IndicatorOut},
    {"maxz", K::NumberOut},          {"maxz_ind", K::IndicatorOut},   {"minm", K::NumberOut},
    {"minm_ind", K::IndicatorOut},   {"maxm", K::NumberOut},          {"maxm_ind", K::IndicatorOut},
    {"area", K::NumberOut},          {"len", K::NumberOut},           {"points", K::BlobOut},
    {"points_ind", K::IndicatorOut},
};

// The spans view constexpr arrays at namespace scope, so they stay valid for the whole run. Both
// geometry-out blocks share one table of nineteen rows; the shorter form is not made here but in
// make_entry_point, which leaves out one row while expanding.
std::span<const BlockArg> block_args(Block b) {
  switch (b) {
    case Block::SpatialRef:
      return kSpatialRef;
    case Block::GeometryIn:
      return kGeometryIn;
    case Block::GeometryOut:
    case Block::GeometryOutNoCountIndicator:
      return kGeometryOut;
    // Listed by name and without a default label, so that a compiler which checks switches over
    // enums can point here when a Block is added. The empty span then expands to no arguments.
    case Block::None:
      break;
  }
  return {};
}

// Short forms that keep the rows below readable. GeometryOutNoCountIndicator is written in full,
// as a single row uses it.
constexpr auto SR = Block::SpatialRef;
constexpr auto GIN = Block::GeometryIn;
constexpr auto GOUT = Block::GeometryOut;

// Each row is the calling convention of one entry point. invoke() sends one word per argument in
// this order and has nothing to compare it with, so a missing, extra or misplaced item shifts the
// words after it without any error here. The entry name must equal the exported symbol, because
// invoke() looks it up by that string. Argument names matter to the tests alone and should not
// repeat within a row, since Call::slot stops at the first match.
std::vector<EntryPoint> build_table() {
  // The number in a name like "unread25" is a label; an argument's place comes from its position
  // in the list alone. Blocks make the rows longer than they look: Spatial_Operations1 has 1 + 11
  // + 4 + 11 + 4 + 19 = 50 arguments, and Transform, the longest, has 62. With the context that
  // makes 63 words, which kMaxArguments must allow, or invoke() returns false without calling.
  return {
      make_entry_point("getVersion", Returns::Number,
                       {arg("n", K::Integer), arg("ind", K::IndicatorOut)}),
      make_entry_point("MOXXML_To_Text", Returns::Nothing,
                       {arg("xml", K::Blob), arg("xml_ind", K::Indicator), arg("text", K::ClobOut),
                        arg("text_ind", K::IndicatorOut)}),
      make_entry_point("GeometryFromText", Returns::Nothing,
                       {arg("text", K::Clob), arg("text_ind", K::Indicator), block("sr", SR),
                        arg("unread", K::Unread), block("out", GOUT)}),
      make_entry_point("AsText", Returns::Nothing,
                       {block("sr", SR), block("g", GIN), arg("text", K::ClobOut),
                        arg("text_ind", K::IndicatorOut)}),
      make_entry_point("GeomFromShape", Returns::Nothing,
                       {arg("code", K::Number), arg("blob", K::Blob), arg("blob_ind", K::Indicator),
                        block("sr", SR), block("out", Block::GeometryOutNoCountIndicator)}),
      make_entry_point("GetShape", Returns::Nothing,
                       {arg("entity", K::Number), arg("numpts", K::Number), arg("points", K::Blob),
                        arg("points_ind", K::Indicator), block("sr", SR),
                        arg("result", K::NumberOut), arg("result_ind", K::IndicatorOut)}),
      make_entry_point("AsBinary", Returns::Nothing,
                       {block("sr", SR), arg("entity", K::Number), arg("numpts", K::Number),
                        arg("points", K::Blob), arg("points_ind", K::Indicator),
                        arg("wkb", K::BlobOut), arg("wkb_ind", K::IndicatorOut)}),
      make_entry_point(
          "SpatialRelations2", Returns::Nothing,
          {arg("relation", K::Number), arg("matrix", K::Text), arg("matrix_ind", K::Indicator),
           arg("unread", K::Unread), block("sr", SR), block("g1", GIN), block("g2", GIN),
           arg("result", K::NumberOut), arg("result_ind", K::IndicatorOut)}),
      make_entry_point(
          "SpatialRelations1", Returns::Nothing,
          {arg("relation", K::Number), arg("matrix", K::Text), arg("matrix_ind", K::Indicator),
           arg("unread", K::Unread), block("sr1", SR), block("g1", GIN), block("sr2", SR),
           block("g2", GIN), arg("result", K::NumberOut), arg("result_ind", K::IndicatorOut)}),
      make_entry_point(
          "Geom_Operation", Returns::Nothing,
          {arg("operation", K::Number), arg("extra", K::Number), arg("unread1", K::Unread),
           arg("unread2", K::Unread), block("sr", SR), block("g", GIN), block("out", GOUT)}),
      make_entry_point("Spatial_Operations2", Returns::Nothing,
                       {arg("operation", K::Number), block("sr", SR), block("g1", GIN),
                        block("g2", GIN), block("out", GOUT)}),
      make_entry_point("Spatial_Operations1", Returns::Nothing,
                       {arg("operation", K::Number), block("sr1", SR), block("g1", GIN),
                        block("sr2", SR), block("g2", GIN), block("out", GOUT)}),
      make_entry_point("Test_Features", Returns::Nothing,
                       {arg("relation", K::Number),         block("sr", SR),
                        arg("q.numpts", K::Number),         arg("q.entity", K::Number),
                        arg("q.minx", K::Number),           arg("q.miny", K::Number),
                        arg("q.maxx", K::Number),           arg("q.maxy", K::Number),
                        arg("q.points", K::Blob),           arg("q.points_ind", K::Indicator),
                        arg("distance", K::Number),         arg("distance_ind", K::Indicator),
                        arg("candidates", K::Number),       arg("entities", K::NumberList),
                        arg("unread25", K::Unread),         arg("numpts", K::NumberList),
                        arg("unread27", K::Unread),         arg("unread28", K::Unread),
                        arg("unread29", K::Unread),         arg("points", K::BlobList),
                        arg("unread31", K::Unread),         arg("rids", K::NumberList),
                        arg("unread33", K::Unread),         arg("result", K::NumberListOut),
                        arg("result_ind", K::IndicatorOut), arg("count", K::NumberOut)}),
      make_entry_point("Test_Features2", Returns::Nothing,
                       {arg("relation", K::Number),
                        block("sr", SR),
                        block("sr2", SR),
                        arg("q.numpts", K::Number),
                        arg("q.entity", K::Number),
                        arg("q.minx", K::Number),
                        arg("q.miny", K::Number),
                        arg("q.maxx", K::Number),
                        arg("q.maxy", K::Number),
                        arg("q.points", K::Blob),
                        arg("q.points_ind", K::Indicator),
                        arg("distance", K::Number),
                        arg("distance_ind", K::Indicator),
                        arg("candidates", K::Number),
                        arg("entities", K::NumberList),
                        arg("unread36", K::Unread),
                        arg("numpts", K::NumberList),
                        arg("unread38", K::Unread),
                        arg("unread39", K::Unread),
                        arg("unread40", K::Unread),
                        arg("points", K::BlobList),
                        arg("unread42", K::Unread),
                        arg("rids", K::NumberList),
                        arg("unread44", K::Unread),
                        arg("result", K::NumberListOut),
                        arg("result_ind", K::IndicatorOut),
                        arg("count", K::NumberOut)}),
      make_entry_point("GetFeature", Returns::Nothing,
                       {block("sr", SR),
                        block("g", GIN),
                        arg("numpts", K::NumberOut),
                        arg("numpts_ind", K::IndicatorOut),
                        arg("type", K::NumberOut),
                        arg("num_parts", K::NumberOut),
                        arg("part_offsets", K::NumberListOut),
                        arg("part_offsets_ind", K::IndicatorOut),
                        arg("num_rings", K::NumberOut),
                        arg("ring_offsets", K::NumberListOut),
                        arg("ring_offsets_ind", K::IndicatorOut),
                        arg("rectangle", K::NumberOut),
                        arg("x", K::NumberListOut),
                        arg("x_ind", K::IndicatorOut),
                        arg("y", K::NumberListOut),
                        arg("y_ind", K::IndicatorOut),
                        arg("z", K::NumberListOut),
                        arg("z_ind", K::IndicatorOut),
                        arg("m", K::NumberListOut),
                        arg("m_ind", K::IndicatorOut)}),
      make_entry_point("Gen_Cell_Array", Returns::Nothing,
                       {block("sr", SR),
                        arg("g.numpts", K::Number),
                        arg("g.entity", K::Number),
                        arg("g.minx", K::Number),
                        arg("g.miny", K::Number),
                        arg("g.maxx", K::Number),
                        arg("g.maxy", K::Number),
                        arg("g.points", K::Blob),
                        arg("g.points_ind", K::Indicator),
                        arg("operation", K::Number),
                        arg("distance", K::Number),
                        arg("grid1", K::Number),
                        arg("grid2", K::Number),
                        arg("grid3", K::Number),
                        arg("num_cells", K::NumberOut),
                        arg("num_cells_ind", K::IndicatorOut),
                        arg("cells", K::NumberListOut),
                        arg("cells_ind", K::IndicatorOut),
                        arg("num_subcells", K::NumberOut),
                        arg("num_subcells_ind", K::IndicatorOut),
                        arg("subcells", K::NumberListOut),
                        arg("unread32", K::Unread),
                        arg("grid1_out", K::NumberOut),
                        arg("grid1_out_ind", K::IndicatorOut),
                        arg("grid2_out", K::NumberOut),
                        arg("grid2_out_ind", K::IndicatorOut),
                        arg("grid3_out", K::NumberOut),
                        arg("grid3_out_ind", K::IndicatorOut)}),
      // Accessors, validation and generated shapes.
      make_entry_point("CoordDim", Returns::Nothing,
                       {arg("points", K::Blob), arg("points_ind", K::Indicator),
                        arg("result", K::NumberOut)}),
      make_entry_point("GetDimType", Returns::Nothing,
                       {arg("points", K::Blob), arg("points_ind", K::Indicator),
                        arg("result", K::NumberOut)}),
      make_entry_point("Envelope", Returns::Nothing,
                       {block("sr", SR), block("g", GIN), block("out", GOUT)}),
      make_entry_point("IsClosed", Returns::Nothing,
                       {block("sr", SR), block("g", GIN), arg("check_ring", K::Number),
                        arg("result", K::NumberOut)}),
      make_entry_point("IsSimple", Returns::Nothing,
                       {block("sr", SR), block("g", GIN), arg("result", K::NumberOut)}),
      make_entry_point("GetNumValue", Returns::Nothing,
                       {arg("code", K::Number), block("sr", SR), block("g", GIN),
                        arg("result", K::NumberOut), arg("result_ind", K::IndicatorOut)}),
      make_entry_point("Verify", Returns::Nothing,
                       {block("sr", SR), block("g", GIN), block("out", GOUT)}),
      make_entry_point("generate_circle", Returns::Nothing,
                       {arg("center_x", K::Number), arg("center_y", K::Number),
                        arg("center_z", K::Number), arg("center_z_ind", K::Indicator),
                        arg("center_m", K::Number), arg("center_m_ind", K::Indicator),
                        arg("radius", K::Number), arg("numpts", K::Number), block("sr", SR),
                        block("out", GOUT)}),
      make_entry_point("generate_ellipse", Returns::Nothing,
                       {arg("center_x", K::Number), arg("center_y", K::Number),
                        arg("center_z", K::Number), arg("center_z_ind", K::Indicator),
                        arg("center_m", K::Number), arg("center_m_ind", K::Indicator),
                        arg("semi_major", K::Number), arg("semi_minor", K::Number),
                        arg("angle", K::Number), arg("numpts", K::Number), block("sr", SR),
                        block("out", GOUT)}),
      make_entry_point("generate_wedge", Returns::Nothing,
                       {arg("center_x", K::Number), arg("center_y", K::Number),
                        arg("center_z", K::Number), arg("center_z_ind", K::Indicator),
                        arg("center_m", K::Number), arg("center_m_ind", K::Indicator),
                        arg("start_angle", K::Number), arg("end_angle", K::Number),
                        arg("outer_radius", K::Number), arg("inner_radius", K::Number),
                        arg("numpts", K::Number), block("sr", SR), block("out", GOUT)}),
      make_entry_point("Transform", Returns::Nothing,
                       {arg("code", K::Number),         block("sr1", SR),
                        arg("numpts", K::Number),       arg("entity", K::Number),
                        arg("unread16", K::Unread),     arg("unread17", K::Unread),
                        arg("unread18", K::Unread),     arg("unread19", K::Unread),
                        arg("unread20", K::Unread),     arg("unread21", K::Unread),
                        arg("unread22", K::Unread),     arg("unread23", K::Unread),
                        arg("unread24", K::Unread),     arg("unread25", K::Unread),
                        arg("unread26", K::Unread),     arg("unread27", K::Unread),
                        arg("unread28", K::Unread),     arg("unread29", K::Unread),
                        arg("unread30", K::Unread),     arg("unread31", K::Unread),
                        arg("points", K::Blob),         arg("points_ind", K::Indicator),
                        block("sr2", SR),               block("out", GOUT)}),
  };
}

}  // namespace

// Flattens a row of single arguments and blocks into the plain list that Call turns into slots,
// keeping the order given. For AsText, block "sr" gives eleven names from "sr.srid" to
// "sr.unread", block "g" gives four from "g.numpts" to "g.points_ind", and the two single items
// follow, seventeen in all. A caller who builds an entry point of their own must keep it alive as
// long as a Call made from it, because the Call holds a reference.
EntryPoint make_entry_point(std::string name, Returns returns, std::initializer_list<Item> items) {
  EntryPoint entry{std::move(name), returns, {}};
  for (const Item &item : items) {
    // A single argument keeps its name as written, so the row may put a dot in it: "q.numpts" in
    // Test_Features then looks to the setters just like a name that came from a block.
    if (item.block == Block::None) {
      entry.args.push_back({item.name, item.kind});
      continue;
    }
    for (const BlockArg &a : block_args(item.block)) {
      // Drops the second of the nineteen rows, so "entity" follows "numpts" directly and the later
      // arguments move up by one. In GeomFromShape the block starts after 3 + 11 arguments, which
      // makes "out.numpts" the 15th and "out.entity" the 16th. The string_view is needed to
      // compare characters; two plain char pointers would be compared by address.
      if (item.block == Block::GeometryOutNoCountIndicator &&
          std::string_view(a.suffix) == "numpts_ind")
        continue;
      // The prefix becomes a std::string first, since two char pointers cannot be added. Prefix
      // "sr1" and suffix "srid" give "sr1.srid", which lets one row hold the same block twice
      // under different prefixes. The name is a copy, so the entry does not depend on the item's
      // pointer.
      entry.args.push_back({std::string(item.name) + "." + a.suffix, a.kind});
    }
  }
  return entry;
}

// The span covers the rows in table order and does not own them.
std::span<const EntryPoint> entry_points() {
  // Built on the first call, which C++ guarantees to happen once even when threads arrive
  // together, and not changed afterwards. The rows therefore keep their addresses, and the
  // pointers from find_entry_point and the references held by Call objects rely on that. Returning
  // the table by value would leave them dangling.
  static const std::vector<EntryPoint> table = build_table();
  return table;
}

// Compares whole names with case, so "SpatialRelations" finds neither SpatialRelations1 nor
// SpatialRelations2. An unknown name gives null, which the Call constructor taking a name turns
// into std::out_of_range; other callers must test for it themselves.
const EntryPoint *find_entry_point(std::string_view name) {
  auto table = entry_points();
  auto it = std::find_if(table.begin(), table.end(),
                         [name](const EntryPoint &e) { return e.name == name; });
  // The end position has no element to point to and is turned into null. Otherwise the address is
  // that of the row in the static table, not of a copy.
  return it == table.end() ? nullptr : &*it;
}

}  // namespace hxagent
