// The four authorization reports and the vacation-novelty report on the report engine: one page
// layout with each member's titles and middle columns, one data pass.
#include <memory>
#include <string>
#include <vector>

#include "authorization/reports/report_frame.h"
#include "data/catalogs.h"
#include "data/emp.h"
#include "data/globals.h"
#include "data/nax.h"
#include "data/structure.h"
#include "platform/core/picture.h"
#include "platform/db/session.h"
#include "queries/consultation/state.h"
#include "queries/reports/authorization_reports.h"

namespace queries {

namespace {

const report::Font kPlain{"Arial", 8};
const report::Font kBold{"Arial", 8, true};

// A detail column: where it stands, its headings and how it shows the row.
struct Column {
  // Thousandths of an inch (letter paper is 8500 by 11000). The heading and the value of a column
  // use the same x and w.
  int x, w;
  const char* group;  // heading over several columns ("" none)
  const char* title;
  // Takes no row: it reads the NAX buffer and the globals as they stand when the detail is drawn,
  // so print_row must have filled them before.
  std::function<std::string()> value;
  report::Align align = report::Align::Left;
};

const data::NAX& nax() { return db::buf<data::NAX>(); }
std::string date(core::Date d) { return core::format(d.days, "@d6."); }

// What differs between the five reports. design() builds it, report_member shares it with the
// member's callbacks, and layout() draws the header, detail and footer from it.
struct Design {
  // Also how layout() recognises the vacation report, so the text must match the one there.
  const char* procedure;
  const char* rights_name;
  const char* title;
  const char* footer;
  const char* company_picture;
  const char* titles[5];    // by state "1" to "5"
  const char* subtitles[5];  // the vacation report's LOC:STRING2; blank for the others
  const char* geometry;
  std::vector<Column> columns;
};

// The columns every authorization report begins and ends with, around its own.
std::vector<Column> authorization_columns(std::vector<Column> middle) {
  std::vector<Column> c = {
      {0, 1000, "", "Empleado", [] { return core::format_text(nax().EMPLEADO.str(), "@s12"); }},
      {1050, 2600, "", "Nombre del Empleado", [] { return core::format_text(glo.NMBEMP.str(), "@s30"); }},
      {3700, 2300, "", "Clase de Novedad", [] { return core::format_text(glo.DSCNMN.str(), "@s50"); }}};
  // The class column ends at 3700 + 2300 = 6000 and the control number starts at 9300, so a
  // report's own columns must fit between the two. They must also stand in order of x, because
  // layout() finds the start of a group heading by going through the list.
  for (Column& m : middle) c.push_back(std::move(m));
  c.push_back({9300, 1000, "", "Nro de Control", [] { return core::format_text(nax().NROCTROL.str(), "@s12"); }});
  return c;
}

// The area's four numbers stand a second time in layout() as detail_area, and the detail's 229 as
// its height; change them together.
const char* const kAuthorizationGeometry =
    "#REPORT,AT(167,1292,10302,6698),PAPER(PAPER:USER,8500,11000)#DETAIL,AT(,,,229)";
const auto kRight = report::Align::Right;

Design design(Kind k) {
  switch (k) {
    case Kind::Absences:
      return {"RENU:RPTNAXAPE", "Renu:RptNAXApe", "INFORME DE NOVEDADES DE AUSENCIAS",
              "Nro de Novedades de Ausencia :", "@s100",
              {"AUSENCIAS GENERADAS", "AUSENCIAS NO GENERADAS", "AUSENCIAS AUTORIZADAS", "AUSENCIAS NO AUTORIZADAS",
               "AUSENCIAS NEGADAS"},
              {"", "", "", "", ""}, kAuthorizationGeometry,
              authorization_columns({{6050, 750, "Fechas Ausencia", "Inicial", [] { return date(nax().F1); }},
                                     {6850, 750, "Fechas Ausencia", "Final", [] { return date(nax().F2); }},
                                     {7650, 700, "", "Horas", [] { return core::format(nax().HORAS, "@n8"); }, kRight}})};
    // Year, month and period are three columns side by side; only the first carries the group
    // heading Periodo, which therefore stands once over them.
    case Kind::Overtime:
      return {"RENU:RPTNAXHEXT", "Renu:RptNAXHExt", "INFORME DE NOVEDADES DE LAS HORAS EXTRAS",
              "Nro de Novedades de Horas Extras :", "@s100",
              {"HORAS EXTRAS GENERADAS", "HORAS EXTRAS NO GENERADAS", "HORAS EXTRAS AUTORIZADAS",
               "HORAS EXTRAS NO AUTORIZADAS", "HORAS EXTRAS NEGADAS"},
              {"", "", "", "", ""}, kAuthorizationGeometry,
              authorization_columns(
                  {{6050, 800, "", "Fecha Novedad", [] { return date(nax().F1); }},
                   {6900, 1100, "", "Valor", [] { return core::format(nax().VALOR, "@n-13.2"); }, kRight},
                   {8100, 400, "Periodo", "", [] { return core::format_text(nax().ANO.str(), "@s4"); }},
                   {8500, 250, "", "", [] { return core::format_text(nax().MES.str(), "@s2"); }},
                   {8750, 250, "", "", [] { return core::format_text(nax().PERIODO.str(), "@s2"); }}})};
    case Kind::SickLeave:
      return {"RENU:RPTNAXINE", "Renu:RptNAXIne", "INFORME DE NOVEDADES DE INCAPACIDADES",
              "Nro de Novedades de Incapacidades :", "@s40",
              {"INCAPACIDADES GENERADAS", "INCAPACIDADES NO GENERADAS", "INCAPACIDADES AUTORIZADAS",
               "INCAPACIDADES NO AUTORIZADAS", "INCAPACIDADES NEGADAS"},
              {"", "", "", "", ""}, kAuthorizationGeometry,
              authorization_columns(
                  {{6050, 750, "Fechas Incapacidad", "Inicial", [] { return date(nax().F1); }},
                   {6850, 750, "Fechas Incapacidad", "Final", [] { return date(nax().F2); }},
                   {7650, 350, "", "Dias", [] { return core::format(nax().D_INCAPC, "@n3"); }, kRight},
                   {8050, 250, "", "Tipo", [] { return core::format_text(nax().TIPO_I.str(), "@s1"); }},
                   // The certificate number of the incapacity.
                   {8350, 900, "", "Nro. Incapacidad", [] { return core::format_text(nax().N_INCAPC.str(), "@s12"); }}})};
    case Kind::Loans:
      return {"RENU:RPTNAXMSP", "Renu:RptNAXMsp", "INFORME DE NOVEDADES DE PRESTAMOS",
              "Nro de Novedades de Prestamo :", "@s100",
              {"PRESTAMOS GENERADOS", "PRESTAMOS NO GENERADOS", "PRESTAMOS AUTORIZADOS ", "PRESTAMOS NO AUTORIZADOS",
               "PRESTAMOS NEGADOS"},
              {"", "", "", "", ""}, kAuthorizationGeometry,
              authorization_columns(
                  {{6050, 800, "", "Fecha Solicitud", [] { return date(nax().F1); }},
                   {6900, 1000, "", "Valor", [] { return core::format(nax().VALOR, "@n-13.2"); }, kRight},
                   {7950, 300, "Amortizacion", "Tipo", [] { return core::format_text(nax().TP_AMORTIZA.str(), "@s1"); }},
                   {8250, 400, "Amortizacion", "Dias", [] { return core::format(nax().AMORTIZACION, "@n5"); }, kRight},
                   {8700, 550, "", "Cuota", [] { return core::format(nax().CUOTA, "@n12"); }, kRight}})};
    case Kind::Vacations:
      break;
  }
  // The blank title is not drawn: the vacation header shows the state's subtitle, and
  // report_member puts in a title of its own. The real dates are F3 and F4 and the scheduled ones
  // F1 and F2, in line with vacation_filter, which ranges over f3.
  return {"RENU:RPTNAXVAC", "Renu:RptNAXVac", "", "Nro de Novedades de Vacaciones :", "@s100",
          {"VACACIONES GENERADAS", "VACACIONES NO GENERADAS", "VACACIONES AUTORIZADAS", "VACACIONES NO AUTORIZADAS",
           "VACACIONES NEGADAS"},
          {"NOVEDADES DE VACACIONES", "NOVEDADES DE VACACIONES", "NOVEDADES DE VACACIONES", "VACACIONES PROGRAMADAS",
           "NOVEDADES DE VACACIONES"},
          "#REPORT,AT(167,1292,10302,6698),PAPER(PAPER:LETTER)#DETAIL,AT(,,,229)",
          {{0, 800, "", "", [] { return core::format_text(nax().EMPLEADO.str(), "@s12"); }},
           {850, 2100, "", "", [] { return core::format_text(glo.NMBEMP.str(), "@s30"); }},
           {3000, 2400, "", "Clase de Novedad", [] { return core::format_text(glo.DSCNMN.str(), "@s30"); }},
           {5450, 400, "Periodo", "de Pago", [] { return core::format_text(nax().ANO.str(), "@s4"); }},
           {5850, 250, "", "", [] { return core::format_text(nax().MES.str(), "@s2"); }},
           {6100, 250, "", "", [] { return core::format_text(nax().PERIODO.str(), "@s2"); }},
           {6400, 450, "", "Año", [] { return core::format(nax().ANOVAC, "@P####P"); }},
           {6900, 750, "Fechas Reales", "Salida", [] { return date(nax().F3); }},
           {7650, 750, "Fechas Reales", "Regreso", [] { return date(nax().F4); }},
           {8450, 750, "Fechas Programadas", "Salida", [] { return date(nax().F1); }},
           {9200, 750, "Fechas Programadas", "Regreso", [] { return date(nax().F2); }},
           {9950, 350, "Dias ", "Disfrutar", [] { return core::format(nax().DIASVAC, "@n3"); }, kRight}}};
}

// State 3 gives '3' - '1' = 2, the third title. Another state gives -1, which callers must test
// before they index titles or subtitles.
int state_index(std::string_view estado) {
  const std::string s = known_state(estado);
  return s.empty() ? -1 : s[0] - '1';
}

// The page is letter paper laid across: the report area (10302 wide from 167) does not fit across
// a portrait sheet of 8500. The engine turns the paper when the user asked for landscape; it is
// given upright then, so that it comes out across either way.
report::Layout layout(report::Run& run, const Design& s, const std::string& string2) {
  report::Layout l;
  l.paper.width = run.output().landscape ? 8500 : 11000;
  l.paper.height = run.output().landscape ? 11000 : 8500;
  // Ends at 167 + 10302 = 10469 of the 11000 across and at 1292 + 6698 = 7990 of the 8500 down,
  // which leaves 510 for the footer's 292.
  l.detail_area = {167, 1292, 10302, 6698};
  const std::string logo = run.logo("QUENZA.JPG");
  const std::string ref = std::string("Ref - ") + s.rights_name;
  // Compared as a string_view, since == on two char pointers would compare addresses.
  const bool vacation = std::string_view(s.procedure) == "RENU:RPTNAXVAC";
  // The header is drawn after layout() has returned, so the design and the texts are captured by
  // value; the page number comes with each call.
  l.page_header = {{177, 240, 10302, 1063}, [logo, ref, s, string2, vacation](report::Canvas& c, const report::Context& x) {
                     // Left: logo and the system's lines; centre: titles; right: page, date, time.
                     const int mid_x = 3700, mid_w = 4500;
                     c.image(0, 0, 1200, 600, logo);
                     // The vacation titles begin on the top line at 3700, so the company name must
                     // end before them, at 1300 + 2350 = 3650. The other reports' title starts
                     // lower, at 260, and the name may run to 8200, just short of the page label
                     // at 8300.
                     c.text(1300, 0, vacation ? 2350 : 6900, 200, core::format_text(glo.EMPRESA.str(), s.company_picture),
                            {"Arial", 10, true});
                     c.text(1300, 220, 2350, 180, "Sistema - Breltano", kPlain);
                     c.text(1300, 400, 1400, 180, ref, kPlain);
                     c.text(2750, 400, 900, 180, core::format_text(glo.USUARIO.str(), "@s12"), kPlain);
                     if (vacation) {
                       c.text(mid_x, 0, mid_w, 220, core::format_text(string2, "@s50"), {"Arial", 12, true},
                              report::Align::Center);
                       c.text(mid_x, 540, mid_w, 180, "Del : " + date(glo.F_D) + "   Al : " + date(glo.F_H), kPlain,
                              report::Align::Center);
                     } else {
                       c.text(mid_x, 260, mid_w, 250, s.title, {"Arial", 12, true}, report::Align::Center);
                     }
                     // The state's title, set in open_tables: on vacations it stands between the
                     // subtitle and the dates, on the others below the report title.
                     c.text(mid_x, vacation ? 260 : 560, mid_w, 200, core::format_text(glo.STRING99.str(), "@s90"), kBold,
                            report::Align::Center);
                     c.text(8300, 0, 700, 180, "Pagina", kPlain);
                     c.text(9000, 0, 1300, 180, std::to_string(x.page), kPlain);
                     c.text(8300, 180, 700, 180, "Fecha :", kPlain);
                     c.text(9000, 180, 1300, 180, date(glo.FECHA), kPlain);
                     c.text(8300, 360, 700, 180, "Hora :", kPlain);
                     c.text(9000, 360, 1300, 180, core::format(glo.HORA.hundredths, "@t4."), kPlain);
                     std::string group;
                     for (const Column& col : s.columns) {
                       // Draws a group heading only where the group changes: Fechas Ausencia
                       // appears at 6050 and not again at 6850. An empty group resets it. The
                       // width is a fixed 1500, not the column's, because the heading spans
                       // several columns.
                       if (*col.group && group != col.group) c.text(col.x, 730, 1500, 160, col.group, kBold);
                       group = col.group;
                       c.text(col.x, 900, col.w, 160, col.title, kBold, col.align);
                     }
                     // The header starts at 177 and the detail area at 167, so -10 to 10292 puts
                     // the line over the detail's full width.
                     c.line(-10, 1060, 10292, 1060, 15);
                   }};
  l.detail = {229, [s](report::Canvas& c, const report::Context&) {
                for (const Column& col : s.columns) c.text(col.x, 20, col.w, 200, col.value(), kPlain, col.align);
              }};
  l.page_footer = {292, [s](report::Canvas& c, const report::Context& x) {
                     c.line(0, 20, 10302, 20, 10);
                     c.text(0, 60, 3000, 200, s.footer, kBold);
                     // Each row adds 1 through print_row's call of detail, so the sum is the
                     // number of novelties printed so far.
                     c.text(3100, 60, 900, 200, core::format(x.report_sum(0), "@n7"), kBold, report::Align::Right);
                   }};
  return l;
}

// PrintAuthorizationNovelty / PrintVacationNovelty: the row in the NAX buffer.
void print_row(report::Run& run) {
  const long long nro = 1;  // LOC:NRO
  const data::NAX& n = nax();
  // The statement's joined EMP columns serve its condition and order. The name and the class text
  // are read here by key and left in GLO:NMBEMP and GLO:DSCNMN, where the columns pick them up.
  auto& emp = db::access<data::EMP>();
  emp.clear();
  emp.buffer().EMPLEADO = n.EMPLEADO;
  // Clears the key just set, so a missing employee prints a blank name; the employee number still
  // shows, since its column reads NAX.
  if (emp.fetch("EMPLLAVE") != 0) emp.clear();
  glo.NMBEMP = data::employee_display_name(emp.buffer());
  run.progress_text(std::string(glo.NMBEMP.clip()));
  auto& clx = db::access<data::CLX>();
  clx.clear();
  clx.buffer().TIPO = n.TIPO;
  clx.buffer().CLASE = n.CLASE;
  if (clx.fetch("CLXLLAVE") != 0) clx.clear();
  // Code and description with one blank between; a class missing from CLX leaves just the blank,
  // and the row is printed all the same.
  glo.DSCNMN = clx.buffer().CLASE.clip() + " " + clx.buffer().DESCRIPCION.clip();
  // Must come last: the columns read the globals set above, and the 1 passed here goes into sum 0,
  // which the footer shows.
  run.detail({}, {core::Decimal(nro)});
}

}  // namespace

std::string state_title(Kind k, std::string_view estado) {
  const int i = state_index(estado);
  return i < 0 ? std::string() : design(k).titles[i];
}

report::Member report_member(Kind k, const ReportChoice& c) {
  // Shared by the callbacks, which run after this function has returned.
  auto s = std::make_shared<Design>(design(k));
  const int i = state_index(c.estado);
  report::Member m;
  m.procedure = s->procedure;
  m.rights_name = s->rights_name;
  m.title = *s->title ? s->title : "INFORME DE NOVEDADES DE VACACIONES";
  m.geometry = s->geometry;
  // The state's titles, set as the report opens; another state leaves GLO:STRING99 as it was.
  const std::string string2 = i < 0 ? std::string() : s->subtitles[i];
  m.open_tables = [s, i] {
    if (i >= 0) glo.STRING99 = s->titles[i];
  };
  m.layout = [s, string2](report::Run& run) { return layout(run, *s, string2); };
  // Keeps a copy of c, which is only a reference to the caller's object; the statement is built
  // when the data pass runs, from the texts taken at the call.
  m.data_pass = [c](report::Run& run) {
    db::SqlText statement(report_statement(c));
    run.statement(db::access<data::NAX>().access(), statement, " NAX  ", [&] { print_row(run); });
  };
  return m;
}

}  // namespace queries

namespace renu {
namespace {
// The globals are copied before reports::run starts, so the choice is fixed by then. The kind
// decides titles and columns only; which rows print depends on GLO:FILTRADO, so a caller must have
// stored a condition of the same type.
void run_report(queries::Kind k) { reports::run(queries::report_member(k, queries::ReportChoice::from_globals())); }
}  // namespace
void RPTNAXAPE() { run_report(queries::Kind::Absences); }
void RPTNAXHEXT() { run_report(queries::Kind::Overtime); }
void RPTNAXINE() { run_report(queries::Kind::SickLeave); }
void RPTNAXMSP() { run_report(queries::Kind::Loans); }
void RPTNAXVAC() { run_report(queries::Kind::Vacations); }
}  // namespace renu
