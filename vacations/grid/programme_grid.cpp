/*
 * Fills the vacation grid from two SQL statements that share one merge step, then sorts the rows.
 * load() empties the previous state; run_statement() sends the text built by statement(), reads
 * the result whole and passes it row by row to merge(). merge() nets the days into the work queues
 * and the employee's row, and on the novelty pass calls draw() to colour the weeks. markers() then
 * compares the two queues. Sorting comes last, because by_code_ holds positions in rows_ and has
 * to be rebuilt once they change.
 */
#include "vacations/grid/programme_grid.h"

#include <algorithm>
#include <utility>

#include "data/globals.h"
#include "data/support.h"
#include "frame/lifecycle.h"
#include "frame/self_service.h"
#include "novelties/message_file.h"
#include "platform/core/clock.h"
#include "platform/core/picture.h"
#include "platform/db/session.h"
#include "platform/runtime/managers.h"
#include "platform/runtime/services.h"
#include "suite/sqlsupport/davu.h"
#include "suite/sqlsupport/selfservice.h"
#include "vacations/accrual/calcconvac.h"

namespace vacations::grid {

namespace {

// These two values equal those of ProgrammeGrid::Load, and the trace writes them as LOC:DIBUJAR#.
constexpr int kPeriodLoad = 0;
constexpr int kNoveltyLoad = 1;

core::Decimal number(std::string_view text) { return core::numeric_value(text); }

// A stored date column as the statement returns it: the yyyymmdd number (empty or 0: no date).
core::Date stored_date(std::string_view text) {
  return core::from_yyyymmdd(static_cast<std::int32_t>(number(text).to_integer()));
}

// A number as a trace line writes it: no trailing zeros after the point.
std::string real_text(const core::Decimal& v) {
  // "12.50" becomes "12.5" and "3.00" becomes "3". Text without a point returns early, otherwise
  // "100" would lose its zeros and read "1".
  std::string s = v.to_string();
  if (s.find('.') == std::string::npos) return s;
  while (s.back() == '0') s.pop_back();
  if (s.back() == '.') s.pop_back();
  return s;
}

// Both parts are clipped, so padded and unpadded values give the same key. The separator keeps the
// parts apart: without it "12" with "3" and "1" with "23" would collide.
std::string pair_key(std::string_view employee, std::string_view year) {
  std::string k(core::clip(employee));
  k += '\x1f';
  k += core::clip(year);
  return k;
}

// The projection of both loads; the novelty load adds the novelty's columns.
constexpr const char* kSelect =
    " SELECT VAC.EMPLEADO, RTRIM(EMP.APELLIDO) {+} ' ' {+} RTRIM(EMP.NOMBRE) AS NOMBRE_COMPLETO,  VAC.DIAS_P, "
    "VAC.DIAS_T, EMP.SUC_CIA, VAC.ESTADO, VAC.F_SAL_R, VAC.DIAS_VAC, VAC.F_REG_R, VAC.CNS, VAC.ANO,VAC.F_SAL_P";

std::string select_list(std::string_view concat) {
  std::string s(kSelect);
  // Each pass searches from the start again, so the loop ends only if the replacement text does
  // not itself contain "{+}".
  for (std::size_t at; (at = s.find("{+}")) != std::string::npos;) s.replace(at, 3, concat);
  return s;
}

}  // namespace

// Returns to the caller if the user goes on, so the caller must cope with a statement that gave no
// rows.
void stop_on_statement(const db::ErrorState& failure, std::string_view statement) {
  const db::ErrorState e = failure;  // the clipboard and the dialog may touch the thread's status
  const std::string text(core::clip(statement));
  runtime::set_clipboard(text);
  if (runtime::ErrorManager* em = frame::current_error_manager()) em->stop(e.text + " " + text + " " + e.file_error);
}

std::string month_tag(int month) {
  static const char* const kTags[] = {"En ", "Fe ", "Mr ", "Ab ", "Ma ", "Jn ",
                                      "Ju ", "Ag ", "Se ", "Oc ", "No ", "Di "};
  if (month < 1 || month > 12) return "   ";
  return kTags[month - 1];
}

WeekCalendar WeekCalendar::build(core::Date first_day, std::string_view vacation_year) {
  WeekCalendar c;
  const int year = static_cast<int>(core::numeric_value(vacation_year).to_integer());
  // The limit itself is excluded. With a first day of 1 January 2024 and year 2024, 31 January
  // 2025 lies 396 days on; week 57 starts at day 392 and is built, while the next would start at
  // day 399.
  const std::int32_t limit = core::date_mdy(1, 31, year + 1);
  std::int32_t start = first_day;
  // A first day that would call for more than 57 weeks builds the first 57.
  while (start < limit && c.built_ < kWeeks) {
    Week& w = c.weeks_[static_cast<std::size_t>(c.built_)];
    ++c.built_;
    w.number = c.built_;
    w.first = start;
    w.last = start + 6;
    // The tag follows the week's first day, so a week from 29 January to 4 February is headed "En
    // ".
    w.tag = month_tag(core::month(start));
    start += 7;
  }
  return c;
}

int WeekCalendar::week_of(core::Date day) const {
  if (day.none() || built_ == 0) return 0;
  const std::int32_t first = weeks_[0].first;
  if (day < first) return 0;
  // Whole sevens since the first day, counted from 1: 13 days on gives 13 / 7 + 1 = week 2, and 14
  // days on gives week 3. A day past the last built week gives 0.
  const int w = (day - first) / 7 + 1;
  return w <= built_ ? w : 0;
}

// Week w must be 1 to 57; at() throws for other values. The vector gets its full size on first use
// and is not resized here again, so references to its weeks stay valid across later calls on the
// same row.
PlacedWeek& GridRow::place(int w) {
  if (placed.empty()) placed.resize(kWeeks);
  return placed.at(static_cast<std::size_t>(w - 1));
}

const PlacedWeek* GridRow::placed_at(int w) const {
  if (placed.empty() || w < 1 || w > kWeeks) return nullptr;
  return &placed[static_cast<std::size_t>(w - 1)];
}

std::string GridRow::code_shown() const { return core::sub(CODIGO.str(), 1, 9); }

// The set gives the years once each and in ascending order. An empty set gives an empty string,
// which a caller cannot put inside an SQL IN list.
std::string GridRow::years_list() const {
  std::string out;
  for (const std::string& y : ANO) {
    if (!out.empty()) out += ",";
    out += FNSQLFMT(y);
  }
  return out;
}

GridInputs GridInputs::from_globals() {
  GridInputs in;
  in.first_day = glo.F_D;
  in.year = glo.ANO;
  in.by_classification = glo.PORCLA;
  in.only_exit_come = glo.FECHAPROG;
  // Clipped so that a blank filter becomes an empty string, which statement() takes as no
  // condition.
  in.classification = std::string(core::clip(glo.FILTRADO.str()));
  return in;
}

struct ProgrammeGrid::Fetched {
  data::WQBS c;
};

// The calendar reads in_, not the parameter, which has been moved from by then. This relies on in_
// being declared before calendar_ in the class, since members are initialised in declaration
// order.
ProgrammeGrid::ProgrammeGrid(GridInputs inputs)
    : in_(std::move(inputs)), calendar_(WeekCalendar::build(in_.first_day, in_.year.str())) {}
// Defined here because the header only declares Fetched and AccrualPass, and destroying the
// members that hold them needs the complete types.
ProgrammeGrid::~ProgrammeGrid() = default;

int ProgrammeGrid::find(std::string_view code) const {
  const auto it = by_code_.find(std::string(core::clip(code)));
  return it == by_code_.end() ? -1 : static_cast<int>(it->second);
}

// Callers in hot paths also test debug_ themselves, so that the line's text is not even built when
// tracing is off.
void ProgrammeGrid::trace(const std::string& line) const {
  if (debug_) novelties::add_message_line(line);
}

void ProgrammeGrid::set_progress(long long done) {
  // The total counts the periods in VAC, while a statement can return fewer rows or, when a period
  // has several novelties, more. Hence the clamp: 50 rows of 200 show 25, and 210 of 200 show 100.
  // A total of 0 shows 0.
  long long pct = total_ > 0 ? done * 100 / total_ : 0;
  progress_ = static_cast<core::Long>(std::clamp(pct, 0LL, 100LL));
  glo.TREG = progress_;
}

void ProgrammeGrid::load() {
  debug_ = core::numeric_value(core::clip(LEERVSV("Renu:ProgVacDb", 1, "Visualizar Programación Gráfica de Vacaciones",
                                                  "Numerica", "0")))
               .to_integer() != 0;
  novelties::MessageFile log(novelties::kHeadingVacationProgramme);
  log.CreateMessageFile();
  // The self-service rules are read once for the load's statements and every employee's row check.
  davu::RuleScope rules;

  rows_.clear();
  by_code_.clear();
  qvvac_.clear();
  qvvac_index_.clear();
  qvnax_.clear();
  qvnax_index_.clear();
  accruals_.reset();
  visible_.clear();
  fetched_.clear();
  total_ = 0;
  auto& wdum = db::access<data::WDUM>();
  if (wdum.sql("SELECT COUNT(*) FROM VAC") == 0 && wdum.next() == 0) {
    total_ = static_cast<long long>(wdum.buffer().CUENTA);
    while (wdum.next() == 0) {
    }  // the read ends: no statement stays open while the window waits
  }
  // One row per employee with periods at most: room for them all, so the rows never move as they grow.
  if (wdum.sql("SELECT COUNT(DISTINCT VAC.EMPLEADO) FROM VAC") == 0 && wdum.next() == 0) {
    rows_.reserve(static_cast<std::size_t>(std::max(wdum.buffer().CUENTA, 0.0)));
    while (wdum.next() == 0) {
    }
  }

  // Novelties go first, because PROGRAMADOS can become "SI" only when a novelty row creates the
  // employee's row. A row made by the period load starts as "NO".
  run_statement(kNoveltyLoad);
  run_statement(kPeriodLoad);

  // Needs both queues complete, and looks rows up through by_code_, so it runs before the sort
  // moves them.
  markers();
  accruals_.reset();

  // Sorted through their indexes, so that each row is moved once.
  std::vector<std::size_t> order(rows_.size());
  // After the sort, order[i] is the present position of the row that belongs at i.
  for (std::size_t i = 0; i < order.size(); ++i) order[i] = i;
  std::stable_sort(order.begin(), order.end(), [this](std::size_t a, std::size_t b) {
    const GridRow &x = rows_[a], &y = rows_[b];
    if (x.EMPLEADO != y.EMPLEADO) return x.EMPLEADO < y.EMPLEADO;
    return x.CODIGO < y.CODIGO;
  });
  // In place, one cycle of the permutation at a time: row i takes the row that sorts there.
  std::vector<bool> placed(rows_.size(), false);
  // Example with order {2, 0, 1}: row 0 is held, position 0 takes row 2, position 2 takes row 1,
  // and position 1 takes the held row. Positions already filled are marked, so a cycle is not run
  // twice.
  for (std::size_t start = 0; start < order.size(); ++start) {
    if (placed[start] || order[start] == start) continue;
    GridRow held = std::move(rows_[start]);
    std::size_t at = start;
    while (order[at] != start) {
      rows_[at] = std::move(rows_[order[at]]);
      placed[at] = true;
      at = order[at];
    }
    rows_[at] = std::move(held);
    placed[at] = true;
  }
  // The positions stored while merging are out of date after the sort, and find() depends on them.
  by_code_.clear();
  for (std::size_t i = 0; i < rows_.size(); ++i) by_code_[rows_[i].CODIGO.clip()] = i;

  if (debug_) trace("RECORDS(QVVAC) = " + std::to_string(qvvac_.size()) + " RECORDS(QVNAX) = " + std::to_string(qvnax_.size()));
  log.ShowMessageFile();
}

std::string ProgrammeGrid::statement(Load load) const {
  const std::string select = select_list(glo.DRIVERPEGAR.clip());
  std::string text;
  if (load == Load::Novelties) {
    // A denied novelty takes no days and is not drawn; an employee without a seniority date is not
    // listed (a date stored as 0 would pass the period load's one-year condition).
    text = select +
           ",NAX.F3,NAX.F4,NAX.NUMERO,NAX.DIASVAC,NAX.DIASPROG,NAX.ANOVAC,NAX.F_CTROL,NAX.NROCTROL FROM  "
           "VAC,EMP,NAX  WHERE  VAC.EMPLEADO = EMP.EMPLEADO AND          VAC.EMPLEADO = NAX.EMPLEADO "
           "AND  NAX.CNS = VAC.CNS AND  VAC.ANO = NAX.ANOVAC AND  NAX.TIPO = " +
           FNSQLFMT("V") + " AND " + " EMP.ESTADO <> " + FNSQLFMT("R") + " AND " + " (VAC.DIAS_P - VAC.DIAS_T) > 0 " +
           " AND  EMP.F_ANTIGUEDAD > 0 AND  NAX.ESTADO_APROB <> " + FNSQLFMT("2");
  } else {
    // One year after the seniority date, on the stored yyyymmdd numbers: 29 February gives 28
    // February of the next year.
    text = select + " FROM  VAC,EMP  WHERE  VAC.EMPLEADO = EMP.EMPLEADO AND  EMP.ESTADO <> " + FNSQLFMT("R") +
           " AND " + " (VAC.DIAS_P - VAC.DIAS_T) > 0  AND " +
           " EMP.F_ANTIGUEDAD > 0 AND  VAC.F_SAL_P >= EMP.F_ANTIGUEDAD + 10000 - "
           "(CASE WHEN EMP.F_ANTIGUEDAD % 10000 = 229 THEN 1 ELSE 0 END) ";
    // Applies to the period load only: novelties are still read and drawn for periods whose exit
    // is yet to come. The test above 0 leaves out periods without a date.
    if (in_.only_exit_come == 1)
      text += std::string(" AND ") + " VAC.F_SAL_P > 0 AND  VAC.F_SAL_P <= " + davu::sql_date(core::today());
  }
  db::SqlText st(text);
  if (in_.by_classification == 1 && !in_.classification.empty()) {
    // In parentheses, so that an OR of the chooser's condition cannot reach past the others.
    st = std::string(st.clipped()) + " AND (" + in_.classification + ")";
  }
  // The filter works on the text while it still ends in its conditions. ORDER BY has to be the
  // last clause, so it is added afterwards.
  frame::ApplySelfServiceFilter("EMP", st);
  st = std::string(st.clipped()) + " " + " ORDER BY VAC.EMPLEADO, NOMBRE_COMPLETO";
  return st.str();
}

void ProgrammeGrid::run_statement(int kind) {
  set_progress(0);
  const db::SqlText st(statement(kind == kNoveltyLoad ? Load::Novelties : Load::Periods));

  auto& wqbs = db::access<data::WQBS>();
  wqbs.clear();
  if (wqbs.sql(st) != 0) {
    stop_on_statement(db::last_error(), st.clipped());
    // Only this statement is given up: load() continues with its next step and shows what the
    // other statement delivered.
    return;
  }
  // Read whole before merging: the accrual of a new row may rewrite the rows of VAC.
  std::vector<Fetched>& fetched = fetched_;
  fetched.clear();
  while (wqbs.next() == 0) {
    // Taken out of the buffer: the next row fills every selected column again.
    fetched.push_back(Fetched{std::move(wqbs.buffer())});
    // Puts the moved-from buffer back into a known state before the next fetch.
    wqbs.clear();
  }

  long long done = 0;
  for (const Fetched& f : fetched) {
    // Counted before the merge, so that on_row already sees the progress of the row just merged.
    set_progress(++done);
    merge(kind, f);
    if (on_row) on_row();
  }
  fetched.clear();
}

// The C fields are read by their position in the select list, so a change to kSelect or to the
// novelty columns has to be matched here.
void ProgrammeGrid::merge(int kind, const Fetched& f) {
  const data::WQBS& c = f.c;
  const std::string code = c.C1.clip();
  auto seen = visible_.find(code);
  // The check runs once per employee and load, and its answer serves both statements. A refused
  // employee gets neither a grid row nor queue entries.
  if (seen == visible_.end()) seen = visible_.emplace(code, frame::SelfServiceRowCheck(code, 1)).first;
  if (!seen->second) return;
  core::Decimal d_p = number(c.C3.str()), d_t = number(c.C4.str()), d_n = number(c.C16.str()), d_f;
  if (kind == kPeriodLoad) {
    // The period statement selects no novelty days. The period's balance counts towards DIASFECHA
    // only when its programmed exit is today or earlier.
    d_n = core::Decimal();
    if (stored_date(c.C12.str()) <= core::today()) d_f = d_p - d_t;
  }
  if (c.C6.clip() == "3") d_n = core::Decimal();  // a novelty on a period in state "3" takes no days
  if (kind == kNoveltyLoad) {
    // The same period comes back in both loads, so its own days count only in the period load.
    // With 15 days due, 5 taken and 6 in a novelty, the novelty load adds -6 and the period load
    // adds 10, leaving 4.
    d_p = core::Decimal();
    d_t = core::Decimal();
  }
  const core::Decimal balance = d_p - d_t - d_n;
  if (debug_) trace(" DIAS_P$ = " + real_text(d_p) + " DIAS_T$ = " + real_text(d_t) + " DIAS_NAX$ = " + real_text(d_n) +
        " SALDO_VAC$ = " + real_text(balance) + " WQBS:C16 = " + c.C16.clip() + " LOC:DIBUJAR# = " +
        std::to_string(kind));

  const std::string key = pair_key(c.C1.str(), c.C11.str());
  if (kind == kNoveltyLoad) {
    if (debug_) trace("Add_QVNAX DIAS_NAX$ = " + real_text(d_n) + " WQBS:C1 = " + c.C1.clip() + " WQBS:C11 = " + c.C11.clip());
    if (d_n > core::Decimal()) {
      const auto it = qvnax_index_.find(key);
      if (it != qvnax_index_.end()) {
        // Only the days add up; the control date and number remain those of the first novelty
        // counted.
        qvnax_[it->second].SALDOVAC += d_n;
      } else {
        NoveltyDays e;
        e.EMPLEADO = c.C1.clip();
        e.ANO = c.C11.clip();
        e.SALDOVAC = d_n;
        e.F_CTROL = stored_date(c.C19.str());
        e.NROCTROL = number(c.C20.str()).to_double();
        qvnax_index_.emplace(key, qvnax_.size());
        qvnax_.push_back(e);
      }
    }
  } else {
    const core::Decimal s = d_p - d_t;
    if (debug_) trace("Add_QVVAC DIAS_P$ = " + real_text(d_p) + " DIAS_T$ = " + real_text(d_t) + " S_VAC$ = " + real_text(s) +
          " WQBS:C1 = " + c.C1.clip() + " WQBS:C11 = " + c.C11.clip());
    if (s > core::Decimal() && !qvvac_index_.count(key)) {
      PeriodBalance e;
      e.EMPLEADO = c.C1.clip();
      e.ANO = c.C11.clip();
      e.SALDOVAC = s;
      e.DIAS_T = d_t;
      qvvac_index_.emplace(key, qvvac_.size());
      qvvac_.push_back(e);
      if (debug_) trace("Creo QVVAC DIAS_P$ = " + real_text(d_p) + " DIAS_T$ = " + real_text(d_t) + " S_VAC$ = " + real_text(s) +
            " WQBS:C1 = " + c.C1.padded() + " WQBS:C11 = " + c.C11.padded() + " QVVAC:EMPLEADO = " +
            e.EMPLEADO.padded() + " QVVAC:ANO = " + e.ANO.padded() + " QVVAC:SALDOVAC = " + real_text(s));
    }
  }

  std::size_t index = 0;
  const auto found = by_code_.find(code);
  if (found == by_code_.end()) {
    GridRow r;
    r.CODIGO = code;
    r.EMPLEADO = c.C2.str();
    r.DIAS_ACUM = balance.round(2);
    r.DIASFECHA = d_f.round(2);
    // Taken from the rounded balance, so 12.75 available days show as 12.
    r.SALDODIAS = static_cast<core::Long>(r.DIAS_ACUM.to_integer());
    r.DIVISION = c.C5.str();
    r.FECHA_SAL_R = stored_date(c.C7.str());
    r.PROGRAMADOS = "NO";
    r.DIAS_VAC = static_cast<core::Long>(number(c.C8.str()).to_integer());
    r.FECHA_REG_R = stored_date(c.C9.str());
    r.CONSECUTIVO = static_cast<core::Long>(number(c.C10.str()).to_integer());
    r.ANO.insert(c.C11.clip());
    r.FECHANAXSAL = stored_date(c.C13.str());
    r.FECHANAXREG = stored_date(c.C14.str());
    r.NUMERONAX = c.C15.str();
    // Relies on the queue entry made above. A first novelty on a period in state "3" has 0 days
    // and no entry, so the row stays "NO".
    if (kind == kNoveltyLoad) {
      const auto q = qvnax_index_.find(key);
      if (q != qvnax_index_.end() && qvnax_[q->second].SALDOVAC > core::Decimal()) r.PROGRAMADOS = "SI";
    }
    // Made at the first new row and kept for both statements, so its reads are shared by the
    // employees of one load.
    if (!accruals_) accruals_ = std::make_unique<AccrualPass>();
    const Accrual a = accruals_->accrue(code);
    glo.DIAS_VR = a.days;
    r.NOMINA = core::Decimal::from_double(a.days, 2);
    r.accrual_computed = a.computed();
    // Written even when tracing is off. An employee the accrual does not find is left out of the
    // message.
    if (!a.computed() && a.status != AccrualStatus::NoEmployee)
      novelties::add_message_line("Dias causados no calculados para el Empleado " + code + ": " +
                                  accrual_reason(a.status));
    index = rows_.size();
    by_code_.emplace(code, index);
    rows_.push_back(std::move(r));
  } else {
    // Balances add up over the employee's rows, while CONSECUTIVO, DIAS_VAC and the accrual keep
    // the values from the row that created the entry.
    index = found->second;
    GridRow& r = rows_[index];
    r.DIAS_ACUM = (r.DIAS_ACUM + balance).round(2);
    r.DIASFECHA = (r.DIASFECHA + d_f).round(2);
    r.SALDODIAS = static_cast<core::Long>(r.DIAS_ACUM.to_integer());
    r.FECHANAXSAL = stored_date(c.C13.str());
    r.FECHANAXREG = stored_date(c.C14.str());
    r.NUMERONAX = c.C15.str();
    r.ANO.insert(c.C11.clip());
  }
  // Comes last because draw() takes the novelty's dates from the row, where they have just been
  // stored.
  if (kind == kNoveltyLoad) draw(index);
}

// Nothing is cleared first, so several novelties of one employee build up on the same row. Dates
// outside the built weeks mark no day.
void ProgrammeGrid::draw(std::size_t index) {
  GridRow& r = rows_[index];
  const core::Date dep = r.FECHANAXSAL, ret = r.FECHANAXREG;
  const std::string position = std::to_string(index + 1);
  for (int w = 1; w <= calendar_.built(); ++w) {
    const Week& wk = calendar_.week(w);
    const std::size_t i = static_cast<std::size_t>(w - 1);
    WeekCell& cell = r.SEMANA[i];
    if (wk.first <= dep && dep <= wk.last) {
      // The first day written to a cell stays. A departure on the 3rd and a return on the 6th of
      // the same week show 3, since the departure is tested first.
      if (cell.day == 0) cell.day = static_cast<core::Byte>(core::day(dep));
      if (r.FECHASAL[i].none()) r.FECHASAL[i] = dep;
      r.ESTADO[i] = kStored;
      if (debug_) trace("loc:fechasal" + std::to_string(w) + " " + core::format(static_cast<long long>(r.FECHASAL[i].days), "@d6.") +
            " FILA = " + position + " COLUMNA = " + std::to_string(w));
    }
    if (wk.first <= ret && ret <= wk.last) {
      if (cell.day == 0) cell.day = static_cast<core::Byte>(core::day(ret));
      r.FECHAREG[i] = ret;
      r.ESTADO[i] = kStored;
      if (debug_) trace("loc:fechareg" + std::to_string(w) + " " + core::format(static_cast<long long>(ret.days), "@d6.") +
            " FILA = " + position + " COLUMNA = " + std::to_string(w));
    }
    // Two ranges overlap when each starts no later than the other ends, which also catches weeks
    // wholly inside the absence. With week 1 starting on 1 January, 10 to 24 January colours weeks
    // 2, 3 and 4.
    if (dep <= wk.last && ret >= wk.first) {
      r.ESTADO[i] = kStored;
      cell.colours = kCoveredColours;
    }
  }
}

void ProgrammeGrid::markers() {
  // The missing entries are added in a loop of their own, because growing qvnax_ while iterating
  // over it would invalidate the iteration.
  for (const PeriodBalance& v : qvvac_) {
    const std::string key = pair_key(v.EMPLEADO.str(), v.ANO.str());
    if (qvnax_index_.count(key)) continue;
    NoveltyDays e;
    e.EMPLEADO = v.EMPLEADO;
    e.ANO = v.ANO;
    qvnax_index_.emplace(key, qvnax_.size());
    qvnax_.push_back(e);
  }
  for (const NoveltyDays& n : qvnax_) {
    if (debug_) trace("QVNAX:EMPLEADO = " + n.EMPLEADO.padded() + " QVNAX:ANO = " + n.ANO.padded() +
          " QVNAX:SALDOVAC = " + real_text(n.SALDOVAC));
    const auto v = qvvac_index_.find(pair_key(n.EMPLEADO.str(), n.ANO.str()));
    if (v == qvvac_index_.end()) continue;
    const PeriodBalance& p = qvvac_[v->second];
    if (debug_) trace("QVVAC:EMPLEADO = " + p.EMPLEADO.padded() + " QVVAC:ANO = " + p.ANO.padded() +
          " QVVAC:SALDOVAC = " + real_text(p.SALDOVAC));
    const int row = find(n.EMPLEADO.str());
    // The entries of 0 days added above have no control date or number, so they leave PROGRAMADOS
    // alone. A novelty with both, on a period that still has a balance, sets the row back to "NO".
    if (row >= 0 && n.F_CTROL > 0 && n.NROCTROL > 0) rows_[static_cast<std::size_t>(row)].PROGRAMADOS = "NO";
  }
}

}  // namespace vacations::grid
