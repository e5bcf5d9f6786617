#pragma once
// The self-service restriction of the module's browses, reports and row tests, over the SQL
// support library's O_VERSELFSV.
//
// A browse (at the end of its opening, after its orders, ranges and fields are set):
//
//   frame::SelfServiceView ss = frame::ApplySelfServiceFilter("NAX");
//   if (ss.restricted) {                       // form A (RENU:BRWNAXEST): also require !ss.filter.empty()
//     view.set_sql_filter(ss.filter);          // blank is set too
//     window.reset(true);                      // read the first page under the filter
//   }
//   // A read of the view that the database still refuses lists no rows as well.
//
// ss.filter is what the view takes: the rule's condition, or, when the database refused that
// condition (the stop dialog has shown it), a condition no row satisfies, so the list stays empty
// whatever the caller does next. The browse keeps its own copy of the text: GLO:FILTRO_SELF is
// process-wide and the next call on any thread overwrites it.
//
// A report or hand-written loop (after the statement's own conditions and the classification
// filter, before ORDER BY):
//
//   db::SqlText st;
//   st << " SELECT * FROM NAX,EMP  WHERE  NAX.EMPLEADO = EMP.EMPLEADO" << " AND " << glo.FILTRADO;
//   frame::ApplySelfServiceFilter("NAX", st);   // " AND (" condition ")" when the user is restricted
//   st << " ORDER BY " << glo.ORDEN;
//
// The condition goes in parentheses, so an OR inside it cannot reach past the rest of the
// statement's conditions. A statement that the database refuses because of it is reported by the
// statement's own failure handling and reads no rows.
//
// A row test (record validation), after the browse's own tests have kept the row:
//
//   if (!frame::SelfServiceRowCheck(nax.EMPLEADO.str())) return kRecordFiltered;
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

#include "platform/db/sqltext.h"

namespace frame {

struct SelfServiceView {
  // O_VERSELFSV answered 0: the view takes `filter` (also when blank) and the window is reset.
  bool restricted = false;
  // What the view's SQL filter becomes when restricted (clipped, at most 10,039 characters).
  std::string filter;
  // The rule's condition as the library gave it (clipped).
  std::string condition;
  // The database refused the condition: `filter` admits no row.
  bool refused = false;
};

// How a refused view filter is reported: in the stop dialog with the filter text (every browse
// but one), or silently (the state browse of novelties). The list stays empty either way.
enum class RefusedFilter { StopDialog, Silent };

// View form: asks the library with modes (0, 9) for the view of `table` ("NAX", "INE", "EMP") and,
// when the user is restricted by a non-blank condition, tries the condition on that table with a
// one-row statement. A refused condition is shown in the stop dialog (through the current error
// manager) unless `report` is Silent.
SelfServiceView ApplySelfServiceFilter(std::string_view table, RefusedFilter report = RefusedFilter::StopDialog);

// Statement form: asks the library with modes (9, 9) for the statement's `table` ("NAX", "EMP")
// and, when the condition is not blank, makes the statement CLIP(statement) & " AND (" & condition
// & ")". A condition that could reach past its parentheses (see davu::sound_condition) is not
// appended: the stop dialog shows it and the statement gets a condition no row satisfies.
// Returns false in that case.
bool ApplySelfServiceFilter(std::string_view table, db::SqlText& statement);

// Row test: asks the library with modes (0, mode) whether the user may see `employee`; mode 1 for
// browses and the vacation programme, 0 for the vacation programming report. False: skip the row.
bool SelfServiceRowCheck(std::string_view employee, std::uint8_t mode = 1);

// The row test of one browse with its self-service row checks reading the user's rule once, at
// the first row, and answering the employees of a page in one statement, for as long as the
// returned test lives (see davu::RuleMemo):
//
//   browse.set_row_test(frame::rule_read_once([] { return frame::SelfServiceRowCheck(...); }));
std::function<bool()> rule_read_once(std::function<bool()> row_test);

// Whether the database takes `condition` as a filter on `table`: a one-row statement
// "SELECT COUNT(*) FROM (SELECT 1 ... WHERE (condition) LIMIT 1)" sent through WDUM. A blank
// condition is taken; an unsound one (davu::sound_condition) or a table name that is no plain
// identifier is not.
bool SelfServiceFilterAccepted(std::string_view table, std::string_view condition);

}  // namespace frame
