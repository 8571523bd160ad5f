/* Database errors of the call layer: the application-error numbers the
   entry points raise, the SQL layer's own codes, every fixed message text,
   and the tables that map the geometry library's status codes to them. */
#ifndef MOX_ERRORS_H
#define MOX_ERRORS_H

#include "hx_export.h"
#include "hx_status.h"

/* Application-error numbers raised through the agent. */
enum MoxDbError {
  // Oracle leaves 20000 to 20999 to applications, and the groups starting at 20000, 20600 and
  // 20800 lie in that range. This number has no row in kDbErrorTexts, so MoxHxToSqlErrMsg answers
  // it with a single space.
  MOX_E_CONTEXT = 20000,
  MOX_E_CONTEXT_HANDLE = 20001,
  MOX_E_SPATIAL_REF = 20002,
  MOX_E_DATATYPE = 20003,
  MOX_E_SHAPE_FROM_TEXT = 20004,
  // Shares its table text with MOX_E_NULL_LOB_LOCATOR, so the two can be told apart by number but
  // not by what MoxHxToSqlErrMsg writes.
  MOX_E_NULL_LOB = 20005,
  MOX_E_TEXT_FROM_SHAPE = 20006,
  // Raised by the call layer itself, as when GetFeature cannot get its arrays. The geometry status
  // HX_E_NO_MEMORY becomes MOX_E_OUT_OF_MEMORY instead.
  MOX_E_MEMORY = 20007,
  // No geometry status maps here; HX_E_TOO_MANY_POINTS becomes MOX_E_TOO_MANY_POINTS, 20803.
  MOX_E_MAX_POINTS = 20008,
  MOX_E_NULL_SRID = 20009,
  MOX_E_RELATION_FUNCTION = 20010,
  MOX_E_GENERATE_SHAPE = 20011,
  // MOX_E_CHANGE_COORDREF is a second name for this value, so 20012 can mean a NULL locator or a
  // second shape that could not change its reference. Renumbering it moves both.
  MOX_E_NULL_LOB_LOCATOR = 20012,
  MOX_E_SHAPE_SIZE = 20013,
  MOX_E_SHAPE_TO_WKB = 20014,
  MOX_E_SHAPE_FROM_BINARY = 20015,
  MOX_E_SHAPE_TO_RECTANGLE = 20016,
  MOX_E_GEOMETRY_OPERATOR = 20017,
  MOX_E_GEOMETRY_OPERATION = 20018,
  MOX_E_RELATE_MASK = 20019,
  // Of the 206xx numbers, kHxToOracle yields only 20602 and 20603; no geometry status maps to the
  // others.
  MOX_E_SHAPE_TEXT = 20600,
  MOX_E_INVALID_SRID = 20601,
  // Target of HX_E_NO_MEMORY. The same status is -103 in the SQL layer and -999 as a product code,
  // so one memory failure can show up under three values.
  MOX_E_OUT_OF_MEMORY = 20602,
  // Target of HX_E_INCOMPATIBLE_COORDREFS. That status has no row in kHxToSql, so the SQL layer
  // sees it as -100, while its product code is -138.
  MOX_E_INCOMPATIBLE_REFERENCES = 20603,
  MOX_E_BYTE_STREAM = 20604,
  MOX_E_GEOMETRY_TYPE = 20605,
  MOX_E_PARENTHESIS = 20606,
  // The SQL layer has its own code for this condition, MOX_SQL_TOO_MANY_PARTS, and no table here
  // converts one into the other.
  MOX_E_TOO_MANY_PARTS = 20607,
  MOX_E_TYPE_MISMATCH = 20608,
  MOX_E_TEXT_TOO_LONG = 20609,
  MOX_E_PARAMETER_VALUE = 20610,
  // The sequence steps from 20610 to 20612, so the value has to be written out; an implicit
  // enumerator would take 20611.
  MOX_E_GRID_SIZE = 20612,
  MOX_E_GRID_TOO_SMALL = 20613,
  MOX_E_UNMAPPED = 38999,
  // From here to 20827 each number is the target of the geometry status with the same name ending,
  // through its row in kHxToOracle. A further one needs an enumerator, a row there and a text in
  // kDbErrorTexts; without the row, MoxHxToOracleError falls back to MOX_E_UNMAPPED.
  MOX_E_INVALID_SHAPE = 20800,
  MOX_E_INCOMPATIBLE_SHAPES = 20801,
  MOX_E_SHAPE_INTEGRITY = 20802,
  // HX_E_TOO_MANY_POINTS has rows for this number and for product code -36 but none in kHxToSql,
  // so MoxHxToSqlError answers it with -100.
  MOX_E_TOO_MANY_POINTS = 20803,
  MOX_E_ALL_SLIVERS = 20804,
  MOX_E_BUFFER_OUT_OF_BOUNDS = 20805,
  MOX_E_INVALID_SYSTEM_UNITS = 20806,
  // HX_E_COORD_OUT_OF_BOUNDS arrives here as 20807, in the SQL layer as -112 and as product code
  // -139. The two text tables also word it differently, so text comparison does not show that they
  // are the same status.
  MOX_E_COORD_OUT_OF_BOUNDS = 20807,
  MOX_E_INVALID_CS_ID = 20808,
  MOX_E_INVALID_CS_DESCRIPTION = 20809,
  MOX_E_PROJECTION = 20810,
  // Kept apart from MOX_E_OUTER_SHELLS_OVERLAP in every table: this condition is 20811, -104 and
  // -147, the other 20817, -110 and -154.
  MOX_E_SHELLS_OVERLAP = 20811,
  MOX_E_TOO_FEW_POINTS = 20812,
  MOX_E_INVALID_CLOSURE = 20813,
  MOX_E_INVALID_OUTER_SHELL = 20814,
  MOX_E_ZERO_AREA = 20815,
  MOX_E_VERTICAL_LINE = 20816,
  MOX_E_OUTER_SHELLS_OVERLAP = 20817,
  MOX_E_SELF_INTERSECTING = 20818,
  // The statuses behind 20819 to 20827 have no rows in kHxToSql. MoxHxToSqlError turns them all
  // into -100, so code that needs the exact cause must keep the original status or use one of the
  // other maps.
  MOX_E_INVALID_NUM_MEASURES = 20819,
  MOX_E_INVALID_NUM_PARTS = 20820,
  MOX_E_INVALID_PART_OFFSET = 20821,
  MOX_E_INVALID_PART_SEPARATOR = 20822,
  MOX_E_BINARY_TOO_SMALL = 20823,
  MOX_E_INVALID_ENTITY_TYPE = 20824,
  MOX_E_INVALID_BYTE_ORDER = 20825,
  MOX_E_INVALID_PART_NUMBER = 20826,
  MOX_E_NIL_NOT_ALLOWED = 20827
};

