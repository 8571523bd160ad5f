// Writers of grid shift files for tests: NTv2 files of any sub-grid tree,
// in either byte order and record layout, and rewrites of existing files.
#pragma once

#include <cstdint>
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

}  // namespace hxtest
