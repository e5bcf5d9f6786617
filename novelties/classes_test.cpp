// The novelty-class windows as the user drives them: the catalog browse and its form, the class
// checked against each type's master table, the lookups, the rights and the audit log, and the
// tree leaf that opens the browse.
#include "novelties/classes.h"

#include <gtest/gtest.h>

#include "frame/testing.h"

#include <atomic>
#include <chrono>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "data/catalogs.h"
#include "data/globals.h"
#include "data/tables.h"
#include "frame/field_rights.h"
#include "frame/lifecycle.h"
#include "frame/tree_menu.h"
#include "novelties/register.h"
#include "platform/db/testing.h"
#include "platform/runtime/thread.h"
#include "suite/help/biw.h"
#include "suite/security/pux28.h"
#include "suite/security/tables.h"
#include "suite/sqlsupport/selfservice.h"
#include "platform/ui/scripted_driver.h"

namespace {

using namespace std::chrono_literals;
using frame::testing::column_texts;
using frame::testing::highlighted_text;
using novelties::kClassBrowseTitle;
using novelties::kClassFormTitle;

const char* const kIncTitle = "Tipos de Incapacidad";
const char* const kAptTitle = "Tipos de Ausentismo";
const char* const kCptTitle = "Conceptos de Nómina";
const char* const kCmpTitle = "Clases de Préstamo";
const char* const kEmbTitle = "Clases de Embargo";
const char* const kAxtTitle = "Tipos de Auxilio";
const char* const kMasterTitles[] = {kIncTitle, kAptTitle, kCptTitle, kCmpTitle, kEmbTitle, kAxtTitle};

// What a procedure left for its caller, read once its thread has ended.
struct Result {
  std::atomic<int> response{-1};
  data::CLX row;  // the thread's CLX buffer afterwards
};

template <class R>
void put(const R& r) {
  auto& f = db::access<R>();
  f.buffer() = r;
  ASSERT_EQ(f.insert(), 0) << R::def().name;
}

class ClassesTest : public frame::testing::ClerkTest {
 protected:
  void SetUp() override {
    ClerkTest::SetUp();
    if (HasFatalFailure()) return;
    pux.PROCESO = "";
    pux.OCULTAARBOL = "";
    glo.BOTON = "";
    const pux28::Rights all{true, true, true, true, false};
    for (const char* n : {"Renu:BrwCLX", "Renu:FrmCLX", "Renu:BrwCLXV"}) grant(n, all);

    put(data::INC{"AB", "Tipo AB"});
    put(data::INC{"01", "Enfermedad general de origen común"});
    put(data::INC{"02", "Accidente de trabajo en misión"});
    put(data::APT{"01", "Permiso remunerado", "N"});
    put(data::APT{"02", "Permiso no remunerado", "S"});
    put(data::CPT{"HED", "Hora extra diurna"});
    put(data::CPT{"HEDF", "Hora extra diurna festiva"});
    put(data::CMP{"LIB", "Libre inversión", "S", 1.2, 0});
    put(data::CMP{"VIV", "Préstamo de vivienda", "S", 0.9, 0});
    put(data::EMB{"ALIM", "Cuota alimentaria"});
    put(data::EMB{"JUDI", "Embargo judicial"});
    put(data::AXT{"TRANSP", "Auxilio de transporte", "1", 162000});
    put(data::AXT{"OPTICO", "Auxilio óptico", "", 0});
    // In key order: A 01, H HED, I 01, V DINE, V DISF, X RARA, i 02.
    for (const auto& c : std::vector<data::CLX>{{"A", "01", "Permiso"},
                                                {"H", "HED", "Extra diurna"},
                                                {"I", "01", "Enfermedad"},
                                                {"V", "DISF", "Disfrute"},
                                                {"V", "DINE", "Dinero"},
                                                {"X", "RARA", "Otra letra"},
                                                {"i", "02", "Minuscula"}})
      put(c);
  }
  static std::optional<data::CLX> stored(const std::string& tipo, const std::string& clase) {
    auto& f = db::access<data::CLX>();
    f.clear();
    f.buffer().TIPO = tipo;
    f.buffer().CLASE = clase;
    if (f.fetch("CLXLLAVE") != 0) return std::nullopt;
    return f.buffer();
  }
  static int count_classes() {
    auto& f = db::access<data::CLX>();
    EXPECT_EQ(f.sql("SELECT * FROM CLX"), 0);
    int n = 0;
    while (f.next() == 0) ++n;
    return n;
  }
  // A procedure on a thread of its own with a request, over a primed CLX buffer (the stored row of
  // the key when it exists).
  static int start(void (*procedure)(), int request, std::shared_ptr<Result> out, std::string tipo = {},
                   std::string clase = {}) {
    return runtime::start([=] {
      auto& f = db::access<data::CLX>();
      f.clear();
      f.buffer().TIPO = tipo;
      f.buffer().CLASE = clase;
      if (!tipo.empty() && f.fetch("CLXLLAVE") != 0) {
        f.clear();
        f.buffer().TIPO = tipo;
        f.buffer().CLASE = clase;
      }
      runtime::GlobalRequest() = request;
      procedure();
      out->response = runtime::GlobalResponse();
      out->row = f.buffer();
    });
  }
  static bool any_master_open(const ui::ScriptedDriver& user) {
    for (const char* t : kMasterTitles)
      if (user.is_open(t)) return true;
    return false;
  }

};

TEST_F(ClassesTest, TypedClassIsCheckedInTheMasterTableOfItsType) {
  const struct {
    const char* entry;     // the type chosen in the drop list
    const char* typed;     // the class typed (after the description "Escrita")
    const char* browse;    // the master browse that opens, or nullptr
    const char* pick;      // the row chosen in it
    const char* letter;    // stored type
    const char* clase;     // stored class
    const char* descripcion;
  } cases[] = {
      // Found with the code cut to the master's width: stored as typed, the typed description kept.
      {"I - Incapacidad", "AB9", nullptr, nullptr, "I", "AB9", "Escrita"},
      {"A - Ausentismo", "02X", nullptr, nullptr, "A", "02X", "Escrita"},
      {"H - Horas Extras", "HEDFX", nullptr, nullptr, "H", "HEDFX", "Escrita"},
      {"P - Prestamos", "LIB", nullptr, nullptr, "P", "LIB", "Escrita"},
      {"E - Embargos", "JUDI", nullptr, nullptr, "E", "JUDI", "Escrita"},
      // Not found: the master's browse; the chosen row gives code and description (cut to 20).
      {"I - Incapacidad", "ZZ", kIncTitle, "02", "I", "02", "Accidente de trabajo"},
      {"A - Ausentismo", "9", kAptTitle, "02", "A", "02", "Permiso no remunerad"},
      {"H - Horas Extras", "HEN", kCptTitle, "HEDF", "H", "HEDF", "Hora extra diurna fe"},
      {"P - Prestamos", "CASA", kCmpTitle, "VIV", "P", "VIV", "Préstamo de vivienda"},
      {"E - Embargos", "OTRO", kEmbTitle, "ALIM", "E", "ALIM", "Cuota alimentaria"},
      // Allowances and the free-text types take any class without a test.
      {"U - Auxilios", "NOEXISTE", nullptr, nullptr, "U", "NOEXISTE", "Escrita"},
      {"V - Vacaciones", "LIBRE", nullptr, nullptr, "V", "LIBRE", "Escrita"},
      {"S - Salarios", "AUMENTO", nullptr, nullptr, "S", "AUMENTO", "Escrita"},
      {"C - Cambio de Estructura", "TRASLADO", nullptr, nullptr, "C", "TRASLADO", "Escrita"},
      {"N - Cesantias", "VIVIENDA", nullptr, nullptr, "N", "VIVIENDA", "Escrita"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.entry) + " / " + c.typed);
    ui::ScriptedDriver user;
    auto out = std::make_shared<Result>();
    const int n = start(renu::FRMCLX, runtime::kInsertRecord, out);
    auto f = user.wait(kClassFormTitle);
    f.choose("?CLX:TIPO", c.entry);
    f.type("?CLX:DESCRIPCION", "Escrita");
    f.type("?CLX:CLASE", c.typed);
    if (c.browse) {
      ASSERT_TRUE(user.is_open(c.browse));
      auto b = user.wait(c.browse);
      b.choose("?Browse:1", c.pick);
      b.press("?Select");
      user.wait_closed(b);
    } else {
      EXPECT_FALSE(any_master_open(user));
    }
    EXPECT_EQ(f.value("?CLX:CLASE"), c.clase);
    EXPECT_EQ(f.value("?CLX:DESCRIPCION"), c.descripcion);
    f.press("?OK");
    user.wait_closed(f);
    finished(n);
    EXPECT_EQ(out->response, runtime::kRequestCompleted);
    const auto row = stored(c.letter, c.clase);
    ASSERT_TRUE(row.has_value());
    EXPECT_EQ(row->DESCRIPCION, c.descripcion);
  }
}

