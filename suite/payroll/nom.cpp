/*
 * Opens selection windows over payroll periods, payrolls and batches. Each browse reads its rows
 * through the same thread buffer that the caller primed, so each runs inside keeping_primed, which
 * restores the caller's values unless a row was chosen. Only the periods are filtered, by the type
 * and class found in that buffer.
 */
#include "suite/payroll/nom.h"

#include "data/payroll.h"
#include "platform/db/session.h"
#include "platform/ui/engines/select.h"
#include "platform/runtime/thread.h"
#include "suite/sqlsupport/davu.h"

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
  // A copy, not a reference: the browse overwrites the buffer, and the copy is what a cancel
  // brings back.
  const T primed = db::buf<T>();
  if (browse() != runtime::kRequestCompleted) db::buf<T>() = primed;
}
}  // namespace

// A class counts only together with a type. MEN with ADM gives both conditions, MEN alone gives
// the type condition, and ADM alone gives an empty filter, which lists every period.
std::string period_filter(const std::string& tipo_nom, const std::string& clase_nom) {
  std::string f;
  if (!core::clip(tipo_nom).empty()) f = "CPR.TIPO_NOM = " + FNSQLFMT(core::clip(tipo_nom));
  if (!f.empty() && !core::clip(clase_nom).empty()) f += " AND CPR.CLASE_NOM = " + FNSQLFMT(core::clip(clase_nom));
  return f;
}

void SLCCPR() {
  // This is a reference to the live buffer, so the filter has to be built before the browse starts
  // reading rows into it.
  const data::CPR& primed = db::buf<data::CPR>();
  ui::SelectOptions o;
  o.filter = period_filter(primed.TIPO_NOM.str(), primed.CLASE_NOM.str());
  o.locator_prompt = "Tipo de Nómina :";
  keeping_primed<data::CPR>([&] {
    return ui::select_browse<data::CPR>(kPeriodsTitle,
                                        {ui::col(&data::CPR::TIPO_NOM, "Tipo", "@s4"),
                                         ui::col(&data::CPR::CLASE_NOM, "Clase", "@s4"),
                                         ui::col(&data::CPR::ANO, "Año", "@s4"),
                                         ui::col(&data::CPR::MES, "Mes", "@s2"),
                                         ui::col(&data::CPR::PERIODO, "Periodo", "@s2"),
                                         ui::col(&data::CPR::F_INI, "Desde", "@d6."),
                                         ui::col(&data::CPR::F_FIN, "Hasta", "@d6."),
                                         ui::col(&data::CPR::ESTADO, "Estado", "@s1"),
                                         ui::col(&data::CPR::DESCRIPCION, "Descripción", "@s40")},
                                        "CPRLLAVE", o);
  });
}

// No filter is set, so a primed type only decides where the list opens.
void SLCNOM() {
  ui::SelectOptions o;
  o.locator_prompt = "Tipo de Nómina :";
  keeping_primed<data::NOM>([&] {
    return ui::select_browse<data::NOM>(kPayrollsTitle,
                                        {ui::col(&data::NOM::TIPO_NOM, "Tipo de Nómina", "@s4"),
                                         ui::col(&data::NOM::CLASE_NOM, "Clase de Nómina", "@s4"),
                                         ui::col(&data::NOM::DESCRIPCION, "Descripción", "@s40")},
                                        "NOMLLAVE", o);
  });
}

void BRWENV() {
  ui::SelectOptions o;
  o.locator_prompt = "Envio o Lote :";
  keeping_primed<data::ENV>([&] {
    return ui::select_browse<data::ENV>(kBatchesTitle,
                                        {ui::col(&data::ENV::ENVIO, "Envio o Lote", "@s2"),
                                         ui::col(&data::ENV::DESCRIPCION, "Descripción", "@s60")},
                                        "ENVLLAVE", o);
  });
}

}  // namespace nom
