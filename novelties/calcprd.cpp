#include "novelties/calcprd.h"

#include <string>
#include <vector>

#include "data/emp.h"
#include "data/globals.h"
#include "data/nax.h"
#include "data/payroll.h"
#include "frame/lifecycle.h"
#include "novelties/message_file.h"
#include "platform/core/date.h"
#include "platform/core/decimal.h"
#include "platform/core/picture.h"
#include "platform/core/text.h"
#include "platform/db/session.h"
#include "platform/runtime/managers.h"
#include "suite/sqlsupport/davu.h"

namespace kovi {
namespace {

// One entry of the work list: a period that takes part, numbered from 1 in reading order.
struct PeriodEntry {
  std::int32_t nro;
  core::Text<4> ano;
  core::Text<2> mes;
  core::Text<2> periodo;
};

// A text read as the runtime reads it into a number (blank or no number gives 0).
long long number_of(std::string_view text) { return core::numeric_value(text).to_integer(); }

// Sends a statement on CPR. A refusal shows the stop dialog; false when the user ended the
// program there. Going on, the row loop that follows reads no rows.
bool send_cpr(const db::SqlText& statement) {
  auto& cpr = db::access<data::CPR>();
  cpr.sql(statement);
  const db::ErrorState& err = db::last_error();
  if (!err.failed()) return true;
  return frame::current_error_manager()->stop(err.text + " CPR " + err.file_error);
}

}  // namespace

void CALCPRD(std::int32_t date, std::string_view mode, std::string_view payroll_concept, std::uint8_t debug) {
  runtime::ErrorManager* em = frame::current_error_manager();
  std::string vacation_concept(core::clip(payroll_concept));
  if (vacation_concept.empty())
    vacation_concept =
        std::string(core::clip(LEERVSV("Wud:CptCons", 1, "Concepto de Vacaciones", "Alfanumerica", " ", "", "")));

  const bool into_nax = core::upper(core::clip(mode)) == "N";
  data::NAX& nax = db::buf<data::NAX>();
  if (into_nax) {
    nax.ANO.clear();
    nax.MES.clear();
    nax.PERIODO.clear();
  } else {
    glo.ANONAX.clear();
    glo.MESNAX.clear();
    glo.PRDNAX.clear();
  }

  if (vacation_concept.empty()) {
    em->message("Debe de Indicar el concepto de Vacaciones - Variable de Usuario Wud:CptCons", "Revise",
                runtime::Icon::Question, runtime::button::OK);
    return;
  }
  // A BYTE takes the low eight bits of the number assigned to it.
  if (debug == 0) debug = static_cast<std::uint8_t>(number_of(VARCPTGEN(vacation_concept, "No", "No", "Debug")));
  const auto steps = static_cast<std::int32_t>(number_of(VARCPTGEN(vacation_concept, "No", "No", "Kovi:NroPrd")));

  // The window opens at the month before the date.
  int start_year = core::year(date);
  int start_month = core::month(date) - 1;
  if (core::month(date) == 1) {
    start_month = 12;
    start_year = core::year(date) - 1;
  }

  const data::EMP& emp = db::buf<data::EMP>();
  auto& cpr = db::access<data::CPR>();
  const data::CPR& row = cpr.buffer();
  std::vector<PeriodEntry> list;
  std::int32_t count = 0;

  db::SqlText st;
  st << "SELECT * FROM CPR  WHERE CPR.TIPO_NOM = " << FNSQLFMT(emp.TIPO_NOM.str()) << " AND "
     << "CPR.CLASE_NOM = " << FNSQLFMT(emp.CLASE_NOM.str()) << " AND "
     << "CPR.ANO >= " << FNSQLFMT(std::to_string(start_year)) << " AND "
     << "CPR.ESTADO = " << FNSQLFMT(" ") << "ORDER BY CPR.ANO,CPR.MES,CPR.PERIODO,CPR.F_INI";
  if (!send_cpr(st)) return;
  while (cpr.next() == 0) {
    const bool takes_part = number_of(row.ANO.str()) > start_year || number_of(row.MES.str()) >= start_month;
    if (!takes_part) continue;
    if (date < row.F_INI) break;
    list.push_back({++count, row.ANO, row.MES, row.PERIODO});
  }

  std::int32_t pick = 0;
  if (list.empty()) {
    // Every open period of the payroll, any year, up to the first that starts after the date.
    count = 0;
    st.clear();
    st << "SELECT * FROM CPR  WHERE CPR.TIPO_NOM = " << FNSQLFMT(emp.TIPO_NOM.str()) << " AND "
       << "CPR.CLASE_NOM = " << FNSQLFMT(emp.CLASE_NOM.str()) << " AND "
       << "CPR.ESTADO = " << FNSQLFMT(" ") << " ORDER BY CPR.ANO,CPR.MES,CPR.PERIODO,CPR.F_INI";
    if (!send_cpr(st)) return;
    while (cpr.next() == 0) {
      if (date < row.F_INI) break;
      list.push_back({++count, row.ANO, row.MES, row.PERIODO});
    }
    if (list.empty()) {
      em->message("No existen periodos Abiertos", "Revise Periodos", runtime::Icon::Information,
                  runtime::button::OK);
      return;
    }
    pick = count;
  } else {
    pick = count - steps;
    if (pick <= 0) pick = 1;
    // A negative step count would point past the list: the last entry stands.
    if (pick > count) pick = count;
  }

  const PeriodEntry& chosen = list[static_cast<std::size_t>(pick - 1)];
  if (into_nax) {
    nax.ANO = chosen.ano;
    nax.MES = chosen.mes;
    nax.PERIODO = chosen.periodo;
  } else {
    glo.ANONAX = chosen.ano;
    glo.MESNAX = chosen.mes;
    glo.PRDNAX = chosen.periodo;
  }

  if (debug != 0) {
    novelties::add_message_line(" Kovi:NroPrd " + std::to_string(steps) + " nroreg# " + std::to_string(pick) +
                     " RECORDS(QUEEPRD) " + std::to_string(list.size()) +
                     " QUEEPRD:ano QUEEPRD:mes QUEEPRD:periodo " + chosen.ano.padded() + chosen.mes.padded() +
                     chosen.periodo.padded() + " IN:tIPO " + std::string(core::clip(mode)) + " IN:CONCEPTO " +
                     vacation_concept + " IN:FECHA " + core::format(date, "@d6."));
  }
}

}  // namespace kovi
