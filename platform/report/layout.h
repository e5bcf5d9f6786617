#pragma once
// Report layout: bands drawn into pages, group breaks with counts and sums, and pagination.
//
//   report::Layout l;
//   l.paper = {11000, 11000};
//   l.detail_area = {167, 1292, 10302, 6698};
//   l.page_header = {{177, 240, 10302, 1063}, [](report::Canvas& c, const report::Context& x) {
//     c.text(0, 0, 3000, 200, "Informe", {"Arial", 12, true});
//     c.text(8000, 0, 1500, 200, "Pagina " + std::to_string(x.page));
//   }};
//   l.detail = {229, [&](report::Canvas& c, const report::Context&) { c.text(0, 0, 1200, 229, code); }};
//   l.group_footer = {229, [](report::Canvas& c, const report::Context& x) {
//     c.text(0, 0, 800, 229, core::format(x.group_sum(0), "@n6"));
//   }};
//   l.page_footer = {292, [](report::Canvas& c, const report::Context& x) { ... x.report_sum(0) ... }};
//   l.report_footer = {229, [](report::Canvas& c, const report::Context& x) {
//     c.text(0, 0, 1500, 200, "Total General ");
//     c.text(1600, 0, 800, 200, core::format(x.report_sum(0), "@N7"));
//   }};
//
//   report::Report r(l);
//   for (each row) r.detail(group_key, {1});   // prints the group footer and header on a break
//   r.finish();                                 // the last group footer and page footer
//   const std::vector<report::Page>& pages = r.pages();
//
// The page header is drawn at its own position on every page; details, group headers and group
// footers flow down the detail area and start a new page when the next band does not fit; the page
// footer sits directly below the detail area. Sums count since the last break (group) and since
// the start (report); the page footer sees the report's sums up to the end of its page. A group
// break happens on the first detail and whenever the key differs from the previous detail's key;
// with page_after_group, each group footer but the last ends its page. The report footer follows
// the last group footer, once, in the detail area (a new page when it does not fit), and sees the
// sums of the whole report.
//
// A text block (Canvas::text_block) is a text of several lines in a box: it is broken at blanks
// into lines as wide as the box (a word wider than the box is broken inside it) and each line
// becomes a text item of its own, one below the other, as many as the box holds, so that every
// page writer and reader sees the same lines.
#include <functional>
#include <string>
#include <vector>

#include "platform/core/decimal.h"
#include "platform/report/page.h"

namespace report {

struct Rect {
  int x = 0, y = 0, w = 0, h = 0;
};

// Draws at a band's origin; positions are relative to it. A font override (the user's choice of
// one font for every control) replaces the font of every text.
class Canvas {
 public:
  Canvas(Page& page, int ox, int oy, const Font* override_font) : p_(page), ox_(ox), oy_(oy), font_(override_font) {}
  void text(int x, int y, int w, int h, std::string s, Font f = {}, Align a = Align::Left);
  // A text broken into lines of the box's width, as many as its height holds (at least one).
  void text_block(int x, int y, int w, int h, const std::string& s, Font f = {});
  void line(int x1, int y1, int x2, int y2, int pen = 10);
  void box(int x, int y, int w, int h, int pen = 10, int fill = -1);
  void image(int x, int y, int w, int h, std::string file);

 private:
  Page& p_;
  int ox_, oy_;
  const Font* font_;
};

struct Context {
  int page = 0;
  long long group_count = 0;   // details since the last break
  long long report_count = 0;  // details since the start
  const std::vector<core::Decimal>* group = nullptr;
  const std::vector<core::Decimal>* total = nullptr;
  core::Decimal group_sum(std::size_t i) const { return group && i < group->size() ? (*group)[i] : core::Decimal(0); }
  core::Decimal report_sum(std::size_t i) const { return total && i < total->size() ? (*total)[i] : core::Decimal(0); }
};

using Draw = std::function<void(Canvas&, const Context&)>;

struct Band {
  int height = 0;
  Draw draw;
  bool present() const { return static_cast<bool>(draw); }
};

struct PageBand {
  Rect at;
  Draw draw;
};

struct Layout {
  Page paper;            // width and height (its items, if any, are drawn on every page first)
  Rect detail_area;
  PageBand page_header;
  Band group_header, detail, group_footer;
  Band page_footer;      // directly below the detail area
  Band report_footer;    // after the last group footer
  bool page_after_group = false;
  bool landscape = false;
  const Font* font_override = nullptr;
};

// The lines of a text block `width` thousandths of an inch wide in the font: broken at blanks, a
// word wider than the line broken inside it. Widths are reckoned from the font's size (an average
// character of about half its height), the same on every machine. And the height of one line.
std::vector<std::string> wrap_lines(const std::string& text, int width, const Font& f);
int line_height(const Font& f);

class Report {
 public:
  explicit Report(Layout layout);

  // One detail: `key` is the group-break key (compared as given), `values` are added to the sums.
  void detail(const std::string& key, const std::vector<core::Decimal>& values = {});
  // Ends the report: the last group footer and the last page's footer.
  void finish();
  bool finished() const { return finished_; }
  const std::vector<Page>& pages() const { return pages_; }
  long long details() const { return report_count_; }
  Layout& layout() { return l_; }

 private:
  void put(const Band& b, const std::function<void()>& before_draw = {});
  void new_page();
  void end_page();
  Context context() const;

  Layout l_;
  std::vector<Page> pages_;
  bool page_open_ = false;
  int y_ = 0;
  bool started_ = false;
  bool finished_ = false;
  std::string key_;
  long long group_count_ = 0, report_count_ = 0;
  std::vector<core::Decimal> group_, total_;
};

}  // namespace report