TEST_F(ClassesTest, CancelledMasterBrowseKeepsTheCursorInTheClass) {
  ui::ScriptedDriver user;
  auto out = std::make_shared<Result>();
  const int n = start(renu::FRMCLX, runtime::kInsertRecord, out);
  auto f = user.wait(kClassFormTitle);
  f.focus("?CLX:DESCRIPCION");
  f.type("?CLX:CLASE", "ZZ");
  auto b = user.wait(kIncTitle);
  b.press("?Close");
  user.wait_closed(b);
  EXPECT_EQ(f.snapshot()->focus, "?CLX:CLASE");
  EXPECT_EQ(f.value("?CLX:DESCRIPCION"), "");
  // A code of the table is then taken without the browse.
  f.type("?CLX:CLASE", "02");
  EXPECT_FALSE(any_master_open(user));
  f.press("?OK");
  user.wait_closed(f);
  finished(n);
  EXPECT_EQ(out->response, runtime::kRequestCompleted);
  ASSERT_TRUE(stored("I", "02").has_value());
  EXPECT_FALSE(stored("I", "ZZ").has_value());
}

// "Aceptar" runs the class check again: a code that is not in the type's master table, left there
// after a cancelled browse or by a later change of type, is never stored; the form stays open with
// the cursor in the class. An allowance code is still taken as typed.
TEST_F(ClassesTest, AcceptChecksTheClassAgainAndNeverStoresAnUnknownCode) {
  const struct {
    const char* entry;     // the type chosen in the drop list
    const char* typed;     // the class typed
    const char* browse;    // the browse that opens when it is typed (nullptr: none)
    const char* later;     // the type chosen after the class was taken (nullptr: none)
    const char* on_accept; // the browse that opens on "Aceptar" (nullptr: stored)
  } cases[] = {
      {"I - Incapacidad", "ZZ", kIncTitle, nullptr, kIncTitle},
      {"A - Ausentismo", "ZZ", kAptTitle, nullptr, kAptTitle},
      {"H - Horas Extras", "ZZZZ", kCptTitle, nullptr, kCptTitle},
      {"P - Prestamos", "ZZZZ", kCmpTitle, nullptr, kCmpTitle},
      {"E - Embargos", "ZZZZ", kEmbTitle, nullptr, kEmbTitle},
      // An incapacity code, then the type changed to absences, where it is no code.
      {"I - Incapacidad", "AB", nullptr, "A - Ausentismo", kAptTitle},
      {"U - Auxilios", "NOEXISTE", nullptr, nullptr, nullptr},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.entry) + " / " + c.typed);
    ui::ScriptedDriver user;
    auto out = std::make_shared<Result>();
    const int n = start(renu::FRMCLX, runtime::kInsertRecord, out);
    auto f = user.wait(kClassFormTitle);
    f.choose("?CLX:TIPO", c.entry);
    f.type("?CLX:CLASE", c.typed);
    if (c.browse) {
      auto b = user.wait(c.browse);
      b.press("?Close");
      user.wait_closed(b);
    }
    if (c.later) f.choose("?CLX:TIPO", c.later);
    f.focus("?CLX:DESCRIPCION");
    f.press("?OK");
    if (!c.on_accept) {
      user.wait_closed(f);
      finished(n);
      EXPECT_EQ(out->response, runtime::kRequestCompleted);
      continue;
    }
    auto b = user.wait(c.on_accept);
    b.press("?Close");
    user.wait_closed(b);
    ASSERT_TRUE(user.is_open(kClassFormTitle)) << "stored with an unknown class";
    EXPECT_EQ(f.snapshot()->focus, "?CLX:CLASE");
    f.press("?Cancel");
    user.wait_closed(f);
    finished(n);
    EXPECT_EQ(out->response, runtime::kRequestCancelled);
  }
  EXPECT_FALSE(stored("I", "ZZ").has_value());
  EXPECT_FALSE(stored("A", "AB").has_value());
  EXPECT_FALSE(stored("E", "ZZZZ").has_value());
  EXPECT_TRUE(stored("U", "NOEXISTE").has_value());
  // A stored row whose code is no longer in its table: a change that leaves the class as it was
  // keeps it; a change of its type checks it.
  put(data::CLX{"I", "QQ", "Vieja"});
  for (const bool change_type : {false, true}) {
    SCOPED_TRACE(change_type ? "type changed" : "description changed");
    ui::ScriptedDriver user;
    auto out = std::make_shared<Result>();
    const int n = start(renu::FRMCLX, runtime::kChangeRecord, out, "I", "QQ");
    auto f = user.wait(kClassFormTitle);
    f.type("?CLX:DESCRIPCION", "Nueva");
    if (change_type) f.choose("?CLX:TIPO", "A - Ausentismo");
    f.press("?OK");
    if (change_type) {
      auto b = user.wait(kAptTitle);
      b.press("?Close");
      user.wait_closed(b);
      f.press("?Cancel");
    }
    user.wait_closed(f);
    finished(n);
    EXPECT_EQ(out->response, change_type ? runtime::kRequestCancelled : runtime::kRequestCompleted);
  }
  EXPECT_EQ(stored("I", "QQ")->DESCRIPCION, "Nueva");
  EXPECT_FALSE(stored("A", "QQ").has_value());
}

