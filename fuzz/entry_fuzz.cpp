// The entry points from outside, called through the agent as the database
// calls them: well-known text and binary into GeometryFromText and
// GeomFromShape, stored BLOBs with their point counts and entities (as read
// or with bytes and counts altered) into the readers, accessors, relations
// and operations, XML BLOBs into MOXXML_To_Text, and spatial references of
// any units and description.
//
// Input: byte 0 picks the road, byte 1 the entry point or code it ends in,
// bytes 2-33 eight 32-bit little-endian words (counts, entity, codes, byte
// patches), bytes 34-89 seven doubles (a spatial reference, an extra
// argument); the rest is the payload, cut into parts at each "\n~\n".
//
// Besides the sanitizers it holds every call to the memory its input can
// justify: the stand-in's peak of live bytes during a call grows by no more
// than a fixed allowance plus a multiple of the input's size, nothing of a
// call outlives it, and a session leaves nothing behind when it ends. What
// was read writes back (text, binary) and reads again to the same text and
// bytes.
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "agent.h"
#include "tests/support/plain_ref.hpp"
#include "tests/support/standin_live.hpp"

namespace {

using hxagent::Call;
using hxagent::GeometryIn;
using hxagent::Session;
using hxagent::SpatialRef;

[[noreturn]] void fail(const char *what, long long a = 0, long long b = 0) {
  std::fprintf(stderr, "entry fuzz: %s (%lld, %lld)\n", what, a, b);
  std::abort();
}

void check(bool condition, const char *what, long long a = 0, long long b = 0) {
  if (!condition) fail(what, a, b);
}

const hxagent::Library &library() {
  static const hxagent::Library lib(HX_LIBRARY_PATH);
  if (!lib.loaded()) fail(lib.error().c_str());
  return lib;
}

// Bytes of the input taken in order; past the end every value reads as 0.
class Input {
 public:
  Input(const uint8_t *data, size_t size) : p_(data), end_(data + size) {}
  uint8_t byte() { return p_ < end_ ? *p_++ : 0; }
  uint32_t word() {
    uint32_t v = 0;
    for (int k = 0; k < 4; ++k) v |= uint32_t(byte()) << (8 * k);
    return v;
  }
  double real() {
    uint64_t bits = 0;
    for (int k = 0; k < 8; ++k) bits |= uint64_t(byte()) << (8 * k);
    double v;
    std::memcpy(&v, &bits, sizeof v);
    return v;
  }
  std::string rest() {
    std::string s(reinterpret_cast<const char *>(p_), size_t(end_ - p_));
    p_ = end_;
    return s;
  }

 private:
  const uint8_t *p_, *end_;
};

std::string hex(std::string_view bytes) {
  std::string out;
  char digits[3];
  for (unsigned char c : bytes) {
    std::snprintf(digits, sizeof digits, "%02x", c);
    out += digits;
  }
  return out;
}

std::vector<std::string> parts_of(const std::string &payload) {
  static constexpr std::string_view kCut = "\n~\n";
  std::vector<std::string> parts;
  size_t start = 0;
  for (size_t at; (at = payload.find(kCut, start)) != std::string::npos; start = at + kCut.size())
    parts.push_back(payload.substr(start, at - start));
  parts.push_back(payload.substr(start));
  return parts;
}

using hxtest::live_bytes;

// What one input may hold at once beyond what was live before its call: the
// working buffers of any geometry the entry points build from a few
// kilobytes, plus room in proportion to the input for the larger ones (an
// XML body inflates to at most 1032 times its bytes). A count or length
// believed without looking at the bytes needs far more.
long long memory_allowance(size_t input_size) { return (8ll << 20) + 2048ll * (long long)input_size; }

// A spatial reference passed as the database would: a value it cannot hold
// (NaN, an infinity) travels as a NULL number.
void set_ref(Call &call, const std::string &prefix, const SpatialRef &r) {
  if (r.srid)
    call.number(prefix + ".srid", *r.srid);
  else
    call.null_pointer(prefix + ".srid");
  const std::pair<const char *, double> reals[] = {
      {"false_x", r.false_x}, {"false_y", r.false_y}, {"xy_units", r.xy_units},
      {"false_z", r.false_z}, {"z_units", r.z_units}, {"false_m", r.false_m},
      {"m_units", r.m_units}};
  for (const auto &[name, value] : reals) {
    const std::string arg = prefix + "." + name;
    OCINumber probe{};
    if (hxp_number_set_real(&probe, value) != 0)
      call.null_pointer(arg);
    else
      call.real(arg, value);
  }
  call.text(prefix + ".description", r.description);
  call.indicator(prefix + ".description_ind", r.description_null ? OCI_IND_NULL : OCI_IND_NOTNULL);
}

// ENTRY_FUZZ_TRACE set: every call, its errors and the geometries read are
// written to stderr, to follow one input.
bool trace() {
  static const bool on = std::getenv("ENTRY_FUZZ_TRACE") != nullptr;
  return on;
}

// GeomFromShape's code for a geometry of any type from well-known binary.
constexpr int kAnyFromWkb = 8;

struct Run {
  Session &session;
  size_t input_size;

