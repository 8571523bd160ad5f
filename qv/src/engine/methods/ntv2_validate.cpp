// Checks of an NTv2 grid's geometry and nesting before it is used: one
// code (the last finding) and, on a stream, a report of every finding.
#include <cstdarg>
#include <cstdio>

#include "qv/src/engine/math/math_internal.h"
#include "qv/src/engine/methods/ntv2_internal.h"

namespace {

using qv::math::lib_eq;
using qv::ntv2::round_count;

// Prints the findings of one call; the path heads the first of them.
class report {
 public:
  report(const qv_ntv2 *h, FILE *stream, int code) : h_(h), stream_(stream), code_(code) {}
  int code() const { return code_; }

  // Starts a finding: its code becomes the running code.
  void finding(int code) {
    if (stream_ && code_ == 0) std::fprintf(stream_, "%s:\n", h_->path);
    code_ = code;
  }
  __attribute__((format(printf, 2, 3))) void line(const char *format, ...) {
    if (!stream_) return;
    va_list args;
    va_start(args, format);
    std::vfprintf(stream_, format, args);
    va_end(args);
  }
  void close() { line("\n"); }

 private:
  const qv_ntv2 *h_;
  FILE *stream_;
  int code_;
};

bool beyond(double a, double b) { return !lib_eq(a, b); }

void check_record(const qv_ntv2_rec &r, report &out) {
  const int i = r.index;
  if (!(r.lat_inc > 0)) {
    out.finding(QV_NTV2_W_LAT_RANGE);
    out.line("  record %3d: %s\n", i, "LAT_INC <= 0");
    out.line("    LAT_INC     = %.17g\n", r.lat_inc);
    out.close();
  }
  if (!(r.lat_min < r.lat_max)) {
    out.finding(QV_NTV2_W_LAT_ORDER);
    out.line("  record %3d: %s\n", i, "LAT_MIN >= LAT_MAX");
    out.line("    LAT_MIN     = %.17g\n", r.lat_min);
    out.line("    LAT_MAX     = %.17g\n", r.lat_max);
    out.close();
  }
  if (!(r.lon_inc > 0)) {
    out.finding(QV_NTV2_W_LAT_RANGE);
    out.line("  record %3d: %s\n", i, "LON_INC <= 0");
    out.line("    LON_INC     = %.17g\n", r.lon_inc);
    out.close();
  }
  if (!(r.lon_min < r.lon_max)) {
    out.finding(QV_NTV2_W_LON_ORDER);
    out.line("  record %3d: %s\n", i, "LON_MIN >= LON_MAX");
    out.line("    LON_MIN     = %.17g\n", r.lon_min);
    out.line("    LON_MAX     = %.17g\n", r.lon_max);
    out.close();
  }
  if (r.count < 1) {
    out.finding(QV_NTV2_E_GS_COUNT);
    out.line("  record %3d: %s\n", i, "GS_COUNT <= 0");
    out.line("    num         = %d\n", r.count);
    out.close();
  }
  struct range {
    int code;
    const char *what, *min_name, *max_name, *inc_name;
    double min, max, inc;
    int32_t n;
  };
  const range ranges[] = {
      {QV_NTV2_W_LAT_RANGE, "LAT range not a multiple of LAT_INC", "LAT_MIN", "LAT_MAX", "LAT_INC",
       r.lat_min, r.lat_max, r.lat_inc, r.nrows},
      {QV_NTV2_W_LON_RANGE, "LON range not a multiple of LON_INC", "LON_MIN", "LON_MAX", "LON_INC",
       r.lon_min, r.lon_max, r.lon_inc, r.ncols},
  };
  for (const range &g : ranges) {
    // Counts are 32-bit: the step count is taken as the file's reader took it.
    const int32_t n = static_cast<int32_t>(static_cast<int64_t>(g.n) - 1);
    const double t = g.min + n * g.inc;
    if (!beyond(t, g.max)) continue;
    out.finding(g.code);
    out.line("  record %3d: %s\n", i, g.what);
    out.line("    %s     = %.17g\n", g.min_name, g.min);
    out.line("    %s     = %.17g\n", g.max_name, g.max);
    out.line("    range       = %.17g\n", g.max - g.min);
    out.line("    %s     = %.17g\n", g.inc_name, g.inc);
    out.line("    n           = %d\n", n);
    out.line("    t           = %.17g\n", t);
    out.close();
  }
  if (static_cast<int64_t>(r.nrows) * r.ncols != r.count) {
    out.finding(QV_NTV2_E_NODE_COUNT);
    out.line("  record %3d: %s\n", i, "NROWS * NCOLS != COUNT");
    out.line("    nrows       = %d\n", r.nrows);
    out.line("    ncols       = %d\n", r.ncols);
    out.line("    num         = %d\n", r.count);
    out.close();
  }
}

// One edge of a child against its parent's edge and grid lines.
struct edge {
  int code;
  const char *beyond_what, *line_what;
  const char *par_name, *sub_name;  // "lat_min", then "LAT_MIN" for the grid line
  const char *par_upper, *inc_upper, *sub_upper;
  double par, sub, inc;
  bool upper;  // a maximum: beyond means above, grid lines counted down
};

void check_edge(const edge &e, int si, int pi, report &out) {
  if (e.upper ? e.sub > e.par && beyond(e.sub, e.par) : e.sub < e.par && beyond(e.sub, e.par)) {
    out.finding(e.code);
    out.line("  record %3d: parent %3d: %s\n", si, pi, e.beyond_what);
    // The report names the outer value first.
    if (e.upper || e.code == QV_NTV2_W_SUB_LON_MIN) {
      out.line("    par %s = %.17g\n", e.par_name, e.par);
      out.line("    sub %s = %.17g\n", e.sub_name, e.sub);
    } else {
      out.line("    sub %s = %.17g\n", e.sub_name, e.sub);
      out.line("    par %s = %.17g\n", e.par_name, e.par);
    }
    out.close();
  }
  const int32_t k = round_count((e.upper ? e.par - e.sub : e.sub - e.par) / e.inc);
  const double t = e.upper ? e.par - k * e.inc : e.par + k * e.inc;
  if (!beyond(t, e.sub)) return;
  out.finding(e.code);
  out.line("  record %3d: parent %3d: %s\n", si, pi, e.line_what);
  out.line("    par %s = %.17g\n", e.par_upper, e.par);
  out.line("    par %s = %.17g\n", e.inc_upper, e.inc);
  out.line("    num cells   = %d\n", k);
  out.line("    sub %s = %.17g\n", e.sub_upper, e.sub);
  out.line("    should be   = %.17g\n", t);
  out.close();
}

// A child's increment must divide its parent's a whole number of times.
// (The two report layouts differ in where the count stands.)
bool increment_off(double par, double sub, int32_t &k, double &t) {
  k = round_count(par / sub);
  t = sub * k;
  return beyond(t, par);
}

void check_child(const qv_ntv2_rec &p, const qv_ntv2_rec &s, report &out) {
  const int si = s.index, pi = p.index;
  int32_t k;
  double t;
  if (increment_off(p.lat_inc, s.lat_inc, k, t)) {
    out.finding(QV_NTV2_W_SUB_LAT_INC);
    out.line("  record %3d : parent %3d: %s\n", si, pi,
             "subfile LAT_INC not a multiple of parent LAT_INC");
    out.line("    sub lat_inc = %.17g\n", s.lat_inc);
    out.line("    par lat_inc = %.17g\n", p.lat_inc);
    out.line("    num cells   = %d\n", k);
    out.line("    should be   = %.17g\n", t);
    out.close();
  }
  const edge lat[] = {
      {QV_NTV2_W_SUB_LAT_MIN, "subfile LAT_MIN < parent LAT_MIN",
       "subfile LAT_MIN not on parent grid line", "lat_min", "lat_min", "LAT_MIN", "LAT_INC",
       "LAT_MIN", p.lat_min, s.lat_min, p.lat_inc, false},
      {QV_NTV2_W_SUB_LAT_MAX, "subfile LAT_MAX > parent LAT_MAX",
       "subfile LAT_MAX not on parent grid line", "lat_max", "lat_max", "LAT_MAX", "LAT_INC",
       "LAT_MAX", p.lat_max, s.lat_max, p.lat_inc, true},
  };
  for (const edge &e : lat) check_edge(e, si, pi, out);
  if (increment_off(p.lon_inc, s.lon_inc, k, t)) {
    out.finding(QV_NTV2_W_SUB_LON_INC);
    out.line("  record %3d: parent %3d: %s\n", si, pi,
             "subfile LON_INC not a multiple of parent LON_INC");
    out.line("    sub lon_inc = %.17g\n", s.lon_inc);
    out.line("    num cells   = %d\n", k);
    out.line("    par lon_inc = %.17g\n", p.lon_inc);
    out.line("    should be   = %.17g\n", t);
    out.close();
  }
  const edge lon[] = {
      {QV_NTV2_W_SUB_LON_MIN, "subfile LON_MIN < parent LON_MIN",
       "subfile LON_MIN not on parent grid line", "lon_min", "lon_min", "LON_MIN", "LON_INC",
       "LON_MIN", p.lon_min, s.lon_min, p.lon_inc, false},
      {QV_NTV2_W_SUB_LON_MAX, "subfile LON_MAX > parent LON_MAX",
       "subfile LON_MAX not on parent grid line", "lon_max", "lon_max", "LON_MAX", "LON_INC",
       "LON_MAX", p.lon_max, s.lon_max, p.lon_inc, true},
  };
  for (const edge &e : lon) check_edge(e, si, pi, out);
}

}  // namespace

