#pragma once
// Fixtures of the report tests: rows inserted through the file managers, employees, and novelties
// as the generation leaves them.
#include <gtest/gtest.h>

#include <cstddef>
#include <string>
#include <string_view>

#include "data/emp.h"
#include "data/globals.h"
#include "data/nax.h"
#include "platform/core/date.h"
#include "platform/db/session.h"
#include "platform/report/page.h"
#include "platform/report/testing.h"

namespace reports::testing {

template <class R>
void insert(const R& r) {
  auto& f = db::access<R>();
  f.buffer() = r;
  ASSERT_EQ(f.insert(), 0) << R::def().name << ": " << db::last_error().file_error;
}

inline data::EMP employee(const char* code, const char* surname, const char* names, const char* area) {
  data::EMP e;
  e.EMPLEADO = code;
  e.APELLIDO = surname;
  e.NOMBRE = names;
  e.AREA = area;
  return e;
}

// A novelty as the generation leaves it: approved, with its control number and generation date.
inline data::NAX generated(const char* number, const char* emp, const char* tipo, const char* clase, int approved,
                           int generated_on, const char* control) {
  data::NAX n;
  n.NUMERO = number;
  n.EMPLEADO = emp;
  n.TIPO = tipo;
  n.CLASE = clase;
  n.F1 = approved;
  n.ESTADO_APROB = "1";
  n.F_APROBACION = approved;
  n.NROCTROL = control;
  n.F_CTROL = generated_on;
  return n;
}

// The texts of a page, line by line.
using report::testing::lines;

// Gives the queue entry of a classification its priority and range, as the editor's "Aceptar"
// does (the queue is not sorted again); its position in the queue, 0 when it has none.
inline std::size_t use_entry(const char* clasifica, int cns, std::string_view desde, std::string_view hasta) {
  auto& q = glo.QCL;
  std::size_t at = 0;
  for (std::size_t i = 1; i <= q.records(); ++i) {
    q.get(i);
    if (q.buffer.CLASIFICA != clasifica) continue;
    q.buffer.CNS = cns;
    q.buffer.LLAVE_CNS = cns;
    q.buffer.DESDE = desde;
    q.buffer.HASTA = hasta;
    q.put();
    at = i;
  }
  return at;
}

// A day of 2026.
inline int d(int day, int month) { return core::date_mdy(month, day, 2026); }

}  // namespace reports::testing
