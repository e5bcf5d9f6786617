// The salary, structure and severance form as a clerk uses it: the tab and the required fields of
// each type, the default date, the employee's current salary and structure code, the code lookups
// of each dimension, the wrong type, the retired employee, the save (number, creation fields, the
// fields of the type, the pending state) and the browse's insert, change and delete through it.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "data/catalogs.h"
#include "data/emp.h"
#include "data/globals.h"
#include "data/history.h"
#include "data/nax.h"
#include "data/support.h"
#include "frame/testing.h"
#include "novelties/classes.h"
#include "novelties/registration/layout.h"
#include "novelties/structure/structure.h"
#include "platform/core/clock.h"
#include "platform/core/date.h"
#include "platform/runtime/thread.h"
#include "suite/security/pux28.h"
#include "platform/ui/engines/form.h"
#include "platform/ui/scripted_driver.h"

namespace {

using namespace std::chrono_literals;
using Texts = std::vector<std::string>;

using frame::testing::put;

std::int32_t d(int m, int day) { return core::date_mdy(m, day, 2026); }
const std::int32_t kToday = d(4, 1);
const char* const kTitle = "Registro de Novedades de Nomina";
const char* const kRetired = "El empleado esta retirado - revise";

struct Result {
  int response = -1;
};

std::vector<data::NAX> stored() {
  auto& f = db::access<data::NAX>();
  EXPECT_EQ(f.sql("SELECT * FROM NAX ORDER BY NUMERO"), 0);
  std::vector<data::NAX> out;
  while (f.next() == 0) out.push_back(f.buffer());
  return out;
}

class StructureFormTest : public frame::testing::ClerkTest {
 protected:
  void SetUp() override {
    ClerkTest::SetUp();
    if (HasFatalFailure()) return;
    for (const char* r : {"Renu:FrmNAXEst", "Renu:BrwNAXEst", "Renu:BrwCLX"}) grant_all(r);
    glo.CIAUSR = "CIA01";
    data::EMP e;
    e.EMPLEADO = "1001";
    e.APELLIDO = "GARCIA";
    e.NOMBRE = "MARIA";
    e.TIPO_NOM = "MEN";
    e.CLASE_NOM = "ADM";
    e.DPTO = "CONT";
    e.AREA = "ADM";
    e.CCOSTO = "C100";
    e.CNSHSL = 2;
    put(e);
    e = {};
    e.EMPLEADO = "1002";  // no consecutive on the employee: the latest row by date
    e.APELLIDO = "RUIZ";
    e.NOMBRE = "PEDRO";
    put(e);
    e.EMPLEADO = "1003";  // no salary history at all; retired
    e.APELLIDO = "LOPEZ";
    e.NOMBRE = "ANA";
    e.ESTADO = "X";
    put(e);
    put(data::HSL{1, "1001", d(1, 1), 2500000});
    put(data::HSL{2, "1001", d(3, 1), 3000000});
    put(data::HSL{3, "1001", d(3, 15), 9999999});  // a later row that is not the current one
    put(data::HSL{4, "1002", d(1, 1), 1800000});
    put(data::HSL{5, "1002", d(2, 1), 1900000});
    put(data::CLX{"C", "TRASLADO", "Traslado de área"});
    put(data::CLX{"S", "AUMENTO", "Aumento salarial"});
    put(data::CLX{"N", "VIVIENDA", "Anticipo vivienda"});
    put(data::CLX{"A", "01", "Permiso remunerado"});
    put(data::TMT{"01", "Mérito"});
    put(data::TMT{"02", "Reestructuración"});
    put(data::TRC{"CIA01", "Area"});
    put(data::TRC{"CIA01", "Depto"});
    put(data::TRC{"CIA01", "Producto"});
    put(data::TRC{"CIA01", "CCOSTO"});
    put(data::TRC{"CIA02", "Ccosto"});
    put(data::DTR{"Area", 1, "Área"});  // codes per company
    put(data::DTR{"Depto", 0, "Departamento"});
    put(data::DTS{"Depto", "CONT", "Contabilidad"});
    put(data::DTS{"Depto", "VENT", "Ventas"});
    put(data::DTS{"Area", "OPE", "Operaciones (de ninguna compañía)"});
    put(data::DTX{"Area", "ADM", "CIA01", "Administración"});
    put(data::DTX{"Area", "GER", "CIA01", "Gerencia"});
    put(data::DTX{"Area", "PLA", "CIA02", "Planta"});
  }
  int open(int request, std::shared_ptr<Result> out, data::NAX start = {}) {
    return runtime::start([=] {
      db::access<data::NAX>().buffer() = start;
      runtime::GlobalRequest() = request;
      renu::FRMNAXEST();
      out->response = runtime::GlobalResponse();
    });
  }
  // A new novelty: the form opened for an insert, with the employee typed and the class chosen
  // when given.
  struct Opened {
    int thread;
    ui::ScriptedWindow w;
    std::shared_ptr<Result> out;
  };
  Opened insert(ui::ScriptedDriver& user, const char* employee = nullptr, const char* clase = nullptr) {
    auto out = std::make_shared<Result>();
    const int t = open(runtime::kInsertRecord, out);
    auto w = user.wait(kTitle);
    if (employee) w.type("?NAX:EMPLEADO", employee);
    if (clase) choose_class(user, w, clase);
    return {t, w, out};
  }
  // The row of a lookup's list that holds `cell`, chosen with its select button.
  static void pick_row(ui::ScriptedDriver& user, const char* title, const char* cell, const char* select = "?Select") {
    auto list = user.wait(title);
    list.choose("?Browse:1", cell);
    list.press(select);
    user.wait_closed(list);
    user.settle();
  }
  // A class chosen through the class button: the novelty takes its type and class.
  static void choose_class(ui::ScriptedDriver& user, ui::ScriptedWindow& w, const char* clase) {
    w.press("?CallLookup:2");
    pick_row(user, novelties::kClassBrowseTitle, clase, "?Select:2");
  }
  void finish(ui::ScriptedDriver& user, ui::ScriptedWindow& w, int thread) {
    if (w.is_open()) {
      w.press("?Cancel");
      user.wait_closed(w);
    }
    ASSERT_TRUE(runtime::wait_finished(thread, 20s));
  }
  static std::vector<std::string> texts(const ui::ScriptedDriver& user) {
    std::vector<std::string> t;
    for (const auto& m : user.messages()) t.push_back(m.text);
    return t;
  }
  core::FixedClock clock_{kToday, core::time_hms(10, 0, 0)};
};

TEST_F(StructureFormTest, EachTypeShowsItsTabItsFieldsAndWhatIsRequired) {
  struct Case {
    const char* clase;
    bool structure_tab, severance_tab, dimension, salaries;
    bool motive_required, dimension_required, new_code_required, severance_date_required;
    const char* message;
  } cases[] = {
      {"TRASLADO", true, false, true, false, true, true, true, false, nullptr},
      {"AUMENTO", true, false, false, true, true, false, false, false, nullptr},
      {"VIVIENDA", false, true, false, false, false, false, false, true, nullptr},
      {"01", false, false, false, false, false, false, false, false, "Tipo de Novedad incorrecto para esta Ventana"},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.clase);
    ui::ScriptedDriver user;
    auto out = std::make_shared<Result>();
    const int t = open(runtime::kInsertRecord, out);
    if (k.message) user.answer(ui::button::OK);
    auto w = user.wait(kTitle);
    EXPECT_TRUE(w.hidden("?Tab:2"));  // no tab before a type and a class are known
    EXPECT_TRUE(w.hidden("?Tab:3"));
    w.type("?NAX:EMPLEADO", "1001");
    EXPECT_EQ(w.value("?GLO:NMBEMP"), "GARCIA MARIA");
    choose_class(user, w, k.clase);
    EXPECT_EQ(w.hidden("?Tab:2"), !k.structure_tab);
    EXPECT_EQ(w.hidden("?Tab:3"), !k.severance_tab);
    EXPECT_EQ(w.hidden("?NAX:INDICE"), !k.dimension);
    EXPECT_EQ(w.hidden("?Button4:3"), !k.dimension);
    EXPECT_EQ(w.hidden("?NAX:CODIGO_D"), !k.dimension);
    EXPECT_EQ(w.hidden("?NAX:CODIGO_H"), !k.dimension);
    EXPECT_EQ(w.hidden("?Button10"), !k.dimension);
    // The other two buttons of the structure tab act on the dimension and the current code: they
    // go with them, and a salary change shows no button beside nothing.
    EXPECT_EQ(w.hidden("?Button9"), !k.dimension);
    EXPECT_EQ(w.hidden("?Button11"), !k.dimension);
    EXPECT_EQ(w.hidden("?NAX:SALARIO_A"), !k.salaries);
    EXPECT_EQ(w.hidden("?NAX:SALARIO_N:Prompt"), !k.salaries);
    // Always there on the structure tab: the date and the motive.
    for (const char* c : {"?NAX:F1", "?NAX:COD_MOTIVO", "?Calendar"}) EXPECT_FALSE(w.hidden(c)) << c;
    EXPECT_EQ(w.required("?NAX:COD_MOTIVO"), k.motive_required);
    EXPECT_EQ(w.required("?NAX:INDICE"), k.dimension_required);
    EXPECT_EQ(w.required("?NAX:CODIGO_H"), k.new_code_required);
    EXPECT_EQ(w.required("?NAX:F1:2"), k.severance_date_required);
    if (k.message) {
      ASSERT_EQ(user.messages().size(), 1u);
      EXPECT_EQ(user.messages()[0].text, k.message);
      EXPECT_EQ(user.messages()[0].caption, "Adevertencia");
      EXPECT_EQ(user.messages()[0].icon, ui::Icon::Information);
      EXPECT_EQ(w.value("?NAX:F1"), "0");  // no default date for another type
    } else {
      EXPECT_TRUE(user.messages().empty());
      // Chosen through the class button, any of the three types, "N" too, takes today's date.
      EXPECT_EQ(w.text(k.severance_tab ? "?NAX:F1:2" : "?NAX:F1"), "01.04.2026");
    }
    finish(user, w, t);
  }
}

