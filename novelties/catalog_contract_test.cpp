// What every catalog browse and form does, one row per window: a new catalog window adds its row
// here, and its own tests cover only its own rules.
//
// Browses: called to select they show the select button and answer with the chosen row; from the
// tree they hide it; the update buttons follow the user's rights; a user without update rights
// opens every form in view mode. Forms: required fields refuse the record with their message and
// the focus; the audit log keeps what a completed insert wrote (or nothing, for a form without a
// log); a lookup button follows the field right of its entry.
#include <gtest/gtest.h>

#include "frame/testing.h"

#include <array>
#include <memory>
#include <string>
#include <vector>

#include "data/catalogs.h"
#include "data/emp.h"
#include "data/nax.h"
#include "data/support.h"
#include "data/globals.h"
#include "novelties/classes.h"
#include "novelties/diseases.h"
#include "novelties/registration/layout.h"
#include "novelties/registration/registration.h"
#include "novelties/structure/structure.h"
#include "platform/runtime/thread.h"
#include "suite/security/pux28.h"
#include "platform/ui/engines/form.h"
#include "platform/ui/scripted_driver.h"

namespace {

struct BrowseContract {
  const char* name;
  void (*browse)();
  const char* title;
  const char* rights_name;
  const char* list;
  std::size_t key_column;  // the column that shows the key the buffer is read by
  const char* select;
  const char* close;
  std::array<const char*, 3> update;  // insert, change, delete; none for a select browse
  const char* form_title;             // the form that change opens
  std::vector<const char*> form_entries;
  // The key of the row the thread's buffer holds afterwards.
  std::string (*chosen)();
  bool form_request_text = true;  // the form's status bar names the request
};

struct FormContract {
  const char* name;
  void (*form)();
  const char* title;
  const char* table;
  // The required entries and what their message names, in the order they are checked.
  std::vector<std::pair<const char*, const char*>> required;
  // A new record the form takes.
  std::vector<std::pair<const char*, const char*>> record;
  bool audited;
  // A lookup button and the entry whose field right governs it (none: no button).
  const char* lookup_entry;
  const char* lookup_button;
  bool field_rights;
  int (*rows)();
  bool request_text = true;  // the status bar names the request
};

// Rows are named in the tests' output by their window.
void PrintTo(const BrowseContract& b, std::ostream* os) { *os << b.name; }
void PrintTo(const FormContract& f, std::ostream* os) { *os << f.name; }

template <class R>
int count_rows() {
  auto& f = db::access<R>();
  EXPECT_EQ(f.sql(std::string("SELECT * FROM ") + R::def().name), 0);
  int n = 0;
  while (f.next() == 0) ++n;
  return n;
}

const std::vector<BrowseContract>& browses() {
  static const std::vector<BrowseContract> b{
      {"BRWCLX", renu::BRWCLX, novelties::kClassBrowseTitle, "Renu:BrwCLX", "?Browse:1", 2, "?Select:2", "?Close",
       {"?Insert:3", "?Change:3", "?Delete:3"}, novelties::kClassFormTitle,
       {"?CLX:TIPO", "?CLX:CLASE", "?CLX:DESCRIPCION"}, [] { return db::buf<data::CLX>().CLASE.str(); }},
      {"BRWCLXV", renu::BRWCLXV, novelties::kClassBrowseTitle, "Renu:BrwCLXV", "?BROWSE:1", 2, "?SELECT:2", "?CLOSE",
       {nullptr, nullptr, nullptr}, nullptr, {}, [] { return db::buf<data::CLX>().CLASE.str(); }},
      {"BRWENF", renu::BRWENF, novelties::kDiseasesTitle, "Renu:BrwENF", "?Browse:1", 0, "?Select:2", "?Close",
       {"?Insert:3", "?Change:3", "?Delete:3"}, novelties::kDiseaseFormTitle,
       {"?ENF:COD_ENF", "?ENF:DESCRIPCION", "?ENF:GRUPO_ENF"}, [] { return db::buf<data::ENF>().COD_ENF.str(); }},
      {"BRWGRE", renu::BRWGRE, novelties::kDiseaseGroupsTitle, "Renu:BrwGRE", "?Browse:1", 0, "?Select:2", "?Close",
       {"?Insert", "?Change", "?Delete"}, novelties::kDiseaseGroupFormTitle, {"?GRE:GRUPO_ENF", "?GRE:DESCRIPCION"},
       [] { return db::buf<data::GRE>().GRUPO_ENF.str(); }},
      // The novelty browse: its form has no status bar.
      {"BRWNAX", renu::BRWNAX, novelties::kNoveltyBrowseTitle, "Renu:BrwNAX", "?Browse:1", 0, "?Select:2", "?Close",
       {"?Insert:3", "?Change:3", "?Delete:3"}, novelties::kFormTitle, {"?NAX:EMPLEADO", "?NAX:TIPO", "?NAX:CLASE"},
       [] { return db::buf<data::NAX>().EMPLEADO.str(); }, false},
      {"BRWNAXEST", renu::BRWNAXEST, novelties::kStructureBrowseTitle, "Renu:BrwNAXEst", "?Browse:1", 0, "?Select:2",
       "?Close", {"?Insert:3", "?Change:3", "?Delete:3"}, novelties::kFormTitle,
       {"?NAX:EMPLEADO", "?NAX:TIPO", "?NAX:CLASE"}, [] { return db::buf<data::NAX>().EMPLEADO.str(); }},
  };
  return b;
}

const std::vector<FormContract>& forms() {
  static const std::vector<FormContract> f{
      {"FRMCLX", renu::FRMCLX, novelties::kClassFormTitle, "CLX", {},
       {{"?CLX:CLASE", "02"}, {"?CLX:DESCRIPCION", "Accidente"}}, true, "?CLX:CLASE", "?Button4", true,
       count_rows<data::CLX>},
      {"FRMENF", renu::FRMENF, novelties::kDiseaseFormTitle, "ENF", {{"?ENF:COD_ENF", "Enfermedad"}},
       {{"?ENF:COD_ENF", "Z99"}, {"?ENF:DESCRIPCION", "Nueva"}, {"?ENF:GRUPO_ENF", "INF"}}, false, "?ENF:GRUPO_ENF",
       "?CallLookup", false, count_rows<data::ENF>},
      {"FRMGRE", renu::FRMGRE, novelties::kDiseaseGroupFormTitle, "GRE", {{"?GRE:GRUPO_ENF", "Grupo"}},
       {{"?GRE:GRUPO_ENF", "NEU"}, {"?GRE:DESCRIPCION", "Neurológicas"}}, true, nullptr, nullptr, true,
       count_rows<data::GRE>},
      // The novelty form: nothing is required before the type says; a sick leave of the demo.
      {"FRMNAX", renu::FRMNAX, novelties::kFormTitle, "NAX", {},
       {{"?NAX:EMPLEADO", "1001"}, {"?NAX:CLASE", "01"}, {"?NAX:TIPO", "I"}, {"?NAX:D_INCAPC", "3"},
        {"?NAX:COD_ENF", "A09"}},
       true, "?NAX:EMPLEADO", "?CallLookup", true, count_rows<data::NAX>, false},
      // The salary and structure form: nothing is required before a type and a class are known.
      {"FRMNAXEST", renu::FRMNAXEST, novelties::kFormTitle, "NAX", {}, {{"?NAX:EMPLEADO", "1001"}}, true,
       "?NAX:EMPLEADO", "?CallLookup", true, count_rows<data::NAX>},
  };
  return f;
}

class CatalogContract : public frame::testing::ClerkTest {
 protected:
  void SetUp() override {
    ClerkTest::SetUp();
    if (HasFatalFailure()) return;
    for (const char* p : {"Renu:BrwCLX", "Renu:FrmCLX", "Renu:BrwCLXV", "Renu:BrwENF", "Renu:FrmENF", "Renu:BrwGRE",
                          "Renu:FrmGRE", "Renu:BrwNAX", "Renu:FrmNAX", "Renu:BrwNAXEst", "Renu:FrmNAXEst"})
      grant(p);
    put(data::INC{"01", "Enfermedad general"});
    put(data::INC{"02", "Accidente de trabajo"});
    put(data::CLX{"I", "01", "Enfermedad"});
    put(data::CLX{"V", "DISF", "Disfrute"});
    put(data::GRE{"INF", "Infecciosas"});
    put(data::ENF{"A09", "Diarrea", "INF"});
    // An employee with one sick leave, and the system row the novelty form reads when it opens.
    data::EMP e;
    e.EMPLEADO = "1001";
    e.APELLIDO = "GARCIA";
    e.NOMBRE = "MARIA";
    e.TIPO_NOM = "MEN";
    put(e);
    data::NAX n;
    n.NUMERO = "202603010800001";
    n.EMPLEADO = "1001";
    n.TIPO = "I";
    n.CLASE = "01";
    n.COD_ENF = "A09";
    put(n);
    n = {};  // and one salary change, which only the salary and structure browse lists
    n.NUMERO = "202603020800001";
    n.EMPLEADO = "1001";
    n.TIPO = "S";
    n.CLASE = "AUMENTO";
    put(n);
    put(data::VSY{"1", "HABILES", "INDEF", "Industrias"});
  }
  template <class R>
  static void put(const R& r) {
    auto& f = db::access<R>();
    f.buffer() = r;
    ASSERT_EQ(f.insert(), 0) << R::def().name;
  }
  // A window on a thread of its own with a request; its response and the key it leaves.
  struct Run {
    int response = -1;
    std::string chosen;
  };
  static int start(void (*procedure)(), int request, std::shared_ptr<Run> out, std::string (*chosen)() = nullptr) {
    return runtime::start([=] {
      runtime::GlobalRequest() = request;
      procedure();
      out->response = runtime::GlobalResponse();
      if (chosen) out->chosen = chosen();
    });
  }
};

class BrowseContractTest : public CatalogContract, public ::testing::WithParamInterface<BrowseContract> {};
class FormContractTest : public CatalogContract, public ::testing::WithParamInterface<FormContract> {};

bool updates(const BrowseContract& b) { return b.update[0] != nullptr; }

TEST_P(BrowseContractTest, CalledToSelectItOffersTheSelectButtonAndAnswersWithTheRow) {
  const BrowseContract& b = GetParam();
  for (bool choose : {true, false}) {
    SCOPED_TRACE(choose ? "chosen" : "closed");
    ui::ScriptedDriver user;
    auto out = std::make_shared<Run>();
    const int n = start(b.browse, runtime::kSelectRecord, out, b.chosen);
    auto w = user.wait(b.title);
    EXPECT_FALSE(w.hidden(b.select));
    const std::string first = frame::testing::highlighted_value(w, b.list, b.key_column);
    EXPECT_FALSE(first.empty());
    w.press(choose ? b.select : b.close);
    finished(n);
    EXPECT_EQ(out->response, choose ? runtime::kRequestCompleted : runtime::kRequestCancelled);
    if (choose) { EXPECT_EQ(out->chosen, first); }
  }
}

TEST_P(BrowseContractTest, FromTheTreeTheSelectButtonIsHiddenAndTheUpdateButtonsFollowTheRights) {
  const BrowseContract& b = GetParam();
  const struct {
    const char* what;
    pux28::Rights rights;
    std::array<bool, 3> shown;
  } cases[] = {
      {"every right", kAllRights, {true, true, true}},
      {"insert only", {true, true, false, false, false}, {true, false, false}},
      {"change and delete", {true, false, true, true, false}, {false, true, true}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    grant(b.rights_name, c.rights);
    ui::ScriptedDriver user;
    auto out = std::make_shared<Run>();
    const int n = start(b.browse, 0, out);
    auto w = user.wait(b.title);
    EXPECT_TRUE(w.hidden(b.select));
    if (updates(b)) {
      for (int i = 0; i < 3; ++i) EXPECT_EQ(w.hidden(b.update[i]), !c.shown[i]) << b.update[i];
    }
    w.press(b.close);
    finished(n);
    if (!updates(b)) break;
  }
}

TEST_P(BrowseContractTest, WithoutUpdateRightsEveryFormOpensForViewing) {
  const BrowseContract& b = GetParam();
  if (!updates(b)) GTEST_SKIP() << "a select browse calls no form";
  grant(b.rights_name, {true, false, false, false, false});
  ui::ScriptedDriver user;
  auto out = std::make_shared<Run>();
  const int n = start(b.browse, 0, out);
  auto w = user.wait(b.title);
  for (const char* button : b.update) {
    SCOPED_TRACE(button);
    EXPECT_FALSE(w.hidden(button));
    w.press(button);
    auto f = user.wait(b.form_title);
    if (b.form_request_text) { EXPECT_EQ(f.control("?StatusBar").zones.at(1), "View Record"); }
    for (const char* e : b.form_entries) EXPECT_TRUE(f.control(e).read_only) << e;
    f.press("?OK");  // only closes
    user.wait_closed(f);
  }
  w.press(b.close);
  finished(n);
}

TEST_P(FormContractTest, RequiredFieldsRefuseTheRecordWithTheirMessageAndFocus) {
  const FormContract& c = GetParam();
  if (c.required.empty()) GTEST_SKIP() << "no required field";
  const int before = c.rows();
  ui::ScriptedDriver user;
  auto out = std::make_shared<Run>();
  const int n = start(c.form, runtime::kInsertRecord, out);
  auto f = user.wait(c.title);
  for (const auto& [entry, named] : c.required) {
    SCOPED_TRACE(entry);
    EXPECT_TRUE(f.required(entry));
    user.answer(ui::button::OK);
    f.press("?OK");
    ASSERT_TRUE(f.is_open());
    EXPECT_EQ(user.messages().back().text, ui::required_field_message(named));
    EXPECT_EQ(f.snapshot()->focus, entry);
    for (const auto& [e, v] : c.record)
      if (std::string(e) == entry) f.type(e, v);
  }
  f.press("?Cancel");
  user.wait_closed(f);
  finished(n);
  EXPECT_EQ(out->response, runtime::kRequestCancelled);
  EXPECT_EQ(c.rows(), before);
}

TEST_P(FormContractTest, ACompletedInsertIsLoggedUnderTheTablesName) {
  const FormContract& c = GetParam();
  const std::string id = std::string("AUD-") + c.table;
  ASSERT_TRUE(pux28::set_table_settings(c.table, {id, false, false, false}));
  const int before = c.rows();
  ui::ScriptedDriver user;
  auto out = std::make_shared<Run>();
  const int n = start(c.form, runtime::kInsertRecord, out);
  auto f = user.wait(c.title);
  if (c.request_text) { EXPECT_EQ(f.control("?StatusBar").zones.at(1).empty(), false); }
  for (const auto& [e, v] : c.record) f.type(e, v);
  f.press("?OK");
  user.wait_closed(f);
  finished(n);
  EXPECT_EQ(out->response, runtime::kRequestCompleted);
  EXPECT_EQ(c.rows(), before + 1);
  std::vector<int> actions;
  for (const auto& e : frame::testing::audit_entries(id, c.table)) actions.push_back(e.action);
  EXPECT_EQ(actions, (c.audited ? std::vector<int>{9, 1} : std::vector<int>{}));
}

TEST_P(FormContractTest, TheLookupButtonFollowsTheFieldRightOfItsEntry) {
  const FormContract& c = GetParam();
  if (!c.lookup_button) GTEST_SKIP() << "no lookup button";
  ASSERT_TRUE(pux28::set_table_settings(c.table, {"", true, false, false}));
  ASSERT_TRUE(pux28::set_field_right(c.table, c.lookup_entry, "", {"", false, false, false, true, false}));
  ui::ScriptedDriver user;
  auto out = std::make_shared<Run>();
  const int n = start(c.form, runtime::kInsertRecord, out);
  auto f = user.wait(c.title);
  // A form with field rights hides the entry and its button together; one without keeps both.
  EXPECT_EQ(f.hidden(c.lookup_entry), c.field_rights);
  EXPECT_EQ(f.hidden(c.lookup_button), c.field_rights);
  f.press("?Cancel");
  user.wait_closed(f);
  finished(n);
}

INSTANTIATE_TEST_SUITE_P(Catalogs, BrowseContractTest, ::testing::ValuesIn(browses()),
                         [](const auto& info) { return std::string(info.param.name); });
INSTANTIATE_TEST_SUITE_P(Catalogs, FormContractTest, ::testing::ValuesIn(forms()),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
