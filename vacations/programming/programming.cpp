/*
 * Carries a vacation period through the week grid, from the clicked cell to stored novelties and
 * back. click decides whether a week may open the form; place computes the return date, asks
 * refusal and marks the row's weeks as placed. save collects the placed periods, divides their
 * days among the employee's vacation years and inserts one NAX row per piece in a single
 * transaction. remove undoes a period that is placed or stored. They share the row's parallel week
 * arrays (SEMANA, FECHASAL, FECHAREG, ESTADO), which must change together, and the EMP buffer that
 * return_date fills and save reads.
 */
#include "vacations/programming/programming.h"

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <cmath>
#include <map>
#include <utility>

#include "data/emp.h"
#include "data/globals.h"
#include "data/master.h"
#include "data/nax.h"
#include "data/vacation.h"
#include "novelties/message_file.h"
#include "platform/core/clock.h"
#include "platform/core/picture.h"
#include "platform/db/command.h"
#include "platform/db/session.h"
#include "platform/db/transaction.h"
#include "suite/sqlsupport/davu.h"
#include "suite/vacation/wud.h"

namespace vacations::programming {

using grid::GridRow;
using grid::kWeeks;
using grid::ProgrammeGrid;

namespace {

// The week columns start here: column 8 is week 1, column 9 is week 2 and column 63 is week 56.
constexpr int kFirstWeekColumn = 8;
constexpr int kLastClickableColumn = 63;  // week 56; week 57 takes no click

// The week of a list column, 0 for a fixed column or the column of week 57.
int week_of_column(int column) {
  if (column < kFirstWeekColumn || column > kLastClickableColumn) return 0;
  return column - kFirstWeekColumn + 1;
}

// Weeks count from 1 and the row arrays from 0. The caller must pass w of at least 1, since 0
// would wrap to a huge index.
std::size_t at(int w) { return static_cast<std::size_t>(w - 1); }

// Coverage is read from the cell's colours, both normal and selected, so changing how covered
// weeks are painted also changes what click, refusal and remove decide.
bool covered(const grid::WeekCell& c) {
  return c.colours.normal_bg == grid::kCoveredBackground && c.colours.selected_bg == grid::kCoveredBackground;
}

std::string date_text(core::Date d, const char* picture = "@d6.") {
  return core::format(static_cast<long long>(d.days), picture);
}

// A line of the programme's trace, written only while its debug switch is on.
void trace(const ProgrammeGrid& g, const std::string& line) {
  // The switch stops the write, not the building of the text: callers have already put the line
  // together when this runs.
  if (g.debug()) novelties::add_message_line(line);
}

}  // namespace

Notice employee_missing(std::string_view code) {
  const std::string c(core::clip(code));
  return {"EMPLEADO " + c + " No encontrado ", "Revise Vacaciones para el Empleado " + c, runtime::Icon::Question};
}

// A fixed column, the last week or a row past the end gives back the default answer with no
// notice. Otherwise the answer is either a refusal with its message or the week's dates, the
// balance and the employee code that the form needs.
ClickAnswer click(const ProgrammeGrid& g, std::size_t row, int column) {
  ClickAnswer a;
  const int w = week_of_column(column);
  if (w == 0 || row >= g.rows().size()) return a;
  const GridRow& r = g.rows()[row];
  const grid::WeekCell& cell = r.SEMANA[at(w)];
  auto refuse = [&](Click rule, const char* text) {
    a.rule = rule;
    a.notice = Notice{text, kReviseCaption, runtime::Icon::Information};
    return a;
  };
  // The order matters for an empty cell: with no balance left the user is told so even if the week
  // lies inside a period. A cell with a day in it skips these two tests and is reported as already
  // assigned.
  if (cell.day == 0 && r.DIAS_ACUM <= core::Decimal(0)) return refuse(Click::NoBalance, kNoBalanceMessage);
  if (cell.day == 0 && covered(cell)) return refuse(Click::InsidePeriod, kInsidePeriodMessage);
  if (cell.day > 0) return refuse(Click::AlreadyAssigned, kAlreadyAssignedMessage);
  const grid::Week& week = g.calendar().week(w);
  a.rule = Click::OpenForm;
  a.week = w;
  a.first = week.first;
  a.last = week.last;
  // The form works in whole days, so the decimal balance is turned into an integer here.
  a.available = static_cast<core::Long>(r.DIAS_ACUM.to_integer());
  a.code = core::clip(r.CODIGO.str());
  return a;
}

// Has three outcomes: a date in back; no date and a notice when the employee is unknown; no date
// and no notice when the employee's payroll class has no CNM record. Callers therefore test back,
// not notice. On success the EMP buffer is left on this employee, which save relies on.
ReturnDate return_date(std::string_view code, core::Date departure, core::Long days) {
  ReturnDate out;
  auto& emp = db::access<data::EMP>();
  emp.clear();
  emp.buffer().EMPLEADO = std::string(core::clip(code));
  if (emp.fetch("EMPLLAVE") != 0) {
    emp.clear();
    out.notice = employee_missing(code);
    return out;
  }
  auto& cnm = db::access<data::CNM>();
  cnm.clear();
  cnm.buffer().CLASE_NOM = emp.buffer().CLASE_NOM;
  if (cnm.fetch("CNMLLAVE") != 0) {
    cnm.clear();
    return out;
  }
  const core::Ymd d = core::ymd(departure);
  // OFECHVAC takes the month before the day.
  out.back = OFECHVAC(d.month, d.day, d.year, static_cast<int>(days));
  return out;
}

// Returns the reason a period may not be placed, or nullopt. It changes nothing, so the form can
// ask it through placing_check and place can ask it again before writing.
std::optional<Notice> refusal(const ProgrammeGrid& g, std::size_t row, const Period& p, core::Date back) {
  const grid::WeekCalendar& cal = g.calendar();
  // The built() test comes first so that week 0 is not asked for when the calendar is empty.
  if (cal.built() == 0 || back > cal.week(cal.built()).last)
    return Notice{kReturnPastLastWeekMessage, kReviseCaption, runtime::Icon::Information};
  const GridRow& r = g.rows().at(row);
  for (int w = 1; w <= cal.built(); ++w) {
    const grid::Week& week = cal.week(w);
    // Skips weeks the period does not touch; the return day counts as touched. Leaving on 2 April
    // and returning on the 14th, the weeks 2 to 8 and 9 to 15 April are examined and the one
    // starting on the 16th is not.
    if (p.departure > week.last || back < week.first) continue;
    const grid::WeekCell& cell = r.SEMANA[at(w)];
    // A week is taken if it shows a day, is painted as covered or has a state other than free; one
    // sign is enough.
    if (cell.day > 0 || covered(cell) || r.ESTADO[at(w)] != grid::kFree)
      return Notice{kMeetsPeriodMessage, kReviseCaption, runtime::Icon::Information};
  }
  return std::nullopt;
}

// Writes a period into the grid row and nothing into the database. The row's balance and weeks
// change after the last possible refusal, so a period that is turned down leaves them as they
// were.
Placement place(ProgrammeGrid& g, std::size_t row, const Period& p) {
  Placement out;
  if (row >= g.rows().size() || p.departure.none() || p.days <= 0) return out;
  GridRow& r = g.row(row);
  const ReturnDate rd = return_date(r.CODIGO.str(), p.departure, p.days);
  out.notice = rd.notice;
  if (!rd.back) return out;
  const core::Date back = *rd.back;
  if (auto no = refusal(g, row, p, back)) {
    out.notice = no;
    return out;
  }
  r.DIAS_ACUM -= core::Decimal(static_cast<long long>(p.days));
  for (int w = 1; w <= kWeeks; ++w) {
    const grid::Week& week = g.calendar().week(w);
    trace(g, " p# " + std::to_string(w) + " loc:diasvac " + date_text(back) + " FECHA_INI[P#] " + date_text(week.first) +
                 " FECHA_FIN[P#] " + date_text(week.last, "@d6"));
    // Calendar entries with number 0 hold no week and are passed over.
    if (week.number == 0) continue;
    grid::WeekCell& cell = r.SEMANA[at(w)];
    if (week.first <= p.departure && p.departure <= week.last) {
      // The cell shows the day of the month: a departure on 2 April shows 2. The days and the
      // payroll period are kept with this week, where collect and remove look for them.
      cell.day = static_cast<core::Byte>(core::day(p.departure));
      r.FECHASAL[at(w)] = p.departure;
      grid::PlacedWeek& pw = r.place(w);
      pw.NUMERODIAS = p.days;
      pw.ANONAX = p.ANONAX;
      pw.MESNAX = p.MESNAX;
      pw.PRDNAX = p.PRDNAX;
      r.ESTADO[at(w)] = grid::kPlaced;
    }
    if (week.first <= back && back <= week.last) {
      // When departure and return fall in the same week the cell ends up showing the return:
      // leaving on the 2nd and back on the 7th shows 7. The departure survives in FECHASAL.
      cell.day = static_cast<core::Byte>(core::day(back));
      r.FECHAREG[at(w)] = back;
      r.ESTADO[at(w)] = grid::kPlaced;
      trace(g, " SEMANASQUEUE:loc:fechareg[P#] " + date_text(back));
    }
    // Covers the departure week, the return week and those between. The ones between keep day 0,
    // which is how click tells a week inside a period from one that holds a date.
    if (p.departure <= week.last && back >= week.first) {
      r.ESTADO[at(w)] = grid::kPlaced;
      cell.colours = grid::kCoveredColours;
    }
  }
  out.placed = true;
  out.back = back;
  return out;
}

SaveInputs SaveInputs::from_globals() {
  SaveInputs in;
  in.tipo = glo.TIPOVAC;
  in.clase = glo.CLASEVAC;
  return in;
}

namespace {

// A placed period as the save collects it from a row.
struct Collected {
  std::size_t row = 0;
  std::string code;
  core::Date departure, back;
  long long days = 0;
  core::Text<4> ANONAX;
  core::Text<2> MESNAX;
  core::Text<2> PRDNAX;
  // Holds the departure week and the return week, or one entry when they are the same.
  std::vector<int> weeks;  // the weeks that become stored with it
};

// The placed periods of a row, in week order. A period whose return the row does not hold (after
// the last week) is not collected.
std::vector<Collected> collect(const GridRow& r, std::size_t row) {
  // Walks the weeks with one period in hand, takes the departure and then the return as they turn
  // up, and closes the period when it has both and a positive number of days. A period within one
  // week closes in a single pass.
  std::vector<Collected> out;
  Collected c;
  bool dep = false, ret = false;
  for (int w = 1; w <= kWeeks; ++w) {
    // Weeks between departure and return have day 0 and are skipped, as are weeks already stored,
    // so a second save does not collect the same period again.
    if (r.SEMANA[at(w)].day == 0 || r.ESTADO[at(w)] != grid::kPlaced) continue;
    if (!r.FECHASAL[at(w)].none()) {
      c.departure = r.FECHASAL[at(w)];
      const grid::PlacedWeek* pw = r.placed_at(w);
      c.days = pw ? pw->NUMERODIAS : 0;
      if (pw) {
        c.ANONAX = pw->ANONAX;
        c.MESNAX = pw->MESNAX;
        c.PRDNAX = pw->PRDNAX;
      }
      dep = true;
    }
    if (!r.FECHAREG[at(w)].none()) {
      c.back = r.FECHAREG[at(w)];
      ret = true;
    }
    c.weeks.push_back(w);
    if (dep && ret && c.days > 0) {
      c.row = row;
      c.code = core::clip(r.CODIGO.str());
      out.push_back(std::move(c));
      // c has been moved from, so it is given a fresh value before the next period is gathered.
      c = Collected{};
      dep = ret = false;
    }
  }
  return out;
}

// The employee's vacation periods with days still due among the row's years, oldest year first.
db::Result<std::vector<data::VAC>> periods_due(const GridRow& r) {
  std::vector<data::VAC> out;
  const std::string years = r.years_list();
  // An empty list would make the statement end in IN(), which is not valid SQL.
  if (years.empty()) return out;
  // The order by year is what makes save use up the oldest balance first.
  const std::string statement = " SELECT * FROM VAC  WHERE  VAC.EMPLEADO = " + FNSQLFMT(core::clip(r.CODIGO.str())) +
                                " AND  " + " (VAC.DIAS_P - VAC.DIAS_T) > 0 " + " AND " + " VAC.CNS = " +
                                FNSQLFMT("1") + " AND " + " VAC.ANO IN(" + years + ")" +
                                " ORDER BY VAC.EMPLEADO, VAC.ANO";
  auto& vac = db::access<data::VAC>();
  if (vac.sql(statement) != 0) {
    const db::Error e = db::Error::from(db::last_error());
    grid::stop_on_statement(e.state(), statement);
    return e;
  }
  while (vac.next() == 0) out.push_back(vac.buffer());
  return out;
}

// F1 and F2 carry the dates of the vacation year's record, F3 and F4 those of this piece. emp must
// be the employee the piece belongs to, because the structure fields are copied from it.
data::NAX piece_row(const SaveInputs& in, const data::VAC& v, const Collected& c, core::Date dep, core::Date back,
                    long long days, const data::EMP& emp) {
  data::NAX n;
  n.EMPLEADO = v.EMPLEADO;
  n.TIPO = in.tipo;
  n.CLASE = in.clase;
  n.F1 = v.F_SAL_P;
  n.F2 = v.F_REG_P;
  n.F3 = dep;
  n.F4 = back;
  n.ANOVAC = v.ANO;
  n.CNS = v.CNS;
  // The payroll period as the payroll calendar holds it, so that the approval and the generation
  // of that period find the novelty.
  n.ANO = std::string(core::clip(c.ANONAX.str()));
  n.MES = std::string(core::clip(c.MESNAX.str()));
  n.PERIODO = std::string(core::clip(c.PRDNAX.str()));
  n.DIASVAC = static_cast<double>(days);
  n.DIASPROG = v.DIAS_P;
  n.TIPO_VAC = "Dias";
  data::stamp_creation(n, core::today());
  data::copy_employee_structure(n, emp);
  // Blanked after the structure is copied, so that nothing the copy may put in these two fields
  // remains.
  n.AREA = "";
  n.DPTO = "";
  return n;
}

std::string count_text(std::size_t n) { return std::to_string(n); }

// A payroll year, month or period as a number, as the trace of the collected periods writes it.
std::string number_text(std::string_view t) { return std::to_string(std::atol(std::string(core::clip(t)).c_str())); }

// Drops the decimals without rounding: 7.9 is written as 7.
std::string whole(double v) { return std::to_string(static_cast<long long>(v)); }

std::string collected_line(const Collected& c) {
  return " QFEC:EMPLEADO = " + c.code + " QFEC:F_INI = " + date_text(c.departure) + " QFEC:F_FIN = " +
         date_text(c.back) + " QFEC:N_DIAS = " + std::to_string(c.days) + "QFEC:ANONAX = " + number_text(c.ANONAX.str()) +
         " QFEC:MESNAX = " + number_text(c.MESNAX.str()) + " QFEC:PRDNAX = " + number_text(c.PRDNAX.str());
}

std::string added_line(const data::NAX& n) {
  auto c = [](std::string_view t) { return std::string(core::clip(t)); };
  return "Add_QNAX QNAX:EMPLEADO  = " + c(n.EMPLEADO.str()) + " QNAX:F1 = " + std::to_string(n.F1.days) +
         " QNAX:F2 = " + std::to_string(n.F2.days) + " QNAX:DIASVAC = " + whole(n.DIASVAC) + " QNAX:ANOVAC = " +
         std::to_string(n.ANOVAC) + " QNAX:CNS = " + std::to_string(n.CNS) + " QNAX:TIPO = " + c(n.TIPO.str()) +
         " QNAX:CLASE = " + c(n.CLASE.str()) + " QNAX:NUMERO = " + c(n.NUMERO.str()) + " QNAX:F3 = " +
         date_text(n.F3, "@D6.") + " QNAX:F4 = " + date_text(n.F4, "@D6.") + " QNAX:ANO = " + c(n.ANO.str()) +
         " QNAX:MES = " + c(n.MES.str()) + " QNAX:PERIODO = " + c(n.PERIODO.str());
}

}  // namespace

// All or nothing: either every collected piece is inserted and the weeks become stored, or added
// is 0 and the rows stay placed, so the user can try again. A failure writes its reason to the
// message file and gives the user the general notice.
SaveOutcome save(ProgrammeGrid& g, const SaveInputs& in) {
  SaveOutcome out;
  auto not_done = [&out](std::string why = {}) {
    // The driver's reason on the line itself: a reason of several lines is joined by blanks.
    std::replace(why.begin(), why.end(), '\n', ' ');
    if (!why.empty()) novelties::add_message_line(why);
    out.notices.push_back({kNotDoneMessage, kNotDoneCaption, runtime::Icon::Question});
    return out;
  };

  // Everything the adds need is read and numbered before the transaction starts.
  std::map<std::string, std::vector<data::VAC>> balances;  // per employee, in the order read
  std::size_t vac_rows = 0;
  std::vector<Collected> periods;
  for (std::size_t i = 0; i < g.rows().size(); ++i) {
    const GridRow& r = g.rows()[i];
    auto due = periods_due(r);
    if (!due) return not_done(due.error().text + " " + due.error().driver);
    vac_rows += due.value().size();
    // Keyed by the clipped code, the same form collect puts in Collected::code, so the lookup
    // further down finds the list.
    auto& list = balances[std::string(core::clip(r.CODIGO.str()))];
    for (auto& v : due.value()) list.push_back(std::move(v));
    for (Collected& c : collect(r, i)) {
      trace(g, collected_line(c));
      periods.push_back(std::move(c));
    }
  }
  // Both shortages are tested before giving up, so the message file can receive both lines.
  bool failed = false;
  if (vac_rows == 0) {
    failed = true;
    novelties::add_message_line("No hay Records RECORDS(QVAC) = " + count_text(vac_rows) +
                                " RECORDS(QFEC) = " + count_text(periods.size()));
  }
  if (periods.empty()) {
    failed = true;
    novelties::add_message_line("No hay Records RECORDS(QFEC) = " + count_text(periods.size()));
  }
  trace(g, "RECORDS(QVAC) = " + count_text(vac_rows) + " RECORDS(QFEC) = " + count_text(periods.size()));
  if (failed) return not_done();

  std::vector<data::NAX> rows;
  for (const Collected& c : periods) {
    // Divides the period over the years with days due. For 12 days against balances of 5 and 15,
    // the first piece takes 5 and the second the remaining 7.
    long long left = c.days;
    core::Date dep = c.departure;
    // Taken by reference so that the days used here are also gone for the employee's next period
    // in this save.
    for (data::VAC& v : balances[c.code]) {
      if (left <= 0) break;
      const double balance = v.DIAS_P - v.DIAS_T;
      if (balance <= 0) continue;
      // Pieces are whole days: a balance of 7.5 with 12 days left gives 7, and a balance of 0.5
      // gives 0 and is passed over.
      const long long days = static_cast<long long>(std::floor(std::min(balance, static_cast<double>(left))));
      if (days <= 0) continue;
      const ReturnDate rd = return_date(c.code, dep, static_cast<core::Long>(days));
      if (rd.notice) out.notices.push_back(*rd.notice);
      // Without a return date the piece is not made and its days stay in left, which makes the
      // save fail below.
      if (!rd.back) continue;
      v.DIAS_T += static_cast<double>(days);
      left -= days;
      trace(g, " Aplica_DIAS QVAC:F_SAL_P = " + date_text(v.F_SAL_P) + " QVAC:F_REG_P = " + date_text(v.F_REG_P) +
                   " LOC:FECHA_SAL = " + date_text(dep, "@D6.") + " LOC:FECHA_REG = " + date_text(*rd.back, "@D6.") +
                   " LOC:VACDIAS =" + std::to_string(days));
      // return_date has just fetched this employee, so the EMP buffer holds the right record.
      // Another EMP fetch placed in between would give the piece someone else's structure.
      data::NAX n = piece_row(in, v, c, dep, *rd.back, days, db::buf<data::EMP>());
      n.NUMERO = data::next_novelty_number();
      trace(g, "Cns_QNAX QNAX:NUMERO = " + std::string(core::clip(n.NUMERO.str())) + " QNAX:EMPLEADO = " + c.code);
      trace(g, added_line(n));
      rows.push_back(std::move(n));
      // The next piece leaves on the day this one returns. remove depends on this link to find all
      // the pieces again.
      dep = *rd.back;
    }
    // Days that no vacation year can take fail the whole save, but the loop goes on so that each
    // such period gets its line.
    if (left > 0) {
      failed = true;
      novelties::add_message_line("Dias sin periodo de vacaciones EMPLEADO = " + c.code + " F_INI = " +
                                  date_text(c.departure) + " DIAS = " + std::to_string(left));
    }
  }
  if (failed) return not_done();

  {
    // The adds run in one transaction on NAX, begun within a second or not at all: no other
    // writer of NAX comes between them.
    db::Transaction tx("NAX", std::chrono::seconds(1));
    if (!tx.began()) return not_done("No se pudo iniciar la transaccion " + tx.failure().driver);
    auto& nax = db::access<data::NAX>();
    for (const data::NAX& n : rows) {
      nax.clear();
      nax.buffer() = n;
      if (nax.insert() != 0) {
        const db::ErrorState& e = db::last_error();
        auto c = [](std::string_view t) { return std::string(core::clip(t)); };
        // The driver's reason on the line itself: a reason of several lines is joined by blanks.
        std::string reason = c(e.file_error);
        std::replace(reason.begin(), reason.end(), '\n', ' ');
        novelties::add_message_line("ERROR AL CREAR REGISTRO  QNAX:NUMERO = " + c(n.NUMERO.str()) + " NAX:NUMERO = " +
                                    c(nax.buffer().NUMERO.str()) + " QNAX:EMPLEADO = " + c(n.EMPLEADO.str()) +
                                    " NAX:EMPLEADO = " + c(nax.buffer().EMPLEADO.str()) + " " + reason);
        // A refused add ends the adds: on a back end that aborts the transaction, every later add
        // would fail for that reason only.
        failed = true;
        break;
      }
      ++out.added;
    }
    if (failed) {
      tx.rollback();
      // The rows counted so far were rolled back with the rest.
      out.added = 0;
      return not_done();
    }
    const db::Result<> committed = tx.commit();
    if (!committed) {
      out.added = 0;
      return not_done("No se pudo confirmar la transaccion " + committed.error().driver);
    }
  }
  // Done after the commit, so that the grid does not show as stored what the database refused.
  for (const Collected& c : periods)
    for (int w : c.weeks) g.row(c.row).ESTADO[at(w)] = grid::kStored;
  out.saved = true;
  out.notices.push_back({kDoneMessage, kDoneCaption, runtime::Icon::Information});
  g.load();
  return out;
}


namespace {

// The vacation novelties of the programme's type and class that leave on `departure`.
db::Result<std::vector<data::NAX>> leaving_on(std::string_view code, const SaveInputs& in, core::Date departure) {
  std::vector<data::NAX> out;
  // Matches the departure F3 exactly. Ordering by number makes the choice of the first pending
  // piece in remove repeatable.
  const std::string statement = "SELECT * FROM NAX  WHERE  NAX.EMPLEADO =  " + FNSQLFMT(core::clip(code)) + " AND " +
                                " NAX.TIPO     =  " + FNSQLFMT(in.tipo.str()) + " AND " + " NAX.CLASE    =  " +
                                FNSQLFMT(in.clase.str()) + " AND " + " NAX.F3       =  " +
                                davu::sql_date(departure, "@D12") + " ORDER BY NAX.NUMERO";
  auto& nax = db::access<data::NAX>();
  if (nax.sql(statement) != 0) {
    const db::Error e = db::Error::from(db::last_error());
    grid::stop_on_statement(e.state(), statement);
    return e;
  }
  while (nax.next() == 0) out.push_back(nax.buffer());
  return out;
}

// A blank approval state means that the novelty has not been decided yet.
bool pending(const data::NAX& n) { return core::clip(n.ESTADO_APROB.str()).empty(); }

// The state is tested again within the delete: a piece decided after it was read matches no row,
// and the count of 0 tells remove so.
constexpr const char* kRemovePending = "DELETE FROM NAX WHERE NUMERO = ? AND ESTADO_APROB = ''";

// The delete of one pending piece as the user may run it again: its number in the statement.
std::string removal_statement(const data::NAX& n) {
  return "DELETE FROM NAX WHERE NUMERO = " + FNSQLFMT(core::clip(n.NUMERO.str())) + " AND ESTADO_APROB = ''";
}

// Frees week w's departure or return (or both), its day cell and its colours.
void free_week(GridRow& r, int w) {
  const std::size_t i = at(w);
  r.SEMANA[i].day = 0;
  r.SEMANA[i].colours = grid::kFreeColours;
  r.FECHASAL[i] = 0;
  r.FECHAREG[i] = 0;
  r.ESTADO[i] = grid::kFree;
  // placed may be empty for a row, so it is tested before being indexed.
  if (!r.placed.empty()) r.placed[i] = grid::PlacedWeek{};
}

}  // namespace

// Accepts a click on any week of the period. A placed period is freed in the grid at once; one
// with pending novelties is deleted from NAX after confirm agrees. The grid row changes only once
// the database part has succeeded.
Removal remove(ProgrammeGrid& g, std::size_t row, int column, const SaveInputs& in,
               const std::function<bool(const Notice&)>& confirm) {
  Removal out;
  const int w = week_of_column(column);
  if (w == 0 || row >= g.rows().size()) return out;
  GridRow& r = g.row(row);
  // The departure of the period: in the week itself or, from a week inside the period, in the
  // nearest week before it.
  int start = w;
  while (start >= 1 && r.FECHASAL[at(start)].none() && covered(r.SEMANA[at(start)])) --start;
  // The walk back can run past week 1 or stop at a week with no departure; there is then no period
  // start to remove.
  if (start < 1 || r.FECHASAL[at(start)].none()) return out;
  if (start < w && !covered(r.SEMANA[at(w)])) return out;
  const core::Date d0 = r.FECHASAL[at(start)];
  const bool was_stored = r.ESTADO[at(start)] == grid::kStored;

  // The period's last day (its final return) and the novelties it was stored as, read first.
  core::Date back;
  std::vector<data::NAX> pieces;
  if (was_stored) {
    // Follows the chain that save wrote, where each piece leaves on the day the one before
    // returns. For a period of 5 and 7 days, the first piece is found by the departure and the
    // second by the first one's F4. The guard limits the number of steps.
    core::Date cur = d0;
    bool decided = false;
    for (int guard = 0; guard < kWeeks * 7; ++guard) {
      auto found = leaving_on(r.CODIGO.str(), in, cur);
      if (!found) {
        out.notices.push_back({kRemovalRefusedMessage, kReviseCaption, runtime::Icon::Exclamation});
        return out;
      }
      const data::NAX* next = nullptr;
      for (const data::NAX& n : found.value()) {
        if (!pending(n)) decided = true;
        else if (!next) next = &n;
      }
      // Ends the chain when no pending piece leaves on this day. A piece that does not move the
      // date forward also ends it, as the same query would otherwise repeat.
      if (!next || next->F4 <= cur) break;
      pieces.push_back(*next);
      cur = next->F4;
    }
    // Novelties were found but none is pending, so the period stays and the user is told that it
    // is decided.
    if (pieces.empty() && decided) {
      out.notices.push_back({kDecidedMessage, kReviseCaption, runtime::Icon::Information});
      return out;
    }
    back = pieces.empty() ? core::Date() : pieces.back().F4;
  }
  // Used when no piece gave the return. The date must be later than the departure, so that the
  // return of an earlier period in the same week is not taken for this one's.
  for (int p = start; back.none() && p <= kWeeks; ++p)
    if (!r.FECHAREG[at(p)].none() && r.FECHAREG[at(p)] > d0) back = r.FECHAREG[at(p)];

  if (!pieces.empty()) {
    if (!confirm(Notice{kAskRemoveMessage, kAskRemoveCaption, runtime::Icon::Exclamation})) {
      out.notices.push_back({kKeptMessage, kKeptCaption, runtime::Icon::Question});
      return out;
    }
    bool refused = false;
    std::optional<db::Error> failure;  // a delete the database refused
    std::string failed_statement;
    {
      db::Transaction tx;
      refused = !tx.began();
      for (std::size_t i = 0; !refused && i < pieces.size(); ++i) {
        const db::Result<int> gone = db::change("vacations:remove-pending", kRemovePending, pieces[i].NUMERO);
        if (!gone) {
          failure = gone.error();
          failed_statement = removal_statement(pieces[i]);
        }
        // Exactly one row must go for each piece. An error or any other count stops the loop and
        // skips the commit.
        if (!gone || gone.value() != 1) refused = true;
      }
      if (!refused) refused = !tx.commit();
    }
    // Told once the transaction has ended.
    if (failure) grid::stop_on_statement(failure->state(), failed_statement);
    // Leaves before the balance and the weeks are touched, so the row still shows the period.
    if (refused) {
      out.notices.push_back({kRemovalRefusedMessage, kReviseCaption, runtime::Icon::Exclamation});
      return out;
    }
    // Gives back the days of each deleted piece: 5 and 7 add 12 to the balance. A period that was
    // merely placed gets back the number kept with its departure week.
    for (const data::NAX& n : pieces) r.DIAS_ACUM += core::Decimal::from_double(n.DIASVAC, 2);
  } else if (!was_stored) {
    if (const grid::PlacedWeek* pw = r.placed_at(start)) r.DIAS_ACUM += core::Decimal(static_cast<long long>(pw->NUMERODIAS));
  }

  // Free the weeks from the departure to the return; a week where the next period leaves keeps
  // that departure.
  const int last = back.none() ? kWeeks : std::max(start, g.calendar().week_of(back) ? g.calendar().week_of(back) : kWeeks);
  for (int p = start; p <= last; ++p) {
    const std::size_t i = at(p);
    const core::Date dep = r.FECHASAL[i];
    // A later week whose departure is on or after this return belongs to the next period. If this
    // one returns on the 7th and the next leaves on the 8th of the same week, the return is
    // cleared, the cell shows 8 and the freeing stops there.
    const bool other_departure = p > start && !dep.none() && dep >= back;
    if (other_departure) {
      r.FECHAREG[i] = 0;
      r.SEMANA[i].day = static_cast<core::Byte>(core::day(dep));
      break;
    }
    free_week(r, p);
  }
  out.removed = true;
  return out;
}

}  // namespace vacations::programming
