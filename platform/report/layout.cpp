/*
 * Lays a report out as it is fed, one detail at a time. A change of key closes the old group and
 * opens the next. Bands go through put, which alone decides on page breaks and advances y_, the
 * next free position in the detail area. Each band draws through a Canvas that shifts its
 * coordinates to the band's place and receives a Context built from the running counts and sums.
 * The order of counting and page closing decides which sums a footer sees, and finish must be
 * called to draw the last footers.
 */
#include "platform/report/layout.h"

#include <algorithm>
#include <utility>

namespace report {

void Canvas::text(int x, int y, int w, int h, std::string s, Font f, Align a) {
  if (font_) f = *font_;
  p_.text(ox_ + x, oy_ + y, w, h, std::move(s), f, a);
}
void Canvas::text_block(int x, int y, int w, int h, const std::string& s, Font f) {
  // The override is applied before measuring, so the lines are broken and spaced for the font that
  // is drawn.
  if (font_) f = *font_;
  const int step = line_height(f);
  const std::vector<std::string> lines = wrap_lines(s, w, f);
  for (std::size_t i = 0; i < lines.size(); ++i) {
    const int top = static_cast<int>(i) * step;
    // The first line is drawn even when the box is lower than one line; later ones only if they
    // fit whole.
    if (i > 0 && top + step > h) break;
    p_.text(ox_ + x, oy_ + y + top, w, step, lines[i], f);
  }
}

// A line is 1.2 times the font size, in thousandths of an inch. Multiplying before dividing keeps
// the precision: 8 points give 48000 / 360 = 133.
int line_height(const Font& f) { return std::max(1, f.size) * 1000 * 6 / (72 * 5); }

std::vector<std::string> wrap_lines(const std::string& text, int width, const Font& f) {
  // Characters are counted as UTF-8 code points: an accented letter is as wide as any other.
  const int char_width = std::max(1, std::max(1, f.size) * 1000 / (72 * 2));
  // At least one character per line, so that cutting a long word always shortens it and the loop
  // below ends.
  const std::size_t per_line = static_cast<std::size_t>(std::max(1, width / char_width));
  std::vector<std::string> words;
  {
    std::string w;
    for (char c : text) {
      if (c == ' ') {
        if (!w.empty()) words.push_back(std::move(w));
        w.clear();
      } else {
        w += c;
      }
    }
    if (!w.empty()) words.push_back(std::move(w));
  }
  auto length = [](const std::string& s) {
    std::size_t n = 0;
    // Bytes of the form 10xxxxxx continue a code point and are not counted.
    for (unsigned char c : s) n += (c & 0xC0) != 0x80;
    return n;
  };
  // The first `n` code points of `s`, and the rest.
  auto split = [](const std::string& s, std::size_t n) {
    std::size_t i = 0, seen = 0;
    while (i < s.size()) {
      if ((static_cast<unsigned char>(s[i]) & 0xC0) != 0x80) {
        // The stop is tested only at the start of a code point, so the continuation bytes of the
        // last one stay in the first part.
        if (seen == n) break;
        ++seen;
      }
      ++i;
    }
    return std::make_pair(s.substr(0, i), s.substr(i));
  };
  std::vector<std::string> lines;
  std::string line;
  for (std::string w : words) {
    while (!w.empty()) {
      const std::size_t have = length(line), need = length(w);
      // A word is cut only at the start of a line. If a line is already begun, the test below
      // flushes it first and the same word comes round again.
      if (have == 0 && need > per_line) {
        auto [head, tail] = split(w, per_line);
        lines.push_back(head);
        w = tail;
        continue;
      }
      // The 1 is the joining blank: with 10 per line, "tres" and "cuatro" need 4 + 1 + 6 = 11 and
      // are parted.
      if (have > 0 && have + 1 + need > per_line) {
        lines.push_back(std::move(line));
        line.clear();
        continue;
      }
      line += (have > 0 ? " " : "") + w;
      w.clear();
    }
  }
  // Empty or all-blank text still yields one empty line.
  if (!line.empty() || lines.empty()) lines.push_back(std::move(line));
  return lines;
}

void Canvas::line(int x1, int y1, int x2, int y2, int pen) { p_.line(ox_ + x1, oy_ + y1, ox_ + x2, oy_ + y2, pen); }
void Canvas::box(int x, int y, int w, int h, int pen, int fill) { p_.box(ox_ + x, oy_ + y, w, h, pen, fill); }
void Canvas::image(int x, int y, int w, int h, std::string file) { p_.image(ox_ + x, oy_ + y, w, h, std::move(file)); }

Report::Report(Layout layout) : l_(std::move(layout)) {}

Context Report::context() const {
  Context c;
  c.page = static_cast<int>(pages_.size());
  c.group_count = group_count_;
  c.report_count = report_count_;
  // Pointers to the live sums, not copies: a draw function that keeps the context would see later
  // values.
  c.group = &group_;
  c.total = &total_;
  return c;
}

void Report::new_page() {
  Page p;
  p.width = l_.paper.width;
  p.height = l_.paper.height;
  p.items = l_.paper.items;
  // The page is stored before the header is drawn, because the canvas refers to the stored page
  // and the context takes its page number from the size of pages_.
  pages_.push_back(std::move(p));
  page_open_ = true;
  y_ = l_.detail_area.y;
  if (l_.page_header.draw) {
    Canvas c(pages_.back(), l_.page_header.at.x, l_.page_header.at.y, l_.font_override);
    l_.page_header.draw(c, context());
  }
}

void Report::end_page() {
  // Makes a second call harmless, so no page gets two footers.
  if (!page_open_) return;
  if (l_.page_footer.present()) {
    Canvas c(pages_.back(), l_.detail_area.x, l_.detail_area.y + l_.detail_area.h, l_.font_override);
    l_.page_footer.draw(c, context());
  }
  page_open_ = false;
}

void Report::put(const Band& b, const std::function<void()>& before_draw) {
  if (!b.present()) {
    if (before_draw) before_draw();
    return;
  }
  // With the area from 100 to 400, a band of 100 fits at 300 but not at 400. The last condition
  // keeps a band that is too tall from leaving an empty page behind it.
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
  // started_ is needed besides the key, since a first detail with an empty key equals the initial
  // key_.
  if (!started_ || key != key_) {
    if (started_) {
      // The old group's footer goes out before the reset below, while its count and sums still
      // stand.
      put(l_.group_footer);
      if (l_.page_after_group) end_page();
    }
    started_ = true;
    key_ = key;
    group_count_ = 0;
    group_.assign(group_.size(), core::Decimal(0));
    put(l_.group_header);
  }
  put(l_.detail, [&] {
    // Both vectors grow together and never shrink, so details may carry different numbers of
    // values.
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
  // Without any detail no footer is put, so no page is opened and the report stays empty.
  if (started_) {
    put(l_.group_footer);
    put(l_.report_footer);
  }
  end_page();
  finished_ = true;
}

}  // namespace report
