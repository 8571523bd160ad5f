// The demo agent: loads libhxspatial.so as the database's external-procedure
// agent does and reports which entry points of the main road it offers.
#include <dlfcn.h>

#include <cstdio>

namespace {
const char *const kEntryPoints[] = {
    "getVersion", "GeometryFromText", "AsText", "AsBinary", "GeomFromShape", "GetShape",
    "SpatialRelations2", "Spatial_Operations2", "Geom_Operation", "Transform",
};
}  // namespace

int main(int argc, char **argv) {
  const char *path = argc > 1 ? argv[1] : "libhxspatial.so";
  void *lib = dlopen(path, RTLD_NOW | RTLD_LOCAL);
  if (lib == nullptr) {
    std::fprintf(stderr, "hxdemo: cannot load %s: %s\n", path, dlerror());
    return 1;
  }
  std::printf("loaded %s\n", path);
  for (const char *name : kEntryPoints)
    std::printf("  %-20s %s\n", name, dlsym(lib, name) ? "available" : "not yet built");
  dlclose(lib);
  return 0;
}
