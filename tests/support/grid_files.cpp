/*
 * Builds grid shift and vertical grid files in memory so that tests can hand them to readers. A
 * format function sets up a writer for the wanted byte order, appends header fields and then cells
 * in the order of the format, and returns the buffer, which write_file or TempDataHome::put brings
 * to disk. Header values and the cells written can be set apart for NTv2 and NADCON, so a file may
 * contradict itself. ntv2_relayout and gtx_grid also read such bytes back, and TempDataHome keeps
 * the data home pointed at its directory while it lives.
 */
#include "grid_files.hpp"

#include <bit>
#include <cmath>
#include <cstring>
#include <fstream>
#include <iterator>

#include <unistd.h>

#include "qv_datahome.h"

namespace hxtest {

namespace {

constexpr bool kHostBig = std::endian::native == std::endian::big;

class writer {
 public:
  // Swapping depends on the host as well as the file: a big-endian file is swapped on a
  // little-endian host and copied unchanged on a big-endian one.
  writer(bool big, bool padded) : swap_(big != kHostBig), padded_(padded) {}
  std::vector<unsigned char> out;

  void raw(const void *p, size_t n) {
    auto b = static_cast<const unsigned char *>(p);
    out.insert(out.end(), b, b + n);
  }
  // The width written is that of T, so callers fix it with int32_t{0} or a cast to float; a plain
  // 0.0 would take eight bytes. With swapping on, the int32 bytes 01 00 00 00 become 00 00 00 01.
  template <class T>
  void number(T v) {
    unsigned char b[sizeof v];
    std::memcpy(b, &v, sizeof v);
    if (swap_)
      for (size_t i = 0; i < sizeof v / 2; ++i) std::swap(b[i], b[sizeof v - 1 - i]);
    raw(b, sizeof v);
  }
  void keyword(const std::string &k) { text8(k); }
  // Cuts longer text and fills shorter text with blanks, so "TO" is followed by six blanks and the
  // next field stays aligned.
  void text8(const std::string &t) {
    std::string s = t.substr(0, 8);
    s.resize(8, ' ');
    raw(s.data(), 8);
  }
  void text(const std::string &k, const std::string &v) {
    keyword(k);
    text8(v);
  }
  void real(const std::string &k, double v) {
    keyword(k);
    number(v);
  }
  void integer(const std::string &k, int32_t v) {
    keyword(k);
    number(v);
    // Four more bytes bring the record to 16, like the text and real records; without padding an
    // integer record is 12 bytes.
    if (padded_) number(int32_t{0});
  }

