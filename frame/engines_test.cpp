// The browse, form and lookup engines through one small browse and form over a fixture table, as
// the catalog windows of the module are built on them.
#include <gtest/gtest.h>

#include "frame/testing.h"

#include <atomic>
#include <string>
#include <vector>

#include "data/globals.h"
#include "data/tables.h"
#include "frame/field_rights.h"
#include "frame/lifecycle.h"
#include "frame/window_frame.h"
#include "platform/db/record.h"
#include "platform/db/testing.h"
#include "platform/ui/engines/browse.h"
#include "platform/ui/engines/form.h"
#include "platform/ui/engines/lookup.h"
#include "platform/ui/engines/select.h"
#include "platform/runtime/thread.h"
#include "suite/security/pux28.h"
#include "suite/security/tables.h"
#include "suite/sqlsupport/selfservice.h"
#include "platform/ui/scripted_driver.h"

namespace {

// Rows listed and kept by the test browse and form.
#define TBR_FIELDS(F)              \
  F(CODIGO, core::Text<8>)         \
  F(GRUPO, core::Text<4>)          \
  F(DESCRIPCION, core::Text<40>)   \
  F(VALOR, std::int32_t)
// TBRLLAVE is unique and gives the duplicate test its refusal. TBRLLAVE1 allows repeated groups
// and adds the code as its second part, so rows of one group still have a fixed order to page
// through.
KOVI_RECORD(TBR, TBR_FIELDS, KOVI_KEY(TBRLLAVE, "CODIGO", true), KOVI_KEY(TBRLLAVE1, "GRUPO,CODIGO", false))

// The groups the rows name: joined for the group's name and offered by the group lookup.
#define TGR_FIELDS(F)              \
  F(GRUPO, core::Text<4>)          \
  F(NOMBRE, core::Text<30>)
KOVI_RECORD(TGR, TGR_FIELDS, KOVI_KEY(TGRLLAVE, "GRUPO", true))

// A long table for paging.
#define BIG_FIELDS(F)              \
  F(CODIGO, core::Text<8>)         \
  F(NOMBRE, core::Text<20>)
KOVI_RECORD(BIG, BIG_FIELDS, KOVI_KEY(BIGLLAVE, "CODIGO", true))

using Codes = std::vector<std::string>;
using frame::testing::column_values;
using frame::testing::highlighted_value;

// What each form call saw and answered.
struct FormSeen {
  // The values of -1 stand for a step that was not reached, since requests and responses are set
  // from the runtime's own numbers.
  int request = -1;
  std::string code;  // the record in the buffer when the form opened
  int response = -1;
  std::vector<std::pair<std::string, std::string>> field_queue;
};

// Filled by the thread that runs the windows and read by the test, in general after that thread
// has finished. Only the live pointer is meant to be read while the browse is still running.
struct Outcome {
  std::vector<FormSeen> forms;
  int response = -1;
  frame::WindowFrame::BrowseOffers offers;
  // Set just around the browse's run and null otherwise, because it points to a local object of
  // the other thread. It is atomic since two threads use it.
  std::atomic<ui::BrowseBase*> live{nullptr};
  // The caller's view of the buffer after a select browse.
  std::string chosen_code, chosen_description;
};

// The scripted user finds a window by its title, so these texts must equal the titles that the
// windows are opened with.
const char* const kForm = "Registro de Prueba";
const char* const kBrowse = "Lista de Prueba";
const char* const kGroups = "Grupos de Prueba";

int group_lookup() {
  return ui::select_browse<TGR>(kGroups, {{"GRUPO", ui::Column("Grupo", "@s4")}, {"NOMBRE", ui::Column("Nombre", "@s30")}},
                                "TGRLLAVE");
}

// The form over TBR: code (required), group with its lookup, description, value.
void test_form(Outcome* run) {
  ui::Window w(kForm);
  w.prompt("?Prompt:Codigo", "Código :");
  w.entry("?TBR:CODIGO", "@s8").set_required();
  w.prompt("?Prompt:Grupo", "Grupo :");
  w.entry("?TBR:GRUPO", "@s4");
  w.button("?CallLookup", "...");
  w.entry("?LOC:NOMBRE", "@s30").set_read_only();
  w.prompt("?Prompt:Desc", "Descripción :");
  w.entry("?TBR:DESCRIPCION", "@s40");
  w.entry("?TBR:VALOR", "@n5");
  w.button("?OK", "Aceptar");
  w.button("?Cancel", "Cancelar");
  w.status_bar("?StatusBar", {"", ""});
  FormSeen seen;
  // Request and code are taken before the engine starts, so they show what the caller passed and
  // not what the form made of it, such as the initial value of an insert.
  seen.request = runtime::GlobalRequest();
  seen.code = db::buf<TBR>().CODIGO.str();
  frame::WindowFrame f(w, "RENU:FRMGRE");
  // A window that is refused still adds its entry, so a test can tell a form that ended at once
  // from one that was not called.
  if (!f.init()) {
    seen.response = runtime::GlobalResponse();
    run->forms.push_back(seen);
    return;
  }
  ui::Form<TBR> form(w, f);
  form.bind("?TBR:CODIGO", "CODIGO", "?Prompt:Codigo");
  form.bind("?TBR:GRUPO", "GRUPO", "?Prompt:Grupo");
  form.bind("?TBR:DESCRIPCION", "DESCRIPCION", "?Prompt:Desc");
  form.bind("?TBR:VALOR", "VALOR");
  // Gives a new record a value that no test types. Finding 7 in the window and in the stored row
  // shows that the initial value went all the way through.
  form.set_prime([](TBR& r) { r.VALOR = 7; });
  form.set_status("?StatusBar", {});
  // The code is left out of the history on purpose of the test: Ctrl+' must do nothing on it.
  form.set_history({"?TBR:DESCRIPCION", "?TBR:GRUPO"});
  // Ties each field to the controls that its rights govern, so hiding the group also hides its
  // prompt and its lookup button. VALOR has no entry, which is why the field queue holds three
  // fields.
  form.set_field_rights("TBR", {{{{"?TBR:CODIGO", {"?TBR:CODIGO", "?Prompt:Codigo"}},
                                  {"?TBR:GRUPO", {"?TBR:GRUPO", "?Prompt:Grupo", "?CallLookup"}},
                                  {"?TBR:DESCRIPCION", {"?TBR:DESCRIPCION", "?Prompt:Desc"}}}}});
  form.set_audit("TBR");
  // The lookup is described by small functions: prime puts the typed text into the key to search
  // by, code reads the chosen row's value back, browse opens the selection, and copy shows the
  // group's name. Validation and the button share this one description.
  ui::Lookup<TGR> group;
  group.control = "?TBR:GRUPO";
  group.key = "TGRLLAVE";
  group.prime = [](TGR& g, const std::string& v) { g.GRUPO = v; };
  group.code = [](const TGR& g) { return g.GRUPO.str(); };
  group.browse = [] { group_lookup(); };
  group.copy = [&w](const TGR& g, bool) { w["?LOC:NOMBRE"].set_value(g.NOMBRE.str()); };
  // The handler answers true for an event it has dealt with and false for the rest, so OK, Cancel
  // and the plain entries are left to the form engine.
  form.run([&](const ui::Event& e) {
    if (e.kind != ui::EventKind::Accepted) return false;
    if (ui::Window::is(e.control, "?TBR:GRUPO")) {
      ui::validate_lookup(form, w, &f, group);
      return true;
    }
    if (ui::Window::is(e.control, "?CallLookup")) {
      ui::lookup_button(form, w, &f, group);
      return true;
    }
    return false;
  });
  // The response and the field queue are read after the run, when the form has set them.
  seen.response = runtime::GlobalResponse();
  seen.field_queue = f.field_queue();
  run->forms.push_back(seen);
}

struct BrowseOptions {
  int page = 4;
  bool self_service = false;
  bool follow = false;  // "?Loc:Actual" shows the highlighted row's code
};

// The browse over TBR: two tabs (by code, by group), the group's name joined, rows whose
// description starts with "OCULTO" left out by the row test.
void test_browse(Outcome* run, BrowseOptions opt) {
  ui::Window w(kBrowse);
  w.sheet("?CurrentTab");
  w.tab("?Tab:1", "Por Código");
  w.tab("?Tab:2", "Por Grupo");
  // The third column comes from TGR through the join and the others from TBR; the row values below
  // must follow this column order.
  w.list("?Browse:1", {ui::Column("Código", "@s8"), ui::Column("Grupo", "@s4"), ui::Column("Nombre del grupo", "@s30"),
                       ui::Column("Descripción", "@s40")});
  w.prompt("?Prompt:1", "Código :").in("?Tab:1");
  // The locator entries keep names of another table. Such a name is just an identifier here: what
  // the entry searches is decided by the order that names it below.
  w.entry("?ENF:COD_ENF", "@s8").in("?Tab:1");
  w.prompt("?Prompt:2", "Grupo :").in("?Tab:2");
  w.entry("?ENF:GRUPO_ENF", "@s4").in("?Tab:2");
  w.button("?Select:2", "&Seleccionar");
  w.button("?Insert:3", "&Insertar");
  w.button("?Change:3", "&Cambiar");
  w.button("?Delete:3", "&Borrar");
  w.button("?Close", "Salir");
  w.button("?Help", "Ayuda");
  frame::WindowFrame f(w, "RENU:BRWENF");
  if (!f.init()) {
    run->response = runtime::GlobalResponse();
    return;
  }
  ui::Browse<TBR> b(w, &f, "?Browse:1");
  // Rows are matched on the group code. A row whose group has no partner stays in the list with a
  // blank name, as C03 does with G3.
  b.join<TGR>({{"GRUPO", "GRUPO"}});
  b.add_order({"TBRLLAVE1", "?ENF:GRUPO_ENF", "GRUPO"});
  b.add_order({"TBRLLAVE", "?ENF:COD_ENF", ""});
  // Numbers refer to the orders in the sequence they were added, from 1. The group order was added
  // first, so {2, 1} gives the first tab the code order and the second tab the group order.
  b.set_tabs("?CurrentTab", {2, 1});
  b.set_page_size(opt.page);
  // The text is compared in upper case, so the stored "Oculto cinco" is left out too.
  b.set_row_test([] { return !db::buf<TBR>().DESCRIPCION.upper().starts_with("OCULTO"); });
  // Reads the two record buffers, which hold the current row and its joined group when the engine
  // calls this.
  b.set_row_values([] {
    const TBR& r = db::buf<TBR>();
    return std::vector<std::string>{r.CODIGO.str(), r.GRUPO.str(), db::buf<TGR>().NOMBRE.str(), r.DESCRIPCION.str()};
  });
  b.set_update_form([run] { test_form(run); });
  if (opt.self_service) b.set_self_service("TBR");
  // The extra entry exists only with this option. It is filled from the record buffer on every
  // highlight, so it also shows whether the buffer follows the list.
  if (opt.follow) {
    w.entry("?Loc:Actual", "@s8");
    b.set_on_highlight([&w] { w["?Loc:Actual"].set_value(db::buf<TBR>().CODIGO.str()); });
  }
  run->live = &b;
  run->response = b.run();
  // Cleared before the browse goes out of scope, so the test cannot follow the pointer to a
  // destroyed object.
  run->live = nullptr;
  run->offers = b.offers();
}

// Twelve rows; C05 is hidden by the row test; group G3 has no row in TGR.
//   by code:  C01 C02 C03 C04 C06 C07 C08 C09 C10 C11 C12
//   by group: G1 C02 C04 C06 C08 C10 C12 | G2 C01 C07 C09 C11 | G3 C03
class EnginesTest : public ::testing::Test {
 protected:
  // The order matters: the tables must exist before the database is handed to the runtime and
  // before the security calls write the user, the group and the rights. The rows come last,
  // through the same record access that the windows use.
  void SetUp() override {
    frame::reset_for_tests();
    std::vector<const db::TableDef*> t = data::all_tables();
    for (auto* d : pux28::tables()) t.push_back(d);
    for (auto* d : davu::tables()) t.push_back(d);
    t.push_back(&TBR::def());
    t.push_back(&TGR::def());
    t.push_back(&BIG::def());
    ASSERT_TRUE(tdb.session().create_tables(t));
    runtime::set_database(tdb.connection());
    // This set-up runs before each test and hashes a password every time, so the lowest cost is
    // chosen.
    pux28::set_hash_cost(pux28::HashCost::Minimal);
    ASSERT_TRUE(pux28::create_group("CAP", "Captura", false));
    ASSERT_TRUE(pux28::create_user("ana", "Ana", "clave-ana", "CAP", "CIA01"));
    // The application, user and group set here are the ones the rights below are granted to; with
    // another name the windows would not find their rights.
    pux.APLICACION = "KOVI";
    pux.USUARIO = "ana";
    pux.GRUPO = "CAP";
    // The rights are stored under mixed-case names while the windows ask for "RENU:BRWENF" and
    // "RENU:FRMGRE", so the match does not depend on letter case.
    grant("Renu:BrwENF", {true, true, true, true, false});
    grant("Renu:FrmGRE", {true, true, true, true, false});
    const char* groups[][2] = {{"G1", "Grupo uno"}, {"G2", "Grupo dos"}};
    for (auto& g : groups) {
      auto& f = db::access<TGR>();
      f.clear();
      f.buffer().GRUPO = g[0];
      f.buffer().NOMBRE = g[1];
      ASSERT_EQ(f.insert(), 0);
    }
    const char* rows[][3] = {{"C01", "G2", "Uno"},  {"C02", "G1", "Dos"},     {"C03", "G3", "Tres"},
                             {"C04", "G1", "Cuatro"}, {"C05", "G2", "Oculto cinco"}, {"C06", "G1", "Seis"},
                             {"C07", "G2", "Siete"}, {"C08", "G1", "Ocho"},    {"C09", "G2", "Nueve"},
                             {"C10", "G1", "Diez"},  {"C11", "G2", "Once"},    {"C12", "G1", "Doce"}};
    // C05 is the row that the row test hides, and C03 names the group G3 that has no row in TGR.
    // Both are counted on by the page contents expected below.
    for (auto& r : rows) {
      auto& f = db::access<TBR>();
      f.clear();
      f.buffer().CODIGO = r[0];
      f.buffer().GRUPO = r[1];
      f.buffer().DESCRIPCION = r[2];
      ASSERT_EQ(f.insert(), 0);
    }
  }
  // Window threads are waited for first, since they work on the database that is destroyed with
  // the fixture and on the user name cleared next.
  void TearDown() override {
    runtime::wait_all_finished(std::chrono::seconds(20));
    pux.USUARIO.clear();
    frame::reset_for_tests();
  }
  void grant(const char* rights_name, pux28::Rights r) {
    ASSERT_TRUE(pux28::grant(pux28::Subject::User, "ana", "KOVI", rights_name, r));
  }
  // The stored row of a code, or blank when there is none.
  TBR stored(const std::string& code) {
    auto& f = db::access<TBR>();
    f.clear();
    f.buffer().CODIGO = code;
    // A failed fetch returns a fresh record and not the buffer, which still holds the code asked
    // for and would look like a stored row.
    if (f.fetch("TBRLLAVE") != 0) return TBR{};
    return f.buffer();
  }
  // The outcome is captured by reference and must live until the thread has finished, so a test
  // calls finished() before it reads or drops it. The options are copied, because this function
  // returns while the thread is still running.
  int start_browse(Outcome& run, BrowseOptions opt = {}) {
    return runtime::start([&run, opt] { test_browse(&run, opt); });
  }
  // The form started alone with a request, over the stored row of `code` (none: a cleared buffer).
  int start_form(Outcome& run, int request, std::string code = {}) {
    // The record and the request are prepared inside the new thread, as a calling procedure would
    // do it just before it opens the form. The code is copied for the same reason as the options
    // above.
    return runtime::start([&run, request, code] {
      auto& f = db::access<TBR>();
      f.clear();
      if (!code.empty()) {
        f.buffer().CODIGO = code;
        f.fetch("TBRLLAVE");
      }
      runtime::GlobalRequest() = request;
      test_form(&run);
    });
  }
  // The time limit turns a window left open by mistake into a failed test instead of an endless
  // wait.
  static void finished(int thread) { ASSERT_TRUE(runtime::wait_finished(thread, std::chrono::seconds(20))); }