TEST_F(ClassesTest, TypeDropListStoresItsLetterAndShowsTheLookupButton) {
  ui::ScriptedDriver user;
  auto out = std::make_shared<Result>();
  const int n = start(renu::FRMCLX, runtime::kInsertRecord, out);
  auto f = user.wait(kClassFormTitle);
  // A new class starts as an incapacity, with the lookup button shown.
  EXPECT_EQ(f.value("?CLX:TIPO"), "I");
  EXPECT_EQ(f.text("?CLX:TIPO"), "I - Incapacidad");
  EXPECT_FALSE(f.hidden("?Button4"));
  EXPECT_EQ(f.control("?StatusBar").zones.at(1), "Insertando Clases de novedades de Nomina");
  const struct {
    const char* entry;
    const char* letter;
    bool button;
  } entries[] = {
      {"A - Ausentismo", "A", true}, {"V - Vacaciones", "V", false}, {"H - Horas Extras", "H", true},
      {"P - Prestamos", "P", true},  {"E - Embargos", "E", true},     {"C - Cambio de Estructura", "C", false},
      {"U - Auxilios", "U", true},   {"N - Cesantias", "N", false},   {"I - Incapacidad", "I", true},
      {"S - Salarios", "S", false},
  };
  for (const auto& e : entries) {
    SCOPED_TRACE(e.entry);
    f.choose("?CLX:TIPO", e.entry);
    EXPECT_EQ(f.value("?CLX:TIPO"), e.letter);
    EXPECT_EQ(f.hidden("?Button4"), !e.button);
  }
  f.type("?CLX:CLASE", "AJUSTE");
  f.press("?OK");
  user.wait_closed(f);
  finished(n);
  ASSERT_TRUE(stored("S", "AJUSTE").has_value());
}

