/*
 * Stores users, groups, rights, settings and log rows through the library's calls, then checks
 * what the operations called by the module answer; the audit log and the password hashes are also
 * read straight from their tables. A fixture creates the tables, lowers the hash cost and resets
 * pux before each test. O_VERIFI and login deliver part of their result in the global pux, so a
 * test reads it before the next call overwrites it. The larger tests walk a table of cases in one
 * loop, where SCOPED_TRACE or a streamed text names the failing case.
 */
#include "suite/security/pux28.h"

#include <gtest/gtest.h>

#include <QSqlQuery>
#include <QSqlRecord>

#include "data/globals.h"
#include "platform/core/date.h"
#include "platform/core/utf8.h"
#include "platform/db/testing.h"
#include "suite/security/groups.h"
#include "suite/security/tables.h"

namespace {

// The fixture's grant stores its rows under this code. The cases that pass "kovi" therefore check
// that letter case is ignored, and those that pass "OTRA" must find no row.
constexpr const char* kApp = "KOVI";

// GoogleTest builds a new object for each test, so tdb starts anew with it. The hash cost and pux
// live outside the object and would carry over, which is why SetUp and TearDown handle them
// explicitly.
class SecurityTest : public ::testing::Test {
 protected:
  // A fatal failure here makes GoogleTest skip the test body but still run TearDown, so the hash
  // cost is put back even when the tables cannot be created.
  void SetUp() override {
    ASSERT_TRUE(tdb.session().create_tables(pux28::tables()));
    // Every user a test creates costs one password hash; the access check test alone creates five.
    // Logins work at either cost because verification takes it from the stored hash.
    pux28::set_hash_cost(pux28::HashCost::Minimal);
    // The login test expects pux.USUARIO to be still blank after its refused logins, which holds
    // only if nothing is left from an earlier test.
    pux = data::Pux{};
  }
  // The setting belongs to the library and not to this object, so other tests in the same program
  // would go on hashing at the minimal cost without this.
  void TearDown() override { pux28::set_hash_cost(pux28::HashCost::Standard); }

  // Creates an active user of company "01". The default password has 10 characters and so meets
  // the 8 to 64 rule. A failed ASSERT leaves this helper alone: the test is marked as failed but
  // its body runs on.
  void user(const char* code, const char* group, const char* password = "Clave-1234") {
    std::string error;
    ASSERT_TRUE(pux28::create_user(code, std::string("Usuario ") + code, password, group, "01", &error)) << error;
  }
  // Uses the code as the name too. A second call with the same code updates the group, which the
  // administrator test uses to raise an existing group.
  void group(const char* code, bool admin = false) { ASSERT_TRUE(pux28::create_group(code, code, admin)); }
  // Grants under kApp. The inner call needs its pux28:: prefix, since a plain grant inside the
  // class would find this member instead of the library's function.
  void grant(pux28::Subject k, const char* code, const char* name, pux28::Rights r) {
    std::string error;
    ASSERT_TRUE(pux28::grant(k, code, kApp, name, r, &error)) << error;
  }