  db::testing::TestDatabase tdb;
};

// Eleven rows are visible with four to a page, so both ends of the list give pages that do not
// divide evenly.
TEST_F(EnginesTest, PagesTabsLocatorsAndRowTest) {
  ui::ScriptedDriver user;
  Outcome run;
  const int n = start_browse(run);
  auto w = user.wait(kBrowse);
  // Opens on the first tab (by code) with the first page; the row test leaves C05 out.
  EXPECT_EQ(column_values(w), (Codes{"C01", "C02", "C03", "C04"}));
  EXPECT_EQ(highlighted_value(w), "C01");
  // The joined group name; a group missing from TGR shows blank.
  EXPECT_EQ(w.row_texts("?Browse:1", 1).at(2), "Grupo dos");
  // Row numbers start at 1 and cell positions at 0: row 3 is C03 and cell 2 is the group's name.
  EXPECT_EQ(w.row_texts("?Browse:1", 3).at(2), "");
  EXPECT_TRUE(w.hidden("?Select:2"));

  // After C06 to C09 just three rows remain, so the page takes C09 again to stay full, and one
  // more PageDown changes nothing. Going up from C09 gives the four rows before it, C04 to C08
  // without C05. Before C04 there are three rows, so the page is filled with C04 itself.
  const struct {
    int key;
    Codes page;
  } moves[] = {
      {ui::browse_key::PageDown, {"C06", "C07", "C08", "C09"}},
      // A short last page reads back, so that the page stays full.
      {ui::browse_key::PageDown, {"C09", "C10", "C11", "C12"}},
      {ui::browse_key::PageDown, {"C09", "C10", "C11", "C12"}},
      {ui::browse_key::PageUp, {"C04", "C06", "C07", "C08"}},
      {ui::browse_key::PageUp, {"C01", "C02", "C03", "C04"}},
      {ui::browse_key::Bottom, {"C09", "C10", "C11", "C12"}},
      {ui::browse_key::Top, {"C01", "C02", "C03", "C04"}},
  };
  for (const auto& m : moves) {
    SCOPED_TRACE(ui::key::name(m.key));
    ASSERT_TRUE(w.key(m.key));
    EXPECT_EQ(column_values(w), m.page);
  }

  // The code locator positions on the first row >= the typed value.
  const struct {
    const char* typed;
    Codes page;
    // Kept apart from the page, because near the end the row found is not the first one shown. C11
    // has just C12 after it, so the page reads back to C09 and the highlight stands on its third
    // row.
    const char* highlighted;
  } code_locator[] = {
      {"C07", {"C07", "C08", "C09", "C10"}, "C07"},
      {"C05", {"C06", "C07", "C08", "C09"}, "C06"},  // the hidden row is not found
      {"C11", {"C09", "C10", "C11", "C12"}, "C11"},
      {"Z", {"C09", "C10", "C11", "C12"}, "C12"},  // past the end: the last row
  };
  for (const auto& c : code_locator) {
    SCOPED_TRACE(c.typed);
    w.type("?ENF:COD_ENF", c.typed);
    EXPECT_EQ(column_values(w), c.page);
    EXPECT_EQ(highlighted_value(w), c.highlighted);
  }

  // The second tab sorts by group (the first order added) and keeps the highlighted row.
  w.type("?ENF:COD_ENF", "C07");
  w.choose("?CurrentTab", "Por Grupo");
  // In group order C07 is followed by C09 and C11 of G2 and then by C03 of G3, which is the last
  // row.
  EXPECT_EQ(column_values(w), (Codes{"C07", "C09", "C11", "C03"}));
  EXPECT_EQ(highlighted_value(w), "C07");
  // Changing the tab also moves the focus to the locator of the new order, so typing searches by
  // group at once.
  EXPECT_EQ(w.snapshot()->focus, "?ENF:GRUPO_ENF");
  w.type("?ENF:GRUPO_ENF", "G2");
  // The locator goes to the first row of the group, so G2 starts at C01 and not at the row
  // highlighted before.
  EXPECT_EQ(column_values(w), (Codes{"C01", "C07", "C09", "C11"}));
  w.type("?ENF:GRUPO_ENF", "G1");
  EXPECT_EQ(column_values(w), (Codes{"C02", "C04", "C06", "C08"}));
  ASSERT_TRUE(w.key(ui::browse_key::PageDown));
  // The locator positions the list without filtering it: after C10 and C12, the last rows of G1,
  // the page goes on with C01 and C07 of G2.
  EXPECT_EQ(column_values(w), (Codes{"C10", "C12", "C01", "C07"}));
  // Back to the first tab: by code again, on the same row.
  w.pick("?Browse:1", 3);
  // The row picked just before is the third of C10, C12, C01, C07. C01 is therefore the row that
  // must stay highlighted when the order changes.
  w.choose("?CurrentTab", "Por Código");
  EXPECT_EQ(highlighted_value(w), "C01");
  EXPECT_EQ(column_values(w), (Codes{"C01", "C02", "C03", "C04"}));
  w.press("?Close");
  finished(n);
  // Leaving a browse by its close button counts as cancelled, even though nothing was being
  // selected.
  EXPECT_EQ(run.response, runtime::kRequestCancelled);
}

// Covers each way the highlight can move: opening, picking a row, paging, the locator and a jump
// to the top.
TEST_F(EnginesTest, AControlFollowsTheHighlightedRowThroughEveryMove) {
  ui::ScriptedDriver user;
  Outcome run;
  BrowseOptions opt;
  opt.follow = true;
  const int n = start_browse(run, opt);
  auto w = user.wait(kBrowse);
  EXPECT_EQ(w.value("?Loc:Actual"), "C01") << "the first row as the list opens";
  w.pick("?Browse:1", 3);
  EXPECT_EQ(w.value("?Loc:Actual"), "C03");
  ASSERT_TRUE(w.key(ui::browse_key::PageDown));
  EXPECT_EQ(w.value("?Loc:Actual"), highlighted_value(w));
  w.type("?ENF:COD_ENF", "C11");
  EXPECT_EQ(w.value("?Loc:Actual"), "C11") << "the row the locator found";
  ASSERT_TRUE(w.key(ui::browse_key::Top));
  EXPECT_EQ(w.value("?Loc:Actual"), highlighted_value(w));
  // Comparing the entry with the highlight would also pass if neither had moved, so this checks
  // that the jump really left C11.
  EXPECT_NE(w.value("?Loc:Actual"), "C11");
  w.press("?Close");
  finished(n);
}

// Runs an insert, a change, a cancelled change and a delete through one open browse. The form
// records are compared at the end, so their order must match the order of the steps.
TEST_F(EnginesTest, UpdateDispatchCallsTheFormWithEachRequest) {
  ui::ScriptedDriver user;
  Outcome run;
  const int n = start_browse(run);
  auto w = user.wait(kBrowse);

  // Insert: a cleared record with the form's own initial value; the list goes to the new row.
  w.press("?Insert:3");
  {
    auto f = user.wait(kForm);
    EXPECT_EQ(f.control("?StatusBar").zones.at(1), "Record Will Be Added");
    EXPECT_EQ(f.value("?TBR:CODIGO"), "");
    EXPECT_EQ(f.value("?TBR:VALOR"), "7");
    f.type("?TBR:CODIGO", "C13");
    f.type("?TBR:GRUPO", "G1");
    f.type("?TBR:DESCRIPCION", "Trece");
    f.press("?OK");
    // Waiting for the form to close makes sure that the record is saved and the list has control
    // again before the checks that follow.
    user.wait_closed(f);
  }
  EXPECT_EQ(stored("C13").DESCRIPCION, "Trece");
  EXPECT_EQ(stored("C13").VALOR, 7);
  // The new code sorts last, so the page that shows it is the last full one, C10 to C13.
  EXPECT_EQ(column_values(w), (Codes{"C10", "C11", "C12", "C13"}));
  EXPECT_EQ(highlighted_value(w), "C13");

  // Change: the highlighted row is in the buffer; the list shows the new text where it was.
  w.key(ui::browse_key::Top);
  // From the top, row 2 is C02. The jump is needed because the insert left the list on its last
  // page.
  w.pick("?Browse:1", 2);
  w.press("?Change:3");
  {
    auto f = user.wait(kForm);
    EXPECT_EQ(f.control("?StatusBar").zones.at(1), "Record Will Be Changed");
    EXPECT_EQ(f.value("?TBR:CODIGO"), "C02");
    EXPECT_EQ(f.value("?TBR:DESCRIPCION"), "Dos");
    f.type("?TBR:DESCRIPCION", "Dos cambiado");
    f.press("?OK");
    user.wait_closed(f);
  }
  EXPECT_EQ(stored("C02").DESCRIPCION, "Dos cambiado");
  // Cell 3 is the description. The row is looked for in its old place, which shows that the list
  // did not scroll after the change.
  EXPECT_EQ(w.row_texts("?Browse:1", 2).at(3), "Dos cambiado");
  EXPECT_EQ(highlighted_value(w), "C02");

  // Cancel: nothing changes.
  w.activate("?Browse:1", 3);  // the double click changes
  {
    auto f = user.wait(kForm);
    EXPECT_EQ(f.value("?TBR:CODIGO"), "C03");
    f.type("?TBR:DESCRIPCION", "No se guarda");
    f.press("?Cancel");
    user.wait_closed(f);
  }
  // The text typed before Cancel must not reach the table.
  EXPECT_EQ(stored("C03").DESCRIPCION, "Tres");

  // Delete, from the pop-up menu: the form asks, the row goes, the list closes up.
  user.answer_item(static_cast<int>(ui::BrowseAction::Delete));
  // The answer for the pop-up menu is queued beforehand, because the menu opens within this click
  // and waits for a choice. Row 4 of the first page is C04.
  w.mouse("?Browse:1", ui::EventKind::MouseRight, 4);
  {
    auto f = user.wait(kForm);
    EXPECT_EQ(f.value("?TBR:CODIGO"), "C04");
    EXPECT_THROW(f.type("?TBR:DESCRIPCION", "x"), ui::ScriptError);  // read-only while deleting
    // Queued before OK is pressed, since the form asks its question inside that press.
    user.answer(ui::button::Yes);
    f.press("?OK");
    user.wait_closed(f);
  }
  EXPECT_EQ(user.messages().back().text, ui::kDeleteQuestion);
  EXPECT_EQ(stored("C04").CODIGO, "");
  // C06 moves up to fill the page, as C05 remains hidden.
  EXPECT_EQ(column_values(w), (Codes{"C01", "C02", "C03", "C06"}));
  // The delete question is the last dialog, so the menu is the one before it.
  const auto popup = user.dialogs().at(user.dialogs().size() - 2);
  ASSERT_EQ(popup.items.size(), 3u);
  EXPECT_EQ(popup.items[0].text, "&Insertar");
  EXPECT_EQ(popup.items[2].text, "&Borrar");

  w.press("?Close");
  finished(n);
  ASSERT_EQ(run.forms.size(), 4u);
  // Requests run 1 insert, 2 change, 3 delete; responses are 1 for completed and 2 for cancelled.
  // The third entry is the change that was cancelled.
  const struct {
    int request;
    const char* code;
    int response;
  } expected[] = {{1, "", 1}, {2, "C02", 1}, {2, "C03", 2}, {3, "C04", 1}};
  for (std::size_t i = 0; i < 4; ++i) {
    SCOPED_TRACE(i);
    EXPECT_EQ(run.forms[i].request, expected[i].request);
    EXPECT_EQ(run.forms[i].response, expected[i].response);
    // The record passed to an insert is not compared here; that the form showed a blank code was
    // checked when it was open.
    if (expected[i].request != 1) {
      EXPECT_EQ(run.forms[i].code, expected[i].code);
    }
  }
}

// A double click on the list opens the change form only on one of its rows: one on the scroll bar
// or a heading (no row) or below the last row leaves the list as it is.
TEST_F(EnginesTest, ADoubleClickOpensOnlyARow) {
  ui::ScriptedDriver user;
  Outcome run;
  const int n = start_browse(run);
  auto w = user.wait(kBrowse);
  w.pick("?Browse:1", 2);
  const int rows = static_cast<int>(w.rows("?Browse:1").size());
  const struct {
    const char* what;
    int row, column;
  } misses[] = {{"the scroll bar", 0, 0}, {"a heading", 0, 2}, {"below the last row", rows + 1, 1}};
  for (const auto& m : misses) {
    SCOPED_TRACE(m.what);
    w.mouse("?Browse:1", ui::EventKind::MouseDouble, m.row, m.column);
    user.settle();
    EXPECT_FALSE(user.is_open(kForm));
    EXPECT_EQ(highlighted_value(w), "C02");
  }
  EXPECT_TRUE(run.forms.empty());
  w.mouse("?Browse:1", ui::EventKind::MouseDouble, 3, 1);
  {
    auto f = user.wait(kForm);
    EXPECT_EQ(f.value("?TBR:CODIGO"), "C03");
    f.press("?Cancel");
    user.wait_closed(f);
  }
  w.press("?Close");
  finished(n);
  ASSERT_EQ(run.forms.size(), 1u);
  EXPECT_EQ(run.forms[0].request, runtime::kChangeRecord);
}

// A change accepted with nothing changed stores nothing and writes no audit entry; a real change
// is stored with its entries.
TEST_F(EnginesTest, AChangeWithNothingChangedStoresNothing) {
  ui::ScriptedDriver user;
  Outcome run;
  const int n = start_browse(run);
  auto w = user.wait(kBrowse);
  ASSERT_TRUE(db::testing::refuse(tdb.session(), "TBR", "UPDATE")) << tdb.session().error().file_error;
  w.pick("?Browse:1", 2);
  w.press("?Change:3");
  {
    auto f = user.wait(kForm);
    f.type("?TBR:DESCRIPCION", "Dos");  // typed again as it was
    f.press("?OK");
    user.wait_closed(f);
  }
  EXPECT_TRUE(user.messages().empty()) << "nothing was sent to the database that refuses every change";
  EXPECT_EQ(stored("C02").DESCRIPCION, "Dos");
  w.press("?Close");
  finished(n);
  ASSERT_EQ(run.forms.size(), 1u);
  EXPECT_EQ(run.forms[0].response, runtime::kRequestCompleted);
}

// A change the database cannot take while another user's write holds it is told with the table and
// tried again on "Retry"; once the other write has ended, it is stored.
TEST_F(EnginesTest, ABusyStoreIsToldWithTheTableAndTriedAgain) {
  db::ConnectionSpec quick = tdb.connection();
  quick.busy_timeout_ms = 300;
  runtime::set_database(quick);
  db::Session other(quick);
  ASSERT_TRUE(other.begin());
  ASSERT_TRUE(other.exec("UPDATE TBR SET VALOR = 5 WHERE CODIGO = 'C02'")) << other.error().file_error;
  ui::ScriptedDriver user;
  Outcome run;
  const int n = start_browse(run);
  auto w = user.wait(kBrowse);
  w.pick("?Browse:1", 2);
  w.press("?Change:3");
  auto f = user.wait(kForm);
  f.type("?TBR:DESCRIPCION", "Dos cambiado");
  f.press("?OK");
  const ui::DialogRequest busy = user.wait_dialog();
  EXPECT_NE(busy.text.find("La tabla TBR está ocupada"), std::string::npos) << busy.text;
  EXPECT_EQ(busy.buttons, ui::button::RetryCancel);
  ASSERT_TRUE(other.commit());
  user.answer(ui::button::Retry);
  user.wait_closed(f);
  EXPECT_EQ(user.messages().size(), 1u);
  EXPECT_EQ(stored("C02").DESCRIPCION, "Dos cambiado");
  w.press("?Close");
  finished(n);
  ASSERT_EQ(run.forms.size(), 1u);
  EXPECT_EQ(run.forms[0].response, runtime::kRequestCompleted);
}

TEST_F(EnginesTest, UserWithoutRightsGetsEveryFormInViewMode) {
  // Replaces the rights granted in the set-up: the first flag alone still lets the window open,
  // but without it any update falls back to viewing.
  grant("Renu:BrwENF", {true, false, false, false, false});
  ui::ScriptedDriver user;
  Outcome run;
  const int n = start_browse(run);
  auto w = user.wait(kBrowse);
  // The buttons stay; the pop-up menu is gone.
  EXPECT_FALSE(w.hidden("?Insert:3"));
  EXPECT_FALSE(w.hidden("?Delete:3"));
  w.mouse("?Browse:1", ui::EventKind::MouseRight, 1);
  EXPECT_TRUE(user.dialogs().empty());
  // Even Insert opens the highlighted row C01 for viewing and not a blank record.
  for (const char* button : {"?Insert:3", "?Change:3", "?Delete:3"}) {
    SCOPED_TRACE(button);
    w.press(button);
    auto f = user.wait(kForm);
    EXPECT_EQ(f.control("?StatusBar").zones.at(1), "View Record");
    EXPECT_TRUE(f.control("?TBR:DESCRIPCION").read_only);
    EXPECT_EQ(f.value("?TBR:CODIGO"), "C01");
    f.press("?OK");  // only closes
    user.wait_closed(f);
  }
  EXPECT_EQ(stored("C01").DESCRIPCION, "Uno");
  w.press("?Close");
  finished(n);
  ASSERT_EQ(run.forms.size(), 3u);
  for (const auto& s : run.forms) {
    EXPECT_EQ(s.request, runtime::kViewRecord);
    // OK in a viewing form reports cancelled, so the caller does not take it for a stored change.
    EXPECT_EQ(s.response, runtime::kRequestCancelled);
  }
  // The menu's absence is also reported by the browse itself, not just seen as a click without a
  // dialog.
  EXPECT_FALSE(run.offers.popup);
}

// Runs the browse twice as a selection, once choosing a row and once closing it. The choice is
// handed over in the record buffer, with the response telling whether the buffer may be used.
TEST_F(EnginesTest, SelectModeLeavesTheChosenRowInTheBuffer) {
  const struct {
    bool choose;
    int response;
    const char* code;
  } cases[] = {{true, runtime::kRequestCompleted, "C08"}, {false, runtime::kRequestCancelled, ""}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.choose);
    ui::ScriptedDriver user;
    Outcome run;
    const int n = runtime::start([&run] {
      // The caller primes the key with its field's value and asks for a selection.
      auto& b = db::buf<TBR>();
      b = TBR{};
      b.CODIGO = "C07";
      // Set directly before the call, on the same thread, as the browse reads its mode from there.
      runtime::GlobalRequest() = runtime::kSelectRecord;
      test_browse(&run, {});
      const TBR& r = db::buf<TBR>();
      // The buffer counts as the answer only when the response is completed; after a cancel the
      // chosen fields stay blank, as the second case expects.
      if (runtime::GlobalResponse() == runtime::kRequestCompleted) {
        run.chosen_code = r.CODIGO.str();
        run.chosen_description = r.DESCRIPCION.str();
      }
    });
    auto w = user.wait(kBrowse);
    EXPECT_FALSE(w.hidden("?Select:2"));
    // Opens where the primed key falls.
    EXPECT_EQ(column_values(w), (Codes{"C07", "C08", "C09", "C10"}));
    // The page starts at C07, so row 2 is C08. In this mode a double click chooses the row,
    // whereas in the normal mode it opens the form.
    if (c.choose)
      w.activate("?Browse:1", 2);
    else
      w.press("?Close");
    finished(n);
    EXPECT_EQ(run.response, c.response);
    EXPECT_EQ(run.chosen_code, c.code);
    if (c.choose) {
      EXPECT_EQ(run.chosen_description, "Ocho");
    }
    // No form was opened, which shows that the double click did not start a change.
    EXPECT_TRUE(run.forms.empty());
  }
}

