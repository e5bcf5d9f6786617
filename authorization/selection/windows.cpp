// The parameter windows and the browses of marks of the generation and the batch approval. The two
// pairs are one declaration each, told apart by what their kind names.
#include <functional>
#include <string>
#include <vector>

#include "authorization/generation/ogen_nov.h"
#include "authorization/selection/selection.h"
#include "data/catalogs.h"
#include "data/globals.h"
#include "data/nax.h"
#include "data/novelty_type.h"
#include "data/payroll.h"
#include "data/support.h"
#include "frame/self_service.h"
#include "frame/window_frame.h"
#include "platform/core/text.h"
#include "platform/db/session.h"
#include "suite/payroll/nom.h"
#include "suite/security/windows.h"
#include "platform/ui/dialogs.h"
#include "platform/ui/engines/declare.h"
#include "platform/ui/engines/lookup.h"
#include "platform/ui/engines/parameter.h"
#include "platform/ui/progress.h"

namespace selection {
namespace {

using data::NAX;

// What tells the generation pair from the batch-approval pair.
struct Kind {
  const char* parameters;  // procedure of the parameter window
  const char* title;
  const char* browse;      // procedure of the browse
  const char* list_title;
  // SQL condition on the decision and control number. Type, period and self-service access are
  // tested row by row in run_browse.
  const char* filter;
  const char* act;         // text of ?Liquidar
  // It also decides what ?Liquidar does in run_browse: true generates the marked novelties, false
  // approves them.
  bool batch;              // the browse asks for the batch of the overtime lines
  bool dated;              // the parameter window asks for the approval date
  std::function<void()> browse_fn;
};

const ui::RefusalMessage kParametersRefusal{kMissingParameters, "Nómina o Periodo", ui::Icon::Information};

// Reads the count through the CUENTA field of WDUM. When the query fails the answer is false, so
// the clerk is not told that there are no novelties just because they could not be counted.
bool no_novelties() {
  auto& f = db::access<data::WDUM>();
  if (f.sql("SELECT COUNT(*) FROM NAX") != 0) return false;
  const bool none = f.next() == 0 && f.buffer().CUENTA == 0;
  while (f.next() == 0) {
  }
  return none;
}

// ---- Parameter window -------------------------------------------------------------------------

void run_parameters(const Kind& k) {
  ui::ParameterWindow p(k.title);
  ui::Window& w = p.window();
  if (k.dated) {
    p.entry(&glo.FCHRSP, "?GLO:FCHRSP", "Fecha :", "@d6.");
    p.calendar("?Button5", &glo.FCHRSP);
  }
  p.drop_list(&glo.TIPO_NV, "?GLO:TIPO_NV", "Tipo de Novedades a Generar :",
              {{"Ausencias", "A"}, {"Incapacidades", "I"}, {"Vacaciones", "V"}, {"Horas Extras", "H"},
               {"Prestamos", "P"}, {"Cambio de Estructura", "C"}, {"Salario", "S"}, {"Embargos", "E"},
               {"Todas", "T"}});
  p.entry(&glo.TIPO_NOM, "?GLO:TIPO_NOM", "Tipo de Nómina :", "@s4");
  p.entry(&glo.CLASE_NOM, "?GLO:CLASE_NOM", "", "@s4").beside();
  p.button("?CallLookup", "...");
  p.entry(&glo.ANO, "?GLO:ANO", "Periodo :", "@s4");
  p.entry(&glo.MES, "?GLO:MES", "", "@s2").beside();
  p.entry(&glo.PRD, "?GLO:PRD", "", "@s2").beside();
  p.button("?CallLookup:2", "...");
  p.progress(&glo.TREG, "?GLO:TREG");
  p.shown(&glo.ACCION, "?GLO:ACCION", "@s30");
  // One blank field of the five is enough to refuse vacations; the other types, "T" included, are
  // not held back by it.
  auto vacation_fields_missing = [] {
    return data::type_of(glo.TIPO_NV.str()) == data::NoveltyType::Vacation && (glo.TIPO_NOM.blank() || glo.CLASE_NOM.blank() || glo.ANO.blank() ||
                                          glo.MES.blank() || glo.PRD.blank());
  };
  auto proceso = p.button("?Button4", "Proceso", [&] {
    // Returns only when the browse has closed. The parameter window waits meanwhile and can then
    // be used for another selection.
    k.browse_fn();
  });
  proceso.refuse_when(vacation_fields_missing, kParametersRefusal, "?GLO:TIPO_NOM");
  if (k.dated) proceso.refuse_when([] { return glo.FCHRSP <= 0; }, kParametersRefusal, "?GLO:TIPO_NOM");
  p.close_button("?Close", "Salir");

  // The payroll and period controls only for vacations and all types.
  auto show_period_controls = [&w] {
    // "T" stands for all types and is compared as text, apart from the novelty types that type_of
    // gives. Upper case makes a "v" or "t" in the global count as well.
    const std::string t = glo.TIPO_NV.upper();
    const bool on = data::type_of(t) == data::NoveltyType::Vacation || t == "T";
    for (const char* c : {"?GLO:ANO:Prompt", "?GLO:ANO", "?GLO:MES", "?GLO:PRD", "?GLO:TIPO_NOM:Prompt",
                          "?GLO:TIPO_NOM", "?GLO:CLASE_NOM", "?CallLookup", "?CallLookup:2"})
      w[c].hide(!on);
    w["?GLO:TIPO_NOM"].set_required(on);
    w["?GLO:ANO"].set_required(on);
  };
  p.on_open([&] {
    // Replaces whatever type an earlier window left in glo. No choice has been accepted yet at
    // this point, so the controls have to be set by hand to match the preset.
    glo.TIPO_NV = "V";
    show_period_controls();
  });
  // Declared after the handlers they run beside.
  ui::ParameterWindow::Decl(p, "?GLO:TIPO_NV").on_accepted(show_period_controls);

  frame::WindowFrame f(w, k.parameters);
  if (!f.init()) return;
  // Has to come before p.run, so that with an empty table the clerk sees the message and no
  // window.
  if (no_novelties()) {
    ui::Dialogs::message(kNoNovelties);
    return;
  }

  ui::Lookup<data::NOM> payroll;
  payroll.control = "?GLO:TIPO_NOM";
  payroll.key = "NOMLLAVE";
  // The class comes from glo to complete the key. Typing "MEN" while "ADM" is held finds MEN/ADM
  // directly; a class that does not fit leads to the list of payrolls.
  payroll.prime = [](data::NOM& n, const std::string& v) {
    n.TIPO_NOM = v;
    n.CLASE_NOM = glo.CLASE_NOM;
  };
  payroll.code = [](const data::NOM& n) { return n.TIPO_NOM.str(); };
  payroll.browse = [] { nom::SLCNOM(); };
  payroll.copy = [](const data::NOM& n, bool) { glo.TIPO_NOM = n.TIPO_NOM; };

  ui::Lookup<data::CPR> period;
  period.control = "?GLO:ANO";
  period.key = "CPRLLAVE";
  // The key has five parts and only the year is typed; the others come from glo. The payroll must
  // therefore be right before the year is looked up.
  period.prime = [](data::CPR& c, const std::string& v) {
    c.TIPO_NOM = glo.TIPO_NOM;
    c.CLASE_NOM = glo.CLASE_NOM;
    c.ANO = v;
    c.MES = glo.MES;
    c.PERIODO = glo.PRD;
  };
  period.code = [](const data::CPR& c) { return c.ANO.str(); };
  period.browse = [] { nom::SLCCPR(); };
  period.copy = [](const data::CPR& c, bool) { glo.ANO = c.ANO; };

  // The lookup itself copies only the type. The class is taken from the NOM buffer, which holds
  // the row just found or chosen, so this must run before anything else reads NOM.
  auto payroll_taken = [] { glo.CLASE_NOM = db::buf<data::NOM>().CLASE_NOM; };
  auto period_taken = [] {
    const data::CPR& c = db::buf<data::CPR>();
    glo.MES = c.MES;
    glo.PRD = c.PERIODO;
  };
  ui::ParameterWindow::Decl(p, "?GLO:TIPO_NOM").on_accepted([&] {
    // After a refusal the buffer holds no row the clerk accepted, so the class in glo is left as
    // it was.
    if (ui::validate_lookup(w, &f, payroll) != ui::LookupOutcome::Refused) payroll_taken();
  });
  ui::ParameterWindow::Decl(p, "?CallLookup").on_accepted([&] {
    if (ui::lookup_button(w, &f, payroll)) payroll_taken();
  });
  ui::ParameterWindow::Decl(p, "?GLO:ANO").on_accepted([&] {
    if (ui::validate_lookup(w, &f, period) != ui::LookupOutcome::Refused) period_taken();
  });
  ui::ParameterWindow::Decl(p, "?CallLookup:2").on_accepted([&] {
    if (ui::lookup_button(w, &f, period)) period_taken();
  });
  // The handlers above hold references to f and to the two lookups, which are locals, so the
  // window has to run inside this function.
  p.run(&f);
}

// ---- Browse of marks --------------------------------------------------------------------------

std::string type_name(const std::string& t) {
  // A letter that is not in the table gives an empty description, and the row is listed all the
  // same.
  static const std::pair<const char*, const char*> kNames[] = {
      {"I", "Incapacidad"}, {"A", "Ausentismo"}, {"V", "Vacaciones"}, {"H", "Horas Extras"},
      {"P", "Prestamos"},   {"C", "Cambio de Estructura"}, {"S", "Salario"}, {"E", "Embargos"}};
  for (const auto& [letter, name] : kNames)
    if (t == letter) return name;
  return {};
}

std::vector<ui::BrowseColumn> columns() {
  using ui::col;
  using ui::Column;
  // The description of the class is read from the CLX buffer, which run_browse fills by joining on
  // type and class. NUMERO must stay the last column, since the selection tests identify the rows
  // by the last cell.
  return {col(&NAX::EMPLEADO, "Empleado", "@s12"),
          col(&NAX::TIPO, "Tipo", "@s1", "Novedades"),
          col([] { return type_name(db::buf<NAX>().TIPO.str()); }, Column("Descripción", "@s20", 0, "Novedades")),
          col(&NAX::CLASE, "Clase", "@s4", "Novedades"),
          col([] { return db::buf<data::CLX>().DESCRIPCION.str(); }, Column("Descripción", "@s20", 0, "Novedades")),
          col(&NAX::F3, "Salida Real", "@d6.", "Fechas"),
          col(&NAX::F4, "Regreso Real :", "@d6.", "Fechas"),
          col(&NAX::F1, "Programada", "@d6.", "Fechas"),
          col(&NAX::VALOR, "Valor", "@n-13.2"),
          col(&NAX::NROCTROL, "Número", "@s12"),
          col(&NAX::F_CTROL, "F CTROL", "@d6."),
          col(&NAX::ESTADO_APROB, "Estado de Aprobacion", "@s1"),
          col(&NAX::F_APROBACION, "Fecha de Aprobacion", "@D6."),
          col(&NAX::ANO, "Año", "@s4"),
          col(&NAX::MES, "Mes", "@s2"),
          col(&NAX::PERIODO, "Periodo", "@s2"),
          ui::unseen("NUMERO", [] { return db::buf<NAX>().NUMERO.str(); })};
}

// One pass over the marked lines: `step` handles the novelty handed over in the key globals and
// answers false to end the pass there. Every mark is 0 afterwards.
void pass(ui::Browse<NAX>& b, ui::Window& w, ui::ProgressWindow& progress, const std::function<bool()>& step) {
  // The marks are counted before the first step because each step clears its own; counted later,
  // the percentage would have a shrinking total.
  long long total = 0, done = 0;
  for (int i = 1; i <= b.row_count(); ++i)
    if (b.mark(i) == 1) ++total;
  glo.TREG = 0;
  // -1 is no percentage, so the first call of show publishes the window even at 0. With 2000
  // marked rows show runs 2001 times but publishes only for the 101 values from 0 to 100.
  int shown = -1;
  auto show = [&] {
    glo.TREG = percent(done, total);
    w["?GLO:TREG"].set_value(std::to_string(glo.TREG));
    // The list's own bar moves with the progress window's, not only at the end; published once a
    // percent, not once a row (a list of thousands of rows is not copied thousands of times).
    if (glo.TREG != shown) w.publish();
    shown = glo.TREG;
    progress.set_progress(glo.TREG);
  };
  show();
  // Yielding before the first row lets the progress window appear and be cancelled; in that case
  // no novelty is touched.
  bool going = progress.yield();
  for (int i = 1; going && i <= b.row_count(); ++i) {
    if (b.mark(i) != 1) continue;
    // The step reads the novelty by the key handed over: the list keeps only that.
    if (!b.load_key(i)) {
      ui::Dialogs::stop(db::last_error().text);
      continue;
    }
    generation::hand_over(db::buf<NAX>());
    going = step();
    b.set_mark(i, 0);
    ++done;
    show();
    // Yields only when the step wants to go on, so that its false is not overwritten by the answer
    // of yield.
    if (going) going = progress.yield();
  }
  // Needed after a pass that ended early, where the rows not reached still carry their marks.
  b.clear_marks();
}

// The progress cleared and the list read again (from its first line, or from where it was); the
// browse is shown so before the progress window goes.
void end_pass(ui::Browse<NAX>& b, ui::Window& w, bool from_top) {
  glo.ACCION.clear();
  glo.TREG = 0;
  w["?GLO:TREG"].set_value("0");
  w["?GLO:ACCION"].set_value("");
  // The approval starts again from the first line; the generation stays where the clerk was.
  if (from_top)
    b.top();
  else
    b.reload();
  w.publish();
}

void run_browse(const Kind& k) {
  // Copied once, when the browse opens. The row test and the approval date use this copy, so
  // another window that changes glo later does not alter this list or the date of its approvals.
  const Choice choice = Choice::from_globals();
  ui::BrowseWindow<NAX> b(k.list_title);
  ui::Window& w = b.window();
  b.marks(ui::Column("Procesar", "@n1"));
  b.whole_list();
  b.list(columns());
  b.tab("Por &Empleado", "NAXLLAVE", &NAX::EMPLEADO, "Empleado :", "@s12");
  const bool batch = k.batch && (data::type_as_typed(choice.type) == data::NoveltyType::Overtime || choice.type == "T");
  if (k.batch) {
    w.prompt("?glo:envio_:Prompt", "Envio o Lote :").hide(!batch);
    w.entry("?glo:envio_", "@s2", glo.ENVIO_.str()).hide(!batch);
    w.button("?CallLookup:3", "...").hide(!batch);
  }
  w.progress("?GLO:TREG", 0, 100);
  w.entry("?GLO:ACCION", "@s30", glo.ACCION.str()).set_read_only();
  w.button("?Button7", "DesMarcar");
  w.button("?Button8", "Invertir Marcas");
  w.button("?Liquidar", k.act);
  w.button("?Close", "Salir");
  w.button("?Help", "Ayuda");
  b.controls({"", {}, {}, {}, "?Close"});
  b.filter(k.filter);
  b.self_service("NAX");
  // Stays null until setup runs. The button handlers use it only when they are called, which is
  // after that.
  ui::Browse<NAX>* live = nullptr;
  b.setup([&](ui::Browse<NAX>& browse) {
    browse.join<data::CLX>({{"TIPO", "TIPO"}, {"CLASE", "CLASE"}});
    browse.set_row_test(frame::rule_read_once([&choice] {
      const NAX& n = db::buf<NAX>();
      // A row must pass both tests: the selection of type and period, and the self-service check
      // of its employee.
      return listed(choice, n) && frame::SelfServiceRowCheck(n.EMPLEADO.str());
    }));
    live = &browse;
  });
  b.on("?Button7", [&] { live->clear_marks(); });
  b.on("?Button8", [&] { live->invert_marks(); });

  frame::WindowFrame f(w, k.browse);
  if (!f.init()) return;

  if (k.batch) {
    ui::Lookup<data::ENV> env;
    env.control = "?glo:envio_";
    env.key = "ENVLLAVE";
    env.prime = [](data::ENV& e, const std::string& v) { e.ENVIO = v; };
    env.code = [](const data::ENV& e) { return e.ENVIO.str(); };
    env.browse = [] { nom::BRWENV(); };
    // env is captured by value because it ends with this block, while the handler is called later,
    // from b.run. The field is read a second time after the lookup, since a batch chosen from the
    // list replaces what was typed.
    b.on("?glo:envio_", [&w, &f, env] {
      glo.ENVIO_ = w["?glo:envio_"].value();
      if (ui::validate_lookup(w, &f, env) != ui::LookupOutcome::Refused) glo.ENVIO_ = w["?glo:envio_"].value();
    });
    b.on("?CallLookup:3", [&w, &f, env] {
      if (ui::lookup_button(w, &f, env)) glo.ENVIO_ = w["?glo:envio_"].value();
    });
  }

  b.on("?Liquidar", [&] {
    if (k.batch) {
      glo.ENVIO_ = w["?glo:envio_"].value();
      // Tested only where the batch field is visible. It returns before the pass starts, so the
      // marks stay and the clerk can enter the batch and press again.
      if (batch && glo.ENVIO_.blank()) {
        ui::Dialogs::message(kMissingBatch, {}, ui::Icon::Information);
        w.select("?glo:envio_");
        return;
      }
      // Declared before the progress window and therefore destroyed after it, so it lasts through
      // the whole pass and the reading of the list that follows.
      generation::Batch run;
      ui::ProgressWindow progress(kProgressCaption);
      pass(*live, w, progress, [] {
        OGEN_NOV();
        // OGEN_NOV gives no result to this step, so only a cancel in the progress window ends a
        // generation early.
        return true;
      });
      end_pass(*live, w, false);
      return;
    }
    int elsewhere = 0, refused = 0;
    std::string reason;  // the database's, for the first refused approval
    bool missing = false;
    {
      // The inner block closes the progress window before the messages below are shown. The
      // counters stand outside it because they are reported afterwards.
      ui::ProgressWindow progress(kProgressCaption);
      pass(*live, w, progress, [&] {
        switch (approve_handed_novelty(choice.date)) {
          case Approval::NotFound: missing = true; return false;
          case Approval::DecidedElsewhere: ++elsewhere; return true;
          case Approval::Failed:
            // Copied at once, since the approvals that follow can change the last error. Later
            // refusals are counted only.
            if (refused++ == 0) reason = db::last_error().file_error;
            return true;
          default: return true;
        }
      });
      end_pass(*live, w, true);
    }
    if (elsewhere > 0)
      ui::Dialogs::message(std::to_string(elsewhere) +
                               " novedad(es) marcada(s) ya tenía(n) una decisión tomada en otra ventana; se dejaron como estaban",
                           k.list_title, ui::Icon::Information);
    if (refused > 0)
      ui::Dialogs::message(std::to_string(refused) + " novedad(es) marcada(s) no se pudieron aprobar; siguen sin decisión|" +
                               reason,
                           k.list_title, ui::Icon::Exclamation);
    // Comes last, so that the counts of decided and refused novelties are still reported before
    // the browse closes.
    if (missing) live->finish(runtime::kRequestCancelled);
  });
  b.run(&f);
}

// Lists what has a decision and no control number yet. ">= '1'" takes in the denied novelties,
// state "2", as well as the approved ones, so the generation has to pass over them.
const Kind kGeneration{"RENU:WINGENMAEST", kGenerationTitle, "RENU:SLCNAXMAES", kGenerationTitle,
                       "(NAX.NROCTROL <= '' AND NAX.ESTADO_APROB >= '1')", "&Generar", true, false,
                       [] { renu::SLCNAXMAES(); }};
// Only the missing decision counts here, not the control number. A novelty that was generated and
// whose decision was then undone is offered for approval again.
const Kind kApproval{"RENU:WINMNUAUT", kApprovalTitle, "RENU:SLCNAXAUTOR", kApprovalListTitle,
                     "(NAX.ESTADO_APROB <= '')", "&Autorizar", false, true, [] { renu::SLCNAXAUTOR(); }};

}  // namespace
}  // namespace selection

namespace renu {

void WINGENMAEST() { selection::run_parameters(selection::kGeneration); }
// Takes no arguments: the selection reaches it through glo, as the parameter window left it.
// Called in another way, it lists by whatever glo holds at that moment.
void SLCNAXMAES() { selection::run_browse(selection::kGeneration); }
void WINMNUAUT() { selection::run_parameters(selection::kApproval); }
void SLCNAXAUTOR() { selection::run_browse(selection::kApproval); }

}  // namespace renu
