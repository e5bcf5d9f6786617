#include "platform/db/session.h"

#include <gtest/gtest.h>

#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <unistd.h>

#include <cctype>
#include <filesystem>
#include <fstream>
#include <thread>

#include "platform/db/testing.h"

namespace {

#define ITM_FIELDS(F)             \
  F(CODIGO, core::Text<6>)        \
  F(NOMBRE, core::Text<10>)       \
  F(FECHA, core::Date)            \
  F(CANTIDAD, std::int32_t)       \
  F(VALOR, double)
KOVI_RECORD(ITM, ITM_FIELDS, KOVI_KEY(ITMLLAVE, "CODIGO", true), KOVI_KEY(ITMFECHA, "FECHA,CODIGO", false))

class SessionTest : public ::testing::Test {
 protected:
  void SetUp() override { ASSERT_TRUE(tdb.session().create_tables({&ITM::def()})); }
  int add(const char* code, const char* name, std::int32_t date, int qty = 0, double value = 0) {
    auto& f = db::access<ITM>();
    f.clear();
    f.buffer().CODIGO = code;
    f.buffer().NOMBRE = name;
    f.buffer().FECHA = date;
    f.buffer().CANTIDAD = qty;
    f.buffer().VALOR = value;
    return f.insert();
  }
  db::testing::TestDatabase tdb;
};

TEST_F(SessionTest, InsertFetchUpdateDelete) {
  ASSERT_EQ(add("A1", "uno", core::date_mdy(3, 5, 2024), 7, 12.5), 0);
  auto& f = db::access<ITM>();
  f.clear();
  f.buffer().CODIGO = "A1";
  ASSERT_EQ(f.fetch("ITMLLAVE"), 0);
  EXPECT_EQ(f.buffer().NOMBRE, "uno");
  EXPECT_EQ(f.buffer().FECHA, core::date_mdy(3, 5, 2024));
  EXPECT_EQ(f.buffer().CANTIDAD, 7);
  EXPECT_DOUBLE_EQ(f.buffer().VALOR, 12.5);

  f.buffer().NOMBRE = "cambiado";
  ASSERT_EQ(f.update(), 0);
  f.clear();
  f.buffer().CODIGO = "A1";
  ASSERT_EQ(f.fetch("ITMLLAVE"), 0);
  EXPECT_EQ(f.buffer().NOMBRE, "cambiado");

  // The key itself may change: the row last read is the one written.
  f.buffer().CODIGO = "B2";
  ASSERT_EQ(f.update(), 0);
  f.clear();
  f.buffer().CODIGO = "A1";
  EXPECT_EQ(f.fetch("ITMLLAVE"), db::kNotFound);
  EXPECT_EQ(db::last_error().text, "Record Not Found");
  f.buffer().CODIGO = "B2";
  ASSERT_EQ(f.fetch("ITMLLAVE"), 0);
  ASSERT_EQ(f.remove(), 0);
  EXPECT_EQ(f.fetch("ITMLLAVE"), db::kNotFound);
}

TEST_F(SessionTest, TextsAreCutAndStoredWithoutTrailingBlanks) {
  ASSERT_EQ(add("C1", "un nombre demasiado largo", 0), 0);
  ASSERT_EQ(add("C2", "dos   ", 0), 0);
  auto& f = db::access<ITM>();
  // Columns fill the fields by position: NOMBRE lands in CODIGO, cut to its 6 characters.
  ASSERT_EQ(f.sql("SELECT NOMBRE, NOMBRE FROM ITM ORDER BY CODIGO"), 0);
  ASSERT_EQ(f.next(), 0);
  EXPECT_EQ(f.buffer().CODIGO.str(), "un nom");
  EXPECT_EQ(f.buffer().NOMBRE.str(), "un nombre");
  ASSERT_EQ(f.next(), 0);
  EXPECT_EQ(f.buffer().NOMBRE.str(), "dos");
  EXPECT_EQ(f.next(), 1);
  // A blank text is stored as the empty string, never NULL.
  ASSERT_EQ(add("C3", "   ", 0), 0);
  ASSERT_EQ(f.sql("SELECT CODIGO FROM ITM WHERE NOMBRE = '' AND NOMBRE IS NOT NULL"), 0);
  ASSERT_EQ(f.next(), 0);
  EXPECT_EQ(f.buffer().CODIGO, "C3");
}

TEST_F(SessionTest, DuplicateKeyIsRefused) {
  ASSERT_EQ(add("D1", "uno", 0), 0);
  EXPECT_EQ(add("D1", "otro", 0), db::kDuplicateKey);
  EXPECT_EQ(db::last_error().text, "Creates Duplicate Key");
  EXPECT_FALSE(db::last_error().file_error.empty());
}

TEST_F(SessionTest, UpdateWithoutACurrentRowIsRefused) {
  auto& f = db::access<ITM>();
  f.clear();
  f.buffer().CODIGO = "Z";
  EXPECT_EQ(f.update(), db::kNoRecords);
  EXPECT_EQ(f.remove(), db::kNoRecords);
}

TEST_F(SessionTest, SequentialReadByKeyFromTheBuffer) {
  const std::int32_t d = core::date_mdy(1, 1, 2025);
  ASSERT_EQ(add("K3", "c", d + 2), 0);
  ASSERT_EQ(add("K1", "a", d), 0);
  ASSERT_EQ(add("K2", "b", d + 1), 0);
  ASSERT_EQ(add("K0", "z", d + 1), 0);
  auto& f = db::access<ITM>();
  f.clear();
  f.buffer().FECHA = d + 1;
  ASSERT_EQ(f.set("ITMFECHA"), 0);
  std::vector<std::string> seen;
  while (f.next() == 0) seen.push_back(f.buffer().CODIGO.str());
  EXPECT_EQ(seen, (std::vector<std::string>{"K0", "K2", "K3"}));
  ASSERT_EQ(f.set("ITMLLAVE", false), 0);
  seen.clear();
  while (f.next() == 0) seen.push_back(f.buffer().CODIGO.str());
  EXPECT_EQ(seen, (std::vector<std::string>{"K0", "K1", "K2", "K3"}));
}

TEST_F(SessionTest, StatementFillsTheBufferByPositionAndRowsCanBeUpdated) {
  ASSERT_EQ(add("P1", "uno", core::date_mdy(12, 31, 1999), 1), 0);
  auto& f = db::access<ITM>();
  ASSERT_EQ(f.sql("SELECT * FROM ITM WHERE ITM.CODIGO = 'P1'"), 0);
  ASSERT_EQ(f.next(), 0);
  EXPECT_EQ(f.buffer().FECHA, core::date_mdy(12, 31, 1999));
  f.buffer().CANTIDAD = 9;
  ASSERT_EQ(f.update(), 0);
  f.clear();
  f.buffer().CODIGO = "P1";
  ASSERT_EQ(f.fetch("ITMLLAVE"), 0);
  EXPECT_EQ(f.buffer().CANTIDAD, 9);
}

#define ITN_FIELDS(F) F(CODIGO, core::Text<6>) F(NOTA, core::Text<10>)
KOVI_RECORD(ITN, ITN_FIELDS, KOVI_KEY(ITNLLAVE, "CODIGO", true))

TEST_F(SessionTest, RowsOfAStatementSurviveReadsByKeyInTheLoop) {
  ASSERT_TRUE(tdb.session().create_tables({&ITN::def()}));
  for (const char* c : {"A1", "A2", "A3", "A4"}) ASSERT_EQ(add(c, c, 0), 0);
  auto& n = db::access<ITN>();
  n.clear();
  n.buffer().CODIGO = "A2";
  n.buffer().NOTA = "nota";
  ASSERT_EQ(n.insert(), 0);
  auto& f = db::access<ITM>();
  ASSERT_EQ(f.sql("SELECT * FROM ITM ORDER BY CODIGO"), 0);
  std::vector<std::string> seen;
  while (f.next() == 0) {
    n.clear();
    n.buffer().CODIGO = f.buffer().CODIGO;
    const bool found = n.fetch("ITNLLAVE") == 0;
    seen.push_back(f.buffer().CODIGO.str() + (found ? "+" : ""));
  }
  EXPECT_EQ(seen, (std::vector<std::string>{"A1", "A2+", "A3", "A4"}));
}

// The columns of a joined table that follow the main table's in a statement's row reach the joined
// buffer only when the row is exactly the two tables' columns; otherwise the caller reads by key.
TEST_F(SessionTest, AJoinedRowFillsTheJoinedBufferOnlyWhenItsColumnsAreThere) {
  ASSERT_TRUE(tdb.session().create_tables({&ITN::def()}));
  ASSERT_EQ(add("J1", "uno", 0), 0);
  ASSERT_EQ(add("J2", "dos", 0), 0);
  auto& n = db::access<ITN>();
  for (const char* c : {"J1", "J2"}) {
    n.clear();
    n.buffer().CODIGO = c;
    n.buffer().NOTA = std::string("nota ") + c;
    ASSERT_EQ(n.insert(), 0);
  }
  struct Case {
    const char* name;
    const char* statement;
    db::Reading reading;
    std::vector<std::string> seen;  // CODIGO of ITM, then NOTA of ITN (or "-" when not joined)
  };
  const Case cases[] = {
      {"both tables, whole", "SELECT * FROM ITM, ITN WHERE ITN.CODIGO = ITM.CODIGO ORDER BY ITM.CODIGO",
       db::Reading::Whole, {"J1 nota J1", "J2 nota J2"}},
      {"both tables, row by row", "SELECT * FROM ITM, ITN WHERE ITN.CODIGO = ITM.CODIGO ORDER BY ITM.CODIGO",
       db::Reading::RowByRow, {"J1 nota J1", "J2 nota J2"}},
      {"main table only", "SELECT * FROM ITM ORDER BY CODIGO", db::Reading::Whole, {"J1 -", "J2 -"}},
      {"a column more", "SELECT ITM.*, ITN.*, 1 FROM ITM, ITN WHERE ITN.CODIGO = ITM.CODIGO ORDER BY ITM.CODIGO",
       db::Reading::Whole, {"J1 -", "J2 -"}},
  };
  auto& f = db::access<ITM>();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    n.clear();
    EXPECT_EQ(f.read_joined(n.access()), 1);  // no row read yet
    ASSERT_EQ(f.sql(db::SqlText(c.statement), c.reading), 0);
    std::vector<std::string> seen;
    while (f.next() == 0) {
      n.clear();
      n.buffer().NOTA = "-";
      const int joined = f.read_joined(n.access());
      EXPECT_EQ(joined == 0, n.buffer().CODIGO == f.buffer().CODIGO);
      seen.push_back(f.buffer().CODIGO.str() + " " + n.buffer().NOTA.str());
    }
    EXPECT_EQ(seen, c.seen);
    n.buffer().NOTA = "-";
    EXPECT_EQ(f.read_joined(n.access()), 1);  // the rows have ended
    EXPECT_EQ(n.buffer().NOTA, "-");
  }
  // A read in key order after a joined statement holds only the table's own columns.
  ASSERT_EQ(f.sql(db::SqlText(cases[0].statement)), 0);
  ASSERT_EQ(f.next(), 0);
  ASSERT_EQ(f.set("ITMLLAVE", false), 0);
  ASSERT_EQ(f.next(), 0);
  n.clear();
  n.buffer().NOTA = "-";
  EXPECT_EQ(f.read_joined(n.access()), 1);
  EXPECT_EQ(n.buffer().NOTA, "-");
}