// The first form is refused twice and then saved; a second thread opens two more forms to test the
// history.
TEST_F(EnginesTest, RequiredFieldsDuplicatesAndHistory) {
  ui::ScriptedDriver user;
  Outcome run;
  int n = start_form(run, runtime::kInsertRecord);
  {
    auto f = user.wait(kForm);
    f.type("?TBR:DESCRIPCION", "Nueva");
    // The focus is moved away from the code first, so finding it there afterwards shows that the
    // refusal put it back.
    f.focus("?TBR:DESCRIPCION");
    // No code: refused, the focus on the code, nothing saved.
    user.answer(ui::button::OK);
    f.press("?OK");
    ASSERT_TRUE(f.is_open());
    // The message names the field by its prompt, without the colon and the blank before it.
    EXPECT_EQ(user.messages().back().text, "Debe llenar el campo Código");
    EXPECT_EQ(f.snapshot()->focus, "?TBR:CODIGO");
    // An existing code: the duplicate is refused.
    f.type("?TBR:CODIGO", "C02");
    f.focus("?TBR:DESCRIPCION");
    user.answer(ui::button::OK);
    f.press("?OK");
    ASSERT_TRUE(f.is_open());
    EXPECT_EQ(user.messages().back().text, ui::kDuplicateKeyMessage);
    EXPECT_EQ(f.snapshot()->focus, "?TBR:CODIGO");
    // The existing row keeps its text, so the refused insert did not overwrite it.
    EXPECT_EQ(stored("C02").DESCRIPCION, "Dos");
    f.type("?TBR:CODIGO", "C20");
    f.type("?TBR:GRUPO", "G2");
    f.press("?OK");
    user.wait_closed(f);
  }
  finished(n);
  EXPECT_EQ(stored("C20").DESCRIPCION, "Nueva");
  // The next insert on the same thread brings the saved values back with Ctrl+'.
  n = runtime::start([&run] {
    // Both forms run on one thread because the saved values are brought back within a thread. The
    // first stores C21, and the second must offer that record's values and not those of C20, saved
    // by another thread.
    for (int i = 0; i < 2; ++i) {
      db::access<TBR>().clear();
      // The request is set anew for each form, since a form that has ended may leave another value
      // there.
      runtime::GlobalRequest() = runtime::kInsertRecord;
      test_form(&run);
    }
  });
  {
    auto f = user.wait(kForm);
    f.type("?TBR:CODIGO", "C21");
    f.type("?TBR:DESCRIPCION", "Otra");
    f.type("?TBR:GRUPO", "G1");
    f.press("?OK");
    user.wait_closed(f);
  }
  {
    auto f = user.wait(kForm);
    // The entry starts blank: the earlier text comes back on the key and not by itself.
    EXPECT_EQ(f.value("?TBR:DESCRIPCION"), "");
    f.focus("?TBR:DESCRIPCION");
    ASSERT_TRUE(f.key(ui::key::CtrlApostrophe));
    EXPECT_EQ(f.value("?TBR:DESCRIPCION"), "Otra");
    EXPECT_EQ(f.value("?TBR:GRUPO"), "");  // only the entry with the focus
    f.focus("?TBR:CODIGO");
    f.key(ui::key::CtrlApostrophe);  // not a history entry
    EXPECT_EQ(f.value("?TBR:CODIGO"), "");
    f.press("?Cancel");
    user.wait_closed(f);
  }
  finished(n);
  ASSERT_EQ(run.forms.size(), 3u);
  EXPECT_EQ(run.forms[0].response, runtime::kRequestCompleted);
  EXPECT_EQ(run.forms[1].response, runtime::kRequestCompleted);
  EXPECT_EQ(run.forms[2].response, runtime::kRequestCancelled);
  EXPECT_EQ(stored("C21").GRUPO, "G1");
}

