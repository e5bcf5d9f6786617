/*
 * Opens the select browses of payroll periods, payrolls and batches. Each function sets up its
 * options and runs the browse inside keeping_primed, which decides what the table's record buffer
 * holds afterwards: the chosen row, or the values the caller had put there. For periods those
 * values also narrow the list, so a caller sets them before the call.
 */
#include "platform/siblings/payroll/nom.h"

#include "data/payroll.h"
#include "platform/db/session.h"
#include "platform/ui/engines/lookup.h"
#include "platform/runtime/thread.h"
#include "platform/siblings/sqlsupport/davu.h"

namespace nom {

const char* const kPeriodsTitle = "Periodos de Nómina";
const char* const kPayrollsTitle = "Nóminas";
const char* const kBatchesTitle = "Envíos o Lotes";

namespace {
// Runs a select browse over T; unless a row was chosen, the caller's buffer is left as it primed
// it (the browse reads rows through it), so a caller that reads it after a cancel finds its own
// values.
template <class T, class Fn>
void keeping_primed(Fn&& browse) {
  // Has to be a copy: a reference would change along with the buffer while the browse runs,
  // leaving nothing to put back.
  const T primed = db::buf<T>();
  if (browse() != runtime::kRequestCompleted) db::buf<T>() = primed;
}
}  // namespace

// The class only counts together with a type: type "Q" and class "01" give both conditions joined
// by AND, "Q" alone gives the first, and "01" alone gives an empty filter. Blank values count as
// not given, since both are clipped before the test.
std::string period_filter(const std::string& tipo_nom, const std::string& clase_nom) {
  std::string f;
  if (!core::clip(tipo_nom).empty()) f = "CPR.TIPO_NOM = " + FNSQLFMT(core::clip(tipo_nom));
  if (!f.empty() && !core::clip(clase_nom).empty()) f += " AND CPR.CLASE_NOM = " + FNSQLFMT(core::clip(clase_nom));
  return f;
}

void SLCCPR() {
  // A reference to the live buffer. The filter text is built from it before the browse starts, so
  // rows read later do not alter the condition.
  const data::CPR& primed = db::buf<data::CPR>();
  ui::SelectOptions o;
  o.filter = period_filter(primed.TIPO_NOM.str(), primed.CLASE_NOM.str());
  o.locator_prompt = "Tipo de Nómina :";
  keeping_primed<data::CPR>([&] {
    return ui::select_browse<data::CPR>(kPeriodsTitle,
                                        {{"TIPO_NOM", ui::Column("Tipo", "@s4")},
                                         {"CLASE_NOM", ui::Column("Clase", "@s4")},
                                         {"ANO", ui::Column("Año", "@s4")},
                                         {"MES", ui::Column("Mes", "@s2")},
                                         {"PERIODO", ui::Column("Periodo", "@s2")},
                                         {"F_INI", ui::Column("Desde", "@d6.")},
                                         {"F_FIN", ui::Column("Hasta", "@d6.")},
                                         {"ESTADO", ui::Column("Estado", "@s1")},
                                         {"DESCRIPCION", ui::Column("Descripción", "@s40")}},
                                        "CPRLLAVE", o);
  });
}

void SLCNOM() {
  ui::SelectOptions o;
  o.locator_prompt = "Tipo de Nómina :";
  keeping_primed<data::NOM>([&] {
    return ui::select_browse<data::NOM>(kPayrollsTitle,
                                        {{"TIPO_NOM", ui::Column("Tipo de Nómina", "@s4")},
                                         {"CLASE_NOM", ui::Column("Clase de Nómina", "@s4")},
                                         {"DESCRIPCION", ui::Column("Descripción", "@s40")}},
                                        "NOMLLAVE", o);
  });
}

void BRWENV() {
  ui::SelectOptions o;
  o.locator_prompt = "Envio o Lote :";
  keeping_primed<data::ENV>([&] {
    return ui::select_browse<data::ENV>(kBatchesTitle,
                                        {{"ENVIO", ui::Column("Envio o Lote", "@s2")},
                                         {"DESCRIPCION", ui::Column("Descripción", "@s40")}},
                                        "ENVLLAVE", o);
  });
}

}  // namespace nom
