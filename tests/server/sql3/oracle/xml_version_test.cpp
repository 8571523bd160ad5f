// MOXXML_To_Text, getVersion and vorn_qfeid as the agent calls them: the
// library loaded with dlopen, calls in sessions of the stand-in services, and
// every service call of a run made to fail in turn.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>
#include <zlib.h>

#include <cstdio>
#include <fstream>
#include <iterator>
#include <optional>
#include <string>

#include "agent.h"

namespace {

using hxagent::Call;
using hxagent::Fault;
using hxagent::Session;

std::string fixture(const char *name) {
  std::ifstream in(std::string(HX_TEST_DATA) + "/xml_blob/" + name, std::ios::binary);
  EXPECT_TRUE(in) << name;
  return std::string(std::istreambuf_iterator<char>(in), {});
}

// The header's varLONG: 6 bits and the sign in the first byte, 7 after.
std::string varlong(int32_t v) {
  uint32_t a = v < 0 ? 0u - uint32_t(v) : uint32_t(v);
  std::string out(1, char((a & 0x3f) | (v < 0 ? 0x40 : 0) | (a >= 64 ? 0x80 : 0)));
  for (a >>= 6; a != 0; a >>= 7) out += char((a & 0x7f) | (a > 127 ? 0x80 : 0));
  return out;
}

// A stored XML blob: the header (length field, the rest filled) and the
// text compressed by zlib.
std::string blob(int32_t header_length, const std::string &text) {
  std::string header = varlong(header_length);
  header.resize(8, '\x5a');
  std::string z(compressBound(text.size()), '\0');
  uLongf n = z.size();
  EXPECT_EQ(compress(reinterpret_cast<Bytef *>(z.data()), &n,
                     reinterpret_cast<const Bytef *>(text.data()), text.size()),
            Z_OK);
  return header + z.substr(0, n);
}

std::string text_of(size_t n) {
  std::string t;
  while (t.size() < n) t += "<pt x=\"" + std::to_string(t.size()) + "\"/>";
  t.resize(n);
  return t;
}

class XmlVersionTest : public ::testing::Test {
 protected:
  void SetUp() override {
    hxp_fault_clear();
    ASSERT_TRUE(library.loaded()) << library.error();
  }
  void TearDown() override { hxp_fault_clear(); }

  // One MOXXML_To_Text call; the text indicator goes in as the database sets
  // it for a LOB it has allocated.
  void to_text(Call &call, const std::optional<std::string> &xml, short text_ind = 0) {
    if (xml)
      call.lob("xml", *xml).indicator("xml_ind", 0);
    else
      call.indicator("xml_ind", -1);
    call.indicator("text_ind", text_ind);
    ASSERT_TRUE(call.invoke(library));
  }

  // What the library keeps: its context's blocks (of the session) and any
  // of the process.
  static long long process_blocks() {
    return hxp_memory_live(OCI_DURATION_PROCESS).blocks + hxp_memory_live(OCI_DURATION_SESSION).blocks;
  }
  static long long process_bytes() {
    return hxp_memory_live(OCI_DURATION_PROCESS).bytes + hxp_memory_live(OCI_DURATION_SESSION).bytes;
  }

