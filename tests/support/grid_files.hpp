// Writers of grid shift files for tests: NTv2 files of any sub-grid tree,
// in either byte order and record layout, and rewrites of existing files.
#pragma once

#include <cstdint>
#include <filesystem>
#include <initializer_list>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "qv_ntv2.h"

namespace hxtest {

struct Ntv2Closer {
  void operator()(qv_ntv2 *h) const { qv_ntv2_close(h); }
};
using Ntv2Handle = std::unique_ptr<qv_ntv2, Ntv2Closer>;

struct Ntv2Sub {
  std::string name = "SUB", parent = "NONE";
  // File units, longitudes positive west.
  double s_lat = 0, n_lat = 1, e_long = -1, w_long = 0, lat_inc = 1, lon_inc = 1;
  std::optional<int64_t> count;  // none: rows x columns from the edges
  int64_t nodes = -1;            // nodes written; -1: as many as count
  std::vector<float> values;     // 4 per node; empty: node i holds i, -i, i/10, -i/10
};

struct Ntv2File {
  std::vector<Ntv2Sub> subs;
  std::string gs_type = "SECONDS";
  bool big_endian = false;
  bool padded = true;
  int32_t num_orec = 11, num_srec = 11;
  int64_t num_file = -1;  // -1: the number of sub-grids
  bool end_record = true;
  std::string end_value;  // bytes after "END     "; empty: eight zeros

  // Nodes per row and rows of a sub-grid from its edges.
  static int64_t rows(const Ntv2Sub &s);
  static int64_t cols(const Ntv2Sub &s);
  std::vector<unsigned char> bytes() const;
};

// The file's bytes; empty when it cannot be read.
std::vector<unsigned char> read_file(const std::string &path);
bool write_file(const std::string &path, const std::vector<unsigned char> &bytes);

// A NADCON or HARN pair: the header as stored (any values) and the cells of
// each file row by row from the south, in either byte order.
struct NadconGrid {
  int32_t ncols = 23, nrows = 4, nz = 1;
  float xmin = -100, dx = 0.25f, ymin = 30, dy = 0.25f, angle = 0;
  std::vector<float> las, los;  // nrows x ncols each; missing cells are 0
  bool big_endian = false;
  int64_t rows_written = -1;  // -1: nrows

  std::vector<unsigned char> bytes(bool los_file) const;
  // dir/base.las and dir/base.los; false when either cannot be written.
  bool write(const std::string &dir, const std::string &base) const;
};

// The same grid as one NTv2 sub-grid (seconds, longitudes positive west,
// each row's nodes from the east), for readers of NTv2 only.
Ntv2File ntv2_twin(const NadconGrid &g);

// An NTv2 file (little-endian and padded, as published) rewritten in
// another byte order and layout, record by record.
std::vector<unsigned char> ntv2_relayout(const std::vector<unsigned char> &le_padded,
                                         bool big_endian, bool padded);

// A data home in a new temporary directory with the given subdirectories,
// set while the object lives and removed with it.
class TempDataHome {
 public:
  TempDataHome(const std::string &tag, std::initializer_list<const char *> dirs);
  ~TempDataHome();
  TempDataHome(const TempDataHome &) = delete;
  TempDataHome &operator=(const TempDataHome &) = delete;
  const std::filesystem::path &dir() const { return dir_; }
  // Writes bytes to dir/name and gives the path.
  std::string put(const std::string &name, const std::vector<unsigned char> &bytes) const;

 private:
  std::filesystem::path dir_;
};

// A regular grid of heights for the vertical grid formats, row 0 southmost,
// each row west to east; angles in degrees.
struct VerticalGrid {
  int32_t ncols = 4, nrows = 3;
  double lon_min = 0, lat_min = 0, lon_inc = 1, lat_inc = 1;
  std::vector<float> heights;  // nrows x ncols; empty: node (r, c) holds r * 100 + c + 0.25

  double lon_max() const { return lon_min + lon_inc * (ncols - 1); }
  double lat_max() const { return lat_min + lat_inc * (nrows - 1); }
  float at(int32_t row, int32_t col) const;
};

// The vertical grid file ("vtd"): a 240-byte header and rows of ncols
// values stored as height x scale.
struct VtdLayout {
  bool big_endian = false;
  int32_t lat_direction = 1;  // 1: south row first
  double scale = 1;
  int32_t mode = 1, version = 0, kind = 0;
  std::string info = "test grid";
};
std::vector<unsigned char> vtd_bytes(const VerticalGrid &g, const VtdLayout &l = {});
// EGM96: six 4-byte reals (south, north, west, east, dlat, dlon), rows from
// the north.
std::vector<unsigned char> egm96_bytes(const VerticalGrid &g, bool big_endian);
// GEOID: south, west, dlat, dlon as 8-byte reals, rows, columns, kind 1;
// rows from the south.
std::vector<unsigned char> geoid_bytes(const VerticalGrid &g, bool big_endian);
// VERTCON: a 64-character text, columns, rows, 1 and west, dlon, south, dlat
// as 4-byte reals in a header row; rows from the south of a zero lead word
// and heights x 1000.
std::vector<unsigned char> vertcon_bytes(const VerticalGrid &g, bool big_endian,
                                         const std::string &text = "VERTCON TEST GRID");
// EGM84: the 19 x 37 grid's values big-endian, rows from the north.
std::vector<unsigned char> egm84_bytes(const VerticalGrid &g);
// The standard grid (GTX): south, west, dlat, dlon, rows, columns big-endian,
// rows from the south; and its reader (none when the file is not one).
std::vector<unsigned char> gtx_bytes(const VerticalGrid &g);
std::optional<VerticalGrid> gtx_grid(const std::vector<unsigned char> &bytes);
// A grid from -180 moved to 0..360 with column 0 repeated at 360.
VerticalGrid grid_0_to_360(const VerticalGrid &g);

}  // namespace hxtest
