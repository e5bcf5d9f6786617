// The statements that select novelties by generation date (the operations menu's probe, a page of
// its consultation and a piece of the reversal) are read through a generation-date key, not by
// walking the whole novelty table or every novelty of a type; and a database made before those keys
// gains them when opened.
#include <gtest/gtest.h>

#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QVariant>
#include <algorithm>
#include <cctype>
#include <string>
#include <vector>

#include "app/database.h"
#include "authorization/operations/extranax.h"
#include "authorization/operations/menunax.h"
#include "data/catalogs.h"
#include "data/emp.h"
#include "data/globals.h"
#include "data/nax.h"
#include "data/tables.h"
#include "frame/schema.h"
#include "platform/core/date.h"
#include "platform/db/keyset.h"
#include "platform/db/testing.h"

namespace {

using data::NAX;

// The generation-date keys: the date first (every type) and the type first (one type).
constexpr const char* kDateKeys[] = {"nax_naxllave2", "nax_naxllave3"};

bool names_a_date_key(const std::string& plan) {
  return std::any_of(std::begin(kDateKeys), std::end(kDateKeys),
                     [&](const char* k) { return plan.find(k) != std::string::npos; });
}

std::string lower(std::string s) {
  for (char& c : s) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return s;
}

// Runs a statement of the test; a refused one fails the test.
void run(db::Session& s, const std::string& sql) {
  QSqlQuery q(s.qdb());
  ASSERT_TRUE(q.exec(QString::fromStdString(sql))) << sql << "\n" << q.lastError().text().toStdString();
}

using db::testing::plan;

// Each '?' of a statement replaced by the next value's text (PostgreSQL does not prepare EXPLAIN).
std::string with_values(std::string sql, const std::vector<std::string>& values) {
  std::size_t at = 0;
  for (const std::string& v : values) {
    at = sql.find('?', at);
    if (at == std::string::npos) break;
    sql.replace(at, 1, v);
    at += v.size();
  }
  return sql;
}

std::string day_text(core::Date d) { return std::to_string(core::to_yyyymmdd(d)); }

// A novelty table of some size: most novelties still waiting, the rest generated over some years,
// of every type and of many employees, and the statistics the planner reads.
class GenerationDateIndex : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(tdb.session().create_tables(data::all_tables()));
    fill(tdb.session());
    glo.FORMATFECHA = "@D12";
  }
  void TearDown() override {
    glo.TIPO_NV.clear();
    glo.F_D = 0;
    glo.F_H = 0;
  }
  static void fill(db::Session& s) {
    // Rows 1..20000: one in four generated, on one of the first 28 days of a month of 2020 to
    // 2023 (about a hundred in each month).
    run(s,
        "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 20000) "
        "INSERT INTO NAX (NUMERO, EMPLEADO, TIPO, CLASE, F1, F_CTROL) "
        "SELECT CAST(1000000 + i AS VARCHAR(12)), CAST(i % 700 AS VARCHAR(12)), "
        "SUBSTR('AIVHP', 1 + i % 5, 1), '01', 20200101 + i % 300, "
        "CASE WHEN i % 4 = 0 THEN 20200101 + (i / 4) % 4 * 10000 + (i / 16) % 12 * 100 + (i / 192) % 28 ELSE 0 END "
        "FROM n");
  }
  db::testing::TestDatabase tdb;
  // A month of generations and a type.
  const core::Date from = core::date_mdy(3, 1, 2021), to = core::date_mdy(3, 31, 2021);
};

