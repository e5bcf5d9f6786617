// The disease and disease-group windows, driven as a payroll clerk uses them from the disease
// field of the registration form.
#include "novelties/diseases.h"

#include <gtest/gtest.h>

#include "frame/testing.h"

#include <chrono>
#include <string>
#include <vector>

#include "data/catalogs.h"
#include "data/globals.h"
#include "data/tables.h"
#include "frame/field_rights.h"
#include "frame/lifecycle.h"
#include "platform/db/testing.h"
#include "platform/ui/engines/form.h"
#include "platform/runtime/thread.h"
#include "suite/security/pux28.h"
#include "suite/security/tables.h"
#include "suite/sqlsupport/selfservice.h"
#include "platform/ui/scripted_driver.h"

namespace {

using Codes = std::vector<std::string>;
using frame::testing::column_values;
using frame::testing::highlighted_value;
using novelties::kDiseaseFormTitle;
using novelties::kDiseaseGroupFormTitle;
using novelties::kDiseaseGroupsTitle;
using novelties::kDiseasesTitle;


// What a browse called to select answered, and the row its caller then finds in the buffer.
struct Picked {
  // Stays -1 until the browse has returned and the thread has copied its answer, so a run that
  // never gets that far cannot pass for a completed one.
  int response = -1;
  // Filled whatever the response was; the row means something only after a completed selection, so
  // check the response first.
  std::string code, description;
};

// Groups INF, RES, TRA; diseases whose order by group differs from their order by code:
//   by code:  A09 B34 J06 J20 S62 T01
//   by group: A09 B34 T01 (INF) | J06 J20 (RES) | S62 (TRA)
class DiseasesTest : public frame::testing::ClerkTest {
 protected:
  // A fatal failure inside ClerkTest::SetUp returns only from that function, hence the test for
  // one before any rows are added. The three groups and six diseases added here are what the row
  // numbers and expected orders in the tests count on.
  void SetUp() override {
    ClerkTest::SetUp();
    if (HasFatalFailure()) return;
    // The tests start with full rights on all four windows; those about rights call grant again
    // under the same name to narrow them.
    for (const char* p : {"Renu:BrwENF", "Renu:FrmENF", "Renu:BrwGRE", "Renu:FrmGRE"}) grant(p, kAllRights);
    const char* groups[][2] = {{"INF", "Infecciosas"}, {"RES", "Respiratorias"}, {"TRA", "Traumatismos"}};
    for (auto& g : groups) {
      auto& f = db::access<data::GRE>();
      // The buffer is reused on each pass, so it is cleared before the next row is filled in.
      f.clear();
      f.buffer().GRUPO_ENF = g[0];
      f.buffer().DESCRIPCION = g[1];
      ASSERT_EQ(f.insert(), 0);
    }
    // T01 is the row that tells the two orders apart: last by code, but third by group because it
    // belongs to INF. Without it both orders would list the same sequence.
    const char* diseases[][3] = {{"A09", "Diarrea", "INF"},    {"B34", "Infección viral", "INF"},
                                 {"J06", "Faringitis", "RES"}, {"J20", "Bronquitis aguda", "RES"},
                                 {"S62", "Fractura de mano", "TRA"}, {"T01", "Tifoidea", "INF"}};
    for (auto& e : diseases) {
      auto& f = db::access<data::ENF>();
      f.clear();
      f.buffer().COD_ENF = e[0];
      f.buffer().DESCRIPCION = e[1];
      f.buffer().GRUPO_ENF = e[2];
      ASSERT_EQ(f.insert(), 0);
    }
  }
  // Reads the stored row through the code's key, on the test's own thread, so it shows what was
  // saved and not what a window holds. A code that is not found gives a default record instead of
  // a failure.
  data::ENF disease(const std::string& code) {
    auto& f = db::access<data::ENF>();
    f.clear();
    f.buffer().COD_ENF = code;
    if (f.fetch("ENFLLAVE") != 0) return data::ENF{};
    return f.buffer();
  }
  // Works as disease() does, for groups. The default record on a miss is what lets the log test
  // see that a deleted group is gone.
  data::GRE group(const std::string& code) {
    auto& f = db::access<data::GRE>();
    f.clear();
    f.buffer().GRUPO_ENF = code;
    if (f.fetch("GRELLAVE") != 0) return data::GRE{};
    return f.buffer();
  }
  // A browse started as the registration form calls it: the field's value primed in the key,
  // request 4 (or `request`).
  static int start_select(void (*browse)(), Picked& out, std::string primed, int request = runtime::kSelectRecord) {
    // The buffers and the request belong to the thread, so priming, calling and reading back all
    // happen inside it. `out` is captured by reference: it must outlive the thread, and callers
    // read it only after finished(n). The primed value and the request are copied.
    return runtime::start([browse, &out, primed, request] {
      db::buf<data::ENF>() = data::ENF{};
      db::buf<data::GRE>() = data::GRE{};
      // Both keys are primed, so one starter serves either browse.
      db::buf<data::ENF>().COD_ENF = primed;
      db::buf<data::GRE>().GRUPO_ENF = primed;
      runtime::GlobalRequest() = request;
      browse();
      // The response and the row are copied as soon as the browse returns, while this thread's
      // buffers still hold them.
      out.response = runtime::GlobalResponse();
      // The function pointer decides which buffer holds the answer. Anything other than BRWENF is
      // read as a group, so a third browse would need its own branch.
      if (browse == renu::BRWENF) {
        out.code = db::buf<data::ENF>().COD_ENF.str();
        out.description = db::buf<data::ENF>().DESCRIPCION.str();
      } else {
        out.code = db::buf<data::GRE>().GRUPO_ENF.str();
        out.description = db::buf<data::GRE>().DESCRIPCION.str();
      }
    });
  }

};

// Walks through the tabs of one open browse and checks, for each, the row order, the field that
// gets the cursor and the row that a typed value finds.
TEST_F(DiseasesTest, TabsChooseTheOrderAndItsLocator) {
  ui::ScriptedDriver user;
  const int n = runtime::start([] { renu::BRWENF(); });
  auto w = user.wait(kDiseasesTitle);
  EXPECT_EQ(w.control("?Browse:1").columns.size(), 3u);
  EXPECT_EQ(w.control("?Browse:1").columns[1].header, "Descripción");
  // Opened from anywhere but a selecting caller: no select button; the first tab sorts by code.
  EXPECT_TRUE(w.hidden("?Select:2"));
  EXPECT_EQ(column_values(w), (Codes{"A09", "B34", "J06", "J20", "S62", "T01"}));
  // Rows count from 1, so row 6 is the last by code; its third column is the group.
  EXPECT_EQ(w.row_texts("?Browse:1", 6), (Codes{"T01", "Tifoidea", "INF"}));

  // The browse opens on the disease tab, so the cases start with the other one and each choice
  // really changes tabs. A typed value finds the first row at or after it: "J1" lies between J06
  // and J20 and finds J20; "RES" finds J06, the first of its two diseases; "T" finds S62, whose
  // group TRA is the first from T on.
  const struct {
    const char* tab;
    const char* locator;
    const char* prompt;
    Codes order;
    const char* typed;
    const char* found;
  } tabs[] = {
      {"Por Grupo", "?ENF:GRUPO_ENF", "Grupo de Enfermedades :", {"A09", "B34", "T01", "J06", "J20", "S62"}, "RES", "J06"},
      {"Por Enfermedad", "?ENF:COD_ENF", "Enfermedad :", {"A09", "B34", "J06", "J20", "S62", "T01"}, "J1", "J20"},
      {"Por Grupo", "?ENF:GRUPO_ENF", "Grupo de Enfermedades :", {"A09", "B34", "T01", "J06", "J20", "S62"}, "T", "S62"},
  };
  for (const auto& t : tabs) {
    SCOPED_TRACE(t.tab);
    w.choose("?CurrentTab", t.tab);
    EXPECT_EQ(column_values(w), t.order);
    // Choosing a tab also moves the cursor to its locator, so a clerk can type at once.
    EXPECT_EQ(w.snapshot()->focus, t.locator);
    w.type(t.locator, t.typed);
    EXPECT_EQ(highlighted_value(w), t.found);
  }
  EXPECT_EQ(w.control("?ENF:GRUPO_ENF:Prompt").text, "Grupo de Enfermedades :");
  EXPECT_EQ(w.control("?ENF:COD_ENF:Prompt").text, "Enfermedad :");
  w.press("?Close");
  finished(n);
}

TEST_F(DiseasesTest, SelectingLeavesTheChosenRowForTheCaller) {
  // A primed value need not exist. "K" falls between J20 and S62, so the list opens on S62; "R"
  // falls between INF and RES, so it opens on RES. Each browse is tried once with a choice and
  // once closed without one.
  const struct {
    void (*browse)();
    const char* title;
    const char* primed;
    const char* opens_on;
    bool choose;
    int response;
    const char* code;
    const char* description;
  } cases[] = {
      {renu::BRWENF, kDiseasesTitle, "J06", "J06", true, runtime::kRequestCompleted, "J06", "Faringitis"},
      {renu::BRWENF, kDiseasesTitle, "K", "S62", false, runtime::kRequestCancelled, "", ""},
      {renu::BRWGRE, kDiseaseGroupsTitle, "R", "RES", true, runtime::kRequestCompleted, "RES", "Respiratorias"},
      {renu::BRWGRE, kDiseaseGroupsTitle, "TRA", "TRA", false, runtime::kRequestCancelled, "", ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.title) + " " + c.primed);
    ui::ScriptedDriver user;
    Picked out;
    const int n = start_select(c.browse, out, c.primed);
    auto w = user.wait(c.title);
    EXPECT_FALSE(w.hidden("?Select:2"));
    // Opens where the caller's value falls.
    EXPECT_EQ(highlighted_value(w), c.opens_on);
    w.press(c.choose ? "?Select:2" : "?Close");
    finished(n);
    EXPECT_EQ(out.response, c.response);
    // After a cancelled selection only the response counts; the row left in the buffers is not
    // checked.
    if (c.choose) {
      EXPECT_EQ(out.code, c.code);
      EXPECT_EQ(out.description, c.description);
    }
  }
}

