// RENU:RPTVACPRO and RENU:RPTVACV: one statement, the row tests of each, the bands and the text
// line; what the two differ in is the kind's table below.
#include "vacations/reports/vacation_reports.h"

#include <algorithm>
#include <memory>

#include "authorization/reports/report_frame.h"
#include "data/emp.h"
#include "data/globals.h"
#include "data/vacation.h"
#include "frame/self_service.h"
#include "platform/core/decimal.h"
#include "platform/core/picture.h"
#include "platform/db/session.h"

namespace vacations {

namespace {

using report::Align;

const report::Font kPlain{"Arial", 7};
const report::Font kBold{"Arial", 7, true};

// The layout and data pass lambdas keep a reference to their Kind, so an instance must outlive the
// run; the two constants below do.
struct Kind {
  VacationReport kind;
  const char* procedure;
  const char* rights_name;
  const char* ref;
  const char* geometry;
  // Repeats the four AT numbers of the REPORT part of geometry, so the two are changed together.
  report::Rect area;
  // Headings of the two values that days() returns, in the same order.
  const char* days_heading[2];
  const char* total_picture;  // of the report footer's sums
};

const Kind kProgramming{VacationReport::Programming,
                        "RENU:RPTVACPRO",
                        "Renu:RptVacPro",
                        "Ref - Renu:RptVacPro",
                        "#REPORT,AT(260,1531,7875,8708),PAPER(PAPER:USER,8500,11000)#DETAIL,AT(,,,146)",
                        {260, 1531, 7875, 8708},
                        {"Prg", "Totales"},
                        "@n7"};
const Kind kState{VacationReport::State,
                  "RENU:RPTVACV",
                  "Renu:RptVacV",
                  "Ref - Renu:RptVacV",
                  "#REPORT,AT(385,1552,7750,8688),PAPER(PAPER:USER,8500,11000)#DETAIL,AT(,,,146)",
                  {385, 1552, 7750, 8688},
                  {"Disfrutados", "Compensados"},
                  "@n5"};

struct Column {
  int x, w;
};
// Detail columns from the detail area's left edge: employee, name, year, period, the programmed
// exit and return, the real exit and return, the two day columns, wide enough for their headings
// ("Disfrutados" and "Compensados" side by side) within the detail area.
constexpr Column kCols[] = {{0, 800},    {850, 1600},  {2500, 350},  {2850, 150}, {3050, 700},
                            {3750, 700}, {4450, 700},  {5150, 700},  {5900, 900}, {6850, 900}};

// What a footer needs of the group it closes, and what the groups break on (taken when the report
// starts).
struct State {
  // Break values of the last row handed to the report. A footer reads these because the globals
  // already describe the next group when it prints.
  std::string rpmto, descpmto;
  // Captured at the start, so that changes to GLO:QCL during the run don't regroup the rows.
  reports::BreakInput breaks;
};

// Doubles from the row become decimals with four places before they are formatted or summed.
core::Decimal dec(double v) { return core::Decimal::from_double(v, 4); }

// A number in plain decimal form: 15, 0, 7.5.
std::string plain(double v) {
  std::string s = dec(v).to_string();
  // Zeros are stripped only after a decimal point: 7.5000 becomes 7.5, while 10 keeps its zero.
  if (s.find('.') != std::string::npos) {
    while (s.back() == '0') s.pop_back();
    // 15.0000 has become "15." by now, so the bare point goes too.
    if (s.back() == '.') s.pop_back();
  }
  // A tiny negative value can round to zero and keep its sign; the text file gets a plain 0 for
  // it.
  return s == "-0" ? "0" : s;
}

// A missing date (0) becomes an empty field, which leaves two commas side by side in the text
// line.
std::string date_text(core::Date d) { return d > 0 ? core::format(d.days, "@D6.") : std::string(); }

// The two day values of the kind's columns (and sums).
std::pair<double, double> days(VacationReport k) {
  const data::VAC& v = db::buf<data::VAC>();
  // The programming pair is DIAS_P, DIAS_T; the state pair is DIAS_VAC, DIAS_DIN. Headings, sums
  // and detail columns rely on this order, and row_line swaps the state pair.
  return k == VacationReport::Programming ? std::make_pair(v.DIAS_P, v.DIAS_T) : std::make_pair(v.DIAS_VAC, v.DIAS_DIN);
}

// Builds the bands as callbacks that draw later. They read globals and record buffers at drawing
// time, while the logo and the title are copied in now. The state is shared with data_pass, which
// fills it for the group footer.
report::Layout layout(report::Run& run, const Kind& k, std::shared_ptr<State> st, std::string title) {
  report::Layout l;
  l.paper.width = 8500;
  l.paper.height = 11000;
  l.detail_area = k.area;
  const std::string logo = run.logo("QUENZA.JPG");
  const int top = 200;
  // The header band fills the space between the top margin and the detail area: 1531 - 200 = 1331
  // high for the programming report and 1552 - 200 = 1352 for the state report. Its lowest
  // element, the rule at 1320, fits in both.
  l.page_header = {{k.area.x, top, k.area.w, k.area.y - top}, [logo, &k, title](report::Canvas& c, const report::Context& x) {
                     c.image(0, 0, 900, 500, logo);
                     c.text(1000, 0, 5000, 180, core::format_text(glo.EMPRESA.str(), "@s100"), kBold);
                     c.text(6300, 0, 1400, 180, core::format(x.page, "@pPagina <<<#p"), kPlain, Align::Right);
                     c.text(0, 230, k.area.w, 220, title, {"Arial", 11, true}, Align::Center);
                     c.text(1000, 480, 2500, 160, "Sistema - Breltano", kPlain);
                     c.text(1000, 640, 2500, 160, k.ref, kPlain);
                     c.text(1000, 800, 1500, 160, core::format_text(glo.USUARIO.str(), "@s12"), kPlain);
                     c.text(5900, 480, 600, 160, "Fecha :", kPlain);
                     c.text(6500, 480, 1200, 160, core::format(glo.FECHA.days, "@d6."), kPlain);
                     c.text(5900, 640, 600, 160, "Hora :", kPlain);
                     c.text(6500, 640, 1200, 160, core::format(glo.HORA.hundredths, "@t4."), kPlain);
                     int y = 800;
                     // Only the programming report prints GLO:STRING99, the names of the break
                     // columns.
                     if (k.kind == VacationReport::Programming)
                       c.text(2600, y, 3000, 160, core::format_text(glo.STRING99.str(), "@s255"), kBold);
                     y = 960;
                     c.text(0, y, 2500, 160, core::format_text(glo.RPMTO.str(), "@s255"), kBold);
                     c.text(2600, y, 5000, 160, core::format_text(glo.DESCPMTO.str(), "@s255"), kBold);
                     const int h1 = 1060, h2 = 1180;
                     c.text(kCols[4].x, h1, 1450, 120, "Programadas", kBold, Align::Center);
                     c.text(kCols[6].x, h1, 1450, 120, "Reales", kBold, Align::Center);
                     // Centred over both day columns: 6850 + 900 - 5900 = 1850 wide.
                     c.text(kCols[8].x, h1, kCols[9].x + kCols[9].w - kCols[8].x, 120, "Dias", kBold, Align::Center);
                     const char* headings[] = {"Empleado", "Apellidos Nombre", "Año ", "", "Salida", "Regreso",
                                               "Salida", "Regreso", k.days_heading[0], k.days_heading[1]};
                     // The period column has an empty heading and is skipped. Columns 8 and 9 are
                     // right-aligned, as their numbers are in the detail band.
                     for (std::size_t i = 0; i < std::size(kCols); ++i)
                       if (*headings[i])
                         c.text(kCols[i].x, h2, kCols[i].w, 120, headings[i], kBold, i >= 8 ? Align::Right : Align::Left);
                     c.line(0, 1320, k.area.w, 1320, 10);
                   }};
  // The globals can be read directly here, because data_pass computes the new row's break values
  // before it hands the row over.
  l.group_header = {200, [](report::Canvas& c, const report::Context&) {
                      c.text(0, 20, 2000, 160, core::format_text(glo.CAMRPMTO.str(), "@s255"), kBold);
                      c.text(2100, 20, 1600, 160, core::format_text(glo.RPMTO.str(), "@s255"), kBold);
                      c.text(3800, 20, 3900, 160, core::format_text(glo.DESCPMTO.str(), "@s255"), kBold);
                    }};
  // Draws from the VAC and EMP buffers and GLO:APENMB, so the row must still be current when the
  // band is drawn.
  l.detail = {146, [&k](report::Canvas& c, const report::Context&) {
                const data::VAC& v = db::buf<data::VAC>();
                const auto [a, b] = days(k.kind);
                const std::string t[] = {core::format_text(db::buf<data::EMP>().EMPLEADO.str(), "@s12"),
                                         core::format_text(glo.APENMB.str(), "@s35"),
                                         core::format_text(std::to_string(v.ANO), "@s5"),
                                         core::format(static_cast<int>(v.CNS), "@n2"),
                                         core::format(v.F_SAL_P.days, "@d6."),
                                         core::format(v.F_REG_P.days, "@d6."),
                                         core::format(v.F_SAL_R.days, "@d6."),
                                         core::format(v.F_REG_R.days, "@d6."),
                                         core::format(dec(a), "@n3"),
                                         core::format(dec(b), "@n3")};
                for (std::size_t i = 0; i < std::size(kCols); ++i)
                  c.text(kCols[i].x, 0, kCols[i].w, 140, t[i], kPlain, i >= 8 ? Align::Right : Align::Left);
              }};
  // Reads the saved state and not the globals. When the first row of area 002 closes area 001,
  // GLO:DESCPMTO already says "Area: 002 Compras" while st->descpmto still holds the text of 001.
  l.group_footer = {220, [st](report::Canvas& c, const report::Context& x) {
                      c.line(0, 10, 7700, 10, 5);
                      c.text(0, 40, 1600, 160, core::format_text(st->rpmto, "@s255"), kBold);
                      c.text(1700, 40, 3400, 160, core::format_text(st->descpmto, "@s255"), kBold);
                      // Sum 0 is the row count, since data_pass adds 1 for each printed row; sums
                      // 1 and 2 are the two day values.
                      c.text(kCols[7].x, 40, kCols[7].w, 160, core::format(x.group_sum(0), "@N5"), kBold, Align::Right);
                      c.text(kCols[8].x, 40, kCols[8].w, 160, core::format(x.group_sum(1), "@n5"), kBold, Align::Right);
                      c.text(kCols[9].x, 40, kCols[9].w, 160, core::format(x.group_sum(2), "@n5"), kBold, Align::Right);
                    }};
  l.report_footer = {220, [&k](report::Canvas& c, const report::Context& x) {
                       c.line(0, 10, 7700, 10, 10);
                       c.text(0, 40, 1600, 160, "Total General ", kBold);
                       const char* count = k.kind == VacationReport::Programming ? "@N7" : "@n5";
                       c.text(kCols[7].x, 40, kCols[7].w, 160, core::format(x.report_sum(0), count), kBold, Align::Right);
                       // The box is widened by 150 to the left for the larger totals. Its right
                       // edge stays at 5900 + 900 = 6800, in line with the column above.
                       c.text(kCols[8].x - 150, 40, kCols[8].w + 150, 160, core::format(x.report_sum(1), k.total_picture),
                              kBold, Align::Right);
                       c.text(kCols[9].x - 150, 40, kCols[9].w + 150, 160, core::format(x.report_sum(2), k.total_picture),
                              kBold, Align::Right);
                     }};
  return l;
}

// Runs the statement and feeds each accepted row to the report. The order of steps in the callback
// matters: employee, row test, break key, detail, saved state, text line.
void data_pass(report::Run& run, const Kind& k, State& st) {
  db::SqlText statement(vacation_statement());
  run.statement(db::access<data::VAC>().access(), statement, " VAC  ", [&] {
    auto& emp = db::access<data::EMP>();
    // The employee is fetched separately because the statement selects VAC columns only, while the
    // row test, the break key and the bands need the EMP buffer.
    emp.clear();
    emp.buffer().EMPLEADO = db::buf<data::VAC>().EMPLEADO;
    if (emp.fetch("EMPLLAVE") != 0) return;  // a period whose employee is missing
    // This test also sets GLO:APENMB, which the progress text, the detail band and the text line
    // use. It comes before the break key so that a rejected row leaves the break globals alone.
    if (!row_prints(k.kind)) return;
    run.progress_text(glo.APENMB.clip());
    reports::compute_break_key(vacation_break_member(), st.breaks);
    const auto [a, b] = days(k.kind);
    // Groups compare RPMTO_GRUPO, whose values are kept apart by a separator. Joined plainly as in
    // RPMTO, the pairs "1", "12" and "11", "2" would both read "112" and fall into one group.
    run.detail(glo.RPMTO_GRUPO, {core::Decimal(1), dec(a), dec(b)});
    // Saved only after the detail call, which may close the previous group; saving earlier would
    // put the new group's name on the old group's footer.
    st.rpmto = glo.RPMTO.str();
    st.descpmto = glo.DESCPMTO.str();
    if (run.output().archivo()) run.write_line(row_line(k.kind));
  });
  // A cancelled programming run blanks the two break texts; a cancelled state run leaves them as
  // the last row set them.
  if (run.cancelled() && k.kind == VacationReport::Programming) {
    glo.RPMTO.clear();
    glo.DESCPMTO.clear();
  }
}

report::Member member(const Kind& k, const std::string& title, const reports::BreakInput& breaks) {
  // Both lambdas below hold this pointer, so the footer sees what the data pass saves, and the
  // state lives as long as either lambda. Copies of the member share the same state.
  auto st = std::make_shared<State>();
  st->breaks = breaks;
  report::Member m;
  m.procedure = k.procedure;
  m.rights_name = k.rights_name;
  m.title = title;
  m.geometry = k.geometry;
  m.layout = [&k, st, title](report::Run& run) { return layout(run, k, st, title); };
  // GLO:SALTO is read when the report opens, not when the member is built.
  m.open_report = [](report::Run& run) {
    if (glo.SALTO != 0) run.report().layout().page_after_group = true;
  };
  m.data_pass = [&k, st](report::Run& run) { data_pass(run, k, *st); };
  return m;
}

}  // namespace

report::Member report_member(VacationReport kind, const std::string& title, const reports::BreakInput& breaks) {
  return member(kind == VacationReport::Programming ? kProgramming : kState, title, breaks);
}

std::string vacation_statement() {
  db::SqlText st;
  // The join already drops periods whose employee has no EMP row.
  st << " SELECT VAC.* FROM VAC,EMP  WHERE  VAC.EMPLEADO = EMP.EMPLEADO";
  // The filter is joined with AND, so a condition containing OR has to bring its own parentheses.
  if (!glo.FILTRADO.blank()) st << " AND " << glo.FILTRADO.clip();
  frame::ApplySelfServiceFilter("EMP", st);
  // ORDER BY has to close the statement, so it follows the self-service restriction. With a blank
  // GLO:ORDEN the database gives no guaranteed row order.
  if (!glo.ORDEN.blank()) st << " ORDER BY " << glo.ORDEN.clip();
  return st.str();
}

std::string state_title(const std::string& kind) {
  // The kind is compared in upper case without trailing blanks, so "personal en vacaciones"
  // matches as well.
  const std::string k = core::upper(core::clip(kind));
  if (k == "PERSONAL A VACACIONES") return "con Vacaciones a Pagar";
  if (k == "PERSONAL EN VACACIONES") return "en Vacaciones";
  if (k == "PERSONAL QUE SALIO") return "que salio a Vacaciones";
  if (k == "VACACIONES ADELANTADAS") return "con Vacaciones Adelantadas";
  return {};
}

core::Date first_anniversary(core::Date seniority) {
  if (seniority <= 0) return 0;
  const core::Ymd s = core::ymd(seniority.days);
  const int year = s.year + 1;
  // The day is capped at the length of the month a year later: 29 February 2024 gives min(29, 28),
  // so 28 February 2025.
  return core::date_mdy(s.month, std::min(s.day, core::days_in_month(year, s.month)), year);
}

// Besides testing the row, this sets GLO:APENMB for the callers that print it. It needs the VAC
// and EMP buffers loaded for the same period.
bool row_prints(VacationReport kind) {
  const data::VAC& v = db::buf<data::VAC>();
  const data::EMP& e = db::buf<data::EMP>();
  const bool programming = kind == VacationReport::Programming;
  if (programming && core::upper(e.ESTADO.clip()) == "R") return false;
  glo.APENMB = e.APELLIDO.clip() + " " + e.NOMBRE.clip();
  // GLO:ANO is text. Any value that is not above zero, such as "0", selects every year.
  const long long year = core::numeric_value(glo.ANO.str()).truncated(0).to_integer();
  if (year > 0 && year != v.ANO) return false;
  // The range's bounds, each only when given: a blank to-date sets no upper bound.
  const core::Date tested = programming ? v.F_SAL_P : v.F_SAL_R;
  // A row without the tested exit has date 0 and drops out as soon as a from-date is given. With 1
  // to 5 March, an exit on 2 March stays and one on 9 March goes.
  if (glo.F_D > 0 && (tested < glo.F_D || (glo.F_H > 0 && tested > glo.F_H))) return false;
  if (!programming) return true;
  // An exit on the anniversary itself prints. Without a seniority date the anniversary is 0 and
  // hides nothing, and a period without a programmed exit skips the test.
  if (v.F_SAL_P > 0 && first_anniversary(e.F_ANTIGUEDAD) > v.F_SAL_P) return false;
  return frame::SelfServiceRowCheck(e.EMPLEADO.str(), 0);
}

// GLO:APENMB must already hold this row's name, so row_prints has to run first.
std::string row_line(VacationReport kind) {
  const data::VAC& v = db::buf<data::VAC>();
  const auto [a, b] = days(kind);
  // The state reports write the days paid in money before the days enjoyed.
  const std::string ninth = kind == VacationReport::Programming ? plain(a) : plain(b);
  const std::string tenth = kind == VacationReport::Programming ? plain(b) : plain(a);
  std::string line;
  // Every field ends with a comma, the last one too. A period without dates gives "1002,PEREZ
  // JUAN,2024,1,,,,,15,0,".
  for (const std::string& f :
       {db::buf<data::EMP>().EMPLEADO.clip(), glo.APENMB.clip(), std::to_string(v.ANO), std::to_string(v.CNS),
        date_text(v.F_SAL_P), date_text(v.F_REG_P), date_text(v.F_SAL_R), date_text(v.F_REG_R), ninth, tenth})
    line += f + ",";
  return line;
}

}  // namespace vacations

namespace renu {

void RPTVACPRO() {
  using namespace vacations;
  const std::string title = "Programacion de Vacaciones";
  // The break input is read from the globals here, once, before the run begins.
  reports::run(report_member(VacationReport::Programming, title, reports::BreakInput::from_globals()));
}

void RPTVACV() {
  using namespace vacations;
  // An unknown kind adds nothing, which leaves the title as "Personal ".
  const std::string title = "Personal " + state_title(glo.INF.str());
  reports::run(report_member(VacationReport::State, title, reports::BreakInput::from_globals()));
}

}  // namespace renu
