/*
 * Turns named test arguments into the machine words an entry point of the loaded library takes,
 * makes the call and reads back what it left. A Call builds one slot per argument of its table
 * row, in the same order; the setters fill slots by name, invoke() passes them behind a fresh call
 * context, and the out_ methods read the same slots afterwards. The Session and the table row are
 * held by reference and must outlive the Call. Errors raised by the last call decide whether
 * out-arguments are shown. sweep_faults repeats a whole scenario with one service call failing at
 * a time.
 */
#include "agent.h"

#include <dlfcn.h>

#include <stdexcept>

#include "invoke.h"

namespace hxagent {

// Storage for one argument; kind selects the members in use. lob and coll own their objects.
// lob_out and coll_out start as equal pointers whose addresses invoke() passes, so an entry point
// that overwrites the outer pointer does not change what the destructor frees.
struct Call::Slot {
  ArgKind kind = ArgKind::Unread;
  OCINumber number{};
  bool null_pointer = false;
  std::string text;
  short indicator = 0;
  int integer = 0;
  OCILobLocator *lob = nullptr;
  OCILobLocator *lob_out = nullptr;  // the locator pointer an out-argument designates
  OCIColl *coll = nullptr;
  OCIColl *coll_out = nullptr;
};

Library::Library(const std::string &path) {
  // RTLD_NOW binds all functions at load, so an unresolved one shows up here in error() and not in
  // the middle of a call.
  handle_ = dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
  if (handle_ == nullptr) error_ = dlerror();
}

Library::~Library() {
  if (handle_ != nullptr) dlclose(handle_);
}

void *Library::symbol(const std::string &name) const {
  if (handle_ == nullptr) return nullptr;
  const auto known = resolved_.find(name);
  if (known != resolved_.end()) return known->second;
  // A missing symbol is stored as null too, so asking for it again does not search again.
  return resolved_[name] = dlsym(handle_, name.c_str());
}

Session::Session(const char *charset) : session_(hxp_session_begin(charset)) {
  // Throwing here means the destructor does not run, so no null session is ended.
  if (session_ == nullptr) throw std::out_of_range(std::string("unknown character set ") + charset);
}

Session::~Session() { hxp_session_end(session_); }

namespace {

const EntryPoint &entry_named(std::string_view name) {
  const EntryPoint *entry = find_entry_point(name);
  if (entry == nullptr) throw std::out_of_range("no entry point " + std::string(name));
  return *entry;
}

}  // namespace

Call::Call(Session &session, std::string_view entry_name)
    : Call(session, entry_named(entry_name)) {}

Call::Call(Session &session, const EntryPoint &entry) : session_(session), entry_(entry) {
  // invoke() passes addresses that lie inside the slots, so slots_ must not grow after this
  // constructor.
  slots_.reserve(entry.args.size());
  for (const ArgSpec &a : entry.args) {
    Slot s;
    s.kind = a.kind;
    switch (a.kind) {
      case ArgKind::IndicatorOut:
        // Neither OCI_IND_NOTNULL (0) nor OCI_IND_NULL (-1), so an indicator left alone can be
        // told from one written.
        s.indicator = kIndicatorUntouched;
        break;
      case ArgKind::Blob:
        s.lob = hxp_lob_create(HXP_BLOB);
        break;
      case ArgKind::Clob:
        s.lob = hxp_lob_create(HXP_CLOB);
        break;
      case ArgKind::BlobOut:
        s.lob = s.lob_out = hxp_lob_create(HXP_BLOB);
        break;
      case ArgKind::ClobOut:
        s.lob = s.lob_out = hxp_lob_create(HXP_CLOB);
        break;
      case ArgKind::NumberList:
        s.coll = hxp_coll_create(HXP_COLL_NUMBER);
        break;
      case ArgKind::BlobList:
        s.coll = hxp_coll_create(HXP_COLL_LOB);
        break;
      case ArgKind::NumberListOut:
        s.coll = s.coll_out = hxp_coll_create(HXP_COLL_NUMBER);
        break;
      default:
        break;
    }
    slots_.push_back(std::move(s));
  }
}

// The _out pointers are not freed: while they equal lob and coll, that would release the same
// object twice.
Call::~Call() {
  for (Slot &s : slots_) {
    hxp_lob_free(s.lob);
    hxp_coll_free(s.coll);
  }
}

Call::Slot &Call::slot(const std::string &name, std::initializer_list<ArgKind> kinds) {
  return const_cast<Slot &>(static_cast<const Call *>(this)->slot(name, kinds));
}

// Finds the argument by name first and then checks its kind, so a wrong kind throws at once. The
// index serves both lists because the constructor adds one slot per ArgSpec in order.
const Call::Slot &Call::slot(const std::string &name, std::initializer_list<ArgKind> kinds) const {
  for (std::size_t i = 0; i < entry_.args.size(); ++i) {
    if (entry_.args[i].name != name) continue;
    for (ArgKind k : kinds)
      if (k == slots_[i].kind) return slots_[i];
    throw std::out_of_range(entry_.name + ": argument " + name + " is not of the kind used");
  }
  throw std::out_of_range(entry_.name + ": no argument " + name);
}

Call &Call::number(const std::string &name, std::int64_t value) {
  Slot &s = slot(name, {ArgKind::Number, ArgKind::NumberOut});
  hxp_number_set_int64(&s.number, value);
  // A later value takes back an earlier null_pointer().
  s.null_pointer = false;
  return *this;
}

Call &Call::real(const std::string &name, double value) {
  Slot &s = slot(name, {ArgKind::Number, ArgKind::NumberOut});
  if (hxp_number_set_real(&s.number, value) != 0)
    throw std::out_of_range(name + ": a value the database cannot hold");
  s.null_pointer = false;
  return *this;
}

Call &Call::null_pointer(const std::string &name) {
  // Out-LOBs are not accepted, since invoke() passes the address of lob_out and has no null form
  // for it.
  slot(name, {ArgKind::Number, ArgKind::NumberOut, ArgKind::Blob, ArgKind::Clob}).null_pointer =
      true;
  return *this;
}

Call &Call::text(const std::string &name, std::string value) {
  slot(name, {ArgKind::Text}).text = std::move(value);
  return *this;
}

Call &Call::indicator(const std::string &name, short value) {
  // Presetting an IndicatorOut replaces kIndicatorUntouched; out_indicator() then gives this value
  // if the entry point writes nothing.
  slot(name, {ArgKind::Indicator, ArgKind::IndicatorOut}).indicator = value;
  return *this;
}

Call &Call::integer(const std::string &name, int value) {
  slot(name, {ArgKind::Integer}).integer = value;
  return *this;
}

Call &Call::lob(const std::string &name, std::string_view contents) {
  Slot &s = slot(name, {ArgKind::Blob, ArgKind::Clob, ArgKind::BlobOut, ArgKind::ClobOut});
  if (hxp_lob_set(s.lob, contents.data(), contents.size()) != 0)
    throw std::out_of_range(name + ": CLOB contents are not UTF-8");
  return *this;
}

// Appends, so a second call for the same name lengthens the list instead of replacing it.
Call &Call::numbers(const std::string &name, const std::vector<std::int64_t> &values) {
  Slot &s = slot(name, {ArgKind::NumberList});
  for (std::int64_t v : values) {
    OCINumber n;
    hxp_number_set_int64(&n, v);
    hxp_coll_append_number(s.coll, &n, OCI_IND_NOTNULL);
  }
  return *this;
}

Call &Call::blobs(const std::string &name, const std::vector<std::string> &contents) {
  Slot &s = slot(name, {ArgKind::BlobList});
  for (const std::string &c : contents) {
    OCILobLocator *lob = hxp_lob_create(HXP_BLOB);
    hxp_lob_set(lob, c.data(), c.size());
    hxp_coll_append_lob(s.coll, lob, OCI_IND_NOTNULL);
    hxp_lob_free(lob);
  }
  return *this;
}

// Sets ten of the block's eleven arguments; "unread" keeps its zeroed number. With
// description_null the text is still passed, and the indicator alone marks it as null.
Call &Call::spatial_ref(const std::string &p, const SpatialRef &ref) {
  if (ref.srid)
    number(p + ".srid", *ref.srid);
  else
    null_pointer(p + ".srid");
  real(p + ".false_x", ref.false_x)
      .real(p + ".false_y", ref.false_y)
      .real(p + ".xy_units", ref.xy_units);
  real(p + ".false_z", ref.false_z).real(p + ".z_units", ref.z_units);
  real(p + ".false_m", ref.false_m).real(p + ".m_units", ref.m_units);
  text(p + ".description", ref.description);
  return indicator(p + ".description_ind", ref.description_null ? OCI_IND_NULL : OCI_IND_NOTNULL);
}

// Also fits rows that spell these four names out singly, such as "q.numpts" and "q.points_ind" in
// Test_Features.
Call &Call::geometry(const std::string &p, const GeometryIn &g) {
  number(p + ".numpts", g.numpts).number(p + ".entity", g.entity).lob(p + ".points", g.points);
  return indicator(p + ".points_ind", g.points_null ? OCI_IND_NULL : OCI_IND_NOTNULL);
}

bool Call::invoke(const Library &library) {
  void *function = library.symbol(entry_.name);
  // Checked before the context is opened, so a false return leaves no call open. The extra word is
  // the context.
  if (function == nullptr || slots_.size() + 1 > kMaxArguments) return false;
  OCIExtProcContext *context = hxp_call_begin(session_.raw());
  if (context == nullptr) throw std::logic_error("a call of this session is still open");
  std::vector<std::uintptr_t> words;
  words.reserve(slots_.size() + 1);
  words.push_back(reinterpret_cast<std::uintptr_t>(context));
  auto pointer = [](const void *p) { return reinterpret_cast<std::uintptr_t>(p); };
  for (Slot &s : slots_) {
    switch (s.kind) {
      case ArgKind::Number:
      case ArgKind::NumberOut:
      case ArgKind::Unread:
        words.push_back(s.null_pointer ? 0 : pointer(&s.number));
        break;
      case ArgKind::Text:
        words.push_back(pointer(s.text.c_str()));
        break;
      // Values narrower than a word travel sign-extended.
      case ArgKind::Indicator:
        // OCI_IND_NULL, -1, thus fills the word with one bits instead of giving 0xFFFF.
        words.push_back(std::uintptr_t(std::intptr_t(s.indicator)));
        break;
      case ArgKind::IndicatorOut:
        words.push_back(pointer(&s.indicator));
        break;
      case ArgKind::Integer:
        words.push_back(std::uintptr_t(std::intptr_t(s.integer)));
        break;
      case ArgKind::Blob:
      case ArgKind::Clob:
        words.push_back(s.null_pointer ? 0 : pointer(s.lob));
        break;
      case ArgKind::BlobOut:
      case ArgKind::ClobOut:
        words.push_back(pointer(&s.lob_out));
        break;
      case ArgKind::NumberList:
      case ArgKind::BlobList:
        words.push_back(pointer(s.coll));
        break;
      case ArgKind::NumberListOut:
        words.push_back(pointer(&s.coll_out));
        break;
    }
  }
  std::uintptr_t result =
      invoke_function(function, words.data(), words.size(), entry_.returns == Returns::Number);
  // The number may live in the call's memory: it is taken before the call ends.
  returned_.reset();
  if (const auto *number = reinterpret_cast<const OCINumber *>(result); number != nullptr)
    returned_ = *number;
  // Errors are replaced at each invoke(), but the slots are not reset: numbers, indicators, LOBs
  // and lists left by one call are still there for the next.
  raised_.clear();
  for (int i = 0; i < hxp_call_raised_count(context); ++i)
    raised_.push_back({hxp_call_raised_number(context, i), hxp_call_raised_text(context, i)});
  hxp_call_end(context);
  return true;
}

namespace {

bool is_out(ArgKind kind) {
  switch (kind) {
    case ArgKind::NumberOut:
    case ArgKind::IndicatorOut:
    case ArgKind::BlobOut:
    case ArgKind::ClobOut:
    case ArgKind::NumberListOut:
      return true;
    default:
      return false;
  }
}

}  // namespace

// The name and kind are checked even after an error, so a misspelt name throws instead of reading
// as not set. Plain inputs stay readable either way.
const Call::Slot *Call::assigned(const std::string &name,
                                 std::initializer_list<ArgKind> kinds) const {
  const Slot &s = slot(name, kinds);
  return raised_.empty() || !is_out(s.kind) ? &s : nullptr;
}

hxp_number_value Call::out_number(const std::string &name) const {
  const Slot *s = assigned(name, {ArgKind::NumberOut, ArgKind::Number});
  return s ? hxp_number_get(&s->number) : hxp_number_value{HXP_NUMBER_UNSET, 0, 0, 0.0};
}

std::optional<std::int64_t> as_integer(const hxp_number_value &v) {
  if (v.kind != HXP_NUMBER_INTEGER) return std::nullopt;
  constexpr std::uint64_t kLimit = std::uint64_t(1) << 63;
  // The negative side reaches one further: magnitude 2^63 is accepted with a sign, as the smallest
  // int64, and refused without.
  if (v.negative ? v.magnitude > kLimit : v.magnitude >= kLimit) return std::nullopt;
  // Negates in unsigned arithmetic, which cannot overflow: 5 becomes 0xFFFFFFFFFFFFFFFB, that is
  // -5, and 2^63 stays itself and converts to the smallest int64.
  return v.negative ? std::int64_t(~v.magnitude + 1) : std::int64_t(v.magnitude);
}

std::optional<std::int64_t> Call::out_integer(const std::string &name) const {
  return as_integer(out_number(name));
}

std::optional<double> Call::out_real(const std::string &name) const {
  hxp_number_value v = out_number(name);
  if (v.kind != HXP_NUMBER_INTEGER && v.kind != HXP_NUMBER_REAL) return std::nullopt;
  return v.real;
}

short Call::out_indicator(const std::string &name) const {
  const Slot *s = assigned(name, {ArgKind::IndicatorOut, ArgKind::Indicator});
  return s ? s->indicator : kIndicatorUntouched;
}

std::string Call::out_lob(const std::string &name) const {
  const Slot *s =
      assigned(name, {ArgKind::BlobOut, ArgKind::ClobOut, ArgKind::Blob, ArgKind::Clob});
  if (s == nullptr) return {};
  const void *data = hxp_lob_data(s->lob);
  // Built from pointer and size, since a BLOB may hold zero bytes.
  return std::string(static_cast<const char *>(data), hxp_lob_size(s->lob));
}

std::vector<hxp_number_value> Call::out_list(const std::string &name) const {
  const Slot *s = assigned(name, {ArgKind::NumberListOut, ArgKind::NumberList});
  std::vector<hxp_number_value> out;
  for (std::size_t i = 0; s != nullptr && i < hxp_coll_size(s->coll); ++i)
    out.push_back(hxp_number_get(hxp_coll_number(s->coll, i, nullptr)));
  return out;
}

// If the clean run makes 3 calls of one service and 2 of another, sweeping both gives 5 faulty
// runs. `run` must repeat the same work each time, as the counts come from the first run alone.
long long sweep_faults(const std::function<void(const std::optional<Fault> &)> &run,
                       std::initializer_list<hxp_service> services) {
  // A fault still armed from earlier would spoil the counting run.
  hxp_fault_clear();
  long long before[HXP_SVC_COUNT];
  for (int s = 0; s < HXP_SVC_COUNT; ++s) before[s] = hxp_service_calls(hxp_service(s));
  run(std::nullopt);
  long long made[HXP_SVC_COUNT];
  // The counters run on across runs, so the difference is taken: 10 before and 13 after means 3
  // calls.
  for (int s = 0; s < HXP_SVC_COUNT; ++s) made[s] = hxp_service_calls(hxp_service(s)) - before[s];
  std::vector<hxp_service> chosen(services);
  if (chosen.empty())
    for (int s = 0; s < HXP_SVC_COUNT; ++s) chosen.push_back(hxp_service(s));
  long long runs = 0;
  for (hxp_service s : chosen) {
    for (long long n = 1; n <= made[s]; ++n, ++runs) {
      hxp_fault_arm(s, n);
      run(Fault{s, n});
      hxp_fault_clear();
    }
  }
  return runs;
}

Accounting Accounting::now() {
  // Filled by position, so the order must follow the struct; the last three share a type, and a
  // swap would compile.
  return {hxp_memory_live(OCI_DURATION_PROCESS),
          hxp_memory_live(OCI_DURATION_SESSION),
          hxp_memory_live(OCI_DURATION_CALL),
          hxp_memory_bad_frees(),
          hxp_iterators_live(),
          hxp_lobs_live()};
}

}  // namespace hxagent