  // The library calls receive no session and use the calling thread's, so the tests depend on this
  // member's session being the one those calls find.
  db::testing::TestDatabase tdb;
};

// ----- The group's staff restrictions (PUX:QPUXSGA) --------------------------------------------

TEST_F(SecurityTest, TheGroupsStaffRestrictionsFillTheQueueInTheirOrder) {
  // The OTRO row is stored between the two CAP rows, so loading CAP has to pick by group and still
  // keep the order in which the conditions were added.
  ASSERT_TRUE(pux28::add_staff_restriction("CAP", "EMP.AREA = '001'"));
  ASSERT_TRUE(pux28::add_staff_restriction("OTRO", "EMP.SUC_CIA = 'SUR'"));
  ASSERT_TRUE(pux28::add_staff_restriction("CAP", "EMP.ESTADO <> 'R'"));
  EXPECT_FALSE(pux28::add_staff_restriction("", "EMP.AREA = '002'")) << "a blank group";
  EXPECT_FALSE(pux28::add_staff_restriction("CAP", "  ")) << "a blank condition";
  struct Case {
    const char* group;
    std::vector<std::string> conditions;
  };
  // "cap" expects nothing although "CAP" has two rows: the group code is matched here with its
  // letter case, unlike the rights names in the access check.
  const std::vector<Case> cases = {
      {"CAP", {"EMP.AREA = '001'", "EMP.ESTADO <> 'R'"}},
      {"OTRO", {"EMP.SUC_CIA = 'SUR'"}},
      {"NADIE", {}},
      {"cap", {}},
  };
  for (const Case& c : cases) {
    pux28::set_staff_restrictions({{"X", "EMP.AREA = 'X'"}});  // what the previous user left
    // The result is true for a group without restrictions as well ("NADIE"); it reports that the
    // load worked, not that the queue holds anything.
    ASSERT_TRUE(pux28::load_staff_restrictions(c.group)) << c.group;
    std::vector<std::string> got;
    for (const auto& r : pux28::staff_restrictions()) {
      EXPECT_EQ(r.grupo, c.group);
      got.push_back(r.condicion);
    }
    EXPECT_EQ(got, c.conditions) << c.group;
    EXPECT_EQ(pux28::staff_restriction_count(), c.conditions.size()) << c.group;
  }
  // The queue is outside the fixture and SetUp does not empty it, so the test leaves it empty for
  // whatever runs next.
  pux28::set_staff_restrictions({});
}

// ----- Access check ---------------------------------------------------------------------------

TEST_F(SecurityTest, AccessCheckDecidesByUserRowThenGroupRowAndSetsTheFourBytes) {
  using pux28::Subject;
  // ADM gets no rights rows at all, so whatever its member is allowed comes from the administrator
  // flag. VAC gets none either, but without the flag its member is refused.
  group("ADM", true);
  group("NOM");
  group("VAC");
  user("admin", "ADM");
  user("ana", "NOM");
  user("luis", "NOM");
  user("sofia", "VAC");
  user("pedro", "NOM");
  // His group does hold a right for Renu:BrwNAX, so the refusal expected for him can come only
  // from being inactive.
  ASSERT_TRUE(pux28::set_active("pedro", false));
  // The payroll group: browse with insert and change, memo run-only, classes with everything.
  grant(Subject::Group, "NOM", "Renu:BrwNAX", {true, true, true, false, false});
  // The flags run in the order run, add, change, remove, view_only. With run alone the check
  // answers 1 and leaves the four bytes at 0, so a caller must not take four zeros for a refusal.
  grant(Subject::Group, "NOM", "Renu:WinMemo", {true, false, false, false, false});
  grant(Subject::Group, "NOM", "Renu:BrwCLX", {true, true, true, true, false});
  // Ana: a right of her own, a narrower one and an explicit refusal over her group's.
  grant(Subject::User, "ana", "Renu:impNAX", {true, true, false, true, false});
  // Ana's row replaces her group's and is not merged with it: NOM holds 1,1,1,1,0 for this
  // procedure, but she gets 1,0,0,0,1.
  grant(Subject::User, "ana", "Renu:BrwCLX", {true, false, false, false, true});
  // Run is off while add, change and remove are on. The case expects 0 in all four bytes, so
  // copying the row's flags before looking at run would show up here.
  grant(Subject::User, "ana", "Renu:WinMemo", {false, true, true, true, false});

  // adi, mod, bor and veronly mirror add, change, remove and view_only. For luis and Renu:BrwCLX
  // there is no row of his own, so NOM's {true, true, true, true, false} gives 1 and then 1, 1, 1,
  // 0.
  const struct {
    const char* what;
    const char* user;
    const char* app;
    const char* procedure;
    int result, adi, mod, bor, veronly;
  } cases[] = {
      {"user right", "ana", kApp, "Renu:impNAX", 1, 1, 0, 1, 0},
      {"group right", "luis", kApp, "Renu:BrwNAX", 1, 1, 1, 0, 0},
      {"group right, user without a row of her own", "ana", kApp, "Renu:BrwNAX", 1, 1, 1, 0, 0},
      {"user row narrows the group's", "ana", kApp, "Renu:BrwCLX", 1, 0, 0, 0, 1},
      {"group row where the user has none", "luis", kApp, "Renu:BrwCLX", 1, 1, 1, 1, 0},
      {"user refusal overrides a group right", "ana", kApp, "Renu:WinMemo", 0, 0, 0, 0, 0},
      {"run without any of the four rights", "luis", kApp, "Renu:WinMemo", 1, 0, 0, 0, 0},
      {"another user's right", "luis", kApp, "Renu:impNAX", 0, 0, 0, 0, 0},
      {"group without rights", "sofia", kApp, "Renu:BrwNAX", 0, 0, 0, 0, 0},
      {"unknown procedure", "luis", kApp, "Renu:NoExiste", 0, 0, 0, 0, 0},
      {"letter case of the tree", "luis", kApp, "RENU:BRWNAX", 1, 1, 1, 0, 0},
      {"application in small letters", "luis", "kovi", "Renu:BrwNAX", 1, 1, 1, 0, 0},
      {"another application", "luis", "OTRA", "Renu:BrwNAX", 0, 0, 0, 0, 0},
      {"inactive user with a group right", "pedro", kApp, "Renu:BrwNAX", 0, 0, 0, 0, 0},
      {"unknown user", "nadie", kApp, "Renu:BrwNAX", 0, 0, 0, 0, 0},
      {"blank user", "", kApp, "Renu:BrwNAX", 0, 0, 0, 0, 0},
      {"administrator, procedure without rows", "admin", kApp, "QEBIT", 1, 1, 1, 1, 0},
      {"administrator, any application", "admin", "OTRA", "Renu:BrwNAX", 1, 1, 1, 1, 0},
      {"administrator, blank procedure", "admin", kApp, "", 0, 0, 0, 0, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    // Leftovers of an earlier check must not survive this one.
    pux.A_ADI = pux.A_MOD = pux.A_BOR = pux.A_VERONLY = 7;
    // The call must come before the four reads, since it returns the decision and leaves the
    // rights in pux. No case expects 7, so a byte left unwritten fails its comparison.
    EXPECT_EQ(O_VERIFI(c.user, c.app, c.procedure), c.result);
    EXPECT_EQ(pux.A_ADI, c.adi);
    EXPECT_EQ(pux.A_MOD, c.mod);
    EXPECT_EQ(pux.A_BOR, c.bor);
    EXPECT_EQ(pux.A_VERONLY, c.veronly);
  }
}

TEST_F(SecurityTest, GrantReplacesAndRevokeRemovesTheRow) {
  group("NOM");
  user("luis", "NOM");
  grant(pux28::Subject::Group, "NOM", "Renu:BrwNAX", {true, true, true, true, false});
  // Same key in another letter case, with add and remove now off. One row must remain, and the
  // check then gives A_ADI 0, A_MOD 1 and A_BOR 0: the old flags are replaced, not combined.
  grant(pux28::Subject::Group, "NOM", "renu:brwnax", {true, false, true, false, false});
  ASSERT_EQ(pux28::list_rights("NOM").size(), 1u);
  EXPECT_EQ(O_VERIFI("luis", kApp, "Renu:BrwNAX"), 1);
  EXPECT_EQ(pux.A_ADI, 0);
  EXPECT_EQ(pux.A_MOD, 1);
  EXPECT_EQ(pux.A_BOR, 0);

  EXPECT_TRUE(pux28::revoke(pux28::Subject::Group, "NOM", kApp, "RENU:BRWNAX"));
  // The row went with the first call, so the second finds nothing and returns false.
  EXPECT_FALSE(pux28::revoke(pux28::Subject::Group, "NOM", kApp, "RENU:BRWNAX"));
  EXPECT_EQ(O_VERIFI("luis", kApp, "Renu:BrwNAX"), 0);
  EXPECT_TRUE(pux28::list_rights("NOM").empty());
}

TEST_F(SecurityTest, GrantRefusesBlankOrOverlongNames) {
  std::string error;
  // {true} sets run alone; the other flags keep their default of false.
  EXPECT_FALSE(pux28::grant(pux28::Subject::User, "", kApp, "Renu:BrwNAX", {true}, &error));
  EXPECT_FALSE(error.empty());
  EXPECT_FALSE(pux28::grant(pux28::Subject::User, "ana", kApp, "", {true}));
  EXPECT_FALSE(pux28::grant(pux28::Subject::User, "ana", kApp, std::string(61, 'X'), {true}));
  // Without a code every stored row is listed, so an empty list shows that none of the refused
  // grants left a row behind.
  EXPECT_TRUE(pux28::list_rights().empty());
}

// ----- Per-control rights -----------------------------------------------------------------------

TEST_F(SecurityTest, ControlRightsAnswerTwoCharactersWithTheGroupRowFirst) {
  // The three flags are hide, disable and disable_on_change, in that order.
  ASSERT_TRUE(pux28::set_control_right(kApp, "Renu:BrwNAX", "?Insert:3", "NOM", {true, false, false}));
  ASSERT_TRUE(pux28::set_control_right(kApp, "Renu:BrwNAX", "?Change:3", "NOM", {false, true, false}));
  ASSERT_TRUE(pux28::set_control_right(kApp, "Renu:BrwNAX", "?NAX:EMPLEADO", "NOM", {false, false, true}));
  ASSERT_TRUE(pux28::set_control_right(kApp, "Renu:BrwNAX", "?Delete:3", "", {true, false, false}));
  // A row with no flag set still counts as the group's answer. It cancels the blank-group row
  // above, so NOM reads two blanks for ?Delete:3 while VAC reads "1 ".
  ASSERT_TRUE(pux28::set_control_right(kApp, "Renu:BrwNAX", "?Delete:3", "NOM", {false, false, false}));
  ASSERT_TRUE(pux28::set_control_right(kApp, "Renu:BrwNAX", "?Close", "NOM", {true, true, true}));

  const struct {
    const char* control;
    const char* group;
    const char* answer;
  } cases[] = {
      {"?Insert:3", "NOM", "1 "},      // hide
      {"?Change:3", "NOM", "1D"},      // disable
      {"?NAX:EMPLEADO", "NOM", "2S"},  // disable when changing
      {"?insert:3", "NOM", "1 "},      // control names in any letter case
      {"?Insert:3", "VAC", "  "},      // another group's row does not apply
      {"?Delete:3", "VAC", "1 "},      // the blank-group row applies to every group ...
      {"?Delete:3", "NOM", "  "},      // ... but the group's own row wins
      {"?Delete:3", "", "1 "},
      {"?Close", "NOM", "1 "},         // hiding wins over disabling
      {"?Help", "NOM", "  "},          // no row
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.control) + " / " + c.group);
    EXPECT_EQ(LEERSCC(kApp, "Renu:BrwNAX", c.control, c.group), c.answer);
  }
  // Control rights belong to an application and a procedure together: changing either one misses
  // the row stored for ?Insert:3.
  EXPECT_EQ(LEERSCC("OTRA", "Renu:BrwNAX", "?Insert:3", "NOM"), "  ");
  EXPECT_EQ(LEERSCC(kApp, "Renu:BrwCLX", "?Insert:3", "NOM"), "  ");
}

