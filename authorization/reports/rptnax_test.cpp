// RENU:RPTNAX over a fixture of generated novelties: which rows print, their texts, the groups of
// the break key with their counts, the overall count, and the statement.
#include "authorization/reports/rptnax.h"
#include "authorization/reports/report_frame.h"

#include <gtest/gtest.h>

#include <functional>

#include <QFile>
#include <QTemporaryDir>
#include <algorithm>
#include <map>

#include "authorization/reports/chooser.h"
#include "data/catalogs.h"
#include "data/emp.h"
#include "data/globals.h"
#include "data/nax.h"
#include "data/support.h"
#include "authorization/reports/testing.h"
#include "frame/testing.h"
#include "platform/core/date.h"
#include "platform/gui/testing.h"
#include "platform/report/testing.h"
#include "platform/report/wmf.h"
#include "suite/security/output.h"
#include "suite/sqlsupport/selfservice.h"
#include "platform/ui/scripted_driver.h"

namespace {

using namespace std::chrono_literals;

using reports::testing::insert;

using reports::testing::d;
using reports::testing::employee;
using reports::testing::generated;

using report::testing::lines;

// Fixture for the scripted and the desktop tests. SetUp stores seven novelties, of which four
// print with type "T" and the March dates: numbers 1, 2, 5 and 6. The other three each fail for a
// different reason, so changing one of these rows shifts the counts that several tests expect.
class RptnaxTest : public frame::testing::ClerkTest {
 protected:
  void SetUp() override {
    ClerkTest::SetUp();
    grant_all("Renu:RptNAX");
    insert(data::VSV{"Rpt:Logo", "Logo de los informes", "Alfanumerica", ""});
    insert(data::DTR{"Area", 0, ""});
    insert(data::DTS{"Area", "ADM", "Administración"});
    insert(data::DTS{"Area", "OPE", "Operaciones"});
    insert(employee("1001", "GARCIA LOPEZ", "MARIA FERNANDA", "ADM"));
    insert(employee("1002", "RODRIGUEZ PEREZ", "JUAN CARLOS", "OPE"));
    insert(data::CLX{"A", "01", "Permiso remunerado"});
    insert(data::CLX{"I", "01", "Enfermedad general"});
    insert(data::CLX{"P", "LIB", "Libre inversión"});
    insert(generated("1", "1001", "A", "01", d(1, 3), d(5, 3), "202600000001"));
    insert(generated("2", "1002", "I", "01", d(2, 3), d(10, 3), "202600000002"));
    insert(generated("3", "1001", "V", "DISF", d(20, 3), d(2, 4), "202600000003"));  // April
    // Shares type, class and employee with novelty 1 but has no decision, control number or
    // generation date. If it were let through, the case for type "a" below would count two rows
    // instead of one.
    data::NAX pending = generated("4", "1001", "A", "01", d(3, 3), 0, "");
    pending.ESTADO_APROB = "";
    insert(pending);
    insert(generated("5", "1002", "P", "LIB", d(4, 3), d(12, 3), "202600000005"));
    insert(generated("6", "1001", "H", "XXX", d(6, 3), d(15, 3), "202600000006"));  // no such class
    insert(generated("7", "9999", "A", "01", d(6, 3), d(15, 3), "202600000007"));   // no such employee
    // The defaults ask for every type in March 2026 with no condition, order or break
    // classification. Tests change only what they examine.
    glo.TIPO_NV = "T";
    glo.F_D = d(1, 3);
    glo.F_H = d(31, 3);
    glo.FILTRADO.clear();
    glo.ORDEN.clear();
    glo.QCL.free();
    glo.EMPRESA = "Industrias Andinas S.A.S.";
    pux.DESTINO = "";
    // The page copies and the "Archivo" file go under this base, inside a temporary directory that
    // belongs to the one test, so runs of different tests cannot read each other's files.
    base = (dir.path() + "/rptnax").toStdString();
  }

