#include "authorization/operations/extranax.h"
#include "authorization/operations/menunax.h"

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "data/emp.h"
#include "data/globals.h"
#include "data/master.h"
#include "data/nax.h"
#include "data/nax_writes.h"
#include "data/novelty_type.h"
#include "data/payroll.h"
#include "data/vacation.h"
#include "frame/procedures.h"
#include "frame/window_frame.h"
#include "platform/core/picture.h"
#include "platform/db/command.h"
#include "platform/db/session.h"
#include "platform/db/transaction.h"
#include "platform/db/sqltext.h"
#include "suite/sqlsupport/davu.h"
#include "platform/ui/dialogs.h"
#include "platform/ui/engines/parameter.h"

namespace operations {
namespace {

// A refused statement: the stop dialog's question with the error, the table and the driver's
// message. False when the user ends there.
bool statement_refused(const runtime::PassHooks& hooks, const char* table) {
  const db::ErrorState& e = db::last_error();
  return hooks.ask_go_on(e.text + " " + table + " " + e.file_error);
}

}  // namespace

ReversalRequest ReversalRequest::from_globals(int piece) {
  return {Choice::from_globals(), std::string(core::clip(glo.ENVIO_.str())), piece};
}

std::string reversal_piece_statement(const Choice& choice, const data::NAX* after, int piece) {
  // A later piece starts at the day of the row before: the read seeks there instead of passing
  // over the novelties of the earlier days that were left generated.
  db::SqlText st;
  Choice c = choice;
  if (after) c.from = after->F_CTROL;
  st << "SELECT * FROM NAX WHERE " << generated_in_range(c);
  if (after)
    st << " AND (NAX.F_CTROL > " << davu::sql_date(after->F_CTROL) << " OR (NAX.F_CTROL = " << davu::sql_date(after->F_CTROL)
       << " AND NAX.NUMERO > " << FNSQLFMT(after->NUMERO.str()) << "))";
  st << " ORDER BY NAX.F_CTROL, NAX.NUMERO LIMIT " << std::to_string(piece);
  return st.str();
}

namespace {

// The generated novelties of the choice, in generation-date order (the number orders a day's
// rows); the same conditions as the operations menu's probe. It is read a piece at a time, each
// piece starting after the last row of the one before, so that a run over a long range never holds
// more than one piece, and no result stays open on the connection while the novelties'
// transactions run. Reversed novelties leave the selection as they go; the pieces still follow on.
class Selection {
 public:
  explicit Selection(const ReversalRequest& r)
      : choice_(r.choice), piece_(r.piece < 1 ? 1 : r.piece), hooks_(r.hooks) {}
  // The next piece into `rows`; false when the selection has ended or its statement was refused
  // (refused() then tells which). A choice without a type or a date selects nothing (a day-0 date
  // would otherwise compare as no bound at all on one back end and be refused on the other).
  bool next(std::vector<data::NAX>& rows) {
    rows.clear();
    if (ended_ || choice_.missing()) return false;
    const db::SqlText st(reversal_piece_statement(choice_, after_ ? &*after_ : nullptr, piece_));
    auto& nax = db::access<data::NAX>();
    if (nax.sql(st) != 0) {
      statement_refused(hooks_, " NAX ");  // the selection ends either way
      refused_ = ended_ = true;
      return false;
    }
    while (nax.next() == 0) rows.push_back(nax.buffer());
    if (static_cast<int>(rows.size()) < piece_) ended_ = true;
    if (!rows.empty()) after_ = rows.back();
    return !rows.empty();
  }
  bool refused() const { return refused_; }

