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
#include "platform/siblings/security/pux28.h"
#include "platform/siblings/security/tables.h"

namespace frame::testing {

class ClerkTest : public ::testing::Test {
 protected:
  void SetUp() override {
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
  void TearDown() override {
    runtime::wait_all_finished(std::chrono::seconds(10));
    frame::reset_for_tests();
  }
  // Every right on a procedure for the clerk.
  static void grant_all(const char* rights_name) {
    ASSERT_TRUE(pux28::grant(pux28::Subject::User, "ana", "KOVI", rights_name, {true, true, true, true, false}));
  }
  db::testing::TestDatabase tdb;
};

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