  // Runs the report to "MetaFile" and returns its pages read back from the page copies (none when
  // nothing printed); `destination` may name another.
  std::vector<report::Page> run(const std::string& destination = "MetaFile",
                                std::function<void()> report = [] { renu::RPTNAX(); }) {
    // The report runs on its own thread while the test's thread plays the user. Both the device
    // window and the later dialogs have to be answered from here, or the report would wait for
    // them.
    const int th = runtime::start(std::move(report));
    auto w = user.wait("Dispositivo de Salida");
    w.choose("?PUX:DESTINO", destination);
    w.type("?PUX:TMPFILE", base);
    w.press("?OK");
    // The deadline keeps a report that does not end from hanging the test. Each wait of 20 ms also
    // paces the polling for dialogs.
    const auto until = std::chrono::steady_clock::now() + 20s;
    while (!runtime::wait_finished(th, 20ms) && std::chrono::steady_clock::now() < until)
      if (auto dlg = user.waiting_dialog()) {
        if (dlg->kind == ui::DialogKind::Preview) previews.push_back(*dlg);
        ui::DialogAnswer a;
        // A preview is closed with Cancel and any other dialog is accepted with OK. The pages can
        // still be read afterwards, because they come from the page copies on disk and not from
        // the preview.
        a.button = dlg->kind == ui::DialogKind::Preview ? ui::button::Cancel : ui::button::OK;
        user.answer(a);
      }
    std::vector<report::Page> pages;
    // Pages are numbered from 1 and reading stops at the first one that cannot be read. Each copy
    // is removed once read, since a test may run the report several times on the same base: a
    // later run that prints nothing would otherwise return the earlier pages.
    for (int n = 1;; ++n) {
      auto p = report::read_wmf(base + report::page_number(n) + ".wmf");
      if (!p) break;
      pages.push_back(*p);
      QFile::remove(QString::fromStdString(base + report::page_number(n) + ".wmf"));
    }
    return pages;
  }
  // Picks out the novelty rows by the employee code that starts them, which drops titles, group
  // headers and counts. Code 9999 is included on purpose, so that a novelty without an employee
  // would show up and fail the comparison.
  static std::vector<std::string> details(const std::vector<report::Page>& pages) {
    std::vector<std::string> out;
    for (const auto& p : pages)
      for (const auto& l : lines(p))
        if (l.rfind("1001|", 0) == 0 || l.rfind("1002|", 0) == 0 || l.rfind("9999|", 0) == 0) out.push_back(l);
    return out;
  }
  // Compares whole lines, not parts of them: "EMP:Area" is not found through
  // "EMP:Area|ADM|Administración".
  static bool has(const std::vector<report::Page>& pages, const std::string& line) {
    for (const auto& p : pages)
      for (const auto& l : lines(p))
        if (l == line) return true;
    return false;
  }

  ui::ScriptedDriver user{20s};
  QTemporaryDir dir;
  std::string base;
  std::vector<ui::DialogRequest> previews;
};

// Prints with the fixture's defaults and compares the full text of the rows, then the counts, the
// title and the number of previews.
TEST_F(RptnaxTest, GeneratedRowsOfTheTypeAndDatesWithTheirTexts) {
  const auto pages = run();
  ASSERT_EQ(pages.size(), 1u);
  std::vector<std::string> rows = details(pages);
  // With no order chosen the statement has no ORDER BY, so the rows may come in any sequence;
  // sorting makes the comparison independent of it.
  std::sort(rows.begin(), rows.end());
  // A blank text leaves no empty cell in the joined line. The loan therefore goes from the name
  // straight to its class text, and the overtime row from its type to the approval date.
  EXPECT_EQ(rows,
            (std::vector<std::string>{
                "1001|GARCIA LOPEZ MARIA FERNANDA|A - Ausencias|01 Permiso remunerado|01.03.2026|05.03.2026|202600000001",
                "1001|GARCIA LOPEZ MARIA FERNANDA|H - Horas Extras|06.03.2026|15.03.2026|202600000006",
                "1002|RODRIGUEZ PEREZ JUAN CARLOS|I - Incapacidades|01 Enfermedad general|02.03.2026|10.03.2026|202600000002",
                "1002|RODRIGUEZ PEREZ JUAN CARLOS|LIB Libre inversión|04.03.2026|12.03.2026|202600000005"}))
      << "a loan has no type text, a missing class a blank class text; the "
         "April generation, the pending novelty and the novelty whose employee is not on file are left out";
  EXPECT_TRUE(has(pages, "Nro de Novedades en General :|4"));
  // Without a break classification all rows form one group, whose footer shows no group value and
  // repeats the overall 4.
  EXPECT_TRUE(has(pages, "Nro de Novedades por:|4"));
  EXPECT_TRUE(has(pages, "Informe de Novedades a Nómina"));
  EXPECT_EQ(previews.size(), 1u);
}

// Covers the letter's case and the edges of the date range, one full run per case.
TEST_F(RptnaxTest, TypeLetterAndDateRange) {
  struct Case {
    const char* tipo;
    int f_d, f_h;
    std::size_t rows;
  };
  // "a" finds only novelty 1 and "t" means every type, as "T" does. "V" from 0 to 30 April reaches
  // the vacation generated on 2 April. The range 0 to 0 would match the pending novelty's date of
  // 0, yet it must not print. The range 11 to 12 March finds the loan generated on the 12th, so
  // the last day counts.
  const Case cases[] = {{"a", d(1, 3), d(31, 3), 1}, {"t", d(1, 3), d(31, 3), 4}, {"V", 0, d(30, 4), 1},
                        {"T", 0, 0, 0},              {"T", d(11, 3), d(12, 3), 1}};
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.tipo) + " " + std::to_string(c.f_d) + "-" + std::to_string(c.f_h));
    glo.TIPO_NV = c.tipo;
    glo.F_D = c.f_d;
    glo.F_H = c.f_h;
    EXPECT_EQ(details(run()).size(), c.rows);
  }
}