// Rows read one by one from the server give the same rows as a result read whole, also past
// what a driver would fetch in one go.
TEST_F(SessionTest, ARowByRowReadGivesEveryRowOnce) {
  for (int i = 0; i < 1200; ++i) ASSERT_EQ(add(("R" + std::to_string(10000 + i)).c_str(), "fila", 0, i), 0);
  auto& f = db::access<ITM>();
  ASSERT_EQ(f.sql(db::SqlText("SELECT * FROM ITM ORDER BY CODIGO"), db::Reading::RowByRow), 0);
  int rows = 0;
  long long sum = 0;
  while (f.next() == 0) {
    ++rows;
    sum += f.buffer().CANTIDAD;
  }
  EXPECT_EQ(rows, 1200);
  EXPECT_EQ(sum, 1199LL * 1200 / 2);
  EXPECT_EQ(db::last_error().code, db::kNoRecords);
}

TEST_F(SessionTest, RefusedStatementReportsTheDriverAndYieldsNoRows) {
  auto& f = db::access<ITM>();
  EXPECT_NE(f.sql("SELECT * FROM NO_SUCH_TABLE"), 0);
  EXPECT_EQ(db::last_error().code, db::kFileSystem);
  EXPECT_EQ(db::last_error().text, "File System Error");
  EXPECT_FALSE(db::last_error().file_error.empty());
  // Going on as if it had run: the row loop ends at once.
  EXPECT_EQ(f.next(), 1);
}