// The windows nest on one thread: the disease browse calls its form, which calls the group browse,
// which calls the group form. Each has to close before the one below it goes on, hence the
// wait_closed calls before the lower window is used again.
TEST_F(DiseasesTest, TheDiseaseFormChecksItsGroupAgainstTheGroups) {
  ui::ScriptedDriver user;
  const int n = runtime::start([] { renu::BRWENF(); });
  auto b = user.wait(kDiseasesTitle);
  b.press("?Insert:3");
  auto f = user.wait(kDiseaseFormTitle);
  EXPECT_EQ(f.control("?StatusBar").zones.at(1), "Insertando Enfermedades");
  f.type("?ENF:COD_ENF", "X99");
  f.type("?ENF:DESCRIPCION", "Prueba");

  // A group of GRE is taken as typed.
  f.type("?ENF:GRUPO_ENF", "TRA");
  EXPECT_FALSE(user.is_open(kDiseaseGroupsTitle));
  EXPECT_EQ(f.value("?ENF:GRUPO_ENF"), "TRA");

  // An unknown group opens the group browse to select, where the typed code falls; leaving it
  // without a choice keeps the code as typed, with the cursor in the field.
  f.type("?ENF:GRUPO_ENF", "ZZZ");
  {
    auto g = user.wait(kDiseaseGroupsTitle);
    EXPECT_FALSE(g.hidden("?Select:2"));
    // No group lies at or after ZZZ, so the highlight rests on the last row.
    EXPECT_EQ(highlighted_value(g), "TRA");
    g.press("?Close");
    user.wait_closed(g);
  }
  EXPECT_EQ(f.value("?ENF:GRUPO_ENF"), "ZZZ");
  EXPECT_EQ(f.snapshot()->focus, "?ENF:GRUPO_ENF");

  // A choice in the browse replaces the typed code.
  f.type("?ENF:GRUPO_ENF", "R");
  {
    auto g = user.wait(kDiseaseGroupsTitle);
    // "R" is no group's code, so the browse opens, on the first group from there on.
    EXPECT_EQ(highlighted_value(g), "RES");
    g.press("?Select:2");
    user.wait_closed(g);
  }
  EXPECT_EQ(f.value("?ENF:GRUPO_ENF"), "RES");

  // A blank group is accepted without the browse.
  f.type("?ENF:GRUPO_ENF", "");
  EXPECT_FALSE(user.is_open(kDiseaseGroupsTitle));

  // The lookup button always opens the browse; a group added there can be chosen at once.
  f.press("?CallLookup");
  {
    auto g = user.wait(kDiseaseGroupsTitle);
    g.press("?Insert");
    auto gf = user.wait(kDiseaseGroupFormTitle);
    gf.type("?GRE:GRUPO_ENF", "MEN");
    gf.type("?GRE:DESCRIPCION", "Trastornos mentales");
    gf.press("?OK");
    user.wait_closed(gf);
    // The browse moves to the group just added, which is why the next step can choose the
    // highlighted row without looking for it.
    EXPECT_EQ(highlighted_value(g), "MEN");
    // Activating a row chooses it just as the select button did above.
    g.activate("?Browse:1", g.selection("?Browse:1"));
    user.wait_closed(g);
  }
  EXPECT_EQ(f.value("?ENF:GRUPO_ENF"), "MEN");
  f.press("?OK");
  user.wait_closed(f);
  // Read back after the form has closed, so these compare stored rows and not screen values.
  EXPECT_EQ(disease("X99").GRUPO_ENF, "MEN");
  EXPECT_EQ(disease("X99").DESCRIPCION, "Prueba");
  EXPECT_EQ(group("MEN").DESCRIPCION, "Trastornos mentales");
  // The change below relies on this: it presses the button without picking a row first.
  EXPECT_EQ(highlighted_value(b), "X99");

  // Change: the form shows its change text and keeps the new group.
  b.press("?Change:3");
  {
    auto c = user.wait(kDiseaseFormTitle);
    EXPECT_EQ(c.control("?StatusBar").zones.at(1), "Cambiando Enfermedades");
    EXPECT_EQ(c.value("?ENF:COD_ENF"), "X99");
    // INF exists, so no group browse comes up between typing and OK.
    c.type("?ENF:GRUPO_ENF", "INF");
    c.press("?OK");
    user.wait_closed(c);
  }
  EXPECT_EQ(disease("X99").GRUPO_ENF, "INF");
  b.press("?Close");
  finished(n);
}