// Breaks on the area. ADM holds novelties 1 and 6 and OPE holds 2 and 5, so both footers show 2
// and the overall count stays 4.
TEST_F(RptnaxTest, GroupsOfTheChosenClassificationWithTheirCounts) {
  glo.QCL.free();
  reports::fill_queue(reports::novelty_classifications("T"));
  for (std::size_t i = 1; i <= glo.QCL.records(); ++i) {
    glo.QCL.get(i);
    if (glo.QCL.buffer.CLASIFICA == "Area") {
      // A priority of 1 and a range from ADM to OPE put the area in use, as a user would in the
      // chooser. The other entries keep what the fill gave them.
      glo.QCL.buffer.CNS = 1;
      glo.QCL.buffer.LLAVE_CNS = 1;
      glo.QCL.buffer.DESDE = "ADM";
      glo.QCL.buffer.HASTA = "OPE";
      glo.QCL.put();
    }
  }
  // Sorting waits until the loop is over, because the loop walks the queue by position. The filter
  // and the order are built after that, from the finished queue.
  glo.QCL.sort_descending();
  glo.FILTRADO = reports::classification_filter();
  glo.ORDEN = reports::classification_order();
  const auto pages = run();
  ASSERT_EQ(pages.size(), 1u);
  const std::vector<std::string> all = lines(pages[0]);
  // Gives the position of a line, or the size of the list when it is missing. The checks below
  // chain up to the last footer, which must lie within the list, so together they prove that all
  // four lines were found.
  auto at = [&](const std::string& l) { return std::find(all.begin(), all.end(), l) - all.begin(); };
  const auto adm = at("EMP:Area|ADM|Administración"), adm_total = at("Nro de Novedades por:|ADM|2");
  const auto ope = at("EMP:Area|OPE|Operaciones"), ope_total = at("Nro de Novedades por:|OPE|2");
  ASSERT_LT(adm, static_cast<long>(all.size()));
  ASSERT_LT(ope_total, static_cast<long>(all.size()));
  EXPECT_LT(adm, adm_total);
  EXPECT_LT(adm_total, ope) << "each footer closes its own group";
  EXPECT_LT(ope, ope_total);
  EXPECT_TRUE(has(pages, "Nro de Novedades en General :|4"));
  EXPECT_TRUE(has(pages, "EMP:Area")) << "the subtitle";
}

// The report's member prints what its request asks for, whatever the globals hold by then.
TEST_F(RptnaxTest, TheMemberPrintsWhatItsRequestAsks) {
  // The request asks for type "i" in March, while the globals ask for "A" in April with an area
  // that does not exist. Reading any of these from the globals would lose the one expected row,
  // novelty 2.
  reports::RptnaxRequest request;
  request.type = "i";
  request.from = d(1, 3);
  request.to = d(31, 3);
  glo.TIPO_NV = "A";
  glo.F_D = d(1, 4);
  glo.F_H = d(30, 4);
  glo.FILTRADO = "EMP.AREA >= 'ZZZ' AND EMP.AREA <= 'ZZZ'";
  // The request is captured by value, so the report's thread works on its own copy.
  const auto pages = run("MetaFile", [request] { reports::run(reports::rptnax_member(request)); });
  EXPECT_EQ(details(pages), (std::vector<std::string>{"1002|RODRIGUEZ PEREZ JUAN CARLOS|I - Incapacidades|01 Enfermedad "
                                                      "general|02.03.2026|10.03.2026|202600000002"}));
  glo.FILTRADO.clear();
}

