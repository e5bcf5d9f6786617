#pragma once
// A fixture for tests of windows: a fresh database with every table of the module, procedure
// threads opening their sessions on it, and a payroll clerk "ana" (group "CAP", company "CIA01")
// logged in to the application "KOVI" with no rights yet.
#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <vector>

#include "data/globals.h"
#include "frame/lifecycle.h"
#include "frame/schema.h"
#include "platform/db/testing.h"
#include "platform/runtime/thread.h"
#include "suite/security/pux28.h"
#include "suite/security/tables.h"
#include "platform/ui/scripted_driver.h"

namespace frame::testing {

// The module's tables made on the test database, procedure threads opening their sessions on it,
// and the clerk "ana" of group "CAP" signed in to "KOVI" with no rights yet. Call it under
// ASSERT_NO_FATAL_FAILURE.
inline void sign_in_clerk(db::testing::TestDatabase& tdb) {
  frame::reset_for_tests();
  ASSERT_TRUE(tdb.session().create_tables(frame::all_tables()));
  runtime::set_database(tdb.connection());
  pux28::set_hash_cost(pux28::HashCost::Minimal);
  ASSERT_TRUE(pux28::create_group("CAP", "Captura", false));
  ASSERT_TRUE(pux28::create_user("ana", "Ana", "clave-ana", "CAP", "CIA01"));
  pux.APLICACION = "KOVI";
  pux.USUARIO = "ana";
  pux.GRUPO = "CAP";
}

class ClerkTest : public ::testing::Test {
 protected:
  void SetUp() override { ASSERT_NO_FATAL_FAILURE(sign_in_clerk(tdb)); }
  void TearDown() override {
    runtime::wait_all_finished(std::chrono::seconds(20));
    pux.USUARIO.clear();
    frame::reset_for_tests();
  }
  static constexpr pux28::Rights kAllRights{true, true, true, true, false};
  // The clerk's rights on a procedure (every right by default).
  static void grant(const char* rights_name, pux28::Rights r = kAllRights) {
    ASSERT_TRUE(pux28::grant(pux28::Subject::User, "ana", "KOVI", rights_name, r));
  }
  static void grant_all(const char* rights_name) { grant(rights_name); }
  static void finished(int thread) { ASSERT_TRUE(runtime::wait_finished(thread, std::chrono::seconds(20))); }
  db::testing::TestDatabase tdb;
};

// ---- Rows of a fixture -----------------------------------------------------------------------

// Inserts a row into its table on this thread's session; a refused insert fails the test.
template <class R>
void put(const R& r) {
  auto& f = db::access<R>();
  f.buffer() = r;
  ASSERT_EQ(f.insert(), 0) << R::def().name;
}

// ---- Lists as the user sees them -------------------------------------------------------------

// The stored values of a column (0-based) of every row.
inline std::vector<std::string> column_values(const ui::ScriptedWindow& w, const std::string& list = "?Browse:1",
                                              std::size_t column = 0) {
  std::vector<std::string> out;
  for (const auto& r : w.rows(list)) out.push_back(r.cells.at(column).value);
  return out;
}
// The shown texts of a column (0-based) of every row.
inline std::vector<std::string> column_texts(const ui::ScriptedWindow& w, const std::string& list = "?Browse:1",
                                             std::size_t column = 0) {
  std::vector<std::string> out;
  for (const auto& r : w.rows(list)) out.push_back(r.cells.at(column).text);
  return out;
}
// The stored value and the shown text of a column of the highlighted row; blank when none is.
inline std::string highlighted_value(const ui::ScriptedWindow& w, const std::string& list = "?Browse:1",
                                     std::size_t column = 0) {
  const int s = w.selection(list);
  const auto rows = w.rows(list);
  if (s < 1 || s > static_cast<int>(rows.size())) return {};
  return rows[static_cast<std::size_t>(s) - 1].cells.at(column).value;
}
inline std::string highlighted_text(const ui::ScriptedWindow& w, const std::string& list = "?Browse:1",
                                    std::size_t column = 0) {
  const int s = w.selection(list);
  const auto rows = w.rows(list);
  if (s < 1 || s > static_cast<int>(rows.size())) return {};
  return rows[static_cast<std::size_t>(s) - 1].cells.at(column).text;
}

// The audit log as written: each entry's action and its record image blank-filled to 1500 bytes.
// Every entry is expected under the given audit identifier and table, by the clerk.
struct AuditEntry {
  int action;
  std::string image;
};
inline std::vector<AuditEntry> audit_entries(const std::string& audit_id, const std::string& table) {
  std::vector<AuditEntry> out;
  auto& f = db::access<pux28::PUXLOG>();
  EXPECT_EQ(f.sql("SELECT * FROM PUXLOG ORDER BY SECUENCIA"), 0);
  while (f.next() == 0) {
    EXPECT_EQ(f.buffer().IDAUDITORIA, audit_id);
    EXPECT_EQ(f.buffer().TABLA, table);
    EXPECT_EQ(f.buffer().USUARIO, "ana");
    out.push_back({f.buffer().ACCION, f.buffer().IMAGEN.padded()});
  }
  return out;
}

}  // namespace frame::testing