TEST_F(StructureFormTest, ASalaryChangeShowsTheEmployeesCurrentSalary) {
  struct Case {
    const char* employee;
    const char* salary;
  } cases[] = {
      {"1001", "3000000"},  // the row the employee's consecutive names, not the latest
      {"1002", "1900000"},  // no consecutive: the latest row by date
      {"1003", "0"},        // no row: 0, no message but the retirement warning
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.employee);
    ui::ScriptedDriver user;
    user.answer(ui::button::OK);
    auto [t, w, out] = insert(user, k.employee, "AUMENTO");
    EXPECT_EQ(std::stod(w.value("?NAX:SALARIO_A")), std::stod(k.salary));
    // The motive accepted fetches it again (the employee changed meanwhile here).
    w.type("?NAX:EMPLEADO", "1002");
    w.type("?NAX:COD_MOTIVO", "01");
    EXPECT_EQ(std::stod(w.value("?NAX:SALARIO_A")), 1900000.0);
    finish(user, w, t);
  }
}

TEST_F(StructureFormTest, AStructureChangeShowsTheEmployeesCurrentCode) {
  struct Case {
    const char* dimension;
    const char* current;  // after the dimension was accepted
  } cases[] = {
      {"Depto", "CONT"},
      {"depto", "CONT"},       // not a dimension of the company as typed: picked from its list
      {"CCOSTO", "C100"},      // a dimension of the company in capitals: the field of "Ccosto"
      {"Area", "ADM"},
      {"Producto", "CONT"},    // no employee field: the code keeps what "Depto" gave it
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.dimension);
    ui::ScriptedDriver user;
    auto [t, w, out] = insert(user, "1001", "TRASLADO");
    if (std::string(k.dimension) == "Producto") w.type("?NAX:INDICE", "Depto");
    if (std::string(k.dimension) == "depto") {
      // Not a dimension of the user's company as typed: chosen from the company's list instead.
      w.type("?NAX:INDICE", k.dimension);
      const char* const title = "Estructuras Administrativas de la Compañía";
      EXPECT_EQ(frame::testing::column_texts(user.wait(title)), (Texts{"Area", "CCOSTO", "Depto", "Producto"}));
      pick_row(user, title, "Depto");
      EXPECT_EQ(w.value("?NAX:INDICE"), "Depto");
    } else {
      w.type("?NAX:INDICE", k.dimension);
    }
    EXPECT_EQ(w.value("?NAX:CODIGO_D"), k.current);
    finish(user, w, t);
  }
}

