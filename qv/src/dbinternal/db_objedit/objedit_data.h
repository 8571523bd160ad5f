// Data records of the object-edit files, one reader and one writer per
// kind, and the kind table that names them.
#ifndef QV_DB_OBJEDIT_DATA_H
#define QV_DB_OBJEDIT_DATA_H

#include <cstdint>
#include <cstdio>

#include "objedit_records.h"

namespace qv::objedit {

// A data row as read: the first physical line of its record (0 for rows
// added later), the name and the kind data.
struct DataRow {
  int32_t line;
  char name[QV_DB_NAME_SIZE];
  qv_db_rec_data data;
};

using DataLoader = int (*)(DataRow *row, uint32_t kind, const Fields *fields, const Place *place,
                           qv_err *err);
using DataSaver = int (*)(FILE *file, const DataRow *row, uint32_t kind, uint32_t options);

// Records of the kinds with parameter pairs (projcs, vertcs, geogtran,
// verttran), and of metadata and areainfo.
int load_parms(DataRow *row, uint32_t kind, const Fields *fields, const Place *place, qv_err *err);
int save_parms(FILE *file, const DataRow *row, uint32_t kind, uint32_t options);
int load_metadata(DataRow *row, uint32_t kind, const Fields *fields, const Place *place,
                  qv_err *err);
int save_metadata(FILE *file, const DataRow *row, uint32_t kind, uint32_t options);
int load_areainfo(DataRow *row, uint32_t kind, const Fields *fields, const Place *place,
                  qv_err *err);
int save_areainfo(FILE *file, const DataRow *row, uint32_t kind, uint32_t options);

// One kind the database can hold; a kind without routines (the registry
// kinds) has only its synonym file.
struct KindRow {
  uint32_t type;
  uint32_t size;  // of the kind data
  DataLoader load;
  DataSaver save;
};
extern const KindRow kKinds[];
extern const int kKindCount;
const KindRow *kind_row(uint32_t type);

}  // namespace qv::objedit

#endif