/* Codes of the SQL layer (the text codec's own -1 and -5, and the mapped
   geometry statuses). */
enum MoxSqlCode {
  // No row of kHxToSql yields this value, so MoxHxToSqlError does not return it.
  // ZUV_map_shape_error_to_mox2 also uses -1, but for a status it does not list; passing that
  // result to MoxHxToSqlErrMsg would produce the invalid-text message.
  MOX_SQL_INVALID_TEXT = -1,
  MOX_SQL_TOO_MANY_PARTS = -5,
  // Has no row in kSqlCodeTexts, so looking up its text gives a single space.
  MOX_SQL_UNMAPPED = -100,
  // The codes from here to -112 are the targets of kHxToSql, one geometry status each. Each also
  // has a row in kSqlCodeTexts, and a new code needs both rows to be returned and to have a text.
  MOX_SQL_INVALID_SHAPE = -101,
  MOX_SQL_SHAPE_INTEGRITY = -102,
  MOX_SQL_NO_MEMORY = -103,
  MOX_SQL_SHELLS_OVERLAP = -104,
  MOX_SQL_TOO_FEW_POINTS = -105,
  MOX_SQL_INVALID_CLOSURE = -106,
  MOX_SQL_INVALID_OUTER_SHELL = -107,
  MOX_SQL_ZERO_AREA = -108,
  MOX_SQL_VERTICAL_LINE = -109,
  MOX_SQL_OUTER_SHELLS_OVERLAP = -110,
  MOX_SQL_SELF_INTERSECTING = -111,
  // Its text is the longest in the two text tables: 58 characters, or 59 bytes with the
  // terminator, against the 128 that MoxHxToSqlErrMsg may write.
  MOX_SQL_COORD_OUT_OF_BOUNDS = -112
};

