// The agent harness: loads libhxspatial.so as the database's
// external-procedure agent does and calls its entry points by name, within
// sessions of the stand-in services, with the arguments each entry point's
// row of the table describes. After a call it exposes the out-values,
// indicators, LOB and collection contents, and the application errors
// raised. For tests and the demo only.
#pragma once

#include <cstdint>
#include <functional>
#include <initializer_list>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "hxp_standin.h"

namespace hxagent {

// How the agent passes one argument.
enum class ArgKind : std::uint8_t {
  Number,         // OCINumber* read by the entry point
  NumberOut,      // OCINumber* the entry point writes (OUT or IN OUT)
  Text,           // char*
  Indicator,      // short, by value
  IndicatorOut,   // short*
  Integer,        // int, by value
  Blob,           // OCILobLocator*
  Clob,           // OCILobLocator*
  BlobOut,        // OCILobLocator** of an empty BLOB
  ClobOut,        // OCILobLocator** of an empty CLOB
  NumberList,     // OCIColl* of numbers
  BlobList,       // OCIColl* of BLOB locators
  NumberListOut,  // OCIColl** of an empty collection of numbers
  Unread,         // a value the entry point never reads: an unset number
};

// Argument blocks the entry points share, expanded under a prefix:
// SpatialRef (11) "p.srid", "p.false_x", "p.false_y", "p.xy_units",
//   "p.false_z", "p.z_units", "p.false_m", "p.m_units", "p.description",
//   "p.description_ind", "p.unread";
// GeometryIn (4) "p.numpts", "p.entity", "p.points", "p.points_ind";
// GeometryOut (19) "p.numpts", "p.numpts_ind", "p.entity", "p.minx",
//   "p.miny", "p.maxx", "p.maxy", "p.minz", "p.minz_ind", "p.maxz",
//   "p.maxz_ind", "p.minm", "p.minm_ind", "p.maxm", "p.maxm_ind", "p.area",
//   "p.len", "p.points", "p.points_ind";
// GeometryOutNoCountIndicator (18): GeometryOut without "p.numpts_ind".
enum class Block : std::uint8_t {
  None,
  SpatialRef,
  GeometryIn,
  GeometryOut,
  GeometryOutNoCountIndicator
};

enum class Returns : std::uint8_t { Nothing, Number };

// One item of an argument list: a single argument or a block.
struct Item {
  const char *name;
  ArgKind kind = ArgKind::Unread;
  Block block = Block::None;
};
constexpr Item arg(const char *name, ArgKind kind) { return Item{name, kind, Block::None}; }
constexpr Item block(const char *prefix, Block b) { return Item{prefix, ArgKind::Unread, b}; }

struct ArgSpec {
  std::string name;
  ArgKind kind;
};

// An entry point's argument list after the call context, expanded.
struct EntryPoint {
  std::string name;
  Returns returns = Returns::Nothing;
  std::vector<ArgSpec> args;
};

EntryPoint make_entry_point(std::string name, Returns returns, std::initializer_list<Item> items);

// The entry points of libhxspatial.so, one row each.
std::span<const EntryPoint> entry_points();
const EntryPoint *find_entry_point(std::string_view name);

// A library the agent loaded.
class Library {
 public:
  explicit Library(const std::string &path);
  ~Library();
  Library(const Library &) = delete;
  Library &operator=(const Library &) = delete;
  bool loaded() const { return handle_ != nullptr; }
  const std::string &error() const { return error_; }
  void *symbol(const std::string &name) const;

 private:
  void *handle_ = nullptr;
  std::string error_;
  // Entry points resolved once, as the database's agent keeps them.
  mutable std::unordered_map<std::string, void *> resolved_;
};

// A database session of the stand-in.
class Session {
 public:
  explicit Session(const char *charset = "AL32UTF8");
  ~Session();
  Session(const Session &) = delete;
  Session &operator=(const Session &) = delete;
  hxp_session *raw() const { return session_; }
  // Context values filed (successful OCIContextSetValue calls) so far.
  long long values_set() const { return hxp_session_values_set(session_); }