TEST_F(SecurityTest, ControlRightsSwitchFollowsTheStoredSettingPerProcedure) {
  // A procedure with no stored setting reads as "0", so control rights are off until somebody
  // stores one.
  EXPECT_EQ(LEERSPR(kApp, "Renu:BrwNAX"), "0");
  ASSERT_TRUE(pux28::set_control_right(kApp, "Renu:BrwNAX", "?Insert:3", "NOM", {true, false, false}));
  EXPECT_EQ(LEERSPR(kApp, "Renu:BrwNAX"), "1");
  EXPECT_EQ(LEERSPR(kApp, "RENU:BRWNAX"), "1");
  EXPECT_EQ(LEERSPR(kApp, "Renu:BrwCLX"), "0");
  EXPECT_EQ(LEERSPR("OTRA", "Renu:BrwNAX"), "0");
  // Turned off, the rows stay but are no longer in force.
  ASSERT_TRUE(pux28::set_control_rights_switch(kApp, "Renu:BrwNAX", false));
  EXPECT_EQ(LEERSPR(kApp, "Renu:BrwNAX"), "0");
  // LEERSCC answers from the rows without looking at the switch. A caller has to ask LEERSPR
  // first, or it would apply rights that are turned off.
  EXPECT_EQ(LEERSCC(kApp, "Renu:BrwNAX", "?Insert:3", "NOM"), "1 ");
  // The tree's filter switch is a setting without controls.
  ASSERT_TRUE(pux28::set_control_rights_switch(kApp, "Kovi:TreeApp", true));
  EXPECT_EQ(LEERSPR(kApp, "Kovi:TreeApp"), "1");
  // The name is compared whole: the setting of "Kovi:TreeApp" does not reach the similar
  // "Kovim:TreeApp".
  EXPECT_EQ(LEERSPR(kApp, "Kovim:TreeApp"), "0");
}