  // Calls the entry point within the memory the input allows; nothing of
  // the call may outlive it.
  void invoke(Call &call, std::string_view name) {
    hxp_memory_peak_reset();
    const long long start = live_bytes();
    check(call.invoke(library()), "entry point not exported");
    const long long grown = hxp_memory_peak_bytes() - start;
    if (trace()) {
      std::fprintf(stderr, "%.*s (peak %lld):", int(name.size()), name.data(), grown);
      for (const auto &e : call.raised()) std::fprintf(stderr, " raised %d %s", e.number, e.text.c_str());
      std::fprintf(stderr, "\n");
    }
    check(grown <= memory_allowance(input_size), "a call held more memory than its input allows", grown,
          (long long)input_size);
    check(hxp_memory_live(OCI_DURATION_CALL).blocks == 0, "call memory outlived its call",
          hxp_memory_live(OCI_DURATION_CALL).blocks);
  }

  std::optional<GeometryIn> stored_out(const Call &call, const char *prefix) {
    if (!call.raised().empty()) return std::nullopt;
    const std::string p = prefix;
    GeometryIn g;
    g.numpts = call.out_integer(p + ".numpts").value_or(0);
    g.entity = call.out_integer(p + ".entity").value_or(0);
    g.points = call.out_lob(p + ".points");
    g.points_null = call.out_indicator(p + ".points_ind") != 0;
    if (trace()) std::fprintf(stderr, "  stored %lld points, entity %lld: %s\n", (long long)g.numpts,
                              (long long)g.entity, hex(g.points).c_str());
    return g;
  }

  std::optional<GeometryIn> from_text(const std::string &text, const SpatialRef &sr) {
    Call call(session, "GeometryFromText");
    // A CLOB holds text of the database's character set: bytes that are not
    // UTF-8 are the agent's to refuse, not the library's.
    try {
      call.lob("text", text);
    } catch (const std::out_of_range &) {
      return std::nullopt;
    }
    call.indicator("text_ind", 0).number("out.entity", 0).indicator("out.points_ind", 0);
    set_ref(call, "sr", sr);
    invoke(call, "GeometryFromText");
    return stored_out(call, "out");
  }

  std::optional<GeometryIn> from_shape(int code, const std::string &bytes, const SpatialRef &sr) {
    Call call(session, "GeomFromShape");
    call.number("code", code).lob("blob", bytes).indicator("blob_ind", 0).indicator("out.points_ind", 0);
    set_ref(call, "sr", sr);
    invoke(call, "GeomFromShape");
    return stored_out(call, "out");
  }

  std::optional<std::string> as_text(const GeometryIn &g, const SpatialRef &sr) {
    Call call(session, "AsText");
    set_ref(call, "sr", sr);
    call.geometry("g", g).indicator("text_ind", 0);
    invoke(call, "AsText");
    if (!call.raised().empty()) return std::nullopt;
    return call.out_lob("text");
  }

  std::optional<std::string> as_binary(const GeometryIn &g, const SpatialRef &sr) {
    Call call(session, "AsBinary");
    set_ref(call, "sr", sr);
    call.number("entity", g.entity).number("numpts", g.numpts).lob("points", g.points)
        .indicator("points_ind", g.points_null ? -1 : 0).indicator("wkb_ind", 0);
    invoke(call, "AsBinary");
    if (!call.raised().empty()) return std::nullopt;
    return call.out_lob("wkb");
  }

