// The query browses' pages of a rare state are read through a key that leads with the type and
// the state columns, not by walking every novelty of the table or of the type in the list's order.
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <string>

#include "data/catalogs.h"
#include "data/emp.h"
#include "data/nax.h"
#include "data/tables.h"
#include "platform/db/keyset.h"
#include "platform/db/testing.h"
#include "queries/consultation/state.h"

namespace {

using data::NAX;

void run(db::Session& s, const std::string& sql) { ASSERT_TRUE(s.exec(sql)) << sql << "\n" << s.error().file_error; }

using db::testing::plan;

// 20000 novelties of five types, nearly all generated; one in five hundred pending, one in five
// hundred denied. The planner is asked as each back end stands in use: the module's SQLite files
// carry no statistics; a PostgreSQL server gathers them on its own.
TEST(StateIndex, ARareStateIsReadThroughTheStateKeys) {
  db::testing::TestDatabase tdb;
  ASSERT_TRUE(tdb.session().create_tables(data::all_tables()));
  run(tdb.session(),
      "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 20000) "
      "INSERT INTO NAX (NUMERO, EMPLEADO, TIPO, CLASE, F1, ESTADO_APROB, F_APROBACION, NROCTROL, F_CTROL) "
      "SELECT CAST(1000000 + i AS VARCHAR(12)), CAST(i % 700 AS VARCHAR(12)), SUBSTR('AIVHP', 1 + i % 5, 1), '01', "
      "20200101 + i % 300, "
      "CASE WHEN i % 500 = 1 THEN '' WHEN i % 500 = 2 THEN '2' ELSE '1' END, "
      "CASE WHEN i % 500 IN (1, 2) THEN 0 ELSE 20200301 END, "
      "CASE WHEN i % 500 IN (1, 2) THEN '' ELSE CAST(202000000000 + i AS VARCHAR(12)) END, "
      "CASE WHEN i % 500 IN (1, 2) THEN 0 ELSE 20200302 END FROM n");
  const auto& nax = NAX::def();
  const bool statistics = tdb.postgres();
  if (statistics) run(tdb.session(), "ANALYZE");
  {
    for (const char* state : {"2", "4", "5"})
      for (const auto form : {queries::StateForm::Full, queries::StateForm::Text})
        for (const char* key : {"NAXLLAVE", "NAXLLAVE1"}) {
          db::Keyset k;
          k.table = &nax;
          k.joins.push_back({&data::EMP::def(), {{data::EMP::def().field_index("EMPLEADO"), nax.field_index("EMPLEADO")}}});
          k.joins.push_back({&data::CLX::def(),
                             {{data::CLX::def().field_index("TIPO"), nax.field_index("TIPO")},
                              {data::CLX::def().field_index("CLASE"), nax.field_index("CLASE")}}});
          k.conditions.push_back(queries::query_condition('A', state, form));
          for (const std::string& f : nax.key(key)->fields) k.order.push_back(nax.field_index(f));
          for (const std::string& sql : {k.page(db::Keyset::Dir::Forward, std::nullopt, true, 20), k.count(std::nullopt)}) {
            SCOPED_TRACE(std::string(statistics ? "statistics, " : "") + "state " + state + ", " + key + ": " + sql);
            const std::string p = plan(tdb, sql);
            // The type and a state column lead each of them (NAXLLAVE3: the generation date, which the
            // full form of "not generated" bounds).
            EXPECT_TRUE(p.find("nax_naxllave3") != std::string::npos || p.find("nax_naxllave4") != std::string::npos ||
                        p.find("nax_naxllave5") != std::string::npos)
                << p;
          }
        }
  }
}

}  // namespace