// ----- Field rights -----------------------------------------------------------------------------

TEST_F(SecurityTest, TableAnswerHoldsTheAuditIdentifierAndThreeFlagsAtFixedPositions) {
  // After the identifier come field_rights, by_group and closed. "AUDNAX" is padded with 12 blanks
  // to 18 characters and the flags follow as 110, so each flag stays at its fixed position
  // whatever the identifier's length.
  ASSERT_TRUE(pux28::set_table_settings("NAX", {"AUDNAX", true, true, false}));
  ASSERT_TRUE(pux28::set_table_settings("GRE", {"", false, false, true}));
  // This identifier fills all 18 characters, so the flags follow it with no blank between.
  ASSERT_TRUE(pux28::set_table_settings("CLX", {"AUDITORIA-CLX-0001", true, false, false}));
  // With 19 characters the whole setting is refused, not cut. ENF therefore stays without a row
  // and answers 18 blanks and "000" below.
  EXPECT_FALSE(pux28::set_table_settings("ENF", {std::string(19, 'A'), false, false, false}));

  const struct {
    const char* table;
    std::string answer;
  } cases[] = {
      {"NAX", "AUDNAX            110"},
      {"nax", "AUDNAX            110"},
      {"GRE", "                  001"},
      {"CLX", "AUDITORIA-CLX-0001100"},
      {"ENF", "                  000"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.table);
    const std::string a = LEERSFL(c.table);
    // A fatal check, because callers read the answer by position and a wrong length would shift
    // the flags.
    ASSERT_EQ(a.size(), 21u);
    EXPECT_EQ(a, c.answer);
  }
}