  hxagent::Library library{HX_LIBRARY_PATH};
};

// ---- getVersion ------------------------------------------------------------

TEST_F(XmlVersionTest, GetVersionAnswersOneForZeroOnly) {
  Session session;
  const struct {
    int n;
    int64_t version;
  } cases[] = {{0, 1}, {7, 0}, {-1, 0}, {1, 0}, {0, 1}};
  for (const auto &c : cases) {
    Call call(session, "getVersion");
    call.integer("n", c.n);
    ASSERT_TRUE(call.invoke(library));
    EXPECT_TRUE(call.raised().empty());
    ASSERT_NE(call.returned(), nullptr) << c.n;
    EXPECT_EQ(hxagent::as_integer(hxp_number_get(call.returned())), c.version) << c.n;
    EXPECT_EQ(call.out_indicator("ind"), 0);
  }
}

TEST_F(XmlVersionTest, GetVersionsNumberIsTheContextsOwn) {
  Session session;
  Call first(session, "getVersion");
  first.integer("n", 0);
  ASSERT_TRUE(first.invoke(library));
  const long long blocks = process_blocks();
  const long long call_blocks = hxp_memory_live(OCI_DURATION_CALL).blocks;
  Call second(session, "getVersion");
  second.integer("n", 3);
  ASSERT_TRUE(second.invoke(library));
  EXPECT_EQ(process_blocks(), blocks) << "a later call allocates nothing";
  EXPECT_EQ(hxp_memory_live(OCI_DURATION_CALL).blocks, call_blocks);
  EXPECT_EQ(hxagent::as_integer(hxp_number_get(second.returned())), 0);
}

// ---- MOXXML_To_Text ----------------------------------------------------------

TEST_F(XmlVersionTest, TheBlobMadeByPythonsZlibGivesItsText) {
  Session session;
  Call call(session, "MOXXML_To_Text");
  to_text(call, fixture("text300.blob"));
  EXPECT_TRUE(call.raised().empty()) << call.raised()[0].text;
  EXPECT_EQ(call.out_lob("text"), fixture("text300.xml"));
  EXPECT_EQ(call.out_indicator("text_ind"), 0);
}

TEST_F(XmlVersionTest, TheTextIsWrittenAsUtf8WhateverTheDatabasesSet) {
  // The database's set holds every character of the text, so only a write
  // that declares UTF-8 bytes stores the text unchanged.
  Session session("WE8ISO8859P1");
  const std::string text = "<n>R\xc3\xa9seau \xc3\xa0 Z\xc3\xbcrich</n>";
  Call call(session, "MOXXML_To_Text");
  to_text(call, blob(int32_t(text.size()), text));
  EXPECT_TRUE(call.raised().empty());
  EXPECT_EQ(call.out_lob("text"), text);
}

TEST_F(XmlVersionTest, TheTextBufferGrowsToExactlyALongerHeaderLength) {
  struct Case {
    int32_t header;
    size_t text;
    long long grown_by;  // bytes of process memory the call adds
  };
  const Case cases[] = {
      {300, 300, 0},
      {16384, 16384, 0},  // fills the initial buffer: no NUL after it
      {20000, 20000, 20000 - 16384},
      {20000, 19000, 20000 - 16384},  // a header longer than the text
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.header);
    Session session;
    Call warm(session, "getVersion");
    warm.integer("n", 0);
    ASSERT_TRUE(warm.invoke(library));
    const long long bytes = process_bytes();
    const std::string text = text_of(c.text);
    Call call(session, "MOXXML_To_Text");
    to_text(call, blob(c.header, text));
    ASSERT_TRUE(call.raised().empty()) << call.raised()[0].text;
    EXPECT_EQ(call.out_lob("text"), text);
    EXPECT_EQ(process_bytes() - bytes, c.grown_by);
  }
}

