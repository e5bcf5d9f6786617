// RENU:MEMOVAC: the statement over the approved vacation novelties, the letters gathered per
// employee, their texts, the two copies of each letter on a page and its line of the text file.
#include <memory>

#include "authorization/reports/report_frame.h"
#include "data/globals.h"
#include "frame/self_service.h"
#include "platform/core/clock.h"
#include "platform/core/decimal.h"
#include "platform/core/picture.h"
#include "platform/core/utf8.h"
#include "platform/db/session.h"
#include "suite/sqlsupport/davu.h"
#include "vacations/memo/memo.h"

namespace vacations {

namespace {

// The area of 7781 by 11000 and the detail height 5448 appear again as numbers in layout, so a
// change of size has to be made in both places.
const char* const kGeometry = "#REPORT,AT(240,490,7781,11000),PAPER(PAPER:USER,8500,11000)#DETAIL,AT(,,,5448)";
const report::Font kArial{"Arial", 8};

long long truncated(double v) { return core::Decimal::from_double(v, 4).truncated(0).to_integer(); }

std::string clip(const std::string& s) { return std::string(core::clip(s)); }

// The letter being printed (both copies) and its text.
struct State {
  // data_pass sets this before it prints, because the drawing callback reads it at the moment a
  // detail is drawn.
  MemoLetter letter;
  std::string text;  // LOC:STRING
};

// The detail callback holds a reference to the shared state and draws whatever letter is there at
// that moment. Two details of 5448 take 10896 of the detail area's height of 11000, which leaves
// room for both copies.
report::Layout layout(report::Run& run, std::shared_ptr<State> st) {
  report::Layout l;
  l.paper.width = 8500;
  l.paper.height = 11000;
  l.detail_area = {240, 490, 7781, 11000};
  const std::string logo = run.logo("QUENZA.JPG");
  l.detail = {5448, [st, logo](report::Canvas& c, const report::Context&) {
                const MemoLetter& q = st->letter;
                c.image(354, 42, 719, 646, logo);
                c.text(3333, 63, 4400, 180, core::format_text(glo.EMPRESA.str(), "@s100"), kArial);
                c.text(5896, 719, 430, 180, "Carnet : ", kArial);
                c.text(6333, 719, 1400, 180, core::format_text(q.empleado, "@s20"), kArial);
                c.text(427, 813, 420, 180, "Fecha : ", kArial);
                c.text(854, 813, 900, 180, core::format(q.f_reg.days, "@d6."), kArial);
                c.text(5990, 1188, 100, 180, ",", kArial);
                c.text_block(438, 1313, 6667, 500, st->text, kArial);
                c.line(4271, 2271, 4271 + 2115, 2271);
                c.line(688, 2271, 688 + 2010, 2271);
                c.text(688, 2354, 2000, 180, "Atte Jefe de Area", kArial);
                c.text(4260, 2313, 3000, 180, core::format_text(q.apenmb, "@s40"), kArial);
                c.text(4260, 2479, 1200, 180, core::format_text(q.cedula, "@S14"), kArial);
              }};
  return l;
}

// Works in two stages. The statement's rows are first folded into one letter per employee, and
// printing starts only after the last row, since an employee's total days and return date are not
// known before then.
void data_pass(report::Run& run, State& st) {
  MemoLetters letters;
  db::SqlText statement(memo_statement());
  const core::Date today = core::today();
  run.statement(db::access<data::NAX>().access(), statement, " NAX  ", [&] {
    const data::NAX& nax = db::buf<data::NAX>();
    const long long year = core::numeric_value(glo.ANO.str()).truncated(0).to_integer();
    // A year of zero or less filters nothing; otherwise only novelties of exactly that vacation
    // year count towards the letters.
    if (year > 0 && nax.ANOVAC != year) return;
    if (nax.F3 <= 0) return;
    auto& emp = db::access<data::EMP>();
    emp.clear();
    emp.buffer().EMPLEADO = nax.EMPLEADO;
    // A novelty whose employee is not found by key is skipped, as the letter takes its name and
    // identity number from that record.
    if (emp.fetch("EMPLLAVE") != 0) return;
    letters.add(nax, emp.buffer(), today);
    run.progress_text(letters.entries().at(clip(nax.EMPLEADO.str())).apenmb);
  });
  for (const auto& [code, letter] : letters.entries()) {
    // Cancelling is checked between letters, so an employee's two copies are not separated by it.
    if (run.cancelled()) break;
    st.letter = letter;
    st.text = letter_text(letter);
    run.detail("", {});
    run.detail("", {});
    // The text file gets one line per letter, not one per printed copy.
    if (run.output().archivo()) run.write_line(letter_line(letter, st.text, glo.EMPRESA.str()));
  }
}

}  // namespace

// The first novelty of an employee opens the letter and fixes its start date and first year; later
// ones only extend it. This relies on rows arriving in the order memo_statement asks for, by
// employee, year and start date.
void MemoLetters::add(const data::NAX& nax, const data::EMP& emp, core::Date today) {
  const std::string code = clip(nax.EMPLEADO.str());
  auto it = q_.find(code);
  if (it == q_.end()) {
    MemoLetter l;
    l.f_reg = today;
    l.empleado = code;
    l.apenmb = std::string(core::cut(emp.NOMBRE.clip() + " " + emp.APELLIDO.clip(), 40));
    l.anovac = nax.ANOVAC;
    l.anovac_h = 0;
    l.diasvac = truncated(nax.DIASVAC);
    l.cedula = core::format(core::numeric_value(emp.DOCTO_IDENT.str()), "@N14.");
    l.f3 = nax.F3;
    l.f4 = nax.F4;
    q_.emplace(code, std::move(l));
    return;
  }
  MemoLetter& l = it->second;
  // Rows of 2024, 2025 and 2026 leave anovac at 2024 and anovac_h at 2026; a second row of 2024
  // leaves anovac_h at 0.
  if (nax.ANOVAC > l.anovac) l.anovac_h = nax.ANOVAC;
  // Each step truncates: 7.5 and 7.5 days make 14.
  l.diasvac = truncated(static_cast<double>(l.diasvac) + nax.DIASVAC);
  // The last row added decides the return date, whatever the earlier ones held.
  l.f4 = nax.F4;
}

std::string letter_text(const MemoLetter& l) {
  const std::string name = clip(l.apenmb);
  std::string s = "Sr(a) : " + name + " nos permitimos informarle que ud. disfrutará ";
  // Zero means no later year was added, so one period is named; years 2024 and 2026 read "los
  // periodos 2024 al 2026".
  if (l.anovac_h == 0 || l.anovac_h == l.anovac)
    s += "del periodo " + std::to_string(l.anovac);
  else
    s += "los periodos " + std::to_string(l.anovac) + " al " + std::to_string(l.anovac_h);
  s += ", " + std::to_string(l.diasvac) + " días hábiles de vacaciones a partir del próximo " +
       core::format(l.f3.days, "@D6.") + " y debe regresar el " + core::format(l.f4.days, "@D6.") +
       " en el turno ______.";
  return std::string(core::cut(s, 500));
}

std::string letter_line(const MemoLetter& l, const std::string& text, const std::string& company) {
  std::string line;
  for (const std::string& v : {std::string("2"), clip(company), std::string("4"), std::string("5"), clip(text),
                               std::string("9"), clip(l.cedula), clip(l.apenmb), std::string("12"), clip(l.empleado),
                               core::format(l.f_reg.days, "@D6.")})
    line += v + ",";
  // Each value is followed by a comma, the last one included, so the line ends in a comma.
  return line;
}

std::string memo_statement() {
  const std::string picture =
      glo.FORMATFECHA.blank()
          ? LEERVSV("Sys:FormatFecha", 1, "Formato Fecha Mssql=@D12 Oracle=@D10", "Alfanumerica", "@D12")
          : glo.FORMATFECHA.clip();
  db::SqlText st;
  st << " SELECT * FROM NAX  WHERE  NAX.EMPLEADO >= " << FNSQLFMT(glo.E_D.str());
  st << " AND " << " NAX.EMPLEADO <= " << FNSQLFMT(glo.E_HASTA.str());
  st << " AND " << " NAX.TIPO = " << FNSQLFMT("V");
  st << " AND " << " NAX.ESTADO_APROB = " << FNSQLFMT("1");
  // A date of zero leaves its end of the range open. The lower bound tests the start and the upper
  // one the return, so a vacation that starts inside the range but returns after it is left out.
  if (glo.F_D > 0) st << " AND " << " NAX.F3 >= " << davu::sql_date(glo.F_D, picture);
  // A novelty without a return (stored as 0) would pass every range test below: it has no letter.
  st << " AND " << " NAX.F4 > " << FNSQLFMT("0");
  if (glo.F_H > 0) st << " AND " << " NAX.F4 <= " << davu::sql_date(glo.F_H, picture);
  // Has to come before ORDER BY, because it adds to the conditions of the statement.
  frame::ApplySelfServiceFilter("NAX", st);
  st << " " << " ORDER BY NAX.EMPLEADO,NAX.ANOVAC,NAX.F3";
  return st.str();
}

}  // namespace vacations

namespace renu {

void MEMOVAC() {
  // Both callbacks share this one state: data_pass fills it and the layout draws from it.
  auto st = std::make_shared<vacations::State>();
  report::Member m;
  m.procedure = "RENU:MEMOVAC";
  m.rights_name = "Renu:memovac";
  m.title = kMemoWindowTitle;
  m.geometry = vacations::kGeometry;
  m.layout = [st](report::Run& run) { return vacations::layout(run, st); };
  m.data_pass = [st](report::Run& run) { vacations::data_pass(run, *st); };
  reports::run(m);
}

}  // namespace renu