TEST_F(ClassesTest, LookupButtonOverwritesTheDescriptionWithTheMasters) {
  const struct {
    const char* entry;
    const char* typed;        // class in the entry when the button is pressed
    const char* browse;
    const char* highlighted;  // where the browse opens: the typed class cut to the code's width
    const char* pick;
    const char* clase;
    const char* descripcion;
  } cases[] = {
      {"I - Incapacidad", "02X", kIncTitle, "02", "AB", "AB", "Tipo AB"},
      {"H - Horas Extras", "HED", kCptTitle, "HED", "HEDF", "HEDF", "Hora extra diurna fe"},
      // Allowance types, which a typed code does not check, are offered here.
      {"U - Auxilios", "OPTICO", kAxtTitle, "OPTICO", "TRANSP", "TRANSP", "Auxilio de transport"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.entry);
    ui::ScriptedDriver user;
    auto out = std::make_shared<Result>();
    const int n = start(renu::FRMCLX, runtime::kInsertRecord, out);
    auto f = user.wait(kClassFormTitle);
    f.choose("?CLX:TIPO", c.entry);
    f.type("?CLX:DESCRIPCION", "Escrita");
    // A typed existing code keeps the typed description (the allowance is not even read).
    f.type("?CLX:CLASE", c.typed);
    EXPECT_FALSE(any_master_open(user));
    EXPECT_EQ(f.value("?CLX:DESCRIPCION"), "Escrita");
    f.press("?Button4");
    auto b = user.wait(c.browse);
    EXPECT_EQ(highlighted_text(b, "?Browse:1", 0), c.highlighted);
    b.choose("?Browse:1", c.pick);
    b.press("?Select");
    user.wait_closed(b);
    EXPECT_EQ(f.value("?CLX:CLASE"), c.clase);
    EXPECT_EQ(f.value("?CLX:DESCRIPCION"), c.descripcion);
    f.press("?OK");
    user.wait_closed(f);
    finished(n);
    const auto row = stored(std::string(c.entry).substr(0, 1), c.clase);
    ASSERT_TRUE(row.has_value());
    EXPECT_EQ(row->DESCRIPCION, c.descripcion);
  }
}