// With the right to open and no other, the update buttons still show, but each opens the form
// read-only. Selecting a row goes on working, so a lookup stays usable for such a user.
TEST_F(DiseasesTest, WithoutRightsEveryFormOpensForViewing) {
  const struct {
    const char* rights_name;
    void (*browse)();
    const char* title;
    const char* buttons[3];
    const char* form;
    const char* code_entry;
    const char* description_entry;
  } cases[] = {
      {"Renu:BrwENF", renu::BRWENF, kDiseasesTitle, {"?Insert:3", "?Change:3", "?Delete:3"}, kDiseaseFormTitle,
       "?ENF:COD_ENF", "?ENF:DESCRIPCION"},
      {"Renu:BrwGRE", renu::BRWGRE, kDiseaseGroupsTitle, {"?Insert", "?Change", "?Delete"}, kDiseaseGroupFormTitle,
       "?GRE:GRUPO_ENF", "?GRE:DESCRIPCION"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.title);
    // Allowed to open the browse, with none of insert, change, delete and view-only.
    grant(c.rights_name, {true, false, false, false, false});
    ui::ScriptedDriver user;
    Picked out;
    // Called by the registration form's lookup: still a select browse.
    const int n = start_select(c.browse, out, "");
    auto w = user.wait(c.title);
    const std::string first = highlighted_value(w);
    // Insert and Delete are pressed too: both show the highlighted row for viewing, and neither a
    // blank form nor a deletion may follow.
    for (const char* button : c.buttons) {
      SCOPED_TRACE(button);
      EXPECT_FALSE(w.hidden(button));
      w.press(button);
      auto f = user.wait(c.form);
      EXPECT_EQ(f.control("?StatusBar").zones.at(1), "View Record");
      EXPECT_TRUE(f.control(c.description_entry).read_only);
      EXPECT_EQ(f.value(c.code_entry), first);
      f.press("?OK");  // only closes
      user.wait_closed(f);
    }
    // No pop-up menu.
    w.mouse("?Browse:1", ui::EventKind::MouseRight, 1);
    EXPECT_TRUE(user.dialogs().empty());
    // The row count is unchanged after all three buttons: six diseases or three groups.
    EXPECT_EQ(column_values(w).size(), c.browse == renu::BRWENF ? 6u : 3u);
    w.press("?Select:2");
    finished(n);
    EXPECT_EQ(out.response, runtime::kRequestCompleted);
    EXPECT_EQ(out.code, first);
    // Full rights are put back so that each pass restricts just one browse.
    grant(c.rights_name, kAllRights);
  }
  EXPECT_EQ(disease("A09").DESCRIPCION, "Diarrea");
  EXPECT_EQ(group("INF").DESCRIPCION, "Infecciosas");
}

