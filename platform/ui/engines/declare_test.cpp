// The declaration layer over a small table, under a stand-in frame that records what the engines
// ask of it: what one field declaration makes, the rights' veto over visibility rules, refusal
// rules, lookups attached to a field, and mistakes that fail when the window is declared.
#include "platform/ui/engines/declare.h"

#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <vector>

#include "platform/db/testing.h"
#include "platform/runtime/thread.h"
#include "platform/ui/engines/select.h"
#include "platform/ui/scripted_driver.h"

namespace {

#define TDE_FIELDS(F)            \
  F(CODIGO, core::Text<8>)       \
  F(CLASE, core::Text<4>)        \
  F(NOMBRE, core::Text<30>)      \
  F(VALOR, std::int32_t)
KOVI_RECORD(TDE, TDE_FIELDS, KOVI_KEY(TDELLAVE, "CODIGO", true))

#define TCL_FIELDS(F)            \
  F(CLASE, core::Text<4>)        \
  F(NOMBRE, core::Text<30>)
KOVI_RECORD(TCL, TCL_FIELDS, KOVI_KEY(TCLLLAVE, "CLASE", true))

// One field of every kind, for the columns that read a member.
#define TKN_FIELDS(F)            \
  F(CODIGO, core::Text<8>)       \
  F(DIA, core::Date)             \
  F(HORA, core::Time)            \
  F(LARGO, std::int32_t)         \
  F(CORTO, std::int16_t)         \
  F(BYTE, std::uint8_t)          \
  F(REAL, double)                \
  F(OTRO, core::Text<8>)
KOVI_RECORD(TKN, TKN_FIELDS, KOVI_KEY(TKNLLAVE, "CODIGO", true))

// What the stand-in frame was asked.
struct FrameLog {
  std::string table;                       // of the field rights
  std::vector<ui::FieldRightsPass> passes;
  std::string audit_table;
  std::vector<std::string> audit_writes;   // "request/response" per write
  std::vector<std::string> hide_on_open;   // controls the "rights" hide after the window opens
};

class StandInFrame : public ui::Frame {
 public:
  StandInFrame(ui::Window& w, std::string_view name) : w_(w), name_(name) {}
  bool init() {
    request_ = runtime::GlobalRequest();
    runtime::GlobalRequest() = 0;
    return true;
  }
  int request() const override { return request_; }
  int run_request(int r) const override { return r; }
  void after_open() override {
    for (const auto& c : log()->hide_on_open) w_[c].hide();
  }
  bool take_event(const ui::Event&) override { return false; }
  void kill() override {}
  const std::string& rights_name() const override { return name_; }
  ui::UpdateButtons update_buttons() const override { return {"?Insert:3", "?Change:3", "?Delete:3"}; }
  ui::BrowseOffers browse_offers() const override { return {}; }
  bool apply_field_rights(ui::Window&, std::string_view table, const std::vector<ui::FieldRightsPass>& p) override {
    log()->table = table;
    log()->passes = p;
    return true;
  }
  std::unique_ptr<ui::AuditTrail> open_audit(std::string_view table, std::string) override {
    log()->audit_table = table;
    struct Trail : ui::AuditTrail {
      bool write(int request, int response, const std::string&) override {
        log()->audit_writes.push_back(std::to_string(request) + "/" + std::to_string(response));
        return true;
      }
    };
    return std::make_unique<Trail>();
  }
  ui::SelfServiceView self_service_view(std::string_view, bool) override { return {}; }

  static FrameLog*& log() {
    static FrameLog* l = nullptr;
    return l;
  }

 private:
  ui::Window& w_;
  std::string name_;
  int request_ = 0;
};

const char* const kForm = "Registro de Declaraciones";

int class_browse() {
  return ui::select_browse<TCL>("Clases", {ui::col(&TCL::CLASE, "Clase"), ui::col(&TCL::NOMBRE, "Nombre")}, "TCLLLAVE");
}

// The form under test: code (required), class with its lookup and button, name, value. The
// button shows only while the value is not 0; a value over 100 is refused; a rule of the form's
// own counts the times it ran.
int g_rules_run = 0;

void declared_form() {
  ui::FormWindow<TDE> f(kForm);
  f.tab("General");
  f.field(&TDE::CODIGO, "Código :").required().history();
  f.field(&TDE::CLASE, "Clase :").lookup(ui::lookup(&TCL::CLASE, "TCLLLAVE", [] { class_browse(); }), "?Buscar");
  f.field(&TDE::NOMBRE, "Nombre :", {.picture = "@s20", .entry = "?Nombre", .prompt = "?Prompt:Nombre"}).no_right();
  f.field(&TDE::VALOR, "Valor :", {.picture = "@n6"});
  f.shown_when("?Buscar", [&f] { return f.record().VALOR != 0; });
  f.refuse_when([&f] { return f.record().VALOR > 100; }, "El valor no puede pasar de 100", "?TDE:VALOR");
  f.rule([] {
    ++g_rules_run;
    return std::string();
  });
  f.run<StandInFrame>("DECL:FORM");
}

// A form of several sheets under one field shown twice: a General tab holding the code, a shown
// value and the sheet of the type tabs; on "Uno" a group with the value as a date and its calendar,
// and the class as an option group; on "Dos" the same value as a number with a button that
// doubles it; a further rights pass in which one name governs both value entries. The engine is
// one of the form's own, counting its stores; a code "NO" ends the form before it opens.
const char* const kSheets = "Registro en Hojas";
int g_stores = 0;

class CountingForm : public ui::Form<TDE> {
 public:
  using ui::Form<TDE>::Form;