  // A stored geometry writes back as text and binary that read again
  // to the same number of points. The binary reader groups rings into
  // polygons and orders them, so the first read may settle the order of
  // parts; from then on writing and reading changes nothing.
  void write_back(const GeometryIn &g, const SpatialRef &sr) {
    struct Format {
      const char *name;
      std::optional<std::string> (Run::*write)(const GeometryIn &, const SpatialRef &);
      std::optional<GeometryIn> (Run::*read)(const std::string &, const SpatialRef &);
    };
    const Format formats[] = {{"text", &Run::as_text, &Run::from_text},
                              {"binary", &Run::as_binary, &Run::from_wkb}};
    for (const Format &f : formats) {
      auto written = (this->*f.write)(g, sr);
      if (!written || written->empty()) continue;
      std::optional<std::string> previous;
      for (int pass = 0; pass < 2; ++pass) {
        const auto again = (this->*f.read)(*written, sr);
        if (!again) fail(("the " + std::string(f.name) + " written is refused: " + shown(f.name, *written)).c_str());
        if (again->numpts != g.numpts)
          fail(("the " + std::string(f.name) + " written reads to another count of points: " +
                shown(f.name, *written)).c_str(), g.numpts, again->numpts);
        previous = std::move(written);
        written = (this->*f.write)(*again, sr);
        if (!written) fail(("a geometry read from the " + std::string(f.name) + " written cannot be written: " +
                            shown(f.name, *previous)).c_str());
        if (*written == *previous) break;
        if (pass == 1)
          fail(("the " + std::string(f.name) + " written changes again when read: " + shown(f.name, *previous) +
                " / " + shown(f.name, *written)).c_str());
      }
    }
  }

  std::optional<GeometryIn> from_wkb(const std::string &bytes, const SpatialRef &sr) {
    return from_shape(kAnyFromWkb, bytes, sr);
  }

  static std::string shown(const char *format, const std::string &written) {
    return format[0] == 't' ? written : hex(written);
  }

  // One entry point over one stored geometry; `w` holds the words of the
  // input, `x` its extra argument.
  void consume(uint8_t which, const GeometryIn &g, const SpatialRef &sr, const uint32_t *w, double x) {
    static const char *const kOne[] = {"AsText",   "AsBinary",    "GetShape", "Verify",    "IsSimple",
                                       "GetFeature", "Envelope",  "IsClosed", "GetNumValue", "CoordDim",
                                       "GetDimType", "Geom_Operation"};
    const std::string name = kOne[which % std::size(kOne)];
    Call call(session, name);
    if (name == "AsText") {
      set_ref(call, "sr", sr);
      call.geometry("g", g).indicator("text_ind", 0);
    } else if (name == "AsBinary") {
      set_ref(call, "sr", sr);
      call.number("entity", g.entity).number("numpts", g.numpts).lob("points", g.points)
          .indicator("points_ind", g.points_null ? -1 : 0).indicator("wkb_ind", 0);
    } else if (name == "GetShape") {
      call.number("entity", g.entity).number("numpts", g.numpts).lob("points", g.points)
          .indicator("points_ind", g.points_null ? -1 : 0);
      set_ref(call, "sr", sr);
    } else if (name == "CoordDim" || name == "GetDimType") {
      call.lob("points", g.points).indicator("points_ind", g.points_null ? -1 : 0);
    } else {
      set_ref(call, "sr", sr);
      call.geometry("g", g);
      if (name == "Verify" || name == "Envelope" || name == "Geom_Operation") call.indicator("out.points_ind", 0);
      if (name == "IsClosed") call.number("check_ring", w[4] & 1);
      if (name == "GetNumValue") call.number("code", w[4] % 40);
      if (name == "Geom_Operation") {
        const int code = 15 + int(w[4] % 17);
        call.number("operation", code);
        if (code == 16 && std::isfinite(x) && std::fabs(x) < 1e6)
          call.real("extra", x);
        else
          call.number("extra", int32_t(w[5]));
      }
    }
    invoke(call, name);
    // A geometry an entry point built is a stored geometry like any other.
    if ((name == "Verify" || name == "Geom_Operation" || name == "Envelope") && call.raised().empty()) {
      const auto out = stored_out(call, "out");
      if (out && out->numpts > 0) write_back(*out, sr);
    }
  }