TEST_F(SessionTest, OverlongStatementIsNotSentCut) {
  ASSERT_EQ(add("L1", "uno", 0), 0);
  ASSERT_EQ(add("L2", "dos", 0), 0);
  db::SqlText st;
  st << "SELECT * FROM ITM WHERE ITM.CODIGO <> '" << std::string(10100, 'x') << "' AND ITM.CODIGO = 'L1'";
  EXPECT_TRUE(st.overflow());
  auto& f = db::access<ITM>();
  EXPECT_EQ(f.sql(st), db::kStatementTooLong);
  EXPECT_TRUE(db::last_error().failed());
  EXPECT_EQ(f.next(), 1);
  // Exactly at the capacity it is sent.
  db::SqlText fits;
  std::string head = "SELECT * FROM ITM WHERE ITM.CODIGO = 'L2'";
  fits << head << std::string(db::SqlText::capacity - head.size(), ' ');
  EXPECT_FALSE(fits.overflow());
  ASSERT_EQ(f.sql(fits), 0);
  ASSERT_EQ(f.next(), 0);
  EXPECT_EQ(f.buffer().CODIGO, "L2");
}

TEST_F(SessionTest, DeleteWithoutFromEmptiesTheTable) {
  ASSERT_EQ(add("X1", "uno", 0), 0);
  ASSERT_EQ(add("X2", "dos", 0), 0);
  auto& f = db::access<ITM>();
  ASSERT_EQ(f.sql(" DELETE ITM"), 0);
  EXPECT_EQ(f.next(), 1);
  ASSERT_EQ(f.sql("SELECT COUNT(*) FROM ITM"), 0);
  ASSERT_EQ(f.next(), 0);
  EXPECT_EQ(f.buffer().CODIGO, "0");
}