// Once at least one update right is granted, the buttons for the others are hidden, unlike the
// case with none, where all three stay visible.
TEST_F(DiseasesTest, UpdateButtonsFollowTheUsersRights) {
  const struct {
    const char* rights_name;
    void (*browse)();
    const char* title;
    const char* buttons[3];
  } browses[] = {
      {"Renu:BrwENF", renu::BRWENF, kDiseasesTitle, {"?Insert:3", "?Change:3", "?Delete:3"}},
      {"Renu:BrwGRE", renu::BRWGRE, kDiseaseGroupsTitle, {"?Insert", "?Change", "?Delete"}},
  };
  // The flags run open, insert, change, delete, view-only. The first set holds only change, so
  // just the middle button shows; the second holds insert and delete, so the outer two do.
  const struct {
    pux28::Rights rights;
    bool shown[3];
  } rights[] = {
      {{true, false, true, false, false}, {false, true, false}},
      {{true, true, false, true, false}, {true, false, true}},
  };
  for (const auto& b : browses)
    for (const auto& r : rights) {
      SCOPED_TRACE(std::string(b.title) + (r.shown[1] ? " change only" : " insert and delete"));
      grant(b.rights_name, r.rights);
      ui::ScriptedDriver user;
      const int n = runtime::start([browse = b.browse] { browse(); });
      auto w = user.wait(b.title);
      for (int i = 0; i < 3; ++i) EXPECT_EQ(w.hidden(b.buttons[i]), !r.shown[i]) << b.buttons[i];
      w.press("?Close");
      finished(n);
    }
}

