// The XML reader: expat driven over a text in one call, or over chunks of a
// file or a stream, building the element tree in its callbacks. Expat's
// memory comes from the library's allocation routines; external entities
// are never loaded (no handler is installed) and expat's amplification
// limits stay as they are.
//
// Building is linear: the reader keeps the last child of the open group and
// the last attribute of the element being opened, so no list is walked
// again. Texts that a record cannot hold stop the load with a message.
#include <expat.h>

#include <cctype>
#include <cstdint>
#include <cstdio>
#include <cstring>

#include "qv_memory.h"
#include "qv_xml.h"
#include "xml_links.h"
#include "xml_memory.h"
#include "xml_messages.h"

namespace {

using namespace qv::xml;

struct reader_state {
  XML_Parser parser;
  qv_xd *pending;  // opened, no child yet, not ended
  qv_xd *root;
  qv_xd *current;  // the open group that receives completed children
  qv_xd *last;     // current's last child, NULL when it has none
  int done;
  int count;       // text bytes kept for the pending element
  int depth;       // elements open
  uint64_t events;  // handler calls, which tell a parse call that got nowhere
  qv_vxml_callback callback;
  void *argument;
  // A failure of our own inside a callback: the parser is stopped and this
  // message replaces expat's.
  const char *failure;
};

bool is_space(char c) { return std::isspace(static_cast<unsigned char>(c)) != 0; }

void strip(char *text) {
  size_t n = std::strlen(text);
  while (n > 0 && is_space(text[n - 1])) --n;
  text[n] = 0;
}

void fail(reader_state &s, const char *why) {
  if (!s.failure) s.failure = why;
  XML_StopParser(s.parser, XML_FALSE);
}

// The pending element gains its first child: it becomes the open group.
void open_group(reader_state &s) {
  qv_xd *group = s.pending;
  group->kind = QV_XD_GROUP;
  if (s.current) link_child(s.current, s.last, group);
  s.current = group;
  s.last = nullptr;
  strip(group->value);
}

void XMLCALL begin_element(void *data, const XML_Char *name, const XML_Char **attributes) {
  auto &s = *static_cast<reader_state *>(data);
  ++s.events;
  if (s.failure) return;
  if (++s.depth > QV_XD_MAX_DEPTH) return fail(s, kNestedTooDeep);
  const size_t name_length = std::strlen(name);
  if (name_length >= QV_XD_NAME_SIZE) return fail(s, kNameTooLong);
  for (const XML_Char **a = attributes; a[0] && a[1]; a += 2) {
    if (strnlen(a[0], QV_XD_NAME_SIZE) >= QV_XD_NAME_SIZE) return fail(s, kAttributeNameTooLong);
    if (strnlen(a[1], QV_XD_VALUE_SIZE) >= QV_XD_VALUE_SIZE) return fail(s, kAttributeValueTooLong);
  }
  qv_xd *node = new_element(name, name_length);
  if (!node) return fail(s, kOutOfMemory);
  if (s.pending) open_group(s);
  s.pending = node;
  s.count = 0;
  if (!s.root) s.root = node;
  qv_xd_attr *last = nullptr;
  for (const XML_Char **a = attributes; a[0] && a[1]; a += 2)
    if (!(last = link_attr(node, last, a[0], a[1]))) return fail(s, kOutOfMemory);
}

void XMLCALL end_element(void *data, const XML_Char *) {
  auto &s = *static_cast<reader_state *>(data);
  ++s.events;
  if (s.failure) return;
  --s.depth;
  if (qv_xd *item = s.pending) {
    s.pending = nullptr;
    s.count = 0;
    strip(item->value);
    if (item == s.root) {  // a root without children
      item->kind = QV_XD_ITEM;
      return;
    }
    if (s.callback && s.current == s.root && s.callback(s.argument, item) == 0) {
      qv_xd_free_list(item);
      return;
    }
    item->kind = QV_XD_ITEM;
    link_child(s.current, s.last, item);
    s.last = item;
    return;
  }
  // The root itself has closed (a nested element of the same name has not).
  if (s.depth == 0) s.done = 1;
  if (!s.current) return;
  s.last = s.current;  // the group that closed ends its parent's children
  s.current = s.current->parent;
  if (s.current && s.current == s.root && s.callback) {
    qv_xd *list = s.root->child;
    if (s.callback(s.argument, list) == 0) {
      s.root->child = nullptr;
      s.last = nullptr;
      qv_xd_free_list(list);
    }
  }
}

// Text is kept up to the record's 1023 bytes; white space past them is let
// go, since it would be stripped from the end, but anything else there
// means a text too long to hold, which stops the load.
void XMLCALL character_data(void *data, const XML_Char *text, int length) {
  auto &s = *static_cast<reader_state *>(data);
  ++s.events;
  if (!s.pending || s.failure || length <= 0) return;
  int room = QV_XD_VALUE_SIZE - 1 - s.count;
  int n = length < room ? length : room;
  if (n > 0) {
    std::memcpy(s.pending->value + s.count, text, static_cast<size_t>(n));
    s.count += n;
    s.pending->value[s.count] = 0;
  }
  for (int i = n; i < length; ++i)
    if (!is_space(text[i])) return fail(s, kTextTooLong);
}

void XMLCALL processing_instruction(void *data, const XML_Char *, const XML_Char *) {
  ++static_cast<reader_state *>(data)->events;
}

constexpr XML_Memory_Handling_Suite kMemory = {qv::xml::xml_malloc, qv::xml::xml_realloc, qv::xml::xml_free};

void parse_error(const reader_state &s, char *message) {
  const char *why = s.failure ? s.failure : XML_ErrorString(XML_GetErrorCode(s.parser));
  std::snprintf(message, QV_VXML_MESSAGE_SIZE, kParseError,
              static_cast<int>(XML_GetCurrentLineNumber(s.parser)),
              static_cast<int>(XML_GetCurrentColumnNumber(s.parser)), why ? why : "");
}

// One call into the parser; false (with the message) when it failed.
bool parse(reader_state &s, const char *data, int length, bool final, char *message) {
  ++work_counted().parse_calls;
  if (XML_Parse(s.parser, data, length, final ? 1 : 0) != XML_STATUS_OK || s.failure) {
    parse_error(s, message);
    return false;
  }
  return true;
}

// Bytes gathered for one parser call, from the library's allocator.
class batch {
 public:
  ~batch() { qv_deallocate_rtn(data_); }
  batch() = default;
  batch(const batch &) = delete;
  batch &operator=(const batch &) = delete;
  char *data() { return data_; }
  int size() const { return size_; }
  void clear() { size_ = 0; }
  // Room for n more bytes at data() + size(); false when none can be had.
  bool reserve(int n) {
    if (static_cast<int64_t>(size_) + n <= capacity_) return true;
    int64_t wanted = capacity_ ? capacity_ : QV_VXML_CHUNK_SIZE;
    while (wanted < static_cast<int64_t>(size_) + n) wanted *= 2;
    if (wanted > INT32_MAX) return false;
    void *grown = qv_reallocate_rtn(data_, static_cast<size_t>(wanted));
    if (!grown) return false;
    data_ = static_cast<char *>(grown);
    capacity_ = static_cast<int>(wanted);
    return true;
  }
  void grow(int n) { size_ += n; }

