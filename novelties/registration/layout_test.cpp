// The registration form's type rules over the novelty record alone, without a window: the type of
// a letter, the tab each type shows, what it requires, clears and computes, and what "Aceptar" and
// the save refuse.
#include "novelties/registration/layout.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "platform/core/date.h"

namespace {

using novelties::NoveltyType;
namespace c = novelties::control;
using T = NoveltyType;

// Gives a class by default because tab_type returns None without one; tests of the class itself
// pass their own, including "".
data::NAX novelty(const char* tipo, const char* clase = "01") {
  data::NAX n;
  n.TIPO = tipo;
  n.CLASE = clase;
  return n;
}

// Covers the normalising that the rule lookups rely on: "a" and "I " are accepted, blanks alone
// mean None, and an unknown letter or more than one letter, such as "AB", means Other. None and
// Other are kept apart here although both end without a tab.
TEST(NoveltyTypeRules, TheTypeOfALetter) {
  const struct {
    const char* letter;
    T expected;
  } cases[] = {
      {"A", T::Absence},         {"a", T::Absence},       {"I ", T::SickLeave},          {"v", T::Vacation},
      {"H", T::Overtime},        {"p", T::Loan},          {"E", T::Garnishment},         {"u", T::Allowance},
      {"C", T::StructureChange}, {"s", T::SalaryChange},  {"N", T::SeveranceAdvance},    {"", T::None},
      {"  ", T::None},           {"X", T::Other},         {"T", T::Other},               {"AB", T::Other},
  };
  for (const auto& k : cases) {
    // The quotes make blanks visible in a failure report, so "I " and "I" can be told apart.
    SCOPED_TRACE(std::string("\"") + k.letter + "\"");
    EXPECT_EQ(novelties::type_of(k.letter), k.expected);
  }
  for (T t : {T::StructureChange, T::SalaryChange, T::SeveranceAdvance}) EXPECT_TRUE(novelties::of_structure_form(t));
  // None and Other belong in this list: if of_structure_form accepted them, save_refusal would
  // turn down a blank or unknown type as one of the other form.
  for (T t : {T::Absence, T::SickLeave, T::Vacation, T::Overtime, T::Loan, T::Garnishment, T::Allowance, T::None,
              T::Other})
    EXPECT_FALSE(novelties::of_structure_form(t));
}

TEST(NoveltyTypeRules, EachTypeShowsItsTabOnlyWithItsClass) {
  const struct {
    const char* name;
    const char* tipo;
    const char* clase;
    const char* tab;  // "": none
  } cases[] = {
      {"sick leave", "I", "01", "?Tab:Incapacidades"},
      {"absence", "A", "01", "?Tab:Ausencias"},
      {"absence typed in lower case", "a", "01", "?Tab:Ausencias"},
      {"overtime", "H", "HED", "?Tab:HorasExtras"},
      {"vacation", "V", "01", "?Tab:Vacaciones"},
      {"loan", "P", "LIB", "?Tab:Prestamos"},
      {"garnishment", "E", "ALIM", "?Tab:Embargos"},
      {"allowance", "U", "EDUCACION", "?Tab:Auxilios"},
      {"a type without its class", "A", "", ""},
      {"a class without its type", "", "01", ""},
      {"a salary change belongs to the other form", "S", "AUMENTO", ""},
      {"a structure change in lower case", "c", "01", ""},
      {"a severance advance", "N", "01", ""},
      {"a letter that is no type", "X", "01", ""},
  };
  for (const auto& k : cases) {
    SCOPED_TRACE(k.name);
    // Goes through both functions, as a form choosing its tab would. Rows expecting "" pass
    // because tab_type gives None and tab_of finds no row for it.
    EXPECT_EQ(novelties::tab_of(novelties::tab_type(novelty(k.tipo, k.clase))), k.tab);
  }
}

// The rows mix required controls with ones that must stay optional, since a function that always
// answered true would pass the first kind alone. The third party appears with "T", "t " and "N",
// and once for a loan, to show that both the type and the payment form count.
TEST(NoveltyTypeRules, WhatEachTabRequires) {
  const struct {
    const char* name;
    T shown;
    const char* formapago;
    const char* control;
    bool required;
  } cases[] = {
      {"absence: the area", T::Absence, "", c::Area, true},
      {"absence: the hours", T::Absence, "", c::AbsHours, true},
      {"absence: a name in another letter case", T::Absence, "", "?nax:area", true},
      {"absence: not the disease", T::Absence, "", c::Disease, false},
      {"sick leave: the disease", T::SickLeave, "", c::Disease, true},
      {"sick leave: the days", T::SickLeave, "", c::IncDays, true},
      {"sick leave: not the earlier incapacity", T::SickLeave, "", c::Earlier, false},
      {"overtime: the value", T::Overtime, "", c::OvtValue, true},
      {"overtime: the period", T::Overtime, "", c::OvtPeriod, true},
      {"vacation: the kind", T::Vacation, "", c::VacKind, true},
      {"vacation: the year of the payroll period", T::Vacation, "", c::VacPayYear, true},
      {"loan: nothing of its own", T::Loan, "", c::LoanDate, false},
      {"garnishment: the concept", T::Garnishment, "", c::GarConcept, true},
      {"allowance: the instalment", T::Allowance, "", c::AllInstalment, true},
      {"allowance paid by the treasury: the third party", T::Allowance, "T", c::AllThirdParty, true},
      {"allowance paid by the treasury, in lower case", T::Allowance, "t ", c::AllThirdParty, true},
      {"allowance paid through the payroll: no third party", T::Allowance, "N", c::AllThirdParty, false},
      {"a loan paid by the treasury names no third party", T::Loan, "T", c::AllThirdParty, false},
      {"no tab: nothing", T::None, "T", c::Area, false},
  };
  for (const auto& k : cases) {
    SCOPED_TRACE(k.name);
    // TIPO is never set here: required_on_tab goes by the type passed in `shown` and reads only
    // FORMAPAGO from the record.
    data::NAX n;
    n.FORMAPAGO = k.formapago;
    EXPECT_EQ(novelties::required_on_tab(k.shown, n, k.control), k.required);
  }
}

TEST(NoveltyTypeRules, WhatShowingATabClears) {
  // The two strings are what must be left after the call. Each record starts with "Dias" and "J",
  // so "" means the field was cleared and the starting value means it was kept.
  const struct {
    T shown;
    const char* tipo_vac;
    const char* calendar;
  } cases[] = {
      {T::SickLeave, "", ""},   {T::Absence, "", ""},        {T::Overtime, "", ""},      {T::Vacation, "Dias", ""},
      {T::Loan, "", "J"},       {T::Garnishment, "Dias", "J"}, {T::Allowance, "Dias", "J"}, {T::None, "Dias", "J"},
  };
  for (const auto& k : cases) {
    SCOPED_TRACE(static_cast<char>(k.shown));
    data::NAX n;
    // Both fields are filled even for types that would not use them, such as a calendar on a
    // vacation; otherwise a clearing that failed to happen would go unnoticed.
    n.TIPO_VAC = "Dias";
    n.CALENDAR = "J";
    novelties::clear_for_tab(k.shown, n);
    EXPECT_EQ(n.TIPO_VAC.str(), k.tipo_vac);
    EXPECT_EQ(n.CALENDAR.str(), k.calendar);
  }
}

TEST(NoveltyTypeRules, TheDefaultStartDate) {
  // Today is passed in as a fixed value, so the result does not depend on the clock.
  const std::int32_t today = core::date_mdy(4, 1, 2026), earlier = core::date_mdy(3, 15, 2026);
  const struct {
    const char* name;
    const char* tipo;
    std::int32_t f1, expected;
  } cases[] = {
      {"sick leave starts today", "I", 0, today},
      {"absence", "A", 0, today},
      {"overtime", "H", 0, today},
      {"loan", "P", 0, today},
      {"a letter in lower case", "i", 0, today},
      {"a start date given stays", "A", earlier, earlier},
      {"a vacation starts with its period", "V", 0, 0},
      {"a garnishment has no default", "E", 0, 0},
      {"an allowance has no default", "U", 0, 0},
      {"no type", "", 0, 0},
  };
  for (const auto& k : cases) {
    SCOPED_TRACE(k.name);
    data::NAX n = novelty(k.tipo);
    n.F1 = k.f1;
    // The function must return true exactly when it changed the date. Comparing expected with f1
    // gives that answer: 0 to today is true, while a given earlier date that stays, or 0 that
    // stays 0, is false. A row whose f1 were already today would expect false as well.
    EXPECT_EQ(novelties::default_start_date(n, today), k.expected != k.f1);
    EXPECT_EQ(n.F1, k.expected);
  }
}

TEST(NoveltyTypeRules, WhatAceptarAndTheSaveRefuse) {
  const std::int32_t d10 = core::date_mdy(4, 10, 2026), d9 = core::date_mdy(4, 9, 2026);
  // Each row goes through both checks, so its other values must satisfy the check it is not about.
  // The vacation without a kind has 5 days, for instance, so that only the early check refuses it.
  struct Case {
    const char* name;
    const char* tipo;
    std::int32_t f1, f2;
    int diasvac;
    const char* tipo_vac;
    const char* forma_d;
    const char* agr_dvg;
    const char* early;        // control refused before the required fields; "" none
    const char* at_save;      // control refused by the save; "" none
    const char* message;      // the refusal's message; "" none
  };
  // The same reversed pair, d10 then d9, is refused for a vacation, absence, sick leave and
  // allowance but accepted for a garnishment, loan and overtime, which shows that the type's
  // end_control decides. Equal dates pass, and so does an end date of 0, which counts as not
  // given.
  const Case cases[] = {
      {"a vacation without its kind", "V", 0, 0, 5, "", "", "", c::VacKind, "", novelties::kNoVacationKindMessage},
      {"a vacation of no days", "V", 0, 0, 0, "Dias", "", "", "", c::VacYear, novelties::kVacationDaysMessage},
      {"a vacation ending before it starts", "v", d10, d9, 5, "Dias", "", "", "", "?nax:f2:2",
       novelties::kEndBeforeStartMessage},
      {"a garnishment on earnings without its grouping", "E", 0, 0, 0, "", "D", "", "?NAX:AGR_DVG", "", ""},
      {"a garnishment on earnings with its grouping", "E", 0, 0, 0, "", "D", "DEV", "", "", ""},
      {"a garnishment of a fixed value", "E", 0, 0, 0, "", "V", "", "", "", ""},
      {"a garnishment's dates are not compared", "E", d10, d9, 0, "", "V", "", "", "", ""},
      {"a salary change", "S", 0, 0, 0, "", "", "", "", c::Tipo, ""},
      {"a severance advance in lower case", "n", 0, 0, 0, "", "", "", "", c::Tipo, ""},
      {"an absence ending before it starts", "A", d10, d9, 0, "", "", "", "", c::AbsEnd,
       novelties::kEndBeforeStartMessage},
      {"an absence of one day", "A", d10, d10, 0, "", "", "", "", "", ""},
      {"an absence without its end", "A", d10, 0, 0, "", "", "", "", "", ""},
      {"a sick leave ending before it starts", "I", d10, d9, 0, "", "", "", "", c::IncEnd,
       novelties::kEndBeforeStartMessage},
      {"an allowance ending before it starts", "U", d10, d9, 0, "", "", "", "", c::AllEnd,
       novelties::kEndBeforeStartMessage},
      {"a loan's dates are not compared", "P", d10, d9, 0, "", "", "", "", "", ""},
      {"overtime has no end date", "H", d10, d9, 0, "", "", "", "", "", ""},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.name);
    data::NAX n = novelty(k.tipo);
    n.F1 = k.f1;
    n.F2 = k.f2;
    n.DIASVAC = k.diasvac;
    n.TIPO_VAC = k.tipo_vac;
    n.FORMA_D = k.forma_d;
    n.AGR_DVG = k.agr_dvg;
    const std::optional<novelties::Refusal> early = novelties::early_refusal(n);
    // Called even when the early check has refused, so a row also proves that the save has no
    // objection of its own.
    const std::optional<novelties::Refusal> save = novelties::save_refusal(n);
    // An empty string can stand for no refusal because each refusal names a control. A silent one,
    // such as a salary change, is recognised by its control, since its message is empty too.
    EXPECT_EQ(early ? early->control : std::string(), k.early);
    EXPECT_EQ(save ? save->control : std::string(), k.at_save);
    // No row is refused by both checks, so one expected message is enough. In a row that was, the
    // early message would win.
    const std::optional<novelties::Refusal>& any = early ? early : save;
    EXPECT_EQ(any ? any->message : std::string(), k.message);
  }
}

}  // namespace