TEST_F(SecurityTest, FieldAnswerHoldsThePromptAndFiveFlagsAtFixedPositions) {
  pux28::FieldRight hidden;
  hidden.hide = true;
  hidden.disable = true;
  // After the prompt come disable, not_required, required, hide and disable_on_change, so these
  // values read back as 00101.
  ASSERT_TRUE(pux28::set_field_right("NAX", "?NAX:F1", "", {"Fecha inicial", false, false, true, false, true}));
  // The group's row wins as a whole. Its blank prompt is returned as 20 blanks and is not filled
  // from the blank group's "Fecha inicial".
  ASSERT_TRUE(pux28::set_field_right("NAX", "?NAX:F1", "NOM", {"", false, true, true, false, false}));
  ASSERT_TRUE(pux28::set_field_right("NAX", "?nax:f1:2", "", hidden));
  ASSERT_TRUE(pux28::set_field_right("NAX", "?NAX:VALOR", "", {"Valor de la novedad:", true, false, false, false, false}));
  // A prompt of 21 characters is refused and the row stored just above stays as it was, which the
  // ?NAX:VALOR case confirms.
  EXPECT_FALSE(pux28::set_field_right("NAX", "?NAX:VALOR", "", {std::string(21, 'P')}));

  const struct {
    const char* control;
    const char* group;
    std::string answer;
  } cases[] = {
      //        1-20 prompt           21-25: disable, not required, required, hide, disable on change
      {"?NAX:F1", "", "Fecha inicial       00101"},
      {"?NAX:F1", "NOM", "                    01100"},  // the group's own row
      {"?NAX:F1", "VAC", "Fecha inicial       00101"},  // no row of its own: the blank group's
      {"?NAX:F1:2", "", "                    10010"},   // stored as ?nax:f1:2
      {"?NAX:VALOR", "NOM", "Valor de la novedad:10000"},
      {"?NAX:EMPLEADO", "", "                    00000"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.control) + " / " + c.group);
    const std::string a = LEERSFC("NAX", c.control, c.group);
    ASSERT_EQ(a.size(), 25u);
    EXPECT_EQ(a, c.answer);
  }
  EXPECT_EQ(LEERSFC("CLX", "?NAX:F1", ""), std::string(20, ' ') + "00000");
}

// ----- Audit log --------------------------------------------------------------------------------

std::vector<pux28::PUXLOG> log_rows() {
  std::vector<pux28::PUXLOG> rows;
  auto& f = db::access<pux28::PUXLOG>();
  f.clear();
  // Sets the reading order by key before next walks the rows. On an error the list comes back
  // empty, which the callers' size assertions then report. Each record is copied into the list
  // because next fills the same buffer again.
  if (f.set("PUXLOGLLAVE", false) != 0) return rows;
  while (f.next() == 0) rows.push_back(f.buffer());
  return rows;
}