 private:
  char *data_ = nullptr;
  int size_ = 0;
  int capacity_ = 0;
};

// The chunk loop: true when the document was read. Each chunk the read
// routine gives goes to the parser in a call of its own, so reading ends
// with the chunk in which the root closes. Only while a call brings no
// event (expat inside one long token, which it scans again from its start
// on every call) are chunks gathered, twice as many each time, so that a
// long token costs linear time, not time growing with its square.
bool process(reader_state &s, void *stream, qv_vxml_read_rtn read, char *message) {
  char chunk[QV_VXML_CHUNK_SIZE];
  batch gathered;
  int64_t passed = 0;
  int64_t wanted = 1;  // bytes to gather before the next call
  for (;;) {
    gathered.clear();
    bool end = false;
    while (gathered.size() < wanted) {
      message[0] = 0;
      int n = read(stream, chunk, static_cast<int>(sizeof chunk), message);
      if (n < 0) {
        if (!message[0]) set_message(message, kErrorInRead);
        return false;
      }
      if (n > static_cast<int>(sizeof chunk)) n = static_cast<int>(sizeof chunk);
      if (n == 0) {
        end = true;
        break;
      }
      const char *start = chunk;
      if (passed == 0 && gathered.size() == 0) {
        while (n > 0 && is_space(*start)) ++start, --n;
        if (n == 0) continue;
      }
      if (!gathered.reserve(n)) {
        set_message(message, kOutOfMemory);
        return false;
      }
      std::memcpy(gathered.data() + gathered.size(), start, static_cast<size_t>(n));
      gathered.grow(n);
    }
    if (end) {
      s.done = 1;
      if (passed == 0 && gathered.size() == 0) {
        set_message(message, kEmptyInput);
        return false;
      }
    }
    uint64_t events = s.events;
    if (!parse(s, gathered.data(), gathered.size(), end, message)) return false;
    passed += gathered.size();
    if (s.done) return true;
    wanted = s.events != events ? 1 : 2 * (gathered.size() > wanted ? gathered.size() : wanted);
  }
}

// A parser with the reader's handlers, or NULL.
XML_Parser new_parser(reader_state &s, qv_vxml_callback callback, void *argument) {
  XML_Parser parser = XML_ParserCreate_MM(nullptr, &kMemory, nullptr);
  if (!parser) return nullptr;
  s.parser = parser;
  s.callback = callback;
  s.argument = argument;
  XML_SetUserData(parser, &s);
  XML_SetElementHandler(parser, begin_element, end_element);
  XML_SetCharacterDataHandler(parser, character_data);
  XML_SetProcessingInstructionHandler(parser, processing_instruction);
  return parser;
}

// Frees the parser and gives the tree, or frees the tree too when the load
// failed.
qv_xd *finish(reader_state &s, bool ok) {
  XML_ParserFree(s.parser);
  // The pending element is linked nowhere until it ends or gains a child.
  if (s.pending && s.pending != s.root) qv_xd_free(s.pending);
  if (ok) return s.root;
  qv_xd_free_list(s.root);
  return nullptr;
}

qv_xd *refused(char *message, const char *why, const char *text = nullptr) {
  set_message(message, why, text);
  return nullptr;
}

qv_xd *load_stream(FILE *fp, qv_vxml_callback callback, void *argument, char *message) {
  return qv_vxml_get_cb(fp, qv_vxml_load_fp_rtn, callback, argument, message);
}

}  // namespace

