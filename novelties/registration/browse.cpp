// RENU:BRWNAX: every novelty but the salary, structure and severance ones, with the employee's
// name and the class description joined into each page's statement, two sort orders chosen by
// tab, the self-service restriction on the view and on each row, the update form and the
// decision menu of the highlighted novelty.
#include <atomic>

#include "data/catalogs.h"
#include "data/emp.h"
#include "data/globals.h"
#include "data/nax.h"
#include "data/structure.h"
#include "frame/procedures.h"
#include "frame/self_service.h"
#include "frame/window_frame.h"
#include "novelties/registration/registration.h"
#include "platform/ui/engines/browse.h"
#include "platform/siblings/sqlsupport/davu.h"

namespace novelties {

const char* const kNoveltyBrowseTitle = "Novedades de Nomina";

std::string approval_state_text(const std::string& estado_aprob) {
  const std::string e(core::clip(estado_aprob));
  if (e == "1") return "1-Aprobado";
  if (e == "2") return "2-Negado";
  return {};
}

std::string browse_type_filter() {
  return "UPPER(NAX.TIPO) NOT IN (" + FNSQLFMT("C") + ", " + FNSQLFMT("S") + ", " + FNSQLFMT("N") + ")";
}

namespace {
std::atomic<const ui::BrowseBase*> g_open_browse{nullptr};
}  // namespace

long long open_browse_rows_fetched() {
  const ui::BrowseBase* b = g_open_browse.load();
  return b ? b->rows_fetched() : -1;
}

std::string open_browse_statement() {
  const ui::BrowseBase* b = g_open_browse.load();
  return b ? b->last_statement() : std::string();
}

namespace {

std::vector<ui::Column> columns() {
  using ui::Column;
  return {Column("Empleado", "@s12"),
          Column("Nombre", "@s30"),
          Column("Descripción", "@s20"),
          Column("Programadas :", "@d6.b", 0, "Fechas"),
          Column("Salida Real", "@d6.b", 0, "Fechas"),
          Column("Regreso Real", "@d6.b", 0, "Fechas"),
          Column("Generación", "@d6.b", 0, "Fechas"),
          Column("Fecha", "@d6.b", 0, "Aprobación"),
          Column("Estado", "@s10", 0, "Aprobación"),
          Column("Dias de Vacaciones", "@n3b"),
          Column("Año", "@s4", 0, "Periodo de Generación"),
          Column("Mes", "@s2", 0, "Periodo de Generación"),
          Column("Periodo", "@s2", 0, "Periodo de Generación"),
          Column("Valor", "@n-13.2b"),
          Column("F CTROL", "@d6.b"),
          Column("Estado de Aprobacion", "@s1"),
          Column("Tipo de Novedad", "@s1"),
          Column("Número", "@s40")};
}

std::vector<std::string> row_values() {
  const data::NAX& n = db::buf<data::NAX>();
  // The joined rows: a novelty whose employee or class is not found shows blanks there.
  glo.NMBEMP = data::employee_display_name(db::buf<data::EMP>());
  auto day = [](core::Date d) { return std::to_string(static_cast<std::int32_t>(d)); };
  return {n.EMPLEADO.str(),
          glo.NMBEMP.str(),
          db::buf<data::CLX>().DESCRIPCION.str(),
          day(n.F1),
          day(n.F3),
          day(n.F4),
          day(n.F_CTROL),
          day(n.F_APROBACION),
          approval_state_text(n.ESTADO_APROB.str()),
          ui::real_text(n.DIASVAC),
          n.ANO.str(),
          n.MES.str(),
          n.PERIODO.str(),
          ui::real_text(n.VALOR),
          day(n.F_CTROL),
          n.ESTADO_APROB.str(),
          n.TIPO.str(),
          n.NUMERO.str()};
}

bool row_test() {
  const data::NAX& n = db::buf<data::NAX>();
  const std::string t = core::upper(core::clip(n.TIPO.str()));
  if (t == "C" || t == "S" || t == "N") return false;
  return frame::SelfServiceRowCheck(n.EMPLEADO.str());
}

}  // namespace
}  // namespace novelties

namespace renu {

void BRWNAX() {
  ui::Window w(novelties::kNoveltyBrowseTitle);
  w.list("?Browse:1", novelties::columns()).set_tip("Consultando ");
  w.sheet("?CurrentTab");
  w.tab("?Tab:1", "Por Empleado");
  w.tab("?Tab:2", "Tipo de Novedad");
  w.prompt("?NAX:EMPLEADO:Prompt", "Empleado :").in("?Tab:1");
  w.entry("?NAX:EMPLEADO", "@s12").set_tip("Documento de Identidad").in("?Tab:1");
  w.prompt("?NAX:TIPO:Prompt", "Tipo de Novedad :").in("?Tab:2");
  w.entry("?NAX:TIPO", "@s1").set_tip("tipo de Novedad").in("?Tab:2");
  ui::add_browse_buttons(w);
  w.button("?Button7", "Autorizaciones");
  frame::WindowFrame f(w, "RENU:BRWNAX");
  if (!f.init()) return;

  ui::Browse<data::NAX> b(w, &f, "?Browse:1");
  b.join<data::EMP>({{"EMPLEADO", "EMPLEADO"}});
  b.join<data::CLX>({{"TIPO", "TIPO"}, {"CLASE", "CLASE"}});
  // The type order is added first: the second tab chooses it, any other tab the employee order.
  b.add_order({"NAXLLAVE1", "?NAX:TIPO", "TIPO"});
  b.add_order({"NAXLLAVE", "?NAX:EMPLEADO", "EMPLEADO"});
  b.set_tabs("?CurrentTab", {2, 1});
  b.set_filter(novelties::browse_type_filter());
  b.set_row_test(novelties::row_test);
  b.set_row_values(novelties::row_values);
  b.set_self_service("NAX");
  b.set_update_form([] { FRMNAX(); });
  novelties::g_open_browse = &b;
  struct Closed {
    ~Closed() { novelties::g_open_browse = nullptr; }
  } closed;
  b.run([&](const ui::Event& e) {
    if (e.kind != ui::EventKind::Accepted || !ui::Window::is(e.control, "?Button7")) return false;
    // The decision menu acts on the highlighted novelty in the NAX buffer; the list is read again.
    b.call([] {
      if (auto menu = frame::find_procedure_by_name("RENU:MENUAUT")) menu();
    });
    return true;
  });
}

}  // namespace renu