TEST_F(SecurityTest, MakelogWritesOneRowPerImageInOrder) {
  const std::int32_t day = core::date_mdy(3, 5, 2024);
  const std::int32_t time = core::time_hms(10, 15, 0);
  const std::string before(1500, ' ');
  // The text has 34 characters, and 1466 blanks bring the image to the full 1500.
  const std::string after = "GRE01   Enfermedades respiratorias" + std::string(1466, ' ');
  MAKELOG("AUDGRE", "GRE", before, 9, "ana", day, time);
  MAKELOG("AUDGRE", "GRE", after, 1, "ana", day, time);
  MAKELOG("AUDCLX", "CLX", "X", 3, "luis", day, time + 100);

  const auto rows = log_rows();
  ASSERT_EQ(rows.size(), 3u);
  EXPECT_EQ(rows[0].ACCION, 9);
  EXPECT_TRUE(rows[0].IMAGEN.blank());
  EXPECT_EQ(rows[1].ACCION, 1);
  EXPECT_EQ(rows[1].IMAGEN, "GRE01   Enfermedades respiratorias");
  // The comparison above holds without the trailing blanks; padded gives the field at its full
  // width.
  EXPECT_EQ(rows[1].IMAGEN.padded().size(), 1500u);
  for (int i = 0; i < 2; ++i) {
    EXPECT_EQ(rows[i].IDAUDITORIA, "AUDGRE");
    EXPECT_EQ(rows[i].TABLA, "GRE");
    EXPECT_EQ(rows[i].USUARIO, "ana");
    EXPECT_EQ(rows[i].FECHA, day);
    EXPECT_EQ(rows[i].HORA, time);
  }
  EXPECT_EQ(rows[2].IDAUDITORIA, "AUDCLX");
  EXPECT_EQ(rows[2].ACCION, 3);
  EXPECT_EQ(rows[2].USUARIO, "luis");
  EXPECT_EQ(rows[2].HORA, time + 100);
  // The first two rows share identifier, table, user, date and time, so the sequence is what keeps
  // the order in which they were written.
  EXPECT_LT(rows[0].SECUENCIA, rows[1].SECUENCIA);
  EXPECT_LT(rows[1].SECUENCIA, rows[2].SECUENCIA);
}

TEST_F(SecurityTest, MakelogStoresImagesOfAnyBytesCutAfter1500) {
  // The cut counts bytes and comes before the decoding. In the last case 1499 letters plus the
  // first of the two bytes of ñ (C3 B1) make 1500; the C3 left alone is no UTF-8 and is read as
  // Windows-1252, giving Ã.
  const struct {
    const char* what;
    std::string image;
    std::string stored;
  } cases[] = {
      {"longer than 1500 bytes", std::string(1600, 'x'), std::string(1500, 'x')},
      {"UTF-8 kept", "Peña Muñoz", "Peña Muñoz"},
      {"Windows-1252 bytes read as such", "Pe\xF1" "a \x80", "Peña €"},
      {"NUL bytes as blanks", std::string("AB\0\0CD", 6), "AB  CD"},
      {"a character cut at byte 1500", std::string(1499, 'y') + "ñ", std::string(1499, 'y') + "Ã"},
  };
  for (const auto& c : cases) MAKELOG("AUD", "NAX", c.image, 2, "ana", 1, 1);
  const auto rows = log_rows();
  // Must be fatal: the loop pairs row i with case i, so a surplus row would index past the end of
  // cases. The pairing also relies on the rows coming back in the order written.
  ASSERT_EQ(rows.size(), std::size(cases));
  for (std::size_t i = 0; i < rows.size(); ++i) {
    SCOPED_TRACE(cases[i].what);
    EXPECT_EQ(rows[i].IMAGEN.str(), cases[i].stored);
  }
}

// ----- Login and users ----------------------------------------------------------------------------

