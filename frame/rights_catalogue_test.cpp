/*
 * Checks the rights catalogue two ways: lookups by procedure against literal names, then a walk
 * over the whole list for duplicates and size, with spot checks of a few entries.
 */
#include "frame/rights_catalogue.h"

#include <gtest/gtest.h>

#include <set>

namespace {

TEST(RightsCatalogue, NamesKeepTheirOwnLetterCase) {
  const struct {
    const char* procedure;
    const char* rights;
  } cases[] = {
      {"RENU:SLCINEN", "Renu:SlcINeN"},     {"RENU:WINPROGVAC", "Renu:winprogvac"},
      {"RENU:MEMOVAC", "Renu:memovac"},     {"REUN:FRMPROGVAC", "Reun:frmprogVAC"},
      {"RENU:IMPNAX", "Renu:impNAX"},       {"KOIV:WINIMPNAX", "Koiv:WinImpNAX"},
      {"KOVIM:TREEAPP", "Kovim:TreeApp"},   {"RENU:BRWNAX", "Renu:BrwNAX"},
  };
  // The comparison is case-sensitive, so "Renu:ImpNAX" in place of "Renu:impNAX" would fail here.
  for (const auto& c : cases) EXPECT_EQ(frame::rights_name(c.procedure), c.rights) << c.procedure;
  // Source procedures have no rights name.
  for (const char* p : {"OGEN_NOV", "ORESPTA", "OIMPNAN", "KOVI:CALCPRD"}) EXPECT_EQ(frame::rights_name(p), "") << p;
}

TEST(RightsCatalogue, EveryProcedureOnceWithItsControlsInOrder) {
  std::set<std::string> procs, names;
  for (const auto& e : frame::rights_catalogue()) {
    // insert().second is false when the name is already in the set, so a repeated entry is
    // reported by name.
    EXPECT_TRUE(procs.insert(e.procedure).second) << e.procedure;
    EXPECT_TRUE(names.insert(e.rights_name).second) << e.rights_name;
  }
  // Adding or removing a catalogue entry means changing this count.
  EXPECT_EQ(procs.size(), 54u);
  const frame::RightsEntry* brw = frame::rights_for("RENU:BRWNAX");
  ASSERT_NE(brw, nullptr);
  // Both sides become std::string so that text is compared, not const char* addresses; a reordered
  // control fails too.
  EXPECT_EQ(std::vector<std::string>(brw->controls.begin(), brw->controls.end()),
            (std::vector<std::string>{"?Select:2", "?Insert:3", "?Change:3", "?Delete:3", "?NAX:EMPLEADO", "?NAX:TIPO",
                                      "?Close", "?Help", "?Button7"}));
  EXPECT_TRUE(frame::rights_for("RENU:FRMNAX")->controls.empty());
  EXPECT_TRUE(frame::rights_for("RENU:RPTNAX")->controls.empty());
  EXPECT_EQ(frame::rights_for("RENU:RPTNAX")->kind, frame::RightsEntry::Kind::Report);
  EXPECT_STREQ(frame::rights_for("RENU:BRWGRE")->resource, "KOVI014");
}

}  // namespace
