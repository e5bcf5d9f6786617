#include "platform/db/command.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/db/testing.h"

namespace {

#define CMR_FIELDS(F) F(CODIGO, core::Text<10>) F(CANTIDAD, std::int32_t) F(FECHA, core::Date)
KOVI_RECORD(CMR, CMR_FIELDS, KOVI_KEY(CMRLLAVE, "CODIGO", true))

class CommandTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(tdb.session().create_tables({&CMR::def()}));
    for (const auto& [code, qty] : std::vector<std::pair<const char*, int>>{{"A", 1}, {"B'1", 2}, {"C", 3}}) {
      auto& f = db::access<CMR>();
      f.clear();
      f.buffer().CODIGO = code;
      f.buffer().CANTIDAD = qty;
      f.buffer().FECHA = core::date_mdy(3, qty, 2026);
      ASSERT_EQ(f.insert(), 0);
    }
  }
  db::testing::TestDatabase tdb;
};

TEST_F(CommandTest, ValuesAreBoundNeverPasted) {
  // A quote in a value is the value: it finds its row and changes nothing else.
  const db::Result<int> rows =
      db::change("test:add", "UPDATE CMR SET CANTIDAD = CANTIDAD + ? WHERE CODIGO = ?", 10, std::string("B'1"));
  ASSERT_TRUE(rows.ok()) << rows.error().driver;
  EXPECT_EQ(rows.value(), 1);
  const db::Result<long long> sum = db::integer("test:sum", "SELECT SUM(CANTIDAD) FROM CMR");
  ASSERT_TRUE(sum.ok());
  EXPECT_EQ(sum.value(), 1 + 12 + 3);
  const db::Result<int> none =
      db::change("test:add", "UPDATE CMR SET CANTIDAD = CANTIDAD + ? WHERE CODIGO = ?", 10, std::string("B' OR '1'='1"));
  ASSERT_TRUE(none.ok());
  EXPECT_EQ(none.value(), 0);
}

TEST_F(CommandTest, QuestionsOfRows) {
  const struct {
    const char* what;
    int from;
    bool any;
    long long count;
    std::vector<std::string> codes;  // in date order
  } cases[] = {
      {"every row", 1, true, 3, {"A", "B'1", "C"}},
      {"from the second", 2, true, 2, {"B'1", "C"}},
      {"none", 4, false, 0, {}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    const core::Date from = core::date_mdy(3, c.from, 2026);
    const db::Result<bool> any = db::any_row("test:any", "SELECT 1 FROM CMR WHERE FECHA >= ?", from);
    ASSERT_TRUE(any.ok());
    EXPECT_EQ(any.value(), c.any);
    const db::Result<long long> n = db::integer("test:count", "SELECT COUNT(*) FROM CMR WHERE FECHA >= ?", from);
    ASSERT_TRUE(n.ok());
    EXPECT_EQ(n.value(), c.count);
    std::vector<std::string> codes;
    const db::Result<int> read = db::each_row(
        "test:codes", "SELECT CODIGO, FECHA FROM CMR WHERE FECHA >= ? ORDER BY FECHA",
        [&](const db::Row& row) {
          core::Text<10> code;
          core::Date day;
          row.read(0, code);
          row.read(1, day);
          EXPECT_GE(day, from);
          codes.push_back(code.str());
        },
        from);
    ASSERT_TRUE(read.ok());
    EXPECT_EQ(read.value(), static_cast<int>(c.codes.size()));
    EXPECT_EQ(codes, c.codes);
  }
}

TEST_F(CommandTest, ARefusedStatementIsAnErrorWithTheDriversReasonAlsoInTheStatus) {
  const db::Result<int> rows = db::change("test:bad", "UPDATE NO_SUCH_TABLE SET X = ?", 1);
  ASSERT_FALSE(rows.ok());
  EXPECT_EQ(rows.error().code, db::kFileSystem);
  EXPECT_FALSE(rows.error().driver.empty());
  EXPECT_EQ(db::last_error().code, db::kFileSystem);
  EXPECT_EQ(db::last_error().file_error, rows.error().driver);
  // The next statement that works clears the status.
  ASSERT_TRUE(db::any_row("test:any-row", "SELECT 1 FROM CMR").ok());
  EXPECT_FALSE(db::last_error().failed());
}

}  // namespace