/* Room MoxHxToSqlErrMsg needs in the caller's buffer: the longest table
   text and its terminator, with margin. */
#define MOX_ERR_MSG_SIZE 128

/* Fixed messages of the session context and its buffers. */
#define MOX_MSG_NO_CONNECTION "Failed to get OCI connection"
// Texts without a conversion, like this one, need no arguments. Those containing %d or %s need
// matching arguments in the same order, because ZUV_raise_application_error formats through
// varargs and does not check their types.
#define MOX_MSG_NO_CONTEXT "Failed to get OCI Context"
#define MOX_MSG_NO_CONTEXT_MEMORY "Failed to get OCI Memory"
#define MOX_MSG_NO_POINTS "Failed to get POINTS Memory"
#define MOX_MSG_NO_POINTS2 "Failed to get POINTS2 Memory"
#define MOX_MSG_NO_TEXT "Failed to get Geometry buffer Memory"
#define MOX_MSG_NO_XML "Failed to get XML buffer Memory"
#define MOX_MSG_NO_XML_TEXT "Failed to get XML text buffer Memory"
// Expands to the same words as MOX_MSG_NO_READ_POINTS1, so the message alone does not tell which
// of the two allocations failed.
#define MOX_MSG_NO_SHPTXT "Failed to get POINTS1 buffer memory"
#define MOX_MSG_NO_SHPOUT "Failed to get SHPOUT buffer memory"
#define MOX_MSG_NO_SHAPE_BUFFER "Failed to get SHAPE_BUFFER Memory"
#define MOX_MSG_NO_WORKSPACE "Failed to get WorkSpace Base buffer Memory"
#define MOX_MSG_NO_SHAPE_POINTS "Failed to get SHAPE PT buffer Memory"
#define MOX_MSG_NO_SHAPE_Z "Failed to get SHAPE ZPT buffer Memory"
#define MOX_MSG_NO_SHAPE_M "Failed to get SHAPE MVAL buffer Memory"
#define MOX_MSG_NO_ALLSHAPE_POINTS "Failed to get ALLSHAPE buffer Memory"
#define MOX_MSG_NO_ALLSHAPE_Z "Failed to get ALLSHAPE ZPT buffer Memory"
#define MOX_MSG_NO_ALLSHAPE_M "Failed to get ALLSHAPE MVAL buffer Memory"
#define MOX_MSG_NO_READ_POINTS1 "Failed to get POINTS1 buffer memory"
#define MOX_MSG_NO_READ_POINTS2 "Failed to get POINTS2 buffer memory"
#define MOX_MSG_NO_READ_TEXT "Failed to get Geometry text Memory"

/* Fixed messages of value and LOB marshalling. */
#define MOX_MSG_TO_NUMBER "Error converting to OCINumber"
#define MOX_MSG_EMPTY_WRITE "Attempting to write 0 bytes to binary (BLOB)"
// Takes three int arguments; a wider length has to be converted first, since %d reads an int.
#define MOX_MSG_TEXT_READ "OCILobRead: (%d) Length: %d nbytes: %d"
/* Fixed messages of the XML-blob entry point; the last two take the
   codec's result. */