TEST_F(XmlVersionTest, EachFailureRaisesOneErrorAndWritesNoText) {
  const std::string text = text_of(1000);
  const std::string good = blob(1000, text);
  std::string corrupt = good;
  corrupt[20] ^= 0x55;
  const std::string inflate_failed = "Error inflating xml blob (1)\n";
  struct Case {
    const char *name;
    std::optional<std::string> xml;
    short text_ind;
    int number;
    std::string message;
  };
  const Case cases[] = {
      {"NULL blob", std::nullopt, 0, 20005, "Invalid (NULL) Lob locator (xml)."},
      {"NULL text LOB", good, -1, 20005, "Invalid (NULL) Lob locator (xmltext)."},
      {"both NULL", std::nullopt, -1, 20005, "Invalid (NULL) Lob locator (xmltext)."},
      {"empty text", blob(0, ""), 0, 20003, "Attempting to write 0 bytes to binary (BLOB)"},
      {"empty blob", std::string(), 0, 20003, inflate_failed},
      {"shorter than the header", good.substr(0, 5), 0, 20003, inflate_failed},
      {"header only", good.substr(0, 8), 0, 20003, inflate_failed},
      {"negative length", blob(-1000, text), 0, 20003, inflate_failed},
      {"length field past 5 bytes", std::string(8, '\xff') + good.substr(8), 0, 20003,
       inflate_failed},
      {"fifth byte beyond 31 bits", std::string("\xbf\xff\xff\xff\x10\0\0\0", 8) + good.substr(8),
       0, 20003, inflate_failed},
      {"header length too short for the text", blob(100, text_of(20000)), 0, 20003,
       inflate_failed},
      {"corrupt stream", corrupt, 0, 20003, inflate_failed},
      {"truncated stream", good.substr(0, good.size() - 3), 0, 20003, inflate_failed},
  };
  Session session;
  for (const Case &c : cases) {
    SCOPED_TRACE(c.name);
    Call call(session, "MOXXML_To_Text");
    to_text(call, c.xml, c.text_ind);
    ASSERT_EQ(call.raised().size(), 1u);
    EXPECT_EQ(call.raised()[0].number, c.number);
    EXPECT_EQ(call.raised()[0].text, c.message);
    // The next call of the session is not disturbed.
    Call next(session, "MOXXML_To_Text");
    to_text(next, good);
    EXPECT_TRUE(next.raised().empty());
    EXPECT_EQ(next.out_lob("text"), text);
  }
}

// ---- Fault sweeps -------------------------------------------------------------

// What a run under a fault may show: the clean result with nothing raised,
// or exactly one error. A refused raise raises nothing, and a refused free
// is the service's fault, not the call's: neither is held to the rule.
void expect_clean_or_one_error(const Call &call, const std::optional<Fault> &fault,
                               const std::function<void()> &clean) {
  const bool exempt = fault && (fault->service == HXP_SVC_EXTPROC_RAISE ||
                                fault->service == HXP_SVC_MEMORY_FREE);
  if (call.raised().empty()) {
    clean();
  } else if (!exempt) {
    EXPECT_EQ(call.raised().size(), 1u);
  }
}

std::string fault_name(const std::optional<Fault> &fault) {
  return fault ? std::string(hxp_service_name(fault->service)) + " #" + std::to_string(fault->nth)
               : "no fault";
}

TEST_F(XmlVersionTest, FaultSweepOfAFirstCall) {
  // Grows the text buffer, so that its growth is swept too.
  const std::string text = text_of(20000);
  const std::string xml = blob(20000, text);
  long long context_blocks = -1;
  long long runs = hxagent::sweep_faults([&](const std::optional<Fault> &fault) {
    SCOPED_TRACE(fault_name(fault));
    const long long blocks = process_blocks();
    const long long bad_frees = hxp_memory_bad_frees();
    Session session;
    Call call(session, "MOXXML_To_Text");
    to_text(call, xml);
    expect_clean_or_one_error(call, fault, [&] {
      EXPECT_EQ(call.out_lob("text"), text);
      EXPECT_EQ(call.out_indicator("text_ind"), 0);
    });
    const long long left = process_blocks() - blocks;
    if (!fault) context_blocks = left;
    // A context that was not filed is released whole; a filed one is all
    // that stays.
    if (session.values_set() == 0) {
      EXPECT_EQ(left, 0);
    }
    EXPECT_LE(left, context_blocks);
    EXPECT_EQ(hxp_memory_live(OCI_DURATION_CALL).blocks, 0);
    EXPECT_EQ(hxp_memory_bad_frees(), bad_frees);
  });
  EXPECT_GT(runs, 30);
  EXPECT_GT(context_blocks, 20);
}

