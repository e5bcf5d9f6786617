// The accrued vacation days of one employee: the year bases, the review of earlier years and its
// rewrites of the periods, the absences that count, and every case that ends at 0.
#include "vacations/accrual/calcconvac.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <string>
#include <vector>

#include "platform/core/clock.h"
#include "vacations/testing.h"

namespace {

using vacations::Accrual;
using vacations::AccrualStatus;
using vacations::testing::d;

class AccrualTest : public vacations::testing::VacationDb {
 protected:
  // Runs the calculation three times, through the exported call, accrue() and a pass, and requires
  // equal answers. With the review on, the first run may rewrite periods and the later two read
  // the corrected rows, so equality also shows that the rewrites don't shift the figure. Messages
  // and dialogs therefore come in threes.
  Accrual run(const std::string& code) {
    // A value no case expects: if the exported call left GLO:DIAS_VR alone, the comparison below
    // would fail.
    glo.DIAS_VR = 777;
    kovi::CALCCONVAC(code);
    const Accrual a = vacations::accrue(code);
    EXPECT_EQ(glo.DIAS_VR, a.days) << "the exported call answers what the calculation gives";
    // The pass reads its tables when it is constructed, so it must be made after the test data is
    // in place.
    vacations::AccrualPass pass;
    const Accrual p = pass.accrue(code);
    EXPECT_EQ(p.days, a.days) << "a pass over many employees answers the same";
    EXPECT_EQ(p.status, a.status);
    return a;
  }
  data::VAC stored(const std::string& code, int year, int cns) {
    auto& v = db::access<data::VAC>();
    v.clear();
    v.buffer().EMPLEADO = code;
    v.buffer().ANO = year;
    v.buffer().CNS = static_cast<std::int16_t>(cns);
    // ASSERT_EQ can't be used in a function that returns a value, so a missing row is reported and
    // the buffer is returned all the same.
    EXPECT_EQ(v.fetch("VACLLAVE"), 0);
    return v.buffer();
  }
};

// Seniority 15 October 2015 and today 5 March 2019 unless a case says otherwise: E = -223 over a
// calendar year of 365 days, -219 over 360, with D = 15 and a review worth 60 days (2016 to 2019).
struct Case {
  const char* name;
  std::int32_t seniority, today;
  // An empty text writes no variable, which gives the calendar year. Only the first letter counts
  // and its case doesn't, so "c" selects 360 days as "C" does.
  const char* basis;   // "SCPTCampo_1"
  const char* review;  // "Juq:RevAnosAnt"
  // Runs after the employee is inserted and before the clock is fixed, so it can add periods and
  // absences or change the stored employee.
  std::function<void(AccrualTest&)> extra;
  double expected;
};

// Each expected value follows (elapsed + balance / D * year - absences) / year * D. For the first
// case that is (-223 + 60 / 15 * 365) / 365 * 15 = 1237 / 365 * 15, about 50.84 days.
TEST_F(AccrualTest, AnswersForTheEdgeCasesOfTheYearBasesAndTheReview) {
  // d() takes day, month, year, unlike core::date_mdy. This year's anniversary, 15 October 2019,
  // is 224 days after today, and counting today makes that -223.
  const std::int32_t kS = d(15, 10, 2015), kT = d(5, 3, 2019);
  auto none = [](AccrualTest&) {};
  const Case cases[] = {
      {"calendar year with the review", kS, kT, "", "1", none, (-223.0 + 60.0 / 15 * 365) / 365 * 15},
      {"calendar year without the review: negative before the anniversary", kS, kT, "", "0", none,
       -223.0 / 365 * 15},
      {"360-day year with the review", kS, kT, "C", "1", none, (-219.0 + 4 * 360) / 360 * 15},
      {"360-day year without the review", kS, kT, "c", "", none, -219.0 / 360 * 15},
      {"anniversary today counts one day", d(5, 3, 2018), kT, "", "0", none, 1.0 / 365 * 15},
      {"360-day year: 1 to 31 March is 31 days", d(1, 3, 2016), d(31, 3, 2019), "C", "0", none, 31.0 / 360 * 15},
      {"leap year of today has 366 days", d(1, 1, 2019), d(1, 3, 2020), "", "0", none, 61.0 / 366 * 15},
      {"seniority of 29 February: the anniversary is 28 February", d(29, 2, 2016), d(1, 3, 2019), "", "0", none,
       2.0 / 365 * 15},
      {"hired this year: the review takes only the days of taken periods whose exit came", d(10, 1, 2019), kT, "", "1",
       [](AccrualTest& t) {
         // Counts: state "2" and an exit on 1 February, so the balance is -3. No year follows the
         // seniority year yet, so no entitlement is added; 10 January to 5 March makes the 55 days
         // elapsed.
         t.insert(t.period("E", 2019, 1, 15, 3, d(1, 2, 2019), "2"));
         t.insert(t.period("E", 2019, 2, 15, 4, d(1, 4, 2019), "3"));  // exit still to come
         t.insert(t.period("E", 2019, 3, 15, 5, d(1, 2, 2019), "1"));  // not a taken state
       },
       (55.0 - 3.0 / 15 * 365) / 365 * 15},
      {"an absence of 16 hours capped at 16 counts 2 days", kS, kT, "", "0",
       [](AccrualTest& t) { t.insert(t.absence("E", "01", d(4, 2, 2019), 16, 16)); }, (-223.0 - 2) / 365 * 15},
      {"an absence whose cap is 0 counts nothing", kS, kT, "", "0",
       [](AccrualTest& t) { t.insert(t.absence("E", "01", d(4, 2, 2019), 16, 0)); }, -223.0 / 365 * 15},
      {"the cap below the hours counts the cap", kS, kT, "", "0",
       [](AccrualTest& t) { t.insert(t.absence("E", "01", d(4, 2, 2019), 24, 8)); }, (-223.0 - 1) / 365 * 15},
      {"an absence of a type that does not discount, or of no type, does not count", kS, kT, "", "0",
       [](AccrualTest& t) {
         // An absence counts only when its type has a row with DESCUENTA_VAC "S", so neither of
         // these takes anything off.
         t.insert(t.absence("E", "02", d(4, 2, 2019), 16, 16));
         t.insert(t.absence("E", "99", d(4, 2, 2019), 16, 16));
       },
       -223.0 / 365 * 15},
      {"an absence after today does not count; one begun by today counts all its hours", kS, kT, "", "0",
       [](AccrualTest& t) {
         t.insert(t.absence("E", "01", d(6, 3, 2019), 16, 16));
         // The 40 hours are 5 days and would end on 9 March. The end is cut to today, but that end
         // only serves the seniority comparison, so all 5 days are taken off.
         t.insert(t.absence("E", "01", d(4, 3, 2019), 40, 40));  // runs past today
       },
       (-223.0 - 5) / 365 * 15},
      {"an absence begun before the seniority date counts from that date on", d(10, 6, 2018), kT, "", "0",
       [](AccrualTest& t) {
         // The end is 8 June + 40 / 8 = 13 June, so 13 - 10 + 1 = 4 days, or 32 hours, remain,
         // which is below the cap of 40.
         t.insert(t.absence("E", "01", d(8, 6, 2018), 40, 40));  // to 13 June: 4 days from the 10th
         // Ends on 3 June by the same sum, before the 10th, and is skipped whole.
         t.insert(t.absence("E", "01", d(1, 6, 2018), 16, 16));  // ended before the seniority date
       },
       (d(5, 3, 2019) - d(10, 6, 2019) + 1 - 4.0) / 365 * 15},
      {"part-time: only the absence hours use the factor", kS, kT, "", "1",
       [](AccrualTest& t) {
         // The employee is already stored, so the row is fetched by key and updated in place.
         auto& e = db::access<data::EMP>();
         e.buffer().EMPLEADO = "E";
         ASSERT_EQ(e.fetch("EMPLLAVE"), 0);
         e.buffer().IND_PARCIAL = "P";
         // With 8 hours a day the factor is 120 / 240 = 0.5, and 16 hours become 16 / (8 * 0.5) =
         // 4 days. The elapsed days and the review's balance don't use it.
         e.buffer().HORAS_PARCIAL = 120;  // half of 8 x 30
         ASSERT_EQ(e.update(), 0);
         t.insert(t.absence("E", "01", d(4, 2, 2019), 16, 16));  // 4 days at half a day's hours
       },
       (-223.0 + 60.0 / 15 * 365 - 4) / 365 * 15},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // The cases share one database. VCP holds the concept's variables, so without its DELETE a
    // review switched on by one case would stay on in the next.
    ASSERT_TRUE(tdb.session().exec("DELETE FROM EMP") && tdb.session().exec("DELETE FROM VAC") &&
                tdb.session().exec("DELETE FROM APE") && tdb.session().exec("DELETE FROM VCP"));
    insert(employee("E", c.seniority));
    if (*c.basis) concept_variable("SCPTCampo_1", c.basis);
    if (*c.review) concept_variable("Juq:RevAnosAnt", c.review);
    c.extra(*this);
    // Fixed for this turn of the loop only, and before run(), because the calculation asks the
    // clock for today.
    core::FixedClock clock(c.today, 1);
    const Accrual a = run("E");
    EXPECT_EQ(a.status, AccrualStatus::Computed) << vacations::accrual_reason(a.status);
    // The expected value is reached by another order of divisions, so the last bits may differ.
    EXPECT_NEAR(a.days, c.expected, 1e-9);
  }
}

// One employee goes through three settings in turn: the review on, the review off, then the
// 360-day year.
TEST_F(AccrualTest, TheSpreadFiguresOfTheTwoBasesToFourPlaces) {
  insert(employee("E", d(15, 10, 2015)));
  concept_variable("Juq:RevAnosAnt", "1");
  core::FixedClock clock(d(5, 3, 2019), 1);
  EXPECT_EQ(std::round(run("E").days * 10000) / 10000, 50.8356);
  // Removing the variable drops the 60 days of balance and leaves -223 / 365 * 15.
  ASSERT_TRUE(tdb.session().exec("DELETE FROM VCP"));
  EXPECT_EQ(std::round(run("E").days * 10000) / 10000, -9.1644);
  concept_variable("SCPTCampo_1", "C");
  // -219 * 15 / 360 is -9.125 with no further decimals, so it needs no rounding.
  EXPECT_EQ(run("E").days, -9.125);
}

// Covers both halves of the review: the rewriting, which starts the year after the seniority year,
// and the deduction of taken days, which includes the seniority year itself.
TEST_F(AccrualTest, TheReviewRewritesThePeriodsOfTheYearsAfterTheSeniorityYear) {
  insert(employee("E", d(15, 10, 2015)));
  insert(employee("OTRO", d(15, 10, 2015)));
  concept_variable("Juq:RevAnosAnt", "1");
  auto with = [](data::VAC v, double enjoyed) {
    v.DIAS_VAC = enjoyed;
    return v;
  };
  insert(with(period("E", 2015, 1, 10, 2, d(1, 3, 2016)), 2));           // seniority year: not reviewed
  // Not rewritten, yet its 4 days come off, because the deduction reads the years from 2015 on.
  insert(period("E", 2015, 2, 15, 4, d(10, 1, 2016), "3"));              // taken, exit came: -4
  insert(with(period("E", 2016, 1, 10, 5, d(1, 3, 2017)), 5));           // open with days: cleared, D
  // A second period of 2016 adds no entitlement, since only CNS 1 does; the year still gives 15
  // days.
  insert(with(period("E", 2016, 2, 15, 3, d(1, 6, 2017), "1"), 3));      // state "1" keeps its days
  insert(period("E", 2017, 1, 15, 15, d(1, 6, 2017), "3"));              // taken, exit came: -15
  // The state is not blank, so its 7 days taken stay, while its 14 days due become the class's 15.
  insert(period("E", 2018, 1, 14, 7, d(1, 4, 2019), "2"));               // exit to come: D only
  insert(with(period("OTRO", 2016, 1, 10, 5, d(1, 3, 2017)), 5));        // another employee's period
  core::FixedClock clock(d(5, 3, 2019), 1);

  const Accrual a = run("E");
  // The four years 2016 to 2019 give 60 days, 2019 although it has no period. Less 4 and 15 that
  // leaves a balance of 41, and the answer is about 31.84.
  EXPECT_NEAR(a.days, (-223.0 + (60.0 - 4 - 15) / 15 * 365) / 365 * 15, 1e-9);
  struct Expect {
    int year, cns;
    double enjoyed, taken, due;
  };
  // The columns after the key are DIAS_VAC, DIAS_T and DIAS_P. Only 2016/1 loses its days, and
  // 2015/1 keeps its 10 days due because that year is outside the rewriting.
  const Expect rows[] = {{2015, 1, 2, 2, 10}, {2015, 2, 0, 4, 15}, {2016, 1, 0, 0, 15},
                         {2016, 2, 3, 3, 15}, {2017, 1, 0, 15, 15}, {2018, 1, 0, 7, 15}};
  for (const Expect& e : rows) {
    SCOPED_TRACE(std::to_string(e.year) + "/" + std::to_string(e.cns));
    const data::VAC v = stored("E", e.year, e.cns);
    EXPECT_EQ(v.DIAS_VAC, e.enjoyed);
    EXPECT_EQ(v.DIAS_T, e.taken);
    EXPECT_EQ(v.DIAS_P, e.due);
  }
  const data::VAC other = stored("OTRO", 2016, 1);
  EXPECT_EQ(other.DIAS_VAC, 5);
  EXPECT_EQ(other.DIAS_P, 10);

  // Once the rows agree, a further call writes nothing: a refused update would say so.
  ASSERT_TRUE(db::testing::refuse(tdb.session(), "VAC", "UPDATE"));
  EXPECT_NEAR(run("E").days, a.days, 1e-12);
  EXPECT_EQ(message_lines(), std::vector<std::string>{});
}

TEST_F(AccrualTest, ARefusedPeriodUpdateGoesToTheMessageFileAndTheCalculationGoesOn) {
  insert(employee("E", d(15, 10, 2015)));
  concept_variable("Juq:RevAnosAnt", "1");
  // Only DIAS_P differs from the class's 15 and there are no days to clear, so exactly one rewrite
  // is tried.
  insert(period("E", 2017, 1, 12, 0, d(1, 3, 2018)));
  ASSERT_TRUE(db::testing::refuse(tdb.session(), "VAC", "UPDATE"));
  core::FixedClock clock(d(5, 3, 2019), 1);
  glo.DIAS_VR = 777;
  // Called directly and not through run(), whose three calculations would each write a line.
  kovi::CALCCONVAC("E");
  // The balance adds the class's yearly days and not the stored 12, so a refused update doesn't
  // change the answer.
  EXPECT_NEAR(glo.DIAS_VR, (-223.0 + 60.0 / 15 * 365) / 365 * 15, 1e-9);
  const std::vector<std::string> lines = message_lines();
  ASSERT_EQ(lines.size(), 1u) << ::testing::PrintToString(lines);
  // Only the start is compared, by rfind at position 0, because the driver's own message follows.
  EXPECT_EQ(lines[0].rfind("No se actualizó el periodo de vacaciones del Empleado E Año 2017 Consecutivo 1 ", 0), 0u)
      << lines[0];
  EXPECT_EQ(stored("E", 2017, 1).DIAS_P, 12);
}

TEST_F(AccrualTest, EveryCaseThatCannotBeComputedAnswersZeroAndSaysWhy) {
  struct Zero {
    const char* name;
    // Receives the employee before it is inserted, so a case changes either that row in memory or
    // the database.
    std::function<void(AccrualTest&, data::EMP&)> setup;
    AccrualStatus status;
  };
  const Zero cases[] = {
      {"an employee with a state", [](AccrualTest&, data::EMP& e) { e.ESTADO = "R"; }, AccrualStatus::NotActive},
      {"an employee with a retirement date", [](AccrualTest&, data::EMP& e) { e.F_RETIRO = d(1, 1, 2019); },
       AccrualStatus::NotActive},
      {"no seniority date", [](AccrualTest&, data::EMP& e) { e.F_ANTIGUEDAD = 0; }, AccrualStatus::NoSeniorityDate},
      {"seniority date today", [](AccrualTest&, data::EMP& e) { e.F_ANTIGUEDAD = d(5, 3, 2019); },
       AccrualStatus::SeniorityNotPast},
      {"seniority date after today", [](AccrualTest&, data::EMP& e) { e.F_ANTIGUEDAD = d(6, 3, 2019); },
       AccrualStatus::SeniorityNotPast},
      {"payroll class missing", [](AccrualTest&, data::EMP& e) { e.CLASE_NOM = "XXX"; }, AccrualStatus::NoPayrollClass},
      {"payroll class without days", [](AccrualTest&, data::EMP& e) { e.CLASE_NOM = "CER"; },
       AccrualStatus::NoPayrollClass},
      {"payroll type missing", [](AccrualTest&, data::EMP& e) { e.TIPO_NOM = "XXX"; }, AccrualStatus::NoPayrollType},
      {"payroll type without days per period", [](AccrualTest&, data::EMP& e) { e.TIPO_NOM = "SDP"; },
       AccrualStatus::NoPayrollType},
      {"payroll type without hours per day", [](AccrualTest&, data::EMP& e) { e.TIPO_NOM = "SHD"; },
       AccrualStatus::NoHoursPerDay},
      {"part-time factor of 0",
       [](AccrualTest&, data::EMP& e) {
         e.IND_PARCIAL = "P";
         e.HORAS_PARCIAL = 0.00001;
       },
       AccrualStatus::NoPartTimeFactor},
      {"vacation concept missing", [](AccrualTest& t, data::EMP&) { ASSERT_TRUE(t.tdb.session().exec("DELETE FROM CPT")); },
       AccrualStatus::NoConcept},
      {"blank concept variable and no concept of the programme",
       [](AccrualTest& t, data::EMP&) {
         // Both sources of the concept code must be blank, as GLO:CONCEPTOVAC is used when the
         // variable is.
         ASSERT_TRUE(t.tdb.session().exec("UPDATE VSV SET VALOR = '' WHERE IDVARIABLE = 'Wud:CptCons'"));
         glo.CONCEPTOVAC = "";
       },
       AccrualStatus::NoConcept},
      {"absences unreadable", [](AccrualTest& t, data::EMP&) { ASSERT_TRUE(t.tdb.session().exec("DROP TABLE APE")); },
       AccrualStatus::StatementRefused},
      {"periods unreadable with the review",
       [](AccrualTest& t, data::EMP&) {
         // VAC is read only when the review is on; without this variable the missing table would
         // go unnoticed.
         t.concept_variable("Juq:RevAnosAnt", "1");
         ASSERT_TRUE(t.tdb.session().exec("DROP TABLE VAC"));
       },
       AccrualStatus::StatementRefused},
  };
  core::FixedClock clock(d(5, 3, 2019), 1);
  for (const Zero& c : cases) {
    SCOPED_TRACE(c.name);
    // Brings back the tables that an earlier case dropped.
    ASSERT_TRUE(tdb.session().create_tables(data::all_tables()));
    ASSERT_TRUE(tdb.session().exec("DELETE FROM EMP") && tdb.session().exec("DELETE FROM VCP") &&
                tdb.session().exec("DELETE FROM CPT"));
    // The concept and the variable that names it are restored each time, because the two NoConcept
    // cases remove one or the other.
    insert(data::CPT{"VAC", "Vacaciones disfrutadas"});
    ASSERT_TRUE(tdb.session().exec("UPDATE VSV SET VALOR = 'VAC' WHERE IDVARIABLE = 'Wud:CptCons'"));
    data::EMP e = employee("E", d(15, 10, 2015));
    // Must come before the insert, or the changes to the employee would not reach the database.
    c.setup(*this, e);
    insert(e);
    presenter.shown.clear();
    const Accrual a = run("E");
    EXPECT_EQ(a.days, 0);
    EXPECT_EQ(a.status, c.status) << vacations::accrual_reason(a.status);
    EXPECT_FALSE(vacations::accrual_reason(a.status).empty());
    const bool refused = c.status == AccrualStatus::StatementRefused;
    // With APE gone, the pass meets the refusal while loading and shows it there; with VAC gone,
    // it meets it during the review. Either way it is one dialog for each of run()'s three
    // calculations.
    ASSERT_EQ(presenter.shown.size(), refused ? 3u : 0u);  // once per call
    if (refused) {
      EXPECT_EQ(presenter.shown[0].text.rfind("File System Error ", 0), 0u) << presenter.shown[0].text;
    }
  }
}

TEST_F(AccrualTest, AMissingEmployeeIsToldAndAnswersZero) {
  core::FixedClock clock(d(5, 3, 2019), 1);
  // No employee is inserted in this test, so each of the three ways in has to give the message
  // itself.
  EXPECT_EQ(run("9999").status, AccrualStatus::NoEmployee);
  EXPECT_EQ(glo.DIAS_VR, 0);
  const vacations::testing::Shown told{"EMPLEADO 9999 No encontrado ", "Revise Vacaciones para el Empleado 9999",
                                       runtime::Icon::Question};
  EXPECT_EQ(presenter.shown, (std::vector<vacations::testing::Shown>{told, told, told}));
}

TEST_F(AccrualTest, TheConceptOfTheProgrammeStandsInForABlankVariable) {
  ASSERT_TRUE(tdb.session().exec("UPDATE VSV SET VALOR = '' WHERE IDVARIABLE = 'Wud:CptCons'"));
  insert(data::CPT{"VACP", "Vacaciones del programa"});
  insert(employee("E", d(15, 10, 2015)));
  // The review is set for VACP alone. The 60 days in the answer therefore show that the variables
  // were read under the programme's concept.
  data::VCP review;
  review.CONCEPTO = "VACP";
  review.IDVARIABLE = "Juq:RevAnosAnt";
  review.VALOR = "1";
  insert(review);
  glo.CONCEPTOVAC = "VACP";
  core::FixedClock clock(d(5, 3, 2019), 1);
  EXPECT_NEAR(run("E").days, (-223.0 + 60.0 / 15 * 365) / 365 * 15, 1e-9);
  // The global outlives the test, so it is blanked for those that follow.
  glo.CONCEPTOVAC = "";
}

TEST(AnniversaryTest, MonthAndDayOfTheSeniorityDateInAnotherYear) {
  struct C {
    std::int32_t seniority;
    int year;
    std::int32_t expected;
  } cases[] = {
      {d(15, 10, 2015), 2019, d(15, 10, 2019)},
      {d(29, 2, 2016), 2019, d(28, 2, 2019)},
      {d(29, 2, 2016), 2020, d(29, 2, 2020)},
      {d(31, 12, 2000), 2001, d(31, 12, 2001)},
  };
  // 29 February moves to the 28th only in a year without it: 2019 does so, 2020 keeps the 29th.
  for (const C& c : cases) EXPECT_EQ(vacations::anniversary(c.seniority, c.year), c.expected);
}

}  // namespace