TEST_F(StructureFormTest, CodesAreLookedUpInTheTableOfTheirDimension) {
  struct Case {
    const char* dimension;
    const char* typed;
    const char* list_title;  // nullptr: the code is found and taken at once
    Texts listed;
    const char* chosen;
  } cases[] = {
      {"Depto", "VENT", nullptr, {}, "VENT"},
      {"Depto", "ZZZ", "Códigos de Estructura", {"CONT", "VENT"}, "CONT"},
      {"Area", "GER", nullptr, {}, "GER"},
      // Per company: only the user's company's codes, not those shared nor another company's.
      {"Area", "OPE", "Códigos de Estructura por Compañía", {"ADM", "GER"}, "GER"},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(std::string(k.dimension) + " " + k.typed);
    ui::ScriptedDriver user;
    auto [t, w, out] = insert(user, "1001", "TRASLADO");
    w.type("?NAX:INDICE", k.dimension);
    w.type("?NAX:CODIGO_H", k.typed);
    if (k.list_title) {
      EXPECT_EQ(frame::testing::column_texts(user.wait(k.list_title)), k.listed);
      pick_row(user, k.list_title, k.chosen);
    }
    EXPECT_EQ(w.value("?NAX:CODIGO_H"), k.chosen);
    finish(user, w, t);
  }
}

