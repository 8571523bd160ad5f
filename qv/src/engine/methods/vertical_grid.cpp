// Vertical grids: the handle, the vertical grid file's header in either byte
// order, reading values (cropped to an extent) and writing them, attaching
// a grid to a method's constants, the dumps, and the grid methods' load.
// A header's sizes, bounds and increments are checked against the file in
// 64 bits before they size an allocation, a seek or a read.
#include <sys/types.h>

#include <cmath>
#include <cstdio>
#include <cstring>
#include <initializer_list>
#include <memory>

#include "grid_bytes.h"
#include "qv/src/engine/methods/vertical_internal.h"
#include "qv_constants.h"
#include "qv/src/engine/methods/grid_cache.h"
#include "qv/src/engine/methods/grid_rows.h"
#include "qv_datahome.h"
#include "qv_generic.h"
#include "qv_memory.h"
#include "qv_util.h"

// Turns a grid file, or a stream handed in by the caller, into a handle that interpolation can
// use. open_grid makes the handle, a format's from_file fills in the header values, and
// qv_vtm_std_load_constants then either reads the values into memory or leaves the file open with
// a lock for row-by-row reads. load_grid wraps those steps in the shared grid cache, so a grid it
// stores is given back through unload and not closed directly. In memory, rows run from south to
// north whatever the file's order. Failures are negative codes, and a loaded grid is 1.
static_assert(sizeof(qv_vtm_file_hdr) == QV_VTM_FILE_HDR_SIZE);
// The offsets tie the struct to the byte runs swapped in qv_vtm_file_hdr_flip: six 4-byte integers
// from 144 end at 168, and the ninth double from 168 starts at 168 + 8 * 8 = 232.
static_assert(offsetof(qv_vtm_file_hdr, ncols) == 144);
static_assert(offsetof(qv_vtm_file_hdr, lon_min) == 168);
static_assert(offsetof(qv_vtm_file_hdr, empty) == 232);