TEST(NormalizeStatement, Rewrites) {
  const struct {
    const char* in;
    const char* out;
  } cases[] = {
      {" DELETE NAX", " DELETE FROM NAX"},
      {"delete nax where x = 1", "delete FROM nax where x = 1"},
      {"DELETE FROM NAX", "DELETE FROM NAX"},
      {"SELECT DELETE_FLAG FROM T", "SELECT DELETE_FLAG FROM T"},
      {"DELETED", "DELETED"},
  };
  for (const auto& c : cases) EXPECT_EQ(db::normalize_statement(c.in), c.out) << c.in;
}

TEST_F(SessionTest, TransactionRollbackLeavesNothing) {
  db::Session& s = tdb.session();
  ASSERT_TRUE(s.begin());
  ASSERT_EQ(add("T1", "uno", 0), 0);
  ASSERT_TRUE(s.rollback());
  auto& f = db::access<ITM>();
  f.clear();
  f.buffer().CODIGO = "T1";
  EXPECT_EQ(f.fetch("ITMLLAVE"), db::kNotFound);
  ASSERT_TRUE(s.begin());
  ASSERT_EQ(add("T2", "dos", 0), 0);
  ASSERT_TRUE(s.commit());
  f.buffer().CODIGO = "T2";
  EXPECT_EQ(f.fetch("ITMLLAVE"), 0);
}

TEST_F(SessionTest, EachThreadHasItsOwnConnectionAndBuffers) {
  ASSERT_EQ(add("M1", "main", 0), 0);
  db::access<ITM>().buffer().NOMBRE = "buffer del hilo principal";
  std::string seen, other_buffer;
  std::thread t([&] {
    db::Session s(tdb.connection());
    db::Session::Use use(s);
    other_buffer = db::buf<ITM>().NOMBRE.str();
    auto& f = db::access<ITM>();
    f.clear();
    f.buffer().CODIGO = "M1";
    if (f.fetch("ITMLLAVE") == 0) seen = f.buffer().NOMBRE.str();
    f.clear();
    f.buffer().CODIGO = "M2";
    f.buffer().NOMBRE = "hilo";
    f.insert();
  });
  t.join();
  EXPECT_EQ(seen, "main");
  EXPECT_EQ(other_buffer, "");
  EXPECT_EQ(db::buf<ITM>().NOMBRE, "buffer del");
  auto& f = db::access<ITM>();
  f.clear();
  f.buffer().CODIGO = "M2";
  EXPECT_EQ(f.fetch("ITMLLAVE"), 0);
}