#define MOX_MSG_NULL_XML_LOB "Invalid (NULL) Lob locator (xml)."
#define MOX_MSG_NULL_XML_TEXT_LOB "Invalid (NULL) Lob locator (xmltext)."
// The closing newline stays in the message, because ZUV_raise_application_error passes the
// formatted text on without trimming it.
#define MOX_MSG_NO_INFLATE_HANDLE "Error allocating xml inflate handle (%d)\n"
#define MOX_MSG_INFLATE_FAILED "Error inflating xml blob (%d)\n"
/* What ZUV_lastOciError answers when no error text can be had. */
#define MOX_MSG_NO_OCI_TEXT "Unable to retrieve message"
/* What goes to the debugging hook when the agent refuses a raise. */
#define MOX_MSG_RAISE_REFUSED "Unable to raise exception"
/* The text of an unmapped geometry status raised without one of its own. */
#define MOX_MSG_NO_RECTANGLE_MEMORY "Error allocating memory (envelope rectangle)"
// Replaces the formatted text when the number is MOX_E_UNMAPPED and the text is empty or holds
// only spaces and newlines, such as the single space from MoxHxToSqlErrMsg. With any other number
// a blank text is passed on unchanged.
#define MOX_MSG_UNMAPPED "Geometry operation failed with a status that has no database error"
// Takes the geometry status itself, which the mapping to MOX_E_UNMAPPED would otherwise lose.
#define MOX_MSG_UNMAPPED_STATUS "Geometry operation failed with status %d"

/* Well-known text and stored geometry. */
#define MOX_MSG_NO_SHPTXT_GROWTH "Error allocating shptxt buffer (%d (%d %d))"
// The name in brackets tells which LOB argument was NULL, a detail the table text leaves out.
#define MOX_MSG_NULL_GEOMETRY_STR_LOB "Invalid (NULL) Lob locator (geometry_str)."
#define MOX_MSG_NULL_POINTS_LOB "Invalid (NULL) Lob locator (points)."
#define MOX_MSG_NULL_SHPTEXT_LOB "Invalid (NULL) Lob locator (shptext)."
#define MOX_MSG_SPATIAL_REF_ARGS "Error converting Spatial Reference"
#define MOX_MSG_GEOMETRY_TYPE_ARG "Error converting geometry type"
#define MOX_MSG_NUMPTS_ARG "Error converting NUMPTS"
// GetFeature hands this text to prepare_shape1 in its ShapeInput, so it can appear for a call that
// takes only one geometry.
#define MOX_MSG_SPATIAL_REF_SHAPE1 "Error converting spatial reference (SHAPE1)"
#define MOX_MSG_GENERATE_SHAPE1 "Error generating shape. (SHAPE1)"
// Takes the string first and the int code second; in the wrong order vsnprintf would read an int
// as a pointer.
#define MOX_MSG_SHAPE_FROM_TEXT "Error generating shape from text: %s (%d).\n"
// Takes two strings. With an echoed text of 1499 characters, the longest below
// MOX_TEXT_ECHO_LIMIT, and the 9 fixed characters, the 8191 usable characters of the raise buffer
// leave 6683 for the first string.
#define MOX_MSG_SHAPE_FROM_TEXT_ECHO "%s \nText: %s\n"
#define MOX_MSG_TEXT_FROM_SHAPE "Error generating text from shape (%d)\n"
#define MOX_MSG_NO_POINTS_RESULT "Failed to get SHAPE POINTS buffer Memory"
/* Texts shorter than this are echoed after a -1 parse failure. */
#define MOX_TEXT_ECHO_LIMIT 1500

/* Shape binary and well-known binary. */
#define MOX_MSG_NULL_WKB_LOB "Invalid (NULL) Lob locator (WKB_blob)."
#define MOX_MSG_BAD_FUNCTION_CODE "Invalid geometry operation or function (%d)"
#define MOX_MSG_BINARY_TYPE_MISMATCH "Error generating shape from binary: Type mismatch %s."
// Takes a string and then an int, while MOX_MSG_SHAPE_FROM_BINARY_CODE takes the int alone, so
// exchanging one for the other means changing the arguments too.
#define MOX_MSG_SHAPE_FROM_BINARY "Error generating shape from binary: %s (%d).\n"
#define MOX_MSG_SHAPE_FROM_BINARY_CODE "Error generating shape from binary (%d)\n"
#define MOX_MSG_SHAPE_ENTITY_ARG "Error converting shape entity."
#define MOX_MSG_SHAPE_NUMPTS_ARG "Error converting shape numpts"
// GetFeature attaches this to its point-count argument, and MOX_MSG_NUMPTS2_ARG to the entity
// argument.
#define MOX_MSG_NUMPTS1_ARG "Error converting OCI datatype (numpts1)"
#define MOX_MSG_WKB_SIZE "Error getting WKB shape size"
#define MOX_MSG_NO_WKB_BUFFER "Error allocating memory (WKB_buffer)"
#define MOX_MSG_SHAPE_TO_WKB "Error converting shape to WKB format"
#define MOX_MSG_WKB_WRITE "Error writing WKB_BLOB"