 private:
  Choice choice_;
  int piece_;
  const runtime::PassHooks& hooks_;
  std::optional<data::NAX> after_;
  bool ended_ = false, refused_ = false;
};

bool any_novelty() {
  const db::Result<bool> any = db::any_row("operations:any-nax", "SELECT 1 FROM NAX LIMIT 1");
  return any && any.value();
}

// ---- Undoing the master row of one novelty --------------------------------------------------------
// Each runs inside the novelty's transaction: Undone when its rows were deleted or written back,
// NotThere when there was nothing of the novelty to undo, Failed when a delete or write failed
// (the error status tells why, `table` names the table).

enum class Undo { Undone, NotThere, Failed };

struct Step {
  const data::NAX& n;
  const std::string& batch;  // the batch of the overtime lines
  const char* table = "";
};

// The row found by the key is deleted only when `own` says it is the novelty's: a control number
// may also be one that another installation gave (a novelty imported with its stamp), and the row
// under it here then belongs to another novelty.
template <class R>
Undo delete_fetched(std::string_view key, const std::function<bool(const R&)>& own) {
  auto& f = db::access<R>();
  if (f.fetch(key) != 0) {
    f.clear();
    return db::last_error().code == db::kNotFound ? Undo::NotThere : Undo::Failed;
  }
  if (!own(f.buffer())) return Undo::NotThere;
  return f.remove() == 0 ? Undo::Undone : Undo::Failed;
}

Undo undo_sick_leave(Step& s) {
  s.table = "INE";
  auto& ine = db::access<data::INE>();
  ine.clear();
  ine.buffer().EMPLEADO = s.n.EMPLEADO;
  ine.buffer().F_INI = s.n.F1;
  // The row's key is the novelty's employee and first day: it is the novelty's own.
  return delete_fetched<data::INE>("INELLAVE", [](const data::INE&) { return true; });
}

Undo undo_absence(Step& s) {
  s.table = "APE";
  auto& ape = db::access<data::APE>();
  ape.clear();
  ape.buffer().N_AUSENCIA = s.n.NROCTROL;
  return delete_fetched<data::APE>("APELLAVE", [&](const data::APE& r) {
    return r.EMPLEADO == s.n.EMPLEADO && r.F_INI == s.n.F1;
  });
}

Undo undo_loan(Step& s) {
  s.table = "MSP";
  auto& msp = db::access<data::MSP>();
  msp.clear();
  msp.buffer().NUMERO = s.n.NROCTROL;
  return delete_fetched<data::MSP>("MSPLLAVE", [&](const data::MSP& r) {
    return r.EMPLEADO == s.n.EMPLEADO && r.F_SOLICITUD == s.n.F1;
  });
}

// The overtime lines of the novelty's control number and of the menu's batch, in the payroll
// period of the employee's current payroll.
Undo undo_overtime(Step& s) {
  s.table = "NVN";
  auto& emp = db::access<data::EMP>();
  emp.clear();
  emp.buffer().EMPLEADO = s.n.EMPLEADO;
  if (emp.fetch("EMPLLAVE") != 0) emp.clear();
  const data::EMP e = emp.buffer();
  auto& cpr = db::access<data::CPR>();
  cpr.clear();
  cpr.buffer().TIPO_NOM = e.TIPO_NOM;
  cpr.buffer().CLASE_NOM = e.CLASE_NOM;
  cpr.buffer().ANO = s.n.ANO;
  cpr.buffer().MES = s.n.MES;
  cpr.buffer().PERIODO = s.n.PERIODO;
  if (cpr.fetch("CPRLLAVE") != 0) cpr.clear();
  const data::CPR p = cpr.buffer();
  bool numeric = !s.n.NROCTROL.blank();
  double number = 0;
  try {
    std::size_t used = 0;
    const std::string text = s.n.NROCTROL.clip();
    number = std::stod(text, &used);
    numeric = numeric && used == text.size();
  } catch (const std::exception&) {
    numeric = false;
  }
  if (!numeric) return Undo::NotThere;  // NVN numbers its lines; no line carries this number
  const db::Result<int> rows = db::change(
      "operations:nvn-delete",
      "DELETE FROM NVN WHERE TIPO_NOM = ? AND CLASE_NOM = ? AND ANO = ? AND MES = ? AND PERIODO = ? AND NUMERO = ? "
      "AND ENVIO = ? AND EMPLEADO = ? AND FECHA = ?",
      e.TIPO_NOM, e.CLASE_NOM, p.ANO, p.MES, p.PERIODO, number, core::Text<2>(s.batch), s.n.EMPLEADO, s.n.F1);
  if (!rows) return Undo::Failed;
  return rows.value() > 0 ? Undo::Undone : Undo::NotThere;
}

// The period the vacation novelty was generated into: restored from the last history row of the
// period when days of it were taken, else cleared of what the generation wrote. The period row
// itself stays.
Undo undo_vacation(Step& s) {
  s.table = "VAC";
  auto& vac = db::access<data::VAC>();
  vac.clear();
  data::VAC& v = vac.buffer();
  v.EMPLEADO = s.n.EMPLEADO;
  v.ANO = s.n.ANOVAC;
  v.CNS = s.n.CNS;
  if (vac.fetch("VACLLAVE") != 0) {
    vac.clear();
    return db::last_error().code == db::kNotFound ? Undo::NotThere : Undo::Failed;
  }
  if (v.DIAS_T > 0) {
    core::Date from, to;
    std::string kind;
    double days = 0;
    data::HVA h;
    const db::Result<int> read = db::each_row(
        "operations:hva-history",
        "SELECT F_DESDE, F_HASTA, TIPO_VAC, DIAS FROM HVA WHERE EMPLEADO = ? AND ANO = ? AND CNS = ? "
        "ORDER BY EMPLEADO, ANO, CNS, F_DESDE",
        [&](const db::Row& row) {
          row.read(0, h.F_DESDE);
          row.read(1, h.F_HASTA);
          row.read(2, h.TIPO_VAC);
          row.read(3, h.DIAS);
          from = h.F_DESDE;
          to = h.F_HASTA;
          kind = core::clip(h.TIPO_VAC.upper());
          days = h.DIAS;
        },
        v.EMPLEADO, v.ANO, v.CNS);
    if (!read) {
      s.table = "HVA";
      return Undo::Failed;
    }
    if (kind == "DIAS") {
      v.F_SAL_R = from;
      v.F_REG_R = to;
      v.DIAS_VAC = days;
      v.ESTADO = "3";
    } else if (kind == "DINERO") {
      v.F_ID = from;
      v.F_FD = to;
      v.DIAS_DIN = days;
    }
  } else {
    const std::string kind(core::clip(s.n.TIPO_VAC.upper()));
    if (kind == "DIAS") {
      v.F_SAL_R = core::Date{};
      v.F_REG_R = core::Date{};
      v.DIAS_VAC = 0;
      v.IND_VAC = "";
      v.ESTADO = "";
    } else if (kind == "DINERO") {
      v.F_ID = core::Date{};
      v.F_FD = core::Date{};
      v.DIAS_DIN = 0;
      v.IND_DINERO = "";
    }
  }
  return vac.update() == 0 ? Undo::Undone : Undo::Failed;
}

using Undoer = Undo (*)(Step&);

Undoer undoer_of(const data::NAX& n) {
  switch (data::type_of(n)) {
    case data::NoveltyType::SickLeave: return undo_sick_leave;
    case data::NoveltyType::Absence: return undo_absence;
    case data::NoveltyType::Loan: return undo_loan;
    case data::NoveltyType::Overtime: return undo_overtime;
    case data::NoveltyType::Vacation: return undo_vacation;
    default: return nullptr;
  }
}

// A failed reversal, told after its transaction was undone (no transaction waits on the user).
// False when the user ends there.
bool report_failure(const runtime::PassHooks& hooks, const Step& s, const db::ErrorState& e) {
  std::string text = std::string("ERROR AL BORAR EN ") + s.table + " " + std::to_string(e.code);
  if (!e.file_error.empty()) text += " " + e.file_error;
  return hooks.ask_go_on(text);
}

// What became of one novelty: returned to approved, left generated, left generated because its
// master row is not its own, or the user ended the run.
enum class Reversal { Reversed, Kept, NotOwn, End };

// The novelties whose master row was not found as their own, told once the run has ended.
std::optional<runtime::Notice> passed_over_notice(const std::vector<std::string>& numbers) {
  if (numbers.empty()) return std::nullopt;
  constexpr std::size_t kShown = 20;
  std::string text = "Novedades sin su registro en la nómina; quedan generadas como estaban:";
  for (std::size_t i = 0; i < numbers.size() && i < kShown; ++i) text += (i == 0 ? " " : ", ") + numbers[i];
  if (numbers.size() > kShown) text += " y " + std::to_string(numbers.size() - kShown) + " más";
  return runtime::Notice{text, "Extracción de Novedades", runtime::Icon::Exclamation, runtime::button::OK};
}

// One novelty in one transaction.
Reversal reverse_one(const data::NAX& n, const ReversalRequest& req) {
  const Undoer undo = undoer_of(n);
  if (!undo || n.NROCTROL.blank()) return Reversal::Kept;
  Step s{n, req.batch};
  db::Transaction tx;
  if (!tx.began()) {
    s.table = "NAX";
    return report_failure(req.hooks, s, tx.failure().state()) ? Reversal::Kept : Reversal::End;
  }
  const Undo u = undo(s);
  if (u == Undo::Undone) {
    // The stamp taken off, only while the novelty still carries the number it was read with.
    const db::Result<bool> unstamped = data::unstamp_generation(n);
    if (unstamped && !unstamped.value()) db::last_error().set(db::kNotFound);
    if (unstamped && unstamped.value() && tx.commit()) return Reversal::Reversed;
    s.table = "NAX";
  }
  tx.rollback();
  const db::ErrorState kept = db::last_error();
  if (u == Undo::NotThere) {
    if (std::string(s.table) == "VAC") {
      req.hooks.say({"Registro no encontrado", "Empleado " + n.EMPLEADO.str() + " Año " + std::to_string(n.ANOVAC),
                     runtime::Icon::Information, runtime::button::OK});
      return Reversal::Kept;
    }
    return Reversal::NotOwn;
  }
  return report_failure(req.hooks, s, kept) ? Reversal::Kept : Reversal::End;
}

}  // namespace

ReversalResult reverse_generation(const ReversalRequest& req) {
  ReversalResult r;
  if (!any_novelty()) {
    r.notice = runtime::Notice{"NO HAY REGISTROS DISPONIBLES", {}, runtime::Icon::Question, runtime::button::OK};
    return r;
  }
  std::vector<data::NAX> rows;
  bool any_generated = false;
  Selection check(req);
  while (!any_generated && check.next(rows))
    for (const data::NAX& n : rows) any_generated = any_generated || !n.NROCTROL.blank();
  if (check.refused()) return r;
  if (!any_generated) {
    r.notice =
        runtime::Notice{"No Existen Novedades para extraer - Revise", {}, runtime::Icon::Question, runtime::button::OK};
    return r;
  }
  r.ran = true;
  req.hooks.show_progress(0);
  Selection run(req);
  bool going = true;
  while (going && run.next(rows)) {
    for (const data::NAX& n : rows) {
      const Reversal o = reverse_one(n, req);
      if (o == Reversal::Reversed)
        ++r.reversed;
      else
        ++r.kept;
      if (o == Reversal::NotOwn) r.passed_over.push_back(n.NUMERO.clip());
      if (o == Reversal::End) {
        going = false;
        break;
      }
    }
  }
  r.notice = passed_over_notice(r.passed_over);
  return r;
}

ReversalResult run_reversal(ReversalRequest request) {
  request.hooks = ui::dialog_hooks();
  request.hooks.progress = [](double pct) { glo.TREG = static_cast<core::Long>(pct); };
  ReversalResult r = reverse_generation(request);
  if (r.notice) ui::show(*r.notice);
  return r;
}

void register_procedures() {
  frame::register_procedure("RENU:MENUNAX", renu::MENUNAX);
  frame::register_procedure("RENU:EXTRANAX", renu::EXTRANAX);
}

}  // namespace operations

namespace renu {
void EXTRANAX() {
  ui::ParameterWindow p("Extracción de Novedades por Fecha");
  // The bar over the two buttons, which close the window as a dialog's do.
  p.progress(&glo.TREG, "?GLO:TREG");
  p.button("?BUTTON4", "Realizar Extracción", [&] {
    if (!operations::run_reversal(operations::ReversalRequest::from_globals()).ran) return;
    glo.TREG = 0;
    p.window().close();
  });
  p.close_button("?CLOSE", "Salir");
  p.run<frame::WindowFrame>("RENU:EXTRANAX");
}
}  // namespace renu
