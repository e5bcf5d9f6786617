// Hand-written statements: values only through FNSQLFMT, dates through the back end's picture,
// the receiving tables, and the same rows on every back end.
#include <gtest/gtest.h>

#include "data/emp.h"
#include "data/globals.h"
#include "data/nax.h"
#include "data/support.h"
#include "data/tables.h"
#include "platform/core/date.h"
#include "platform/core/picture.h"
#include "platform/db/testing.h"
#include "suite/sqlsupport/davu.h"

namespace {

using data::NAX;

// GoogleTest builds a new fixture for each test, so the rows written in SetUp are the starting
// point every time. The expected lists below depend on these exact rows, so a changed or added row
// must be traced through each test.
class SqlConventionTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(tdb.session().create_tables(data::all_tables()));
    // The tests build their date literals and concatenations from these two globals, so both must
    // come from the profile of the session in use before any statement is written.
    glo.FORMATFECHA = tdb.session().profile().date_picture;
    glo.DRIVERPEGAR = tdb.session().profile().concat;
    // Each row sits at some edge: n2 and n5 share CLASE and F1, n5 has a small "a" as TIPO, n4 has
    // a quote in its EMPLEADO and a zero F_CTROL, and only n2 has a NROCTROL.
    add("1001", "A", "02", "n1", d(3, 1, 2024), d(3, 4, 2024), "");
    add("1001", "A", "01", "n2", d(3, 5, 2024), d(3, 5, 2024), "202400000001");
    add("1002", "H", "HE", "n3", d(2, 28, 2024), d(3, 6, 2024), "");
    add("O'Neil", "I", "EG", "n4", d(12, 31, 2023), 0, "");
    add("1002", "a", "01", "n5", d(3, 5, 2024), d(3, 10, 2024), "");
    auto& emp = db::access<data::EMP>();
    // O'Neil gets no EMP row, which is why the join test expects n4 to be absent.
    for (const char* code : {"1001", "1002"}) {
      emp.clear();
      emp.buffer().EMPLEADO = code;
      emp.buffer().APELLIDO = std::string("APELLIDO ") + code;
      ASSERT_EQ(emp.insert(), 0);
    }
  }
  static std::int32_t d(int m, int day, int y) { return core::date_mdy(m, day, y); }
  void add(const char* emp, const char* type, const char* cls, const char* number, std::int32_t f1,
           std::int32_t f_ctrol, const char* nroctrol) {
    auto& f = db::access<NAX>();
    f.clear();
    auto& n = f.buffer();
    n.EMPLEADO = emp;
    n.TIPO = type;
    n.CLASE = cls;
    n.NUMERO = number;
    n.F1 = f1;
    n.F_CTROL = f_ctrol;
    n.NROCTROL = nroctrol;
    // The ANO_GENERA, MES_GENERA and DIA_GENERA texts compared in the concatenation test follow
    // f1, not f_ctrol.
    data::stamp_creation(n, f1);
    ASSERT_EQ(f.insert(), 0) << db::last_error().file_error;
  }
  // Sends a statement on NAX and lists the numbers of the rows it returns.
  std::vector<std::string> numbers(const db::SqlText& st) {
    auto& f = db::access<NAX>();
    // A refused statement is reported here and the helper goes on; next() then gives no row, so
    // the caller compares against an empty list.
    EXPECT_EQ(f.sql(st), 0) << st.str() << ": " << db::last_error().file_error;
    std::vector<std::string> out;
    while (f.next() == 0) out.push_back(f.buffer().NUMERO.str());
    return out;
  }
  using V = std::vector<std::string>;
  db::testing::TestDatabase tdb;
};

TEST_F(SqlConventionTest, AQuoteInAValueReachesTheDatabaseAsData) {
  db::SqlText st;
  st << "SELECT * FROM NAX  WHERE  NAX.EMPLEADO  = " << FNSQLFMT("O'Neil");
  EXPECT_EQ(numbers(st), V{"n4"});
  // Text that would widen the condition if pasted raw matches nothing.
  st.clear();
  // Pasted raw between quotes this would read EMPLEADO = 'x' OR '1'='1' and return all five rows.
  st << "SELECT * FROM NAX  WHERE  NAX.EMPLEADO  = " << FNSQLFMT("x' OR '1'='1");
  EXPECT_EQ(numbers(st), V{});
}