// Goes through the ways a group can be entered in one open form, so each step starts from the
// value the step before left.
TEST_F(EnginesTest, LookupValidatesTypedCodesAndPicksFromTheSelectBrowse) {
  ui::ScriptedDriver user;
  Outcome run;
  const int n = start_form(run, runtime::kInsertRecord);
  auto f = user.wait(kForm);
  // A code of the table: accepted without the browse, its name copied.
  f.type("?TBR:GRUPO", "G2");
  EXPECT_FALSE(user.is_open(kGroups));
  EXPECT_EQ(f.value("?LOC:NOMBRE"), "Grupo dos");
  // An unknown code opens the select browse where the code falls; a pick copies code and name.
  f.type("?TBR:GRUPO", "G15");
  {
    auto g = user.wait(kGroups);
    EXPECT_EQ(g.rows("?Browse:1").size(), 2u);
    // G15 is not in the table and sorts between G1 and G2, so the highlight falls on G2, the first
    // row not below it.
    EXPECT_EQ(g.row_texts("?Browse:1", g.selection("?Browse:1")).at(0), "G2");
    g.type(ui::select_control::Locator, "");
    // An empty locator goes back to the first row.
    EXPECT_EQ(g.selection("?Browse:1"), 1);
    g.activate("?Browse:1", 1);
    user.wait_closed(g);
  }
  EXPECT_EQ(f.value("?TBR:GRUPO"), "G1");
  EXPECT_EQ(f.value("?LOC:NOMBRE"), "Grupo uno");
  // Closing the browse keeps the field as typed, with the focus on it.
  f.type("?TBR:GRUPO", "G9");
  {
    auto g = user.wait(kGroups);
    // G9 is past both groups, so nothing fits and the browse opens; closing it leaves the typed
    // text alone and does not force a stored code.
    g.press(ui::select_control::Close);
    user.wait_closed(g);
  }
  EXPECT_EQ(f.value("?TBR:GRUPO"), "G9");
  EXPECT_EQ(f.snapshot()->focus, "?TBR:GRUPO");
  // A blank group that is not required is accepted without the browse.
  f.type("?TBR:GRUPO", "");
  // The entry has no required mark, so an empty value ends the validation before the table is
  // searched.
  EXPECT_FALSE(user.is_open(kGroups));
  // The lookup button always opens the browse.
  f.press("?CallLookup");
  {
    auto g = user.wait(kGroups);
    g.activate("?Browse:1", 2);
    user.wait_closed(g);
  }
  EXPECT_EQ(f.value("?TBR:GRUPO"), "G2");
  f.type("?TBR:CODIGO", "C30");
  f.press("?OK");
  user.wait_closed(f);
  finished(n);
  // Shows that the value put in by the lookup is the one stored, not just the one displayed.
  EXPECT_EQ(stored("C30").GRUPO, "G2");
}