TEST_F(StructureFormTest, RequiredFieldsStopTheSaveAndNothingIsStored) {
  struct Case {
    const char* clase;
    const char* left_blank;
    const char* message;
  } cases[] = {
      {"TRASLADO", "?NAX:INDICE", "Estructura Administrativa"},
      {"TRASLADO", "?NAX:CODIGO_H", "Nuevo"},
      {"AUMENTO", "?NAX:COD_MOTIVO", "Motivo"},
      // A severance advance keeps no default: without its date it cannot be saved.
      {"VIVIENDA", "?NAX:F1:2", "Fecha Inicial"},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.left_blank);
    ui::ScriptedDriver user;
    auto [t, w, out] = insert(user, "1001", k.clase);
    const std::string c = k.clase;
    if (c == "TRASLADO") {
      w.type("?NAX:COD_MOTIVO", "02");
      if (std::string(k.left_blank) == "?NAX:CODIGO_H") w.type("?NAX:INDICE", "Depto");
    } else if (c == "AUMENTO") {
      w.type("?NAX:SALARIO_N", "3300000");
    } else {
      w.type("?NAX:F1:2", "");
      w.type("?NAX:LEXPEDICION", "Compra de vivienda");
    }
    user.answer(ui::button::OK);
    w.press("?OK");
    ASSERT_FALSE(user.messages().empty());
    EXPECT_NE(user.messages().back().text.find(k.message), std::string::npos) << user.messages().back().text;
    EXPECT_TRUE(w.is_open());
    EXPECT_TRUE(stored().empty());
    finish(user, w, t);
  }
}