TEST_F(SqlConventionTest, DatesEnterTheTextThroughTheBackEndPicture) {
  EXPECT_EQ(core::format(d(3, 5, 2024), "@D12"), "20240305");
  EXPECT_EQ(core::format(d(3, 5, 2024), "@D10"), "2024/03/05");
  EXPECT_EQ(glo.FORMATFECHA, "@D12");
  db::SqlText st;
  // Both ends are inclusive: the bounds become 20240305 and 20240306, which admit n2 and n3 and
  // leave out n1 (4 March), n5 (10 March) and n4 (0).
  st << "SELECT * FROM NAX  WHERE  NAX.F_CTROL >= "
     << FNSQLFMT(core::format(d(3, 5, 2024), glo.FORMATFECHA.str())) << " AND "
     << " NAX.F_CTROL <= " << FNSQLFMT(core::format(d(3, 6, 2024), glo.FORMATFECHA.str()))
     << " ORDER BY NAX.F_CTROL";
  EXPECT_EQ(numbers(st), (V{"n2", "n3"}));
}

TEST_F(SqlConventionTest, ARequiredBlankColumnIsComparedWithTheFormattedBlank) {
  // Employee 1001 owns n1 and n2, and only n1 was stored with an empty NROCTROL. The formatted
  // single space has to match that stored value, and the blanks after 1001 must not prevent the
  // match.
  db::SqlText st;
  st << "SELECT * FROM NAX  WHERE  NAX.NROCTROL = " << FNSQLFMT(" ") << " AND NAX.EMPLEADO = "
     << FNSQLFMT("1001    ") << " ORDER BY NAX.NUMERO";
  EXPECT_EQ(numbers(st), V{"n1"});
}

TEST_F(SqlConventionTest, OrderOfTextsAndDatesIsTheSameOnEveryBackEnd) {
  db::SqlText st;
  // NUMERO settles the tie between n2 and n5, both class 01 on 5 March; then come 02, EG and HE.
  st << "SELECT * FROM NAX ORDER BY NAX.CLASE,NAX.F1,NAX.NUMERO";
  // Byte order of texts: digits before capitals.
  EXPECT_EQ(numbers(st), (V{"n2", "n5", "n1", "n4", "n3"}));
  st = "SELECT * FROM NAX ORDER BY NAX.TIPO,NAX.F1 DESC";
  // Capitals before small letters ("a" after "I").
  EXPECT_EQ(numbers(st), (V{"n2", "n1", "n3", "n4", "n5"}));
}

TEST_F(SqlConventionTest, ConcatenatedTextColumnsCompareAsOneDate) {
  db::SqlText st;
  // Year, month and day joined at fixed width sort as text in date order. n1 (20240301) and n2 and
  // n5 (20240305) lie on the bounds, while n3 (20240228) falls just below.
  st << "SELECT * FROM NAX  WHERE  NAX.ANO_GENERA " << glo.DRIVERPEGAR.clip() << " NAX.MES_GENERA "
     << glo.DRIVERPEGAR.clip() << " NAX.DIA_GENERA >= " << FNSQLFMT("20240301") << " AND  NAX.ANO_GENERA "
     << glo.DRIVERPEGAR.clip() << " NAX.MES_GENERA " << glo.DRIVERPEGAR.clip()
     << " NAX.DIA_GENERA <= " << FNSQLFMT("20240305") << " ORDER BY NAX.NUMERO";
  EXPECT_EQ(numbers(st), (V{"n1", "n2", "n5"}));
}

TEST_F(SqlConventionTest, AJoinFillsTheFirstTableByPosition) {
  db::SqlText st;
  // Both tables have an EMPLEADO column, so the result holds that name twice. NAX comes first in
  // the FROM list and its fields take the leading columns; the checks in the loop would show a
  // shift.
  st << " SELECT * FROM NAX,EMP  WHERE  NAX.EMPLEADO = EMP.EMPLEADO ORDER BY NAX.NUMERO";
  auto& f = db::access<NAX>();
  ASSERT_EQ(f.sql(st), 0) << db::last_error().file_error;
  std::vector<std::string> seen;
  while (f.next() == 0) {
    seen.push_back(f.buffer().NUMERO.str());
    EXPECT_FALSE(f.buffer().EMPLEADO.blank());
    EXPECT_NE(f.buffer().F1, 0);
    EXPECT_FALSE(f.buffer().DIA_GENERA.blank());
  }
  EXPECT_EQ(seen, (V{"n1", "n2", "n3", "n5"}));
}

