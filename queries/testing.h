#pragma once
// Fixtures of the consultation and report tests: novelties in each of the four states.
#include <string>

#include "data/nax.h"
#include "platform/core/date.h"

namespace queries::testing {

// A day of 2026.
inline int d(int day, int month) { return core::date_mdy(month, day, 2026); }

// A novelty of two days from `f1` (real dates the same and two weeks), in one of the states:
// 'P' pending, 'A' approved, 'N' denied, 'G' generated (control number "2026" + its number).
inline data::NAX novelty(const std::string& numero, const char* emp, const char* tipo, const char* clase, int f1,
                         char state) {
  data::NAX n;
  n.NUMERO = numero;
  n.EMPLEADO = emp;
  n.TIPO = tipo;
  n.CLASE = clase;
  n.F1 = f1;
  n.F2 = f1 + 1;
  n.F3 = f1;
  n.F4 = f1 + 14;
  if (state == 'A' || state == 'G') {
    n.ESTADO_APROB = "1";
    n.F_APROBACION = f1 + 2;
  }
  if (state == 'N') n.ESTADO_APROB = "2";
  if (state == 'G') {
    n.NROCTROL = "2026" + numero;
    n.F_CTROL = f1 + 3;
  }
  return n;
}

}  // namespace queries::testing