TEST_F(StructureFormTest, TheSaveNumbersTheNoveltyAndKeepsOnlyTheFieldsOfItsType) {
  struct Case {
    const char* clase;
    bool typed_type;  // the type typed (its classes offered) instead of the class button
  } cases[] = {{"AUMENTO", true}, {"TRASLADO", true}, {"VIVIENDA", false}};
  for (const Case& k : cases) {
    SCOPED_TRACE(k.clase);
    db::access<data::NAX>().sql("DELETE FROM NAX");
    ui::ScriptedDriver user;
    auto out = std::make_shared<Result>();
    const int t = open(runtime::kInsertRecord, out);
    auto w = user.wait(kTitle);
    w.type("?NAX:EMPLEADO", "1001");
    const std::string c = k.clase;
    if (k.typed_type) {
      w.type("?NAX:TIPO", c == "AUMENTO" ? "S" : "C");
      pick_row(user, novelties::kClassBrowseTitle, k.clase, "?Select:2");
      EXPECT_EQ(w.value("?NAX:F1"), "0");  // typed: no date until the save
    } else {
      choose_class(user, w, k.clase);
    }
    if (c == "AUMENTO") {
      w.type("?NAX:COD_MOTIVO", "01");
      w.type("?NAX:SALARIO_N", "3300000");
    } else if (c == "TRASLADO") {
      w.type("?NAX:COD_MOTIVO", "02");
      w.type("?NAX:INDICE", "Depto");
      w.type("?NAX:CODIGO_H", "VENT");
    } else {
      w.type("?NAX:F1:2", "15.03.2026");
      w.type("?NAX:LEXPEDICION", "Compra de vivienda");
    }
    w.press("?OK");
    user.wait_closed(w);
    ASSERT_TRUE(runtime::wait_finished(t, 20s));
    EXPECT_EQ(out->response, runtime::kRequestCompleted);
    const auto rows = stored();
    ASSERT_EQ(rows.size(), 1u);
    const data::NAX& n = rows[0];
    // Today and the clock; a number handed out before moves on to the next hundredth.
    EXPECT_EQ(n.NUMERO.str().substr(0, 13), data::novelty_number(kToday, core::time_hms(10, 0, 0)).substr(0, 13));
    EXPECT_EQ(n.EMPLEADO.str(), "1001");
    EXPECT_EQ(n.CLASE.str(), k.clase);
    EXPECT_EQ(n.F_GENERA, kToday);
    EXPECT_EQ(n.ANO_GENERA.str() + n.MES_GENERA.str() + n.DIA_GENERA.str(), "20260401");
    EXPECT_EQ(n.ESTADO_APROB.str(), "");
    EXPECT_EQ(n.HORAS, 0);
    EXPECT_EQ(n.TIPO_NOM.str(), "");  // no copy of the employee's payroll and structure
    EXPECT_EQ(n.DPTO.str(), "");
    if (c == "AUMENTO") {
      EXPECT_EQ(n.F1, kToday);  // today, at the save
      EXPECT_EQ(n.COD_MOTIVO.str(), "01");
      EXPECT_EQ(n.SALARIO_A, 3000000);
      EXPECT_EQ(n.SALARIO_N, 3300000);
      EXPECT_EQ(n.LEXPEDICION.str(), "");
    } else if (c == "TRASLADO") {
      EXPECT_EQ(n.F1, kToday);
      EXPECT_EQ(n.INDICE.str() + ":" + n.CODIGO_D.str() + ">" + n.CODIGO_H.str(), "Depto:CONT>VENT");
      EXPECT_EQ(n.SALARIO_A, 0);
    } else {
      EXPECT_EQ(n.F1, d(3, 15));
      EXPECT_EQ(n.LEXPEDICION.str(), "Compra de vivienda");
      EXPECT_EQ(n.COD_MOTIVO.str(), "");
    }
  }
}

TEST_F(StructureFormTest, AnotherTypeWarnsAndIsStoredWithTheMotiveAndSalaries) {
  ui::ScriptedDriver user;
  auto [t, w, out] = insert(user, "1001", "AUMENTO");
  w.type("?NAX:COD_MOTIVO", "01");
  w.type("?NAX:SALARIO_N", "3300000");
  // A typed letter of another type: the message, and the tabs stay as they were.
  user.answer(ui::button::OK);
  w.type("?NAX:TIPO", "A");
  pick_row(user, novelties::kClassBrowseTitle, "01", "?Select:2");
  EXPECT_EQ(texts(user), (Texts{"Tipo de Novedad incorrecto para esta Ventana"}));
  EXPECT_FALSE(w.hidden("?Tab:2"));
  EXPECT_FALSE(w.hidden("?NAX:SALARIO_N"));
  w.press("?OK");
  user.wait_closed(w);
  ASSERT_TRUE(runtime::wait_finished(t, 20s));
  const auto rows = stored();
  ASSERT_EQ(rows.size(), 1u);
  EXPECT_EQ(rows[0].TIPO.str() + "/" + rows[0].CLASE.str(), "A/01");
  EXPECT_EQ(rows[0].COD_MOTIVO.str(), "01");
  EXPECT_EQ(rows[0].SALARIO_N, 3300000);
}

// A typed type letter with no class of its own blank: the class list opens on the first class
// of that type, whatever the types around it.
TEST_F(StructureFormTest, ATypedTypeOpensTheClassListOnThatType) {
  put(data::CLX{"V", "ANTICIPADA", "Vacaciones anticipadas"});
  put(data::CLX{"V", "NORMAL", "Vacaciones normales"});
  put(data::CLX{"U", "TRANSPORTE", "Auxilio de transporte"});
  put(data::CLX{"S", "BASICO", "Salario básico"});
  struct Case {
    const char* typed;
    const char* first_class;
  };
  for (const Case& k : {Case{"V", "ANTICIPADA"}, Case{"S", "AUMENTO"}, Case{"s", "AUMENTO"}}) {
    SCOPED_TRACE(k.typed);
    ui::ScriptedDriver user;
    auto [t, w, out] = insert(user, "1001");
    w.type("?NAX:TIPO", k.typed);
    auto list = user.wait(novelties::kClassBrowseTitle);
    const int row = list.selection("?Browse:1");
    ASSERT_GT(row, 0);
    const auto cells = list.row_texts("?Browse:1", row);
    ASSERT_GE(cells.size(), 3u);
    EXPECT_EQ(cells[0], core::upper(k.typed));
    EXPECT_EQ(cells[2], k.first_class);
    list.press("?Close");
    user.wait_closed(list);
    user.settle();
    finish(user, w, t);
  }
}

