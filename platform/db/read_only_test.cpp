/*
 * Runs ReadOnlyQuery against a small real table to check the text it returns, the statements it
 * refuses and the refusal of writes by the connection itself. SetUp stores two rows, A1 and B2,
 * before each test. The queries and count() then read them over connections of their own, so a
 * changed count would show that a write got through.
 */
#include "platform/db/read_only.h"

#include <gtest/gtest.h>

#include "platform/db/session.h"
#include "platform/db/testing.h"

namespace {

#define RDQ_FIELDS(F)      \
  F(CODIGO, core::Text<6>) \
  F(VALOR, double)
KOVI_RECORD(RDQ, RDQ_FIELDS, KOVI_KEY(RDQLLAVE, "CODIGO", true))

class ReadOnlyQueryTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(tdb.session().create_tables({&RDQ::def()}));
    auto& f = db::access<RDQ>();
    // One value with decimals and one whole, to show both forms of a real as text: "5.7" and "3".
    for (auto [code, value] : {std::pair{"A1", 5.7}, std::pair{"B2", 3.0}}) {
      f.clear();
      f.buffer().CODIGO = code;
      f.buffer().VALOR = value;
      ASSERT_EQ(f.insert(), 0);
    }
  }
  int count() {
    db::ReadOnlyQuery q(tdb.connection());
    return std::stoi(q.run("SELECT COUNT(*) FROM RDQ")[0][0]);
  }
  db::testing::TestDatabase tdb;
};

TEST_F(ReadOnlyQueryTest, ReadsRowsAsText) {
  db::ReadOnlyQuery q(tdb.connection());
  EXPECT_EQ(q.run("SELECT CODIGO, VALOR FROM RDQ ORDER BY CODIGO"),
            (std::vector<std::vector<std::string>>{{"A1", "5.7"}, {"B2", "3"}}));
  // A leading comment, a WITH and a closing semicolon are all accepted together.
  EXPECT_EQ(q.run("  -- the total\n WITH t AS (SELECT VALOR FROM RDQ) SELECT COUNT(*) FROM t;"),
            (std::vector<std::vector<std::string>>{{"2"}}));
  // The semicolon is inside quotes, so the statement counts as one and simply finds no rows.
  EXPECT_EQ(q.run("SELECT CODIGO FROM RDQ WHERE CODIGO = 'a;b'"), (std::vector<std::vector<std::string>>{}));
  EXPECT_THROW(q.run("SELECT * FROM NO_SUCH_TABLE"), std::runtime_error);
}

TEST_F(ReadOnlyQueryTest, RefusesEverythingButOneQuery) {
  // Here `why` is a piece of the expected message, not the whole of it.
  const struct {
    const char* sql;
    const char* why;
  } cases[] = {
      {"DELETE FROM RDQ", "not DELETE"},
      {"SELECT 1; DELETE FROM RDQ", "only one statement"},
      {"SELECT 1 /* ; */; UPDATE RDQ SET VALOR = 0", "only one statement"},
      {"/* SELECT */ DROP TABLE RDQ", "not DROP"},
      {"SELECT 'sin cerrar", "unterminated quote"},
      {"   ", "no statement"},
  };
  db::ReadOnlyQuery q(tdb.connection());
  for (const auto& c : cases) {
    EXPECT_NE(db::ReadOnlyQuery::refusal(c.sql).find(c.why), std::string::npos)
        << c.sql << ": " << db::ReadOnlyQuery::refusal(c.sql);
    EXPECT_THROW(q.run(c.sql), std::runtime_error) << c.sql;
  }
  EXPECT_EQ(count(), 2);
}

TEST_F(ReadOnlyQueryTest, TheConnectionItselfRefusesWrites) {
  // A data-modifying WITH reads as a query; the connection must still refuse it.
  db::ReadOnlyQuery q(tdb.connection());
  // SQLite takes no DELETE inside a WITH, so there the DELETE follows it; both texts begin with
  // WITH and pass the reading of the text.
  const char* sql = tdb.postgres() ? "WITH d AS (DELETE FROM RDQ RETURNING CODIGO) SELECT COUNT(*) FROM d"
                                   : "WITH d AS (SELECT 1) DELETE FROM RDQ";
  EXPECT_TRUE(db::ReadOnlyQuery::refusal(sql).empty()) << db::ReadOnlyQuery::refusal(sql);
  EXPECT_THROW(q.run(sql), std::runtime_error);
  EXPECT_EQ(count(), 2);
  // The connection goes on answering after a refused statement.
  EXPECT_EQ(q.run("SELECT COUNT(*) FROM RDQ")[0][0], "2");
}

}  // namespace
