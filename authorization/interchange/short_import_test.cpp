// OIMPNAN as a payroll office runs it on a time-clock file: what is added, what each check refuses
// and says, the clearing before an import, and the lines it cannot read.
#include <gtest/gtest.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>

#include "authorization/interchange/novelty_writer.h"
#include "authorization/interchange/runs.h"
#include "authorization/interchange/short_line.h"
#include "authorization/interchange/testing.h"
#include "authorization/interchange/windows.h"
#include "data/catalogs.h"
#include "data/emp.h"
#include "platform/core/date.h"
#include "platform/core/utf8.h"

namespace {

// A short line: employee, type, class, number, first date, then the fields given.
std::string nv1(const std::string& emp, const std::string& type, const std::string& clase, const std::string& num,
                const std::string& f1 = "20240305",
                std::initializer_list<std::pair<std::size_t, std::string>> more = {}) {
  std::string l(interchange::kShortLineWidth, ' ');
  l.replace(0, emp.size(), emp);
  l.replace(12, type.size(), type);
  l.replace(13, clase.size(), clase);
  l.replace(17, num.size(), num);
  l.replace(29, f1.size(), f1);
  for (const auto& [offset, text] : more) l.replace(offset, text.size(), text);
  return l;
}

class ShortImportTest : public interchange::testing::RunTest {
 protected:
  void SetUp() override {
    RunTest::SetUp();
    if (HasFatalFailure()) return;
    data::EMP e;
    e.EMPLEADO = "1001";
    put_row(e);
    put_row(data::CLX{"I", "01", "Enfermedad"});
    put_row(data::CLX{"A", "02", "Permiso"});
    put_row(data::CLX{"H", "HED", "Extra diurna"});
    put_row(data::CLX{"I", "99", "Sin tipo"});
    put_row(data::CLX{"A", "88", "Sin tipo"});
    put_row(data::CLX{"H", "HXX", "Sin concepto"});
    put_row(data::INC{"01", "General"});
    put_row(data::APT{"02", "Permiso", "N"});
    put_row(data::CPT{"HED", "Hora extra diurna"});
  }
  // Writes the lines (CR LF) to the file named by GLO:ARCHIVO and runs the import.
  std::vector<double> import(const std::vector<std::string>& ls, bool validate, bool clear = false) {
    std::string b;
    for (const auto& l : ls) b += textfile::to_cp1252(l) + "\r\n";
    const std::string p = path("reloj.txt");
    write_bytes(p, b);
    return import_file(p, validate, clear);
  }
  std::vector<double> import_file(const std::string& p, bool validate, bool clear) {
    glo.ARCHIVO = p;
    glo.VALIDA = validate ? 1 : 0;
    glo.BORRA = clear ? "1" : "0";
    std::vector<double> progress;
    run([&] {
      interchange::set_short_import_hooks({[&](double v) { progress.push_back(v); }, {}});
      OIMPNAN();
    });
    return progress;
  }
  // A pending absence of employee 1001 stored before the import.
  static data::NAX pending_absence(const char* numero) {
    data::NAX n;
    n.EMPLEADO = "1001";
    n.TIPO = "A";
    n.CLASE = "02";
    n.NUMERO = numero;
    n.F1 = core::date_mdy(2, 1, 2024);
    return n;
  }
  static std::optional<data::NAX> novelty(const std::string& numero) {
    for (const auto& n : stored())
      if (n.NUMERO == numero) return n;
    return std::nullopt;
  }
};

TEST_F(ShortImportTest, WithoutValidationEveryLineOfTheThreeTypesIsAddedAsPending) {
  const std::int32_t d0305 = core::date_mdy(3, 5, 2024);
  const auto progress = import({
      nv1("  1001", "I", "01", "   S-1", "20240305", {{37, "20240309"}, {45, "20240220"}, {79, "J45"}, {87, "P"}}),
      nv1("9999", "A", "77", "S-2", "20240306", {{71, "3.5"}, {61, "123"}}),
      nv1("9999", "H", "ZZZZ", "S-3", "20240307", {{61, "45000.5"}, {71, "2"}, {235, "20240302"}}),
      nv1("1001", "v", "01", "S-4"),  // lower-case vacation: not imported
      nv1("1001", "i", "01", "S-5"),  // lower-case sick leave: imported as written
      nv1("1001", "P", "01", "S-6"),  // loans are not imported
  }, false);
  EXPECT_EQ(numbers(), (std::vector<std::string>{"S-1", "S-2", "S-3", "S-5"}));
  const auto i = novelty("S-1");
  EXPECT_EQ(i->EMPLEADO, "1001");
  EXPECT_EQ(i->F1, core::Date(d0305));
  EXPECT_EQ(i->F2, core::Date(core::date_mdy(3, 9, 2024)));
  EXPECT_EQ(i->F3, core::Date(core::date_mdy(2, 20, 2024)));
  EXPECT_EQ(i->COD_ENF, "J45");
  EXPECT_EQ(i->TIPO_I, "P");
  const auto a = novelty("S-2");
  EXPECT_EQ(a->HORAS, 3.5);
  EXPECT_EQ(a->VALOR, 0.0);  // an absence takes no value
  const auto h = novelty("S-3");
  EXPECT_EQ(h->VALOR, 45000.5);
  EXPECT_EQ(h->HORAS, 2.0);
  EXPECT_EQ(h->ANO + h->MES + h->PERIODO, "20240302");
  EXPECT_EQ(h->CLASE, "ZZZZ");
  EXPECT_EQ(novelty("S-5")->TIPO, "i");
  for (const auto& n : stored()) {
    EXPECT_TRUE(n.ESTADO_APROB.blank());
    EXPECT_TRUE(n.NROCTROL.blank());
    EXPECT_EQ(n.F_CTROL, core::Date(0));
    EXPECT_TRUE(n.ANO_GENERA.blank());
  }
  EXPECT_TRUE(messages().empty());
  EXPECT_TRUE(opened().empty());  // nothing to report
  // Six lines of 245 bytes over 250 a line: a total of 5, so the bar passes 100, then 0.
  EXPECT_EQ(progress, (std::vector<double>{20, 40, 60, 80, 100, 120, 0}));
  EXPECT_EQ(glo.TREG, 0);
}

// The import itself takes its file and options from its request, not from the window's globals,
// tells its refused lines through its hooks and shows nothing; its progress goes to its hook and
// GLO:TREG is left alone.
TEST_F(ShortImportTest, TheImportTakesItsRequestAndTellsThroughItsHooks) {
  const std::string p = path("reloj.txt");
  write_bytes(p, textfile::to_cp1252(nv1("1001", "I", "01", "P-1")) + "\r\n" +
                     textfile::to_cp1252(nv1("2002", "I", "01", "P-2")) + "\r\n");
  const std::string missing = path("no-hay.txt");
  const struct {
    const char* what;
    interchange::ShortImportRequest request;
    std::vector<std::string> told;  // "text|caption|icon"
    long added;
    std::vector<std::string> numbers;
    std::vector<double> progress;
  } cases[] = {
      {"validating", {p, false, true}, {"Empleado 2002| no existe|question"}, 1, {"P-1"}, {100, 200, 0}},
      {"not validating, over the novelty added", {p, false, false}, {"La novedad existe||question"}, 1,
       {"P-1", "P-2"}, {100, 200, 0}},
      {"clearing the pending ones first", {p, true, false}, {}, 2, {"P-1", "P-2"}, {100, 200, 0}},
      {"a file that is not there", {missing, true, true}, {}, 0, {"P-1", "P-2"}, {}},
  };
  for (const auto& c : cases) {
    glo.ARCHIVO = path("otro.txt");
    glo.VALIDA = 0;
    glo.BORRA = "1";
    glo.TREG = 77;
    std::vector<std::string> told;
    std::vector<double> progress;
    interchange::ShortImportOutcome out;
    run([&] {
      interchange::RunHooks h;
      h.tell = [&](const runtime::Notice& n) { told.push_back(n.text + "|" + n.caption + "|" + runtime::icon_name(n.icon)); };
      h.progress = [&](double v) { progress.push_back(v); };
      out = interchange::import_short_lines(c.request, h);
    });
    EXPECT_EQ(told, c.told) << c.what;
    EXPECT_EQ(out.added, c.added) << c.what;
    EXPECT_EQ(numbers(), c.numbers) << c.what;
    EXPECT_EQ(progress, c.progress) << c.what;
    EXPECT_EQ(out.opened, c.request.path != missing) << c.what;
    if (c.request.path == missing) {
      ASSERT_TRUE(out.unopened) << c.what;
      EXPECT_EQ(out.unopened->text, "archivo " + missing + " No encontrado");
    }
    EXPECT_TRUE(messages().empty()) << c.what;
    EXPECT_EQ(glo.TREG, 77) << c.what;
  }
  EXPECT_TRUE(opened().empty());
}

TEST_F(ShortImportTest, ValidationRefusesEachMissingCatalogRowWithItsMessage) {
  const struct {
    std::string line;
    const char* message;  // "text|caption|icon"; nullptr: added
  } cases[] = {
      {nv1("1001", "I", "01", "V-1"), nullptr},
      {nv1("1001", "A", "02", "V-2"), nullptr},
      {nv1("1001", "H", "HED", "V-3"), nullptr},
      {nv1("2002", "I", "01", "V-4"), "Empleado 2002| no existe|question"},
      {nv1("1001", "I", "55", "V-5"), "Tipo de Novedades I55 No existe||question"},
      {nv1("1001", "i", "01", "V-6"), "Tipo de Novedades i01 No existe||question"},
      {nv1("1001", "I", "99", "V-7"), "Incapacidad 99| no existe|question"},
      {nv1("1001", "A", "88", "V-8"), "Ausencia 88| no existe|question"},
      {nv1("1001", "H", "HXX", "V-9"), "Concepto HXX| no existe|question"},
      {nv1("1001", "I", "01", "V-1"), "La novedad existe||question"},  // the same key again
      {nv1("2002", "V", "01", "V-10"), "Empleado 2002| no existe|question"},  // checked before being passed over
      {nv1("1001", "V", "01", "V-11"), "Tipo de Novedades V01 No existe||question"},
  };
  std::vector<std::string> ls, want_messages, want_numbers;
  for (const auto& c : cases) {
    ls.push_back(c.line);
    if (c.message)
      want_messages.push_back(c.message);
    else
      want_numbers.push_back(std::string(core::clip(core::sub(c.line, 18, 12))));
  }
  import(ls, true);
  EXPECT_EQ(messages(), want_messages);
  EXPECT_EQ(numbers(), want_numbers);

  // The same lines without validation: every line of the three types is added but the repeated key.
  ASSERT_TRUE(tdb.session().exec("DELETE FROM NAX"));
  driver.clear();
  import(ls, false);
  EXPECT_EQ(messages(), std::vector<std::string>{"La novedad existe||question"});
  EXPECT_EQ(numbers().size(), 9u);
}

TEST_F(ShortImportTest, ClearingDeletesEveryNoveltyButOnlyOnceTheFileOpened) {
  data::NAX approved;
  approved.EMPLEADO = "1001";
  approved.TIPO = "V";
  approved.NUMERO = "OLD-1";
  approved.ESTADO_APROB = "1";
  put(approved);
  data::NAX generated = approved;
  generated.NUMERO = "OLD-2";
  generated.NROCTROL = "202400000001";
  generated.F_CTROL = core::date_mdy(1, 5, 2024);
  put(generated);

  import_file(path("no-existe.txt"), false, true);
  EXPECT_EQ(messages(), std::vector<std::string>{"archivo " + path("no-existe.txt") + " No encontrado||none"});
  EXPECT_EQ(numbers(), (std::vector<std::string>{"OLD-1", "OLD-2"}));

  // The generated novelty stays: its master rows carry it.
  import({nv1("1001", "A", "02", "NEW-1")}, false, true);
  EXPECT_EQ(numbers(), (std::vector<std::string>{"NEW-1", "OLD-2"}));
  // Without the option nothing goes.
  import({nv1("1001", "A", "02", "NEW-2")}, false, false);
  EXPECT_EQ(numbers(), (std::vector<std::string>{"NEW-1", "NEW-2", "OLD-2"}));
}

TEST_F(ShortImportTest, LinesThatCannotBeReadOrAddedAreReportedByNumber) {
  const struct {
    std::string line;
    const char* report;  // nullptr: added (or passed over without a report)
  } rows[] = {
      {nv1("1001", "A", "02", "R-1"), nullptr},
      {"", "la línea está vacía"},
      {nv1("1001", "A", "02", "R-2") + "X", "la línea tiene 244 caracteres, más de 243"},
      {nv1("1001", "A", "02", "R-3", "20241301"), "la primera fecha no es una fecha válida (\"2024\", \"13\", \"01\")"},
      {nv1("1001", "H", "HED", "R-4", "20240305", {{61, "12,50"}}), "el campo NV1:VALOR no es un número (\"12,50\")"},
      {nv1("1001", "A", "02", "R-5", "20240305", {{90, "\t"}}), "la línea tiene un carácter no válido en la posición 91"},
      {nv1("1001", "V", "02", "R-6", "xxxxxxxx"), nullptr},  // passed over: its date is not read
      // Another employee's novelty under a number already taken: the add is refused.
      {nv1("3003", "A", "02", "R-1"), "no se pudo agregar la novedad"},
      {nv1("1001", "A", "02", "R-7"), nullptr},
  };
  std::vector<std::string> ls;
  for (const auto& r : rows) ls.push_back(r.line);
  import(ls, false);
  EXPECT_EQ(numbers(), (std::vector<std::string>{"R-1", "R-7"}));
  EXPECT_TRUE(messages().empty());
  const auto all = lines(data::rru_file_name());
  ASSERT_GE(all.size(), 4u);
  EXPECT_EQ(all[0].rfind(interchange::kHeadingShortImport, 0), 0u);
  std::vector<std::string> want;
  for (std::size_t i = 0; i < std::size(rows); ++i)
    if (rows[i].report) want.push_back(" Línea " + std::to_string(i + 1) + " no importada: " + rows[i].report);
  auto got = message_lines();
  ASSERT_EQ(got.size(), want.size()) << ::testing::PrintToString(got);
  for (std::size_t i = 0; i < want.size(); ++i) EXPECT_EQ(got[i].rfind(want[i], 0), 0u) << got[i];
  ASSERT_EQ(opened().size(), 1u);  // shown at the end
}

TEST_F(ShortImportTest, RefusedDeleteShowsTheStopDialogAndGoingOnReportsEveryLine) {
  ASSERT_TRUE(tdb.session().exec("DROP TABLE NAX"));
  import({nv1("1001", "A", "02", "D-1"), nv1("1001", "A", "02", "D-2")}, false, true);
  const auto d = driver.dialogs();
  ASSERT_FALSE(d.empty());
  EXPECT_EQ(d[0].kind, ui::DialogKind::Stop);
  EXPECT_EQ(d[0].text.rfind("File System Error ", 0), 0u) << d[0].text;  // the error text, a blank, the driver's
  EXPECT_NE(core::lower(d[0].text).find("nax"), std::string::npos) << d[0].text;
  // Going on: nothing can be stored, and the user is told line by line.
  const auto got = message_lines();
  ASSERT_EQ(got.size(), 2u);
  EXPECT_EQ(got[0].rfind(" Línea 1 no importada: ", 0), 0u) << got[0];
  EXPECT_EQ(got[1].rfind(" Línea 2 no importada: ", 0), 0u) << got[1];
}

TEST_F(ShortImportTest, SmallFileKeepsTheProgressAtZero) {
  const std::string p = path("corto.txt");
  write_bytes(p, nv1("1001", "A", "02", "T-1").substr(0, 40) + "\r\n");
  const auto progress = import_file(p, false, false);
  EXPECT_EQ(progress, (std::vector<double>{0, 0}));
  EXPECT_EQ(numbers(), std::vector<std::string>{"T-1"});
}

// The writer on its own: a row refused inside an open transaction costs no other row, and every
// outcome comes in order.
TEST_F(ShortImportTest, WriterKeepsEveryRowWhenOneInsideABatchIsRefused) {
  std::vector<std::string> log;
  run([&] {
    interchange::NoveltyWriter w(4);
    auto row = [](const std::string& num) {
      data::NAX n;
      n.EMPLEADO = "1001";
      n.TIPO = "A";
      n.NUMERO = num;
      return n;
    };
    for (const char* num : {"W-1", "W-2", "W-1", "W-3", "W-4", "W-5", "W-4", "W-6"}) {
      w.add(row(num), [&log, num](const interchange::AddResult& r) {
        log.push_back(std::string(num) + (r.code == 0 ? " ok" : " refused"));
      });
      w.then([&log] { log.push_back("-"); });
    }
    w.flush();
  });
  EXPECT_EQ(log, (std::vector<std::string>{"W-1 ok", "-", "W-2 ok", "-", "W-1 refused", "-", "W-3 ok", "-", "W-4 ok",
                                           "-", "W-5 ok", "-", "W-4 refused", "-", "W-6 ok", "-"}));
  EXPECT_EQ(numbers(), (std::vector<std::string>{"W-1", "W-2", "W-3", "W-4", "W-5", "W-6"}));
}

// A loop yields only when the writer is due: never while a batch is open and young, always when
// nothing is open or the batch has had its time (and the flush before the yield leaves nothing open).
TEST_F(ShortImportTest, WriterIsDueWhenNothingIsOpenOrTheBatchHasHadItsTime) {
  using std::chrono::hours;
  using std::chrono::steady_clock;
  const struct {
    const char* what;
    steady_clock::duration interval;
    int rows;
    bool flushed;
    bool due, open;
  } cases[] = {
      {"nothing added", hours(1), 0, false, true, false},
      {"a young batch", hours(1), 3, false, false, true},
      {"a batch past its time", steady_clock::duration::zero(), 3, false, true, true},
      {"a young batch flushed", hours(1), 3, true, true, false},
      {"a full batch commits on its own", hours(1), 4, false, true, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    ASSERT_TRUE(tdb.session().exec("DELETE FROM NAX"));
    int added = 0;
    run([&] {
      interchange::NoveltyWriter w(4, c.interval);
      for (int i = 0; i < c.rows; ++i) {
        data::NAX n;
        n.EMPLEADO = "1001";
        n.TIPO = "A";
        n.NUMERO = "D-" + std::to_string(i);
        w.add(n, [&added](const interchange::AddResult& r) { added += r.code == 0; });
      }
      if (c.flushed) w.flush();
      EXPECT_EQ(w.due(), c.due);
      EXPECT_EQ(db::session().in_transaction(), c.open);
      EXPECT_EQ(added, c.open ? 0 : c.rows) << "an outcome comes only once its row is committed";
    });
    EXPECT_EQ(static_cast<int>(numbers().size()), c.rows);
  }
}

}  // namespace

namespace {

// The clearing and the adds are one unit: whatever stops the import, the table is as it was.
TEST_F(ShortImportTest, AClearingImportThatCannotFinishLeavesTheTableAsItWas) {
  auto seed = [&] {
    ASSERT_TRUE(tdb.session().exec("DELETE FROM NAX"));
    const data::NAX pending = pending_absence("OLD-1");
    put(pending);
    data::NAX generated = pending;
    generated.NUMERO = "OLD-2";
    generated.NROCTROL = "202400000007";
    generated.F_CTROL = core::date_mdy(2, 3, 2024);
    put(generated);
  };
  const struct {
    const char* what;
    std::vector<std::string> lines;
    std::function<void()> before;  // makes the import fail in the middle
    std::vector<std::string> want_numbers;
    std::string told;  // the start of a message-file line that must be there
  } cases[] = {
      {"a file of garbage", {"basura", "", std::string(300, 'x')}, {}, {"OLD-1", "OLD-2"},
       " Ninguna línea del archivo se pudo importar: no se borró ninguna novedad"},
      {"a file of empty lines", std::vector<std::string>(2000, ""), {}, {"OLD-1", "OLD-2"},
       " Líneas 1 a 2000 no importadas (2000): la línea está vacía"},
      {"an add refused in the middle",
       {nv1("1001", "A", "02", "NEW-1"), nv1("1001", "A", "02", "NEW-2"), nv1("1001", "A", "02", "NEW-3")},
       [&] { ASSERT_TRUE(db::testing::refuse(tdb.session(), "NAX", "INSERT", "NEW.NUMERO = 'NEW-2'")); },
       {"OLD-1", "OLD-2"}, " Línea 1 no importada: la importación se deshizo; no se borró ninguna novedad"},
      {"the file's number of a generated novelty", {nv1("1001", "A", "02", "OLD-2"), nv1("1001", "A", "02", "NEW-1")},
       {}, {"NEW-1", "OLD-2"}, " Línea 1 no importada: no se pudo agregar la novedad: el número OLD-2 ya existe"},
      {"a whole import", {nv1("1001", "A", "02", "NEW-1")}, {}, {"NEW-1", "OLD-2"},
       " Novedades generadas conservadas (no se borran al importar): 1"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    seed();
    if (c.before) c.before();
    import(c.lines, false, true);
    if (c.before) {
      ASSERT_TRUE(tdb.session().exec(std::string("DROP TRIGGER refuse_NAX_INSERT") + (tdb.postgres() ? " ON NAX" : "")));
    }
    EXPECT_EQ(numbers(), c.want_numbers);
    const auto got = message_lines();
    bool found = false;
    for (const auto& l : got) found = found || l.rfind(c.told, 0) == 0;
    EXPECT_TRUE(found) << ::testing::PrintToString(got);
    driver.clear();
  }
}

// A commit the database refuses (a deferred key broken by the second add, checked only at the
// commit) undoes the clearing and the adds: the stop dialog with the driver's reason, every line
// told as undone, the table as it was.
TEST_F(ShortImportTest, AClearingImportWhoseCommitIsRefusedLeavesTheTableAsItWas) {
  put(pending_absence("OLD-1"));
  db::Session& s = tdb.session();
  ASSERT_TRUE(s.exec("CREATE TABLE IMPP (ID INTEGER PRIMARY KEY)"));
  ASSERT_TRUE(s.exec("CREATE TABLE IMPH (ID INTEGER, PID INTEGER REFERENCES IMPP (ID) DEFERRABLE INITIALLY DEFERRED)"));
  if (tdb.postgres()) {
    ASSERT_TRUE(s.exec("CREATE OR REPLACE FUNCTION orphan() RETURNS trigger LANGUAGE plpgsql AS $$ BEGIN "
                       "INSERT INTO IMPH (ID, PID) VALUES (1, 99); RETURN NEW; END $$"));
    ASSERT_TRUE(s.exec("CREATE TRIGGER orphan_NAX AFTER INSERT ON NAX FOR EACH ROW WHEN (NEW.NUMERO = 'NEW-2') "
                       "EXECUTE FUNCTION orphan()"));
  } else {
    ASSERT_TRUE(s.exec("CREATE TRIGGER orphan_NAX AFTER INSERT ON NAX WHEN NEW.NUMERO = 'NEW-2' "
                       "BEGIN INSERT INTO IMPH (ID, PID) VALUES (1, 99); END"));
  }
  std::string b;
  for (const char* n : {"NEW-1", "NEW-2", "NEW-3"}) b += textfile::to_cp1252(nv1("1001", "A", "02", n)) + "\r\n";
  const std::string p = path("reloj.txt");
  write_bytes(p, b);
  glo.ARCHIVO = p;
  glo.VALIDA = 0;
  glo.BORRA = "1";
  run([&] {
    // SQLite checks keys only where the connection asks: the import's own connection.
    if (!tdb.postgres()) {
      ASSERT_TRUE(db::session().exec("PRAGMA foreign_keys = ON"));
    }
    OIMPNAN();
  });
  EXPECT_EQ(numbers(), std::vector<std::string>{"OLD-1"});
  const auto d = driver.dialogs();
  ASSERT_FALSE(d.empty());
  EXPECT_EQ(d[0].kind, ui::DialogKind::Stop);
  EXPECT_EQ(d[0].text.rfind("File System Error ", 0), 0u) << d[0].text;
  EXPECT_GT(d[0].text.size(), std::string("File System Error ").size()) << d[0].text;  // the driver's reason
  const auto got = message_lines();
  ASSERT_EQ(got.size(), 3u) << ::testing::PrintToString(got);
  for (std::size_t i = 0; i < got.size(); ++i)
    EXPECT_EQ(got[i], " Línea " + std::to_string(i + 1) +
                          " no importada: la importación se deshizo; no se borró ninguna novedad");
}

// A name that cannot be imported is told as what it is.
TEST_F(ShortImportTest, AFileThatCannotBeOpenedIsToldAsWhatItIs) {
  const std::string folder = path("carpeta"), locked = path("cerrado.txt");
  std::filesystem::create_directory(folder);
  write_bytes(locked, nv1("1001", "A", "02", "L-1") + "\r\n");
  std::filesystem::permissions(locked, std::filesystem::perms::none);
  const bool root = ::geteuid() == 0;  // root reads a file whatever its permissions
  import_file(path("no-existe.txt"), false, false);
  import_file(folder, false, false);
  import_file(locked, false, false);
  std::vector<std::string> want = {"archivo " + path("no-existe.txt") + " No encontrado||none",
                                   "archivo " + folder + " es una carpeta, no un archivo||none"};
  if (!root) want.push_back("archivo " + locked + " sin permiso de lectura||none");
  EXPECT_EQ(messages(), want);
  std::filesystem::permissions(locked, std::filesystem::perms::owner_all);
}

}  // namespace
