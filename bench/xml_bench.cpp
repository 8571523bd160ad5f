// The XML reader beside expat alone on the same texts: sibling elements
// (10k, 40k, 100k), one element with many attributes, and about 1 MB of
// object XML. "expat" parses with element and text handlers that only
// count, which is the floor any tree-building reader stands on.
//
// Every element and attribute is a fixed record of about 1.1 KB, so 40k
// siblings take 44 MB of tree. Freed, the heap gives those pages back and
// the next load faults them in again; the rows named "kept_heap" run after
// the others with the allocator told to keep freed memory, as the heap of a
// long-running agent does, and show the reader's own cost.
#include <benchmark/benchmark.h>
#include <expat.h>
#include <malloc.h>

#include <string>

#include "qv_generic.h"
#include "qv_xml.h"

namespace {

// Empty siblings, and siblings with an attribute and a text each.
std::string siblings(int n, bool filled) {
  std::string text = "<R>";
  for (int i = 0; i < n; ++i) text += filled ? "<I a=\"" + std::to_string(i) + "\">x</I>" : std::string("<I/>");
  return text + "</R>";
}

std::string attributes(int n) {
  std::string text = "<R";
  for (int i = 0; i < n; ++i) text += " a" + std::to_string(i) + "=\"1\"";
  return text + "/>";
}

// About 1 MB: the XML of a projected system, repeated under one root.
std::string megabyte() {
  void *object = qv_object_from_string(
      "PROJCS[\"NAD_1983_UTM_Zone_10N\",GEOGCS[\"GCS_North_American_1983\",DATUM[\"D_North_American_1983\","
      "SPHEROID[\"GRS_1980\",6378137.0,298.257222101]],PRIMEM[\"Greenwich\",0.0],UNIT[\"Degree\",0.0174532925199433]],"
      "PROJECTION[\"Transverse_Mercator\"],PARAMETER[\"False_Easting\",500000.0],PARAMETER[\"False_Northing\",0.0],"
      "PARAMETER[\"Central_Meridian\",-123.0],PARAMETER[\"Scale_Factor\",0.9996],PARAMETER[\"Latitude_Of_Origin\",0.0],"
      "UNIT[\"Meter\",1.0],AUTHORITY[\"EPSG\",26910]]");
  static char one[16384];
  qv_xml_object_to_buf(object, nullptr, 0x40 | 0x03, sizeof one, one);
  qv_object_del(object);
  std::string part(one);
  if (part.rfind("<?xml", 0) == 0) part = part.substr(part.find("?>") + 2);  // each copy without a prolog
  std::string text = "<ALL>";
  while (text.size() < (1 << 20)) text += part;
  return text + "</ALL>";
}

const std::string &input(int which, int n) {
  static std::string cache[4][3];
  const int slot = n == 10000 ? 0 : n == 40000 ? 1 : 2;
  std::string &s = cache[which][slot];
  if (s.empty()) s = which == 0 ? siblings(n, false) : which == 3 ? siblings(n, true) : which == 1 ? attributes(n) : megabyte();
  return s;
}

void XMLCALL count_start(void *data, const XML_Char *, const XML_Char **) { ++*static_cast<long *>(data); }
void XMLCALL count_end(void *data, const XML_Char *) { ++*static_cast<long *>(data); }
void XMLCALL count_text(void *data, const XML_Char *, int) { ++*static_cast<long *>(data); }

void expat_alone(benchmark::State &state, int which) {
  const std::string &text = input(which, static_cast<int>(state.range(0)));
  for (auto _ : state) {
    long events = 0;
    XML_Parser p = XML_ParserCreate(nullptr);
    XML_SetUserData(p, &events);
    XML_SetElementHandler(p, count_start, count_end);
    XML_SetCharacterDataHandler(p, count_text);
    if (XML_Parse(p, text.data(), static_cast<int>(text.size()), 1) != XML_STATUS_OK) state.SkipWithError("expat");
    XML_ParserFree(p);
    benchmark::DoNotOptimize(events);
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * text.size()));
}

void reader(benchmark::State &state, int which) {
  const std::string &text = input(which, static_cast<int>(state.range(0)));
  char message[QV_VXML_MESSAGE_SIZE];
  for (auto _ : state) {
    qv_xd *tree = qv_vxml_load_buf(text.c_str(), message);
    if (!tree) state.SkipWithError(message);
    qv_xd_free_list(tree);
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * text.size()));
}

// From its first run on, freed memory stays in the process.
void keep_heap() {
  static const bool kept = [] {
    mallopt(M_TRIM_THRESHOLD, 1 << 30);
    mallopt(M_MMAP_THRESHOLD, 1 << 30);
    return true;
  }();
  benchmark::DoNotOptimize(kept);
}

void BM_siblings_expat(benchmark::State &state) { expat_alone(state, 0); }
void BM_siblings_reader(benchmark::State &state) { reader(state, 0); }
void BM_filled_siblings_expat(benchmark::State &state) { expat_alone(state, 3); }
void BM_filled_siblings_reader(benchmark::State &state) { reader(state, 3); }
void BM_attributes_expat(benchmark::State &state) { expat_alone(state, 1); }
void BM_attributes_reader(benchmark::State &state) { reader(state, 1); }
void BM_megabyte_expat(benchmark::State &state) { expat_alone(state, 2); }
void BM_megabyte_reader(benchmark::State &state) { reader(state, 2); }

void BM_kept_heap_siblings_expat(benchmark::State &state) { keep_heap(), expat_alone(state, 0); }
void BM_kept_heap_siblings_reader(benchmark::State &state) { keep_heap(), reader(state, 0); }
void BM_kept_heap_filled_siblings_expat(benchmark::State &state) { keep_heap(), expat_alone(state, 3); }
void BM_kept_heap_filled_siblings_reader(benchmark::State &state) { keep_heap(), reader(state, 3); }
void BM_kept_heap_megabyte_expat(benchmark::State &state) { keep_heap(), expat_alone(state, 2); }
void BM_kept_heap_megabyte_reader(benchmark::State &state) { keep_heap(), reader(state, 2); }

BENCHMARK(BM_siblings_expat)->Arg(10000)->Arg(40000)->Arg(100000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_siblings_reader)->Arg(10000)->Arg(40000)->Arg(100000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_filled_siblings_expat)->Arg(10000)->Arg(40000)->Arg(100000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_filled_siblings_reader)->Arg(10000)->Arg(40000)->Arg(100000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_attributes_expat)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_attributes_reader)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_megabyte_expat)->Arg(1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_megabyte_reader)->Arg(1)->Unit(benchmark::kMillisecond);
// Registered last: they change the heap for whatever runs after them.
BENCHMARK(BM_kept_heap_siblings_expat)->Arg(10000)->Arg(40000)->Arg(100000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_kept_heap_siblings_reader)->Arg(10000)->Arg(40000)->Arg(100000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_kept_heap_filled_siblings_expat)->Arg(10000)->Arg(40000)->Arg(100000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_kept_heap_filled_siblings_reader)->Arg(10000)->Arg(40000)->Arg(100000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_kept_heap_megabyte_expat)->Arg(1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_kept_heap_megabyte_reader)->Arg(1)->Unit(benchmark::kMillisecond);

}  // namespace