 protected:
  int store(int request) override {
    ++g_stores;
    return ui::Form<TDE>::store(request);
  }
};

void sheets_form() {
  ui::FormWindow<TDE, CountingForm> f(kSheets);
  f.tab("General", "?Tab:General");
  f.field(&TDE::CODIGO, "Código :").history();
  f.display("?Clase:Texto", "@s20", [&f] { return "Clase " + std::string(core::clip(f.record().CLASE.str())); },
            "Clase elegida :");
  f.display("?Aviso", "@s20");
  f.sheet("?Sheet:Tipos");
  f.tab("Uno", "?Tab:Uno");
  f.group("?Group:Fecha", "Fecha");
  f.field(&TDE::VALOR, "Fecha :", {.picture = "@d6."}).calendar("?Calendar:Valor");
  f.end_group();
  f.option(&TDE::CLASE, "Clase", {{"Primera", "K1"}, {"Segunda", "K2"}});
  f.tab("Dos", "?Tab:Dos");
  f.field(&TDE::VALOR, "Valor :", {.picture = "@n8", .entry = "?tde:valor:2", .prompt = "?tde:valor:2:Prompt"})
      .button("?Button:Doble", "x2");
  f.on("?Button:Doble", [&f] {
    f.form()->update_record();
    f.record().VALOR *= 2;
    f["?Aviso"].set_value("doblado");
    f.refresh();
  });
  f.field("NOMBRE", "Nombre :").no_right().beside();  // by its name, as forms declared from tables do
  f.rule([] {
    if (core::clip(db::buf<TDE>().NOMBRE.str()) != "MAL") return std::string();
    ui::Dialogs::message("Nombre no admitido");
    return std::string("?TDE:NOMBRE");
  });
  f.rights_pass({{"?TDE:VALOR", {"?TDE:VALOR", "?tde:valor:2"}}, {"?TDE:CODIGO", {}, false}}, true, false);
  f.on_start([&f] {
    EXPECT_NE(f.engine(), nullptr);
    EXPECT_NE(f.frame(), nullptr);
    return core::clip(f.record().CODIGO.str()) != "NO";
  });
  f.run<StandInFrame>("DECL:SHEETS");
}

// A form with hooks: what then() saw of the class field and of the name, and an opening that
// hides the value.
std::vector<std::string>* g_then = nullptr;  // "entry:1", "button:0" ...

void hooked_form() {
  ui::FormWindow<TDE> f(kForm);
  f.tab("General");
  f.field(&TDE::CODIGO, "Código :").required();
  bool hide_value = false;
  f.field(&TDE::CLASE, "Clase :")
      .lookup(ui::lookup(&TCL::CLASE, "TCLLLAVE", [] { class_browse(); }), "?Buscar")
      .then([&f](bool accepted) {
        const std::string from = ui::Window::is(f.window().event().control, "?Buscar") ? "button" : "entry";
        g_then->push_back(from + ":" + std::to_string(accepted));
      });
  f.field(&TDE::NOMBRE, "Nombre :").then([](bool accepted) { g_then->push_back("name:" + std::to_string(accepted)); });
  f.field(&TDE::VALOR, "Valor :", {.picture = "@n6"});
  f.on_open([&] { hide_value = true; });
  f.shown_when("?TDE:VALOR", [&] { return !hide_value; });
  f.run<StandInFrame>("DECL:FORM");
}

// A form whose tabs follow the class typed: "Uno" with the name for class K1, "Dos" with the value
// for class K2; the entry of the tab shown is required.
const char* const kTyped = "Registro por Clase";

void typed_tabs_form() {
  ui::FormWindow<TDE> f(kTyped);
  f.tab("General", "?Tab:General");
  f.field(&TDE::CODIGO, "Código :");
  f.field(&TDE::CLASE, "Clase :");
  f.sheet("?Sheet:Clases");
  f.tab("Uno", "?Tab:Uno");
  f.field(&TDE::NOMBRE, "Nombre :");
  f.tab("Dos", "?Tab:Dos");
  f.field(&TDE::VALOR, "Valor :", {.picture = "@n6"});
  auto of_class = [&f](const char* clase) { return [&f, clase] { return core::clip(f.record().CLASE.str()) == clase; }; };
  f.shown_when("?Tab:Uno", of_class("K1"));
  f.shown_when("?Tab:Dos", of_class("K2"));
  f.required_when("?TDE:NOMBRE", of_class("K1"));
  f.required_when("?TDE:VALOR", of_class("K2"));
  f.run<StandInFrame>("DECL:TYPED");
}

// A form whose class is checked at "Aceptar" before the required code, keeping the form open on a
// row chosen there; then() records what it saw.
const char* const kFirst = "Registro de Clase Primero";

void first_form() {
  ui::FormWindow<TDE> f(kFirst);
  f.tab("General");
  f.field(&TDE::CODIGO, "Código :").required();
  f.field(&TDE::CLASE, "Clase :")
      .lookup(ui::lookup(&TCL::CLASE, "TCLLLAVE", [] { class_browse(); }), "?Buscar")
      .checked_first()
      .then([](bool accepted) { g_then->push_back("then:" + std::to_string(accepted)); });
  f.run<StandInFrame>("DECL:FIRST");
}

class DeclareTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(tdb.session().create_tables({&TDE::def(), &TCL::def()}));
    runtime::set_database(tdb.connection());
    StandInFrame::log() = &log;
    auto& c = db::access<TCL>();
    c.clear();
    c.buffer().CLASE = "K1";
    c.buffer().NOMBRE = "Clase uno";
    ASSERT_EQ(c.insert(), 0);
  }
  void TearDown() override {
    runtime::wait_all_finished(std::chrono::seconds(20));
    StandInFrame::log() = nullptr;
  }
  int start_form(int request) {
    return runtime::start([request] {
      db::access<TDE>().clear();
      runtime::GlobalRequest() = request;
      declared_form();
    });
  }
  // A form procedure on a thread of its own, inserting.
  static int start_inserting(void (*procedure)()) {
    return runtime::start([procedure] {
      db::access<TDE>().clear();
      runtime::GlobalRequest() = runtime::kInsertRecord;
      procedure();
    });
  }
  static std::string stored_name(const std::string& code) {
    auto& f = db::access<TDE>();
    f.clear();
    f.buffer().CODIGO = code;
    return f.fetch("TDELLAVE") == 0 ? f.buffer().NOMBRE.str() : "(none)";
  }
  db::testing::TestDatabase tdb;
  FrameLog log;
};

