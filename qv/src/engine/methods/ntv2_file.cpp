// NTv2 grid shift files: headers in either byte order and record layout,
// the sub-grid tree, and the nodes. Every size a header claims is checked
// in 64 bits against the file before anything is allocated or sought.
#include <sys/types.h>

#include <cstdio>
#include <cstring>
#include <memory>

#include "qv/src/engine/methods/grid_rows.h"
#include "qv/src/engine/methods/ntv2_internal.h"
#include "grid_bytes.h"
#include "qv_datahome.h"
#include "qv_memory.h"
#include "qv_string.h"
#include "qv_util.h"

namespace {

using qv::ntv2::node_count;

constexpr int kRec = QV_NTV2_RECORD_SIZE;
constexpr int kHeader = QV_NTV2_HEADER_SIZE;
constexpr int kRecords = kHeader / kRec;  // eleven per header
constexpr int kNode = 16;                 // four 4-byte reals
constexpr int kTextSize = 8;
constexpr int32_t kRecordCount = 11;  // NUM_OREC and NUM_SREC

// Overview header records.
enum { kNumOrec, kNumSrec, kNumFile, kGsType, kVersion, kSystemF, kSystemT };
constexpr int kOverviewReals = 7;  // MAJOR_F .. MINOR_T
// Sub-file header records.
enum {
  kSubName,
  kParent,
  kCreated,
  kUpdated,
  kSLat,
  kNLat,
  kELong,
  kWLong,
  kLatInc,
  kLonInc,
  kGsCount
};

constexpr char kTopLevel[] = "NONE    ";
constexpr char kBlankName[] = "        ";

struct unit_row {
  char name[kTextSize + 1];
  double to_degrees;
  double to_seconds;
};
constexpr unit_row kUnits[] = {
    {"SECONDS ", 1.0 / 3600.0, 1.0},
    {"MINUTES ", 1.0 / 60.0, 60.0},
    {"DEGREES ", 1.0, 3600.0},
    {"RADIANS ", 57.29577951308232, 206264.80624709636},
};

unsigned char *keyword(unsigned char *header, int record) { return header + record * kRec; }
unsigned char *value(unsigned char *header, int record) { return header + record * kRec + 8; }

// Cleans 8 characters in place. Mode 0 (keywords, GS_TYPE) keeps blanks,
// capitals and '_' and upper-cases letters; mode 1 (names, free text) keeps
// printable ASCII. The first other character blanks the rest.
void cleanup_str(unsigned char *text, int mode) {
  for (int i = 0; i < kTextSize; ++i) {
    unsigned char &c = text[i];
    bool keep;
    if (mode == 0) {
      if (c >= 'a' && c <= 'z') c = static_cast<unsigned char>(c - 'a' + 'A');
      keep = c == ' ' || c == '_' || (c >= 'A' && c <= 'Z');
    } else {
      keep = c >= ' ' && c <= 127;
    }
    if (!keep) {
      std::memset(text + i, ' ', kTextSize - i);
      return;
    }
  }
}

void cleanup_ov(unsigned char *header) {
  for (int r = 0; r < kRecords; ++r) cleanup_str(keyword(header, r), 0);
  for (int r : {kVersion, kSystemF, kSystemT}) cleanup_str(value(header, r), 1);
}

void cleanup_sf(unsigned char *header) {
  for (int r = 0; r < kRecords; ++r) cleanup_str(keyword(header, r), 0);
  for (int r : {kSubName, kParent, kCreated, kUpdated}) cleanup_str(value(header, r), 1);
}

// The open file with its length, read in the file's byte order and layout.
struct source {
  FILE *file;
  int64_t size;
  bool swapped = false;
  bool padded = false;

  bool read(void *to, size_t n) { return std::fread(to, 1, n, file) == n; }
  int64_t tell() { return static_cast<int64_t>(ftello(file)); }
  bool seek(int64_t at) { return fseeko(file, static_cast<off_t>(at), SEEK_SET) == 0; }
  int64_t left() { return size - tell(); }