TEST(ConnectionSpec, Parse) {
  auto pg = db::ConnectionSpec::parse("postgresql://kovi:secreto@db.local:5433/nomina?schema=s1");
  EXPECT_EQ(pg.backend, db::Backend::Postgres);
  EXPECT_EQ(pg.user, "kovi");
  EXPECT_EQ(pg.password, "secreto");
  EXPECT_EQ(pg.host, "db.local");
  EXPECT_EQ(pg.port, 5433);
  EXPECT_EQ(pg.dbname, "nomina");
  EXPECT_EQ(pg.schema, "s1");
  EXPECT_EQ(pg.describe().find("secreto"), std::string::npos);
  auto sock = db::ConnectionSpec::parse("postgresql://postgres@/kovi_test?host=/tmp/pg%20sock");
  EXPECT_EQ(sock.host, "/tmp/pg sock");
  EXPECT_EQ(sock.dbname, "kovi_test");
  auto lite = db::ConnectionSpec::parse("/home/u/kovi.db");
  EXPECT_EQ(lite.backend, db::Backend::Sqlite);
  EXPECT_EQ(lite.path, "/home/u/kovi.db");
  EXPECT_EQ(db::ConnectionSpec::parse("sqlite:/x/y.db").path, "/x/y.db");
}

}  // namespace