TEST_F(ClassesTest, OtherLettersListBlankAndLeaveTheDropListUnpositioned) {
  {
    ui::ScriptedDriver user;
    auto out = std::make_shared<Result>();
    const int n = start(renu::BRWCLX, runtime::kNoRequest, out);
    auto b = user.wait(kClassBrowseTitle);
    EXPECT_TRUE(b.hidden("?Select:2"));
    const auto cols = b.control("?Browse:1").columns;
    ASSERT_EQ(cols.size(), 4u);
    EXPECT_EQ(cols[0].header, "Tipo de Novedad");
    EXPECT_EQ(cols[1].header, "Descripcion");
    EXPECT_EQ(cols[1].group, "Tipo de Novedad");
    EXPECT_EQ(cols[2].header, "Clase de Novedad");
    EXPECT_EQ(cols[3].header, "Descripción");
    EXPECT_EQ(column_texts(b, "?Browse:1", 0), (std::vector<std::string>{"A", "H", "I", "V", "V", "X", "i"}));
    EXPECT_EQ(column_texts(b, "?Browse:1", 1),
              (std::vector<std::string>{"Ausentismo", "Horas Extras", "Incapacidad", "Vacaciones", "Vacaciones", "",
                                        ""}));
    EXPECT_EQ(column_texts(b, "?Browse:1", 2), (std::vector<std::string>{"01", "HED", "01", "DINE", "DISF", "RARA", "02"}));
    b.press("?Close");
    user.wait_closed(b);
    finished(n);
    EXPECT_NE(out->response, runtime::kRequestCompleted);
  }
  const struct {
    const char* tipo;
    const char* clase;
    int selection;  // of the drop list: 0 = no entry chosen
    bool button;
  } rows[] = {{"X", "RARA", 0, true}, {"i", "02", 1, true}, {"V", "DISF", 3, false}};
  for (const auto& r : rows) {
    SCOPED_TRACE(r.tipo);
    ui::ScriptedDriver user;
    auto out = std::make_shared<Result>();
    const int n = start(renu::FRMCLX, runtime::kChangeRecord, out, r.tipo, r.clase);
    auto f = user.wait(kClassFormTitle);
    EXPECT_EQ(f.selection("?CLX:TIPO"), r.selection);
    EXPECT_EQ(f.hidden("?Button4"), !r.button);
    EXPECT_EQ(f.control("?StatusBar").zones.at(1), "Cambiando Clases de novedades de Nomina");
    // A letter without a master calls nothing from the lookup button.
    if (r.button && r.selection == 0) {
      f.press("?Button4");
      EXPECT_FALSE(any_master_open(user));
      EXPECT_EQ(f.value("?CLX:CLASE"), r.clase);
    }
    f.press("?Cancel");
    user.wait_closed(f);
    finished(n);
    EXPECT_EQ(out->response, runtime::kRequestCancelled);
  }
}

