// The demo database shows a vacation programme: the vacation year of the demo lists employees with
// days available, drawn novelties and the accrued days of the concept's review.
#include <gtest/gtest.h>

#include <string>

#include "app/database.h"
#include "data/globals.h"
#include "data/vacation.h"
#include "platform/core/clock.h"
#include "platform/core/date.h"
#include "platform/db/testing.h"
#include "platform/runtime/services.h"
#include "vacations/grid/programme_grid.h"

namespace {

TEST(DemoProgramme, TheDemoYearListsEmployeesWithTheirBalances) {
  db::testing::TestDatabase tdb;
  std::string error;
  ASSERT_TRUE(app::prepare_database(tdb.session(), error)) << error;
  glo.FORMATFECHA = tdb.session().profile().date_picture;
  glo.DRIVERPEGAR = tdb.session().profile().concat;
  runtime::set_document_opener([](const std::string&) { return runtime::kOpenSucceeded; });
  core::FixedClock clock(core::date_mdy(1, 15, 2027), core::time_hms(9, 0, 0));
  vacations::grid::GridInputs in;
  in.first_day = core::date_mdy(1, 1, 2026);
  in.year = "2026";
  vacations::grid::ProgrammeGrid g(in);
  g.load();
  ASSERT_FALSE(g.rows().empty());
  int positive = 0, drawn = 0;
  for (const auto& r : g.rows()) {
    if (r.DIAS_ACUM > core::Decimal()) ++positive;
    for (auto s : r.ESTADO) drawn += s == vacations::grid::kStored;
    EXPECT_TRUE(r.accrual_computed) << r.CODIGO.str();
  }
  EXPECT_GE(positive, 4);
  EXPECT_GT(drawn, 0);
  const int longer = g.find("SUR-2019-0042");
  ASSERT_GE(longer, 0) << "the employee with a long code has a row of its own";
  const auto& sur = g.rows()[static_cast<std::size_t>(longer)];
  EXPECT_EQ(sur.code_shown(), "SUR-2019-");
  EXPECT_EQ(sur.DIAS_ACUM, core::Decimal(20));  // two periods of 15, ten days stored
  EXPECT_EQ(sur.PROGRAMADOS, "SI");
  EXPECT_EQ(g.find("1008"), -1) << "retired";
  // The partly taken period in state "2" adds its remaining five days, less the three stored.
  const int luis = g.find("1002");
  ASSERT_GE(luis, 0);
  EXPECT_GT(g.rows()[static_cast<std::size_t>(luis)].NOMINA, core::Decimal(15));  // the review's years
  runtime::set_document_opener({});
}

}  // namespace