TEST_F(DeclareTest, OneFieldDeclarationMakesPromptEntryBindingRightAndDefaults) {
  ui::ScriptedDriver user;
  const int n = start_form(runtime::kInsertRecord);
  auto w = user.wait(kForm);
  // Prompt and entry by the convention or as named; the picture of the field's capacity.
  EXPECT_EQ(w.text("?TDE:CODIGO:Prompt"), "Código :");
  EXPECT_EQ(w.control("?TDE:CODIGO").picture, "@s8");
  EXPECT_TRUE(w.required("?TDE:CODIGO"));
  EXPECT_EQ(w.text("?Prompt:Nombre"), "Nombre :");
  EXPECT_EQ(w.control("?Nombre").picture, "@s20");
  EXPECT_EQ(w.control("?Nombre").parent, "?Tab:1");
  // The catalog form's defaults.
  for (const char* c : {"?OK", "?Cancel", "?Help", "?StatusBar"}) EXPECT_TRUE(w.has(c)) << c;
  EXPECT_EQ(w.control("?StatusBar").zones.at(1), "Record Will Be Added");
  // Field rights of the table: each field governs its entry, prompt and lookup button; the field
  // declared without a right is left out.
  EXPECT_EQ(log.table, "TDE");
  ASSERT_EQ(log.passes.size(), 1u);
  std::vector<std::vector<std::string>> governed;
  for (const auto& f : log.passes[0].fields) governed.push_back(f.controls);
  EXPECT_EQ(governed, (std::vector<std::vector<std::string>>{{"?TDE:CODIGO", "?TDE:CODIGO:Prompt"},
                                                             {"?TDE:CLASE", "?TDE:CLASE:Prompt", "?Buscar"},
                                                             {"?TDE:VALOR", "?TDE:VALOR:Prompt"}}));
  EXPECT_EQ(log.audit_table, "TDE");
  // The binding: what is typed is what is stored.
  w.type("?TDE:CODIGO", "D1");
  w.type("?Nombre", "Primero");
  w.press("?OK");
  user.wait_closed(w);
  ASSERT_TRUE(runtime::wait_finished(n, std::chrono::seconds(20)));
  EXPECT_EQ(stored_name("D1"), "Primero");
  EXPECT_EQ(log.audit_writes, (std::vector<std::string>{"1/1"}));
}

