// Text typed into the windows that reaches a statement, tried with quotes, comment markers and
// statement separators: codes and names of the catalog forms, a browse locator, a classification
// range of the report chooser, the file name of the export, the structure codes of the novelty
// form and a locator typed by a self-service user. Each is stored or compared as data, and every
// table of the database is still there with its rows.
#include <gtest/gtest.h>

#include <QSqlQuery>
#include <QVariant>
#include <algorithm>
#include <chrono>
#include <filesystem>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "authorization/faults/fixture.h"
#include "authorization/interchange/nax_line.h"
#include "authorization/interchange/testing.h"
#include "authorization/interchange/windows.h"
#include "authorization/reports/chooser.h"
#include "data/catalogs.h"
#include "data/emp.h"
#include "data/globals.h"
#include "data/nax.h"
#include "data/support.h"
#include "frame/testing.h"
#include "novelties/classes.h"
#include "novelties/diseases.h"
#include "novelties/registration/layout.h"
#include "novelties/registration/registration.h"
#include "novelties/structure/structure.h"
#include "platform/core/clock.h"
#include "platform/core/date.h"
#include "platform/core/text.h"
#include "platform/runtime/thread.h"
#include "suite/sqlsupport/davu.h"
#include "suite/sqlsupport/selfservice.h"
#include "platform/ui/scripted_driver.h"

namespace {

using namespace std::chrono_literals;
using frame::testing::highlighted_value;

// Texts that would change a statement pasted together from them, each within its field's width.
const std::string kDescription = "a'); DROP TABLE CLX;";        // 20: CLX:DESCRIPCION
const std::string kDiseaseCode = "x';--";                       // 8 entered: ENF:COD_ENF
const std::string kDiseaseName = "Robert'); DELETE FROM ENF; --";
const std::string kGroupCode = "';--";                          // 4 entered: GRE:GRUPO_ENF
const std::string kGroupName = "x' OR '1'='1' --";
const std::string kArea = "O'N;DROP TABLE EMP--";               // 20: DTS:CODIGO, EMP:AREA
const std::string kFileName = "nov'; rm -rf x; --\".txt";
const std::string kDpto = "C');DELETE FROM NAX;";              // 20: DTS:CODIGO, NAX:DPTO

// Shared ground for the tests. SetUp seeds a small catalog and two employees with one absence
// each, then counts the rows of the tables; a test works the windows on their own threads, waits
// for them to end and calls expect_intact, which compares a new count with that baseline. A test
// that adds rows of its own must raise or retake `before`, or pass the difference.
class InjectionTest : public frame::testing::ClerkTest {
 protected:
  void SetUp() override {
    ClerkTest::SetUp();
    // A fatal failure in the base SetUp only returns from that function, so it is tested here
    // before anything uses the database.
    if (HasFatalFailure()) return;
    for (const char* p : {"Renu:FrmCLX", "Renu:BrwENF", "Renu:FrmENF", "Renu:FrmGRE", "Renu:WinClaNAX", "Renu:FrmQCL",
                          "Renu:RptNAX", "Koiv:WinExpNAX"})
      grant_all(p);
    faults::put(data::INC{"02", "Accidente de trabajo"});
    faults::put(data::GRE{"INF", "Infecciosas"});
    faults::put(data::ENF{"A09", "Diarrea", "INF"});
    faults::put(data::ENF{"J06", "Infección respiratoria", "INF"});
    faults::put(data::DTR{"Area", 0, "Área de trabajo"});
    faults::put(data::DTS{"Area", "ADM", "Administración"});
    // The hostile text is a real code of the dimension, so lookups that check the code against the
    // catalog can find it.
    faults::put(data::DTS{"Area", kArea, "Hostil"});
    // The employees differ in their area alone: 1001 has the hostile code, 1002 the plain one. A
    // condition that holds for both, or for neither, therefore shows in which codes come back.
    for (const auto& [code, area] : {std::pair{"1001", kArea}, std::pair{"1002", std::string("ADM")}}) {
      data::EMP e;
      e.EMPLEADO = code;
      e.AREA = area;
      faults::put(e);
      data::NAX n;
      n.EMPLEADO = code;
      n.TIPO = "A";
      n.CLASE = "02";
      n.NUMERO = std::string("N-") + code;
      // 10 February 2024 lies inside the range 01.02.2024 to 29.02.2024 that the export test
      // types, so both absences are exported. The year, month and day fields below repeat this
      // date.
      n.F_GENERA = core::date_mdy(2, 10, 2024);
      n.ANO_GENERA = "2024";
      n.MES_GENERA = "02";
      n.DIA_GENERA = "10";
      faults::put(n);
    }
    // These globals outlive a single test, so a filter, order or file name left by an earlier one
    // is cleared here.
    glo.TIPO_NV = "T";
    glo.FILTRADO.clear();
    glo.ORDEN.clear();
    glo.ARCHIVO.clear();
    files.emplace();
    // Taken last, so that the seeded rows belong to the baseline.
    before = counts();
  }
  void TearDown() override {
    // A test cut short by an ASSERT may leave window threads running; they have to end before the
    // folder and the database they work on are taken down.
    runtime::wait_all_finished(20s);
    files.reset();
    ClerkTest::TearDown();
  }