TEST_F(XmlVersionTest, FaultSweepOfALaterCall) {
  Session session;
  Call first(session, "MOXXML_To_Text");
  to_text(first, fixture("text300.blob"));
  ASSERT_TRUE(first.raised().empty());
  const long long context_blocks = process_blocks();
  // Every run's text is a byte longer, so that every run grows the buffer.
  int32_t length = 20000;
  long long runs = hxagent::sweep_faults([&](const std::optional<Fault> &fault) {
    SCOPED_TRACE(fault_name(fault));
    const long long bad_frees = hxp_memory_bad_frees();
    const std::string text = text_of(++length);
    Call call(session, "MOXXML_To_Text");
    to_text(call, blob(length, text));
    expect_clean_or_one_error(call, fault, [&] { EXPECT_EQ(call.out_lob("text"), text); });
    EXPECT_LE(process_blocks(), context_blocks);
    EXPECT_EQ(hxp_memory_live(OCI_DURATION_CALL).blocks, 0);
    EXPECT_EQ(hxp_memory_bad_frees(), bad_frees);
  });
  EXPECT_GT(runs, 5);
  Call last(session, "MOXXML_To_Text");
  to_text(last, fixture("text300.blob"));
  EXPECT_TRUE(last.raised().empty());
  EXPECT_EQ(last.out_lob("text"), fixture("text300.xml"));
  EXPECT_EQ(process_blocks(), context_blocks);
}

TEST_F(XmlVersionTest, FaultSweepsOfGetVersion) {
  auto check = [](const Call &call, const std::optional<Fault> &fault) {
    expect_clean_or_one_error(call, fault, [&] {
      ASSERT_NE(call.returned(), nullptr);
      EXPECT_EQ(hxagent::as_integer(hxp_number_get(call.returned())), 1);
      EXPECT_EQ(call.out_indicator("ind"), 0);
    });
  };
  long long first_runs = hxagent::sweep_faults([&](const std::optional<Fault> &fault) {
    SCOPED_TRACE(fault_name(fault));
    const long long blocks = process_blocks();
    Session session;
    Call call(session, "getVersion");
    call.integer("n", 0);
    ASSERT_TRUE(call.invoke(library));
    check(call, fault);
    if (session.values_set() == 0) {
      EXPECT_EQ(process_blocks(), blocks);
    }
  });
  Session session;
  Call first(session, "getVersion");
  first.integer("n", 0);
  ASSERT_TRUE(first.invoke(library));
  const long long context_blocks = process_blocks();
  long long later_runs = hxagent::sweep_faults([&](const std::optional<Fault> &fault) {
    SCOPED_TRACE(fault_name(fault));
    Call call(session, "getVersion");
    call.integer("n", 0);
    ASSERT_TRUE(call.invoke(library));
    check(call, fault);
    EXPECT_EQ(process_blocks(), context_blocks);
  });
  EXPECT_GT(first_runs, later_runs);
  EXPECT_GE(later_runs, 4) << "handles, context value, file services, the number";
}

// ---- vorn_qfeid ------------------------------------------------------------------

TEST_F(XmlVersionTest, TheBannerNamesTheLibraryAndTheVersionItWasBuiltAs) {
  // The library file is named for its version: libhxspatial.so.<version>.
  const std::string path = HX_LIBRARY_PATH;
  const std::string marker = "libhxspatial.so.";
  const size_t at = path.rfind(marker);
  ASSERT_NE(at, std::string::npos) << path;
  const std::string version = path.substr(at + marker.size());

  auto banner = reinterpret_cast<void (*)()>(library.symbol("vorn_qfeid"));
  ASSERT_NE(banner, nullptr);
  int fds[2];
  ASSERT_EQ(pipe(fds), 0);
  std::fflush(stdout);
  const pid_t child = fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    dup2(fds[1], STDOUT_FILENO);
    close(fds[0]);
    banner();
    std::fflush(stdout);
    _exit(0);
  }
  close(fds[1]);
  std::string out;
  char buf[256];
  for (ssize_t n; (n = read(fds[0], buf, sizeof buf)) > 0;) out.append(buf, size_t(n));
  close(fds[0]);
  int status = 0;
  ASSERT_EQ(waitpid(child, &status, 0), child);
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
  EXPECT_EQ(out, "hxspatial " + version + "\n");
}

}  // namespace