TEST_F(DeclareTest, VisibilityRulesNeverShowWhatTheRightsHid) {
  const struct {
    const char* name;
    bool vetoed;
  } cases[] = {{"free", false}, {"hidden by rights", true}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    log.hide_on_open = c.vetoed ? std::vector<std::string>{"?Buscar"} : std::vector<std::string>{};
    ui::ScriptedDriver user;
    const int n = start_form(runtime::kInsertRecord);
    auto w = user.wait(kForm);
    EXPECT_TRUE(w.hidden("?Buscar"));  // value 0, or vetoed
    w.type("?TDE:VALOR", "5");
    EXPECT_EQ(w.hidden("?Buscar"), c.vetoed);
    w.type("?TDE:VALOR", "0");
    EXPECT_TRUE(w.hidden("?Buscar"));
    w.press("?Cancel");
    user.wait_closed(w);
    ASSERT_TRUE(runtime::wait_finished(n, std::chrono::seconds(20)));
  }
}

TEST_F(DeclareTest, RefusalRuleShowsItsMessageAndFocusAndSavesNothing) {
  ui::ScriptedDriver user;
  const int n = start_form(runtime::kInsertRecord);
  auto w = user.wait(kForm);
  w.type("?TDE:CODIGO", "D2");
  w.type("?TDE:VALOR", "101");
  w.focus("?TDE:CODIGO");
  user.answer(ui::button::OK);
  w.press("?OK");
  ASSERT_TRUE(w.is_open());
  EXPECT_EQ(user.messages().back().text, "El valor no puede pasar de 100");
  EXPECT_EQ(w.snapshot()->focus, "?TDE:VALOR");
  EXPECT_EQ(stored_name("D2"), "(none)");
  w.type("?TDE:VALOR", "100");
  w.press("?OK");
  user.wait_closed(w);
  ASSERT_TRUE(runtime::wait_finished(n, std::chrono::seconds(20)));
  EXPECT_EQ(stored_name("D2"), "");
}

TEST_F(DeclareTest, AttachedLookupChecksTypedCodesAndItsButtonPicks) {
  ui::ScriptedDriver user;
  const int n = start_form(runtime::kInsertRecord);
  auto w = user.wait(kForm);
  w.type("?TDE:CLASE", "K1");  // a code of TCL: taken
  EXPECT_FALSE(user.is_open("Clases"));
  w.type("?TDE:CLASE", "ZZ");  // unknown: the select browse opens
  auto b = user.wait("Clases");
  b.press(ui::select_control::Select);
  user.wait_closed(b);
  EXPECT_EQ(w.value("?TDE:CLASE"), "K1");
  w.type("?TDE:VALOR", "1");
  w.press("?Buscar");
  auto again = user.wait("Clases");
  again.press(ui::select_control::Close);
  user.wait_closed(again);
  EXPECT_EQ(w.value("?TDE:CLASE"), "K1");
  w.press("?Cancel");
  user.wait_closed(w);
  ASSERT_TRUE(runtime::wait_finished(n, std::chrono::seconds(20)));
}

// A code left after its lookup was closed without a choice is refused at "Aceptar" before the
// form's own rules run (they may prepare the row to store); once mended, the rules run and the
// record is stored.
TEST_F(DeclareTest, ACodeRefusedAtAceptarStopsItBeforeTheFormsOwnRules) {
  g_rules_run = 0;
  ui::ScriptedDriver user;
  const int n = start_form(runtime::kInsertRecord);
  auto w = user.wait(kForm);
  w.type("?TDE:CODIGO", "R1");
  w.type("?TDE:CLASE", "ZZ");
  auto b = user.wait("Clases");
  b.press(ui::select_control::Close);
  user.wait_closed(b);
  user.settle();
  w.press("?OK");
  auto again = user.wait("Clases");
  again.press(ui::select_control::Close);
  user.wait_closed(again);
  user.settle();
  ASSERT_TRUE(w.is_open());
  EXPECT_TRUE(ui::Window::is(w.snapshot()->focus, "?TDE:CLASE")) << w.snapshot()->focus;
  EXPECT_EQ(g_rules_run, 0);
  EXPECT_EQ(stored_name("R1"), "(none)");
  w.type("?TDE:CLASE", "K1");
  w.press("?OK");
  user.wait_closed(w);
  ASSERT_TRUE(runtime::wait_finished(n, std::chrono::seconds(20)));
  EXPECT_EQ(g_rules_run, 1);
  EXPECT_EQ(stored_name("R1"), "");
}

