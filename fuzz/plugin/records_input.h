/* The bytes a fuzzed plug-in database answers from: the target that loads
   the plug-in defines them and sets them before each input; the plug-in
   reads them in order, past the end as zeros. */
#ifndef FUZZ_RECORDS_INPUT_H
#define FUZZ_RECORDS_INPUT_H

#include <stddef.h>
#include <stdint.h>

struct fuzz_records_input {
  const uint8_t *data;
  size_t size, at;
};

#ifdef __cplusplus
extern "C" {
#endif
extern struct fuzz_records_input fuzz_records_input_data;
#ifdef __cplusplus
}
#endif

static inline uint8_t fuzz_records_byte(void) {
  struct fuzz_records_input *in = &fuzz_records_input_data;
  return in->at < in->size ? in->data[in->at++] : 0;
}

#endif