TEST_F(SqlConventionTest, CountsAndProjectionsHaveTheirReceivingTables) {
  auto& w = db::access<data::WDUM>();
  ASSERT_EQ(w.sql("SELECT COUNT(*) FROM NAX  WHERE  NAX.TIPO = " + FNSQLFMT("A")), 0);
  ASSERT_EQ(w.next(), 0);
  // n1 and n2 are counted; n5 is not, because its TIPO is a small "a".
  EXPECT_EQ(w.buffer().CUENTA, 2);
  auto& p = db::access<data::WQBS>();
  ASSERT_EQ(p.sql("SELECT NAX.EMPLEADO, NAX.F1, NAX.CLASE FROM NAX  WHERE  NAX.NUMERO = " + FNSQLFMT("n1")), 0);
  ASSERT_EQ(p.next(), 0);
  EXPECT_EQ(p.buffer().C1, "1001");
  // The date column arrives in a text field as its yyyymmdd digits, here 20240301, and C4 stays
  // blank because only three columns were selected.
  EXPECT_EQ(p.buffer().C2, std::to_string(core::to_yyyymmdd(d(3, 1, 2024))));
  EXPECT_EQ(p.buffer().C3, "02");
  EXPECT_TRUE(p.buffer().C4.blank());
}

TEST_F(SqlConventionTest, AnOverlongStatementIsRefusedAndGoingOnReadsNoRows) {
  db::SqlText st;
  st << "SELECT * FROM NAX  WHERE  NAX.EMPLEADO  = " << FNSQLFMT("1001");
  // The length keeps growing past the capacity, which is what ends this loop. The added clauses
  // exclude neither n1 nor n2, since "02" and "01" never equal an unpadded number, so only the
  // last condition keeps those rows out.
  for (int i = 0; st.length() <= db::SqlText::capacity; ++i) st << " AND NAX.CLASE <> " << FNSQLFMT(std::to_string(i));
  // The self-service condition at the end would be lost if the text were cut.
  st << " AND (NAX.EMPLEADO = " << FNSQLFMT("9999") << ")";
  auto& f = db::access<NAX>();
  EXPECT_NE(f.sql(st), 0);
  EXPECT_TRUE(db::last_error().failed());
  EXPECT_FALSE(db::last_error().file_error.empty());
  EXPECT_EQ(f.next(), 1);
}

TEST_F(SqlConventionTest, ARefusedStatementThenGoingOnEndsTheRowLoop) {
  auto& f = db::access<NAX>();
  EXPECT_NE(f.sql("SELECT * FROM NAX  WHERE  NAX.NO_COLUMN = " + FNSQLFMT("1")), 0);
  // Copied before next() runs, so the text checked is that of the refusal itself.
  const std::string shown = db::last_error().text + " NAX " + db::last_error().file_error;
  EXPECT_NE(shown.find("File System Error NAX "), std::string::npos);
  int rows = 0;
  while (f.next() == 0) ++rows;
  EXPECT_EQ(rows, 0);
  // The next statement on the same table works as usual.
  EXPECT_EQ(numbers(db::SqlText("SELECT * FROM NAX  WHERE  NAX.NUMERO = " + FNSQLFMT("n3"))), V{"n3"});
}

TEST_F(SqlConventionTest, DeleteNaxEmptiesTheTableInOneStatement) {
  auto& f = db::access<NAX>();
  // The statement has no FROM and starts with a blank, and it must be accepted in that form. It
  // yields no rows, so next() answers 1 at once.
  ASSERT_EQ(f.sql(" DELETE NAX"), 0) << db::last_error().file_error;
  EXPECT_EQ(f.next(), 1);
  EXPECT_EQ(numbers(db::SqlText("SELECT * FROM NAX")), V{});
  EXPECT_EQ(db::access<data::EMP>().sql("SELECT * FROM EMP"), 0);
  EXPECT_EQ(db::access<data::EMP>().next(), 0);  // other tables untouched
}

}  // namespace
