/*
 * Takes a novelty from the form's NAX buffer to the database. prepare_save fills defaults, checks
 * the record, asks the policy library and completes the row; store_novelty then writes it, so the
 * two must run in that order. The calculator is a separate step that rewrites a loan's instalment.
 * They share the thread's record buffers, and the libraries also answer through the globals and
 * the parameter block.
 */
#include "novelties/registration/save.h"

#include <optional>
#include <string>

#include "data/catalogs.h"
#include "data/emp.h"
#include "data/globals.h"
#include "data/loans.h"
#include "novelties/message_file.h"
#include "novelties/registration/layout.h"
#include "novelties/registration/plugin_host.h"
#include "platform/core/clock.h"
#include "platform/core/text.h"
#include "platform/db/error.h"
#include "platform/db/session.h"
#include "platform/ui/engines/browse.h"
#include "platform/runtime/services.h"
#include "platform/runtime/thread.h"
#include "suite/sqlsupport/davu.h"
#include "platform/ui/dialogs.h"

namespace novelties {
namespace {

// Snapshot fields of a novelty (copied from the employee on insert).
void keep_snapshot(data::NAX& to, const data::NAX& from, bool with_area) {
  to.TIPO_NOM = from.TIPO_NOM;
  to.CLASE_NOM = from.CLASE_NOM;
  to.REL_LABORAL = from.REL_LABORAL;
  to.REL_SINDICAL = from.REL_SINDICAL;
  to.GRUPO = from.GRUPO;
  to.SUBGRUPO = from.SUBGRUPO;
  to.OFICIO = from.OFICIO;
  to.CCOSTO = from.CCOSTO;
  to.CDG_CCF = from.CDG_CCF;
  to.UBICACION = from.UBICACION;
  to.NIVEL = from.NIVEL;
  to.SECCION = from.SECCION;
  to.SUC_CIA = from.SUC_CIA;
  to.CLASE_EMP = from.CLASE_EMP;
  to.DIVISION = from.DIVISION;
  to.SUBDIVISION = from.SUBDIVISION;
  to.PROYECTO = from.PROYECTO;
  to.PRODUCTO = from.PRODUCTO;
  to.TP_CONTR = from.TP_CONTR;
  to.CDGCIA = from.CDGCIA;
  // False for an absence: the area and department already in the row then stay.
  if (with_area) {
    to.AREA = from.AREA;
    to.DPTO = from.DPTO;
  }
}

std::string upper(std::string s) { return core::upper(s); }
std::string clip(std::string_view s) { return std::string(core::clip(s)); }

}  // namespace

PolicySettings read_policy_settings() {
  PolicySettings p;
  const std::string on =
      LEERVSV("AXE:MNJ_POLITICA", 0, "Maneja Politica para viladación de Auxilios", "Numerica", "0", "", "");
  p.on = ui::integer_from_text(core::clip(on));
  // The name is read only when the policy is on; otherwise it stays empty, and run_policy returns
  // before using it.
  if (p.on != 0) p.name = LEERVSV("AXE:POLITICA", 0, "Politica para viladación de Auxilios", "Alfanumerica", "U_VEK", "", "");
  return p;
}

// The path is kept whole: cut at the sixty characters of its old field, a library in a deeper
// folder would never be found and every save would go on unchecked.
std::string policy_library_path(std::string_view name) {
  // No separator is added, so GLO:PATHDLL must end with one: "C:\APP\" and "U_VEK" give
  // "C:\APP\U_VEK.Dll".
  return clip(glo.PATHDLL.str()) + clip(name) + ".Dll";
}

std::string calculator_library_path(std::string_view name) {
  return clip(glo.PATHDLL.str()) + clip(name) + ".DLL";
}

bool run_policy(const PolicySettings& policy) {
  if (policy.on == 0) return true;
  auto& axt = db::access<data::AXT>();
  axt.clear();
  // Only the first ten characters of the class go into the key.
  axt.buffer().TIPO_AUXILIO = db::buf<data::NAX>().CLASE.str().substr(0, 10);
  axt.fetch("AXTLLAVE");  // the library finds the allowance type here when there is one
  MessageFile log(kHeadingPolicy);
  log.CreateMessageFile();
  glo.STRING99 = "NAX";
  // Set to 1 before the call because the answer comes back here: a library refuses by writing 0,
  // and one that leaves it alone lets the save go on.
  glo.NUMERO = 1;
  const std::string name = clip(policy.name);
  install_plugin_host();
  // The entry point is the library's name plus "@F", upper-cased like the path: "U_VEK" gives
  // "U_VEK@F".
  const int rc = runtime::call_by_name(upper(policy_library_path(name)), upper(name + "@F"));
  if (rc != 0) ui::Dialogs::message(kPolicyErrorMessage + name, "Revise", ui::Icon::Information);
  // Shown before the verdict is returned, so the clerk sees the library's lines whether it accepts
  // or refuses.
  log.ShowMessageFile();
  return glo.NUMERO != 0;
}

void instalment_calculator() {
  data::NAX& nax = db::buf<data::NAX>();
  if (type_of(nax) != NoveltyType::Loan) return;
  // The loan's own amortization type and class, read now: not what an earlier lookup left behind.
  auto& mam = db::access<data::MAM>();
  mam.clear();
  mam.buffer().TP_AMORTIZA = nax.TP_AMORTIZA;
  if (mam.fetch("MAMLLAVE") != 0) return;
  // Only a calculated instalment ("C") in mode "R" goes on; for the rest CUOTA is left as it is.
  if (core::clip(mam.buffer().TIPO_CUOTA.str()) != "C" || core::clip(mam.buffer().MODO_CALCULO.str()) != "R") return;
  auto& cmp = db::access<data::CMP>();
  cmp.clear();
  cmp.buffer().CLASE = nax.CLASE.str().substr(0, 4);
  // A class without a row leaves a cleared buffer, so the rate below does not come from a class
  // read earlier.
  if (cmp.fetch("CMPLLAVE") != 0) cmp.clear();

  // The parameter block holds this loan's values, so that nothing of another loan answers for it.
  data::MSP& msp = db::buf<data::MSP>();
  msp.CALENDAR = nax.CALENDAR;
  msp.PLAZO = nax.PLAZO;
  msp.AMORTIZACION = nax.AMORTIZACION;
  msp.TASA = cmp.buffer().TASA;
  msp.AMORTIZA_INT = nax.AMORTIZACION;
  msp.VALOR = nax.VALOR;
  // The present instalment goes in as the starting value: with no library named, or one that
  // writes nothing, the copy back at the end changes nothing.
  msp.CUOTA = nax.CUOTA;
  msp.EMPLEADO = nax.EMPLEADO;
  const std::string name = clip(mam.buffer().DLL_CUOTA.str());
  if (!name.empty()) {
    const std::string path = calculator_library_path(name);
    install_plugin_host();
    const int rc = runtime::call_by_name(upper(path), upper(name + "@F"));
    if (rc != 0)
      ui::Dialogs::message(kCalculatorErrorMessage + std::to_string(rc) + " " + clip(path), {}, ui::Icon::Question);
  }
  nax.CUOTA = msp.CUOTA;
}

// Returns the control to focus when the save is refused and an empty string when the row is ready.
// On success the NAX buffer holds the completed row, but nothing has been written yet.
std::string prepare_save(const SaveRequest& r) {
  data::NAX& nax = db::buf<data::NAX>();
  const bool insert = r.request == runtime::kInsertRecord;
  if (insert) {
    nax.NUMERO = data::next_novelty_number();
    // Defaults come before the check, so a start date left blank is judged with its default.
    default_start_date(nax, core::today());
    nax.F_CTROL = 0;
    nax.F_APROBACION = 0;
    nax.F_NOVEDAD = 0;
  }
  const NoveltyType t = type_of(nax);
  if (const std::optional<Refusal> refused = save_refusal(nax)) {
    // A refusal without a message moves the focus only, as for a required field left empty.
    if (!refused->message.empty()) ui::Dialogs::message(refused->message, refused->caption, refused->icon);
    return refused->control;
  }
  if (core::clip(nax.FORMAPAGO.str()) == "N") nax.IDTERCERO = "";
  // An allowance with no value of its own takes its instalment: CUOTA 100 and VALOR 0 give VALOR
  // 100. This precedes the policy call, so the library sees the final amount.
  if (t == NoveltyType::Allowance && nax.VALOR == 0) nax.VALOR = nax.CUOTA;
  if (!run_policy(r.policy)) return control::Ok;

  if (insert) {
    data::stamp_creation(nax, core::today());
  } else if (r.stored) {
    // A change keeps the stored generation date and its parts, whatever the buffer holds.
    nax.F_GENERA = r.stored->F_GENERA;
    nax.ANO_GENERA = r.stored->ANO_GENERA;
    nax.MES_GENERA = r.stored->MES_GENERA;
    nax.DIA_GENERA = r.stored->DIA_GENERA;
  }
  data::NAX row = data::kept_fields(nax);
  if (insert) {
    auto& emp = db::access<data::EMP>();
    emp.clear();
    emp.buffer().EMPLEADO = nax.EMPLEADO;
    // An employee not found leaves blanks to copy, not the structure of whoever was in the buffer
    // before.
    if (emp.fetch("EMPLLAVE") != 0) emp.clear();
    data::copy_employee_structure(row, emp.buffer());
  } else if (r.stored) {
    // A change keeps the snapshot taken when the novelty was inserted; an absence keeps its own
    // area and department.
    keep_snapshot(row, *r.stored, t != NoveltyType::Absence);
  }
  // nax refers to the thread's buffer, so this assignment is what hands the row to store_novelty.
  nax = row;
  return {};
}

int store_novelty(int request) {
  auto& fm = db::access<data::NAX>();
  if (request != runtime::kInsertRecord) return fm.update();
  int rc = fm.insert();
  // The number was taken before the insert, so another session may have used it first. A duplicate
  // key gets a fresh number up to ten times, eleven inserts at most; any other error ends the loop
  // at once and is returned.
  for (int attempt = 0; rc == db::kDuplicateKey && attempt < 10; ++attempt) {
    fm.buffer().NUMERO = data::next_novelty_number();
    rc = fm.insert();
  }
  return rc;
}

int NoveltyFormEngine::store(int request) {
  // Inserts and changes take the path above, with its retry; other requests, such as a deletion,
  // keep the form engine's own behaviour.
  if (request == runtime::kInsertRecord || request == runtime::kChangeRecord) return store_novelty(request);
  return ui::Form<data::NAX>::store(request);
}

}  // namespace novelties
