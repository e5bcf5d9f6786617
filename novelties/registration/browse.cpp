// RENU:BRWNAX: every novelty but the salary, structure and severance ones, with the employee's
// name and the class description joined into each page's statement, two sort orders chosen by
// tab, the self-service restriction on the view and on each row, the update form and the
// decision menu of the highlighted novelty.
#include <atomic>
#include <memory>

#include "data/catalogs.h"
#include "data/emp.h"
#include "data/globals.h"
#include "data/nax.h"
#include "data/structure.h"
#include "frame/procedures.h"
#include "frame/self_service.h"
#include "frame/window_frame.h"
#include "novelties/registration/novelty_type.h"
#include "novelties/registration/registration.h"
#include "platform/ui/engines/declare.h"
#include "suite/sqlsupport/davu.h"

namespace novelties {

const char* const kNoveltyBrowseTitle = "Novedades de Nomina";

// Trailing blanks are dropped before the comparison, so "1 " still gives "1-Aprobado". A blank
// state, or one other than 1 and 2, gives an empty text, which leaves the Estado column blank for
// an undecided novelty.
std::string approval_state_text(const std::string& estado_aprob) {
  const std::string e(core::clip(estado_aprob));
  if (e == "1") return "1-Aprobado";
  if (e == "2") return "2-Negado";
  return {};
}

// UPPER makes a type stored as "s" drop out like "S". The condition goes into the page's
// statement, so the database leaves these rows out and they don't count among the rows fetched.
std::string browse_type_filter() {
  return "UPPER(NAX.TIPO) NOT IN (" + FNSQLFMT("C") + ", " + FNSQLFMT("S") + ", " + FNSQLFMT("N") + ")";
}

namespace {
// One pointer for the whole process, null while no browse is registered. It doesn't own the
// browse, so it has to be cleared before the browse goes away; atomic because the two readers
// below may run on another thread.
std::atomic<const ui::BrowseBase*> g_open_browse{nullptr};
}  // namespace

// -1 means that no browse is open, as distinct from 0 for one that has read nothing.
long long open_browse_rows_fetched() {
  const ui::BrowseBase* b = g_open_browse.load();
  return b ? b->rows_fetched() : -1;
}

std::string open_browse_statement() {
  const ui::BrowseBase* b = g_open_browse.load();
  return b ? b->last_statement() : std::string();
}

namespace {

using data::NAX;

// The order matters to callers that read cells by position. The name column also stores its text
// in GLO:NMBEMP, so that global changes with each row formatted.
std::vector<ui::BrowseColumn> columns() {
  using ui::col;
  using ui::Column;
  auto nax = [] { return db::buf<NAX>(); };
  return {col(&NAX::EMPLEADO, "Empleado", "@s12"),
          // The joined employee row: an employee that is not found shows a blank name.
          col([] { return (glo.NMBEMP = data::employee_display_name(db::buf<data::EMP>())).str(); },
              Column("Nombre", "@s30")),
          col([] { return db::buf<data::CLX>().DESCRIPCION.str(); }, Column("Descripción", "@s20")),
          col(&NAX::F1, "Programadas :", "@d6.b", "Fechas"),
          col(&NAX::F3, "Salida Real", "@d6.b", "Fechas"),
          col(&NAX::F4, "Regreso Real", "@d6.b", "Fechas"),
          col(&NAX::F_CTROL, "Generación", "@d6.b", "Fechas"),
          col(&NAX::F_APROBACION, "Fecha", "@d6.b", "Aprobación"),
          col([nax] { return approval_state_text(nax().ESTADO_APROB.str()); }, Column("Estado", "@s10", 0, "Aprobación")),
          col(&NAX::DIASVAC, "Dias de Vacaciones", "@n3b"),
          col(&NAX::ANO, "Año", "@s4", "Periodo de Generación"),
          col(&NAX::MES, "Mes", "@s2", "Periodo de Generación"),
          col(&NAX::PERIODO, "Periodo", "@s2", "Periodo de Generación"),
          col(&NAX::VALOR, "Valor", "@n-13.2b"),
          col(&NAX::F_CTROL, "F CTROL", "@d6.b"),
          col(&NAX::ESTADO_APROB, "Estado de Aprobacion", "@s1"),
          col(&NAX::TIPO, "Tipo de Novedad", "@s1"),
          col(&NAX::NUMERO, "Número", "@s40")};
}

// Judges the row now in the NAX buffer. The type is tested first, so a row refused by type never
// reaches the employee check.
bool row_test() {
  const data::NAX& n = db::buf<data::NAX>();
  if (of_structure_form(type_of(n))) return false;
  return frame::SelfServiceRowCheck(n.EMPLEADO.str());
}

}  // namespace

void declare_novelty_browse(ui::BrowseWindow<data::NAX>& b, std::string type_filter, std::function<bool()> row_test,
                            std::function<void()> form, std::function<void(ui::Browse<data::NAX>&)> setup) {
  using data::NAX;
  b.tab("Por Empleado", "NAXLLAVE", &NAX::EMPLEADO, "Empleado :", "@s12");
  b.tab("Tipo de Novedad", "NAXLLAVE1", &NAX::TIPO, "Tipo de Novedad :", "@s1");
  b["?NAX:EMPLEADO"].set_tip("Documento de Identidad");
  b["?NAX:TIPO"].set_tip("tipo de Novedad");
  b.buttons();
  b.window().button("?Button7", "Autorizaciones");
  b.filter(std::move(type_filter));
  b.self_service("NAX");
  b.form(std::move(form));
  // The browse doesn't exist yet when the button's handler is declared. Both lambdas share this
  // cell: setup fills it, and the handler reads it at the press.
  auto live = std::make_shared<ui::Browse<NAX>*>(nullptr);
  b.setup([live, row_test = std::move(row_test), setup = std::move(setup)](ui::Browse<NAX>& browse) {
    browse.join<data::EMP>({{"EMPLEADO", "EMPLEADO"}});
    // The class needs both keys because a code repeats across types: "01" can be one class under A
    // and another under I.
    browse.join<data::CLX>({{"TIPO", "TIPO"}, {"CLASE", "CLASE"}});
    browse.set_row_test(frame::rule_read_once(row_test));
    *live = &browse;
    // Runs last, with the joins and row test already in place; an empty function is allowed.
    if (setup) setup(browse);
  });
  // The decision menu acts on the highlighted novelty in the NAX buffer; the list is read again.
  b.on("?Button7", [live] {
    (*live)->call([] {
      // Looked up at each press, so the menu may be registered after the window opens; with none
      // registered, nothing is called.
      if (auto menu = frame::find_procedure_by_name("RENU:MENUAUT")) menu();
    });
  });
}

}  // namespace novelties

namespace renu {

void BRWNAX() {
  using data::NAX;
  ui::BrowseWindow<NAX> b(novelties::kNoveltyBrowseTitle);
  b.list(novelties::columns());
  b["?Browse:1"].set_tip("Consultando ");
  novelties::declare_novelty_browse(b, novelties::browse_type_filter(), novelties::row_test, [] { FRMNAX(); },
                                    [](ui::Browse<NAX>& browse) { novelties::g_open_browse = &browse; });
  // Declared after b and so destroyed before it: the shared pointer is null before the window
  // object goes, even when run leaves by an exception.
  struct Closed {
    ~Closed() { novelties::g_open_browse = nullptr; }
  } closed;
  b.run<frame::WindowFrame>("RENU:BRWNAX");
}

}  // namespace renu
