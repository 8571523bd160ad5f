// The reader's and writer's messages, and the buffer they go into: the
// caller's, or a private one when the caller gives none. A message holds at
// most 255 characters whatever a path or the parser puts into it.
#ifndef QV_XML_MESSAGES_H
#define QV_XML_MESSAGES_H

#include <cstdio>

#include "qv_xml.h"

namespace qv::xml {

inline constexpr const char *kCannotCreateParser = "Cannot create parser struct";
inline constexpr const char *kErrorInRead = "Error in read";
inline constexpr const char *kEmptyInput = "Empty input stream";
inline constexpr const char *kNullStream = "NULL stream pointer";
inline constexpr const char *kNullBuffer = "NULL buffer pointer";
inline constexpr const char *kEmptyBuffer = "Empty buffer";
inline constexpr const char *kNullData = "NULL data object";
inline constexpr const char *kNullObject = "NULL object pointer";
inline constexpr const char *kErrorInWrite = "Error in write";
inline constexpr const char *kBufferExceeded = "Buffer length exceeded";
inline constexpr const char *kCannotOpenInput = "Cannot open input file %s";
inline constexpr const char *kCannotOpenOutput = "Cannot open output file %s";
inline constexpr const char *kParseError = "line %d: col %d: %s";
// Our own reasons for stopping the parser, in place of its error text.
inline constexpr const char *kNameTooLong = "element name longer than 31 characters";
inline constexpr const char *kNestedTooDeep = "elements nested deeper than 64 levels";
inline constexpr const char *kOutOfMemory = "out of memory";
// Texts the tree's records cannot hold are refused whole, never cut.
inline constexpr const char *kAttributeNameTooLong = "attribute name longer than 31 characters";
inline constexpr const char *kAttributeValueTooLong = "attribute value longer than 1023 characters";
inline constexpr const char *kTextTooLong = "element text longer than 1023 characters";

inline void set_message(char *message, const char *format, const char *text = nullptr) {
  std::snprintf(message, QV_VXML_MESSAGE_SIZE, format, text);
}

inline char *message_buffer(char *message, char (&own)[QV_VXML_MESSAGE_SIZE]) {
  if (!message) message = own;
  message[0] = 0;
  return message;
}

}  // namespace qv::xml

#endif