TEST_F(ClassesTest, BrowseInsertsChangesAndDeletesThroughTheForm) {
  ui::ScriptedDriver user;
  auto out = std::make_shared<Result>();
  const int n = start(renu::BRWCLX, runtime::kNoRequest, out);
  auto b = user.wait(kClassBrowseTitle);
  // Insert.
  b.press("?Insert:3");
  auto f = user.wait(kClassFormTitle);
  f.choose("?CLX:TIPO", "E - Embargos");
  f.type("?CLX:CLASE", "ALIM");
  f.type("?CLX:DESCRIPCION", "Alimentos");
  f.press("?OK");
  user.wait_closed(f);
  EXPECT_EQ(highlighted_text(b, "?Browse:1", 2), "ALIM");
  EXPECT_EQ(highlighted_text(b, "?Browse:1", 1), "Embargos");
  // Change of the highlighted row: the form opens on it.
  b.type("?CLX:TIPO", "H");
  EXPECT_EQ(highlighted_text(b, "?Browse:1", 2), "HED");
  b.press("?Change:3");
  f = user.wait(kClassFormTitle);
  EXPECT_EQ(f.value("?CLX:CLASE"), "HED");
  EXPECT_EQ(f.value("?CLX:TIPO"), "H");
  f.type("?CLX:DESCRIPCION", "Diurna cambiada");
  f.press("?OK");
  user.wait_closed(f);
  EXPECT_EQ(highlighted_text(b, "?Browse:1", 3), "Diurna cambiada");
  // Delete, confirmed.
  b.type("?CLX:TIPO", "X");
  b.press("?Delete:3");
  f = user.wait(kClassFormTitle);
  user.answer(ui::button::Yes);
  f.press("?OK");
  user.wait_closed(f);
  b.press("?Close");
  user.wait_closed(b);
  finished(n);
  ASSERT_TRUE(stored("E", "ALIM").has_value());
  EXPECT_EQ(stored("H", "HED")->DESCRIPCION, "Diurna cambiada");
  EXPECT_FALSE(stored("X", "RARA").has_value());
  EXPECT_EQ(count_classes(), 7);
}