  // Header records land in their 16-byte slot, values in host order and
  // the padding word zero.
  bool text(unsigned char *header, int record) { return read(keyword(header, record), kRec); }
  bool real(unsigned char *header, int record) {
    if (!read(keyword(header, record), kRec)) return false;
    if (swapped) qv_swap8_dbl(value(header, record), 1);
    return true;
  }
  bool integer(unsigned char *header, int record) {
    if (!read(keyword(header, record), kRec - 4)) return false;
    if (swapped) qv_swap4_int(value(header, record), 1);
    unsigned char pad[4];
    return !padded || read(pad, sizeof pad);
  }
};

using qv::grid::file_size;

int32_t int_at(const unsigned char *at) { return qv::grid::value_at<int32_t>(at); }
double real_at(const unsigned char *at) { return qv::grid::value_at<double>(at); }

int qv_ntv2_read_ov(qv_ntv2 *h, source &in, unsigned char *ov) {
  std::memset(ov, 0, kHeader);
  if (!in.read(ov, kRec - 4)) return QV_NTV2_E_STREAM;
  int32_t orec = int_at(value(ov, kNumOrec));
  if (orec != kRecordCount) {
    qv_swap4_int(&orec, 1);
    if (orec != kRecordCount) return QV_NTV2_E_NUM_OREC;
    in.swapped = true;
    std::memcpy(value(ov, kNumOrec), &orec, sizeof orec);
  }
  // A zero word after NUM_OREC is padding; anything else starts NUM_SREC.
  unsigned char pad[4];
  if (!in.read(pad, sizeof pad)) return QV_NTV2_E_STREAM;
  in.padded = int_at(pad) == 0;
  if (!in.padded && !in.seek(in.tell() - 4)) return QV_NTV2_E_STREAM;
  h->swapped = in.swapped;
  h->padded = in.padded;

  if (!in.integer(ov, kNumSrec)) return QV_NTV2_E_STREAM;
  if (int_at(value(ov, kNumSrec)) != kRecordCount) return QV_NTV2_E_NUM_SREC;
  if (!in.integer(ov, kNumFile)) return QV_NTV2_E_STREAM;
  if (int_at(value(ov, kNumFile)) < 1) return QV_NTV2_E_NUM_FILE;
  for (int r = kGsType; r <= kSystemT; ++r)
    if (!in.text(ov, r)) return QV_NTV2_E_STREAM;
  for (int r = kOverviewReals; r < kRecords; ++r)
    if (!in.real(ov, r)) return QV_NTV2_E_STREAM;

  cleanup_str(value(ov, kGsType), 0);
  const unit_row *unit = nullptr;
  for (const unit_row &row : kUnits)
    if (std::memcmp(value(ov, kGsType), row.name, kTextSize) == 0) unit = &row;
  if (!unit) return QV_NTV2_E_GS_TYPE;
  h->to_degrees = unit->to_degrees;
  h->to_seconds = unit->to_seconds;
  return std::ferror(in.file) ? QV_NTV2_E_STREAM : 0;
}

int qv_ntv2_read_sf(source &in, unsigned char *sf) {
  std::memset(sf, 0, kHeader);
  for (int r = kSubName; r <= kUpdated; ++r)
    if (!in.text(sf, r)) return QV_NTV2_E_STREAM;
  for (int r = kSLat; r <= kLonInc; ++r)
    if (!in.real(sf, r)) return QV_NTV2_E_STREAM;
  if (!in.integer(sf, kGsCount)) return QV_NTV2_E_STREAM;
  return std::ferror(in.file) ? QV_NTV2_E_STREAM : 0;
}

// The END record is read for completeness only: files in use end in it
// followed by stray bytes, or lack it, and still read.
void qv_ntv2_read_er(source &in) {
  unsigned char end[kRec];
  (void)in.read(end, sizeof end);
  std::clearerr(in.file);
}

void qv_ntv2_sf_to_rec(const qv_ntv2 *h, const unsigned char *sf, int32_t j, int64_t offset,
                       qv_ntv2_rec *r) {
  std::memset(r, 0, sizeof *r);
  std::memcpy(r->name, sf + kSubName * kRec + 8, kTextSize);
  std::memcpy(r->parent_name, sf + kParent * kRec + 8, kTextSize);
  r->active = 1;
  r->index = j;
  r->count = int_at(sf + kGsCount * kRec + 8);
  const double d = h->to_degrees;
  auto real = [&](int record) { return real_at(sf + record * kRec + 8); };
  r->lat_min = real(kSLat) * d;
  r->lat_max = real(kNLat) * d;
  r->lat_inc = real(kLatInc) * d;
  r->lon_min = -real(kWLong) * d;
  r->lon_max = -real(kELong) * d;
  r->lon_inc = real(kLonInc) * d;
  r->nrows = node_count(r->lat_min, r->lat_max, r->lat_inc);
  r->ncols = node_count(r->lon_min, r->lon_max, r->lon_inc);
  r->data_offset = offset;
}

void free_arrays(qv_ntv2_rec *r) {
  qv_memdealloc(r->shifts);
  qv_memdealloc(r->accuracies);
  r->shifts = nullptr;
  r->accuracies = nullptr;
}

// Drops whatever an earlier, failed read left, so that a read starts over.
void free_headers(qv_ntv2 *h) {
  qv_memdealloc(h->records);
  qv_memdealloc(h->overview);
  qv_memdealloc(h->subfiles);
  h->records = nullptr;
  h->overview = nullptr;
  h->subfiles = nullptr;
  h->first_parent = nullptr;
  h->num_parents = 0;
}

void *zeroed(int64_t bytes) {
  if (bytes <= 0 || static_cast<uint64_t>(bytes) > SIZE_MAX) return nullptr;
  void *block = qv_memalloc(static_cast<size_t>(bytes));
  if (block) std::memset(block, 0, static_cast<size_t>(bytes));
  return block;
}

int read_headers(qv_ntv2 *h, source &in, int keep) {
  unsigned char header[kHeader];
  if (int code = qv_ntv2_read_ov(h, in, header)) return code;
  const int32_t n = int_at(value(header, kNumFile));
  const int64_t sf_size = in.padded ? kHeader : kHeader - 4;
  if (static_cast<int64_t>(n) * sf_size > in.left()) return QV_NTV2_E_SIZES;

  h->records = static_cast<qv_ntv2_rec *>(zeroed(static_cast<int64_t>(n) * sizeof(qv_ntv2_rec)));
  if (!h->records) return QV_NTV2_E_NO_MEMORY;
  if (keep) {
    h->overview = static_cast<unsigned char *>(zeroed(kHeader));
    h->subfiles = static_cast<unsigned char *>(zeroed(static_cast<int64_t>(n) * kHeader));
    if (!h->overview || !h->subfiles) return QV_NTV2_E_NO_MEMORY;
    cleanup_ov(header);
    std::memcpy(h->overview, header, kHeader);
  }
  for (int32_t j = 0; j < n; ++j) {
    if (int code = qv_ntv2_read_sf(in, header)) return code;
    cleanup_sf(header);
    if (keep) std::memcpy(h->subfiles + static_cast<int64_t>(j) * kHeader, header, kHeader);
    const int64_t offset = in.tell();
    qv_ntv2_sf_to_rec(h, header, j, offset, &h->records[j]);
    const int32_t count = h->records[j].count;
    // A negative count would seek backwards, a huge one past the end.
    if (count < 0 || static_cast<int64_t>(count) * kNode > in.size - offset) return QV_NTV2_E_SIZES;
    if (!in.seek(offset + static_cast<int64_t>(count) * kNode)) return QV_NTV2_E_STREAM;
  }
  qv_ntv2_read_er(in);
  h->num_files = n;
  return 0;
}

bool same_name(const char *a, const char *b) { return qv_strcmp_i(a, b) == 0; }

// Reads the nodes of one record: rows from the south, each row's columns
// from the east, every node latitude, longitude shift then accuracies.
int read_nodes(qv_ntv2 *h, source &in, qv_ntv2_rec *r) {
  const int64_t rows = r->nrows, cols = r->ncols;
  // Nodes beyond GS_COUNT would be written past the arrays.
  if (rows < 0 || cols < 0 || rows * cols > r->count) return QV_NTV2_E_NODE_COUNT;
  const int64_t before = r->skip_before_row > 0 ? r->skip_before_row : 0;
  const int64_t after = r->skip_after_row > 0 ? r->skip_after_row : 0;
  const int64_t start = r->data_offset + r->skip_south;
  const int64_t row_bytes = before + cols * kNode + after;
  if (start < 0 || start > in.size || rows * row_bytes > in.size - start) return QV_NTV2_E_SIZES;

  const int64_t slots = 2 * static_cast<int64_t>(r->count > 0 ? r->count : 1);
  r->shifts = static_cast<float *>(zeroed(slots * sizeof(float)));
  if (!r->shifts) return QV_NTV2_E_NO_MEMORY;
  if (h->keep_headers) {
    r->accuracies = static_cast<float *>(zeroed(slots * sizeof(float)));
    if (!r->accuracies) return QV_NTV2_E_NO_MEMORY;
  }
  if (!in.seek(start)) return QV_NTV2_E_STREAM;
  float *shift = r->shifts;
  float *accuracy = r->accuracies;
  bool ok = true;
  // Rows of no bytes read nothing, and only rows that take bytes are
  // bounded by the file: a header may claim billions of empty rows.
  for (int64_t row = 0; row < rows && ok && row_bytes > 0; ++row) {
    if (before && !in.seek(in.tell() + before)) return QV_NTV2_E_STREAM;
    for (int64_t col = 0; col < cols && ok; ++col) {
      float node[4];
      ok = in.read(node, sizeof node);
      if (in.swapped) qv_swap4_flt(node, 4);
      if (h->converted) {
        node[0] = static_cast<float>(node[0] * h->to_seconds);
        node[1] = static_cast<float>(node[1] * h->to_seconds);
      }
      *shift++ = node[1];
      *shift++ = node[0];
      if (accuracy) {
        *accuracy++ = node[3];
        *accuracy++ = node[2];
      }
    }
    if (after && !in.seek(in.tell() + after)) return QV_NTV2_E_STREAM;
  }
  return ok && !std::ferror(in.file) ? 0 : QV_NTV2_E_STREAM;
}

}  // namespace