namespace {

// Degrees in one radian.
constexpr double kDegrees = 57.29577951308232;

bool host_big() { return qv_is_big_endian() != 0; }

int32_t swapped(int32_t v) {
  qv_swap4_int(&v, 1);
  return v;
}

using qv::grid::file_size;

bool seek_to(FILE *f, int64_t at) { return fseeko(f, static_cast<off_t>(at), SEEK_SET) == 0; }
// Nothing to skip counts as success, so a row without padding costs no seek.
bool skip(FILE *f, int64_t n) { return n <= 0 || fseeko(f, static_cast<off_t>(n), SEEK_CUR) == 0; }

// Clearing the pointer lets qv_vtm_hdr_close run after a read has already closed the file, without
// closing it twice.
void close_file(qv_vtm_hdr *h) {
  if (h->file) std::fclose(h->file);
  h->file = nullptr;
}

// The last node lies on the far bound within a hundredth of a cell: the
// interpolation finds nodes from the bounds and must stay in the rows and
// columns the file holds.
bool nodes_reach(double lo, double hi, double inc, int32_t n) {
  // With lo 0, inc 10 and n 37 the last node is at 360, and hi may differ from that by up to 0.1.
  // A NaN makes the comparison false and so refuses the grid.
  return std::fabs(lo + inc * (n - 1.0) - hi) <= 0.01 * inc;
}

// Nodes the interpolation's window spans: 3 biquadratic, 4 bicubic, else 2.
int32_t window(const qv_vtm_hdr &h) {
  return h.interpolation == 3 ? 3 : h.interpolation == 4 ? 4 : 2;
}

// The header describes nodes the file holds, at least a window each way.
bool grid_fits(const qv_vtm_hdr &h, int64_t size) {
  // A grid narrower than the window would send the interpolation outside its nodes; keep_window
  // relies on this check too, since its cuts would go negative for n below keep.
  if (h.ncols < window(h) || h.nrows < window(h)) return false;
  for (double v : {h.lon_min, h.lon_max, h.lat_min, h.lat_max})
    if (!std::isfinite(v)) return false;
  // Written as !(inc > 0) so that zero and negative increments both fail; crop_of divides by these
  // increments.
  for (double inc : {h.lon_inc, h.lat_inc})
    if (!std::isfinite(inc) || !(inc > 0)) return false;
  // Stored values are divided by the scale, so zero cannot be accepted.
  if (!std::isfinite(h.scale) || h.scale == 0) return false;
  if (h.header_length < 0 || h.left_pad < 0 || h.right_pad < 0) return false;
  // A record may be longer than its pads and values, but not shorter. For 37 columns without pads
  // the row needs 148 bytes.
  const int64_t row = int64_t{h.left_pad} + 4 * int64_t{h.ncols} + h.right_pad;
  if (h.record_length < row) return false;
  // The header is compared first, so the subtraction cannot go negative. The product of two 32-bit
  // counts fits in 64 bits: 19 rows of 148 bytes need 2812 bytes after the header.
  if (h.header_length > size || int64_t{h.nrows} * h.record_length > size - h.header_length)
    return false;
  return nodes_reach(h.lon_min, h.lon_max, h.lon_inc, h.ncols) &&
         nodes_reach(h.lat_min, h.lat_max, h.lat_inc, h.nrows);
}

// Whole cells to cut: 0 for a NaN or a quotient below one.
int64_t cells(double q) { return q >= 1 ? (q < 2147483647.0 ? static_cast<int64_t>(q) : INT32_MAX) : 0; }

// Cuts from both ends of n nodes, leaving at least keep.
void keep_window(int64_t &low, int64_t &high, int32_t n, int32_t keep) {
  // The low end is limited first and the high end gets what is left. With n 100, keep 4, low 98
  // and high 50, low becomes 96 and high becomes 0, which leaves four nodes.
  if (low > n - keep) low = n - keep;
  if (high > n - keep - low) high = n - keep - low;
}

// Counts of whole columns and rows to drop at each edge; all zero keeps the full grid.
struct crop {
  int64_t west = 0, east = 0, south = 0, north = 0;
};

// -2 when the extent misses the grid, else 0 with the cuts.
int crop_of(const qv_vtm_hdr &h, const qv_gcs_extent *extent, crop &c) {
  // No extent, or an empty one, means no cropping and not a miss.
  if (!extent || qv_gcs_extent_is_empty(extent)) return 0;
  // The extent is brought to degrees, and its longitudes are shifted by the prime meridian so that
  // they compare with the grid's own bounds.
  const double d = extent->unit_factor * kDegrees;
  const double x0 = extent->xmin * d + extent->primem, x1 = extent->xmax * d + extent->primem;
  const double y0 = extent->ymin * d, y1 = extent->ymax * d;
  // An extent across the antimeridian keeps every column.
  const bool by_longitude = !(x1 < x0);
  // An extent that only touches an edge of the grid counts as a miss, because the comparisons
  // include equality.
  if ((by_longitude && (x0 >= h.lon_max || x1 <= h.lon_min)) || y0 >= h.lat_max || y1 <= h.lat_min)
    return -2;
  if (by_longitude) {
    // Rounding down keeps the node at or outside the extent's edge. On a grid from 0 to 360 by 10,
    // an extent from 25 to 95 cuts floor(2.5) = 2 columns in the west and floor(26.5) = 26 in the
    // east, so 9 of 37 columns remain, from 20 to 100.
    if (x0 > h.lon_min) c.west = cells(std::floor((x0 - h.lon_min) / h.lon_inc));
    if (x1 < h.lon_max) c.east = cells(std::floor((h.lon_max - x1) / h.lon_inc));
    keep_window(c.west, c.east, h.ncols, window(h));
  }
  if (y0 > h.lat_min) c.south = cells(std::floor((y0 - h.lat_min) / h.lat_inc));
  if (y1 < h.lat_max) c.north = cells(std::floor((h.lat_max - y1) / h.lat_inc));
  keep_window(c.south, c.north, h.nrows, window(h));
  return 0;
}

// Lets unique_ptr release qv_memalloc memory. It frees the block alone and does not close a file
// or delete a lock held inside it.
struct freer {
  void operator()(void *p) const { qv_memdealloc(p); }
};

void swap_fields(int32_t *const *fields, size_t n) {
  for (size_t i = 0; i < n; ++i) qv_swap4_int(fields[i], 1);
}

// Cuts the text to size - 1 characters and zeroes the rest, so the result is terminated and no old
// bytes reach a written header.
void copy_text(char *to, size_t size, const char *from) {
  const size_t n = strnlen(from, size - 1);
  std::memcpy(to, from, n);
  std::memset(to + n, 0, size - n);
}

// Dataset names with a separator or pattern character of another system
// are refused before any look-up.
bool plain_name(const char *name) { return name && *name && !std::strpbrk(name, "\\*?"); }

}  // namespace

