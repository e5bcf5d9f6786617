// The salary, structure and severance form on the desktop front end (offscreen): a structure
// change opened for a change, its tab and fields as the clerk sees them, a code typed with real
// keys and the form accepted with a click; screenshots for a person to look at.
#include <gtest/gtest.h>

#include <QDir>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <chrono>

#include "data/catalogs.h"
#include "data/emp.h"
#include "data/globals.h"
#include "data/history.h"
#include "data/nax.h"
#include "frame/testing.h"
#include "novelties/classes.h"
#include "novelties/structure/structure.h"
#include "platform/gui/list_view.h"
#include "platform/core/date.h"
#include "platform/gui/qt_driver.h"
#include "platform/gui/testing.h"
#include "platform/runtime/thread.h"

namespace {

using gui::testing::until;

std::string screenshots() {
  QDir().mkpath(KOVI_SCREENSHOTS);
  return KOVI_SCREENSHOTS;
}

using frame::testing::put;

class StructureFormDesktop : public frame::testing::ClerkTest {
 protected:
  void SetUp() override {
    ClerkTest::SetUp();
    if (HasFatalFailure()) return;
    grant_all("Renu:FrmNAXEst");
    glo.CIAUSR = "CIA01";
    data::EMP e;
    e.EMPLEADO = "1001";
    e.APELLIDO = "GARCIA LOPEZ";
    e.NOMBRE = "MARIA FERNANDA";
    e.DPTO = "CONT";
    put(e);
    put(data::CLX{"C", "TRASLADO", "Traslado de área"});
    put(data::TMT{"02", "Reestructuración"});
    put(data::TRC{"CIA01", "Depto"});
    put(data::DTR{"Depto", 0, "Departamento"});
    put(data::DTS{"Depto", "CONT", "Contabilidad"});
    put(data::DTS{"Depto", "VENT", "Ventas"});
    data::NAX n;
    n.NUMERO = "202603013600001";
    n.EMPLEADO = "1001";
    n.TIPO = "C";
    n.CLASE = "TRASLADO";
    n.F1 = core::date_mdy(3, 1, 2026);
    n.COD_MOTIVO = "02";
    n.INDICE = "Depto";
    n.CODIGO_D = "CONT";
    n.CODIGO_H = "CONT";
    put(n);
  }
  // The form opened for a new novelty on its own thread; the window once it shows, or nullptr.
  static QWidget* open_new(gui::QtDriver& driver, int& thread) {
    thread = runtime::start([] {
      runtime::GlobalRequest() = runtime::kInsertRecord;
      renu::FRMNAXEST();
    });
    QWidget* w = nullptr;
    until([&] { return (w = driver.window("Registro de Novedades de Nomina")) != nullptr && w->isVisible(); });
    return w && w->isVisible() ? w : nullptr;
  }
};

TEST_F(StructureFormDesktop, AStructureChangeWithRealKeysAndClicks) {
  {
    gui::QtDriver driver;
    const int t = runtime::start([] {
      auto& f = db::access<data::NAX>();
      f.clear();
      f.buffer().NUMERO = "202603013600001";
      f.fetch("NAXLLAVE0");
      runtime::GlobalRequest() = runtime::kChangeRecord;
      renu::FRMNAXEST();
    });
    QWidget* w = nullptr;
    ASSERT_TRUE(until([&] { return (w = driver.window("Registro de Novedades de Nomina")) != nullptr && w->isVisible(); }));
    auto* name = qobject_cast<QLineEdit*>(driver.control(w, "?GLO:NMBEMP"));
    auto* code = qobject_cast<QLineEdit*>(driver.control(w, "?NAX:CODIGO_H"));
    auto* salary = driver.control(w, "?NAX:SALARIO_N");
    auto* ok = qobject_cast<QPushButton*>(driver.control(w, "?OK"));
    ASSERT_NE(name, nullptr);
    ASSERT_NE(code, nullptr);
    ASSERT_NE(ok, nullptr);
    ASSERT_TRUE(until([&] { return name->text() == "GARCIA LOPEZ MARIA FERNANDA"; }));
    EXPECT_TRUE(code->isVisible());
    EXPECT_TRUE(salary == nullptr || !salary->isVisible());  // a structure change has no salaries
    code->setFocus();
    code->selectAll();
    QTest::keyClicks(code, "VENT");
    QTest::keyClick(code, Qt::Key_Tab);
    ASSERT_TRUE(w->grab().save(QString::fromStdString(screenshots() + "/structure_form.png")));
    QTest::mouseClick(ok, Qt::LeftButton);
    ASSERT_TRUE(until([&] { return runtime::wait_finished(t, std::chrono::milliseconds(0)); }));
  }
  auto& f = db::access<data::NAX>();
  f.clear();
  f.buffer().NUMERO = "202603013600001";
  ASSERT_EQ(f.fetch("NAXLLAVE0"), 0);
  EXPECT_EQ(f.buffer().CODIGO_H, "VENT");
}

TEST_F(StructureFormDesktop, ANewNoveltyTakesTheEmployeeTyped) {
  gui::QtDriver driver;
  int t = 0;
  QWidget* w = open_new(driver, t);
  ASSERT_NE(w, nullptr);
  auto* employee = qobject_cast<QLineEdit*>(driver.control(w, "?NAX:EMPLEADO"));
  auto* name = qobject_cast<QLineEdit*>(driver.control(w, "?GLO:NMBEMP"));
  ASSERT_NE(employee, nullptr);
  // The clerk starts typing at the employee, not in the number that is only shown.
  // (The window's focus child: whether the window itself is active depends on the desktop.)
  ASSERT_TRUE(until([&] { return w->focusWidget() == employee; }));
  QTest::keyClicks(employee, "1001");
  QTest::keyClick(employee, Qt::Key_Tab);
  EXPECT_TRUE(until([&] { return name->text() == "GARCIA LOPEZ MARIA FERNANDA"; }));
  EXPECT_EQ(employee->text().toStdString(), "1001");
  ASSERT_TRUE(w->grab().save(QString::fromStdString(screenshots() + "/structure_form_new.png")));
  QTest::mouseClick(driver.control(w, "?Cancel"), Qt::LeftButton);
  ASSERT_TRUE(until([&] { return runtime::wait_finished(t, std::chrono::milliseconds(0)); }));
}

// A type typed in the form: the class list opens with that type's first class highlighted and in
// sight, although many classes of other types come before it.
TEST_F(StructureFormDesktop, ATypedTypeOpensTheClassListOnThatTypeInSight) {
  for (int i = 0; i < 40; ++i) put(data::CLX{"A", ("A" + std::to_string(100 + i)).c_str(), "Ausencia"});
  put(data::CLX{"S", "AUMENTO", "Aumento salarial"});
  put(data::CLX{"V", "NORMAL", "Vacaciones normales"});
  grant_all("Renu:BrwCLX");
  struct Case {
    const char* typed;
    const char* type;
    const char* first_class;
  };
  for (const Case& k : {Case{"V", "V", "NORMAL"}, Case{"S", "S", "AUMENTO"}, Case{"s", "S", "AUMENTO"}}) {
    SCOPED_TRACE(k.typed);
    gui::QtDriver driver;
    int t = 0;
    QWidget* w = open_new(driver, t);
    ASSERT_NE(w, nullptr);
    auto* type = qobject_cast<QLineEdit*>(driver.control(w, "?NAX:TIPO"));
    ASSERT_NE(type, nullptr);
    type->setFocus();
    QTest::keyClicks(type, k.typed);
    QTest::keyClick(type, Qt::Key_Tab);
    QWidget* b = nullptr;
    ASSERT_TRUE(until([&] { return (b = driver.window(novelties::kClassBrowseTitle)) != nullptr && b->isVisible(); }));
    gui::ListWidget* list = nullptr;
    ASSERT_TRUE(until([&] {
      list = dynamic_cast<gui::ListWidget*>(driver.control(b, "?Browse:1"));
      return list && list->currentItem() && list->currentItem()->text(0) == k.type;
    }));
    EXPECT_EQ(list->currentItem()->text(2).toStdString(), k.first_class);
    const QRect r = list->visualItemRect(list->currentItem());
    EXPECT_TRUE(list->viewport()->rect().contains(r.center())) << "the highlighted class is out of sight";
    QTest::mouseClick(driver.control(b, "?Close"), Qt::LeftButton);
    ASSERT_TRUE(until([&] { return driver.window(novelties::kClassBrowseTitle) == nullptr || !b->isVisible(); }));
    QTest::mouseClick(driver.control(w, "?Cancel"), Qt::LeftButton);
    ASSERT_TRUE(until([&] { return runtime::wait_finished(t, std::chrono::milliseconds(0)); }));
  }
}

}  // namespace