TEST_F(EnginesTest, LookupFromViewFormOrWithoutRights) {
  // A form opened for viewing calls no lookup.
  {
    ui::ScriptedDriver user;
    Outcome run;
    const int n = start_form(run, runtime::kViewRecord, "C01");
    auto f = user.wait(kForm);
    f.press("?CallLookup");
    // The button is still there but is ignored when the form only views the record.
    EXPECT_FALSE(user.is_open(kGroups));
    f.press("?Cancel");
    finished(n);
  }
  // A user whose rights byte is 0 gets the lookup browse in view mode: no select button.
  grant("Renu:FrmGRE", {true, false, false, false, false});
  {
    // The request is set directly and not through the browse, so the form opens for a change while
    // the user's rights reach the lookup alone.
    ui::ScriptedDriver user;
    Outcome run;
    const int n = start_form(run, runtime::kChangeRecord, "C01");
    auto f = user.wait(kForm);
    f.press("?CallLookup");
    auto g = user.wait(kGroups);
    EXPECT_TRUE(g.hidden(ui::select_control::Select));
    // The double click must be as powerless as the missing select button, otherwise it would be a
    // second way to choose.
    g.activate("?Browse:1", 1);  // does not choose
    EXPECT_TRUE(g.is_open());
    g.press(ui::select_control::Close);
    user.wait_closed(g);
    // C01 belongs to G2, and the field still shows it after the refused choice.
    EXPECT_EQ(f.value("?TBR:GRUPO"), "G2");
    f.press("?Cancel");
    finished(n);
  }
}