TEST_F(DeclareTest, ACodeCheckedFirstComesBeforeTheRequiredFieldsAndKeepsTheFormOpenOnARowChosen) {
  std::vector<std::string> then;
  g_then = &then;
  ui::ScriptedDriver user;
  const int n = start_inserting(first_form);
  auto w = user.wait(kFirst);
  w.type("?TDE:CLASE", "ZZ");
  auto b = user.wait("Clases");
  b.press(ui::select_control::Close);
  user.wait_closed(b);
  user.settle();
  EXPECT_TRUE(then.empty());  // refused: no hook
  w.press("?OK");  // the code is blank and required, but the class comes first
  auto again = user.wait("Clases");
  again.press(ui::select_control::Select);
  user.wait_closed(again);
  user.settle();
  ASSERT_TRUE(w.is_open());
  EXPECT_TRUE(user.messages().empty());  // no required-field message yet
  EXPECT_EQ(w.value("?TDE:CLASE"), "K1");
  EXPECT_TRUE(ui::Window::is(w.snapshot()->focus, "?TDE:CLASE")) << w.snapshot()->focus;
  EXPECT_EQ(then, (std::vector<std::string>{"then:1"}));
  w.type("?TDE:CODIGO", "F1");
  w.press("?OK");
  user.wait_closed(w);
  ASSERT_TRUE(runtime::wait_finished(n, std::chrono::seconds(20)));
  EXPECT_EQ(stored_name("F1"), "");
  g_then = nullptr;
}

// Enter presses the window's default button: the form's "Aceptar", and in a lookup the button
// that picks the highlighted row (the locator's Enter then picks what it found).
TEST_F(DeclareTest, EnterAcceptsTheFormAndPicksTheLookupsRow) {
  ui::ScriptedDriver user;
  const int n = start_form(runtime::kInsertRecord);
  auto w = user.wait(kForm);
  EXPECT_EQ(w.snapshot()->default_button, "?OK");
  w.type("?TDE:CLASE", "ZZ");  // unknown: the select browse opens
  auto b = user.wait("Clases");
  EXPECT_EQ(b.snapshot()->default_button, ui::select_control::Select);
  b.type(ui::select_control::Locator, "K");
  b.press(b.snapshot()->default_button);
  user.wait_closed(b);
  EXPECT_EQ(w.value("?TDE:CLASE"), "K1");
  w.press("?Cancel");
  user.wait_closed(w);
  ASSERT_TRUE(runtime::wait_finished(n, std::chrono::seconds(20)));
}