TEST_F(ClassesTest, SelectModeLeavesTheChosenRowForTheCaller) {
  // As the class lookup of a novelty form: every type listed, opened on the primed key.
  {
    ui::ScriptedDriver user;
    auto out = std::make_shared<Result>();
    const int n = start(renu::BRWCLX, runtime::kSelectRecord, out, "H", "HED");
    auto b = user.wait(kClassBrowseTitle);
    EXPECT_FALSE(b.hidden("?Select:2"));
    EXPECT_EQ(highlighted_text(b, "?Browse:1", 0), "H");
    EXPECT_EQ(highlighted_text(b, "?Browse:1", 2), "HED");
    b.choose("?Browse:1", "DISF");
    b.press("?Select:2");
    user.wait_closed(b);
    finished(n);
    EXPECT_EQ(out->response, runtime::kRequestCompleted);
    EXPECT_EQ(out->row.TIPO, "V");
    EXPECT_EQ(out->row.CLASE, "DISF");
    EXPECT_EQ(out->row.DESCRIPCION, "Disfrute");
  }
  {
    ui::ScriptedDriver user;
    auto out = std::make_shared<Result>();
    const int n = start(renu::BRWCLX, runtime::kSelectRecord, out, "A", "01");
    auto b = user.wait(kClassBrowseTitle);
    b.press("?Close");
    user.wait_closed(b);
    finished(n);
    EXPECT_EQ(out->response, runtime::kRequestCancelled);
  }
  // The vacation classes' browse lists type "V" only.
  {
    ui::ScriptedDriver user;
    auto out = std::make_shared<Result>();
    const int n = start(renu::BRWCLXV, runtime::kSelectRecord, out);
    auto b = user.wait(kClassBrowseTitle);
    EXPECT_FALSE(b.hidden("?SELECT:2"));
    EXPECT_EQ(b.control("?BROWSE:1").tip, "Consultando ");
    EXPECT_EQ(b.control("?CLX:TIPO").tip, "TIPO DE NOVEDAD");
    EXPECT_EQ(column_texts(b, "?BROWSE:1", 1), (std::vector<std::string>{"Vacaciones", "Vacaciones"}));
    EXPECT_EQ(column_texts(b, "?BROWSE:1", 2), (std::vector<std::string>{"DINE", "DISF"}));
    b.choose("?BROWSE:1", "DINE");
    b.press("?SELECT:2");
    user.wait_closed(b);
    finished(n);
    EXPECT_EQ(out->response, runtime::kRequestCompleted);
    EXPECT_EQ(out->row.TIPO, "V");
    EXPECT_EQ(out->row.CLASE, "DINE");
  }
}

TEST_F(ClassesTest, UserWithoutRightsOnlyViews) {
  // Allowed to open the browse and the form, but with none of insert, change, delete, view-only.
  grant("Renu:BrwCLX", {true, false, false, false, false});
  ui::ScriptedDriver user;
  auto out = std::make_shared<Result>();
  const int n = start(renu::BRWCLX, runtime::kNoRequest, out);
  auto b = user.wait(kClassBrowseTitle);
  for (const char* c : {"?Insert:3", "?Change:3", "?Delete:3"}) EXPECT_FALSE(b.hidden(c)) << c;
  b.choose("?Browse:1", "HED");
  b.press("?Change:3");
  auto f = user.wait(kClassFormTitle);
  EXPECT_EQ(f.control("?StatusBar").zones.at(1), "View Record");
  EXPECT_TRUE(f.control("?CLX:CLASE").read_only);
  EXPECT_TRUE(f.control("?CLX:DESCRIPCION").read_only);
  // The lookup of a form in view mode opens nothing.
  f.press("?Button4");
  EXPECT_FALSE(any_master_open(user));
  f.press("?OK");
  user.wait_closed(f);
  b.press("?Close");
  user.wait_closed(b);
  finished(n);
  EXPECT_EQ(stored("H", "HED")->DESCRIPCION, "Extra diurna");
}

TEST_F(ClassesTest, RightsThatHideTheLookupButtonOutlastTheType) {
  ASSERT_TRUE(pux28::set_control_right("KOVI", "Renu:FrmCLX", "?Button4", "CAP", {true, false, false}));
  ui::ScriptedDriver user;
  auto out = std::make_shared<Result>();
  const int n = start(renu::FRMCLX, runtime::kInsertRecord, out);
  auto f = user.wait(kClassFormTitle);
  EXPECT_TRUE(f.hidden("?Button4"));
  f.choose("?CLX:TIPO", "V - Vacaciones");
  f.choose("?CLX:TIPO", "P - Prestamos");
  EXPECT_TRUE(f.hidden("?Button4"));
  f.press("?Cancel");
  user.wait_closed(f);
  finished(n);
}