TEST_F(GenerationDateIndex, TheOperationsStatementsReadThroughIt) {
  struct Case {
    const char* what;
    std::string sql;
  };
  std::vector<Case> cases;
  for (const char* type : {"V", "T"}) {
    const operations::Choice c{type, from, to};
    std::vector<std::string> values{day_text(from), day_text(to)};
    if (!c.all_types()) values.push_back("'V'");
    cases.push_back({"probe", with_values(operations::probe_statement(c.all_types()), values)});

    // The consultation's pages in its order "Por Empleado" (completed by the number), first and
    // last, and the count that places the scroll bar.
    db::Keyset k;
    k.table = &NAX::def();
    const auto& nax = NAX::def();
    k.joins.push_back({&data::EMP::def(), {{data::EMP::def().field_index("EMPLEADO"), nax.field_index("EMPLEADO")}}});
    k.joins.push_back({&data::CLX::def(),
                       {{data::CLX::def().field_index("TIPO"), nax.field_index("TIPO")},
                        {data::CLX::def().field_index("CLASE"), nax.field_index("CLASE")}}});
    k.conditions.push_back(operations::consultation_condition(c));
    for (const std::string& f : nax.key("NAXLLAVE")->fields) k.order.push_back(nax.field_index(f));
    cases.push_back({"first page", k.page(db::Keyset::Dir::Forward, std::nullopt, true, 40)});
    cases.push_back({"last page", k.page(db::Keyset::Dir::Backward, std::nullopt, true, 40)});
    cases.push_back({"count", k.count(std::nullopt)});

    glo.TIPO_NV = type;
    glo.F_D = from;
    glo.F_H = to;
    NAX after;
    after.F_CTROL = core::date_mdy(3, 10, 2021);
    after.NUMERO = "1001000";
    cases.push_back({"first piece", operations::reversal_piece_statement(operations::Choice::from_globals(), nullptr, operations::kReversalPiece)});
    cases.push_back({"next piece", operations::reversal_piece_statement(operations::Choice::from_globals(), &after, operations::kReversalPiece)});
  }
  // As a database has it from the start (no statistics) and after its statistics were gathered.
  for (const bool statistics : {false, true}) {
    if (statistics) run(tdb.session(), "ANALYZE");
    for (const Case& c : cases) {
      SCOPED_TRACE(std::string(statistics ? "statistics, " : "") + c.what + ": " + c.sql);
      const std::string p = plan(tdb, c.sql);
      EXPECT_TRUE(names_a_date_key(p)) << p;
    }
  }
}

TEST_F(GenerationDateIndex, TheReversalsPiecesFollowItsOrderFromTheRowBefore) {
  glo.F_D = from;
  glo.F_H = to;
  NAX after;
  after.F_CTROL = core::date_mdy(3, 10, 2021);
  after.NUMERO = "1001000";
  run(tdb.session(), "ANALYZE");
  for (const char* type : {"V", "T"}) {
    SCOPED_TRACE(type);
    glo.TIPO_NV = type;
    const std::string p = plan(tdb, operations::reversal_piece_statement(operations::Choice::from_globals(), &after, operations::kReversalPiece));
    EXPECT_TRUE(names_a_date_key(p)) << p;
    if (tdb.postgres()) {
      // The read seeks to the day of the row before, not to the start of the range.
      EXPECT_NE(p.find("f_ctrol >= 20210310"), std::string::npos) << p;
    } else {
      // The key's order is the pieces' order: the rows come out of it as they are read. (The
      // other back end weighs a sort of the range's rows against that order by its statistics.)
      EXPECT_EQ(p.find("temp b-tree"), std::string::npos) << p;
    }
  }
}

// The names of the table's indexes, in lower case and in order.
std::vector<std::string> nax_indexes(db::testing::TestDatabase& tdb) {
  QSqlQuery q(tdb.session().qdb());
  const char* sql = tdb.postgres()
                        ? "SELECT indexname FROM pg_indexes WHERE schemaname = current_schema() AND tablename = 'nax'"
                        : "SELECT name FROM sqlite_master WHERE type = 'index' AND tbl_name = 'NAX'";
  std::vector<std::string> out;
  if (!q.exec(sql)) ADD_FAILURE() << q.lastError().text().toStdString();
  while (q.next()) out.push_back(lower(q.value(0).toString().toStdString()));
  std::sort(out.begin(), out.end());
  return out;
}

TEST_F(GenerationDateIndex, ADatabaseMadeWithoutThemGainsThemWhenOpenedAndKeepsItsRows) {
  db::Session& s = tdb.session();
  ASSERT_TRUE(s.create_tables(frame::all_tables()));
  const std::vector<std::string> all = nax_indexes(tdb);
  for (const char* k : kDateKeys) EXPECT_NE(std::find(all.begin(), all.end(), k), all.end()) << k;
  run(s, "DROP INDEX NAX_NAXLLAVE2");
  run(s, "DROP INDEX NAX_NAXLLAVE3");
  ASSERT_EQ(nax_indexes(tdb).size(), all.size() - 2);

  std::string error;
  app::prepare_database(s, error, {});
  EXPECT_EQ(error, "");
  EXPECT_EQ(nax_indexes(tdb), all);
  QSqlQuery q(s.qdb());
  ASSERT_TRUE(q.exec("SELECT COUNT(*), SUM(CASE WHEN F_CTROL > 0 THEN 1 ELSE 0 END) FROM NAX"));
  ASSERT_TRUE(q.next());
  EXPECT_EQ(q.value(0).toLongLong(), 20000);
  EXPECT_EQ(q.value(1).toLongLong(), 5000);
}

}  // namespace