TEST_F(StructureFormTest, ARetiredEmployeeIsOnlyAWarning) {
  ui::ScriptedDriver user;
  user.answer(ui::button::OK);
  auto out = std::make_shared<Result>();
  const int t = open(runtime::kInsertRecord, out);
  auto w = user.wait(kTitle);
  w.type("?NAX:EMPLEADO", "1003");
  ASSERT_EQ(user.messages().size(), 1u);
  EXPECT_EQ(user.messages()[0].text, kRetired);
  EXPECT_EQ(user.messages()[0].caption, "");
  EXPECT_EQ(user.messages()[0].icon, ui::Icon::Information);
  choose_class(user, w, "VIVIENDA");
  w.type("?NAX:LEXPEDICION", "Estudio");
  w.press("?OK");
  user.wait_closed(w);
  ASSERT_TRUE(runtime::wait_finished(t, 20s));
  EXPECT_EQ(stored().size(), 1u);
}

TEST_F(StructureFormTest, AnEmployeeOrDimensionNotFoundAndNotPickedKeepsTheFocus) {
  struct Case {
    const char* control;
    const char* value;
    const char* list_title;
  } cases[] = {
      {"?NAX:EMPLEADO", "9999", "Empleados"},
      {"?NAX:COD_MOTIVO", "77", "Motivos de Cambio"},
      {"?NAX:INDICE", "Ccosto", "Estructuras Administrativas de la Compañía"},  // another company's
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.control);
    ui::ScriptedDriver user;
    auto out = std::make_shared<Result>();
    const int t = open(runtime::kInsertRecord, out);
    auto w = user.wait(kTitle);
    if (std::string(k.control) != "?NAX:EMPLEADO") {
      w.type("?NAX:EMPLEADO", "1001");
      choose_class(user, w, "TRASLADO");
    }
    w.type(k.control, k.value);
    auto list = user.wait(k.list_title);
    list.press("?Close");
    user.wait_closed(list);
    user.settle();
    EXPECT_EQ(w.snapshot()->focus, k.control);
    finish(user, w, t);
  }
}

TEST_F(StructureFormTest, FieldRightsHoldOverTheTypeAndTheSaveIsAudited) {
  ASSERT_TRUE(pux28::set_table_settings("NAX", {"AUD-NAX", true, true, false}));
  ASSERT_TRUE(pux28::set_field_right("NAX", "?NAX:SALARIO_N", "CAP", {"", false, false, false, true, false}));
  ASSERT_TRUE(pux28::set_field_right("NAX", "?NAX:SALARIO_A", "CAP", {"Salario Hoy :", false, false, false, false, false}));
  ui::ScriptedDriver user;
  auto [t, w, out] = insert(user, "1001", "AUMENTO");
  // The type shows the salaries, but never the one the user's rights hid.
  EXPECT_FALSE(w.hidden("?NAX:SALARIO_A"));
  EXPECT_EQ(w.text("?NAX:SALARIO_A:Prompt"), "Salario Hoy :");
  EXPECT_TRUE(w.hidden("?NAX:SALARIO_N"));
  w.type("?NAX:COD_MOTIVO", "01");
  w.press("?OK");
  user.wait_closed(w);
  ASSERT_TRUE(runtime::wait_finished(t, 20s));
  const auto entries = frame::testing::audit_entries("AUD-NAX", "NAX");
  ASSERT_EQ(entries.size(), 2u);
  EXPECT_EQ(entries[0].action, 9);
  EXPECT_EQ(entries[1].action, 1);
  const auto rows = stored();
  ASSERT_EQ(rows.size(), 1u);
  EXPECT_EQ(entries[1].image.substr(0, 20), db::record_image(rows[0]).substr(0, 20));
}