// Checks the parts in sequence: the join with the employees, the chosen condition, the
// self-service rule and the order. The type and the dates do not appear, although the globals hold
// them.
TEST_F(RptnaxTest, TheStatement) {
  EXPECT_EQ(reports::rptnax_statement(reports::RptnaxRequest::from_globals()), " SELECT * FROM NAX,EMP  WHERE  NAX.EMPLEADO = EMP.EMPLEADO");
  glo.FILTRADO = "EMP.AREA >= 'ADM' AND EMP.AREA <= 'ADM'";
  glo.ORDEN = "EMP.AREA";
  EXPECT_EQ(reports::rptnax_statement(reports::RptnaxRequest::from_globals()),
            " SELECT * FROM NAX,EMP  WHERE  NAX.EMPLEADO = EMP.EMPLEADO AND EMP.AREA >= 'ADM' AND EMP.AREA <= 'ADM'"
            "  ORDER BY EMP.AREA");
  // The rule is added in parentheses, so an OR inside it could not widen the conditions before it.
  ASSERT_TRUE(davu::set_self_service_rule("ana", "NAX", "NAX.EMPLEADO = '1002'"));
  EXPECT_EQ(reports::rptnax_statement(reports::RptnaxRequest::from_globals()),
            " SELECT * FROM NAX,EMP  WHERE  NAX.EMPLEADO = EMP.EMPLEADO AND EMP.AREA >= 'ADM' AND EMP.AREA <= 'ADM'"
            " AND (NAX.EMPLEADO = '1002')  ORDER BY EMP.AREA");
  // Needed before the run at the end: the ADM condition together with a rule for employee 1002,
  // who is in OPE, would leave no rows instead of novelties 2 and 5.
  glo.FILTRADO.clear();
  glo.ORDEN.clear();
  // The statement of a request: its own condition and order, whatever the globals hold.
  reports::RptnaxRequest request;
  request.filter = "EMP.AREA >= 'OPE' AND EMP.AREA <= 'OPE'";
  request.order = "EMP.DPTO";
  EXPECT_EQ(reports::rptnax_statement(request),
            " SELECT * FROM NAX,EMP  WHERE  NAX.EMPLEADO = EMP.EMPLEADO AND EMP.AREA >= 'OPE' AND EMP.AREA <= 'OPE'"
            " AND (NAX.EMPLEADO = '1002')  ORDER BY EMP.DPTO");
  EXPECT_EQ(details(run()).size(), 2u) << "the user sees only the novelties the rule lets through";
}

TEST_F(RptnaxTest, ArchivoLeavesItsFileEmpty) {
  {
    // The inner block closes the file before the report starts, so the old text is on disk and an
    // empty file afterwards means the run replaced it.
    QFile old(QString::fromStdString(base + ".peq"));
    ASSERT_TRUE(old.open(QIODevice::WriteOnly));
    old.write("de antes\r\n");
  }
  run("Archivo");
  QFile peq(QString::fromStdString(base + ".peq"));
  ASSERT_TRUE(peq.exists());
  EXPECT_EQ(peq.size(), 0);
  EXPECT_FALSE(QFile::exists(QString::fromStdString(base + ".vub")));
}

// Takes back the right that SetUp granted. The helper still answers the device window, so the
// checks cover what follows its OK.
TEST_F(RptnaxTest, RefusedAccessPrintsNothing) {
  ASSERT_TRUE(pux28::revoke(pux28::Subject::User, "ana", "KOVI", "Renu:RptNAX"));
  EXPECT_TRUE(run().empty());
  EXPECT_TRUE(previews.empty());
  EXPECT_TRUE(user.messages().empty());
}

}  // namespace

// ---- The desktop front end ------------------------------------------------------------------

#include <QApplication>
#include <QDir>
#include <QLabel>
#include <QPushButton>

#include "authorization/reports/chooser.h"
#include "platform/gui/qt_driver.h"