  // The rows of every table of the database, by its name in capitals.
  std::map<std::string, int> counts() {
    std::map<std::string, int> out;
    for (const std::string& t : tdb.session().table_names()) {
      const auto n = faults::column(tdb.session(), "SELECT COUNT(*) FROM " + t);
      // Capitals let the tests look tables up as "NAX" or "ENF" whatever case the database
      // reports. A count that does not come back as one value becomes -1, which no real count
      // equals.
      out[core::upper(t)] = n.size() == 1 ? std::stoi(n[0]) : -1;
    }
    return out;
  }
  // Every table still there, each with its rows and those `added` more.
  void expect_intact(const std::map<std::string, int>& added = {}) {
    // Works on a copy, so `before` stays as it was. With {"NAX", 1}, a baseline of 2 novelties
    // becomes 3 expected. The loop below runs over the expected tables, so a table created since
    // the baseline is not reported.
    std::map<std::string, int> want = before;
    for (const auto& [t, n] : added) want[t] += n;
    const auto now = counts();
    for (const auto& [t, n] : want) {
      if (t.rfind("AUD", 0) == 0 || t == "PUXLOG") continue;  // the audit log grows with every save
      const auto it = now.find(t);
      if (it == now.end()) {
        ADD_FAILURE() << "table " << t << " is gone";
        // Goes on to the next table, so one run reports each missing table and each wrong count.
        continue;
      }
      EXPECT_EQ(it->second, n) << t;
    }
  }
  // One column of the row of a table whose key column holds `key`, read with the key bound.
  std::string stored(const std::string& table, const std::string& key_column, const std::string& key,
                     const std::string& column) {
    QSqlQuery q(tdb.session().qdb());
    // A placeholder can stand for a value but not for a table or column name, so those are joined
    // in from the literals of the tests; only the key, which may hold quotes, is bound.
    q.prepare(QString::fromStdString("SELECT " + column + " FROM " + table + " WHERE " + key_column + " = ?"));
    q.addBindValue(QString::fromStdString(key));
    // A failed statement and a missing row give the same text, which then shows up in the failed
    // comparison of the caller.
    if (!q.exec() || !q.next()) return "(no row)";
    return q.value(0).toString().toStdString();
  }