namespace qv::ntv2 {

int fix_ptrs(qv_ntv2 *h) {
  h->num_parents = 0;
  h->first_parent = nullptr;
  if (h->num_files <= 0 || !h->records) return QV_NTV2_E_NO_TOP;
  qv_ntv2_rec *const recs = h->records;
  const int32_t n = h->num_files;
  for (int32_t i = 0; i < n; ++i) {
    if (!recs[i].active) continue;
    recs[i].parent = recs[i].first_child = recs[i].next_sibling = nullptr;
    recs[i].num_children = 0;
  }
  qv_ntv2_rec *last_top = nullptr;
  for (int32_t i = 0; i < n; ++i) {
    qv_ntv2_rec &r = recs[i];
    if (!r.active) continue;
    for (;;) {
      if (same_name(r.parent_name, kTopLevel)) {
        (last_top ? last_top->next_sibling : h->first_parent) = &r;
        last_top = &r;
        ++h->num_parents;
        break;
      }
      if (same_name(r.parent_name, r.name)) return QV_NTV2_E_SELF_PARENT;
      for (int32_t j = 0; j < n && !r.parent; ++j)
        if (j != i && recs[j].active && same_name(recs[j].name, r.parent_name)) r.parent = &recs[j];
      if (r.parent) {
        ++r.parent->num_children;
        break;
      }
      if (std::memcmp(r.parent_name, kBlankName, kTextSize) != 0) return QV_NTV2_E_NO_PARENT;
      // A blank parent marks a top-level grid in files in use.
      std::memcpy(r.parent_name, kTopLevel, kTextSize);
      if (h->subfiles)
        std::memcpy(h->subfiles + static_cast<int64_t>(i) * kHeader + kParent * kRec + 8, kTopLevel,
                    kTextSize);
    }
  }
  if (h->num_parents == 0) return QV_NTV2_E_NO_TOP;

  // Parents named in a ring never reach the top: bound every walk.
  const int64_t limit = static_cast<int64_t>(n) - h->num_parents + 1;
  for (int32_t i = 0; i < n; ++i) {
    if (!recs[i].active) continue;
    int64_t links = 0;
    for (const qv_ntv2_rec *p = recs[i].parent; p; p = p->parent)
      if (++links > limit) return QV_NTV2_E_CYCLE;
  }
  for (int32_t i = 0; i < n; ++i) {
    if (!recs[i].active || recs[i].num_children == 0) continue;
    qv_ntv2_rec *last = nullptr;
    for (int32_t j = 0; j < n; ++j) {
      if (j == i || !recs[j].active || recs[j].parent != &recs[i]) continue;
      (last ? last->next_sibling : recs[i].first_child) = &recs[j];
      last = &recs[j];
    }
  }
  return 0;
}

}  // namespace qv::ntv2