namespace qv::vtm {

// The file and path are saved before the memset and put back after it; the values, lock and row
// cache are released first, since the memset wipes the only pointers to them. The handle must
// therefore have been zeroed or filled before, as open_grid does, or stale pointers would be
// freed.
void reset(qv_vtm_hdr *h, const layout &l, int interpolation, int file_type) {
  FILE *file = h->file;
  char path[sizeof h->path];
  std::memcpy(path, h->path, sizeof path);
  qv_memdealloc(h->values);
  if (h->lock) qv_mutex_delete(h->lock);
  qv::grid::rows_free(static_cast<qv::grid::row_cache *>(h->rows));
  std::memset(h, 0, sizeof *h);
  h->file = file;
  std::memcpy(h->path, path, sizeof path);
  copy_text(h->info, sizeof h->info, l.info);
  h->header_length = l.header_length;
  // The flag means that file and host order differ, so a little-endian host gets 1 here. A header
  // reader that finds the order in the file overwrites it afterwards.
  h->flip = !host_big();  // new files are big-endian
  h->left_pad = l.left_pad;
  h->right_pad = l.right_pad;
  h->lat_direction = l.lat_direction;
  h->mode = l.mode;
  h->scale = l.scale;
  h->empty = 9999.0;
  h->interpolation = interpolation;
  h->file_type = file_type;
}

// On success the handle owns the stream and qv_vtm_hdr_close will close it. Every failure with a
// stream given happens before it is stored, so the stream then stays with the caller.
qv_vtm_hdr *open_grid(const char *name, FILE *stream, const format &f) {
  if (!name || !*name) return nullptr;
  std::unique_ptr<qv_vtm_hdr, freer> h(static_cast<qv_vtm_hdr *>(qv_memalloc(sizeof(qv_vtm_hdr))));
  if (!h) return nullptr;
  // Zeroing gives reset and qv_vtm_hdr_close null pointers for the lock, rows and values that do
  // not exist yet.
  std::memset(h.get(), 0, sizeof *h);
  // A name cut to fit would name another file.
  if (strnlen(name, sizeof h->path) >= sizeof h->path) return nullptr;
  std::strcpy(h->path, name);
  if (stream) {
    h->file = stream;
  } else {
    // The check applies to names that are looked up; with a stream the name only labels the
    // handle.
    if (!plain_name(name)) return nullptr;
    h->file = qv_datahome_open(h->path, "vertical", f.directory, name, f.extension, 0);
  }
  return h->file ? h.release() : nullptr;
}

namespace {
void close_grid(void *handle) { qv_vtm_hdr_close(static_cast<qv_vtm_hdr *>(handle)); }
}  // namespace

// The grid from the process's cache, read only when no transformation
// loaded the same file with the same interpolation, extent and mode before.
const float *file_row_values(const qv_vtm_hdr *h, int64_t row) {
  // A grid read into memory has its file closed, so it gets NULL here and its values must be taken
  // from h->values.
  if (!h->file || h->ncols < 1 || row < 0 || row >= h->nrows) return nullptr;
  // The row cache is made on demand behind a const handle, which is why the const is cast away and
  // why the caller must hold the grid's lock.
  auto **cache = reinterpret_cast<qv::grid::row_cache **>(const_cast<void **>(&h->rows));
  const int64_t bytes = int64_t{h->ncols} * 4;
  if (!*cache) *cache = qv::grid::rows_create(bytes);
  // Rows are numbered in file order, so row 0 is the northernmost when lat_direction is not 1.
  // With no header, 148-byte records and no left pad, row 2 starts at byte 296.
  const int64_t at = h->header_length + row * h->record_length + h->left_pad;
  return reinterpret_cast<const float *>(qv::grid::rows_get(*cache, h->file, uint64_t(row), at, bytes));
}

// Returns the status of the cache lookup, and the constants receive a grid only when it is 1. An
// interpolation of 0 selects the method's default before the cache key is built, so asking for the
// default by 0 or by its number gives the same request.
int load_grid(const format &f, int default_interpolation, qv_constants *constants,
              const char *dataset, int interpolation, int in_memory, const qv_gcs_extent *extent) {
  if (!constants || !dataset || !plain_name(dataset)) return -1;
  const int how = interpolation ? interpolation : default_interpolation;
  qv::grid::cache_key key;
  qv::grid::set_request(&key, 'v', "vertical", f.directory, dataset, f.extension, in_memory, how, extent);
  void *grid = nullptr;
  const int status = qv::grid::acquire(
      key,
      [&](qv::grid::cache_key &k) {
        return qv_datahome_find(k.paths[0], "vertical", f.directory, dataset, f.extension, 0) != 0;
      },
      [&](void **out) {
        qv_vtm_hdr *h = f.open(dataset, nullptr);
        if (!h) return -1;
        // The handle is still owned here when the header cannot be read, so it is closed here.
        if (f.from_file(h, how, 0) != 0) {
          qv_vtm_hdr_close(h);
          return -1;
        }
        // Null constants make the call only prepare the handle, which then goes to the cache
        // through out. On any code but 1 the handle has already been closed inside the call, so it
        // must not be closed again.
        const int code = qv_vtm_std_load_constants(nullptr, h, in_memory, extent);
        if (code == 1) *out = h;
        return code;
      },
      close_grid, &grid);
  if (status == 1) qv_constants_data_set(constants, grid);
  return status;
}

// Only tells whether parameter slot 15 names a file that can be found; the header is not opened or
// checked, so a later load can still fail.
int usable_grid(const format &f, qv_parameter_slots parameters) {
  char name[80] = "";
  if (!parameters || !parameters[15] || !qv_object_name(parameters[15], name)) return 0;
  if (!plain_name(name)) return 0;
  return qv_datahome_find(nullptr, "vertical", f.directory, name, f.extension, 0) ? 1 : 0;
}

// Pairs with load_grid: the handle goes back to the cache together with the function that closes
// it. Clearing the data pointer afterwards keeps the constants from referring to a grid they no
// longer hold.
void unload(qv_constants *constants) {
  if (!constants) return;
  qv::grid::release(qv_constants_data(constants), close_grid);
  qv_constants_data_set(constants, nullptr);
}

const format kVtgridfile = {qv_vtm_vtgridfile_hdr_open, qv_vtm_vtgridfile_hdr_from_file,
                            "vtgridfiles", "vtd"};

}  // namespace qv::vtm