namespace {

// The same fixture, shown by the desktop front end instead of the scripted user.
class RptnaxDesktopTest : public RptnaxTest {
 protected:
  // Nobody types a path in these tests, so the base is set directly. The desktop driver is created
  // last, after the scripted one that the base class holds.
  void SetUp() override {
    RptnaxTest::SetUp();
    glo.USUARIO = "ana";
    pux.TMPFILE = base;
    driver = std::make_unique<gui::QtDriver>();
  }
  // The report's threads must have ended before the driver goes, as they show their windows
  // through it. The driver is released before the base class is torn down.
  void TearDown() override {
    EXPECT_TRUE(gui::testing::until([] { return runtime::started_threads().empty(); }));
    driver.reset();
    RptnaxTest::TearDown();
  }
  std::unique_ptr<gui::QtDriver> driver;
};

// Accepts the device window as it opens and checks the preview of the single page, which is why
// "next" must be disabled.
TEST_F(RptnaxDesktopTest, PreviewPageOnTheDesktop) {
  runtime::start([] { renu::RPTNAX(); });
  QWidget* dev = nullptr;
  ASSERT_TRUE(gui::testing::until([&] { return (dev = driver->window("Dispositivo de Salida")) && dev->isVisible(); }));
  auto* ok = qobject_cast<QPushButton*>(driver->control(dev, "?OK"));
  ASSERT_NE(ok, nullptr);
  ok->click();
  QWidget* preview = nullptr;
  // The preview opens on the report's thread some time after the click, so the test polls for it;
  // the same holds for the windows in the next test.
  ASSERT_TRUE(gui::testing::until([&] {
    for (QWidget* w : driver->dialogs())
      if (w->objectName() == "preview" && w->isVisible()) preview = w;
    return preview != nullptr;
  }));
  auto* image = preview->findChild<QLabel*>("image");
  ASSERT_NE(image, nullptr);
  ASSERT_FALSE(image->pixmap().isNull()) << "the first page is shown";
  EXPECT_GT(image->pixmap().width(), 900) << "at a readable size";
  EXPECT_EQ(preview->findChild<QLabel*>("page")->text().toStdString(), "Página 1 de 1");
  EXPECT_FALSE(preview->findChild<QPushButton*>("next")->isEnabled());
  QDir().mkpath(KOVI_SCREENSHOTS);
  preview->resize(1100, 900);
  // Lets the new size take effect before the picture is taken.
  QApplication::processEvents();
  ASSERT_TRUE(preview->grab().save(QString(KOVI_SCREENSHOTS) + "/rptnax_preview.png"));
  // "Cerrar" prints nothing and ends the report.
  preview->findChild<QPushButton*>("close")->click();
  EXPECT_TRUE(gui::testing::until([] { return runtime::started_threads().empty(); }));
}

}  // namespace

namespace {

// Goes from the chooser through its message to the device window, then cancels both. No page is
// printed; TearDown waits for the threads to end.
TEST_F(RptnaxDesktopTest, ChooserAndDeviceDialogOnTheDesktop) {
  grant_all("Renu:WinClaNAX");
  runtime::start([] { renu::WINCLANAX(); });
  QWidget* chooser = nullptr;
  ASSERT_TRUE(gui::testing::until([&] { return (chooser = driver->window(renu::kChooserTitle)) && chooser->isVisible(); }));
  QDir().mkpath(KOVI_SCREENSHOTS);
  QApplication::processEvents();
  ASSERT_TRUE(chooser->grab().save(QString(KOVI_SCREENSHOTS) + "/winclanax.png"));
  qobject_cast<QPushButton*>(driver->control(chooser, "?BUTTON3"))->click();
  // Nothing chosen: the message first.
  QPushButton* ok = nullptr;
  ASSERT_TRUE(gui::testing::until([&] {
    for (QWidget* d : driver->dialogs())
      if (auto* b = d->findChild<QPushButton*>("OK")) ok = b;
    return ok != nullptr;
  }));
  ok->click();
  QWidget* dev = nullptr;
  ASSERT_TRUE(gui::testing::until([&] { return (dev = driver->window("Dispositivo de Salida")) && dev->isVisible(); }));
  QApplication::processEvents();
  ASSERT_TRUE(dev->grab().save(QString(KOVI_SCREENSHOTS) + "/output_device.png"));
  qobject_cast<QPushButton*>(driver->control(dev, "?Cancel"))->click();
  // The report runs on the chooser's thread, so the device window has to be gone before the
  // chooser is cancelled.
  ASSERT_TRUE(gui::testing::until([&] { return !driver->window("Dispositivo de Salida"); }));
  qobject_cast<QPushButton*>(driver->control(chooser, "?CANCEL"))->click();
}

}  // namespace