// ---- Through the browse ------------------------------------------------------------------------

class StructureBrowseFormTest : public StructureFormTest {
 protected:
  static std::vector<std::string> row_of(const ui::ScriptedWindow& w, const std::string& employee) {
    for (std::size_t r = 1; r <= w.rows("?Browse:1").size(); ++r) {
      auto t = w.row_texts("?Browse:1", static_cast<int>(r));
      if (t.at(0) == employee) return t;
    }
    return {};
  }
};

TEST_F(StructureBrowseFormTest, InsertChangeAndDeleteFromTheBrowse) {
  data::NAX approved;
  approved.NUMERO = "20260301360001";
  approved.EMPLEADO = "1002";
  approved.TIPO = "S";
  approved.CLASE = "AUMENTO";
  approved.F1 = d(3, 1);
  approved.COD_MOTIVO = "01";
  approved.SALARIO_A = 1900000;
  approved.SALARIO_N = 2000000;
  approved.ESTADO_APROB = "1";
  approved.F_APROBACION = d(3, 2);
  approved.NROCTROL = "202600000007";
  approved.F_CTROL = d(3, 3);
  data::stamp_creation(approved, d(3, 1));
  put(approved);

  ui::ScriptedDriver user;
  const int t = runtime::start([] { renu::BRWNAXEST(); });
  auto b = user.wait(novelties::kStructureBrowseTitle);
  EXPECT_EQ(row_of(b, "1002").at(11), "1-Aprobado");

  // Change of the approved salary change: pending again, its creation fields kept.
  b.choose("?Browse:1", "1002");
  b.press("?Change:3");
  auto w = user.wait(kTitle);
  EXPECT_EQ(w.value("?GLO:NMBEMP"), "RUIZ PEDRO");
  EXPECT_EQ(w.value("?GLO:DSCNMN"), "Aumento salarial");
  EXPECT_FALSE(w.hidden("?NAX:SALARIO_N"));
  w.type("?NAX:SALARIO_N", "2100000");
  w.press("?OK");
  user.wait_closed(w);
  user.settle();
  {
    const auto rows = stored();
    ASSERT_EQ(rows.size(), 1u);
    EXPECT_EQ(rows[0].SALARIO_N, 2100000);
    EXPECT_EQ(rows[0].ESTADO_APROB.str(), "");
    EXPECT_EQ(rows[0].F_APROBACION, 0);
    EXPECT_EQ(rows[0].NROCTROL.str(), "");
    EXPECT_EQ(rows[0].F_CTROL, 0);
    EXPECT_EQ(rows[0].F_GENERA, d(3, 1));
    EXPECT_EQ(rows[0].NUMERO.str(), "20260301360001");
  }
  EXPECT_EQ(row_of(b, "1002").at(11), "");

  // Insert, with a class typed by hand that no class row has: stored as typed, no description.
  b.press("?Insert:3");
  w = user.wait(kTitle);
  w.type("?NAX:EMPLEADO", "1001");
  choose_class(user, w, "VIVIENDA");
  w.type("?NAX:CLASE", "MANUAL");
  w.type("?NAX:LEXPEDICION", "Calamidad");
  w.press("?OK");
  user.wait_closed(w);
  user.settle();
  const auto inserted = row_of(b, "1001");
  ASSERT_FALSE(inserted.empty());
  EXPECT_EQ(inserted.at(1), "GARCIA MARIA");
  EXPECT_EQ(inserted.at(2), "");
  EXPECT_EQ(inserted.at(3), "01.04.2026");
  EXPECT_EQ(inserted.at(13), "N");
  EXPECT_EQ(stored().size(), 2u);

  // Delete: asked first, then gone.
  b.choose("?Browse:1", "1002");
  b.press("?Delete:3");
  w = user.wait(kTitle);
  user.answer(ui::button::Yes);
  w.press("?OK");
  user.wait_closed(w);
  user.settle();
  EXPECT_EQ(user.messages().back().text, ui::kDeleteQuestion);
  const auto left = stored();
  ASSERT_EQ(left.size(), 1u);
  EXPECT_EQ(left[0].EMPLEADO.str(), "1001");
  EXPECT_TRUE(row_of(b, "1002").empty());

  b.press("?Close");
  user.wait_closed(b);
  ASSERT_TRUE(runtime::wait_finished(t, 20s));
}

}  // namespace