extern "C" {

// The magic number is accepted in either byte order, because the header is tested before it is
// swapped.
int qv_vtm_file_hdr_is_valid(const qv_vtm_file_hdr *fh) {
  return fh && (fh->magic == QV_VTM_MAGIC || swapped(fh->magic) == QV_VTM_MAGIC) ? 1 : 0;
}

int qv_vtm_file_hdr_needs_flipping(const qv_vtm_file_hdr *fh) {
  if (!fh) return 0;
  unsigned char first;
  std::memcpy(&first, &fh->byte_order, 1);
  // byte_order is written as the integer 1, so its first byte is 0 in a big-endian file and 1 in a
  // little-endian one. A first byte of 0 on a little-endian host gives 1, meaning swap.
  return (first == 0) != host_big() ? 1 : 0;
}

int qv_vtm_file_hdr_read(qv_vtm_file_hdr *fh, FILE *stream) {
  if (!fh || !stream) return -1;
  return std::fread(fh, 1, sizeof *fh, stream) == sizeof *fh ? 0 : -1;
}

int qv_vtm_file_hdr_write(const qv_vtm_file_hdr *fh, FILE *stream) {
  if (!fh || !stream) return -1;
  return std::fwrite(fh, 1, sizeof *fh, stream) == sizeof *fh ? 0 : -1;
}

// Swaps whole runs of neighbouring fields in place: four integers from magic, six from ncols and
// nine doubles from lon_min. The text has no byte order and is left alone. Calling it twice
// restores the header.
void qv_vtm_file_hdr_flip(qv_vtm_file_hdr *fh) {
  if (!fh) return;
  qv_swap4_int(&fh->magic, 4);
  qv_swap4_int(&fh->ncols, 6);
  qv_swap8_dbl(&fh->lon_min, 9);
}

// Swaps only what came from the file. Host-side fields such as flip, interpolation and wrap are
// not touched, and the nine doubles from lon_min must stay adjacent in the handle.
void qv_vtm_hdr_flip(qv_vtm_hdr *h) {
  if (!h) return;
  int32_t *const fields[] = {&h->ncols,         &h->nrows, &h->header_length, &h->record_length,
                             &h->lat_direction, &h->mode,  &h->version,       &h->kind};
  swap_fields(fields, sizeof fields / sizeof *fields);
  qv_swap8_dbl(&h->lon_min, 9);
}

void qv_vtm_file_hdr_to_intr_hdr(const qv_vtm_file_hdr *fh, int interpolation, qv_vtm_hdr *h) {
  if (!fh || !h) return;
  // This clears the whole handle, including its pointers, so a caller with an open file must save
  // them first, as qv_vtm_std_hdr_from_file does.
  std::memset(h, 0, sizeof *h);
  copy_text(h->info, sizeof h->info, fh->info);
  h->ncols = fh->ncols;
  h->nrows = fh->nrows;
  h->header_length = fh->header_length;
  h->record_length = fh->record_length;
  h->lat_direction = fh->lat_direction;
  h->mode = fh->mode;
  h->version = fh->version;
  h->kind = fh->kind;
  std::memcpy(&h->lon_min, &fh->lon_min, 9 * sizeof(double));
  // The order is found from the raw file header, then the copied numbers are swapped, and only
  // after that can wrap be worked out from the longitudes.
  h->flip = qv_vtm_file_hdr_needs_flipping(fh);
  h->interpolation = interpolation;
  if (h->flip) qv_vtm_hdr_flip(h);
  h->wrap = h->lon_max - h->lon_min == 360.0;
}

void qv_vtm_intr_hdr_to_file_hdr(qv_vtm_file_hdr *fh, const qv_vtm_hdr *h) {
  if (!fh || !h) return;
  std::memset(fh, 0, sizeof *fh);
  copy_text(fh->info, sizeof fh->info, h->info);
  fh->magic = QV_VTM_MAGIC;
  fh->byte_order = 1;
  fh->version = h->version;
  fh->kind = h->kind;
  fh->ncols = h->ncols;
  fh->nrows = h->nrows;
  // The written length is that of this header and not the handle's, which may come from another
  // format.
  fh->header_length = QV_VTM_FILE_HDR_SIZE;
  fh->record_length = h->record_length;
  fh->lat_direction = h->lat_direction;
  fh->mode = h->mode;
  std::memcpy(&fh->lon_min, &h->lon_min, 9 * sizeof(double));
  // Swapping comes last and includes byte_order, so the 1 stored above lands in the file's order
  // and qv_vtm_file_hdr_needs_flipping reads it correctly.
  if (h->flip) qv_vtm_file_hdr_flip(fh);
}

int qv_vtm_std_hdr_from_file(qv_vtm_hdr *h, int interpolation) {
  if (!h || !h->file) return -1;
  qv_vtm_file_hdr fh;
  if (qv_vtm_file_hdr_read(&fh, h->file) != 0 || !qv_vtm_file_hdr_is_valid(&fh)) return -1;
  // The handle keeps its file, path, lock and any values.
  qv_vtm_hdr kept = *h;
  qv_vtm_file_hdr_to_intr_hdr(&fh, interpolation, h);
  h->file = kept.file;
  h->lock = kept.lock;
  h->rows = kept.rows;
  h->values = kept.values;
  std::memcpy(h->path, kept.path, sizeof h->path);
  return 0;
}

int qv_vtm_std_hdr_to_file(const qv_vtm_hdr *h) {
  if (!h || !h->file) return -1;
  qv_vtm_file_hdr fh;
  qv_vtm_intr_hdr_to_file_hdr(&fh, h);
  return qv_vtm_file_hdr_write(&fh, h->file);
}

qv_vtm_hdr *qv_vtm_vtgridfile_hdr_open(const char *name, FILE *stream) {
  return qv::vtm::open_grid(name, stream, qv::vtm::kVtgridfile);
}

int qv_vtm_vtgridfile_hdr_from_file(qv_vtm_hdr *h, int interpolation, int file_type) {
  if (!h || !h->file) return -1;
  if (qv_vtm_std_hdr_from_file(h, interpolation) != 0) return -1;
  h->file_type = file_type;
  return 0;
}

int qv_vtm_vtgridfile_hdr_to_file(const qv_vtm_hdr *h) { return qv_vtm_std_hdr_to_file(h); }

// The record length and grid size stay zero after this, so they must be filled in before the grid
// can pass grid_fits.
void qv_vtm_vtgridfile_hdr_default(qv_vtm_hdr *h, int interpolation, int file_type) {
  if (!h) return;
  qv::vtm::reset(h, {"VTGridFile", QV_VTM_FILE_HDR_SIZE, 0, 0, 1, 1, 1.0}, interpolation, file_type);
}

// Returns 1 with the values held and the file closed, -1 on failure with the file closed, or -2
// when the extent misses the grid, with the file still open. The header is changed only after
// every row has been read.
int qv_vtm_std_read_data(qv_vtm_hdr *h, const qv_gcs_extent *extent) {
  if (!h || !h->file) return -1;
  const int64_t size = file_size(h->file);
  if (size < 0 || !grid_fits(*h, size)) {
    close_file(h);
    return -1;
  }
  crop c;
  if (crop_of(*h, extent, c) != 0) return -2;

  const int64_t ncols = h->ncols - c.west - c.east;
  const int64_t nrows = h->nrows - c.south - c.north;
  // The columns cut in the west are skipped as if they were extra padding: a left pad of 4 and two
  // cut columns skip 12 bytes.
  const int64_t left = h->left_pad + 4 * c.west;
  // The rows at the start of the file are the southern ones in a south-to-north file and the
  // northern ones otherwise, so the matching cut decides where reading starts.
  const int64_t first_row = h->lat_direction == 1 ? c.south : c.north;
  std::unique_ptr<float, freer> values(
      static_cast<float *>(qv_memalloc(static_cast<size_t>(nrows * ncols) * sizeof(float))));
  bool ok = values && seek_to(h->file, h->header_length + first_row * h->record_length);
  for (int64_t i = 0; ok && i < nrows; ++i) {
    // A file that starts in the north fills the buffer from its last row back, so row 0 in memory
    // is the southernmost.
    const int64_t row = h->lat_direction == 1 ? i : nrows - 1 - i;
    float *to = values.get() + row * ncols;
    ok = skip(h->file, left) && std::fread(to, sizeof(float), static_cast<size_t>(ncols), h->file) ==
                                    static_cast<size_t>(ncols);
    // The rest of the record, so that a record longer than its values reads.
    ok = ok && skip(h->file, h->record_length - (left + 4 * ncols));
    if (!ok) break;
    // The bytes must be in host order before the division by the scale, or it would work on
    // meaningless numbers.
    if (h->flip) qv_swap4_flt(to, static_cast<int>(ncols));
    if (h->scale != 1.0)
      for (int64_t j = 0; j < ncols; ++j) to[j] = qv::vtm::unscaled(to[j], h->scale);
  }
  if (!ok) {
    close_file(h);
    return -1;
  }
  // Sizes and bounds now describe the cropped grid. Cutting 2 columns of 10 degrees in the west
  // moves lon_min from 0 to 20.
  h->ncols = static_cast<int32_t>(ncols);
  h->nrows = static_cast<int32_t>(nrows);
  h->lon_min += static_cast<double>(c.west) * h->lon_inc;
  h->lon_max -= static_cast<double>(c.east) * h->lon_inc;
  h->lat_min += static_cast<double>(c.south) * h->lat_inc;
  h->lat_max -= static_cast<double>(c.north) * h->lat_inc;
  h->values = values.release();
  close_file(h);
  return 1;
}

// The inverse of the read: rows are taken from south-first memory in the file's direction,
// multiplied by the scale and then swapped if needed. The handle needs an open file and values in
// memory, and writing starts at header_length whatever the stream's position was.
int qv_vtm_std_write_data(const qv_vtm_hdr *h) {
  if (!h || !h->file || !h->values || h->ncols < 1 || h->nrows < 1 || h->header_length < 0 ||
      h->left_pad < 0 || h->right_pad < 0)
    return -1;
  if (!seek_to(h->file, h->header_length)) return -1;
  const int64_t ncols = h->ncols;
  const int64_t bytes = h->left_pad + 4 * ncols + h->right_pad;
  std::unique_ptr<unsigned char, freer> record(
      static_cast<unsigned char *>(qv_memalloc(static_cast<size_t>(bytes))));
  if (!record) return -1;
  unsigned char *row_values = record.get() + h->left_pad;
  for (int64_t i = 0; i < h->nrows; ++i) {
    const int64_t row = h->lat_direction == 1 ? i : h->nrows - 1 - i;
    // Clearing the record for each row keeps both pads zero in the file.
    std::memset(record.get(), 0, static_cast<size_t>(bytes));
    const float *from = h->values + row * ncols;
    for (int64_t j = 0; j < ncols; ++j) {
      const float v = static_cast<float>(from[j] * h->scale);
      std::memcpy(row_values + 4 * j, &v, sizeof v);
    }
    if (h->flip) qv_swap4_flt(row_values, static_cast<int>(ncols));
    // Flushing with each row makes a failed write show up here and not at a later close.
    if (std::fwrite(record.get(), 1, static_cast<size_t>(bytes), h->file) !=
            static_cast<size_t>(bytes) ||
        std::fflush(h->file) != 0)
      return -1;
  }
  return 0;
}

// Takes over the handle on failure: whatever the code, a result other than 1 means h has been
// closed and must not be used. On success it belongs to the constants, or to the caller when
// constants is null.
int qv_vtm_std_load_constants(qv_constants *constants, qv_vtm_hdr *h, int in_memory,
                              const qv_gcs_extent *extent) {
  if (!h) return -1;
  if (in_memory) {
    const int status = qv_vtm_std_read_data(h, extent);
    if (status != 1) {
      qv_vtm_hdr_close(h);
      return status;
    }
  } else {
    // Without in_memory the extent is not used and the file stays open for row reads. The header
    // is checked against the file size now, since those reads compute their offsets from it, and
    // the lock is made for callers that share the file and row cache.
    const int64_t size = h->file ? file_size(h->file) : -1;
    qv_memdealloc(h->values);
    h->values = nullptr;
    if (size < 0 || !grid_fits(*h, size) || !(h->lock = qv_mutex_create())) {
      qv_vtm_hdr_close(h);
      return -1;
    }
  }
  // Without constants the prepared handle stays the caller's.
  if (constants) qv_constants_data_set(constants, h);
  return 1;
}

// Closes the grid outright, so it suits handles loaded directly with qv_vtm_std_load_constants;
// grids from load_grid go back through unload.
void qv_vtm_std_unload_constants(qv_constants *constants) {
  if (!constants) return;
  qv_vtm_hdr_close(static_cast<qv_vtm_hdr *>(qv_constants_data(constants)));
  qv_constants_data_set(constants, nullptr);
}

void qv_vtm_hdr_close(qv_vtm_hdr *h) {
  if (!h) return;
  if (h->lock) qv_mutex_delete(h->lock);
  qv::grid::rows_free(static_cast<qv::grid::row_cache *>(h->rows));
  close_file(h);
  qv_memdealloc(h->values);
  qv_memdealloc(h);
}

void qv_vtm_dump_hdr(FILE *s, const qv_vtm_hdr *h, int long_form, int with_heading) {
  if (!s || !h) return;
  const char *name = qv_path_basename(h->path);
  if (!name) name = "";
  if (long_form) {
    // File order is the host's order reversed when flip is set: a little-endian host with flip 1
    // has a big-endian file.
    const bool big = host_big() != (h->flip != 0);
    std::fprintf(s, "-----------\n");
    std::fprintf(s, "pathname  = %s\n", name);
    std::fprintf(s, "info      = %s\n", h->info);
    std::fprintf(s, "ncols     = %d\n", h->ncols);
    std::fprintf(s, "nrows     = %d\n", h->nrows);
    std::fprintf(s, "hdrlen    = %d\n", h->header_length);
    std::fprintf(s, "reclen    = %d\n", h->record_length);
    std::fprintf(s, "qbyteflip = %s  (file is %s-endian)\n", h->flip ? "yes" : "no",
                 big ? "big" : "little");
    std::fprintf(s, "l_pad     = %d\n", h->left_pad);
    std::fprintf(s, "r_pad     = %d\n", h->right_pad);
    std::fprintf(s, "file-type = %d\n", h->file_type);
    std::fprintf(s, "lat-dir   = %s\n", h->lat_direction == 1 ? "S-N" : "N-S");
    std::fprintf(s, "wrap      = %s\n", h->wrap ? "yes" : "no");
    std::fprintf(s, "mode      = %s\n", h->mode == 1 ? "ABOVE" : "ADD");
    std::fprintf(s, "version   = %d\n", h->version);
    const struct {
      const char *label;
      double value;
    } reals[] = {{"lon-min  ", h->lon_min}, {"lon-max  ", h->lon_max}, {"lat-min  ", h->lat_min},
                 {"lat-max  ", h->lat_max}, {"delta-lon", h->lon_inc}, {"delta_lat", h->lat_inc},
                 {"scale    ", h->scale},   {"cm       ", h->central_meridian},
                 {"empty    ", h->empty}};
    for (const auto &r : reals) std::fprintf(s, "%s = %8.3f\n", r.label, r.value);
    return;
  }
  if (with_heading) {
    std::fprintf(s, "filename         nrow  ncol   lonmin   lonmax   latmin   latmax   d-lon   d-lat\n");
    std::fprintf(s, "--------------- ----- ----- -------- -------- -------- -------- ------- -------\n");
  }
  // A name too long for its 15-character column gets a line of its own, and the numbers follow
  // under an empty name so that the columns still line up.
  if (std::strlen(name) > 15) {
    std::fprintf(s, "%s\n", name);
    name = "";
  }
  std::fprintf(s, "%-15s %5d %5d %8.3f %8.3f %8.3f %8.3f %7.3f %7.3f\n", name, h->nrows, h->ncols,
               h->lon_min, h->lon_max, h->lat_min, h->lat_max, h->lon_inc, h->lat_inc);
}

void qv_vtm_dump_data(FILE *s, const qv_vtm_hdr *h, int with_headings, int with_positions, int order,
                      int max_rows) {
  if (!s || !h || !h->values || h->nrows < 1 || h->ncols < 1) return;
  // An order of 1 starts in the south and 2 in the north; any other value follows the file's own
  // direction.
  const bool from_south = order == 1 || (order != 2 && h->lat_direction == 1);
  const int32_t rows = max_rows > 0 && max_rows < h->nrows ? max_rows : h->nrows;
  for (int32_t k = 0; k < rows; ++k) {
    // Rows in memory are numbered from the south, so a dump from the north counts down. With 19
    // rows the first record printed is row 18, and a max_rows limit keeps the northern rows.
    const int32_t row = from_south ? k : h->nrows - 1 - k;
    const double lat = h->lat_min + row * h->lat_inc;
    if (with_headings)
      std::fprintf(s, "-------- Record %6d Row %6d - (%8.3f, %8.3f)\n", k + 1, row, h->lon_min, lat);
    const float *v = h->values + static_cast<int64_t>(row) * h->ncols;
    for (int32_t j = 0; j < h->ncols; ++j) {
      if (j > 0 && j % 10 == 0) {
        std::fprintf(s, "\n");
        if (with_positions)
          std::fprintf(s, "--------                            (%8.3f, %8.3f)\n",
                       h->lon_min + j * h->lon_inc, lat);
      }
      std::fprintf(s, "%8.3f", v[j]);
    }
    if (h->ncols % 10 != 0) std::fprintf(s, "\n");
  }
  std::fprintf(s, "\n");
}

}  // extern "C"
