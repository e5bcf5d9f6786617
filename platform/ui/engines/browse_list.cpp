#include <algorithm>
#include <stdexcept>
#include <utility>

#include "platform/ui/dialogs.h"
#include "platform/ui/engines/browse_rows.h"

// The browse engine's list: reading pages by key, the rows shown and the highlighted one, marks,
// navigation, locators, sort orders and scrolling.
namespace ui {

namespace {
// A typed value in a field's stored form, as the database value of that field.
QVariant db_value(FieldScratch& scratch, int field, const std::string& stored) {
  scratch.set_text(field, stored);
  return scratch.io().get(field);
}

db::KeysetReader& reader_of(std::unique_ptr<db::KeysetReader>& r) {
  if (!r) r = std::make_unique<db::KeysetReader>();
  return *r;
}
}  // namespace

// ---- Reading --------------------------------------------------------------------------------

std::vector<int> BrowseBase::order_columns() const {
  // The order key's columns come first, then those of the primary key not yet there: order key (B)
  // with primary key (A, B) gives B, A. The lambda drops repeats.
  const db::TableDef& d = io_->def();
  std::vector<int> cols;
  auto add = [&](const std::string& f) {
    const int i = d.field_index(f);
    if (std::find(cols.begin(), cols.end(), i) == cols.end()) cols.push_back(i);
  };
  if (!orders_.empty())
    for (const auto& f : d.key(orders_[order_ - 1].key)->fields) add(f);
  // The first unique key completes the order, so that every row has its own place.
  if (const db::KeyDef* pk = d.primary())
    for (const auto& f : pk->fields) add(f);
  // With neither a sort order nor a primary key, all the fields together serve as the key.
  if (cols.empty())
    for (std::size_t i = 0; i < d.fields.size(); ++i) add(d.fields[i].name);
  return cols;
}

BrowseBase::Values BrowseBase::key_of(const Values& image) const {
  Values k;
  for (int c : order_columns()) k.push_back(image.at(c));
  return k;
}

db::Keyset BrowseBase::keyset() const {
  db::Keyset k;
  k.table = &io_->def();
  for (const Join& j : joins_) k.joins.push_back({&j.io->def(), j.on});
  k.conditions.push_back(filter_);
  if (ss_on_) k.conditions.push_back(ss_filter_);
  k.order = order_columns();
  return k;
}

std::vector<BrowseBase::Values> BrowseBase::images_of(const db::KeysetRow& row) const {
  std::vector<Values> images;
  images.reserve(1 + joins_.size());
  const int np = static_cast<int>(io_->def().fields.size());
  Values p(np);
  for (int i = 0; i < np; ++i) p[i] = row.value(i);
  images.push_back(std::move(p));
  int at = np;
  for (const Join& j : joins_) {
    const int nj = static_cast<int>(j.io->def().fields.size());
    Values v(nj);
    for (int i = 0; i < nj; ++i) v[i] = row.value(at + i);
    at += nj;
    images.push_back(std::move(v));
  }
  return images;
}

bool BrowseBase::query(Dir dir, const std::optional<Values>& from, bool inclusive, int limit,
                       std::vector<std::vector<Values>>& out, long long offset) {
  const db::Keyset k = keyset();
  const std::optional<std::vector<QVariant>> key(from);
  last_sql_ = k.page(dir == Dir::Forward ? db::Keyset::Dir::Forward : db::Keyset::Dir::Backward, key, inclusive,
                     limit, offset);
  ++statements_;
  SelfServiceLimit time_limit(*this);
  const bool ok =
      reader_of(reader_).rows(last_sql_, key, [&](const db::KeysetRow& row) { out.push_back(images_of(row)); });
  // A statement that stops between rows (interrupted, a connection lost) fails as a whole: its
  // first rows are not a page.
  if (!ok) {
    out.clear();
    return time_limit.failed();
  }
  return true;
}

// A statement under the self-service condition runs within the condition's time limit; one that
// runs past it counts as refused: the stop dialog shows the condition (unless the browse reports
// refusals silently) and from then on the view admits no row.
BrowseBase::SelfServiceLimit::SelfServiceLimit(BrowseBase& b) : b_(b) {
  b.ss_timed_out_ = false;
  // No limit is set without a condition, or once the condition has been replaced by ss_refused_.
  if (b.ss_on_ && !b.ss_filter_.empty() && b.ss_filter_ != b.ss_refused_)
    limit_.emplace(db::session(), b.ss_time_limit_);
}

bool BrowseBase::SelfServiceLimit::failed() {
  // A failure other than the time limit leaves ss_timed_out_ false, and read() then shows the
  // database error. The answer is false in either case, so query() can return it directly.
  if (!limit_ || !limit_->expired()) return false;
  // The limit ends before the dialog waits for the user, and the condition is copied before
  // ss_refused_ replaces it.
  limit_.reset();
  b_.ss_timed_out_ = true;
  const std::string condition = b_.ss_filter_;
  b_.ss_filter_ = b_.ss_refused_;
  if (b_.ss_stop_) Dialogs::stop(condition);
  return false;
}

long long BrowseBase::count(const std::optional<Values>& before) {
  const db::Keyset k = keyset();
  const std::optional<std::vector<QVariant>> key(before);
  last_sql_ = k.count(key);
  ++statements_;
  SelfServiceLimit limit(*this);
  const long long n = reader_of(reader_).number(last_sql_, key);
  if (n < 0) limit.failed();
  return n;
}

void BrowseBase::restore(const std::vector<Values>& images) {
  io_->clear();
  const Values& p = images.at(0);
  for (std::size_t i = 0; i < p.size(); ++i) io_->set(static_cast<int>(i), p[i]);
  for (std::size_t j = 0; j < joins_.size(); ++j) {
    db::RecordIO& io = *joins_[j].io;
    io.clear();
    const Values& v = images.at(j + 1);
    // No joined row: the buffer stays cleared.
    bool any = false;
    for (const auto& x : v)
      if (!x.isNull()) any = true;
    if (!any) continue;
    for (std::size_t i = 0; i < v.size(); ++i) io.set(static_cast<int>(i), v[i]);
  }
}

void BrowseBase::restore(const Line& l) {
  if (l.images.empty())
    read_again(l);
  else
    restore(l.images);
}

bool BrowseBase::keys_only() const { return whole_ && io_->def().primary() != nullptr; }

bool BrowseBase::read_again(const Line& l) {
  const db::KeyDef* pk = io_->def().primary();
  const std::vector<int> order = order_columns();
  Values key;
  for (int c : pk->columns)
    key.push_back(l.key.at(static_cast<std::size_t>(std::find(order.begin(), order.end(), c) - order.begin())));
  std::vector<std::vector<Values>> found;
  ++statements_;
  const bool ok = reader_of(reader_).rows(keyset().row(pk->columns), std::optional<std::vector<QVariant>>(key),
                                          [&](const db::KeysetRow& row) { found.push_back(images_of(row)); });
  if (ok && !found.empty()) {
    ++fetched_;
    restore(found.front());
    return true;
  }
  // Gone (or not read): its key, and nothing else.
  io_->clear();
  for (const Join& j : joins_) j.io->clear();
  for (std::size_t i = 0; i < order.size() && i < l.key.size(); ++i) io_->set(order[i], l.key[i]);
  return false;
}

BrowseBase::Values BrowseBase::highlighted_image() {
  const Line& l = rows_[static_cast<std::size_t>(highlight_ - 1)];
  if (!l.images.empty()) return l.images[0];
  read_again(l);
  Values image;
  for (int i = 0; i < static_cast<int>(io_->def().fields.size()); ++i) image.push_back(io_->get(i));
  return image;
}

std::vector<BrowseBase::Line> BrowseBase::read(Dir dir, const std::optional<Values>& from, bool inclusive,
                                               bool* out_end, int want) {
  const int page = want > 0 ? want : page_size_;
  // A whole list over a unique key reads a batch a statement, each from the last row's key: the
  // rows as read are held for one batch only.
  const int limit = keys_only() ? std::min(page, whole_batch_) : page;
  std::vector<Line> lines;
  std::optional<Values> cursor = from;
  bool incl = inclusive;
  long long read_now = 0;
  failed_ = false;
  *out_end = false;
  while (static_cast<int>(lines.size()) < page) {
    std::vector<std::vector<Values>> batch;
    const bool ok = query(dir, cursor, incl, limit, batch);
    if (!ok) {
      // Refused: no rows at all, never the rows without the condition; and the user is told, so
      // that a failure does not pass for an empty list.
      failed_ = true;
      lines.clear();
      *out_end = true;
      if (ss_timed_out_) {
        // Told already, and the view admits no row from now on.
      } else if (!failure_shown_) {
        failure_shown_ = true;
        const db::ErrorState e = db::last_error();
        Dialogs::stop(e.text + " " + io_->def().name + " " + e.file_error);
      }
      break;
    }
    failure_shown_ = false;
    for (auto& images : batch) {
      ++read_now;
      ++fetched_;
      Line l;
      l.key = key_of(images[0]);
      cursor = l.key;
      incl = false;
      restore(images);
      if (row_test_ && !row_test_()) continue;
      if (row_values_) l.values = row_values_();
      if (!keys_only()) l.images = std::move(images);
      lines.push_back(std::move(l));
      if (static_cast<int>(lines.size()) >= page) break;
    }
    if (static_cast<int>(batch.size()) < limit) {
      *out_end = true;
      break;
    }
  }
  last_read_ = read_now;
  if (dir == Dir::Backward) std::reverse(lines.begin(), lines.end());
  return lines;
}

void BrowseBase::show(std::vector<Line> lines, int highlight) {
  rows_ = std::move(lines);
  Control& list = w_[list_];
  first_ = std::max(0LL, first_);
  total_ = std::max(total_, first_ + row_count());
  if (whole_)
    list.set_paging(0, 0);  // not paged: the list holds all its rows
  else
    list.set_paging(first_, total_);
  list.clear_rows();
  for (Line& l : rows_) {
    // A whole list is shown once for every read (its moves only move the highlight): its values
    // live on in the list's cells alone. A page keeps them, a scroll shows them again.
    std::vector<std::string> v = keys_only() ? std::exchange(l.values, {}) : l.values;
    if (mark_column_ > 0) {
      const std::size_t at = std::min<std::size_t>(static_cast<std::size_t>(mark_column_ - 1), v.size());
      v.insert(v.begin() + static_cast<long>(at), std::to_string(l.mark));
    }
    // Headings and values are declared apart: a row that does not fill the columns is a mistake
    // of the window's declaration, not something to show.
    if (v.size() != list.state().columns.size())
      throw std::logic_error("list " + list_ + " of " + w_.title() + " has " + std::to_string(list.state().columns.size()) +
                             " columns and its rows " + std::to_string(v.size()) + " values");
    list.add_row_values(v);
  }
  highlight_ = 0;
  if (!rows_.empty()) this->highlight(std::clamp(highlight, 1, row_count()));
}

// A row outside the page is ignored. The buffers are filled before on_highlight_ runs, so the
// callback sees the new row.
void BrowseBase::highlight(int row) {
  if (row < 1 || row > row_count()) return;
  highlight_ = row;
  w_[list_].select_row(row);
  restore(rows_[row - 1]);
  if (on_highlight_) on_highlight_();
}

int BrowseBase::row_count() const { return static_cast<int>(rows_.size()); }

bool BrowseBase::load_row(int row) {
  if (row < 1 || row > row_count()) return false;
  const Line& l = rows_[row - 1];
  if (l.images.empty()) return read_again(l);
  restore(l.images);
  return true;
}

bool BrowseBase::load_key(int row) {
  if (row < 1 || row > row_count()) return false;
  const Line& l = rows_[row - 1];
  io_->clear();
  for (const Join& j : joins_) j.io->clear();
  const std::vector<int> order = order_columns();
  for (std::size_t i = 0; i < order.size() && i < l.key.size(); ++i) io_->set(order[i], l.key[i]);
  return true;
}

bool BrowseBase::load_highlighted() {
  if (!load_row(highlight_)) return false;
  const db::KeyDef* pk = io_->def().primary();
  if (!pk) return true;
  // Read again by its key: the row as it is now, and the file manager knows which row to change.
  if (access_.fetch(pk->name) != 0) return false;
  const Line& l = rows_[highlight_ - 1];
  if (l.images.empty()) return true;  // its joined rows were read with it just now
  for (std::size_t j = 0; j < joins_.size(); ++j) {
    // The joined rows stay as they were read with the row.
    db::RecordIO& io = *joins_[j].io;
    const Values& v = l.images[j + 1];
    io.clear();
    bool any = false;
    for (const auto& x : v)
      if (!x.isNull()) any = true;
    if (any)
      for (std::size_t i = 0; i < v.size(); ++i) io.set(static_cast<int>(i), v[i]);
  }
  return true;
}

int BrowseBase::mark(int row) const {
  if (row < 1 || row > row_count()) return 0;
  return rows_[row - 1].mark;
}

void BrowseBase::set_mark(int row, int value) {
  if (row < 1 || row > row_count() || mark_column_ <= 0) return;
  // An unchanged mark leaves the row as it is, shared with what the driver was shown.
  if (rows_[row - 1].mark == value) return;
  rows_[row - 1].mark = value;
  w_[list_].set_cell(row, mark_column_, std::to_string(value));
}

void BrowseBase::clear_marks() {
  for (int i = 1; i <= row_count(); ++i) set_mark(i, 0);
}

void BrowseBase::invert_marks() {
  for (int i = 1; i <= row_count(); ++i) set_mark(i, std::abs(mark(i) - 1));
}

// ---- Navigation -----------------------------------------------------------------------------

void BrowseBase::top() {
  bool end = false;
  auto lines = read(Dir::Forward, std::nullopt, false, &end);
  first_ = 0;
  show(std::move(lines), 1);
}

void BrowseBase::bottom() {
  bool end = false;
  auto lines = read(Dir::Backward, std::nullopt, false, &end);
  const int n = static_cast<int>(lines.size());
  // With a total of 95 and 10 rows read, the page starts after 85 rows. show() corrects a negative
  // result.
  first_ = total_ - n;
  show(std::move(lines), n);
}

void BrowseBase::page_down() {
  if (whole_) return move_within(scroll::PageDown, 0);
  if (rows_.empty()) return top();
  bool end = false;
  auto lines = read(Dir::Forward, rows_.back().key, false, &end);
  if (failed_) return show({}, 0);
  if (lines.empty()) return highlight(row_count());
  if (static_cast<int>(lines.size()) < page_size_) return bottom();
  first_ += row_count();
  show(std::move(lines), highlight_);
}

void BrowseBase::page_up() {
  if (whole_) return move_within(scroll::PageUp, 0);
  if (rows_.empty()) return top();
  bool end = false;
  auto lines = read(Dir::Backward, rows_.front().key, false, &end);
  if (failed_) return show({}, 0);
  if (lines.empty()) return highlight(1);
  if (static_cast<int>(lines.size()) < page_size_) return top();
  first_ -= static_cast<long long>(lines.size());
  show(std::move(lines), highlight_);
}

void BrowseBase::position_on(const Values& key, bool highlight_exact) {
  bool end = false;
  auto lines = read(Dir::Forward, key, true, &end);
  if (failed_) return show({}, 0);
  if (lines.empty()) return bottom();
  int h = 1;
  if (highlight_exact) {
    // A short last page reads back so that the page stays full.
    if (static_cast<int>(lines.size()) < page_size_) {
      const Values first = lines.front().key;
      bool e2 = false;
      auto before = read(Dir::Backward, first, false, &e2);
      const int need = page_size_ - static_cast<int>(lines.size());
      if (static_cast<int>(before.size()) > need) before.erase(before.begin(), before.end() - need);
      h += static_cast<int>(before.size());
      before.insert(before.end(), std::make_move_iterator(lines.begin()), std::make_move_iterator(lines.end()));
      lines = std::move(before);
    }
  }
  if (!whole_)
    if (const long long n = count(lines.front().key); n >= 0) first_ = n;
  show(std::move(lines), h);
}

void BrowseBase::locate(const std::string& value) {
  if (orders_.empty()) return;
  const db::TableDef& d = io_->def();
  const BrowseOrder& o = orders_[order_ - 1];
  if (whole_) {
    // The first row at or after the value under the order; the last row when there is none.
    const int f = d.field_index(o.field);
    const QVariant want = db_value(*scratch_, f, value);
    const bool numeric = want.typeId() != QMetaType::QString;
    // The located field is one of the order's, so every row's key holds it.
    const std::vector<int> order = order_columns();
    const std::size_t at = static_cast<std::size_t>(std::find(order.begin(), order.end(), f) - order.begin());
    for (int i = 0; i < row_count(); ++i) {
      const QVariant& have = rows_[static_cast<std::size_t>(i)].key[at];
      const bool at_or_after = numeric ? have.toDouble() >= want.toDouble() : have.toString() >= want.toString();
      if (at_or_after) return highlight(i + 1);
    }
    return highlight(row_count());
  }
  const auto& kf = d.key(o.key)->fields;
  const std::size_t at = static_cast<std::size_t>(std::find(kf.begin(), kf.end(), o.field) - kf.begin());
  Values key;
  // The components before the located one keep the highlighted row's values.
  for (std::size_t i = 0; i < at; ++i) {
    const int f = d.field_index(kf[i]);
    // The order's own key leads its columns, so component i of the key is the row key's i.
    key.push_back(highlight_ ? rows_[highlight_ - 1].key[i] : db_value(*scratch_, f, {}));
  }
  key.push_back(db_value(*scratch_, d.field_index(o.field), value));
  position_on(key, true);
}

void BrowseBase::reload_at(const std::optional<Values>& target) {
  if (!whole_)
    if (const long long n = count(std::nullopt); n >= 0) total_ = n;
  if (rows_.empty()) {
    if (target) return position_on(*target, true);
    return top();
  }
  const int keep = highlight_;
  bool end = false;
  auto lines = read(Dir::Forward, rows_.front().key, true, &end);
  if (failed_) return show({}, 0);
  if (lines.empty()) return bottom();
  if (target) {
    for (std::size_t i = 0; i < lines.size(); ++i)
      if (db::same_values(lines[i].key, *target)) return show(std::move(lines), static_cast<int>(i) + 1);
    return position_on(*target, true);
  }
  show(std::move(lines), keep);
}

void BrowseBase::reload() { reload_at(std::nullopt); }

void BrowseBase::shift(int n, bool follow) {
  if (rows_.empty()) return top();
  const bool down = n > 0;
  bool end = false;
  auto more = read(down ? Dir::Forward : Dir::Backward, (down ? rows_.back() : rows_.front()).key,
                   false, &end, std::abs(n));
  if (failed_) return show({}, 0);
  const int got = static_cast<int>(more.size());
  const int keep = highlight_;
  std::vector<Line> lines = std::move(rows_);
  int h = keep, drop = 0;
  if (down) {
    lines.insert(lines.end(), std::make_move_iterator(more.begin()), std::make_move_iterator(more.end()));
    drop = std::max(0, static_cast<int>(lines.size()) - page_size_);
    lines.erase(lines.begin(), lines.begin() + drop);
    first_ += drop;
    h = follow ? static_cast<int>(lines.size()) : keep - drop;
  } else {
    lines.insert(lines.begin(), std::make_move_iterator(more.begin()), std::make_move_iterator(more.end()));
    drop = std::max(0, static_cast<int>(lines.size()) - page_size_);
    lines.erase(lines.end() - drop, lines.end());
    first_ -= got;
    h = follow ? 1 : keep + got;
  }
  if (got == 0 && !follow) {
    rows_ = std::move(lines);
    return;
  }
  show(std::move(lines), std::clamp(h, 1, std::max(1, static_cast<int>(lines.size()))));
}

void BrowseBase::fit(int rows) {
  if (rows < 1 || rows == page_size_) return;
  std::optional<Values> keep;
  if (highlight_) keep = rows_[highlight_ - 1].key;
  page_size_ = rows;
  if (rows_.empty()) return top();
  position_on(rows_.front().key, true);
  if (keep)
    for (int i = 0; i < row_count(); ++i)
      if (db::same_values(rows_[i].key, *keep)) highlight(i + 1);
}

// Moves the highlight over rows already held, without a query. A page is 20 rows here: from row 15
// of 30, PageDown gives 35, which is brought back to 30.
void BrowseBase::move_within(int code, int n) {
  const int rows = row_count();
  if (rows == 0) return;
  const int page = 20;
  int h = std::max(1, highlight_);
  switch (code) {
    case scroll::Next: ++h; break;
    case scroll::Previous: --h; break;
    case scroll::LinesDown: h += std::max(1, n); break;
    case scroll::LinesUp: h -= std::max(1, n); break;
    case scroll::PageDown: h += page; break;
    case scroll::PageUp: h -= page; break;
    case scroll::Top: h = 1; break;
    case scroll::Bottom: h = rows; break;
    case scroll::To: h = n; break;
    default: return;  // Fit: the list already holds every row
  }
  highlight(std::clamp(h, 1, rows));
}

void BrowseBase::scroll_list(int code, int n) {
  if (whole_) return move_within(code, n);
  switch (code) {
    case scroll::Next: return shift(1, true);
    case scroll::Previous: return shift(-1, true);
    case scroll::LinesDown: return shift(std::max(1, n), false);
    case scroll::LinesUp: return shift(-std::max(1, n), false);
    case scroll::PageDown: return page_down();
    case scroll::PageUp: return page_up();
    case scroll::Top: return top();
    case scroll::Bottom: return bottom();
    case scroll::Fit: return fit(n);
    // n counts rows from 1: 101 skips 100 rows and reads one, whose key then positions the page. A
    // position beyond the end shows the last page.
    case scroll::To: {
      std::vector<std::vector<Values>> at;
      if (!query(Dir::Forward, std::nullopt, false, 1, at, std::max(0, n - 1))) return show({}, 0);
      fetched_ += static_cast<long long>(at.size());
      if (at.empty()) return bottom();
      return position_on(key_of(at.front()[0]), true);
    }
    default: return;
  }
}

void BrowseBase::set_order(int order) {
  if (order < 1 || order > static_cast<int>(orders_.size())) return;
  if (order != order_) {
    std::optional<Values> image;
    if (highlight_) image = highlighted_image();
    order_ = order;
    // The highlighted row stays highlighted, in its place under the new order.
    if (image)
      position_on(key_of(*image), true);
    else
      top();
  }
  const std::string& loc = orders_[order_ - 1].locator;
  if (!loc.empty() && w_.has(loc)) w_.select(loc);
}

}  // namespace ui