namespace qv::xml {

void *xml_malloc(size_t size) { return qv_allocate_rtn(size); }
void *xml_realloc(void *block, size_t size) { return qv_reallocate_rtn(block, size); }
void xml_free(void *block) { qv_deallocate_rtn(block); }

void *xml_calloc(size_t count, size_t size) {
  if (size != 0 && count > SIZE_MAX / size) return nullptr;
  size_t bytes = count * size;
  void *block = qv_allocate_rtn(bytes ? bytes : 1);
  if (block) std::memset(block, 0, bytes);
  return block;
}

}  // namespace qv::xml

extern "C" {

qv_xd *qv_vxml_get_cb(void *stream, qv_vxml_read_rtn read, qv_vxml_callback callback, void *argument,
                      char *message) {
  message[0] = 0;
  if (!read) return refused(message, kErrorInRead);
  reader_state s{};
  if (!new_parser(s, callback, argument)) return refused(message, kCannotCreateParser);
  return finish(s, process(s, stream, read, message));
}

qv_xd *qv_vxml_get(void *stream, qv_vxml_read_rtn read, char *message) {
  return qv_vxml_get_cb(stream, read, nullptr, nullptr, message);
}

// fgets gives no count, so the buffer is first filled with newlines: the
// bytes read end at the last NUL before the untouched tail (a read line can
// hold a newline only as its last byte). A NUL inside the line would
// otherwise cut it silently.
int qv_vxml_load_fp_rtn(void *stream, char *buffer, int size, char *message) {
  auto *fp = static_cast<FILE *>(stream);
  if (!fp || !buffer || size < 2) return 0;
  std::memset(buffer, '\n', static_cast<size_t>(size));
  if (!std::fgets(buffer, size, fp)) {
    if (std::ferror(fp)) {
      if (message) set_message(message, kErrorInRead);
      return -1;
    }
    return 0;
  }
  int end = size - 1;
  while (end > 0 && buffer[end] == '\n') --end;
  int length = static_cast<int>(std::strlen(buffer));
  if (length != end) {
    if (message) set_message(message, kErrorInRead);
    return -1;
  }
  return length;
}

int qv_vxml_load_buf_rtn(void *stream, char *buffer, int size, char *) {
  auto *src = static_cast<qv_vxml_buf_source *>(stream);
  if (!src || size <= 0 || src->position >= src->length) return 0;
  int n = src->length - src->position;
  if (n > size) n = size;
  std::memcpy(buffer, src->text + src->position, static_cast<size_t>(n));
  src->position += n;
  return n;
}

qv_xd *qv_vxml_load_fp_cb(FILE *fp, qv_vxml_callback callback, void *argument, char *message) {
  char own[QV_VXML_MESSAGE_SIZE];
  message = message_buffer(message, own);
  if (!fp) return refused(message, kNullStream);
  return load_stream(fp, callback, argument, message);
}

qv_xd *qv_vxml_load_fp(FILE *fp, char *message) { return qv_vxml_load_fp_cb(fp, nullptr, nullptr, message); }

qv_xd *qv_vxml_load_file_cb(const char *path, qv_vxml_callback callback, void *argument, char *message) {
  char own[QV_VXML_MESSAGE_SIZE];
  message = message_buffer(message, own);
  if (path && std::strcmp(path, "-") == 0) return load_stream(stdin, callback, argument, message);
  FILE *fp = path ? std::fopen(path, "r") : nullptr;
  if (!fp) return refused(message, kCannotOpenInput, path ? path : "");
  qv_xd *root = load_stream(fp, callback, argument, message);
  std::fclose(fp);
  return root;
}

qv_xd *qv_vxml_load_file(const char *path, char *message) {
  return qv_vxml_load_file_cb(path, nullptr, nullptr, message);
}

qv_xd *qv_vxml_load_buf_cb(const char *text, qv_vxml_callback callback, void *argument, char *message) {
  char own[QV_VXML_MESSAGE_SIZE];
  message = message_buffer(message, own);
  if (!text) return refused(message, kNullBuffer);
  size_t length = std::strlen(text);
  if (length == 0) return refused(message, kEmptyBuffer);
  if (length > static_cast<size_t>(INT32_MAX)) return refused(message, kErrorInRead);
  // A text in memory goes to the parser in one call: expat then scans each
  // token once, however long, and everything after the root is checked.
  while (length > 0 && is_space(*text)) ++text, --length;
  if (length == 0) return refused(message, kEmptyInput);
  reader_state s{};
  if (!new_parser(s, callback, argument)) return refused(message, kCannotCreateParser);
  s.done = 1;
  return finish(s, parse(s, text, static_cast<int>(length), true, message));
}

qv_xd *qv_vxml_load_buf(const char *text, char *message) {
  return qv_vxml_load_buf_cb(text, nullptr, nullptr, message);
}

}  // extern "C"
