// The demo agent: loads libhxspatial.so through the agent harness, as the
// database's external-procedure agent does, and reports which entry points
// the library offers. Where the version probe exists it is called in a
// session of the stand-in services and its answer shown.
#include <cstdio>

#include "agent.h"

int main(int argc, char **argv) {
  const char *path = argc > 1 ? argv[1] : "libhxspatial.so";
  hxagent::Library library(path);
  if (!library.loaded()) {
    std::fprintf(stderr, "hxdemo: cannot load %s: %s\n", path, library.error().c_str());
    return 1;
  }
  std::printf("loaded %s\n", path);
  int available = 0;
  for (const hxagent::EntryPoint &entry : hxagent::entry_points()) {
    bool present = library.symbol(entry.name) != nullptr;
    available += present;
    std::printf("  %-20s %2zu arguments  %s\n", entry.name.c_str(), entry.args.size() + 1,
                present ? "available" : "not yet built");
  }
  std::printf("%d of %zu entry points available\n", available, hxagent::entry_points().size());

  if (library.symbol("getVersion") != nullptr) {
    hxagent::Session session;
    hxagent::Call call(session, "getVersion");
    call.integer("n", 0).invoke(library);
    hxp_number_value v = call.returned() ? hxp_number_get(call.returned()) : hxp_number_value{};
    if (!call.raised().empty())
      std::printf("getVersion raised %d: %s\n", call.raised()[0].number,
                  call.raised()[0].text.c_str());
    else if (auto version = hxagent::as_integer(v))
      std::printf("getVersion(0) = %lld (indicator %d)\n", static_cast<long long>(*version),
                  call.out_indicator("ind"));
    else
      std::printf("getVersion(0) returned no number\n");
  }
  return 0;
}