/* The entry points of two geometries, each with its own reference. */
#define MOX_MSG_NULL_SRID_SHAPE1 "Invalid SRID for primary shape."
#define MOX_MSG_SPATIAL_REF_ARGS_SHAPE1 "Error converting Spatial Reference (SHAPE1)"
#define MOX_MSG_SPATIAL_REF_ARGS_SHAPE2 "Error converting Spatial Reference (SHAPE2)"
#define MOX_MSG_SPATIAL_REF_SHAPE2 "Error converting spatial reference (SHAPE2)"
// Belongs with MOX_E_CHANGE_COORDREF. As 20012 is also the number for a NULL LOB locator, this
// text is what separates the two cases.
#define MOX_MSG_CHANGE_COORDREF_SHAPE2 "Error changing coordref (SHAPE2)"
/* The second shape could not be brought into the first one's reference;
   the database gives this number also to a NULL LOB locator. */
#define MOX_E_CHANGE_COORDREF MOX_E_NULL_LOB_LOCATOR

/* Size of the buffer an application error's text is formatted into. */
#define MOX_RAISE_BUFFER_SIZE 8192

#ifdef __cplusplus
namespace mox {

// text_of searches rows of this type from front to back, so order matters only if two rows share a
// number, when the first wins. The type and its tables are visible to C++ alone; C code sees just
// the enums and macros.
struct NumberText {
  int number;
  // Points at a string literal that lives as long as the program. text_of returns this very
  // pointer, so nobody has to free it.
  const char *text;
};
// The table chosen decides what the target means: HX_E_INVALID_SHAPE gives 20800 through
// kHxToOracle, -101 through kHxToSql and -27 through kHxToProduct.
struct CodeMap {
  // A row for status 0 would have no effect, because mapped answers 0 before it looks at the rows.
  int from;
  int to;
};

/* Table texts of the database numbers (20000 and 38999 have none). */
inline constexpr NumberText kDbErrorTexts[] = {
    {MOX_E_CONTEXT_HANDLE, "Error intializing context handle"},
    {MOX_E_SPATIAL_REF, "Error convering spatial reference object"},
    {MOX_E_DATATYPE, "OCI datatype conversion error"},
    {MOX_E_SHAPE_FROM_TEXT, "Shape from Text error"},
    {MOX_E_NULL_LOB, "NULL LOB locator"},
    {MOX_E_TEXT_FROM_SHAPE, "Text from shape error"},
    {MOX_E_MEMORY, "Memory allocation error"},
    {MOX_E_MAX_POINTS, "Max shape points exceeded"},
    {MOX_E_NULL_SRID, "Null spatial reference ID"},
    {MOX_E_RELATION_FUNCTION, "Invalid relation function"},
    {MOX_E_GENERATE_SHAPE, "Error generating shape"},
    {MOX_E_NULL_LOB_LOCATOR, "NULL LOB locator"},
    {MOX_E_SHAPE_SIZE, "Shape size error"},
    {MOX_E_SHAPE_TO_WKB, "Shape-to-WKB error"},
    {MOX_E_SHAPE_FROM_BINARY, "Shape from Binary error"},
    {MOX_E_SHAPE_TO_RECTANGLE, "Shape-to-rectangle error"},
    {MOX_E_GEOMETRY_OPERATOR, "Invalid geometry operator"},
    {MOX_E_GEOMETRY_OPERATION, "Invalid geometry operation or function"},
    {MOX_E_RELATE_MASK, "Invalid ST_Relate matrix mask"},
    {MOX_E_SHAPE_TEXT, "Shape text error"},
    {MOX_E_INVALID_SRID, "Invalid spatial reference ID"},
    {MOX_E_OUT_OF_MEMORY, "Memory allocation error: out of system memory"},
    {MOX_E_INCOMPATIBLE_REFERENCES, "Incompatible spatial references"},
    {MOX_E_BYTE_STREAM, "Invalid byte stream"},
    {MOX_E_GEOMETRY_TYPE, "invalid geometry type"},
    {MOX_E_PARENTHESIS, "Parenthesis mismatch"},
    {MOX_E_TOO_MANY_PARTS, "Too many parts"},
    {MOX_E_TYPE_MISMATCH, "Type mismatch"},
    {MOX_E_TEXT_TOO_LONG, "Shape text too long"},
    {MOX_E_PARAMETER_VALUE, "Invalid parameter value"},
    {MOX_E_GRID_SIZE, "Invalid grid size"},
    {MOX_E_GRID_TOO_SMALL, "Grid size too small"},
    {MOX_E_INVALID_SHAPE, "Invalid shape"},
    {MOX_E_INCOMPATIBLE_SHAPES, "Incompatible shapes"},
    {MOX_E_SHAPE_INTEGRITY, "Shape integrity error"},
    {MOX_E_TOO_MANY_POINTS, "Too many points"},
    {MOX_E_ALL_SLIVERS, "All slivers"},
    {MOX_E_BUFFER_OUT_OF_BOUNDS, "Buffer is out of coordinate system boundary"},
    {MOX_E_INVALID_SYSTEM_UNITS, "Invalid System Units"},
    {MOX_E_COORD_OUT_OF_BOUNDS, "Coordinate system is out of bounds"},
    {MOX_E_INVALID_CS_ID, "invalid coordinate system ID"},
    {MOX_E_INVALID_CS_DESCRIPTION, "Invalid coordinate system description"},
    {MOX_E_PROJECTION, "Projection error"},
    {MOX_E_SHELLS_OVERLAP, "Polygon shells overlap"},
    {MOX_E_TOO_FEW_POINTS, "Geometry has too few point"},
    {MOX_E_INVALID_CLOSURE, "Invalid polygon closure"},
    {MOX_E_INVALID_OUTER_SHELL, "Invalid outer shell"},
    {MOX_E_ZERO_AREA, "Area of polygon is zero"},
    {MOX_E_VERTICAL_LINE, "Polygon has vertical line"},
    {MOX_E_OUTER_SHELLS_OVERLAP, "Outer shells of the geometry overlap"},
    {MOX_E_SELF_INTERSECTING, "Geometry is self intersecting"},
    {MOX_E_INVALID_NUM_MEASURES, "Invalid number of measures"},
    {MOX_E_INVALID_NUM_PARTS, "Invalid number of parts"},
    {MOX_E_INVALID_PART_OFFSET, "Invalid part offset"},
    {MOX_E_INVALID_PART_SEPARATOR, "Invalid part separator"},
    {MOX_E_BINARY_TOO_SMALL, "Binary too smal"},
    {MOX_E_INVALID_ENTITY_TYPE, "Invalid entity type"},
    {MOX_E_INVALID_BYTE_ORDER, "Invalid byte order"},
    {MOX_E_INVALID_PART_NUMBER, "Invalid part number"},
    {MOX_E_NIL_NOT_ALLOWED, "Nil shape not allowed"},
};

/* Geometry status to database number; every other status gives
   MOX_E_UNMAPPED. */
inline constexpr CodeMap kHxToOracle[] = {
    {HX_E_INVALID_SHAPE, MOX_E_INVALID_SHAPE},
    {HX_E_INCOMPATIBLE_SHAPES, MOX_E_INCOMPATIBLE_SHAPES},
    {HX_E_SHAPE_INTEGRITY, MOX_E_SHAPE_INTEGRITY},
    {HX_E_TOO_MANY_POINTS, MOX_E_TOO_MANY_POINTS},
    {HX_E_ALL_SLIVERS, MOX_E_ALL_SLIVERS},
    {HX_E_BUFFER_OUT_OF_BOUNDS, MOX_E_BUFFER_OUT_OF_BOUNDS},
    {HX_E_INVALID_SYSTEM_UNITS, MOX_E_INVALID_SYSTEM_UNITS},
    {HX_E_COORD_OUT_OF_BOUNDS, MOX_E_COORD_OUT_OF_BOUNDS},
    {HX_E_INVALID_CS_ID, MOX_E_INVALID_CS_ID},
    {HX_E_INVALID_CS_DESCRIPTION, MOX_E_INVALID_CS_DESCRIPTION},
    {HX_E_PROJECTION, MOX_E_PROJECTION},
    {HX_E_SHELLS_OVERLAP, MOX_E_SHELLS_OVERLAP},
    {HX_E_TOO_FEW_POINTS, MOX_E_TOO_FEW_POINTS},
    {HX_E_INVALID_CLOSURE, MOX_E_INVALID_CLOSURE},
    {HX_E_INVALID_OUTER_SHELL, MOX_E_INVALID_OUTER_SHELL},
    {HX_E_ZERO_AREA, MOX_E_ZERO_AREA},
    {HX_E_VERTICAL_LINE, MOX_E_VERTICAL_LINE},
    {HX_E_OUTER_SHELLS_OVERLAP, MOX_E_OUTER_SHELLS_OVERLAP},
    {HX_E_SELF_INTERSECTING, MOX_E_SELF_INTERSECTING},
    {HX_E_INVALID_NUM_MEASURES, MOX_E_INVALID_NUM_MEASURES},
    {HX_E_INVALID_NUM_PARTS, MOX_E_INVALID_NUM_PARTS},
    {HX_E_INVALID_PART_OFFSET, MOX_E_INVALID_PART_OFFSET},
    {HX_E_INVALID_PART_SEPARATOR, MOX_E_INVALID_PART_SEPARATOR},
    {HX_E_BINARY_TOO_SMALL, MOX_E_BINARY_TOO_SMALL},
    {HX_E_INVALID_ENTITY_TYPE, MOX_E_INVALID_ENTITY_TYPE},
    {HX_E_INVALID_BYTE_ORDER, MOX_E_INVALID_BYTE_ORDER},
    {HX_E_INVALID_PART_NUMBER, MOX_E_INVALID_PART_NUMBER},
    {HX_E_NIL_NOT_ALLOWED, MOX_E_NIL_NOT_ALLOWED},
    {HX_E_NO_MEMORY, MOX_E_OUT_OF_MEMORY},
    {HX_E_INCOMPATIBLE_COORDREFS, MOX_E_INCOMPATIBLE_REFERENCES},
};

/* Geometry status to SQL-layer code; every other status gives
   MOX_SQL_UNMAPPED. */
inline constexpr CodeMap kHxToSql[] = {
    {HX_E_INVALID_SHAPE, MOX_SQL_INVALID_SHAPE},
    {HX_E_SHAPE_INTEGRITY, MOX_SQL_SHAPE_INTEGRITY},
    {HX_E_NO_MEMORY, MOX_SQL_NO_MEMORY},
    {HX_E_SHELLS_OVERLAP, MOX_SQL_SHELLS_OVERLAP},
    {HX_E_TOO_FEW_POINTS, MOX_SQL_TOO_FEW_POINTS},
    {HX_E_INVALID_CLOSURE, MOX_SQL_INVALID_CLOSURE},
    {HX_E_INVALID_OUTER_SHELL, MOX_SQL_INVALID_OUTER_SHELL},
    {HX_E_ZERO_AREA, MOX_SQL_ZERO_AREA},
    {HX_E_VERTICAL_LINE, MOX_SQL_VERTICAL_LINE},
    {HX_E_OUTER_SHELLS_OVERLAP, MOX_SQL_OUTER_SHELLS_OVERLAP},
    {HX_E_SELF_INTERSECTING, MOX_SQL_SELF_INTERSECTING},
    {HX_E_COORD_OUT_OF_BOUNDS, MOX_SQL_COORD_OUT_OF_BOUNDS},
};

/* Table texts of the SQL-layer codes. */
inline constexpr NumberText kSqlCodeTexts[] = {
    {MOX_SQL_INVALID_TEXT, "Invalid text used to construct geometry"},
    {MOX_SQL_TOO_MANY_PARTS, "Shape has too many parts"},
    {MOX_SQL_INVALID_SHAPE, "Invalid shape"},
    {MOX_SQL_SHAPE_INTEGRITY, "Shape integrity error"},
    {MOX_SQL_NO_MEMORY, "Memory allocation error"},
    {MOX_SQL_SHELLS_OVERLAP, "Polygon shells overlap"},
    {MOX_SQL_TOO_FEW_POINTS, "Too few points for geometry"},
    {MOX_SQL_INVALID_CLOSURE, "Polygon does not close properly"},
    {MOX_SQL_INVALID_OUTER_SHELL, "Invalid outer polygon shell"},
    {MOX_SQL_ZERO_AREA, "Polygon has no area"},
    {MOX_SQL_VERTICAL_LINE, "Polygon has vertical line"},
    {MOX_SQL_OUTER_SHELLS_OVERLAP, "Polygon outer shells overlap"},
    {MOX_SQL_SELF_INTERSECTING, "Self intersecting segments"},
    {MOX_SQL_COORD_OUT_OF_BOUNDS, "Geometry coordinates are outside current coordinate system"},
};

/* Geometry status to the storage layer's product code; every other status
   gives -1. */
inline constexpr CodeMap kHxToProduct[] = {
    {HX_E_INVALID_SHAPE_OBJECT, -134},
    {HX_E_NULL_ARGUMENT, -65},
    {HX_E_INVALID_VALUE, -66},
    {HX_E_INVALID_SHAPE, -27},
    {HX_E_INVALID_PART_NUMBER, -135},
    {HX_E_INVALID_ENTITY_TYPE, -29},
    {HX_E_INCOMPATIBLE_SHAPES, -136},
    {HX_E_SHAPE_INTEGRITY, -82},
    {HX_E_2009, -30},
    {HX_E_EXTEND_LINE, -75},
    {HX_E_REPLACE_PATH_ARC, -76},
    {HX_E_TOO_MANY_POINTS, -36},
    {HX_E_ALL_SLIVERS, -67},
    {HX_E_POINT_NOT_FOUND, -72},
    {HX_E_BUFFER_OUT_OF_BOUNDS, -81},
    {HX_E_INVALID_SYSTEM_UNITS, -123},
    {HX_E_PATH_CHANGE, -94},
    {HX_E_NO_MEMORY, -999},
    {HX_E_INVALID_PART_OFFSET, -137},
    {HX_E_INCOMPATIBLE_COORDREFS, -138},
    {HX_E_COORD_OUT_OF_BOUNDS, -139},
    {HX_E_INVALID_ENVELOPE, -58},
    {HX_E_INVALID_COORDREF, -141},
    {HX_E_INVALID_CS_ID, -142},
    {HX_E_INVALID_CS_DESCRIPTION, -143},
    {HX_E_PROJECTION, -145},
    {HX_E_SHELLS_OVERLAP, -147},
    {HX_E_TOO_FEW_POINTS, -148},
    {HX_E_INVALID_PART_SEPARATOR, -149},
    {HX_E_INVALID_CLOSURE, -150},
    {HX_E_INVALID_OUTER_SHELL, -151},
    {HX_E_ZERO_AREA, -152},
    {HX_E_VERTICAL_LINE, -153},
    {HX_E_OUTER_SHELLS_OVERLAP, -154},
    {HX_E_SELF_INTERSECTING, -155},
    {HX_E_READ_ONLY, -157},
    {HX_E_INVALID_NUM_MEASURES, -200},
    {HX_E_INVALID_NUM_PARTS, -201},
    {HX_E_BINARY_TOO_SMALL, -202},
    {HX_E_INVALID_BYTE_ORDER, -198},
    {HX_E_TEXT_UNKNOWN_KEYWORD, -199},
    {HX_E_TEXT_WRITE, -203},
    {HX_E_TEXT_NO_TYPE, -197},
    {HX_E_TEXT_TYPE_MISMATCH, -206},
    {HX_E_TEXT_PARENTHESES, -207},
    {HX_E_TEXT_BAD_TOKEN, -204},
    {HX_E_TEXT_POINT_TUPLES, -205},
    {HX_E_NIL_NOT_ALLOWED, -208},
    {HX_E_2049, -217},
    {HX_E_2050, -375},
    {HX_E_2999, -83},
};

}  // namespace mox
#endif

#endif