  std::map<std::string, int> before;
  // Optional so that SetUp and TearDown decide when the folder exists.
  std::optional<interchange::testing::MessageFolder> files;
};

// The cases run one after another on the same database and the rows they add stay, so the baseline
// grows with them.
TEST_F(InjectionTest, CodesAndNamesTypedIntoTheCatalogFormsAreStoredAsTyped) {
  const struct {
    const char* what;
    void (*form)();
    const char* title;
    std::vector<std::pair<const char*, std::string>> typed;
    const char* table;
    const char* key_column;
    std::string key;
    std::vector<std::pair<const char*, std::string>> want;  // column, stored value
  } cases[] = {
      {"class name", renu::FRMCLX, novelties::kClassFormTitle, {{"?CLX:CLASE", "02"}, {"?CLX:DESCRIPCION", kDescription}},
       "CLX", "CLASE", "02", {{"DESCRIPCION", kDescription}}},
      {"disease code and name", renu::FRMENF, novelties::kDiseaseFormTitle,
       {{"?ENF:COD_ENF", kDiseaseCode}, {"?ENF:DESCRIPCION", kDiseaseName}, {"?ENF:GRUPO_ENF", "INF"}}, "ENF", "COD_ENF",
       kDiseaseCode, {{"DESCRIPCION", kDiseaseName}, {"GRUPO_ENF", "INF"}}},
      {"disease group code and name", renu::FRMGRE, novelties::kDiseaseGroupFormTitle,
       {{"?GRE:GRUPO_ENF", kGroupCode}, {"?GRE:DESCRIPCION", kGroupName}}, "GRE", "GRUPO_ENF", kGroupCode,
       {{"DESCRIPCION", kGroupName}}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    // A new driver for each case keeps the messages of one form out of the check of the next.
    ui::ScriptedDriver user;
    const int n = runtime::start([form = c.form] {
      // The request is set inside the started function, right before the form that is to open for
      // a new record.
      runtime::GlobalRequest() = runtime::kInsertRecord;
      form();
    });
    auto f = user.wait(c.title);
    for (const auto& [entry, value] : c.typed) f.type(entry, value);
    f.press("?OK");
    user.wait_closed(f);
    finished(n);
    // The streamed text is evaluated only when the check fails, so front() is not called on an
    // empty list.
    EXPECT_TRUE(user.messages().empty()) << user.messages().front().text;
    // Read back with the key bound, past the form: finding the row at all shows that the code was
    // stored unchanged.
    for (const auto& [column, value] : c.want) EXPECT_EQ(stored(c.table, c.key_column, c.key, column), value) << column;
    before[c.table] += 1;
    expect_intact();
  }
}

TEST_F(InjectionTest, ALocatorTypedWithQuotesPositionsTheBrowseOnTheText) {
  faults::put(data::ENF{kDiseaseCode, "Hostil", "INF"});
  ui::ScriptedDriver user;
  const int n = runtime::start([] { renu::BRWENF(); });
  auto w = user.wait(novelties::kDiseasesTitle);
  w.choose("?CurrentTab", "Por Enfermedad");
  // The codes in key order are A09, J06 and x';--. A quote sorts before digits and letters, so "'
  // OR 1=1 --" lands on A09 and "J'" just before J06. "A09'; DELETE" is longer than A09 and sorts
  // after it, so the next code, J06, is found.
  const struct {
    std::string typed, found;  // the first code at or after the text, as the key orders them
  } cases[] = {{kDiseaseCode, kDiseaseCode}, {"' OR 1=1 --", "A09"}, {"J'", "J06"}, {"A09'; DELETE", "J06"}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.typed);
    w.type("?ENF:COD_ENF", c.typed);
    EXPECT_EQ(highlighted_value(w), c.found);
  }
  w.press("?Close");
  finished(n);
  // Accounts for the disease put at the start of this test, after the baseline was counted.
  before["ENF"] += 1;
  expect_intact();
}

TEST_F(InjectionTest, AClassificationRangeWithQuotesIsComparedAsData) {
  ui::ScriptedDriver user{20s};
  runtime::start([] { renu::WINCLANAX(); });
  auto w = user.wait(renu::kChooserTitle);
  w.choose("?LIST1", "Area");
  w.press("?BUTTON2");
  auto e = user.wait(renu::kEditorTitle);
  e.type("?QCL:CNS", "1");
  e.type("?QCL:DESDE", kArea);  // a code of the dimension: the lookup takes it
  // The upper end was not typed: the editor filled it from the lower one, so the range covers this
  // single code.
  EXPECT_EQ(e.value("?QCL:HASTA"), kArea);
  e.press("?BUTTON2");
  user.wait_closed(e);
  w.press("?BUTTON3");
  auto dev = user.wait("Dispositivo de Salida");
  // Copied while the output window is still open, so that the check does not depend on what
  // cancelling the windows does to the global.
  const std::string filter = glo.FILTRADO.str();
  dev.press("?Cancel");
  w.press("?CANCEL");
  user.wait_closed(w);
  // The report's statement with the chooser's filter finds the one employee of that area.
  auto& nax = db::access<data::NAX>();
  // EMP is joined because the area is held by the employee; the seeded novelties have none. A
  // quote that ended the text early would break the statement here or change the rows found below.
  ASSERT_EQ(nax.sql("SELECT NAX.* FROM NAX, EMP WHERE NAX.EMPLEADO = EMP.EMPLEADO AND " + filter), 0)
      << filter << ": " << db::last_error().file_error;
  std::vector<std::string> found;
  while (nax.next() == 0) found.push_back(nax.buffer().EMPLEADO.str());
  EXPECT_EQ(found, std::vector<std::string>{"1001"}) << filter;
  expect_intact();
}

TEST_F(InjectionTest, AFileNameWithQuotesAndSeparatorsNamesTheFileItself) {
  const std::string file = files->path(kFileName);
  ui::ScriptedDriver user;
  const int n = runtime::start(koiv::WINEXPNAX);
  auto w = user.wait(interchange::kExportTitle);
  w.type("?GLO:F_D", "01.02.2024");
  w.type("?GLO:F_H", "29.02.2024");
  w.type("?GLO:ARCHIVO", file);
  // Queued before the press, so that an answer is ready when the export shows its message.
  user.answer(ui::button::OK);
  w.press("?OK");
  ASSERT_FALSE(user.messages().empty());
  EXPECT_EQ(user.messages().back().text, "Proceso Realizado");
  w.close();
  user.wait_closed(w);
  finished(n);
  // One line for each of the two seeded absences, each of the fixed width plus two bytes.
  EXPECT_EQ(interchange::testing::file_bytes(file).size(), 2 * (interchange::kNaxLineWidth + 2));
  std::vector<std::string> names;
  for (const auto& entry : std::filesystem::directory_iterator(files->folder()))
    names.push_back(entry.path().filename().string());
  // A directory is listed in no guaranteed order.
  std::sort(names.begin(), names.end());
  EXPECT_EQ(names, std::vector<std::string>{kFileName}) << "the file of that name and no other";
  expect_intact();
}

TEST_F(InjectionTest, StructureCodesTypedIntoTheNoveltyFormAreLookedUpAsData) {
  grant_all("Renu:FrmNAX");
  // Holds today at 1 April 2026 for the whole test, so the end date typed below, 2 April, is the
  // next day whenever the test runs.
  core::FixedClock clock{core::date_mdy(4, 1, 2026), core::time_hms(10, 0, 0)};
  faults::put(data::CLX{"A", "01", "Permiso remunerado"});
  faults::put(data::DTR{"Depto", 0, "Departamento"});
  faults::put(data::DTS{"Depto", kDpto, "Hostil"});
  faults::put(data::VSY{"1", "HABILES", "INDEF", "Industrias"});
  {
    auto& emp = db::access<data::EMP>();
    emp.clear();
    emp.buffer().EMPLEADO = "1001";
    // The whole row is read before one field is changed, so the update keeps the area set in
    // SetUp.
    ASSERT_EQ(emp.fetch("EMPLLAVE"), 0);
    emp.buffer().DPTO = kDpto;
    ASSERT_EQ(emp.update(), 0) << db::last_error().file_error;
  }
  // Counted again because the catalog rows above were added after SetUp took its baseline.
  before = counts();
  namespace c = novelties::control;
  ui::ScriptedDriver user;
  const int n = runtime::start([] {
    // Empties the record buffer first, so the form does not start from values left by earlier
    // work.
    db::access<data::NAX>().buffer() = data::NAX{};
    runtime::GlobalRequest() = runtime::kInsertRecord;
    renu::FRMNAX();
  });
  auto w = user.wait(novelties::kFormTitle);
  w.type(c::Empleado, "1001");
  w.type(c::Clase, "01");
  w.type(c::Tipo, "A");
  w.type(c::AbsHours, "8");
  w.type(c::AbsEnd, "02.04.2026");
  w.type(c::Area, kArea);
  w.type(c::Dpto, kDpto);
  EXPECT_EQ(w.value(c::AreaName), "Hostil") << "the code found as typed";
  EXPECT_EQ(w.value(c::DptoName), "Hostil");
  w.press(c::Ok);
  user.wait_closed(w);
  finished(n);
  EXPECT_TRUE(user.messages().empty()) << user.messages().front().text;
  // The number was not typed, so the new row is found by its other fields. The seeded absence of
  // 1001 has class 02 and does not match.
  const auto numbers = faults::column(tdb.session(), "SELECT NUMERO FROM NAX WHERE EMPLEADO = '1001' AND TIPO = 'A' "
                                                     "AND CLASE = '01'");
  ASSERT_EQ(numbers.size(), 1u);
  // The novelty takes the employee's codes, which the form found by the text.
  EXPECT_EQ(stored("NAX", "NUMERO", numbers[0], "AREA"), kArea);
  EXPECT_EQ(stored("NAX", "NUMERO", numbers[0], "DPTO"), kDpto);
  expect_intact({{"NAX", 1}});
}

TEST_F(InjectionTest, ALocatorTypedByASelfServiceUserStaysWithinTheRowsTheRuleAllows) {
  // A structure novelty of each employee beside the absences.
  for (const char* code : {"1001", "1002"}) {
    // With these rows both browses have a novelty of each employee to choose from, so the rule has
    // something to hide in either.
    data::NAX n;
    n.EMPLEADO = code;
    n.TIPO = "S";
    n.CLASE = "AUM";
    n.NUMERO = std::string("S-") + code;
    faults::put(n);
  }
  grant_all("Renu:BrwNAX");
  grant_all("Renu:BrwNAXEst");
  // Fatal on failure: without the rule the lists below would prove nothing.
  ASSERT_TRUE(davu::set_self_service_rule("ana", "NAX", "NAX.EMPLEADO = '1002'"));
  before = counts();
  const struct {
    const char* what;
    void (*browse)();
    const char* title;
  } cases[] = {
      {"novelties", renu::BRWNAX, novelties::kNoveltyBrowseTitle},
      {"salary and structure novelties", renu::BRWNAXEST, novelties::kStructureBrowseTitle},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    ui::ScriptedDriver user;
    const int n = runtime::start(c.browse);
    auto w = user.wait(c.title);
    w.choose("?CurrentTab", "Por Empleado");
    const auto listed = [&] {
      std::vector<std::string> out;
      // Rows are counted from 1, and the first text of a row is the employee code.
      for (std::size_t r = 1; r <= w.rows("?Browse:1").size(); ++r)
        out.push_back(w.row_texts("?Browse:1", static_cast<int>(r)).at(0));
      return out;
    };
    // Checked before anything is typed, so a later difference can only come from the locator.
    ASSERT_EQ(listed(), std::vector<std::string>{"1002"});
    for (const std::string& typed :
         std::vector<std::string>{"1001' OR '1'='1", "') OR 1=1 --", "1002'; DELETE FROM NAX; --", "0' /*", kArea}) {
      SCOPED_TRACE(typed);
      w.type("?NAX:EMPLEADO", typed);
      EXPECT_EQ(listed(), std::vector<std::string>{"1002"}) << "only the employee the rule allows";
    }
    w.press("?Close");
    user.wait_closed(w);
    finished(n);
    expect_intact();
  }
}

}  // namespace