// A saved insert, change or delete writes two log entries, the before image and then the after
// image; a cancelled change, or one that alters nothing, writes none.
TEST_F(DiseasesTest, TheGroupFormLogsWhatItSavesAndShowsItsRequest) {
  ASSERT_TRUE(pux28::set_table_settings("GRE", {"AUD-GRE", false, false, false}));
  // The disease form keeps no log, whatever the settings of its table.
  ASSERT_TRUE(pux28::set_table_settings("ENF", {"AUD-ENF", false, false, false}));
  struct Entry {
    int action;
    std::string table, image;
  };
  // Reads the log in the order it was written, which the comparison by position below depends on,
  // and checks that each entry carries the clerk's user name.
  auto entries = [] {
    std::vector<Entry> out;
    auto& f = db::access<pux28::PUXLOG>();
    EXPECT_EQ(f.sql("SELECT * FROM PUXLOG ORDER BY SECUENCIA"), 0);
    while (f.next() == 0) {
      EXPECT_EQ(f.buffer().USUARIO, "ana");
      out.push_back({f.buffer().ACCION, f.buffer().TABLA.str(), f.buffer().IMAGEN.padded()});
    }
    return out;
  };
  auto image_of = [&](const std::string& code) { return frame::record_image(group(code)); };

  // The cases build on one another and must keep their order. The insert adds OST, which makes RES
  // row 3 and TRA row 4; the delete comes last and removes INF, row 1. In `actions`, 9 marks the
  // before image, and 1, 2 and 3 mark insert, change and delete.
  const struct {
    const char* what;
    const char* button;
    int row;  // highlighted before pressing (0: none); the list is INF OST RES TRA after the insert
    const char* code_typed;
    const char* description_typed;
    bool ok;
    const char* status;
    std::vector<int> actions;
    const char* code_after;  // the group whose stored row is the after image
  } cases[] = {
      {"insert", "?Insert", 0, "OST", "Osteomusculares", true, "Record Will Be Added", {9, 1}, "OST"},
      {"change", "?Change", 3, nullptr, "Respiratorias altas", true, "Record Will Be Changed", {9, 2}, "RES"},
      {"change that alters nothing", "?Change", 1, nullptr, nullptr, true, "Record Will Be Changed", {}, nullptr},
      {"cancelled change", "?Change", 4, nullptr, "No se guarda", false, "Record Will Be Changed", {}, nullptr},
      {"delete", "?Delete", 1, nullptr, nullptr, true, "", {9, 3}, nullptr},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    // Each case counts only its own entries.
    ASSERT_TRUE(tdb.session().exec("DELETE FROM PUXLOG"));
    ui::ScriptedDriver user;
    const int n = runtime::start([] { renu::BRWGRE(); });
    auto w = user.wait(kDiseaseGroupsTitle);
    // An insert has no earlier row, so its before image is the blank one.
    std::string before = frame::blank_image();
    if (c.row) {
      w.pick("?Browse:1", c.row);
      // Taken before the button is pressed, while the stored row is still the old one. Picked rows
      // count from 1 and the vector from 0, so row 3 is element 2.
      before = image_of(column_values(w).at(c.row - 1));
    }
    w.press(c.button);
    auto f = user.wait(kDiseaseGroupFormTitle);
    EXPECT_EQ(f.control("?StatusBar").zones.at(1), c.status);
    if (c.code_typed) f.type("?GRE:GRUPO_ENF", c.code_typed);
    if (c.description_typed) f.type("?GRE:DESCRIPCION", c.description_typed);
    // The answer is given ahead of OK because pressing OK is what raises the question.
    if (std::string(c.button) == "?Delete") user.answer(ui::button::Yes);
    f.press(c.ok ? "?OK" : "?Cancel");
    user.wait_closed(f);
    w.press("?Close");
    finished(n);
    const std::vector<Entry> got = entries();
    // Fatal on a mismatch, so the indexing below stays within the two entries.
    ASSERT_EQ(got.size(), c.actions.size());
    for (std::size_t i = 0; i < got.size(); ++i) {
      EXPECT_EQ(got[i].action, c.actions[i]);
      EXPECT_EQ(got[i].table, "GRE");
    }
    if (got.empty()) continue;
    EXPECT_EQ(got[0].image, before);
    // A delete leaves no row to read back, so its second entry is expected to repeat the before
    // image.
    EXPECT_EQ(got[1].image, c.code_after ? image_of(c.code_after) : before);
  }
  EXPECT_EQ(group("INF").GRUPO_ENF, "");  // deleted
  EXPECT_EQ(group("RES").DESCRIPCION, "Respiratorias altas");

  // A change of a disease writes nothing.
  ASSERT_TRUE(tdb.session().exec("DELETE FROM PUXLOG"));
  ui::ScriptedDriver user;
  const int n = runtime::start([] { renu::BRWENF(); });
  auto w = user.wait(kDiseasesTitle);
  // No row is picked, so the change goes to the first one, A09.
  w.press("?Change:3");
  auto f = user.wait(kDiseaseFormTitle);
  f.type("?ENF:DESCRIPCION", "Diarrea aguda");
  f.press("?OK");
  user.wait_closed(f);
  w.press("?Close");
  finished(n);
  // Shows that the change was really saved; without this, an empty log could also mean that
  // nothing happened.
  EXPECT_EQ(disease("A09").DESCRIPCION, "Diarrea aguda");
  EXPECT_TRUE(entries().empty());
}