 private:
  hxp_session *session_;
};

struct RaisedError {
  int number;
  std::string text;
};

// One spatial reference as the database passes it; no srid passes a NULL
// srid argument.
struct SpatialRef {
  std::optional<std::int64_t> srid = 0;
  double false_x = 0, false_y = 0, xy_units = 1;
  double false_z = 0, z_units = 1;
  double false_m = 0, m_units = 1;
  std::string description;
  bool description_null = false;
};

struct GeometryIn {
  std::int64_t numpts = 0;
  std::int64_t entity = 0;
  std::string points;
  bool points_null = false;
};

// What an out-indicator holds when the entry point did not write it.
inline constexpr short kIndicatorUntouched = 0x5A5A;

// One call of an entry point. Inputs are set by argument name before
// invoke(); throws std::out_of_range for a name or kind the list lacks.
class Call {
 public:
  Call(Session &session, const EntryPoint &entry);
  Call(Session &session, std::string_view entry_name);
  ~Call();
  Call(const Call &) = delete;
  Call &operator=(const Call &) = delete;

  Call &number(const std::string &name, std::int64_t value);
  Call &real(const std::string &name, double value);
  Call &null_pointer(const std::string &name);  // a NULL number or locator
  Call &text(const std::string &name, std::string value);
  Call &indicator(const std::string &name, short value);
  Call &integer(const std::string &name, int value);
  Call &lob(const std::string &name, std::string_view contents);  // CLOB: UTF-8
  Call &numbers(const std::string &name, const std::vector<std::int64_t> &values);
  Call &blobs(const std::string &name, const std::vector<std::string> &contents);
  Call &spatial_ref(const std::string &prefix, const SpatialRef &ref);
  Call &geometry(const std::string &prefix, const GeometryIn &geometry);

  // Calls the entry point in its own call context; false (and nothing
  // called) when the library does not export it.
  bool invoke(const Library &library);

  // Values after the call. When the call raised an application error the
  // database assigns no OUT or IN OUT argument: every out-argument then reads
  // as not set (an unset number, no integer or real, kIndicatorUntouched, an
  // empty LOB or list), whatever the entry point wrote.
  hxp_number_value out_number(const std::string &name) const;
  std::optional<std::int64_t> out_integer(const std::string &name) const;
  std::optional<double> out_real(const std::string &name) const;
  short out_indicator(const std::string &name) const;
  std::string out_lob(const std::string &name) const;
  std::vector<hxp_number_value> out_list(const std::string &name) const;
  // The number an entry point of Returns::Number returned, copied before the
  // call's memory was released (NULL for none).
  const OCINumber *returned() const { return returned_ ? &*returned_ : nullptr; }
  const std::vector<RaisedError> &raised() const { return raised_; }

 private:
  struct Slot;
  Slot &slot(const std::string &name, std::initializer_list<ArgKind> kinds);
  const Slot &slot(const std::string &name, std::initializer_list<ArgKind> kinds) const;

  // The out-argument's slot, or NULL when the call raised an error and the
  // argument is OUT or IN OUT.
  const Slot *assigned(const std::string &name, std::initializer_list<ArgKind> kinds) const;

  Session &session_;
  const EntryPoint &entry_;
  std::vector<Slot> slots_;
  std::optional<OCINumber> returned_;
  std::vector<RaisedError> raised_;
};

// Integer value of a number, when it holds one that fits 64 bits signed.
std::optional<std::int64_t> as_integer(const hxp_number_value &value);

// One injected fault: the nth call of a service fails.
struct Fault {
  hxp_service service;
  long long nth;
};

// Runs `run` without a fault to count the service calls it makes, then once
// for every service of `services` (all when empty) and every n up to that
// service's count, with the nth call failing. `run` gets the fault (none on
// the first run) and checks what the caller must show, for instance that one
// application error was raised and nothing leaked. Answers the number of
// faulty runs.
long long sweep_faults(const std::function<void(const std::optional<Fault> &)> &run,
                       std::initializer_list<hxp_service> services = {});

// Live memory and objects of the stand-in at one moment.
struct Accounting {
  hxp_memory_count process, session, call;
  long long bad_frees, iterators, lobs;
  static Accounting now();
};

}  // namespace hxagent
