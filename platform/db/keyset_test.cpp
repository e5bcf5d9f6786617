#include "platform/db/keyset.h"

#include <gtest/gtest.h>

#include <QSqlQuery>

#include "platform/db/session.h"
#include "platform/db/testing.h"

namespace {

#define KSM_FIELDS(F) F(CODIGO, core::Text<6>) F(GRUPO, core::Text<4>) F(NOTA, core::Text<10>)
KOVI_RECORD(KSM, KSM_FIELDS, KOVI_KEY(KSMLLAVE, "CODIGO", true))
// Joined on its unique key: one row at most for each KSM row.
#define KSG_FIELDS(F) F(GRUPO, core::Text<4>) F(NOMBRE, core::Text<10>)
KOVI_RECORD(KSG, KSG_FIELDS, KOVI_KEY(KSGLLAVE, "GRUPO", true))
// Joined on a key that is not unique: a KSM row may meet two rows.
#define KSD_FIELDS(F) F(GRUPO, core::Text<4>) F(LINEA, std::int32_t) F(DETALLE, core::Text<10>)
KOVI_RECORD(KSD, KSD_FIELDS, KOVI_KEY(KSDLLAVE, "GRUPO,LINEA", true), KOVI_KEY(KSDGRUPO, "GRUPO", false))

long long number(db::Session& s, const std::string& sql) {
  QSqlQuery q(s.qdb());
  if (!q.exec(QString::fromStdString(sql)) || !q.next()) {
    ADD_FAILURE() << sql;
    return -1;
  }
  return q.value(0).toLongLong();
}

// The count for the scroll bar leaves out a join only where the join cannot change it: whatever
// it leaves out, it counts the rows the pages list.
TEST(KeysetCount, LeavesOutOnlyJoinsThatCannotChangeIt) {
  db::testing::TestDatabase tdb;
  db::Session& s = tdb.session();
  ASSERT_TRUE(s.create_tables({&KSM::def(), &KSG::def(), &KSD::def()}));
  for (const char* sql : {"INSERT INTO KSM VALUES ('M1', 'G1', 'a'), ('M2', 'G1', 'KSG'), ('M3', 'G2', 'c'), "
                          "('M4', 'G9', 'd')",
                          "INSERT INTO KSG VALUES ('G1', 'uno'), ('G2', 'dos')",
                          "INSERT INTO KSD VALUES ('G1', 1, 'x'), ('G1', 2, 'y'), ('G2', 1, 'z')"})
    ASSERT_TRUE(s.exec(sql)) << sql;
  const db::KeysetJoin by_group{&KSG::def(), {{0, 1}}};
  const db::KeysetJoin by_detail{&KSD::def(), {{0, 1}}};
  struct Case {
    const char* name;
    std::vector<db::KeysetJoin> joins;
    std::string condition;
    bool join_counted;  // the joined table stays in the count
  };
  const Case cases[] = {
      {"unique key, no condition", {by_group}, "", false},
      {"key that is not unique", {by_detail}, "", true},
      {"condition on the joined table", {by_group}, "KSG.NOMBRE = 'uno'", true},
      {"joined field written bare", {by_group}, "NOMBRE = 'uno'", true},
      {"field of both, of the main table", {by_group}, "KSM.GRUPO = 'G1'", false},
      {"joined name inside a text", {by_group}, "KSM.NOTA <> 'KSG'", false},
      {"a double quote keeps every join", {by_group}, "KSM.NOTA <> 'a\"b'", true},
      {"two joins, one counted", {by_group, by_detail}, "", true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    db::Keyset k;
    k.table = &KSM::def();
    k.joins = c.joins;
    k.conditions = {c.condition};
    k.order = {0};
    const std::string count = k.count(std::nullopt);
    auto joined = [&](const db::KeysetJoin& j) { return count.find("LEFT JOIN " + j.table->name) != std::string::npos; };
    EXPECT_EQ(joined(c.joins.back()), c.join_counted) << count;
    if (c.joins.size() > 1) {
      EXPECT_FALSE(joined(c.joins.front())) << count;
    }
    const std::string rows = "SELECT COUNT(*) FROM (" + k.page(db::Keyset::Dir::Forward, std::nullopt, false, 100) + ") P";
    EXPECT_EQ(number(s, count), number(s, rows)) << count;
  }
}

// A row read again by its unique key comes with its joined row (or none), whatever the keyset's
// conditions say; a key that is gone reads nothing; a statement the database refuses reads
// nothing and says why, and the next one on the reader runs again.
TEST(KeysetReader, ReadsARowByItsKeyAndCounts) {
  db::testing::TestDatabase tdb;
  db::Session& s = tdb.session();
  ASSERT_TRUE(s.create_tables({&KSM::def(), &KSG::def()}));
  for (const char* sql : {"INSERT INTO KSM VALUES ('M1', 'G1', 'a'), ('M2', 'G9', 'b'), ('M3', 'G1', 'c')",
                          "INSERT INTO KSG VALUES ('G1', 'uno')"})
    ASSERT_TRUE(s.exec(sql)) << sql;
  db::Keyset k;
  k.table = &KSM::def();
  k.joins = {{&KSG::def(), {{0, 1}}}};
  k.conditions = {"KSM.NOTA <> 'a'"};  // not a condition of the row read by its key
  k.order = {0};
  const std::vector<int> key = KSM::def().primary()->columns;
  db::KeysetReader reader;
  auto read = [&](const std::string& code) {
    std::vector<std::string> rows;
    const bool ok = reader.rows(k.row(key), std::vector<QVariant>{QString::fromStdString(code)},
                                [&](const db::KeysetRow& r) {
                                  rows.push_back(r.value(0).toString().toStdString() + "|" +
                                                 r.value(2).toString().toStdString() + "|" +
                                                 r.value(4).toString().toStdString());
                                });
    EXPECT_TRUE(ok) << code;
    return rows;
  };
  struct Case {
    const char* code;
    std::vector<std::string> rows;  // code|note|group name
  };
  const Case cases[] = {{"M1", {"M1|a|uno"}}, {"M2", {"M2|b|"}}, {"M3", {"M3|c|uno"}}, {"M7", {}}};
  for (const Case& c : cases) EXPECT_EQ(read(c.code), c.rows) << c.code;

  EXPECT_EQ(reader.number(k.count(std::nullopt), std::nullopt), 2);
  EXPECT_EQ(reader.number(k.count(std::vector<QVariant>{QString("M3")}), std::vector<QVariant>{QString("M3")}), 1);

  int handed = 0;
  EXPECT_FALSE(reader.rows("SELECT * FROM KSM WHERE NO_SUCH_COLUMN = ?", std::vector<QVariant>{QString("x")},
                           [&](const db::KeysetRow&) { ++handed; }));
  EXPECT_EQ(handed, 0);
  EXPECT_NE(db::last_error().code, 0);
  EXPECT_FALSE(db::last_error().file_error.empty());
  EXPECT_EQ(reader.number("SELECT COUNT(*) FROM NO_SUCH_TABLE", std::nullopt), -1);
  EXPECT_EQ(read("M1"), (std::vector<std::string>{"M1|a|uno"}));
  EXPECT_EQ(db::last_error().code, 0);
}

}  // namespace
