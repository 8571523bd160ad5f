// The XML reader: expat driven over chunks of a file, a stream or a text,
// building the element tree in its callbacks. Expat's memory comes from the
// library's allocation routines; external entities are never loaded (no
// handler is installed) and expat's amplification limits stay as they are.
#include <expat.h>

#include <cctype>
#include <cstdint>
#include <cstdio>
#include <cstring>

#include "qv_memory.h"
#include "qv_xml.h"
#include "xml_memory.h"
#include "xml_messages.h"

namespace {

using namespace qv::xml;

struct reader_state {
  XML_Parser parser;
  qv_xd *pending;  // opened, no child yet, not ended
  qv_xd *root;
  qv_xd *current;  // the open group that receives completed children
  int done;
  int count;  // text bytes gathered for the pending element
  int depth;  // elements open
  qv_vxml_callback callback;
  void *argument;
  // A failure of our own inside a callback: the parser is stopped and this
  // message replaces expat's.
  const char *failure;
};

void strip(char *text) {
  size_t n = std::strlen(text);
  while (n > 0 && std::isspace(static_cast<unsigned char>(text[n - 1]))) --n;
  text[n] = 0;
}

void fail(reader_state &s, const char *why) {
  if (!s.failure) s.failure = why;
  XML_StopParser(s.parser, XML_FALSE);
}

void XMLCALL begin_element(void *data, const XML_Char *name, const XML_Char **attributes) {
  auto &s = *static_cast<reader_state *>(data);
  if (s.failure) return;
  if (++s.depth > QV_XD_MAX_DEPTH) return fail(s, kNestedTooDeep);
  if (std::strlen(name) >= QV_XD_NAME_SIZE) return fail(s, kNameTooLong);
  qv_xd *node = qv_xd_new();
  if (!node) return fail(s, kOutOfMemory);
  if (s.pending) {
    s.pending->kind = QV_XD_GROUP;
    qv_xd_add_item(s.current, s.pending);
    s.current = s.pending;
    strip(s.current->value);
  }
  std::strcpy(node->name, name);
  s.pending = node;
  s.count = 0;
  if (!s.root) s.root = node;
  for (const XML_Char **a = attributes; a[0] && a[1]; a += 2) {
    // Too long a name or value is left out; only a failed allocation stops.
    if (std::strlen(a[0]) >= QV_XD_NAME_SIZE || std::strlen(a[1]) >= QV_XD_VALUE_SIZE || !*a[0]) continue;
    if (qv_xd_add_attr(node, a[0], a[1]) != 0) return fail(s, kOutOfMemory);
  }
}

void XMLCALL end_element(void *data, const XML_Char *) {
  auto &s = *static_cast<reader_state *>(data);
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
    qv_xd_add_item(s.current, item);
    return;
  }
  // The root itself has closed (a nested element of the same name has not).
  if (s.depth == 0) s.done = 1;
  if (!s.current) return;
  s.current = s.current->parent;
  if (s.current && s.current == s.root && s.callback) {
    qv_xd *list = s.root->child;
    if (s.callback(s.argument, list) == 0) {
      s.root->child = nullptr;
      qv_xd_free_list(list);
    }
  }
}

void XMLCALL character_data(void *data, const XML_Char *text, int length) {
  auto &s = *static_cast<reader_state *>(data);
  if (!s.pending || s.failure) return;
  int room = QV_XD_VALUE_SIZE - 1 - s.count;
  int n = length < room ? length : room;
  if (n <= 0) return;
  std::memcpy(s.pending->value + s.count, text, static_cast<size_t>(n));
  s.count += n;
  s.pending->value[s.count] = 0;
}

void XMLCALL processing_instruction(void *, const XML_Char *, const XML_Char *) {}

constexpr XML_Memory_Handling_Suite kMemory = {qv::xml::xml_malloc, qv::xml::xml_realloc, qv::xml::xml_free};

void parse_error(const reader_state &s, char *message) {
  const char *why = s.failure ? s.failure : XML_ErrorString(XML_GetErrorCode(s.parser));
  std::snprintf(message, QV_VXML_MESSAGE_SIZE, kParseError,
              static_cast<int>(XML_GetCurrentLineNumber(s.parser)),
              static_cast<int>(XML_GetCurrentColumnNumber(s.parser)), why ? why : "");
}

// The chunk loop: true when the document was read.
bool process(reader_state &s, void *stream, qv_vxml_read_rtn read, char *message) {
  char chunk[QV_VXML_CHUNK_SIZE];
  int64_t passed = 0;
  for (;;) {
    message[0] = 0;
    int n = read(stream, chunk, static_cast<int>(sizeof chunk), message);
    if (n < 0) {
      if (!message[0]) set_message(message, kErrorInRead);
      return false;
    }
    if (n > static_cast<int>(sizeof chunk)) n = static_cast<int>(sizeof chunk);
    const char *start = chunk;
    if (n == 0) {
      s.done = 1;
      if (passed == 0) {
        set_message(message, kEmptyInput);
        return false;
      }
    } else if (passed == 0) {
      while (n > 0 && std::isspace(static_cast<unsigned char>(*start))) ++start, --n;
      if (n == 0) continue;
    }
    if (XML_Parse(s.parser, start, n, s.done) != XML_STATUS_OK || s.failure) {
      parse_error(s, message);
      return false;
    }
    passed += n;
    if (s.done) return true;
  }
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
  XML_Parser parser = XML_ParserCreate_MM(nullptr, &kMemory, nullptr);
  if (!parser) return refused(message, kCannotCreateParser);
  reader_state s{};
  s.parser = parser;
  s.callback = callback;
  s.argument = argument;
  XML_SetUserData(parser, &s);
  XML_SetElementHandler(parser, begin_element, end_element);
  XML_SetCharacterDataHandler(parser, character_data);
  XML_SetProcessingInstructionHandler(parser, processing_instruction);
  bool ok = process(s, stream, read, message);
  XML_ParserFree(parser);
  // The pending element is linked nowhere until it ends or gains a child.
  if (s.pending && s.pending != s.root) qv_xd_free(s.pending);
  if (ok) return s.root;
  qv_xd_free_list(s.root);
  return nullptr;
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
  qv_vxml_buf_source src{text, static_cast<int>(length), 0};
  return qv_vxml_get_cb(&src, qv_vxml_load_buf_rtn, callback, argument, message);
}

qv_xd *qv_vxml_load_buf(const char *text, char *message) {
  return qv_vxml_load_buf_cb(text, nullptr, nullptr, message);
}

}  // extern "C"