TEST_F(EnginesTest, FieldRightsGovernEveryControlOfTheField) {
  // The third setting makes the rights depend on the user's group, which is how the rights of CAP
  // reach ana; the last part of this test turns it off.
  ASSERT_TRUE(pux28::set_table_settings("TBR", {"", true, true, false}));
  const struct {
    const char* what;
    // The values stand in this order: prompt text, disable, not required, required, hide, disable
    // on change. So {"", false, true, true, false, false} asks for both "not required" and
    // "required", and the first of them wins.
    pux28::FieldRight right;
    int request;
    // A hidden control keeps its enabled state, so the case with both hide and disable expects
    // hidden and enabled.
    bool hidden, enabled, required;
    const char* prompt;
  } cases[] = {
      {"prompt", {"Grupo nuevo :", false, false, false, false, false}, 1, false, true, false, "Grupo nuevo :"},
      {"hide wins over disable", {"", true, false, false, true, false}, 1, true, true, false, "Grupo :"},
      {"disable", {"", true, false, false, false, false}, 1, false, false, false, "Grupo :"},
      {"required", {"", false, false, true, false, false}, 1, false, true, true, "Grupo :"},
      {"not required wins", {"", false, true, true, false, false}, 1, false, true, false, "Grupo :"},
      {"disable on change, changing", {"", false, false, false, false, true}, 2, false, false, false, "Grupo :"},
      {"disable on change, adding", {"", false, false, false, false, true}, 1, false, true, false, "Grupo :"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    // Each case overwrites the right of the one before, so the cases do not add up.
    ASSERT_TRUE(pux28::set_field_right("TBR", "?TBR:GRUPO", "CAP", c.right));
    ui::ScriptedDriver user;
    Outcome run;
    // A change needs a stored row to work on, while an insert starts from a cleared buffer.
    const int n = start_form(run, c.request, c.request == 2 ? "C01" : "");
    auto f = user.wait(kForm);
    // The right is set once for the field, yet the entry, its prompt and its lookup button must
    // all follow it.
    for (const char* control : {"?TBR:GRUPO", "?Prompt:Grupo", "?CallLookup"}) {
      SCOPED_TRACE(control);
      EXPECT_EQ(f.hidden(control), c.hidden);
      EXPECT_EQ(f.enabled(control), c.enabled);
    }
    EXPECT_EQ(f.required("?TBR:GRUPO"), c.required);
    EXPECT_EQ(f.control("?Prompt:Grupo").text, c.prompt);
    // The other fields keep their design.
    EXPECT_TRUE(f.required("?TBR:CODIGO"));
    EXPECT_EQ(f.control("?Prompt:Desc").text, "Descripción :");
    f.press("?Cancel");
    user.wait_closed(f);
    finished(n);
    ASSERT_EQ(run.forms.size(), 1u);
    // The queue lists the fields in the order they were declared with the table they belong to,
    // and does not depend on the right being tested.
    EXPECT_EQ(run.forms[0].field_queue,
              (std::vector<std::pair<std::string, std::string>>{
                  {"?TBR:CODIGO", "TBR"}, {"?TBR:GRUPO", "TBR"}, {"?TBR:DESCRIPCION", "TBR"}}));
  }
  // Rights kept for the user's group reach the form only when the table's rights are per group.
  ASSERT_TRUE(pux28::set_field_right("TBR", "?TBR:GRUPO", "CAP", {}));
  // The group field's right was cleared just before, so the description is the one field with a
  // right left: hidden.
  ASSERT_TRUE(pux28::set_field_right("TBR", "?TBR:DESCRIPCION", "CAP", {"", false, false, false, true, false}));
  for (bool by_group : {true, false}) {
    SCOPED_TRACE(by_group);
    // With the rights no longer per group, the same stored right is not applied and the
    // description stays visible.
    ASSERT_TRUE(pux28::set_table_settings("TBR", {"", true, by_group, false}));
    ui::ScriptedDriver user;
    Outcome run;
    const int n = start_form(run, runtime::kInsertRecord);
    auto f = user.wait(kForm);
    EXPECT_EQ(f.hidden("?TBR:DESCRIPCION"), by_group);
    EXPECT_EQ(f.hidden("?Prompt:Desc"), by_group);
    f.press("?Cancel");
    user.wait_closed(f);
    finished(n);
  }
}

// The fourth setting closes the table. The thread ends without any action of the user, so the test
// waits for it straight away and not for a window.
TEST_F(EnginesTest, ClosedTableEndsTheFormAtOnce) {
  ASSERT_TRUE(pux28::set_table_settings("TBR", {"AUD-TBR", true, false, true}));
  ui::ScriptedDriver user;
  Outcome run;
  const int n = start_form(run, runtime::kInsertRecord);
  finished(n);
  ASSERT_EQ(run.forms.size(), 1u);
  EXPECT_EQ(run.forms[0].response, runtime::kRequestCancelled);
  EXPECT_FALSE(user.is_open(kForm));
}

TEST_F(EnginesTest, AuditLogKeepsBeforeAndAfterImages) {
  ASSERT_TRUE(pux28::set_table_settings("TBR", {"AUD-TBR", false, false, false}));
  auto entries = [] { return frame::testing::audit_entries("AUD-TBR", "TBR"); };
  // Reads the row from the table, so the audit image is compared with what was stored and not with
  // what was typed.
  auto image_of = [&](const std::string& code) { return frame::record_image(stored(code)); };

  const struct {
    const char* what;
    int request;
    const char* code;
    const char* description;  // typed; nullptr: nothing typed
    bool ok;
    // Entry 9 holds the image before the update; the second one carries the request's number, 1, 2
    // or 3, with the image after it. An empty list means that nothing may be logged.
    std::vector<int> actions;
  } cases[] = {
      {"insert", 1, "", "Alta", true, {9, 1}},
      {"change that alters nothing", 2, "C02", nullptr, true, {}},
      {"change", 2, "C03", "Tres cambiado", true, {9, 2}},
      {"cancelled change", 2, "C06", "No", false, {}},
      {"delete", 3, "C04", nullptr, true, {9, 3}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    // The log is emptied for each case, so the number of entries belongs to that case alone.
    ASSERT_TRUE(tdb.session().exec("DELETE FROM PUXLOG"));
    // Taken before the form opens, since the row is changed or gone afterwards. An insert has no
    // earlier row and logs a blank image.
    const std::string before = c.request == 1 ? frame::blank_image() : image_of(c.code);
    ui::ScriptedDriver user;
    Outcome run;
    const int n = start_form(run, c.request, c.code);
    auto f = user.wait(kForm);
    if (c.request == 1) f.type("?TBR:CODIGO", "C40");
    if (c.description) f.type("?TBR:DESCRIPCION", c.description);
    if (c.request == 3) user.answer(ui::button::Yes);
    f.press(c.ok ? "?OK" : "?Cancel");
    user.wait_closed(f);
    finished(n);
    const std::vector<frame::testing::AuditEntry> got = entries();
    ASSERT_EQ(got.size(), c.actions.size());
    // The cases without entries end here, because the lines below read the first two.
    if (got.empty()) continue;
    EXPECT_EQ(got[0].action, 9);
    EXPECT_EQ(got[0].image, before);
    EXPECT_EQ(got[1].action, c.actions[1]);
    // After a delete there is no row to read, so the second entry repeats the image before it. An
    // insert is looked up under C40, the code typed in the form.
    const std::string after = c.request == 1 ? image_of("C40") : c.request == 3 ? before : image_of(c.code);
    EXPECT_EQ(got[1].image, after);
    if (c.request == 3) {
      EXPECT_EQ(got[1].image, got[0].image);
    }
    if (c.request == 2) {
      EXPECT_NE(got[1].image.find("Tres cambiado"), std::string::npos);
    }
  }
}

// A record and its audit entries are stored together: when the entries cannot be written, the record
// is not stored either, the form stays open with the message, and a second try stores both.
TEST_F(EnginesTest, ARecordIsStoredOnlyWithItsAuditEntries) {
  // The audit table is made unavailable in the middle of each update, then put back, and the same
  // open form is confirmed a second time.
  ASSERT_TRUE(pux28::set_table_settings("TBR", {"AUD-TBR", false, false, false}));
  const struct {
    const char* what;
    int request;
    const char* code;
    int action;
  } cases[] = {
      {"insert", 1, "C41", 1},
      {"change", 2, "C03", 2},
      {"delete", 3, "C04", 3},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    ASSERT_TRUE(tdb.session().exec("DELETE FROM PUXLOG"));
    // For the insert no row C41 exists, so this is a blank record and the later comparison shows
    // that none was added.
    const TBR before = stored(c.code);
    ui::ScriptedDriver user;
    Outcome run;
    const int n = start_form(run, c.request, c.request == 1 ? "" : c.code);
    auto f = user.wait(kForm);
    if (c.request == 1) f.type("?TBR:CODIGO", c.code);
    if (c.request != 3) f.type("?TBR:DESCRIPCION", "Con auditoría");
    // Renamed after the form has opened, so the failure falls on the save and not on the opening.
    ASSERT_TRUE(tdb.session().exec("ALTER TABLE PUXLOG RENAME TO PUXLOG_FUERA"));
    // The answers are used in the order they are queued. A delete first asks its question and then
    // reports the error, so it needs Yes and then OK; the other two meet just the error message.
    user.answer(c.request == 3 ? ui::button::Yes : ui::button::OK);
    if (c.request == 3) user.answer(ui::button::OK);
    f.press("?OK");
    ASSERT_TRUE(user.is_open(kForm));
    EXPECT_NE(user.messages().back().text.find("No se pudo grabar el registro"), std::string::npos)
        << user.messages().back().text;
    ASSERT_TRUE(tdb.session().exec("ALTER TABLE PUXLOG_FUERA RENAME TO PUXLOG"));
    EXPECT_EQ(frame::record_image(stored(c.code)), frame::record_image(before)) << "stored without its audit entries";

    // The failed try used up the first Yes, and the delete asks again on the second.
    if (c.request == 3) user.answer(ui::button::Yes);
    f.press("?OK");
    user.wait_closed(f);
    finished(n);
    ASSERT_EQ(run.forms.size(), 1u);
    EXPECT_EQ(run.forms[0].response, runtime::kRequestCompleted);
    const auto got = frame::testing::audit_entries("AUD-TBR", "TBR");
    // Two entries and not three or four: the failed try left none behind.
    ASSERT_EQ(got.size(), 2u);
    EXPECT_EQ(got[0].action, 9);
    EXPECT_EQ(got[1].action, c.action);
    if (c.request == 3)
      EXPECT_EQ(stored(c.code).CODIGO, "");
    else
      EXPECT_EQ(stored(c.code).DESCRIPCION, "Con auditoría");
  }
}

// A read that fails (here the table is gone from under the list, as with a damaged file or a lost
// connection) is told in the stop dialog with the driver's message, never passed off as an empty
// list; once, until a read succeeds again. A store that fails that way leaves the form open.
TEST_F(EnginesTest, AFailedReadOrStoreIsToldNeverShownAsNothing) {
  // First a list and then a form loses its table while open; both get it back before the test
  // ends.
  ui::ScriptedDriver user;
  Outcome run;
  const int n = start_browse(run);
  auto w = user.wait(kBrowse);
  ASSERT_FALSE(column_values(w).empty());
  ASSERT_TRUE(tdb.session().exec("ALTER TABLE TBR RENAME TO TBR_FUERA"));
  user.answer_stop(false);
  // Two reads in a row fail, but one stop answer is queued and one dialog is expected, since a
  // failure is told once until a read succeeds.
  w.key(ui::browse_key::Bottom);
  w.key(ui::browse_key::Top);
  std::vector<std::string> stops;
  for (const auto& d : user.dialogs())
    if (d.kind == ui::DialogKind::Stop) stops.push_back(d.text);
  ASSERT_EQ(stops.size(), 1u);
  // Finding the text at position 0 means that the message starts with it. The table is named, and
  // the driver's own words follow.
  EXPECT_EQ(stops[0].rfind("File System Error TBR ", 0), 0u) << stops[0];
  EXPECT_GT(stops[0].size(), std::string("File System Error TBR ").size()) << "the driver's message";
  EXPECT_TRUE(column_values(w).empty());
  ASSERT_TRUE(tdb.session().exec("ALTER TABLE TBR_FUERA RENAME TO TBR"));
  w.key(ui::browse_key::Top);
  // The same browse recovers by itself at its next read, without being opened again.
  EXPECT_FALSE(column_values(w).empty());
  w.press("?Close");
  finished(n);

  Outcome form_run;
  const int m = start_form(form_run, 2, "C03");
  auto f = user.wait(kForm);
  f.type("?TBR:DESCRIPCION", "Sin tabla");
  // C03 was loaded while the table was still there, so it is the store that fails.
  ASSERT_TRUE(tdb.session().exec("ALTER TABLE TBR RENAME TO TBR_FUERA"));
  user.answer(ui::button::OK);
  f.press("?OK");
  EXPECT_TRUE(user.is_open(kForm));
  EXPECT_NE(user.messages().back().text.find("No se pudo grabar el registro: File System Error ("), std::string::npos)
      << user.messages().back().text;
  ASSERT_TRUE(tdb.session().exec("ALTER TABLE TBR_FUERA RENAME TO TBR"));
  f.press("?Cancel");
  finished(m);
  // Read after the table has its name back: the typed text was not kept.
  EXPECT_EQ(stored("C03").DESCRIPCION, "Tres");
}

TEST_F(EnginesTest, RecordImageIsFixedWidth) {
  TBR r;
  r.CODIGO = "Ñu";
  r.VALOR = -12;
  const std::string img = frame::record_image(r);
  // The size is counted in bytes while the fields are cut out by characters, so the two-byte
  // letter in the code checks that one is not taken for the other.
  EXPECT_EQ(img.size(), frame::kImageBytes);
  // 8 characters of code, 4 of group, 40 of description, then the value right-aligned in 11.
  EXPECT_EQ(core::sub(img, 1, 8), "Ñu      ");
  // Position 53 is 8 + 4 + 40 characters plus one, as positions count from 1.
  EXPECT_EQ(core::sub(img, 53, 11), "        -12");
  // A longer record is cut at a character's start, never in the middle of one.
  const std::string cut = frame::fit_image(std::string(1499, 'a') + "ñb");
  EXPECT_EQ(cut.size(), frame::kImageBytes);
  // The two-byte letter would begin at byte 1500 and lie across the limit, so it is dropped whole
  // and a blank fills the place.
  EXPECT_EQ(cut.back(), ' ');
}

// A condition that the database rejects must list nothing. Showing the unfiltered rows would
// reveal what the rule was meant to keep back.
TEST_F(EnginesTest, SelfServiceFilterNarrowsAndARefusedOneListsNothing) {
  const struct {
    const char* condition;
    Codes rows;
    bool stop_shown;
  } cases[] = {
      {"TBR.GRUPO = 'G2'", {"C01", "C07", "C09", "C11"}, false},
      {"TBR.NO_SUCH_COLUMN = 1", {}, true},
      {"", {"C01", "C02", "C03", "C04"}, false},  // restricted by a blank rule: every row
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.condition);
    ASSERT_TRUE(davu::set_self_service_rule("ana", "TBR", c.condition));
    ui::ScriptedDriver user;
    // The stop dialog comes up while the browse opens, so its answer has to be waiting before the
    // thread starts.
    if (c.stop_shown) user.answer_stop(false);
    Outcome run;
    const int n = start_browse(run, {4, true});
    auto w = user.wait(kBrowse);
    EXPECT_EQ(column_values(w), c.rows);
    // Paging keeps the restriction.
    w.key(ui::browse_key::Bottom);
    // G2 has exactly four visible rows, one page, so going to the bottom shows the same list. With
    // the blank rule the bottom is C09 to C12, so that case is not compared.
    if (c.condition[0] || c.rows.empty()) {
      EXPECT_EQ(column_values(w), c.rows);
    }
    bool stopped = false;
    for (const auto& d : user.dialogs())
      if (d.kind == ui::DialogKind::Stop) stopped = true;
    EXPECT_EQ(stopped, c.stop_shown);
    w.press("?Close");
    finished(n);
  }
}

// A self-service condition that passes the opening's one-row test but runs past its time limit
// when the list reads a page counts as refused from then on: no rows, and the stop dialog once.
TEST_F(EnginesTest, ASelfServiceConditionThatRunsTooLongListsNothing) {
  // For C01 the first half is already true, so the one-row test passes quickly. Any other row has
  // to count fifty million steps, which goes past the limit set below.
  const std::string condition =
      "TBR.CODIGO = 'C01' OR (WITH RECURSIVE c(x) AS (SELECT 1 UNION ALL SELECT x + 1 FROM c WHERE x < 50000000) "
      "SELECT COUNT(*) FROM c) > 0";
  // The limit is not part of the fixture, so the earlier value is kept and put back at the end for
  // the tests that follow.
  const auto kept = davu::condition_time_limit();
  davu::set_condition_time_limit(std::chrono::milliseconds(200));
  ASSERT_TRUE(davu::set_self_service_rule("ana", "TBR", condition));
  ui::ScriptedDriver user;
  user.answer_stop(false);
  Outcome run;
  const int n = start_browse(run, {4, true});
  auto w = user.wait(kBrowse);
  EXPECT_EQ(column_values(w), Codes{});
  w.key(ui::browse_key::Bottom);
  // The second read must stay empty too, without trying the condition again and raising another
  // dialog.
  EXPECT_EQ(column_values(w), Codes{});
  int stops = 0;
  for (const auto& d : user.dialogs())
    if (d.kind == ui::DialogKind::Stop) ++stops;
  EXPECT_EQ(stops, 1);
  w.press("?Close");
  finished(n);
  davu::set_condition_time_limit(kept);
}

// This browse has no frame, no row test and no update form, so C05 is listed here and the first
// page of five is C01 to C05.
TEST_F(EnginesTest, MarksToolbarAndCallButton) {
  ui::ScriptedDriver user;
  Outcome run;
  Codes processed, called;
  const int n = runtime::start([&] {
    ui::Window w("Marcas de Prueba");
    w.toolbar("?Toolbar");
    w.button("?Toolbar:Top", "Primero").in("?Toolbar");
    w.button("?Toolbar:Bottom", "Último").in("?Toolbar");
    w.button("?Toolbar:Insert", "Insertar").in("?Toolbar");
    w.list("?Browse:1", {ui::Column("Procesar", "@n1"), ui::Column("Código", "@s8")});
    w.button("?DesMarcar", "DesMarcar");
    w.button("?Invertir", "Invertir Marcas");
    w.button("?Procesar", "&Generar");
    w.button("?Llamar", "Autorizaciones");
    w.button("?Close", "Salir");
    ui::Browse<TBR> b(w, nullptr, "?Browse:1");
    b.add_order({"TBRLLAVE", "", ""});
    b.set_page_size(5);
    b.enable_marks(1);
    b.set_toolbar({{"?Toolbar:Top", ui::BrowseAction::Top},
                   {"?Toolbar:Bottom", ui::BrowseAction::Bottom},
                   {"?Toolbar:Insert", ui::BrowseAction::Insert}});
    // Gives the code alone; the mark in the first column is supplied by the browse.
    b.set_row_values([] { return std::vector<std::string>{db::buf<TBR>().CODIGO.str()}; });
    run.response = b.run([&](const ui::Event& e) {
      if (e.kind != ui::EventKind::Accepted) return false;
      if (ui::Window::is(e.control, "?DesMarcar")) b.clear_marks();
      else if (ui::Window::is(e.control, "?Invertir")) b.invert_marks();
      else if (ui::Window::is(e.control, "?Llamar")) b.call([&] { called.push_back(db::buf<TBR>().CODIGO.str()); });
      else if (ui::Window::is(e.control, "?Procesar")) {
        // Goes through the rows now in the list, numbered from 1. Each marked row is loaded into
        // the record buffer before its code is read, and unmarked once it is done.
        for (int i = 1; i <= b.row_count(); ++i)
          if (b.mark(i) == 1 && b.load_row(i)) {
            processed.push_back(db::buf<TBR>().CODIGO.str());
            b.set_mark(i, 0);
          }
      } else {
        // Events that are none of these four buttons, such as Close and the toolbar, go on to the
        // browse.
        return false;
      }
      return true;
    });
  });
  auto w = user.wait("Marcas de Prueba");
  auto marks = [&] {
    Codes out;
    for (const auto& r : w.rows("?Browse:1")) out.push_back(r.cells.at(0).value);
    return out;
  };
  auto codes = [&] {
    Codes out;
    for (const auto& r : w.rows("?Browse:1")) out.push_back(r.cells.at(1).value);
    return out;
  };
  EXPECT_EQ(marks(), (Codes{"0", "0", "0", "0", "0"}));
  // A browse without an update form offers no insert.
  EXPECT_FALSE(w.enabled("?Toolbar:Insert"));
  w.activate("?Browse:1", 2);
  w.activate("?Browse:1", 4);
  w.activate("?Browse:1", 4);
  w.activate("?Browse:1", 5);
  // Row 4 was double-clicked twice, so its mark went on and off again, leaving rows 2 and 5.
  EXPECT_EQ(marks(), (Codes{"0", "1", "0", "0", "1"}));
  w.press("?Invertir");
  EXPECT_EQ(marks(), (Codes{"1", "0", "1", "1", "0"}));
  w.press("?Procesar");
  // Inverting marked rows 1, 3 and 4, and they are processed in list order.
  EXPECT_EQ(processed, (Codes{"C01", "C03", "C04"}));
  EXPECT_EQ(marks(), (Codes{"0", "0", "0", "0", "0"}));
  w.activate("?Browse:1", 1);
  w.press("?DesMarcar");
  EXPECT_EQ(marks(), (Codes{"0", "0", "0", "0", "0"}));
  // A call button acts on the highlighted row; the list reads again, and rows read anew start unmarked.
  w.activate("?Browse:1", 3);
  w.press("?Llamar");
  EXPECT_EQ(called, (Codes{"C03"}));
  // Row 3 was marked by the double click that highlighted it. The call button reads the list
  // again, so that mark is lost.
  EXPECT_EQ(marks(), (Codes{"0", "0", "0", "0", "0"}));
  w.press("?Toolbar:Bottom");
  EXPECT_EQ(codes(), (Codes{"C08", "C09", "C10", "C11", "C12"}));
  w.press("?Toolbar:Top");
  EXPECT_EQ(codes().front(), "C01");
  w.press("?Close");
  finished(n);
  EXPECT_EQ(run.response, runtime::kRequestCancelled);
}

// A whole list read a few rows a statement lists every row once, in order, under either sort
// order. It keeps only each row's key: a row put into the buffers is read again by its key, as it
// is stored now (one gone since leaves its key alone), and a pass takes the key without a read.
TEST_F(EnginesTest, AWholeListKeepsOnlyKeysAndReadsARowAgainByItsKey) {
  ui::ScriptedDriver user;
  Codes loaded, keys;
  const int n = runtime::start([&] {
    ui::Window w("Lista Entera");
    w.sheet("?CurrentTab");
    w.tab("?Tab:1", "Por Grupo");
    w.tab("?Tab:2", "Por Código");
    w.list("?Browse:1", {ui::Column("Procesar", "@n1"), ui::Column("Código", "@s8"), ui::Column("Grupo", "@s4"),
                         ui::Column("Nombre del grupo", "@s30"), ui::Column("Descripción", "@s40")});
    w.entry("?ENF:GRUPO_ENF", "@s4").in("?Tab:1");
    w.button("?Leer", "Leer");
    w.button("?Claves", "Claves");
    w.button("?Close", "Salir");
    ui::Browse<TBR> b(w, nullptr, "?Browse:1");
    b.join<TGR>({{"GRUPO", "GRUPO"}});
    b.add_order({"TBRLLAVE1", "?ENF:GRUPO_ENF", "GRUPO"});
    b.add_order({"TBRLLAVE", "", ""});
    b.set_tabs("?CurrentTab", {1, 2});
    b.set_whole_list(2);  // six statements for the eleven rows shown
    b.enable_marks(1);
    b.set_row_test([] { return !db::buf<TBR>().DESCRIPCION.upper().starts_with("OCULTO"); });
    b.set_row_values([] {
      const TBR& r = db::buf<TBR>();
      return std::vector<std::string>{r.CODIGO.str(), r.GRUPO.str(), db::buf<TGR>().NOMBRE.str(), r.DESCRIPCION.str()};
    });
    b.run([&](const ui::Event& e) {
      if (e.kind != ui::EventKind::Accepted) return false;
      const bool all = ui::Window::is(e.control, "?Leer");
      if (!all && !ui::Window::is(e.control, "?Claves")) return false;
      for (int i = 1; i <= b.row_count(); ++i) {
        const bool found = all ? b.load_row(i) : b.load_key(i);
        const TBR& r = db::buf<TBR>();
        (all ? loaded : keys)
            .push_back(std::string(found ? "" : "gone ") + r.CODIGO.str() + "|" + r.GRUPO.str() + "|" +
                       r.DESCRIPCION.str() + "|" + db::buf<TGR>().NOMBRE.str());
      }
      return true;
    });
  });
  auto w = user.wait("Lista Entera");
  EXPECT_EQ(column_values(w, "?Browse:1", 1),
            (Codes{"C02", "C04", "C06", "C08", "C10", "C12", "C01", "C07", "C09", "C11", "C03"}));
  EXPECT_EQ(w.row_texts("?Browse:1", 7).at(3), "Grupo dos");
  EXPECT_EQ(w.row_texts("?Browse:1", 11).at(3), "");
  // The locator moves the highlight within the list.
  w.type("?ENF:GRUPO_ENF", "G2");
  EXPECT_EQ(highlighted_value(w, "?Browse:1", 1), "C01");
  w.activate("?Browse:1", 9);
  EXPECT_EQ(column_values(w, "?Browse:1", 0), (Codes{"0", "0", "0", "0", "0", "0", "0", "0", "1", "0", "0"}));

  // Changed and removed behind the list: the list shows what it read until it reads again.
  {
    auto& f = db::access<TBR>();
    f.clear();
    f.buffer().CODIGO = "C09";
    ASSERT_EQ(f.fetch("TBRLLAVE"), 0);
    f.buffer().DESCRIPCION = "Nueve cambiado";
    ASSERT_EQ(f.update(), 0);
    f.clear();
    f.buffer().CODIGO = "C11";
    ASSERT_EQ(f.fetch("TBRLLAVE"), 0);
    ASSERT_EQ(f.remove(), 0);
  }
  w.press("?Leer");
  EXPECT_EQ(loaded, (Codes{"C02|G1|Dos|Grupo uno", "C04|G1|Cuatro|Grupo uno", "C06|G1|Seis|Grupo uno",
                           "C08|G1|Ocho|Grupo uno", "C10|G1|Diez|Grupo uno", "C12|G1|Doce|Grupo uno",
                           "C01|G2|Uno|Grupo dos", "C07|G2|Siete|Grupo dos", "C09|G2|Nueve cambiado|Grupo dos",
                           "gone C11|G2||", "C03|G3|Tres|"}));
  EXPECT_EQ(w.row_texts("?Browse:1", 9).at(4), "Nueve");
  w.press("?Claves");
  ASSERT_EQ(keys.size(), 11u);
  EXPECT_EQ(keys[7], "C07|G2||");
  EXPECT_EQ(keys[9], "C11|G2||");

  // The other order keeps the highlighted row and its place; the marks start anew.
  w.pick("?Browse:1", 9);
  w.choose("?CurrentTab", "Por Código");
  EXPECT_EQ(column_values(w, "?Browse:1", 1),
            (Codes{"C01", "C02", "C03", "C04", "C06", "C07", "C08", "C09", "C10", "C12"}));
  EXPECT_EQ(highlighted_value(w, "?Browse:1", 1), "C09");
  EXPECT_EQ(w.row_texts("?Browse:1", 8).at(4), "Nueve cambiado");
  w.press("?Close");
  finished(n);
}

TEST_F(EnginesTest, AMillionRowsOpenAndPageReadingOnlyWhatIsShown) {
  // Cuts the last seven characters of zeros followed by the number, so 1 becomes 0000001 and
  // 1000000 stays as it is. With equal widths the text order of the key is the numeric order,
  // which the expected pages rely on.
  ASSERT_TRUE(tdb.session().exec(
      "INSERT INTO BIG (CODIGO, NOMBRE) WITH RECURSIVE N(I) AS (SELECT 1 UNION ALL SELECT I + 1 FROM N WHERE I < "
      "1000000) SELECT SUBSTR('0000000' || I, LENGTH('0000000' || I) - 6), 'Fila' FROM N"))
      << tdb.session().error().file_error;
  Outcome run;
  const int page = 20;
  ui::ScriptedDriver user;
  const int n = runtime::start([&run] {
    ui::Window w("Filas");
    w.list("?Browse:1", {ui::Column("Código", "@s8"), ui::Column("Nombre", "@s20")});
    w.entry("?BIG:CODIGO", "@s8");
    w.button("?Close", "Salir");
    ui::Browse<BIG> b(w, nullptr, "?Browse:1");
    b.add_order({"BIGLLAVE", "?BIG:CODIGO", ""});
    b.set_page_size(20);
    b.set_row_values([] {
      const BIG& r = db::buf<BIG>();
      return std::vector<std::string>{r.CODIGO.str(), r.NOMBRE.str()};
    });
    run.live = &b;
    run.response = b.run();
    run.live = nullptr;
  });
  auto w = user.wait("Filas");
  // Reads the counter of the running browse from the test's thread through the atomic pointer, so
  // it may be called only while the window is open.
  auto fetched = [&] { return run.live.load()->rows_fetched(); };
  EXPECT_EQ(w.rows("?Browse:1").size(), static_cast<std::size_t>(page));
  EXPECT_EQ(column_values(w).front(), "0000001");
  long long total = fetched();
  // Opening may fetch one page at most, whatever the size of the table.
  EXPECT_LE(total, page);
  const struct {
    // A key of 0 marks the step that types into the locator instead of pressing a key.
    int key;
    const char* typed;
    const char* first;
    const char* last;
  } steps[] = {
      {ui::browse_key::PageDown, nullptr, "0000021", "0000040"},
      {ui::browse_key::PageDown, nullptr, "0000041", "0000060"},
      {ui::browse_key::PageUp, nullptr, "0000021", "0000040"},
      {ui::browse_key::Bottom, nullptr, "0999981", "1000000"},
      {ui::browse_key::PageUp, nullptr, "0999961", "0999980"},
      {0, "0500000", "0500000", "0500019"},
      {ui::browse_key::PageDown, nullptr, "0500020", "0500039"},
      {ui::browse_key::Top, nullptr, "0000001", "0000020"},
  };
  for (const auto& s : steps) {
    SCOPED_TRACE(s.first);
    if (s.typed)
      w.type("?BIG:CODIGO", s.typed);
    else
      ASSERT_TRUE(w.key(s.key));
    const Codes codes = column_values(w);
    ASSERT_EQ(codes.size(), static_cast<std::size_t>(page));
    EXPECT_EQ(codes.front(), s.first);
    EXPECT_EQ(codes.back(), s.last);
    const long long now = fetched();
    // The difference since the last step is measured, so a jump to the bottom or into the middle
    // must cost no more than a page. Reading through the rows in between would fail here at once.
    EXPECT_LE(now - total, page);
    EXPECT_LE(run.live.load()->last_read(), page);
    total = now;
  }
  w.press("?Close");
  finished(n);
  EXPECT_EQ(run.response, runtime::kRequestCancelled);
}

}  // namespace
