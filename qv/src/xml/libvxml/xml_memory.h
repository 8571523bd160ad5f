// Expat's memory, taken from the library's allocation routines. Sizes are
// size_t end to end, so no block is cut to 32 bits on the way.
#ifndef QV_XML_MEMORY_H
#define QV_XML_MEMORY_H

#include <cstddef>

namespace qv::xml {

void *xml_malloc(size_t size);
// count x size zero-filled; NULL when the product overflows.
void *xml_calloc(size_t count, size_t size);
void *xml_realloc(void *block, size_t size);
void xml_free(void *block);

}  // namespace qv::xml

#endif