// Field rights reach the group form as it opens: the description gets another prompt and becomes
// required, while the code can be typed on insert but is disabled, with its prompt, on change.
TEST_F(DiseasesTest, TheGroupFormTakesItsFieldRights) {
  ASSERT_TRUE(pux28::set_table_settings("GRE", {"", true, true, false}));
  ASSERT_TRUE(pux28::set_field_right("GRE", "?GRE:DESCRIPCION", "CAP", {"Nombre del grupo", false, false, true, false, false}));
  ASSERT_TRUE(pux28::set_field_right("GRE", "?GRE:GRUPO_ENF", "CAP", {"", false, false, false, false, true}));
  const struct {
    const char* button;
    bool code_enabled;
  } cases[] = {{"?Insert", true}, {"?Change", false}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.button);
    ui::ScriptedDriver user;
    const int n = runtime::start([] { renu::BRWGRE(); });
    auto w = user.wait(kDiseaseGroupsTitle);
    w.press(c.button);
    auto f = user.wait(kDiseaseGroupFormTitle);
    EXPECT_EQ(f.control("?GRE:DESCRIPCION:Prompt").text, "Nombre del grupo");
    EXPECT_TRUE(f.required("?GRE:DESCRIPCION"));
    EXPECT_EQ(f.enabled("?GRE:GRUPO_ENF"), c.code_enabled);
    EXPECT_EQ(f.enabled("?GRE:GRUPO_ENF:Prompt"), c.code_enabled);
    EXPECT_EQ(f.control("?GRE:GRUPO_ENF:Prompt").text, "Grupo :");
    // Both passes cancel, so the three groups are still as SetUp left them for the last check.
    f.press("?Cancel");
    user.wait_closed(f);
    w.press("?Close");
    finished(n);
  }
  // A table closed to the user: the form ends before it can be used, and nothing is saved.
  ASSERT_TRUE(pux28::set_table_settings("GRE", {"", false, false, true}));
  ui::ScriptedDriver user;
  const int n = runtime::start([] { renu::BRWGRE(); });
  auto w = user.wait(kDiseaseGroupsTitle);
  w.press("?Insert");
  // The form closes by itself and control returns to the browse, which can be used at once.
  EXPECT_FALSE(user.is_open(kDiseaseGroupFormTitle));
  EXPECT_EQ(column_values(w), (Codes{"INF", "RES", "TRA"}));
  w.press("?Close");
  finished(n);
}

}  // namespace
