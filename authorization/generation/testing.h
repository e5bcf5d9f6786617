#pragma once
// For the generation's tests that start processes of their own on the test's database.
#include <cstdlib>
#include <string>

#include "platform/db/testing.h"

namespace generation::testing {

// The test database's connection as a text another process can open.
inline std::string connection_text(const db::testing::TestDatabase& tdb) {
  const db::ConnectionSpec& c = tdb.connection();
  if (c.backend == db::Backend::Sqlite) return c.path;
  const char* pg = std::getenv("KOVI_TEST_PG");
  std::string url = pg ? pg : "";
  url += (url.find('?') == std::string::npos ? "?" : "&");
  return url + "schema=" + c.schema;
}

}  // namespace generation::testing
