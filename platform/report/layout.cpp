/*
 * Turns a stream of rows into finished pages. detail() watches for a change of key and hands each
 * band to put(), which ends a full page, opens a new one if needed and draws at the current height
 * y_. new_page() draws the page header and end_page() the footer. finish() must come last: later
 * details are ignored.
 */
#include "platform/report/layout.h"

namespace report {

void Canvas::text(int x, int y, int w, int h, std::string s, Font f, Align a) {
  if (font_) f = *font_;
  p_.text(ox_ + x, oy_ + y, w, h, std::move(s), f, a);
}
void Canvas::line(int x1, int y1, int x2, int y2, int pen) { p_.line(ox_ + x1, oy_ + y1, ox_ + x2, oy_ + y2, pen); }
void Canvas::box(int x, int y, int w, int h, int pen, int fill) { p_.box(ox_ + x, oy_ + y, w, h, pen, fill); }
void Canvas::image(int x, int y, int w, int h, std::string file) { p_.image(ox_ + x, oy_ + y, w, h, std::move(file)); }

Report::Report(Layout layout) : l_(std::move(layout)) {}

Context Report::context() const {
  Context c;
  // new_page() adds the page before drawing its header, so numbering starts at 1.
  c.page = static_cast<int>(pages_.size());
  c.group_count = group_count_;
  c.report_count = report_count_;
  c.group = &group_;
  c.total = &total_;
  return c;
}

void Report::new_page() {
  Page p;
  p.width = l_.paper.width;
  p.height = l_.paper.height;
  p.items = l_.paper.items;
  pages_.push_back(std::move(p));
  page_open_ = true;
  y_ = l_.detail_area.y;
  if (l_.page_header.draw) {
    Canvas c(pages_.back(), l_.page_header.at.x, l_.page_header.at.y, l_.font_override);
    l_.page_header.draw(c, context());
  }
}

void Report::end_page() {
  if (!page_open_) return;
  if (l_.page_footer.present()) {
    Canvas c(pages_.back(), l_.detail_area.x, l_.detail_area.y + l_.detail_area.h, l_.font_override);
    l_.page_footer.draw(c, context());
  }
  page_open_ = false;
}

void Report::put(const Band& b, const std::function<void()>& before_draw) {
  if (!b.present()) {
    // A layout without a detail band still counts and sums its rows.
    if (before_draw) before_draw();
    return;
  }
  // With an area at 1292 and 1145 high, bottom is 2437. The fifth 229-high band ends exactly there
  // and fits; the sixth starts a page.
  const int bottom = l_.detail_area.y + l_.detail_area.h;
  // A band taller than the whole area still gets a page of its own rather than none.
  if (page_open_ && y_ + b.height > bottom && y_ > l_.detail_area.y) end_page();
  if (!page_open_) new_page();
  // What the band counts belongs to the page it lands on.
  if (before_draw) before_draw();
  Canvas c(pages_.back(), l_.detail_area.x, y_, l_.font_override);
  b.draw(c, context());
  y_ += b.height;
}

void Report::detail(const std::string& key, const std::vector<core::Decimal>& values) {
  if (finished_) return;
  if (!started_ || key != key_) {
    if (started_) {
      put(l_.group_footer);
      if (l_.page_after_group) end_page();
    }
    started_ = true;
    key_ = key;
    group_count_ = 0;
    // Clears the sums but keeps their number, so group_ and total_ stay the same length.
    group_.assign(group_.size(), core::Decimal(0));
    put(l_.group_header);
  }
  put(l_.detail, [&] {
    if (values.size() > total_.size()) {
      total_.resize(values.size(), core::Decimal(0));
      group_.resize(values.size(), core::Decimal(0));
    }
    for (std::size_t i = 0; i < values.size(); ++i) {
      group_[i] += values[i];
      total_[i] += values[i];
    }
    ++group_count_;
    ++report_count_;
  });
}

void Report::finish() {
  if (finished_) return;
  if (started_) put(l_.group_footer);
  end_page();
  finished_ = true;
}

}  // namespace report
