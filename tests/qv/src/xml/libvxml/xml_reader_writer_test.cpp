// The XML reader and writer: chunked reading and where it stops, the
// limits and faults refused with a message, layouts and flags, escaping,
// and the buffer, stream and file ends. Every written text is checked by
// expat itself for well-formedness.
#include <expat.h>
#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "qv/src/xml/libvxml/xml_links.h"
#include "qv/src/xml/libvxml/xml_memory.h"
#include "qv_xml.h"

namespace {

struct TreeFree {
  void operator()(qv_xd *t) const { qv_xd_free_list(t); }
};
using Tree = std::unique_ptr<qv_xd, TreeFree>;

bool well_formed(const std::string &text, std::string *why = nullptr) {
  XML_Parser p = XML_ParserCreate(nullptr);
  bool ok = XML_Parse(p, text.data(), static_cast<int>(text.size()), 1) == XML_STATUS_OK;
  if (!ok && why) *why = XML_ErrorString(XML_GetErrorCode(p));
  XML_ParserFree(p);
  return ok;
}

std::string write(qv_xd *tree, int flags) {
  char msg[QV_VXML_MESSAGE_SIZE];
  int need = qv_vxml_save_buf(nullptr, 0, tree, flags, msg);
  EXPECT_EQ(need, -1);
  std::vector<char> probe(1);
  need = qv_vxml_save_buf(probe.data(), 1, tree, flags, msg);
  std::vector<char> buf(static_cast<size_t>(need) + 1);
  EXPECT_EQ(qv_vxml_save_buf(buf.data(), need + 1, tree, flags, msg), 0) << msg;
  std::string text(buf.data());
  std::string why;
  EXPECT_TRUE(well_formed(text, &why)) << why << "\n" << text;
  return text;
}

Tree group_of_two() {
  qv_xd *g = qv_xd_new_grp("G");
  qv_xd_add_attr(g, "name", "n");
  qv_xd_add_item(g, qv_xd_new_item("A", "1"));
  qv_xd_add_item(g, qv_xd_new_item("B", ""));
  return Tree(g);
}

TEST(XmlWriter, LayoutsAndFlags) {
  Tree g = group_of_two();
  const char *prolog = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>";
  struct Case {
    int flags;
    std::string text;
  };
  const Case cases[] = {
      {0, std::string(prolog) + "<G name=\"n\"><A>1</A><B/></G>"},
      {1, std::string(prolog) + "\n<G name=\"n\">\n <A>1</A>\n <B/>\n</G>\n"},
      {2, std::string(prolog) + "\n<G name=\"n\">\n\t<A>1</A>\n\t<B/>\n</G>\n"},
      {5, std::string(prolog) + "\n<G name=\"n\">\n<A>1</A>\n<B/>\n</G>\n"},
      {0x40 | 0x08, "<G name=\"n\"><A>1</A><B/></G>"},  // attribute lines need an indenting layout
      {0x40 | 0x10, "<G name=\"n\"><A>1</A><B></B></G>"},
      {0x40 | 0x08 | 1, "<G\n name=\"n\"\n >\n <A>1</A>\n <B/>\n</G>\n"},
  };
  for (const Case &c : cases) EXPECT_EQ(write(g.get(), c.flags), c.text) << c.flags;
  Tree lone(qv_xd_new_grp("E"));
  EXPECT_EQ(write(lone.get(), 0x40), "<E/>");
  EXPECT_EQ(write(lone.get(), 0x50), "<E></E>");
}

TEST(XmlWriter, EscapesEveryAwkwardByte) {
  struct Case {
    const char *in;
    const char *out;
  };
  const Case cases[] = {
      {"\t", "&#x09;"}, {"\n\r", "&#x0a;&#x0d;"}, {"\x01", "^A"}, {"\x7f", "^?"}, {"\x1f", "^_"},
      {"\"", "&quot;"}, {"'", "&apos;"},          {"a&b<c>", "a&amp;b&lt;c&gt;"}, {"\xc3\xa9", "\xc3\xa9"},
  };
  for (const Case &c : cases) {
    char out[64];
    EXPECT_EQ(qv_vxml_cvt_str(out, sizeof out, c.in), static_cast<int>(std::strlen(c.out)));
    EXPECT_STREQ(out, c.out);
  }
  char small[4];
  EXPECT_EQ(qv_vxml_cvt_str(small, sizeof small, "&&"), 10);
  EXPECT_STREQ(small, "&am");
  char indent[8];
  EXPECT_EQ(qv_vxml_save_indent(indent, ' ', 3), 3);
  EXPECT_STREQ(indent, "   ");
  EXPECT_EQ(qv_vxml_save_indent(indent, 0, 3), 0);
  EXPECT_STREQ(indent, "");

  Tree item(qv_xd_new_item("V", "x"));
  qv_xd_add_attr(item.get(), "q", "say \"hi\"\t");
  EXPECT_EQ(write(item.get(), 0x40), "<V q=\"say &quot;hi&quot;&#x09;\">x</V>");
}

// A value of 1023 ampersands escapes to 5115 bytes: written whole, not cut
// at a piece buffer.
TEST(XmlWriter, LongEscapedValuesAreWrittenWhole) {
  const std::string amps(1023, '&');
  Tree g(qv_xd_new_grp("G"));
  qv_xd_add_attr(g.get(), "a", amps.c_str());
  qv_xd_add_item(g.get(), qv_xd_new_item("I", amps.c_str()));
  std::string text = write(g.get(), 0x40 | 2);
  std::string escaped;
  for (int i = 0; i < 1023; ++i) escaped += "&amp;";
  EXPECT_EQ(text, "<G a=\"" + escaped + "\">\n\t<I>" + escaped + "</I>\n</G>\n");
  char msg[QV_VXML_MESSAGE_SIZE];
  Tree back(qv_vxml_load_buf(text.c_str(), msg));
  ASSERT_TRUE(back) << msg;
  EXPECT_EQ(std::string(qv_xd_get_attr(back.get(), "a", "")), amps);
  EXPECT_EQ(std::string(back->child->value), amps);
}

TEST(XmlWriter, BufferShortByOneKeepsWhatFits) {
  Tree g = group_of_two();
  std::string full = write(g.get(), 0x40);
  const int n = static_cast<int>(full.size());
  std::vector<char> buf(n);
  char msg[QV_VXML_MESSAGE_SIZE];
  EXPECT_EQ(qv_vxml_save_buf(buf.data(), n, g.get(), 0x40, msg), n);
  EXPECT_EQ(std::string(buf.data()), full.substr(0, n - 1));
  EXPECT_STREQ(msg, "Buffer length exceeded");
  std::vector<char> exact(n + 1);
  EXPECT_EQ(qv_vxml_save_buf(exact.data(), n + 1, g.get(), 0x40, msg), 0);
  EXPECT_STREQ(msg, "");
  EXPECT_EQ(qv_vxml_save_buf(exact.data(), n + 1, nullptr, 0, msg), -1);
  EXPECT_STREQ(msg, "NULL object pointer");
  EXPECT_EQ(qv_vxml_save_buf(nullptr, 10, g.get(), 0, msg), -1);
  EXPECT_STREQ(msg, "NULL buffer pointer");
  EXPECT_EQ(qv_vxml_put(nullptr, qv_vxml_save_fp_rtn, nullptr, 0, msg), -1);
  EXPECT_STREQ(msg, "NULL data object");
  EXPECT_EQ(qv_vxml_save_fp(nullptr, g.get(), 0, msg), -1);
  EXPECT_STREQ(msg, "NULL stream pointer");
}

std::string load_message(const char *text) {
  char msg[QV_VXML_MESSAGE_SIZE];
  Tree t(qv_vxml_load_buf(text, msg));
  EXPECT_FALSE(t) << text;
  return msg;
}

TEST(XmlReader, BuildsTheTreeFromTheText) {
  char msg[QV_VXML_MESSAGE_SIZE];
  Tree t(qv_vxml_load_buf("\n\n  <?xml version=\"1.0\"?>\n<R a=\"1\" b=\"2\">head <I>text  \n</I> tail <J/><?pi x?></R>",
                          msg));
  ASSERT_TRUE(t) << msg;
  EXPECT_STREQ(t->name, "R");
  EXPECT_EQ(t->kind, QV_XD_GROUP);
  EXPECT_STREQ(t->value, "head");  // text after the first child is lost
  EXPECT_STREQ(qv_xd_get_attr(t.get(), "b", ""), "2");
  ASSERT_EQ(qv_xd_count(t->child), 2);
  EXPECT_STREQ(t->child->value, "text");
  EXPECT_EQ(t->child->kind, QV_XD_ITEM);
  EXPECT_EQ(t->child->parent, t.get());

  EXPECT_STREQ(t->child->next->name, "J");
  EXPECT_EQ(t->child->next->previous, t->child);
}

// What a record cannot hold is refused whole with a message, never cut or
// left out; white space past the limit goes, as stripping would take it.
TEST(XmlReader, OverlongTextsAreRefusedWhole) {
  const std::string v1023(1023, 'v'), v1024(1024, 'v');
  struct Case {
    std::string text;
    const char *message;  // NULL: read
  };
  const Case cases[] = {
      {"<R a=\"" + v1023 + "\"/>", nullptr},
      {"<R a=\"" + v1024 + "\" b=\"k\"/>", "attribute value longer than 1023 characters"},
      {"<R><I name=\"" + std::string(4000, 'n') + "\"/></R>", "attribute value longer than 1023 characters"},
      {"<R " + std::string(31, 'a') + "=\"1\"/>", nullptr},
      {"<R " + std::string(32, 'a') + "=\"1\"/>", "attribute name longer than 31 characters"},
      {"<R><I>" + v1023 + "</I></R>", nullptr},
      {"<R><I>" + v1024 + "</I></R>", "element text longer than 1023 characters"},
      {"<R><I>  " + std::string(1022, 'x') + "</I></R>", "element text longer than 1023 characters"},
      {"<R><I><![CDATA[" + std::string(5000, 'c') + "]]></I></R>", "element text longer than 1023 characters"},
      {"<R><I>" + v1023 + std::string(3000, ' ') + "\n</I></R>", nullptr},
      {"<R><I>" + v1023 + std::string(3000, ' ') + "x</I></R>", "element text longer than 1023 characters"},
      {"<R>" + v1024 + "<I/></R>", "element text longer than 1023 characters"},  // a group's text
      {"<R><I/>" + v1024 + "</R>", nullptr},  // text after a child is not kept
  };
  for (const Case &c : cases) {
    char msg[QV_VXML_MESSAGE_SIZE];
    Tree t(qv_vxml_load_buf(c.text.c_str(), msg));
    if (!c.message) {
      ASSERT_TRUE(t) << c.text.substr(0, 40) << ": " << msg;
      qv_xd *e = t->child ? t->child : t.get();
      if (qv_xd_get_attr(e, "a", nullptr)) {
        EXPECT_EQ(qv_xd_get_attr(e, "a", ""), v1023);
      }
      if (t->child && *t->child->value) {
        EXPECT_EQ(std::string(t->child->value), v1023);
      }
      continue;
    }
    EXPECT_FALSE(t) << c.text.substr(0, 40);
    EXPECT_NE(std::string(msg).find(c.message), std::string::npos) << msg;
  }
}

// A text in memory is read whole: anything but white space, comments and
// processing instructions after the root is an error wherever it stands.
// A stream is read chunk by chunk and reading ends with the chunk in which
// the root closes.
TEST(XmlReader, StopsAfterTheChunkWhereTheRootCloses) {
  char msg[QV_VXML_MESSAGE_SIZE];
  EXPECT_EQ(load_message("<R><I/></R><R/>"), "line 1: col 11: junk after document element");
  std::string text = "<R><I/></R>";
  text += std::string(1024 - text.size(), ' ') + "<R/>garbage";
  EXPECT_EQ(load_message(text.c_str()), "line 1: col 1024: junk after document element");
  Tree tail(qv_vxml_load_buf("<R><I/></R>\n<!-- after -->\n<?pi?>\n", msg));
  EXPECT_TRUE(tail) << msg;
  auto stream = [&](const std::string &in) {
    qv_vxml_buf_source src{in.c_str(), static_cast<int>(in.size()), 0};
    return Tree(qv_vxml_get(&src, qv_vxml_load_buf_rtn, msg));
  };
  // ...in a later 1024-byte chunk of a stream it is never read.
  EXPECT_TRUE(stream(text)) << msg;
  // An inner element of the root's name closing is not the root closing:
  // the rest of the document is still read.
  std::string nested = "<a><a><b/></a>";
  nested += std::string(1024 - nested.size(), ' ') + "<c/></a>";
  for (int from_stream : {0, 1}) {
    Tree whole = from_stream ? stream(nested) : Tree(qv_vxml_load_buf(nested.c_str(), msg));
    ASSERT_TRUE(whole) << msg;
    ASSERT_EQ(qv_xd_count(whole->child), 2);
    EXPECT_STREQ(whole->child->next->name, "c");
  }
  std::string unclosed = "<a><a><b/></a>";
  unclosed += std::string(1024 - unclosed.size(), ' ') + "<c/>";
  EXPECT_EQ(load_message(unclosed.c_str()), "line 1: col 1028: no element found");
  EXPECT_FALSE(stream(unclosed));
  EXPECT_STREQ(msg, "line 1: col 1028: no element found");
}

TEST(XmlReader, RefusesWithAMessage) {
  struct Case {
    std::string text;
    std::string message;
  };
  const Case cases[] = {
      {" \n\t ", "Empty input stream"},
      {"", "Empty buffer"},
      {"<R><I></R>", "line 1: col 8: mismatched tag"},
      {"<R>\n<" + std::string(32, 'n') + "/></R>", "line 2: col 35: element name longer than 31 characters"},
      {"<R><" + std::string(31, 'n') + "/></R>", ""},  // 31 characters are fine
      {std::string(65 * 3, ' ').replace(0, 195, [] {
         std::string s;
         for (int i = 0; i < 65; ++i) s += "<a>";
         return s;
       }()),
       "line 1: col 195: elements nested deeper than 64 levels"},
      {"<!DOCTYPE R [<!ENTITY e SYSTEM \"/etc/passwd\">]><R>&e;</R>", ""},  // external entity: not loaded
  };
  for (const Case &c : cases) {
    char msg[QV_VXML_MESSAGE_SIZE];
    Tree t(qv_vxml_load_buf(c.text.c_str(), msg));
    if (c.message.empty()) {
      EXPECT_TRUE(t) << c.text << ": " << msg;
      if (t && t->child == nullptr) {
        EXPECT_STREQ(t->value, "");
      }
    } else {
      EXPECT_FALSE(t);
      EXPECT_EQ(msg, c.message) << c.text;
    }
  }
  char msg[QV_VXML_MESSAGE_SIZE];
  EXPECT_EQ(qv_vxml_load_buf(nullptr, msg), nullptr);
  EXPECT_STREQ(msg, "NULL buffer pointer");
  EXPECT_EQ(qv_vxml_load_fp(nullptr, msg), nullptr);
  EXPECT_STREQ(msg, "NULL stream pointer");
  Tree quiet(qv_vxml_load_buf("<R/>", nullptr));  // a private message buffer is used
  EXPECT_TRUE(quiet);
}

// Billion laughs: expat's amplification limit stays on.
TEST(XmlReader, EntityAmplificationIsRefused) {
  std::string text = "<!DOCTYPE R [<!ENTITY a0 \"xxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxx\">";
  for (int i = 1; i < 10; ++i) {
    text += "<!ENTITY a" + std::to_string(i) + " \"";
    for (int k = 0; k < 10; ++k) text += "&a" + std::to_string(i - 1) + ";";
    text += "\">";
  }
  // Expanded in the declaration, before any element reaches the reader.
  text += "<!ATTLIST R x CDATA \"&a9;\">]><R/>";
  std::string msg = load_message(text.c_str());
  EXPECT_NE(msg.find("amplification"), std::string::npos) << msg;
}

std::string temp_path(const char *name) { return std::string(::testing::TempDir()) + name; }

TEST(XmlReader, FilesStreamsAndTheirFaults) {
  const std::string path = temp_path("qv_xml_reader.xml");
  Tree g = group_of_two();
  char msg[QV_VXML_MESSAGE_SIZE];
  ASSERT_EQ(qv_vxml_save_file(path.c_str(), g.get(), 1, msg), 0) << msg;
  Tree back(qv_vxml_load_file(path.c_str(), msg));
  ASSERT_TRUE(back) << msg;
  EXPECT_EQ(write(back.get(), 1), write(g.get(), 1));

  // Line by line: a second root on a later line is never read.
  FILE *fp = std::fopen(path.c_str(), "w");
  std::fputs("\n\n<R>\n<I/>\n</R>\n<R/>\n", fp);
  std::fclose(fp);
  fp = std::fopen(path.c_str(), "r");
  Tree lines(qv_vxml_load_fp(fp, msg));
  EXPECT_TRUE(lines) << msg;
  std::fclose(fp);

  // A NUL inside a line fails the load instead of cutting the line.
  fp = std::fopen(path.c_str(), "wb");
  std::fwrite("<R a=\"x\0y\"/>\n", 1, 14, fp);
  std::fclose(fp);
  EXPECT_EQ(qv_vxml_load_file(path.c_str(), msg), nullptr);
  EXPECT_STREQ(msg, "Error in read");

  fp = std::fopen(path.c_str(), "w");
  std::fclose(fp);
  EXPECT_EQ(qv_vxml_load_file(path.c_str(), msg), nullptr);
  EXPECT_STREQ(msg, "Empty input stream");
  std::remove(path.c_str());

  // Long paths: the message is cut at 255 characters, never overrun.
  const std::string missing = "/nonexistent/" + std::string(400, 'p');
  char guarded[QV_VXML_MESSAGE_SIZE + 8];
  std::memset(guarded, 'G', sizeof guarded);
  EXPECT_EQ(qv_vxml_load_file(missing.c_str(), guarded), nullptr);
  EXPECT_EQ(std::strlen(guarded), 255u);
  EXPECT_EQ(std::string(guarded).rfind("Cannot open input file /nonexistent/", 0), 0u);
  EXPECT_EQ(guarded[QV_VXML_MESSAGE_SIZE], 'G');
  EXPECT_EQ(qv_vxml_save_file(missing.c_str(), g.get(), 0, guarded), -1);
  EXPECT_EQ(std::strlen(guarded), 255u);
  EXPECT_EQ(std::string(guarded).rfind("Cannot open output file ", 0), 0u);
}

// The reader's work grows with the input, not with its square: the links it
// follows or makes while building (a walk to each list's end would make
// them grow with the number of siblings squared), and the calls into the
// parser for one long tag arriving in 1 KB chunks (each call scans the
// unfinished tag again from its start).
TEST(XmlReader, WorkGrowsLinearlyWithTheInput) {
  struct Work {
    uint64_t links, parse_calls;
  };
  auto measure = [](const std::string &text, bool chunked) {
    qv::xml::work_count &counted = qv::xml::work_counted();
    counted = {};
    char msg[QV_VXML_MESSAGE_SIZE];
    qv_vxml_buf_source src{text.c_str(), static_cast<int>(text.size()), 0};
    Tree t(chunked ? qv_vxml_get(&src, qv_vxml_load_buf_rtn, msg) : qv_vxml_load_buf(text.c_str(), msg));
    EXPECT_TRUE(t) << msg;
    return Work{counted.links, counted.parse_calls};
  };
  auto siblings = [](int n) {
    std::string text = "<R>";
    for (int i = 0; i < n; ++i) text += "<I a=\"1\">x</I>";
    return text + "</R>";
  };
  auto attributes = [](int n) {
    std::string text = "<R";
    for (int i = 0; i < n; ++i) text += " a" + std::to_string(i) + "=\"1\"";
    return text + "/>";
  };
  for (bool chunked : {false, true}) {
    Work small = measure(siblings(10000), chunked), large = measure(siblings(40000), chunked);
    // One link per element and one per attribute.
    EXPECT_EQ(small.links, 2u * 10000);
    EXPECT_EQ(large.links, 2u * 40000);
    Work few = measure(attributes(10000), chunked), many = measure(attributes(40000), chunked);
    EXPECT_EQ(few.links, 10000u);
    EXPECT_EQ(many.links, 40000u);
    if (!chunked) {
      EXPECT_EQ(large.parse_calls, 1u);
      continue;
    }
    // The 40k-attribute tag is about 470 KB: some 460 chunks, gathered in
    // doubling runs while the tag is unfinished.
    EXPECT_LE(many.parse_calls, few.parse_calls + 3) << few.parse_calls;
    EXPECT_LE(many.parse_calls, 16u);
  }
}

TEST(XmlReader, CallbackTakesOverTopLevelParts) {
  struct Seen {
    std::vector<std::string> names;
  } seen;
  auto take = [](void *arg, qv_xd *e) {
    auto *s = static_cast<Seen *>(arg);
    for (; e; e = e->next) s->names.push_back(e->name);
    return 0;
  };
  char msg[QV_VXML_MESSAGE_SIZE];
  Tree t(qv_vxml_load_buf_cb("<R><A/><B><C/></B><D/></R>", take, &seen, msg));
  ASSERT_TRUE(t) << msg;
  EXPECT_EQ(t->child, nullptr);  // every part was taken
  EXPECT_EQ(seen.names, (std::vector<std::string>{"A", "B", "D"}));
}

TEST(XmlMemory, CallocRefusesAnOverflowingProduct) {
  EXPECT_EQ(qv::xml::xml_calloc(SIZE_MAX / 2, 4), nullptr);
  EXPECT_EQ(qv::xml::xml_calloc(size_t{1} << 33, size_t{1} << 33), nullptr);
  auto *p = static_cast<unsigned char *>(qv::xml::xml_calloc(3, 5));
  ASSERT_TRUE(p);
  for (int i = 0; i < 15; ++i) EXPECT_EQ(p[i], 0);
  qv::xml::xml_free(p);
}

}  // namespace
