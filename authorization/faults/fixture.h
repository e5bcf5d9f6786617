#pragma once
// For the fault tests of the generation, its reversal and the import: the catalogs that absences
// ("A") and sick leaves ("I") are generated against, the approved novelties of those types, and the
// checks that the novelties and the master rows agree, whatever happened to the process or the
// disk that wrote them.
//
//   ASSERT_NO_FATAL_FAILURE(faults::seed());
//   put(faults::approved('A', "X1", day));
//   ...
//   EXPECT_EQ(faults::disagreements(tdb.session()), std::vector<std::string>{}) << "after the kill";
#include <gtest/gtest.h>

#include <QSqlQuery>
#include <QVariant>
#include <cstdint>
#include <string>
#include <vector>

#include "data/catalogs.h"
#include "data/emp.h"
#include "data/nax.h"
#include "data/support.h"
#include "data/tables.h"
#include "platform/core/date.h"
#include "platform/db/session.h"

namespace faults {

template <class R>
void put(const R& row) {
  auto& f = db::access<R>();
  f.buffer() = row;
  ASSERT_EQ(f.insert(), 0) << R::def().name << ": " << db::last_error().file_error;
}

// The module's tables with one employee per code and the catalogs of absence class "02" and
// sick-leave class "01".
inline void seed(db::Session& s, const std::vector<const char*>& employees = {"1001", "1002"}) {
  ASSERT_TRUE(s.create_tables(data::all_tables()));
  for (const char* code : employees) {
    data::EMP e;
    e.EMPLEADO = code;
    e.APELLIDO = "GARCIA LOPEZ";
    e.NOMBRE = "MARIA FERNANDA";
    e.AREA = "ADM";
    e.DPTO = "CONT";
    e.TIPO_NOM = "MEN";
    e.CLASE_NOM = "ADM";
    e.REL_LABORAL = "INDEF";
    e.TIPO_VACACION = "GEN";
    put(e);
  }
  put(data::CLX{"A", "02", "Permiso"});
  put(data::CLX{"I", "01", "Enfermedad"});
  put(data::APT{"02", "Permiso no remunerado", "S"});
  put(data::INC{"01", "Enfermedad general"});
  put(data::ENF{"J06", "Infección respiratoria", "RES"});
  put(data::VSY{"1", "C", "INDEF", "Empresa"});
}

// An approved novelty of employee `employee`, not generated, starting on `day` (sick leaves of one
// employee need days of their own).
inline data::NAX approved(char type, const std::string& number, std::int32_t day, const char* employee = "1001") {
  data::NAX n;
  n.EMPLEADO = employee;
  n.TIPO = std::string(1, type);
  n.CLASE = type == 'I' ? "01" : "02";
  n.NUMERO = number;
  n.F1 = day;
  n.F2 = day + 2;
  n.HORAS = 8;
  n.COD_ENF = type == 'I' ? "J06" : "";
  n.ESTADO_APROB = "1";
  n.F_APROBACION = core::date_mdy(3, 1, 2026);
  n.TIPO_NOM = "MEN";
  n.CLASE_NOM = "ADM";
  return n;
}

// The first column of every row a query gives, as text.
inline std::vector<std::string> column(db::Session& s, const std::string& sql) {
  QSqlQuery q(s.qdb());
  std::vector<std::string> out;
  if (!q.exec(QString::fromStdString(sql))) {
    out.push_back("query refused: " + sql);
    return out;
  }
  while (q.next()) out.push_back(q.value(0).toString().toStdString());
  return out;
}

// Every way in which the novelties of types "A" and "I" and their master rows disagree, one line
// each; empty when they agree:
//   a stamped novelty without its master row (APE under its control number, INE of its employee
//   and first day), a master row without its stamped novelty, a control number without its date
//   or a date without its number, a control number on two novelties of one type (each type draws
//   from a sequence of its own), and a consecutive behind a number drawn under it.
inline std::vector<std::string> disagreements(db::Session& s) {
  std::vector<std::string> out;
  auto add = [&](const std::string& what, const std::string& sql) {
    for (const std::string& v : column(s, sql)) out.push_back(what + ": " + v);
  };
  add("absence without its row",
      "SELECT NUMERO FROM NAX WHERE TIPO = 'A' AND NROCTROL <> '' AND NOT EXISTS "
      "(SELECT 1 FROM APE WHERE APE.N_AUSENCIA = NAX.NROCTROL AND APE.EMPLEADO = NAX.EMPLEADO "
      "AND APE.F_INI = NAX.F1)");
  add("sick leave without its row",
      "SELECT NUMERO FROM NAX WHERE TIPO = 'I' AND NROCTROL <> '' AND NOT EXISTS "
      "(SELECT 1 FROM INE WHERE INE.EMPLEADO = NAX.EMPLEADO AND INE.F_INI = NAX.F1)");
  add("absence row without its novelty",
      "SELECT N_AUSENCIA FROM APE WHERE NOT EXISTS (SELECT 1 FROM NAX WHERE NAX.TIPO = 'A' "
      "AND NAX.NROCTROL = APE.N_AUSENCIA)");
  add("sick-leave row without its novelty",
      "SELECT CNSINE FROM INE WHERE NOT EXISTS (SELECT 1 FROM NAX WHERE NAX.TIPO = 'I' AND NAX.NROCTROL <> '' "
      "AND NAX.EMPLEADO = INE.EMPLEADO AND NAX.F1 = INE.F_INI)");
  add("half a stamp",
      "SELECT NUMERO FROM NAX WHERE (NROCTROL = '') <> (F_CTROL = 0)");
  add("control number used twice",
      "SELECT NROCTROL FROM NAX WHERE NROCTROL <> '' GROUP BY TIPO, NROCTROL HAVING COUNT(*) > 1");
  // Absences draw under KEFU, sick leaves under WOXA; the last eight digits are the consecutive.
  for (auto [type, code] : {std::pair{"A", "KEFU"}, std::pair{"I", "WOXA"}})
    add(std::string("consecutive behind its numbers (") + code + ")",
        std::string("SELECT NROCTROL FROM NAX WHERE TIPO = '") + type +
            "' AND NROCTROL <> '' AND CAST(SUBSTR(NROCTROL, 5, 8) AS INTEGER) > "
            "COALESCE((SELECT CONSECUTIVO FROM CNS WHERE MODULO = '" + code + "'), 0)");
  return out;
}

}  // namespace faults
