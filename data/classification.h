#pragma once
// The classification queue GLO:QCL: the employee classifications offered by a chooser, each with
// its priority (0 = not used), range and the column text of the report statement.
//
//   auto& q = glo.QCL;
//   q.free();
//   q.buffer = {};  q.buffer.CLASIFICA = "Area";  q.buffer.CAMPO = "EMP.Area";  ...
//   q.add_sorted();                 // in ascending order of LLAVE
//   q.sort_descending();            // the report choosers keep it in descending order of LLAVE
//   for (const QCL& e : q.entries()) if (e.CNS > 0) ...
//
// The queue is process-wide (one for every thread); its record buffer is the work space of the
// chooser, the entry editor and the break key.
#include <cstdint>
#include <vector>

#include "platform/core/text.h"
#include "platform/core/types.h"

namespace data {

struct QCL {
  std::int32_t CNS = 0;              // priority; above 0 = used
  core::VarText<61> CLASIFICA;       // classification name ("Empleado", "Area", ...)
  core::VarText<21> DESDE;           // range, as text
  core::VarText<21> HASTA;
  core::VarText<41> CAMPO;           // column (or comma-separated columns) of the statement
  // QCL:LLAVE, the sort key: LLAVE_CNS, LLAVE_CLASIFICA, PORCIA.
  std::int32_t LLAVE_CNS = 0;
  core::Text<20> LLAVE_CLASIFICA;
  core::Byte PORCIA = 0;             // non-zero: the dimension's values are kept per company
  core::Text<40> NOMBRE;             // name shown in the list
  core::VarText<21> INDICECIA;       // on the preset company entry: the company classification
};

// Compares two entries by QCL:LLAVE: priority, the first 20 characters of the name, the
// per-company flag.
int compare_key(const QCL& a, const QCL& b);

class ClassificationQueue {
 public:
  QCL buffer;  // the queue's record buffer

  void free() { rows_.clear(); }
  std::size_t records() const { return rows_.size(); }
  const std::vector<QCL>& entries() const { return rows_; }
  // ADD(queue, key): the buffer is inserted after the entries whose key is not greater.
  void add_sorted();
  // SORT(queue, -key) and SORT(queue, key), stable sorts.
  void sort_descending();
  void sort_ascending();
  // GET(queue, n), 1-based; false when out of range (the buffer is left alone).
  bool get(std::size_t n);
  // PUT: the buffer replaces the entry last fetched by get() (its key may have changed; the
  // choosers sort again afterwards). False when nothing was fetched.
  bool put();
  // Position of the entry last fetched (1-based, 0 = none).
  std::size_t pointer() const { return pointer_; }

 private:
  std::vector<QCL> rows_;
  std::size_t pointer_ = 0;
};

}  // namespace data
