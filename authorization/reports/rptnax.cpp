/*
 * Prints the novelties listing, grouped by a break key and counted per group and overall. RPTNAX()
 * copies the globals into a request, and rptnax_member() wraps it in a State shared by the layout
 * and the data pass. The data pass builds the statement, loads the classes and calls print_row()
 * per row, which drops unwanted rows and fills buffers and globals before handing the row to the
 * engine. The bands then draw from those same globals, so the order inside print_row() matters.
 */
#include "authorization/reports/rptnax.h"

#include <map>
#include <memory>

#include "authorization/reports/break_key.h"
#include "authorization/reports/classification.h"
#include "authorization/reports/report_frame.h"
#include "data/catalogs.h"
#include "data/emp.h"
#include "data/globals.h"
#include "data/nax.h"
#include "data/novelty_type.h"
#include "data/payroll.h"
#include "data/structure.h"
#include "data/support.h"
#include "frame/self_service.h"
#include "platform/core/picture.h"
#include "platform/db/session.h"

namespace reports {

namespace {

const char* const kTitle = "Informe de Novedades a Nómina";
// Repeats the paper size and detail area that layout() sets as numbers; a change to one has to be
// made in the other.
const char* const kGeometry = "#REPORT,AT(167,1292,10302,6698),PAPER(PAPER:USER,11000,11000)#DETAIL,AT(,,,229)";

// The order of the columns is also the order of the values in the detail band, which pairs them by
// index.
struct Column {
  int x, w;
  const char* title;
};
// Detail columns, left to right, in thousandths of an inch from the detail area's left edge.
constexpr Column kColumns[] = {{0, 1000, "Empleado"},         {1050, 2800, "Nombre del Empleado"},
                               {3900, 1500, "Tipo de Novedad"}, {5450, 2400, "Clase de Novedad"},
                               {7800, 850, "Autorización"},   {8700, 800, "Generación"},
                               {9550, 750, "Nro de Control"}};

const report::Font kPlain{"Arial", 8};
const report::Font kBold{"Arial", 8, true};

// Values of the row being printed that the group footer of the next break still needs, and the
// classes of novelties, read once per run.
struct State {
  RptnaxRequest request;
  std::string last_rpmto;  // the key of the group the next footer closes
  std::string tipo;        // LOC:TIPO
  std::map<std::string, data::CLX> classes;  // by class_key()
};

// The separator keeps the two parts apart: without it "A" with "BC" and "AB" with "C" would give
// one key. read_classes() builds its keys the same way, and the two must stay alike or no class is
// found.
std::string class_key(const data::NAX& nax) { return nax.TIPO.clip() + '\x1f' + nax.CLASE.clip(); }

// Every row of CLX, in key order (the first of two rows of one key is the one kept).
void read_classes(State& st) {
  st.classes.clear();
  auto& clx = db::access<data::CLX>();
  clx.clear();
  // If the key cannot be set the map stays empty, and the report still prints, with blank class
  // names.
  if (clx.set("CLXLLAVE", false) != 0) return;
  while (clx.next() == 0)
    st.classes.emplace(clx.buffer().TIPO.clip() + '\x1f' + clx.buffer().CLASE.clip(), clx.buffer());
  clx.clear();
}

// The bands run long after this function returns, so those that need the state hold the shared
// pointer by value.
report::Layout layout(report::Run& run, std::shared_ptr<State> st) {
  report::Layout l;
  l.paper.width = 11000;
  l.paper.height = 11000;
  l.detail_area = {167, 1292, 10302, 6698};
  // Resolved once per run and copied into the header band, which draws it on each page.
  const std::string logo = run.logo("QUENZA.JPG");
  l.page_header = {{177, 240, 10302, 1063}, [logo](report::Canvas& c, const report::Context& x) {
                     c.image(0, 0, 1200, 600, logo);
                     c.text(1300, 0, 6000, 200, core::format_text(glo.EMPRESA.str(), "@s100"), {"Arial", 10, true});
                     c.text(1300, 220, 3000, 180, "Sistema - Breltano", kPlain);
                     c.text(1300, 400, 3000, 180, "Ref - Renu:RptNAX", kPlain);
                     c.text(1300, 580, 1500, 180, core::format_text(glo.USUARIO.str(), "@s12"), kPlain);
                     c.text(0, 300, 10302, 250, kTitle, {"Arial", 12, true}, report::Align::Center);
                     c.text(0, 560, 10302, 200, core::format_text(glo.STRING99.str(), "@s50"), kBold,
                            report::Align::Center);
                     c.text(8300, 0, 700, 180, "Fecha :", kPlain);
                     c.text(9000, 0, 1300, 180, core::format(glo.FECHA.days, "@d6."), kPlain);
                     c.text(8300, 180, 700, 180, "Hora :", kPlain);
                     c.text(9000, 180, 1300, 180, core::format(glo.HORA.hundredths, "@t4."), kPlain);
                     c.text(8300, 360, 700, 180, "Pagina", kPlain);
                     c.text(9000, 360, 1300, 180, std::to_string(x.page), kPlain);
                     // The header area starts at 177 and the detail area at 167, so 10 is taken
                     // off to put each title exactly over its column; the rule below starts at -10
                     // for the same reason.
                     for (const Column& col : kColumns) c.text(col.x - 10, 850, col.w, 180, col.title, kBold);
                     c.line(-10, 1040, 10292, 1040, 15);
                   }};
  l.group_header = {229, [](report::Canvas& c, const report::Context&) {
                      c.text(0, 20, 3300, 200, core::format_text(glo.CAMRPMTO.str(), "@s50"), kBold);
                      c.text(3400, 20, 3300, 200, core::format_text(glo.RPMTO.str(), "@s50"), kBold);
                      c.text(6800, 20, 3500, 200, core::format_text(glo.DESCPMTO.str(), "@s50"), kBold);
                    }};
  l.detail = {229, [st](report::Canvas& c, const report::Context&) {
                const data::NAX& nax = db::buf<data::NAX>();
                const std::string v[] = {core::format_text(nax.EMPLEADO.str(), "@s12"),
                                         core::format_text(glo.NMBEMP.str(), "@s30"),
                                         core::format_text(st->tipo, "@s20"),
                                         core::format_text(glo.DSCNMN.str(), "@s30"),
                                         core::format(nax.F_APROBACION.days, "@d6."),
                                         core::format(nax.F_CTROL.days, "@d6."),
                                         core::format_text(nax.NROCTROL.str(), "@s12")};
                for (std::size_t i = 0; i < std::size(kColumns); ++i)
                  c.text(kColumns[i].x, 20, kColumns[i].w, 200, v[i], kPlain);
              }};
  // Prints the saved key, not glo.RPMTO: when a new group makes the engine close the old one, the
  // globals already hold the new row's key.
  l.group_footer = {229, [st](report::Canvas& c, const report::Context& x) {
                      c.text(0, 20, 1800, 200, "Nro de Novedades por:", kBold);
                      c.text(1850, 20, 6000, 200, core::format_text(st->last_rpmto, "@s255"), kBold);
                      // Each row passes the value 1 to the engine, so the sum of value 0 is the
                      // number of rows in the group.
                      c.text(8000, 20, 800, 200, core::format(x.group_sum(0), "@n6"), kBold, report::Align::Right);
                      c.line(0, 10, 10302, 10, 5);
                    }};
  l.page_footer = {292, [](report::Canvas& c, const report::Context& x) {
                     c.line(0, 20, 10302, 20, 10);
                     c.text(0, 60, 2500, 200, "Nro de Novedades en General :", kBold);
                     c.text(2600, 60, 900, 200, core::format(x.report_sum(0), "@n7"), kBold, report::Align::Right);
                   }};
  return l;
}

// PrintReportRow: the row in the NAX buffer (and its employee's columns in the EMP buffer).
void print_row(report::Run& run, State& st) {
  const data::NAX& nax = db::buf<data::NAX>();
  const long long nro = 1;  // LOC:NRO
  const RptnaxRequest& r = st.request;
  // Both ends of the range count. A row without a control date is dropped even when the range
  // starts at 0.
  if (!(nax.F_CTROL.days > 0 && nax.F_CTROL.days >= r.from.days && nax.F_CTROL.days <= r.to.days)) return;
  const std::string type = core::upper(core::clip(r.type));
  // "T" lets each type through; otherwise the letters are compared without regard to case.
  if (type != "T" && core::upper(nax.TIPO.clip()) != type) return;
  // The statement joins EMP: its columns follow the novelty's in the row.
  auto& emp = db::access<data::EMP>();
  // Falls back to a lookup by employee code when the joined columns cannot be read. If that fails
  // too the buffer is cleared, or the row would print the previous employee's name.
  if (db::access<data::NAX>().read_joined(emp.access()) != 0) {
    emp.clear();
    emp.buffer().EMPLEADO = nax.EMPLEADO;
    if (emp.fetch("EMPLLAVE") != 0) emp.clear();
  }
  glo.NMBEMP = data::employee_display_name(emp.buffer());
  run.progress_text(glo.NMBEMP.clip());
  st.tipo = type_text(nax.TIPO.str());
  auto& clx = db::access<data::CLX>();
  // Cleared first so that a class missing from the map does not inherit the previous row's
  // description.
  clx.clear();
  if (auto it = st.classes.find(class_key(nax)); it != st.classes.end()) clx.buffer() = it->second;
  glo.DSCNMN = clx.buffer().CLASE.clip() + " " + clx.buffer().DESCRIPCION.clip();
  // The break key of the row, into the globals the bands print.
  compute_break_key(novelty_break_member(), r.breaks);
  // The break key must be computed by now, since it decides whether a new group starts. last_rpmto
  // is set only afterwards, because the footer printed inside this call still needs the old one.
  run.detail(glo.RPMTO_GRUPO, {core::Decimal(nro)});
  st.last_rpmto = glo.RPMTO.str();
}

}  // namespace

// A letter that is none of the four types gives an empty text, so the column stays blank.
std::string type_text(std::string_view letter) {
  switch (data::type_of(letter)) {
    case data::NoveltyType::Absence: return "A - Ausencias";
    case data::NoveltyType::SickLeave: return "I - Incapacidades";
    case data::NoveltyType::Vacation: return "V - Vacaciones";
    case data::NoveltyType::Overtime: return "H - Horas Extras";
    default: return {};
  }
}

// Takes the selection as it stands at the call. The page header does not go through the request
// and reads its globals while printing.
RptnaxRequest RptnaxRequest::from_globals() {
  return {glo.TIPO_NV.str(), glo.F_D, glo.F_H, glo.FILTRADO.str(), glo.ORDEN.str(), BreakInput::from_globals()};
}

// NAX is named before EMP so that the employee's columns follow the novelty's, as print_row()
// expects. The self-service filter goes in ahead of ORDER BY, where SQL still accepts conditions.
std::string rptnax_statement(const RptnaxRequest& r) {
  db::SqlText st;
  st << " SELECT * FROM NAX,EMP  WHERE  NAX.EMPLEADO = EMP.EMPLEADO";
  if (!core::clip(r.filter).empty()) st << " AND " << std::string(core::clip(r.filter));
  frame::ApplySelfServiceFilter("NAX", st);
  if (!core::clip(r.order).empty()) st << " " << " ORDER BY " << std::string(core::clip(r.order));
  return st.str();
}

report::Member rptnax_member(const RptnaxRequest& request) {
  auto st = std::make_shared<State>();
  st->request = request;
  report::Member m;
  m.procedure = "RENU:RPTNAX";
  m.rights_name = "Renu:RptNAX";
  m.title = kTitle;
  m.geometry = kGeometry;
  m.layout = [st](report::Run& run) { return layout(run, st); };
  m.data_pass = [st](report::Run& run) {
    db::SqlText statement(rptnax_statement(st->request));
    // Comes before the statement, because print_row() looks classes up in this map and does not
    // query the table per row.
    read_classes(*st);
    // A row reads nothing more from the database unless a classification describes its group.
    const db::Reading reading = any_selected(st->request.breaks.queue) ? db::Reading::Whole : db::Reading::RowByRow;
    run.statement(db::access<data::NAX>().access(), statement, " NAX  ", [&] { print_row(run, *st); }, reading);
  };
  return m;
}

}  // namespace reports

namespace renu {
void RPTNAX() { reports::run(reports::rptnax_member(reports::RptnaxRequest::from_globals())); }
}  // namespace renu
