// Bands, group breaks with counts and sums, and pagination.
#include "platform/report/layout.h"

#include <gtest/gtest.h>

#include "platform/core/picture.h"

namespace {

// A layout whose bands write what they see: "H<page>", "G<key>", "D<key>", "F<key>:<count>:<sum>",
// "P<page>:<report sum>".
struct Probe {
  // The band functions capture this and read the key when they draw. A test must therefore set it
  // before calling detail, and the probe must outlive the report's drawing.
  std::string key;
  report::Layout layout(int area_height, int band) {
    report::Layout l;
    l.paper.width = 1000;
    l.paper.height = 2000;
    // The area starts at 100, right below the header, and ends at 100 + area_height, where the
    // page footer is drawn. area_height / band is thus the number of bands a page holds.
    l.detail_area = {0, 100, 1000, area_height};
    l.page_header = {{0, 0, 1000, 100}, [](report::Canvas& c, const report::Context& x) {
                       c.text(0, 0, 100, 10, "H" + std::to_string(x.page));
                     }};
    l.group_header = {band, [this](report::Canvas& c, const report::Context&) { c.text(0, 0, 100, 10, "G" + key); }};
    l.detail = {band, [this](report::Canvas& c, const report::Context&) { c.text(0, 0, 100, 10, "D" + key); }};
    l.group_footer = {band, [this](report::Canvas& c, const report::Context& x) {
                        c.text(0, 0, 100, 10,
                               "F" + key + ":" + std::to_string(x.group_count) + ":" + core::format(x.group_sum(0), "@n6"));
                      }};
    l.page_footer = {50, [](report::Canvas& c, const report::Context& x) {
                       c.text(0, 0, 100, 10, "P" + std::to_string(x.page) + ":" + core::format(x.report_sum(0), "@n7"));
                     }};
    return l;
  }
};

std::vector<std::vector<std::string>> texts(const report::Report& r) {
  std::vector<std::vector<std::string>> out;
  for (const auto& p : r.pages()) {
    out.emplace_back();
    for (const auto& it : p.items) {
      std::string t = it.text;
      // Blanks are dropped so that padding in a formatted sum does not affect the comparison.
      // Items keep their drawing order, which is what the tests check.
      t.erase(std::remove(t.begin(), t.end(), ' '), t.end());
      out.back().push_back(t);
    }
  }
  return out;
}

TEST(ReportLayout, GroupsCountAndSumSinceTheirBreak) {
  Probe pr;
  report::Report r(pr.layout(10000, 100));
  // The last "A" opens a new group, because a key is compared only with the one before it. Its
  // footer therefore shows 1:1, not 3:3, while the page footer shows all four rows.
  for (const char* k : {"A", "A", "B", "A"}) {
    pr.key = k;
    r.detail(k, {1});
  }
  r.finish();
  // A footer prints with the key of the row that broke it (as the report layer prints the
  // current values); the count is that of the group it closes.
  EXPECT_EQ(texts(r), (std::vector<std::vector<std::string>>{
                          {"H1", "GA", "DA", "DA", "FB:2:2", "GB", "DB", "FA:1:1", "GA", "DA", "FA:1:1", "P1:4"}}));
  EXPECT_EQ(r.details(), 4);
}

// Guards the case where finish is the first call: neither a header nor a footer may open a page.
TEST(ReportLayout, NoDetailNoPage) {
  Probe pr;
  report::Report r(pr.layout(10000, 100));
  r.finish();
  EXPECT_TRUE(r.pages().empty());
}

TEST(ReportLayout, BandsThatDoNotFitStartANewPageWithItsHeaderAndFooter) {
  Probe pr;
  // Room for three bands a page.
  report::Report r(pr.layout(300, 100));
  pr.key = "A";
  // The group header and two details fill 100 to 400, so the third detail moves to page 2. Page 1
  // closes before that detail is added, hence its sum of 4 and not 6. The group header is not
  // repeated on page 2.
  for (int i = 0; i < 5; ++i) r.detail("A", {2});
  // Page 2 is full after the fifth detail, so the group footer opens page 3. It adds nothing to
  // the sums, and both pages show 10.
  r.finish();
  EXPECT_EQ(texts(r), (std::vector<std::vector<std::string>>{
                          {"H1", "GA", "DA", "DA", "P1:4"},
                          {"H2", "DA", "DA", "DA", "P2:10"},
                          {"H3", "FA:5:10", "P3:10"}}));
  // The page footer sits directly below the detail area; details flow from its top.
  const report::Page& p1 = r.pages()[0];
  // Item 0 is the page header, so item 1 is the group header at the top of the area. The footer's
  // 400 is 100 + 300 and does not depend on how far the bands reached.
  EXPECT_EQ(p1.items[1].y, 100);
  EXPECT_EQ(p1.items[2].y, 200);
  EXPECT_EQ(p1.items.back().y, 400);
}

TEST(ReportLayout, PageAfterGroupAndFontOverride) {
  Probe pr;
  report::Layout l = pr.layout(10000, 100);
  l.page_after_group = true;
  report::Font one{"Courier New", 10};
  // The layout keeps only a pointer, so the font must live as long as the report draws with it.
  l.font_override = &one;
  report::Report r(l);
  for (const char* k : {"A", "B"}) {
    pr.key = k;
    r.detail(k, {1});
  }
  r.finish();
  // Two pages, not three: the break to "B" ends the first one, and finish puts the last group
  // footer on the second without forcing another.
  ASSERT_EQ(r.pages().size(), 2u);
  for (const auto& p : r.pages())
    for (const auto& it : p.items) EXPECT_EQ(it.font, one);
}

TEST(ReportLayout, TheReportFooterFollowsTheLastGroupWithTheWholeReportsSums) {
  Probe pr;
  report::Layout l = pr.layout(300, 100);  // room for three bands a page
  // Set before the report is built, since the report works on its own copy of the layout.
  l.report_footer = {100, [](report::Canvas& c, const report::Context& x) {
                       c.text(0, 0, 100, 10,
                              "T" + std::to_string(x.report_count) + ":" + core::format(x.report_sum(0), "@n7"));
                     }};
  report::Report r(l);
  // Each group takes three bands: header, detail and footer. The footer of the first ends exactly
  // at 400 and still fits, the second group fills page 2, and the report footer is left for page
  // 3.
  for (const char* k : {"A", "B"}) {
    pr.key = k;
    r.detail(k, {3});
  }
  r.finish();
  EXPECT_EQ(texts(r), (std::vector<std::vector<std::string>>{{"H1", "GA", "DA", "FB:1:3", "P1:3"},
                                                              {"H2", "GB", "DB", "FB:1:3", "P2:6"},
                                                              {"H3", "T2:6", "P3:6"}}))
      << "once, after the last group footer, on a new page when it does not fit";
  report::Report none(l);
  none.finish();
  EXPECT_TRUE(none.pages().empty()) << "no detail, no footer";
}

TEST(ReportLayout, TextBlocksBreakAtBlanksIntoTheLinesTheBoxHolds) {
  const report::Font f{"Arial", 8};  // 55 thousandths a character, 133 a line
  struct Case {
    const char* what;
    const char* text;
    int width;
    std::vector<std::string> lines;
  };
  // A width of 550 gives 550 / 55 = 10 characters a line, and 1000 gives 18. "uno dos tres" would
  // need 12, so "tres" starts a new line.
  const Case cases[] = {
      {"fits on one line", "Sr(a) : ANA", 1000, {"Sr(a) : ANA"}},
      {"broken at the last blank that fits", "uno dos tres cuatro", 550, {"uno dos", "tres", "cuatro"}},
      {"blanks in a row count once", "uno   dos", 550, {"uno dos"}},
      {"a word longer than the line is cut inside", "abcdefghijklmnop", 550, {"abcdefghij", "klmnop"}},
      {"accented letters count as one", "días hábiles próximo", 550, {"días", "hábiles", "próximo"}},
      {"empty", "", 550, {""}},
  };
  for (const Case& c : cases) EXPECT_EQ(report::wrap_lines(c.text, c.width, f), c.lines) << c.what;

  report::Page p;
  report::Canvas canvas(p, 100, 200, nullptr);
  // The second line ends at 266 and fits in 300; the third would end at 399 and is left out.
  canvas.text_block(10, 20, 550, 300, "uno dos tres cuatro", f);
  ASSERT_EQ(p.items.size(), 2u) << "a box 300 high holds two lines of 133";
  EXPECT_EQ(p.items[0].text, "uno dos");
  // The canvas origin and the block's own offset add up: 200 + 20 here, and 100 + 10 for x below.
  EXPECT_EQ(p.items[0].y, 220);
  EXPECT_EQ(p.items[1].text, "tres");
  EXPECT_EQ(p.items[1].y, 220 + report::line_height(f));
  EXPECT_EQ(p.items[1].x, 110);
}

}  // namespace