  // Two stored geometries into a relation, an overlay or a search of
  // candidates (the second geometry and the first, with the count the words
  // claim).
  void pair(uint8_t which, const GeometryIn &a, const GeometryIn &b, const SpatialRef &sr, const uint32_t *w,
            const std::string &matrix) {
    static const char *const kTwo[] = {"SpatialRelations2", "Spatial_Operations2", "SpatialRelations1",
                                       "Spatial_Operations1", "Test_Features", "Test_Features2"};
    const std::string name = kTwo[which % std::size(kTwo)];
    const bool relation = name.rfind("SpatialRelations", 0) == 0;
    const bool search = name.rfind("Test_Features", 0) == 0;
    Call call(session, name);
    if (search) {
      call.number("relation", 1 + w[4] % 12);
      set_ref(call, "sr", sr);
      if (name == "Test_Features2") set_ref(call, "sr2", sr);
      call.number("q.numpts", a.numpts).number("q.entity", a.entity).real("q.minx", 0).real("q.miny", 0)
          .real("q.maxx", 10).real("q.maxy", 10).lob("q.points", a.points).indicator("q.points_ind", 0);
      if (w[6] & 1)
        call.real("distance", double(w[6] >> 1 & 0xFFFF) / 64).indicator("distance_ind", 0);
      else
        call.indicator("distance_ind", -1);
      const int64_t claimed = (w[5] & 1) ? int64_t(int32_t(w[5]) >> 1) : 2;
      call.number("candidates", claimed).numbers("entities", {b.entity, a.entity})
          .numbers("numpts", {b.numpts, a.numpts}).blobs("points", {b.points, a.points}).numbers("rids", {1, 2});
    } else {
      if (name.back() == '1') {
        set_ref(call, "sr1", sr);
        set_ref(call, "sr2", sr);
      } else {
        set_ref(call, "sr", sr);
      }
      call.geometry("g1", a).geometry("g2", b);
      if (relation)
        call.number("relation", 1 + w[4] % 12).text("matrix", matrix).indicator("matrix_ind", 0);
      else
        call.number("operation", 28 + w[4] % 5).indicator("out.points_ind", 0);
    }
    invoke(call, name);
    if (!relation && !search && call.raised().empty()) {
      const auto out = stored_out(call, "out");
      if (out && out->numpts > 0) write_back(*out, sr);
    }
  }
};

// The database keeps a session over many calls, and a session's context
// (buffers sized for the geometries it met) lives as long as it does. A
// session is begun afresh every kInputsPerSession inputs: what it keeps
// between inputs stays within the allowance of the largest input it met,
// and when it ends it leaves nothing.
constexpr int kInputsPerSession = 64;

struct Sessions {
  std::optional<Session> session;
  int inputs = 0;
  size_t largest = 0;
  long long fresh = 0;  // session bytes once its context is made

  void begin() {
    session.emplace();
    inputs = 0;
    largest = 0;
    // The context is made by the session's first call.
    Call call(*session, "GeometryFromText");
    call.lob("text", "POINT (0 0)").indicator("text_ind", 0).number("out.entity", 0).indicator("out.points_ind", 0);
    call.spatial_ref("sr", hxtest::plainRef());
    check(call.invoke(library()) && call.raised().empty(), "a fresh session cannot read a point");
    fresh = hxp_memory_live(OCI_DURATION_SESSION).bytes;
  }

  void after_input() {
    const long long kept = hxp_memory_live(OCI_DURATION_SESSION).bytes;
    check(kept - fresh <= memory_allowance(largest), "a session kept more memory than its inputs allow",
          kept - fresh, (long long)largest);
    if (++inputs < kInputsPerSession) return;
    session.reset();
    check(hxp_memory_live(OCI_DURATION_SESSION).blocks == 0, "session memory outlived its session",
          hxp_memory_live(OCI_DURATION_SESSION).blocks);
  }
};

Sessions &current_session(size_t input_size) {
  static Sessions s;
  if (!s.session) s.begin();
  s.largest = std::max(s.largest, input_size);
  return s;
}

enum Road : uint8_t {
  kText,       // text read, then one entry point over it
  kBinary,     // shape binary or well-known binary read, then one entry point
  kStored,     // the payload as a stored BLOB with the words' count and entity
  kAltered,    // text read, then its BLOB and count altered by the words
  kPair,       // two texts read, then a relation or an overlay
  kXml,        // the payload as an XML BLOB
  kReference,  // a spatial reference of the input's values and description
  kRoads
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
  if (size > (1u << 20)) return 0;
  library();
  hxp_fault_clear();
  Input in(data, size);
  const uint8_t road = in.byte() % kRoads;
  const uint8_t which = in.byte();
  uint32_t w[8];
  for (uint32_t &v : w) v = in.word();
  double reals[7];
  for (double &v : reals) v = in.real();
  const auto parts = parts_of(in.rest());
  const SpatialRef plain = hxtest::plainRef();