TEST_F(DeclareTest, SheetsGroupsOptionsDisplaysCalendarsAndFurtherRightsPasses) {
  g_stores = 0;
  ui::ScriptedDriver user;
  const int n = runtime::start([] {
    db::access<TDE>().clear();
    runtime::GlobalRequest() = runtime::kInsertRecord;
    sheets_form();
  });
  auto w = user.wait(kSheets);
  // Where each declaration went: the second sheet inside the General tab, the group in its tab,
  // the calendar beside its date, the radios in their option group.
  const struct {
    const char* control;
    const char* parent;
  } places[] = {{"?Tab:General", "?CurrentTab"},   {"?TDE:CODIGO", "?Tab:General"},
                {"?Clase:Texto", "?Tab:General"},  {"?Sheet:Tipos", "?Tab:General"},
                {"?Tab:Uno", "?Sheet:Tipos"},      {"?Group:Fecha", "?Tab:Uno"},
                {"?TDE:VALOR", "?Group:Fecha"},    {"?Calendar:Valor", "?Group:Fecha"},
                {"?TDE:CLASE", "?Tab:Uno"},        {"?TDE:CLASE:Radio2", "?TDE:CLASE"},
                {"?Tab:Dos", "?Sheet:Tipos"},      {"?tde:valor:2", "?Tab:Dos"},
                {"?Button:Doble", "?Tab:Dos"}};
  for (const auto& p : places) EXPECT_EQ(w.control(p.control).parent, p.parent) << p.control;
  EXPECT_EQ(w.control("?TDE:CLASE:Radio2").value, "K2");
  EXPECT_TRUE(w.control("?Clase:Texto").read_only);
  EXPECT_EQ(w.text("?Clase:Texto:Prompt"), "Clase elegida :");
  EXPECT_EQ(w.value("?Clase:Texto"), "Clase ");  // shown when the window opens
  EXPECT_FALSE(w.has("?TDE:CLASE:Prompt"));     // the option's caption names it
  EXPECT_TRUE(w.control("?TDE:NOMBRE").beside);
  EXPECT_FALSE(w.control("?tde:valor:2").beside);
  // The first pass: each field's entry, prompt and buttons; the further pass as declared, one
  // name governing both entries of the value.
  ASSERT_EQ(log.passes.size(), 2u);
  std::vector<std::vector<std::string>> first, second;
  for (const auto& f : log.passes[0].fields) first.push_back(f.controls);
  for (const auto& f : log.passes[1].fields) second.push_back(f.controls);
  EXPECT_EQ(first, (std::vector<std::vector<std::string>>{{"?TDE:CODIGO", "?TDE:CODIGO:Prompt"},
                                                          {"?TDE:VALOR", "?TDE:VALOR:Prompt", "?Calendar:Valor"},
                                                          {"?TDE:CLASE"},
                                                          {"?tde:valor:2", "?tde:valor:2:Prompt", "?Button:Doble"}}));
  EXPECT_EQ(second, (std::vector<std::vector<std::string>>{{"?TDE:VALOR", "?TDE:VALOR:Prompt", "?Calendar:Valor",
                                                           "?tde:valor:2", "?tde:valor:2:Prompt", "?Button:Doble"},
                                                          {"?TDE:CODIGO"}}));
  EXPECT_TRUE(log.passes[1].module_group);
  EXPECT_FALSE(log.passes[1].disable_on_change);
  EXPECT_TRUE(log.passes[0].disable_on_change);
  // One field, two controls: the one the user changed wins and the other shows it.
  w.type("?TDE:CODIGO", "H1");
  w.type("?tde:valor:2", "46100");
  EXPECT_EQ(w.value("?TDE:VALOR"), "46100");
  // The calendar: the day chosen reaches both; a cancelled one (the same day) changes nothing.
  user.answer_day(46120);
  w.press("?Calendar:Valor");
  user.settle();
  EXPECT_EQ(w.value("?TDE:VALOR"), "46120");
  EXPECT_EQ(w.value("?tde:valor:2"), "46120");
  ASSERT_FALSE(user.dialogs().empty());
  EXPECT_EQ(user.dialogs().back().kind, ui::DialogKind::Calendar);
  EXPECT_EQ(user.dialogs().back().caption, "Fecha :");
  EXPECT_EQ(user.dialogs().back().day, 46100);  // opened on the date shown
  // A button of the field with an action of the form's own; the displays follow the record.
  w.press("?Button:Doble");
  EXPECT_EQ(w.value("?TDE:VALOR"), "92240");
  EXPECT_EQ(w.value("?Aviso"), "doblado");
  w.choose("?TDE:CLASE", "Segunda");
  EXPECT_EQ(w.value("?Clase:Texto"), "Clase K2");
  // A rule of the form's own refuses with its message and focus, and then lets the record through.
  w.type("?TDE:NOMBRE", "MAL");
  user.answer(ui::button::OK);
  w.press("?OK");
  ASSERT_TRUE(w.is_open());
  EXPECT_EQ(user.messages().back().text, "Nombre no admitido");
  EXPECT_EQ(w.snapshot()->focus, "?TDE:NOMBRE");
  EXPECT_EQ(g_stores, 0);
  w.type("?TDE:NOMBRE", "Bien");
  w.press("?OK");
  user.wait_closed(w);
  ASSERT_TRUE(runtime::wait_finished(n, std::chrono::seconds(20)));
  EXPECT_EQ(g_stores, 1);  // through the form's own engine
  auto& t = db::access<TDE>();
  t.clear();
  t.buffer().CODIGO = "H1";
  ASSERT_EQ(t.fetch("TDELLAVE"), 0);
  EXPECT_EQ(t.buffer().VALOR, 92240);
  EXPECT_EQ(t.buffer().CLASE, "K2");
  EXPECT_EQ(t.buffer().NOMBRE, "Bien");
}

TEST_F(DeclareTest, AStartThatRefusesEndsTheFormBeforeItOpens) {
  g_stores = 0;
  ui::ScriptedDriver user;
  int response = -1;
  const int n = runtime::start([&response] {
    db::access<TDE>().clear();
    db::access<TDE>().buffer().CODIGO = "NO";
    runtime::GlobalRequest() = runtime::kChangeRecord;
    sheets_form();
    response = runtime::GlobalResponse();
  });
  ASSERT_TRUE(runtime::wait_finished(n, std::chrono::seconds(20)));
  EXPECT_EQ(response, runtime::kRequestCancelled);
  EXPECT_FALSE(user.is_open(kSheets));
  EXPECT_TRUE(log.audit_writes.empty());
  EXPECT_EQ(g_stores, 0);
}