extern "C" {

int qv_ntv2_overlap(const qv_ntv2_rec *a, const qv_ntv2_rec *b) {
  if (!a || !b) return 0;
  auto below = [](double x, double y) { return x < y && beyond(x, y); };
  return below(a->lat_min, b->lat_max) && below(b->lat_min, a->lat_max) &&
         below(a->lon_min, b->lon_max) && below(b->lon_min, a->lon_max);
}

int qv_ntv2_validate_subfile(const qv_ntv2 *h, const qv_ntv2_rec *parent, const qv_ntv2_rec *child,
                             FILE *stream, int code) {
  if (!h || !parent || !child) return code;
  report out(h, stream, code);
  check_child(*parent, *child, out);
  return out.code();
}

int qv_ntv2_validate(const qv_ntv2 *h, FILE *stream) {
  if (!h || !h->records) return 0;
  report out(h, stream, 0);
  for (int32_t i = 0; i < h->num_files; ++i) check_record(h->records[i], out);
  if (out.code() != 0) return out.code();

  for (const qv_ntv2_rec *p = h->first_parent; p; p = p->next_sibling)
    for (const qv_ntv2_rec *q = p->next_sibling; q; q = q->next_sibling) {
      if (!qv_ntv2_overlap(p, q)) continue;
      out.finding(QV_NTV2_E_TOP_OVERLAP);
      out.line("  record %d: record %3d: %s\n", p->index, q->index, "parent overlap");
      out.close();
    }
  for (const qv_ntv2_rec *p = h->first_parent; p; p = p->next_sibling)
    for (const qv_ntv2_rec *c = p->first_child; c; c = c->next_sibling) {
      check_child(*p, *c, out);
      for (const qv_ntv2_rec *d = c->next_sibling; d; d = d->next_sibling) {
        if (!qv_ntv2_overlap(c, d)) continue;
        out.finding(QV_NTV2_E_SUB_OVERLAP);
        out.line("  record %d: record %3d: %s\n", c->index, d->index, "subfile overlap");
        out.close();
      }
    }
  return out.code();
}

}  // extern "C"