TEST_F(ClassesTest, AuditLogOfCompletedChanges) {
  ASSERT_TRUE(pux28::set_table_settings("CLX", {"AUD-CLX", false, false, false}));
  auto entries = [] { return frame::testing::audit_entries("AUD-CLX", "CLX"); };
  const struct {
    const char* what;
    int request;
    const char *tipo, *clase;  // the row the form opens on (insert: the new row)
    const char* description;   // typed; nullptr: nothing typed
    bool ok;
    std::vector<int> actions;
  } cases[] = {
      {"insert", 1, "A", "02", "Sin sueldo", true, {9, 1}},
      {"change", 2, "H", "HED", "Diurna cambiada", true, {9, 2}},
      {"change that alters nothing", 2, "I", "01", nullptr, true, {}},
      {"cancelled change", 2, "V", "DISF", "No", false, {}},
      {"delete", 3, "X", "RARA", nullptr, true, {9, 3}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    ASSERT_TRUE(tdb.session().exec("DELETE FROM PUXLOG"));
    const std::string before = c.request == 1 ? frame::blank_image() : frame::record_image(*stored(c.tipo, c.clase));
    ui::ScriptedDriver user;
    auto out = std::make_shared<Result>();
    const int n = c.request == 1 ? start(renu::FRMCLX, c.request, out)
                                 : start(renu::FRMCLX, c.request, out, c.tipo, c.clase);
    auto f = user.wait(kClassFormTitle);
    if (c.request == 1) {
      f.choose("?CLX:TIPO", "A - Ausentismo");
      f.type("?CLX:CLASE", c.clase);
    }
    if (c.description) f.type("?CLX:DESCRIPCION", c.description);
    if (c.request == 3) user.answer(ui::button::Yes);
    f.press(c.ok ? "?OK" : "?Cancel");
    user.wait_closed(f);
    finished(n);
    const std::vector<frame::testing::AuditEntry> got = entries();
    ASSERT_EQ(got.size(), c.actions.size());
    if (got.empty()) continue;
    EXPECT_EQ(got[0].action, 9);
    EXPECT_EQ(got[0].image, before);
    EXPECT_EQ(got[1].action, c.actions[1]);
    const std::string after = c.request == 3 ? before : frame::record_image(*stored(c.tipo, c.clase));
    EXPECT_EQ(got[1].image, after);
    if (c.description) {
      EXPECT_NE(got[1].image.find(c.description), std::string::npos);
    }
  }
}

TEST_F(ClassesTest, TreeLeafOpensTheBrowseOnAThreadOfItsOwn) {
  grant("Kovim:TreeApp", {true, true, true, true, false});
  novelties::register_procedures();
  ui::ScriptedDriver user;
  const int tree = runtime::start(kovim::TREEAPP);
  auto t = user.wait("");
  t.press("?BUTTON7");  // expand all
  int row = 0;
  for (std::size_t r = 1; r <= t.rows("?LIST1").size() && !row; ++r)
    if (t.row_texts("?LIST1", static_cast<int>(r))[0] == "Clase de Novedades") row = static_cast<int>(r);
  ASSERT_GT(row, 0);
  t.activate("?LIST1", row);
  auto b = user.wait(kClassBrowseTitle);
  EXPECT_NE(b.snapshot()->thread, t.snapshot()->thread);
  EXPECT_EQ(column_texts(b, "?Browse:1", 2).size(), 7u);
  EXPECT_FALSE(b.hidden("?Insert:3"));
  EXPECT_TRUE(b.hidden("?Select:2"));
  b.press("?Close");
  user.wait_closed(b);
  t.close();
  user.wait_closed(t);
  ASSERT_TRUE(runtime::wait_finished(tree, 20s));
}

}  // namespace