TEST_F(DeclareTest, HooksAfterAFieldAndAfterTheOpening) {
  std::vector<std::string> then;
  g_then = &then;
  ui::ScriptedDriver user;
  const int n = runtime::start([] {
    db::access<TDE>().clear();
    runtime::GlobalRequest() = runtime::kInsertRecord;
    hooked_form();
  });
  auto w = user.wait(kForm);
  EXPECT_TRUE(w.hidden("?TDE:VALOR"));  // what the opening set counts at once
  w.type("?TDE:CLASE", "K1");           // found
  w.type("?TDE:CLASE", "ZZ");           // not found, nothing picked: refused, no hook
  auto b = user.wait("Clases");
  b.press(ui::select_control::Close);
  user.wait_closed(b);
  w.type("?TDE:CLASE", "K1");
  w.press("?Buscar");                   // cancelled
  auto b2 = user.wait("Clases");
  b2.press(ui::select_control::Close);
  user.wait_closed(b2);
  w.press("?Buscar");                   // chosen
  auto b3 = user.wait("Clases");
  b3.press(ui::select_control::Select);
  user.wait_closed(b3);
  user.settle();
  w.type("?TDE:NOMBRE", "x");
  EXPECT_EQ(then, (std::vector<std::string>{"entry:1", "entry:1", "button:0", "button:1", "name:1"}));
  w.press("?Cancel");
  user.wait_closed(w);
  ASSERT_TRUE(runtime::wait_finished(n, std::chrono::seconds(20)));
  g_then = nullptr;
}

TEST_F(DeclareTest, TabsAndRequiredEntriesFollowTheRecord) {
  ui::ScriptedDriver user;
  const int n = start_inserting(typed_tabs_form);
  auto w = user.wait(kTyped);
  const struct {
    const char* clase;
    bool uno_shown, dos_shown, name_required, value_required;
  } steps[] = {
      {"", false, false, false, false},
      {"K1", true, false, true, false},
      {"K2", false, true, false, true},
      {"K3", false, false, false, false},
      {"K1", true, false, true, false},
  };
  for (const auto& k : steps) {
    SCOPED_TRACE(std::string("class ") + k.clase);
    if (*k.clase) w.type("?TDE:CLASE", k.clase);
    EXPECT_EQ(!w.hidden("?Tab:Uno"), k.uno_shown);
    EXPECT_EQ(!w.hidden("?Tab:Dos"), k.dos_shown);
    EXPECT_EQ(w.required("?TDE:NOMBRE"), k.name_required);
    EXPECT_EQ(w.required("?TDE:VALOR"), k.value_required);
  }
  // Class K1 without its name: "Aceptar" stops on the name and stores nothing.
  w.type("?TDE:CODIGO", "T1");
  user.answer(ui::button::OK);
  w.press("?OK");
  ASSERT_TRUE(w.is_open());
  EXPECT_TRUE(ui::Window::is(w.snapshot()->focus, "?TDE:NOMBRE")) << w.snapshot()->focus;
  EXPECT_EQ(stored_name("T1"), "(none)");
  // Class K2 asks for the value instead: the blank name no longer stops it.
  w.type("?TDE:CLASE", "K2");
  w.type("?TDE:VALOR", "7");
  w.press("?OK");
  user.wait_closed(w);
  ASSERT_TRUE(runtime::wait_finished(n, std::chrono::seconds(20)));
  EXPECT_EQ(stored_name("T1"), "");
}