TEST_F(SecurityTest, LoginChecksThePasswordAndFillsTheSessionGlobals) {
  group("NOM");
  // A group is already stored at this point; it does not count as a user.
  EXPECT_FALSE(pux28::any_user());
  std::string error;
  ASSERT_TRUE(pux28::create_user("ana", "Ana Pérez", "Secreto-Ana-77", "NOM", "03", &error)) << error;
  user("pedro", "NOM", "Secreto-Pedro-88");
  ASSERT_TRUE(pux28::set_active("pedro", false));
  EXPECT_TRUE(pux28::any_user());

  std::string wrong_error, unknown_error;
  // Differs from the right password in its first letter alone, so letter case matters. The next
  // call gives Ana's right password with an unknown user.
  EXPECT_FALSE(pux28::login("ana", "secreto-ana-77", wrong_error));
  EXPECT_FALSE(pux28::login("nadie", "Secreto-Ana-77", unknown_error));
  EXPECT_FALSE(wrong_error.empty());
  EXPECT_EQ(wrong_error, unknown_error);  // nothing tells which of the two was wrong
  EXPECT_EQ(wrong_error.find("secreto"), std::string::npos);
  // The password is right, so it is the inactive state that refuses him.
  EXPECT_FALSE(pux28::login("pedro", "Secreto-Pedro-88", error));
  EXPECT_EQ(error.find("Secreto"), std::string::npos);
  EXPECT_TRUE(pux.USUARIO.blank());

  ASSERT_TRUE(pux28::login("ana", "Secreto-Ana-77", error)) << error;
  // The same string was last passed to Pedro's refused login, so a successful login must leave it
  // empty.
  EXPECT_TRUE(error.empty());
  EXPECT_EQ(pux.USUARIO, "ana");
  EXPECT_EQ(pux.GRUPO, "NOM");
  // Ana was created with company "03" and not the fixture's usual "01", which shows that the value
  // comes from her row.
  EXPECT_EQ(pux.COMPANIA, "03");

  ASSERT_TRUE(pux28::set_password("ana", "Otra-Clave-99", &error)) << error;
  EXPECT_FALSE(pux28::login("ana", "Secreto-Ana-77", error));
  EXPECT_TRUE(pux28::login("ana", "Otra-Clave-99", error)) << error;
}

TEST_F(SecurityTest, UsersTableHoldsHashesAndNeverAClearPassword) {
  group("NOM");
  const std::string passwords[] = {"Secreto-Ana-77", "Clave-Luis-2024"};
  user("ana", "NOM", passwords[0].c_str());
  user("luis", "NOM", passwords[1].c_str());
  // Puts a hash written by set_password into the table beside the one from create_user, so the
  // search below covers both ways of storing a password.
  ASSERT_TRUE(pux28::set_password("luis", "Nueva-Luis-2025"));

  auto& f = db::access<pux28::PUXUSR>();
  f.clear();
  // fetch looks a row up by the key fields in the buffer, so the code has to be filled in after
  // clear and before the call.
  f.buffer().USUARIO = "ana";
  ASSERT_EQ(f.fetch("PUXUSRLLAVE"), 0);
  const std::string hash = f.buffer().CLAVE.str();
  EXPECT_NE(hash, passwords[0]);
  // rfind with position 0 tests the start of the string alone: the result is 0 when the hash
  // begins with this prefix.
  EXPECT_EQ(hash.rfind("$argon2", 0), 0u) << "a libsodium password hash string";

  // Every column of every row, as the database returns it.
  QSqlQuery q(tdb.session().qdb());
  ASSERT_TRUE(q.exec("SELECT * FROM PUXUSR"));
  int rows = 0;
  while (q.next()) {
    ++rows;
    for (int i = 0; i < q.record().count(); ++i) {
      const std::string v = q.value(i).toString().toStdString();
      for (const std::string& p : {passwords[0], passwords[1], std::string("Nueva-Luis-2025")})
        EXPECT_EQ(v.find(p), std::string::npos) << "column " << i;
    }
  }
  // Without this count an empty result would pass, as the loop above would have compared nothing.
  EXPECT_EQ(rows, 2);
}