namespace {

TEST(ConnectionSpec, RefusesWhatIsNoDatabaseOfTheModule) {
  const struct {
    const char* text;
    const char* why;  // part of the message
  } cases[] = {
      {":memory:", "archivo o un servidor"},
      {"sqlite::memory:", "archivo o un servidor"},
      {"", "archivo o un servidor"},
      {"sqlite:", "archivo o un servidor"},
      {"postgresql://kovi@db.local:54x2/nomina", "no es válida"},
      {"postgresql://kovi@db.local/nomina?port=abc", "puerto"},
      {"postgresql://kovi@db.local/nomina?hots=/tmp", "hots"},
      {"postgresql://kovi@db.local", "no nombra la base"},
      {"postgresql://kovi@db.local/", "no nombra la base"},
      {"postgresql:/nomina", "postgresql://"},
      {"file::memory:", "archivo o un servidor"},
      {"file:nomina.db?mode=memory", "archivo o un servidor"},
      {"sqlite:file::memory:?cache=shared", "archivo o un servidor"},
      {"postgresql://kovi@db.local/nomina#x", "fragmento"},
      {"postgresql://kovi@/nomina?host=", "host"},
      {"postgresql://kovi@:5432/nomina", "puerto sin servidor"},
  };
  for (const auto& c : cases) {
    const auto parsed = db::ConnectionSpec::parse(c.text);
    EXPECT_NE(parsed.error.find(c.why), std::string::npos) << c.text << " -> " << parsed.error;
    EXPECT_THROW(db::Session{parsed}, std::runtime_error) << c.text;
  }
  for (const char* fine : {"/home/u/kovi.db", "sqlite:/x/y.db", "postgresql://u@/kovi?host=/var/run/postgresql",
                           "postgres://u:p@h:5432/kovi?schema=s&port=5433"})
    EXPECT_EQ(db::ConnectionSpec::parse(fine).error, "") << fine;
}

TEST(ConnectionSpec, ConcealPasswordBlanksItInPlace) {
  const struct {
    const char* text;
    const char* concealed;
  } cases[] = {
      {"postgresql://kovi:s3cr3t@db:5432/nomina", "postgresql://kovi:      @db:5432/nomina"},
      {"postgres://kovi@db/nomina?password=s3cr3t&schema=a", "postgres://kovi@db/nomina?password=      &schema=a"},
      {"postgresql://kovi:p%40ss@db/n?user=x&password=q", "postgresql://kovi:      @db/n?user=x&password= "},
      {"postgresql://kovi@db/nomina", "postgresql://kovi@db/nomina"},
      {"/home/u/kovi:db@x.db", "/home/u/kovi:db@x.db"},
      // The key the reader decodes to "password", however it is written.
      {"postgresql://kovi@db/n?pass%77ord=s3cr3t", "postgresql://kovi@db/n?pass%77ord=      "},
      {"postgresql://kovi@db/n?%70%61ssword=ab&schema=a", "postgresql://kovi@db/n?%70%61ssword=  &schema=a"},
  };
  for (const auto& c : cases) {
    std::string buf = c.text;
    db::conceal_password(buf.data());
    EXPECT_EQ(buf, c.concealed) << c.text;
  }
}

// What a program started from the module is handed: the same connection, never its password.
TEST(ConnectionSpec, TheTextForAChildHasNoPassword) {
  for (const char* text : {"postgresql://kovi:s3cr3t@db.local:5433/nomina?schema=s1",
                           "postgresql://kovi@/nomina?host=/tmp/pg%20sock&password=s3cr3t",
                           "postgres://k%40vi@db/n?pass%77ord=s3cr3t", "/home/u/datos/kovi.db"}) {
    const auto given = db::ConnectionSpec::parse(text);
    ASSERT_EQ(given.error, "") << text;
    const std::string child = given.text_without_password();
    EXPECT_EQ(child.find("s3cr3t"), std::string::npos) << child;
    const auto back = db::ConnectionSpec::parse(child);
    EXPECT_EQ(back.error, "") << child;
    EXPECT_EQ(back.describe(), given.describe()) << child;
    EXPECT_EQ(back.host, given.host) << child;
    EXPECT_EQ(back.user, given.user) << child;
    EXPECT_EQ(back.password, "") << child;
  }
}

// A PostgreSQL schema is a name: what it holds never runs as a statement, and a schema the session
// cannot work in stops it instead of leaving it in public.
TEST(SessionSchema, IsANameAndIsUsedOrRefused) {
  db::testing::TestDatabase tdb;
  if (!tdb.postgres()) GTEST_SKIP() << "schemas are a PostgreSQL matter";
  const std::string tag = tdb.connection().schema;
  db::ConnectionSpec hostile = tdb.connection();
  hostile.schema = "a;CREATE TABLE public.i" + tag + "(a int)";
  {
    db::Session s(hostile);
    QSqlQuery q(s.qdb());
    ASSERT_TRUE(q.exec("SELECT current_schema()") && q.next());
    EXPECT_EQ(q.value(0).toString().toStdString(), hostile.schema);
    EXPECT_TRUE(s.exec("DROP SCHEMA " + db::quote_identifier(hostile.schema) + " CASCADE"));
  }
  QSqlQuery q(tdb.session().qdb());
  ASSERT_TRUE(q.exec(QString::fromStdString("SELECT to_regclass('public.i" + tag + "') IS NULL")) && q.next());
  EXPECT_TRUE(q.value(0).toBool()) << "the text after the name ran as a statement";

  for (const std::string& bad : {std::string("pg_") + tag, tag + std::string(70, 'y')}) {
    db::ConnectionSpec c = tdb.connection();
    c.schema = bad;
    try {
      db::Session s(c);
      ADD_FAILURE() << "opened on schema " << bad;
    } catch (const std::runtime_error& e) {
      EXPECT_NE(std::string(e.what()).find("no se puede usar el esquema " + bad), std::string::npos) << e.what();
    }
  }
}

// Rows written by other programs may hold what the module never writes: NULLs, and numbers in a
// text column. Fetch by key and reads in key order give them as the storage rules say, and the
// same on both back ends.
TEST_F(SessionTest, ForeignValuesReadUnderTheStorageRules) {
  ASSERT_TRUE(tdb.session().exec("DROP TABLE ITM"));
  ASSERT_TRUE(tdb.session().exec("CREATE TABLE ITM (CODIGO VARCHAR(6), NOMBRE VARCHAR(10), FECHA INTEGER, "
                                 "CANTIDAD INTEGER, VALOR DOUBLE PRECISION)"));
  ASSERT_TRUE(tdb.session().exec("INSERT INTO ITM VALUES ('N1', NULL, NULL, NULL, NULL)"));
  ASSERT_TRUE(tdb.session().exec("INSERT INTO ITM VALUES ('N2', 'dos  ', 20240305, 3, 2.25)"));
  auto& f = db::access<ITM>();
  f.clear();
  f.buffer().CODIGO = "N1";
  f.buffer().NOMBRE = "previo";
  ASSERT_EQ(f.fetch("ITMLLAVE"), 0);
  EXPECT_EQ(f.buffer().NOMBRE, "");
  EXPECT_EQ(f.buffer().FECHA, 0);
  EXPECT_EQ(f.buffer().CANTIDAD, 0);
  EXPECT_EQ(f.buffer().VALOR, 0.0);

  ASSERT_EQ(f.set("ITMLLAVE", false), 0);
  std::vector<std::string> seen;
  while (f.next() == 0)
    seen.push_back(f.buffer().CODIGO.str() + "|" + f.buffer().NOMBRE.str() + "|" + std::to_string(f.buffer().FECHA.days) +
                   "|" + std::to_string(f.buffer().CANTIDAD));
  ASSERT_EQ(seen.size(), 2u);
  EXPECT_EQ(seen[0], "N1||0|0");
  EXPECT_EQ(seen[1], "N2|dos|" + std::to_string(core::date_mdy(3, 5, 2024)) + "|3");

  // A number held in a text column reads as its plain digits.
  ASSERT_TRUE(tdb.session().exec("UPDATE ITM SET CODIGO = '7' WHERE CODIGO = 'N2'"));
  ASSERT_TRUE(tdb.session().exec("CREATE TABLE ITMN (CODIGO INTEGER, NOMBRE DOUBLE PRECISION, FECHA INTEGER, "
                                 "CANTIDAD INTEGER, VALOR DOUBLE PRECISION)"));
  ASSERT_TRUE(tdb.session().exec("INSERT INTO ITMN VALUES (7, 12.0, 0, 0, 0)"));
  ASSERT_TRUE(tdb.session().exec("INSERT INTO ITMN VALUES (8, 1.5, 0, 0, 0)"));
  ASSERT_EQ(f.sql("SELECT * FROM ITMN ORDER BY CODIGO"), 0);
  ASSERT_EQ(f.next(), 0);
  EXPECT_EQ(f.buffer().CODIGO, "7");
  EXPECT_EQ(f.buffer().NOMBRE, "12");
  ASSERT_EQ(f.next(), 0);
  EXPECT_EQ(f.buffer().NOMBRE, "1.5");
}

// An insert that breaks the unique key is told apart from other refusals, the row last read stays
// the one that update() and remove() act on, and a refused update changes nothing.
TEST_F(SessionTest, RefusedWritesLeaveTheTableAsItWas) {
  ASSERT_EQ(add("A1", "uno", 0), 0);
  ASSERT_EQ(add("B2", "dos", 0), 0);
  EXPECT_EQ(add("A1", "otra vez", 0), db::kDuplicateKey);
  EXPECT_FALSE(db::last_error().file_error.empty());
  auto& f = db::access<ITM>();
  f.clear();
  f.buffer().CODIGO = "B2";
  ASSERT_EQ(f.fetch("ITMLLAVE"), 0);
  f.buffer().CODIGO = "A1";
  EXPECT_EQ(f.update(), db::kDuplicateKey);
  ASSERT_EQ(f.sql("SELECT * FROM ITM ORDER BY CODIGO"), 0);
  std::vector<std::string> rows;
  while (f.next() == 0) rows.push_back(f.buffer().CODIGO.str() + "=" + f.buffer().NOMBRE.str());
  EXPECT_EQ(rows, (std::vector<std::string>{"A1=uno", "B2=dos"}));
}

// A statement the database refused to prepare is prepared again at its next use: a refusal that
// passes (here a table that did not exist yet; in use a lock waited on too long or a transaction
// already aborted) must not leave the connection with a broken statement for its life.
#define LTR_FIELDS(F) F(CODIGO, core::Text<6>)
KOVI_RECORD(LTR, LTR_FIELDS, KOVI_KEY(LTRLLAVE, "CODIGO", true))

TEST_F(SessionTest, AStatementRefusedAtItsPreparationIsPreparedAgainAtItsNextUse) {
  db::Session& s = tdb.session();
  std::string why;  // the reason of the last refusal, in small letters
  auto lower = [](std::string t) {
    for (char& ch : t) ch = static_cast<char>(std::tolower(static_cast<unsigned char>(ch)));
    return t;
  };
  auto insert_own = [&](const char* code) {
    QSqlQuery& q = s.prepared("test:ltr-insert", "INSERT INTO LTR (CODIGO) VALUES (?)");
    q.bindValue(0, QString(code));
    const bool ok = q.exec();
    why = lower(s.error_of(q).text().toStdString());
    q.finish();
    return ok;
  };
  auto& f = db::access<LTR>();
  auto insert_by_manager = [&](const char* code) {
    f.clear();
    f.buffer().CODIGO = code;
    return f.insert();
  };
  auto fetch_by_manager = [&](const char* code) {
    f.clear();
    f.buffer().CODIGO = code;
    return f.fetch("LTRLLAVE");
  };
  // Each refusal tells the database's own reason, the missing table.
  EXPECT_FALSE(insert_own("A1"));
  EXPECT_NE(why.find("ltr"), std::string::npos) << why;
  EXPECT_NE(insert_by_manager("B2"), 0);
  EXPECT_NE(lower(db::last_error().file_error).find("ltr"), std::string::npos) << db::last_error().file_error;
  EXPECT_NE(fetch_by_manager("B2"), 0);
  EXPECT_NE(lower(db::last_error().file_error).find("ltr"), std::string::npos) << db::last_error().file_error;
  ASSERT_TRUE(s.create_tables({&LTR::def()}));
  EXPECT_TRUE(insert_own("A1")) << s.error().file_error;
  EXPECT_EQ(insert_by_manager("B2"), 0) << db::last_error().file_error;
  EXPECT_EQ(fetch_by_manager("B2"), 0) << db::last_error().file_error;
  EXPECT_EQ(fetch_by_manager("A1"), 0) << db::last_error().file_error;
}

// A PostgreSQL password need not stand in the connection string: the client library's environment
// variable and password file give it, and without any the server refuses the session. (The test
// server asks only the role kovi_clave for a password.)
TEST(SessionPassword, ComesFromTheClientLibrarysVariableOrFile) {
  db::testing::TestDatabase tdb;
  if (!tdb.postgres()) GTEST_SKIP() << "passwords are a PostgreSQL matter";
  const std::string schema = db::quote_identifier(tdb.connection().schema);
  tdb.session().exec("CREATE ROLE kovi_clave LOGIN");
  ASSERT_TRUE(tdb.session().exec("ALTER ROLE kovi_clave LOGIN PASSWORD 'Clave-Prueba-1'"));
  ASSERT_TRUE(tdb.session().exec("GRANT USAGE ON SCHEMA " + schema + " TO kovi_clave"));
  db::ConnectionSpec c = tdb.connection();
  c.user = "kovi_clave";
  c.password.clear();
  ::unsetenv("PGPASSWORD");
  ::setenv("PGPASSFILE", "/nonexistent/pgpass", 1);
  bool asks = false;
  try {
    db::Session s(c);
  } catch (const std::runtime_error&) {
    asks = true;
  }
  if (!asks) GTEST_SKIP() << "the server does not ask kovi_clave for a password";

  ::setenv("PGPASSWORD", "Clave-Prueba-1", 1);
  EXPECT_NO_THROW(db::Session{c}) << "from PGPASSWORD";
  ::unsetenv("PGPASSWORD");
  const std::string file = (std::filesystem::temp_directory_path() / ("kovi_pgpass_" + std::to_string(::getpid()))).string();
  { std::ofstream(file) << "*:*:*:kovi_clave:Clave-Prueba-1\n"; }
  std::filesystem::permissions(file, std::filesystem::perms::owner_read | std::filesystem::perms::owner_write);
  ::setenv("PGPASSFILE", file.c_str(), 1);
  EXPECT_NO_THROW(db::Session{c}) << "from the password file";
  ::unsetenv("PGPASSFILE");
  std::filesystem::remove(file);
  db::ConnectionSpec wrong = c;
  wrong.password = "Otra-Clave-2";
  EXPECT_THROW(db::Session{wrong}, std::runtime_error);
  tdb.session().exec("REVOKE USAGE ON SCHEMA " + schema + " FROM kovi_clave");
}

}  // namespace