TEST_F(DeclareTest, MistakesFailWhenTheWindowIsDeclared) {
  const struct {
    const char* name;
    std::function<void()> declare;
    const char* named;  // what the message names
  } cases[] = {
      {"unknown key of a tab", [] { ui::BrowseWindow<TDE>("L").tab("Uno", "TDELLAVEX", &TDE::CODIGO, "Código :"); },
       "TDELLAVEX"},
      {"unknown sort order", [] { ui::BrowseWindow<TDE>("L").order("NOPE"); }, "NOPE"},
      {"handler of no control", [] { ui::FormWindow<TDE>("F").on("?Nada", [] {}); }, "?Nada"},
      {"visibility of no control", [] { ui::FormWindow<TDE>("F").shown_when("?Nada", [] { return true; }); },
       "?Nada"},
      {"requirement of no control",
       [] { ui::FormWindow<TDE>("F").required_when("?Nada", [] { return true; }); }, "?Nada"},
      {"refusal focusing no control",
       [] { ui::FormWindow<TDE>("F").refuse_when([] { return true; }, "x", "?Nada"); }, "?Nada"},
      {"further right of no field", [] { ui::FormWindow<TDE>("F").rights_pass({{"?Nada"}}); }, "?Nada"},
      {"field of a misspelt name", [] { ui::FormWindow<TDE>("F").field("NOMBREE", "Nombre :"); }, "NOMBREE"},
      {"option of a misspelt name", [] { ui::FormWindow<TDE>("F").option("CLASEE", "Clase", {}); }, "CLASEE"},
      {"calendar of no field", [] { ui::FormWindow<TDE>("F").choose_date("?Nada"); }, "?Nada"},
      {"lookup by an unknown key", [] { ui::lookup(&TCL::CLASE, "TCLLAVE9", [] {}); }, "TCLLAVE9"},
      {"binding of a misspelt field",
       [] {
         ui::Window w("F");
         w.entry("?X", "@s8");
         StandInFrame f(w, "F");
         ui::Form<TDE>(w, f).bind("?X", "CODIGOO");
       },
       "CODIGOO"},
      {"binding of no control",
       [] {
         ui::Window w("F");
         StandInFrame f(w, "F");
         ui::Form<TDE>(w, f).bind("?TDE:CODIGO", "CODIGO");
       },
       "?TDE:CODIGO"},
      {"select browse of an unknown field",
       [] { ui::select_browse<TCL>("S", std::vector<ui::SelectColumn>{{"CLASSE", ui::Column("C")}}, "TCLLLAVE"); },
       "CLASSE"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    try {
      c.declare();
      ADD_FAILURE() << "no throw";
    } catch (const std::invalid_argument& e) {
      EXPECT_NE(std::string(e.what()).find(c.named), std::string::npos) << e.what();
    }
  }
}

TEST_F(DeclareTest, ARowThatDoesNotFillTheColumnsStopsTheBrowse) {
  ui::ScriptedDriver user;
  auto& t = db::access<TDE>();
  t.clear();
  t.buffer().CODIGO = "D9";
  ASSERT_EQ(t.insert(), 0);
  std::string fault;
  const int n = runtime::start([&fault] {
    ui::BrowseWindow<TDE> b("Lista");
    b.order("TDELLAVE");
    b.list({ui::col(&TDE::CODIGO, "Código"), ui::col(&TDE::NOMBRE, "Nombre")});
    b.select_buttons();
    // A further value the list has no column for.
    b.setup([](ui::Browse<TDE>& e) { e.set_row_values([] { return std::vector<std::string>{"a", "b", "c"}; }); });
    try {
      b.run(nullptr);
    } catch (const std::logic_error& e) {
      fault = e.what();
    }
  });
  ASSERT_TRUE(runtime::wait_finished(n, std::chrono::seconds(20)));
  EXPECT_NE(fault.find("?Browse:1 of Lista has 2 columns and its rows 3 values"), std::string::npos) << fault;
}

// A column declared by member shows that member's stored form, as the field read by its name
// gives it, for every kind of field; and each column its own member, never a neighbour's.
TEST_F(DeclareTest, AColumnByMemberReadsItsOwnFieldInTheStoredForm) {
  TKN& r = db::buf<TKN>();
  r.CODIGO = "A-7";
  r.DIA = core::Date(46100);
  r.HORA = core::Time(3600 * 100 + 1);
  r.LARGO = -123456;
  r.CORTO = -12;
  r.BYTE = 200;
  r.REAL = 1234.5;
  r.OTRO = "zz";
  const struct {
    ui::BrowseColumn column;
    const char* field;
    const char* shown;
  } cases[] = {
      {ui::col(&TKN::CODIGO, "c"), "CODIGO", "A-7"},   {ui::col(&TKN::DIA, "d"), "DIA", "46100"},
      {ui::col(&TKN::HORA, "h"), "HORA", "360001"},   {ui::col(&TKN::LARGO, "l"), "LARGO", "-123456"},
      {ui::col(&TKN::CORTO, "s"), "CORTO", "-12"},    {ui::col(&TKN::BYTE, "b"), "BYTE", "200"},
      {ui::col(&TKN::REAL, "r"), "REAL", "1234.5"},   {ui::col(&TKN::OTRO, "o"), "OTRO", "zz"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.field);
    EXPECT_EQ(c.column.value(), c.shown);
    EXPECT_EQ(c.column.value(), db::field_value(r, c.field).value());
  }
  // Read when the cell is made: the buffer's value then, not the one at the declaration.
  r.REAL = -0.25;
  EXPECT_EQ(cases[6].column.value(), "-0.25");
}

}  // namespace