TEST_F(SecurityTest, CreateUserRefusesBadInputWithoutNamingThePassword) {
  group("NOM");
  user("ana", "NOM");
  const struct {
    const char* what;
    std::string code, password, group;
  } cases[] = {
      {"code taken", "ana", "Clave-Repetida-1", "NOM"},
      {"blank code", "", "Clave-Blanca-2", "NOM"},
      {"comma in the code", "an,a", "Clave-Coma-3", "NOM"},
      {"leading blank", " ana", "Clave-Blanco-4", "NOM"},
      {"code too long", std::string(31, 'a'), "Clave-Larga-5", "NOM"},
      {"group too long", "beto", "Clave-Grupo-6", std::string(21, 'G')},
      {"blank password", "carla", "", "NOM"},
      {"short password", "carla", "Corta-7", "NOM"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    std::string error;
    EXPECT_FALSE(pux28::create_user(c.code, "X", c.password, c.group, "01", &error));
    EXPECT_FALSE(error.empty());
    // Searching for an empty string finds it at position 0, so the check would fail for the blank
    // password whatever the message says.
    if (!c.password.empty()) {
      EXPECT_EQ(error.find(c.password), std::string::npos);
    }
  }
  // Ana alone is stored: no refused call left a partly created user behind.
  EXPECT_EQ(pux28::list_users().size(), 1u);
  std::string error;
  // set_password does not create a missing user; it fails, and its message must not repeat the
  // password either.
  EXPECT_FALSE(pux28::set_password("nadie", "Clave-Nadie-7", &error));
  EXPECT_EQ(error.find("Clave-Nadie-7"), std::string::npos);
  EXPECT_FALSE(pux28::set_password("ana", "", &error));
}

// One rule for every password that is set, and every password it lets through logs in exactly as
// typed: 8 to 64 characters (what the login window takes), no blank at the end, no control
// character.
TEST_F(SecurityTest, PasswordRuleKeepsOnlyWhatTheLoginWindowCanGiveBack) {
  group("NOM");
  // 64 characters in 128 bytes. The rule accepts it, so the length is counted in characters; a
  // count of bytes would refuse it as longer than 64.
  const std::string enye64 = [] {
    std::string s;
    for (int i = 0; i < 64; ++i) s += "ñ";
    return s;
  }();
  const struct {
    const char* what;
    std::string password;
    bool accepted;
    const char* message;
  } cases[] = {
      {"seven characters", "Clave-7", false, "al menos 8"},
      {"eight characters", "Clave-88", true, ""},
      {"eight with letters of two bytes", "ñandúñan", true, ""},
      {"sixty-four", std::string(64, 'x'), true, ""},
      {"sixty-four of two bytes", enye64, true, ""},
      {"sixty-five", std::string(65, 'x'), false, "a lo sumo 64"},
      {"blank at the end", "clave larga ", false, "terminar en blanco"},
      {"blank at the start", " clave larga", true, ""},
      {"tab", "clave\tlarga", false, "control"},
      {"line end", "clave\nlarga", false, "control"},
  };
  int n = 0;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    std::string error;
    EXPECT_EQ(pux28::password_acceptable(c.password, &error), c.accepted);
    const std::string code = "u" + std::to_string(++n);
    // The user has to exist for set_password to be tested, so a case with a refused password
    // creates its user with another, valid one. The running number gives each case a code of its
    // own.
    EXPECT_EQ(pux28::create_user(code, "X", c.accepted ? c.password : "Otra-Clave-1", "NOM", "01", &error), true)
        << error;
    EXPECT_EQ(pux28::set_password(code, c.password, &error), c.accepted);
    if (!c.accepted) {
      EXPECT_NE(error.find(c.message), std::string::npos) << error;
      EXPECT_EQ(error.find(c.password), std::string::npos);
      // The added "b" makes the code a free one, so the password is the reason for the refusal and
      // not a code already taken.
      EXPECT_FALSE(pux28::create_user(code + "b", "X", c.password, "NOM", "01", &error));
      continue;
    }
    EXPECT_TRUE(pux28::login(code, c.password, error)) << error;
    // One blank is added at the end. A login that trimmed what it receives would let this through.
    EXPECT_FALSE(pux28::login(code, std::string(core::clip(c.password)) + " ", error)) << "compared as typed";
  }
}

TEST_F(SecurityTest, AdministratorIsAnActiveMemberOfAnAdministratorGroup) {
  group("ADM", true);
  group("NOM");
  user("admin", "ADM");
  user("viejo", "ADM");
  user("ana", "NOM");
  // A blank group is accepted when a user is created; it makes the user a member of no
  // administrator group.
  user("suelto", "");
  ASSERT_TRUE(pux28::set_active("viejo", false));
  EXPECT_TRUE(pux28::is_administrator("admin"));
  EXPECT_FALSE(pux28::is_administrator("viejo"));
  EXPECT_FALSE(pux28::is_administrator("ana"));
  EXPECT_FALSE(pux28::is_administrator("suelto"));
  EXPECT_FALSE(pux28::is_administrator("nadie"));
  // A group turned into an administrator group lifts its members with it.
  group("NOM", true);
  // Ana's own row was not touched. The group's flag is looked up at the time of the call, so
  // changing a group takes effect at once for the members it already has.
  EXPECT_TRUE(pux28::is_administrator("ana"));
}

}  // namespace