  const long long process_before = hxp_memory_live(OCI_DURATION_PROCESS).bytes;
  Sessions &sessions = current_session(size);
  {
    Session &session = *sessions.session;
    Run run{session, size};
    switch (road) {
      case kText:
        if (const auto g = run.from_text(parts[0], plain)) {
          run.write_back(*g, plain);
          run.consume(which, *g, plain, w, reals[0]);
        }
        break;
      case kBinary:
        if (const auto g = run.from_shape(1 + int(w[0] % 14), parts[0], plain)) {
          run.write_back(*g, plain);
          run.consume(which, *g, plain, w, reals[0]);
        }
        break;
      case kStored: {
        const GeometryIn g{int32_t(w[0]), int32_t(w[1]), parts[0], (w[2] & 1) != 0};
        run.consume(which, g, plain, w, reals[0]);
        break;
      }
      case kAltered:
        if (auto g = run.from_text(parts[0], plain)) {
          // Up to three bytes of the BLOB replaced, then the count moved.
          for (int k = 0; k < 3 && !g->points.empty(); ++k) {
            const uint32_t patch = w[k];
            if ((patch >> 24) == 0) continue;
            g->points[(patch & 0xFFFF) % g->points.size()] = char(patch >> 16);
          }
          g->numpts += int32_t(w[3]) >> 8;
          run.consume(which, *g, plain, w, reals[0]);
        }
        break;
      case kPair: {
        const auto a = run.from_text(parts[0], plain);
        const auto b = run.from_text(parts.size() > 1 ? parts[1] : parts[0], plain);
        if (a && b) run.pair(which, *a, *b, plain, w, parts.size() > 2 ? parts[2] : "T*F**FFF*");
        break;
      }
      case kXml: {
        Call call(session, "MOXXML_To_Text");
        call.lob("xml", parts[0]).indicator("xml_ind", 0).indicator("text_ind", 0);
        run.invoke(call, "MOXXML_To_Text");
        break;
      }
      case kReference: {
        SpatialRef sr;
        if ((w[0] & 1) == 0) sr.srid = int32_t(w[1]);
        else sr.srid.reset();
        sr.false_x = reals[0], sr.false_y = reals[1], sr.xy_units = reals[2];
        sr.false_z = reals[3], sr.z_units = reals[4], sr.false_m = reals[5], sr.m_units = reals[6];
        if (parts.size() > 1) sr.description = parts[1].substr(0, parts[1].find('\0'));
        sr.description_null = (w[0] & 2) != 0;
        if (const auto g = run.from_text(parts[0], sr)) {
          run.consume(which, *g, sr, w, reals[0]);
          // The same geometry moved into the plain reference and back.
          Call call(session, "Transform");
          call.number("code", int32_t(w[2] % 4)).number("numpts", g->numpts).number("entity", g->entity);
          call.lob("points", g->points).indicator("points_ind", 0).indicator("out.points_ind", 0);
          set_ref(call, "sr1", sr);
          SpatialRef to = plain;
          if (parts.size() > 2) to.description = parts[2].substr(0, parts[2].find('\0'));
          set_ref(call, "sr2", to);
          run.invoke(call, "Transform");
        }
        break;
      }
    }
  }
  sessions.after_input();
  const long long process_grown = hxp_memory_live(OCI_DURATION_PROCESS).bytes - process_before;
  check(process_grown <= 64 * (long long)size + (64 << 10), "process memory grew past what the input justifies",
        process_grown, (long long)size);
  check(hxp_memory_bad_frees() == 0, "a block freed that was not live", hxp_memory_bad_frees());
  return 0;
}