 private:
  bool swap_, padded_;
};

}  // namespace

namespace {
// Nodes along one axis; 0 when the edges and increment give no count.
int64_t nodes_between(double lo, double hi, double inc) {
  // Adding 0.5 before floor rounds to the nearest whole cell, so a quotient of 2.9999 still counts
  // as 3 cells and 4 nodes. A zero increment gives infinity or NaN, which the next line turns into
  // 0, and the upper bound keeps the cast in range.
  const double cells = std::floor((hi - lo) / inc + 0.5);
  return std::isfinite(cells) && cells >= 0 && cells < 1e9 ? static_cast<int64_t>(cells) + 1 : 0;
}
}  // namespace

int64_t Ntv2File::rows(const Ntv2Sub &s) { return nodes_between(s.s_lat, s.n_lat, s.lat_inc); }
// Longitudes grow to the west here, so the west edge is the high end.
int64_t Ntv2File::cols(const Ntv2Sub &s) { return nodes_between(s.e_long, s.w_long, s.lon_inc); }

std::vector<unsigned char> Ntv2File::bytes() const {
  writer w(big_endian, padded);
  w.keyword("NUM_OREC");
  w.number(num_orec);
  if (padded) w.number(int32_t{0});
  w.integer("NUM_SREC", num_srec);
  w.integer("NUM_FILE", static_cast<int32_t>(num_file < 0 ? subs.size() : num_file));
  w.text("GS_TYPE ", gs_type);
  w.text("VERSION ", "NTv2.0");
  w.text("SYSTEM_F", "FROM");
  w.text("SYSTEM_T", "TO");
  w.real("MAJOR_F ", 6378137.0);
  w.real("MINOR_F ", 6356752.314);
  w.real("MAJOR_T ", 6378137.0);
  w.real("MINOR_T ", 6356752.314);
  for (const Ntv2Sub &s : subs) {
    // A count that is set goes into the header as it is, even when it disagrees with the edges.
    const int64_t count = s.count ? *s.count : rows(s) * cols(s);
    w.text("SUB_NAME", s.name);
    w.text("PARENT  ", s.parent);
    w.text("CREATED ", "20240101");
    w.text("UPDATED ", "20240102");
    w.real("S_LAT   ", s.s_lat);
    w.real("N_LAT   ", s.n_lat);
    w.real("E_LONG  ", s.e_long);
    w.real("W_LONG  ", s.w_long);
    w.real("LAT_INC ", s.lat_inc);
    w.real("LONG_INC", s.lon_inc);
    w.integer("GS_COUNT", static_cast<int32_t>(count));
    // The nodes written may differ from the header's count: count 10 with nodes 3 announces ten
    // nodes but stores three, 48 bytes. A negative count writes none unless nodes is set.
    const int64_t nodes = s.nodes >= 0 ? s.nodes : count > 0 ? count : 0;
    for (int64_t i = 0; i < nodes; ++i)
      for (int v = 0; v < 4; ++v) {
        const size_t at = static_cast<size_t>(4 * i + v);
        // The fallback works value by value, so a short values list is completed rather than
        // rejected. Node 5 without values holds 5, -5, 0.5, -0.5.
        const float x = at < s.values.size() ? s.values[at]
                        : v == 0             ? float(i)
                        : v == 1             ? -float(i)
                        : v == 2             ? float(i) / 10
                                             : -float(i) / 10;
        w.number(x);
      }
  }
  if (end_record) {
    w.keyword("END     ");
    std::string tail = end_value;
    tail.resize(8, '\0');
    w.raw(tail.data(), 8);
  }
  return w.out;
}

std::vector<unsigned char> read_file(const std::string &path) {
  // A missing file and an empty one both come back as an empty vector.
  std::ifstream in(path, std::ios::binary);
  if (!in) return {};
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

bool write_file(const std::string &path, const std::vector<unsigned char> &bytes) {
  std::ofstream out(path, std::ios::binary);
  out.write(reinterpret_cast<const char *>(bytes.data()),
            static_cast<std::streamsize>(bytes.size()));
  return static_cast<bool>(out);
}

std::vector<unsigned char> ntv2_relayout(const std::vector<unsigned char> &in, bool big_endian,
                                         bool padded) {
  writer w(big_endian, padded);
  size_t at = 0;
  auto take = [&](size_t n) {
    const unsigned char *p = in.data() + at;
    at += n;
    return p;
  };
  auto i32 = [&](const unsigned char *p) {
    int32_t v;
    std::memcpy(&v, p, 4);
    return v;
  };
  auto f64 = [&](const unsigned char *p) {
    double v;
    std::memcpy(&v, p, 8);
    return v;
  };
  // kind per record: 'i' integer, 't' text, 'r' real.
  auto header = [&](const char *kinds) {
    // The last integer of a header is its result. In a sub-grid header the only integer record is
    // the final one, the node count that the loop below needs.
    int32_t last_int = 0;
    for (const char *k = kinds; *k; ++k) {
      const unsigned char *rec = take(16);
      const std::string key(reinterpret_cast<const char *>(rec), 8);
      if (*k == 'i') {
        last_int = i32(rec + 8);
        w.integer(key, last_int);
      } else if (*k == 't') {
        // Text has no byte order and is 16 bytes in both layouts, so the record is copied whole.
        w.raw(rec, 16);
      } else {
        w.real(key, f64(rec + 8));
      }
    }
    return last_int;
  };
  // Eleven records: three integers, four texts and four reals. The sub-grid headers below also
  // have eleven, in another order.
  header("iiittttrrrr");
  int32_t files;
  std::memcpy(&files, in.data() + 2 * 16 + 8, 4);
  for (int32_t f = 0; f < files; ++f) {
    const int32_t count = header("ttttrrrrrri");
    // Four floats per node, counted in 64 bits because four times a large count would overflow
    // int32_t. Nodes have no padding in either layout.
    for (int64_t n = 0; n < 4 * int64_t{count}; ++n) {
      float v;
      std::memcpy(&v, take(4), 4);
      w.number(v);
    }
  }
  w.raw(in.data() + at, in.size() - at);  // END and whatever follows
  return w.out;
}

// Both files of the pair get the same header; only the cells differ.
std::vector<unsigned char> NadconGrid::bytes(bool los_file) const {
  writer w(big_endian, false);
  std::string ident(64, ' ');
  w.raw(ident.data(), 64);
  w.number(ncols);
  w.number(nrows);
  w.number(nz);
  for (float v : {xmin, dx, ymin, dy, angle}) w.number(v);
  // The header takes as much room as a data row, nz lead words included. With 23 columns and nz 1
  // that is 96 bytes, just what the fields fill; 50 columns need 204, so 108 zeros follow.
  const int64_t length = (static_cast<int64_t>(ncols) + nz) * 4;
  while (static_cast<int64_t>(w.out.size()) < length) w.out.push_back(0);
  const std::vector<float> &cells = los_file ? los : las;
  // The header keeps nrows whatever is written here, so rows_written can make a file shorter or
  // longer than it claims.
  const int64_t rows = rows_written < 0 ? nrows : rows_written;
  for (int64_t r = 0; r < rows; ++r) {
    for (int32_t z = 0; z < nz; ++z) w.number(0.0f);
    for (int32_t c = 0; c < ncols; ++c) {
      const size_t at = static_cast<size_t>(r * ncols + c);
      w.number(at < cells.size() ? cells[at] : 0.0f);
    }
  }
  return w.out;
}

bool NadconGrid::write(const std::string &dir, const std::string &base) const {
  return write_file(dir + "/" + base + ".las", bytes(false)) &&
         write_file(dir + "/" + base + ".los", bytes(true));
}

Ntv2File ntv2_twin(const NadconGrid &g) {
  Ntv2Sub s;
  s.name = "TWIN";
  // Widened to double before multiplying, so the edges are not rounded to float. The defaults give
  // xmax = -100 + 0.25 * 22 = -94.5, hence e_long 340200 and w_long 360000 seconds, which at 900
  // per step are 23 columns again.
  const double xmax = double(g.xmin) + double(g.dx) * (g.ncols - 1);
  const double ymax = double(g.ymin) + double(g.dy) * (g.nrows - 1);
  s.s_lat = double(g.ymin) * 3600;
  s.n_lat = ymax * 3600;
  s.e_long = -xmax * 3600;
  s.w_long = -double(g.xmin) * 3600;
  s.lat_inc = double(g.dy) * 3600;
  s.lon_inc = double(g.dx) * 3600;
  for (int32_t r = 0; r < g.nrows; ++r)
    for (int32_t c = g.ncols - 1; c >= 0; --c) {
      // Columns run backwards because a row of the twin starts in the east. Unlike
      // NadconGrid::bytes, which fills gaps with 0, at() throws when las or los lacks a cell.
      const size_t at = static_cast<size_t>(r) * g.ncols + c;
      s.values.insert(s.values.end(), {g.las.at(at), g.los.at(at), 0.0f, 0.0f});
    }
  Ntv2File f;
  f.subs.push_back(s);
  return f;
}

TempDataHome::TempDataHome(const std::string &tag, std::initializer_list<const char *> dirs)
    : dir_(std::filesystem::temp_directory_path() / (tag + "_" + std::to_string(getpid()))) {
  for (const char *d : dirs) std::filesystem::create_directories(dir_ / d);
  // Needed when dirs is empty; otherwise the loop has already made the parent directory.
  std::filesystem::create_directories(dir_);
  qv_datahome_setdir(dir_.c_str());
}

TempDataHome::~TempDataHome() {
  // The data home is reset first, so it no longer names the directory when that is removed. The
  // error code overload keeps a failed removal from throwing out of the destructor.
  qv_datahome_setdir(nullptr);
  std::error_code ignored;
  std::filesystem::remove_all(dir_, ignored);
}

// Gives an empty string when the write fails. A subdirectory in name must already exist, since
// opening a file does not create it.
std::string TempDataHome::put(const std::string &name, const std::vector<unsigned char> &bytes) const {
  const std::string path = (dir_ / name).string();
  return write_file(path, bytes) ? path : std::string();
}

float VerticalGrid::at(int32_t row, int32_t col) const {
  if (!heights.empty()) return heights.at(static_cast<size_t>(row) * ncols + col);
  // Each node gets its own value while columns stay below 100, so a swapped row or column shows:
  // node (2, 3) holds 203.25.
  return static_cast<float>(row * 100 + col + 0.25);
}

namespace {
// Rows in file order: from the south when south_first.
template <class F>
void each_row(const VerticalGrid &g, bool south_first, F &&row) {
  // The callback gets the grid's own row number, 0 being southmost, in either direction: three
  // rows from the north come as 2, 1, 0.
  for (int32_t i = 0; i < g.nrows; ++i) row(south_first ? i : g.nrows - 1 - i);
}
}  // namespace

std::vector<unsigned char> vtd_bytes(const VerticalGrid &g, const VtdLayout &l) {
  writer w(l.big_endian, false);
  w.number(int32_t{0x11235813});
  w.number(int32_t{1});
  w.number(l.version);
  w.number(l.kind);
  // Cut to 127 so that the 128-byte field ends in at least one zero.
  std::string info = l.info.substr(0, 127);
  info.resize(128, '\0');
  w.raw(info.data(), info.size());
  for (int32_t v : {g.ncols, g.nrows, int32_t{240}, 4 * g.ncols, l.lat_direction, l.mode})
    w.number(v);
  for (double v : {g.lon_min, g.lon_max(), g.lat_min, g.lat_max(), g.lon_inc, g.lat_inc, l.scale,
                   (g.lon_min + g.lon_max()) / 2, 9999.0})
    w.number(v);
  // Any lat_direction other than 1 is stored as given and puts the north row first.
  each_row(g, l.lat_direction == 1, [&](int32_t r) {
    for (int32_t c = 0; c < g.ncols; ++c) w.number(static_cast<float>(g.at(r, c) * l.scale));
  });
  return w.out;
}

std::vector<unsigned char> egm96_bytes(const VerticalGrid &g, bool big_endian) {
  writer w(big_endian, false);
  for (double v : {g.lat_min, g.lat_max(), g.lon_min, g.lon_max(), g.lat_inc, g.lon_inc})
    w.number(static_cast<float>(v));
  each_row(g, false, [&](int32_t r) {
    for (int32_t c = 0; c < g.ncols; ++c) w.number(g.at(r, c));
  });
  return w.out;
}

std::vector<unsigned char> geoid_bytes(const VerticalGrid &g, bool big_endian) {
  writer w(big_endian, false);
  for (double v : {g.lat_min, g.lon_min, g.lat_inc, g.lon_inc}) w.number(v);
  for (int32_t v : {g.nrows, g.ncols, int32_t{1}}) w.number(v);
  each_row(g, true, [&](int32_t r) {
    for (int32_t c = 0; c < g.ncols; ++c) w.number(g.at(r, c));
  });
  return w.out;
}

std::vector<unsigned char> vertcon_bytes(const VerticalGrid &g, bool big_endian,
                                         const std::string &text) {
  writer w(big_endian, false);
  std::string t = text.substr(0, 64);
  t.resize(64, ' ');
  w.raw(t.data(), t.size());
  for (int32_t v : {g.ncols, g.nrows, int32_t{1}}) w.number(v);
  for (double v : {g.lon_min, g.lon_inc, g.lat_min, g.lat_inc}) w.number(static_cast<float>(v));
  w.out.resize(static_cast<size_t>(g.ncols + 1) * 4, 0);
  each_row(g, true, [&](int32_t r) {
    // With this lead word a row is ncols + 1 words long, the same as the header row.
    w.number(int32_t{0});
    for (int32_t c = 0; c < g.ncols; ++c) w.number(static_cast<float>(g.at(r, c) * 1000.0));
  });
  return w.out;
}

// No header is written, so the size and position of the grid are not in the bytes; the caller must
// supply the 19 x 37 shape.
std::vector<unsigned char> egm84_bytes(const VerticalGrid &g) {
  writer w(true, false);
  each_row(g, false, [&](int32_t r) {
    for (int32_t c = 0; c < g.ncols; ++c) w.number(g.at(r, c));
  });
  return w.out;
}

std::vector<unsigned char> gtx_bytes(const VerticalGrid &g) {
  writer w(true, false);
  for (double v : {g.lat_min, g.lon_min, g.lat_inc, g.lon_inc}) w.number(v);
  for (int32_t v : {g.nrows, g.ncols}) w.number(v);
  each_row(g, true, [&](int32_t r) {
    for (int32_t c = 0; c < g.ncols; ++c) w.number(g.at(r, c));
  });
  return w.out;
}

std::optional<VerticalGrid> gtx_grid(const std::vector<unsigned char> &bytes) {
  // The argument v only selects the type to read; its value is overwritten.
  auto big = [&](size_t at, auto v) {
    unsigned char b[sizeof v];
    std::memcpy(b, bytes.data() + at, sizeof v);
    if (!kHostBig)
      for (size_t i = 0; i < sizeof v / 2; ++i) std::swap(b[i], b[sizeof v - 1 - i]);
    std::memcpy(&v, b, sizeof v);
    return v;
  };
  if (bytes.size() < 40) return std::nullopt;
  VerticalGrid g;
  g.lat_min = big(0, 0.0);
  g.lon_min = big(8, 0.0);
  g.lat_inc = big(16, 0.0);
  g.lon_inc = big(24, 0.0);
  g.nrows = big(32, int32_t{0});
  g.ncols = big(36, int32_t{0});
  // The signs are checked before the casts, as a negative count would become a huge size_t. The
  // length must then match exactly: 3 rows of 4 columns need 40 + 48 = 88 bytes.
  if (g.nrows < 1 || g.ncols < 1 ||
      bytes.size() != 40 + static_cast<size_t>(g.nrows) * static_cast<size_t>(g.ncols) * 4)
    return std::nullopt;
  g.heights.resize(static_cast<size_t>(g.nrows) * g.ncols);
  for (size_t i = 0; i < g.heights.size(); ++i) g.heights[i] = big(40 + 4 * i, 0.0f);
  return g;
}

VerticalGrid grid_0_to_360(const VerticalGrid &g) {
  VerticalGrid out = g;
  // The number of columns west of longitude 0. The grid must go once round the circle without a
  // repeated column, and lon_min must be zero or a negative whole number of steps.
  const int32_t shift = static_cast<int32_t>(std::lround(-g.lon_min / g.lon_inc));
  out.lon_min = 0;
  out.ncols = g.ncols + 1;
  // Heights are stored even if g has none, because at() would otherwise compute them from the new
  // column numbers.
  out.heights.assign(static_cast<size_t>(out.nrows) * out.ncols, 0.0f);
  for (int32_t r = 0; r < g.nrows; ++r)
    for (int32_t c = 0; c < out.ncols; ++c)
      out.heights[static_cast<size_t>(r) * out.ncols + c] = g.at(r, (c % g.ncols + shift) % g.ncols);
  return out;
}

}  // namespace hxtest