extern "C" {

qv_ntv2 *qv_ntv2_open(const char *name, int mode) {
  if (!name) return nullptr;
  struct deleter {
    void operator()(qv_ntv2 *h) const { qv_memdealloc(h); }
  };
  std::unique_ptr<qv_ntv2, deleter> h(static_cast<qv_ntv2 *>(zeroed(sizeof(qv_ntv2))));
  if (!h) return nullptr;
  if (mode == 0) {
    // A path cut to fit would name another file.
    if (strnlen(name, sizeof h->path) >= sizeof h->path) return nullptr;
    std::strcpy(h->path, name);
    h->file = qv_path_fopen(h->path, "rb");
  } else {
    h->file = qv_datahome_open(h->path, "ntv2", nullptr, name, "gsb", 1);
  }
  return h->file ? h.release() : nullptr;
}

void qv_ntv2_close(qv_ntv2 *h) {
  if (!h) return;
  if (h->file) std::fclose(h->file);
  if (h->lock) qv_mutex_delete(h->lock);
  qv::grid::rows_free(static_cast<qv::grid::row_cache *>(h->rows));
  if (h->records)
    for (int32_t i = 0; i < h->num_files; ++i) free_arrays(&h->records[i]);
  free_headers(h);
  qv_memdealloc(h);
}

int qv_ntv2_hdrs_read(qv_ntv2 *h, int keep) {
  if (!h) return QV_NTV2_E_NULL_HANDLE;
  if (h->num_files > 0) return 0;
  if (!h->file) return QV_NTV2_E_STREAM;
  free_headers(h);
  h->keep_headers = keep;
  source in{h->file, file_size(h->file)};
  if (in.size < 0 || !in.seek(0)) return QV_NTV2_E_STREAM;
  int code = read_headers(h, in, keep);
  if (code == 0) code = qv::ntv2::fix_ptrs(h);
  // A failed read is not taken for headers read: a second call starts over.
  if (code != 0) h->num_files = 0;
  return code;
}

int qv_ntv2_data_read(qv_ntv2 *h, int convert) {
  if (!h) return QV_NTV2_E_NULL_HANDLE;
  if (h->num_files <= 0) return QV_NTV2_E_NO_HEADERS;
  h->converted = convert;
  if (!h->file) return QV_NTV2_E_STREAM;
  source in{h->file, file_size(h->file), h->swapped != 0, h->padded != 0};
  if (in.size < 0) return QV_NTV2_E_STREAM;
  for (int32_t i = 0; i < h->num_files; ++i) {
    qv_ntv2_rec *r = &h->records[i];
    free_arrays(r);
    if (!r->active) continue;
    if (int code = read_nodes(h, in, r)) return code;
  }
  return 0;
}

}  // extern "C"
