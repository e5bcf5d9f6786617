#include "platform/ui/engines/browse.h"

#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>
#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <stdexcept>

#include "platform/runtime/thread.h"
#include "platform/ui/dialogs.h"

namespace ui {

void add_browse_buttons(Window& w, bool update, std::string_view update_suffix) {
  const std::string sfx(update_suffix);
  w.button("?Select:2", "&Seleccionar");
  if (update) {
    w.button("?Insert" + sfx, "&Insertar");
    w.button("?Change" + sfx, "&Cambiar");
    w.button("?Delete" + sfx, "&Borrar");
  }
  w.button("?Close", "Salir");
  w.button("?Help", "Ayuda");
}

// ---- Browse ---------------------------------------------------------------------------------

namespace {

std::string join_text(const std::vector<std::string>& v, const std::string& sep) {
  std::string out;
  for (std::size_t i = 0; i < v.size(); ++i) {
    if (i) out += sep;
    out += v[i];
  }
  return out;
}

bool same_values(const std::vector<QVariant>& a, const std::vector<QVariant>& b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i)
    if (db::variant_text(a[i]) != db::variant_text(b[i])) return false;
  return true;
}

}  // namespace

BrowseBase::BrowseBase(Window& w, Frame* f, std::string list, std::unique_ptr<db::RecordIO> primary,
                       db::TableAccess& access)
    : w_(w), frame_(f), list_(std::move(list)), io_(std::move(primary)), access_(access) {
  if (!w_.has(list_)) throw std::invalid_argument("no list " + list_ + " in " + w_.title());
  if (f) {
    // The rights name in capitals is the procedure's name in the rights catalogue.
    const UpdateButtons b = f->update_buttons();
    controls_.insert = b.insert;
    controls_.change = b.change;
    controls_.remove = b.remove;
  } else {
    controls_.insert = "?Insert:3";
    controls_.change = "?Change:3";
    controls_.remove = "?Delete:3";
  }
}

BrowseBase::~BrowseBase() = default;

void BrowseBase::set_controls(BrowseControls c) {
  if (c.insert.empty()) c.insert = controls_.insert;
  if (c.change.empty()) c.change = controls_.change;
  if (c.remove.empty()) c.remove = controls_.remove;
  controls_ = std::move(c);
}

void BrowseBase::add_order(BrowseOrder o) {
  const db::KeyDef* k = io_->def().key(o.key);
  if (!k) throw std::invalid_argument("table " + io_->def().name + " has no key " + o.key);
  if (o.field.empty()) o.field = k->fields.front();
  if (std::find(k->fields.begin(), k->fields.end(), o.field) == k->fields.end())
    throw std::invalid_argument("the locator field " + o.field + " is not in key " + o.key);
  orders_.push_back(std::move(o));
}

void BrowseBase::set_tabs(std::string sheet, std::vector<int> order_of_tab) {
  sheet_ = std::move(sheet);
  order_of_tab_ = std::move(order_of_tab);
}

void BrowseBase::set_filter(std::string condition) { filter_ = std::string(core::clip(condition)); }
void BrowseBase::set_row_test(std::function<bool()> test) { row_test_ = std::move(test); }
void BrowseBase::set_row_values(std::function<std::vector<std::string>()> values) { row_values_ = std::move(values); }
void BrowseBase::set_update_form(std::function<void()> form) { form_ = std::move(form); }
void BrowseBase::set_self_service(std::string table, bool stop_dialog, bool require_condition) {
  ss_table_ = std::move(table);
  ss_stop_ = stop_dialog;
  ss_require_ = require_condition;
}
void BrowseBase::enable_marks(int column) { mark_column_ = column; }
void BrowseBase::set_toolbar(std::vector<std::pair<std::string, BrowseAction>> buttons) { toolbar_ = std::move(buttons); }
void BrowseBase::set_page_size(int n) { page_size_ = std::max(1, n); }

void BrowseBase::add_join(std::unique_ptr<db::RecordIO> io, std::vector<std::pair<std::string, std::string>> on) {
  Join j;
  for (const auto& [theirs, ours] : on) {
    const int a = io->def().field_index(theirs), b = io_->def().field_index(ours);
    if (a < 0 || b < 0) throw std::invalid_argument("no join field " + theirs + " = " + ours);
    j.on.emplace_back(a, b);
  }
  if (j.on.empty()) throw std::invalid_argument("a join needs its fields");
  j.io = std::move(io);
  joins_.push_back(std::move(j));
}

// ---- Reading --------------------------------------------------------------------------------

std::vector<int> BrowseBase::order_columns() const {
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
  if (cols.empty())
    for (std::size_t i = 0; i < d.fields.size(); ++i) add(d.fields[i].name);
  return cols;
}

BrowseBase::Values BrowseBase::key_of(const Values& image) const {
  Values k;
  for (int c : order_columns()) k.push_back(image.at(c));
  return k;
}

std::string BrowseBase::rows_sql(Dir dir, const std::optional<Values>& from, bool inclusive) const {
  const db::TableDef& d = io_->def();
  const std::string& t = d.name;
  std::string from_text = t;
  for (const Join& j : joins_) {
    const std::string& jn = j.io->def().name;
    std::vector<std::string> on;
    for (auto [a, b] : j.on) on.push_back(jn + "." + j.io->def().fields[a].name + " = " + t + "." + d.fields[b].name);
    from_text += " LEFT JOIN " + jn + " ON " + join_text(on, " AND ");
  }
  std::vector<std::string> where;
  if (!filter_.empty()) where.push_back("(" + filter_ + ")");
  if (ss_on_ && !ss_filter_.empty()) where.push_back("(" + ss_filter_ + ")");
  if (from) {
    const std::vector<int> cols = order_columns();
    const std::size_t n = std::min(from->size(), cols.size());
    std::vector<std::string> lhs, marks(n, "?");
    for (std::size_t i = 0; i < n; ++i) lhs.push_back(t + "." + d.fields[cols[i]].name);
    const char* op = dir == Dir::Forward ? (inclusive ? " >= " : " > ") : (inclusive ? " <= " : " < ");
    where.push_back("(" + join_text(lhs, ", ") + ")" + op + "(" + join_text(marks, ", ") + ")");
  }
  return " FROM " + from_text + (where.empty() ? "" : " WHERE " + join_text(where, " AND "));
}

QSqlQuery& BrowseBase::page_statement(const std::string& sql) {
  // Only a few texts occur in one browse (each direction, page size, filter); a browse whose
  // filter keeps changing starts over rather than keep every text it ever ran.
  if (page_statements_.size() >= 16 && !page_statements_.count(sql)) page_statements_.clear();
  std::unique_ptr<QSqlQuery>& cached = page_statements_[sql];
  if (!cached) cached = std::make_unique<QSqlQuery>(db::session().qdb());
  return *cached;
}

bool BrowseBase::exec(QSqlQuery& q, const std::string& sql, const std::optional<Values>& from) {
  last_sql_ = sql;
  // A statement prepared before with the same text runs again as it is.
  const QString text = QString::fromStdString(sql);
  bool ok = true;
  if (q.lastQuery() != text) {
    q.setForwardOnly(true);
    ok = q.prepare(text);
  }
  ++statements_;
  if (ok && from)
    for (std::size_t i = 0; i < std::min(from->size(), order_columns().size()); ++i)
      q.bindValue(static_cast<int>(i), (*from)[i]);
  if (ok) ok = q.exec();
  if (!ok) {
    const QSqlError e = q.lastError();
    db::session().error().set(db::kFileSystem, e.databaseText().toStdString(), e.nativeErrorCode().toStdString());
  }
  return ok;
}

bool BrowseBase::query(Dir dir, const std::optional<Values>& from, bool inclusive, int limit,
                       std::vector<std::vector<Values>>& out, long long offset) {
  const db::TableDef& d = io_->def();
  std::vector<std::string> select{d.name + ".*"};
  for (const Join& j : joins_) select.push_back(j.io->def().name + ".*");
  std::vector<std::string> order;
  for (int c : order_columns()) order.push_back(d.name + "." + d.fields[c].name + (dir == Dir::Forward ? "" : " DESC"));
  std::string sql = "SELECT " + join_text(select, ", ") + rows_sql(dir, from, inclusive) + " ORDER BY " +
                    join_text(order, ", ") + " LIMIT " + std::to_string(limit);
  if (offset > 0) sql += " OFFSET " + std::to_string(offset);
  QSqlQuery& q = page_statement(sql);
  SelfServiceLimit time_limit(*this);
  if (!exec(q, sql, from)) return time_limit.failed();
  const int np = static_cast<int>(d.fields.size());
  while (q.next()) {
    std::vector<Values> images;
    Values p(np);
    for (int i = 0; i < np; ++i) p[i] = q.value(i);
    images.push_back(std::move(p));
    int at = np;
    for (const Join& j : joins_) {
      const int nj = static_cast<int>(j.io->def().fields.size());
      Values v(nj);
      for (int i = 0; i < nj; ++i) v[i] = q.value(at + i);
      at += nj;
      images.push_back(std::move(v));
    }
    out.push_back(std::move(images));
  }
  // A statement that stops between rows (interrupted, a connection lost) fails as a whole: its
  // first rows are not a page.
  if (q.lastError().type() != QSqlError::NoError) {
    const QSqlError e = q.lastError();
    db::session().error().set(db::kFileSystem, e.databaseText().toStdString(), e.nativeErrorCode().toStdString());
    out.clear();
    return time_limit.failed();
  }
  q.finish();
  db::session().error().clear();
  return true;
}

// A statement under the self-service condition runs within the condition's time limit; one that
// runs past it counts as refused: the stop dialog shows the condition (unless the browse reports
// refusals silently) and from then on the view admits no row.
BrowseBase::SelfServiceLimit::SelfServiceLimit(BrowseBase& b) : b_(b) {
  b.ss_timed_out_ = false;
  if (b.ss_on_ && !b.ss_filter_.empty() && b.ss_filter_ != b.ss_refused_)
    limit_.emplace(db::session(), b.ss_time_limit_);
}

bool BrowseBase::SelfServiceLimit::failed() {
  if (!limit_ || !limit_->expired()) return false;
  limit_.reset();
  b_.ss_timed_out_ = true;
  const std::string condition = b_.ss_filter_;
  b_.ss_filter_ = b_.ss_refused_;
  if (b_.ss_stop_) Dialogs::stop(condition);
  return false;
}

long long BrowseBase::count(const std::optional<Values>& before) {
  QSqlQuery q(db::session().qdb());
  SelfServiceLimit limit(*this);
  if (!exec(q, "SELECT COUNT(*)" + rows_sql(Dir::Backward, before, false), before) || !q.next()) {
    limit.failed();
    return -1;
  }
  const long long n = q.value(0).toLongLong();
  q.finish();
  db::session().error().clear();
  return n;
}

void BrowseBase::restore(const Line& l) {
  io_->clear();
  const Values& p = l.images.at(0);
  for (std::size_t i = 0; i < p.size(); ++i) io_->set(static_cast<int>(i), p[i]);
  for (std::size_t j = 0; j < joins_.size(); ++j) {
    db::RecordIO& io = *joins_[j].io;
    io.clear();
    const Values& v = l.images.at(j + 1);
    // No joined row: the buffer stays cleared.
    bool any = false;
    for (const auto& x : v)
      if (!x.isNull()) any = true;
    if (!any) continue;
    for (std::size_t i = 0; i < v.size(); ++i) io.set(static_cast<int>(i), v[i]);
  }
}

std::vector<BrowseBase::Line> BrowseBase::read(Dir dir, const std::optional<Values>& from, bool inclusive,
                                               bool* out_end, int want) {
  const int page = want > 0 ? want : page_size_;
  std::vector<Line> lines;
  std::optional<Values> cursor = from;
  bool incl = inclusive;
  long long read_now = 0;
  failed_ = false;
  *out_end = false;
  while (static_cast<int>(lines.size()) < page) {
    std::vector<std::vector<Values>> batch;
    const bool ok = query(dir, cursor, incl, page, batch);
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
      l.images = std::move(images);
      cursor = key_of(l.images[0]);
      incl = false;
      restore(l);
      if (row_test_ && !row_test_()) continue;
      if (row_values_) l.values = row_values_();
      lines.push_back(std::move(l));
      if (static_cast<int>(lines.size()) >= page) break;
    }
    if (static_cast<int>(batch.size()) < page) {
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
  list.set_paging(first_, total_);
  list.clear_rows();
  for (const Line& l : rows_) {
    std::vector<std::string> v = l.values;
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

void BrowseBase::highlight(int row) {
  if (row < 1 || row > row_count()) return;
  highlight_ = row;
  w_[list_].select_row(row);
  restore(rows_[row - 1]);
}

bool BrowseBase::load_row(int row) {
  if (row < 1 || row > row_count()) return false;
  restore(rows_[row - 1]);
  return true;
}

bool BrowseBase::load_highlighted() {
  if (!load_row(highlight_)) return false;
  const db::KeyDef* pk = io_->def().primary();
  if (!pk) return true;
  // Read again by its key: the row as it is now, and the file manager knows which row to change.
  if (access_.fetch(pk->name) != 0) return false;
  for (std::size_t j = 0; j < joins_.size(); ++j) {
    // The joined rows stay as they were read with the row.
    db::RecordIO& io = *joins_[j].io;
    const Values& v = rows_[highlight_ - 1].images[j + 1];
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
  first_ = total_ - n;
  show(std::move(lines), n);
}

void BrowseBase::page_down() {
  if (rows_.empty()) return top();
  bool end = false;
  auto lines = read(Dir::Forward, key_of(rows_.back().images[0]), false, &end);
  if (failed_) return show({}, 0);
  if (lines.empty()) return highlight(row_count());
  if (static_cast<int>(lines.size()) < page_size_) return bottom();
  first_ += row_count();
  show(std::move(lines), highlight_);
}

void BrowseBase::page_up() {
  if (rows_.empty()) return top();
  bool end = false;
  auto lines = read(Dir::Backward, key_of(rows_.front().images[0]), false, &end);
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
      const Values first = key_of(lines.front().images[0]);
      bool e2 = false;
      auto before = read(Dir::Backward, first, false, &e2);
      const int need = page_size_ - static_cast<int>(lines.size());
      if (static_cast<int>(before.size()) > need) before.erase(before.begin(), before.end() - need);
      h += static_cast<int>(before.size());
      before.insert(before.end(), std::make_move_iterator(lines.begin()), std::make_move_iterator(lines.end()));
      lines = std::move(before);
    }
  }
  if (const long long n = count(key_of(lines.front().images[0])); n >= 0) first_ = n;
  show(std::move(lines), h);
}

void BrowseBase::locate(const std::string& value) {
  if (orders_.empty()) return;
  const db::TableDef& d = io_->def();
  const BrowseOrder& o = orders_[order_ - 1];
  const auto& kf = d.key(o.key)->fields;
  const std::size_t at = static_cast<std::size_t>(std::find(kf.begin(), kf.end(), o.field) - kf.begin());
  Values key;
  // The components before the located one keep the highlighted row's values.
  for (std::size_t i = 0; i < at; ++i) {
    const int f = d.field_index(kf[i]);
    key.push_back(highlight_ ? rows_[highlight_ - 1].images[0][f] : db_value(f, {}));
  }
  key.push_back(db_value(d.field_index(o.field), value));
  position_on(key, true);
}

void BrowseBase::reload_at(const std::optional<Values>& target) {
  if (const long long n = count(std::nullopt); n >= 0) total_ = n;
  if (rows_.empty()) {
    if (target) return position_on(*target, true);
    return top();
  }
  const int keep = highlight_;
  bool end = false;
  auto lines = read(Dir::Forward, key_of(rows_.front().images[0]), true, &end);
  if (failed_) return show({}, 0);
  if (lines.empty()) return bottom();
  if (target) {
    for (std::size_t i = 0; i < lines.size(); ++i)
      if (same_values(key_of(lines[i].images[0]), *target)) return show(std::move(lines), static_cast<int>(i) + 1);
    return position_on(*target, true);
  }
  show(std::move(lines), keep);
}

void BrowseBase::reload() { reload_at(std::nullopt); }

void BrowseBase::shift(int n, bool follow) {
  if (rows_.empty()) return top();
  const bool down = n > 0;
  bool end = false;
  auto more = read(down ? Dir::Forward : Dir::Backward, key_of((down ? rows_.back() : rows_.front()).images[0]),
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
  if (highlight_) keep = key_of(rows_[highlight_ - 1].images[0]);
  page_size_ = rows;
  if (rows_.empty()) return top();
  position_on(key_of(rows_.front().images[0]), true);
  if (keep)
    for (int i = 0; i < row_count(); ++i)
      if (same_values(key_of(rows_[i].images[0]), *keep)) highlight(i + 1);
}

void BrowseBase::scroll_list(int code, int n) {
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
    if (highlight_) image = rows_[highlight_ - 1].images[0];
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

// ---- Actions --------------------------------------------------------------------------------

std::string BrowseBase::button_of(BrowseAction a) const {
  switch (a) {
    case BrowseAction::Insert: return controls_.insert;
    case BrowseAction::Change: return controls_.change;
    case BrowseAction::Delete: return controls_.remove;
    case BrowseAction::Select: return controls_.select;
    case BrowseAction::Close: return controls_.close;
    default: return {};
  }
}

bool BrowseBase::offered(BrowseAction a) const {
  switch (a) {
    case BrowseAction::Insert:
    case BrowseAction::Change:
    case BrowseAction::Delete:
      // Assigned only when the window itself is not a view.
      if (!form_ || request_ == runtime::kViewRecord) return false;
      if (a == BrowseAction::Insert) return offers_.insert;
      if (a == BrowseAction::Change) return offers_.change;
      return offers_.remove;
    case BrowseAction::View: return form_ != nullptr && request_ != runtime::kViewRecord;
    case BrowseAction::Select: return selecting();
    default: return true;
  }
}

int BrowseBase::dispatch(BrowseAction action) {
  const int code = static_cast<int>(action);
  if (code != 1 && code != 2 && code != 3 && code != 6) return runtime::kRequestCancelled;
  if (!offered(action)) return runtime::kRequestCancelled;
  const int request = frame_ ? frame_->run_request(code) : code;
  if (action != BrowseAction::Insert) {
    if (!load_highlighted()) {
      reload();
      return runtime::kRequestCancelled;
    }
  }
  runtime::GlobalRequest() = request;
  form_();
  const int response = runtime::GlobalResponse();
  // A record the form added or changed is where the list goes back to; else where it was.
  std::optional<Values> target;
  if (response == runtime::kRequestCompleted && (request == 1 || request == 2)) {
    Values image;
    for (int i = 0; i < static_cast<int>(io_->def().fields.size()); ++i) image.push_back(io_->get(i));
    target = key_of(image);
  }
  reload_at(target);
  return response;
}

void BrowseBase::call(const std::function<void()>& fn) {
  load_highlighted();
  fn();
  reload();
}

void BrowseBase::do_select() {
  if (!selecting() || !load_highlighted()) return;
  finish(runtime::kRequestCompleted);
}

void BrowseBase::finish(int response) {
  response_ = response;
  w_.close();
}

void BrowseBase::popup() {
  if (!offers_.popup) return;
  std::vector<MenuItem> items;
  auto add = [&](BrowseAction a, const char* fallback) {
    const std::string name = button_of(a);
    Control* c = name.empty() ? nullptr : w_.find(name);
    if (c && c->hidden()) return;
    MenuItem m;
    m.text = c ? c->text() : fallback;
    m.result = static_cast<int>(a);
    m.enabled = offered(a) && (!c || c->enabled());
    items.push_back(std::move(m));
  };
  if (selecting()) add(BrowseAction::Select, "&Seleccionar");
  if (form_ && request_ != runtime::kViewRecord) {
    add(BrowseAction::Insert, "&Insertar");
    add(BrowseAction::Change, "&Cambiar");
    add(BrowseAction::Delete, "&Borrar");
  }
  if (items.empty()) return;
  const int chosen = Dialogs::popup(items);
  if (chosen == static_cast<int>(BrowseAction::Select))
    do_select();
  else if (chosen >= 1 && chosen <= 3)
    dispatch(static_cast<BrowseAction>(chosen));
}

void BrowseBase::handle_key(int code) {
  switch (code) {
    case browse_key::PageDown: page_down(); break;
    case browse_key::PageUp: page_up(); break;
    case browse_key::Top: top(); break;
    case browse_key::Bottom: bottom(); break;
    case key::Insert: dispatch(BrowseAction::Insert); break;
    case key::Delete: dispatch(BrowseAction::Delete); break;
    default: break;
  }
}

void BrowseBase::apply_self_service() {
  if (ss_table_.empty()) return;
  const SelfServiceView v = frame_ ? frame_->self_service_view(ss_table_, ss_stop_) : SelfServiceView{};
  if (!v.restricted) return;
  if (ss_require_ && v.condition.empty()) return;
  ss_on_ = true;
  ss_filter_ = v.filter;
  ss_refused_ = v.refused_filter;
  ss_time_limit_ = v.time_limit;
}

void BrowseBase::init_controls() {
  if (Control* s = w_.find(controls_.select)) s->hide(!selecting());
  if (request_ == runtime::kViewRecord || !form_) {
    for (const std::string& n : {controls_.insert, controls_.change, controls_.remove})
      if (Control* c = w_.find(n)) c->disable();
  }
}

bool BrowseBase::take(const Event& e) {
  const bool on_list = Window::is(e.control, list_);
  switch (e.kind) {
    case EventKind::NewSelection:
      if (on_list) {
        highlight(e.row);
        return true;
      }
      if (!sheet_.empty() && Window::is(e.control, sheet_)) {
        const int tab = std::max(1, w_[sheet_].selection());
        if (tab <= static_cast<int>(order_of_tab_.size())) set_order(order_of_tab_[tab - 1]);
        return true;
      }
      return false;
    case EventKind::Accepted: {
      if (on_list) {
        if (e.row) highlight(e.row);
        if (selecting())
          do_select();
        else if (mark_column_ > 0)
          set_mark(highlight_, std::abs(mark(highlight_) - 1));
        else if (offered(BrowseAction::Change))
          dispatch(BrowseAction::Change);
        return true;
      }
      for (const BrowseOrder& o : orders_)
        if (!o.locator.empty() && Window::is(e.control, o.locator)) {
          locate(w_[o.locator].value());
          return true;
        }
      for (const auto& [name, action] : toolbar_)
        if (Window::is(e.control, name)) {
          switch (action) {
            case BrowseAction::Top: top(); break;
            case BrowseAction::PageUp: page_up(); break;
            case BrowseAction::PageDown: page_down(); break;
            case BrowseAction::Bottom: bottom(); break;
            case BrowseAction::Select: do_select(); break;
            case BrowseAction::Close: finish(runtime::kRequestCancelled); break;
            default: dispatch(action); break;
          }
          return true;
        }
      if (!controls_.select.empty() && Window::is(e.control, controls_.select)) {
        do_select();
        return true;
      }
      for (BrowseAction a : {BrowseAction::Insert, BrowseAction::Change, BrowseAction::Delete})
        if (Window::is(e.control, button_of(a))) {
          dispatch(a);
          return true;
        }
      if (!controls_.close.empty() && Window::is(e.control, controls_.close)) {
        finish(runtime::kRequestCancelled);
        return true;
      }
      return false;
    }
    case EventKind::MouseRight:
      if (on_list) {
        if (e.row) highlight(e.row);
        popup();
        return true;
      }
      return false;
    case EventKind::MouseDouble:
      if (on_list) {
        if (e.row) highlight(e.row);
        if (selecting())
          do_select();
        else if (offered(BrowseAction::Change))
          dispatch(BrowseAction::Change);
        return true;
      }
      return false;
    case EventKind::AlertKey:
      handle_key(e.number);
      return true;
    case EventKind::Scrolled:
      if (!on_list) return false;
      scroll_list(e.number, e.row);
      return true;
    case EventKind::CloseWindow:
      response_ = runtime::kRequestCancelled;
      return false;
    default: return false;
  }
}

int BrowseBase::run(const std::function<bool(const Event&)>& handler) {
  if (frame_) {
    request_ = frame_->request();
  } else {
    request_ = runtime::GlobalRequest();
    runtime::GlobalRequest() = 0;
    runtime::GlobalResponse() = 0;
  }
  response_ = runtime::kRequestCancelled;
  // A select browse opens where the caller's value falls: the key in the table's buffer, as the
  // caller left it (the window's opening may use the buffers).
  Values primed;
  if (selecting())
    for (int i = 0; i < static_cast<int>(io_->def().fields.size()); ++i) primed.push_back(io_->get(i));
  init_controls();
  w_.open();
  if (frame_) {
    frame_->after_open();
    offers_ = frame_->browse_offers();
  }
  for (int k : {browse_key::PageUp, browse_key::PageDown, browse_key::Top, browse_key::Bottom}) w_.alert(k);
  if (offered(BrowseAction::Insert)) w_.alert(key::Insert);
  if (offered(BrowseAction::Delete)) w_.alert(key::Delete);
  for (const auto& [name, action] : toolbar_)
    if (Control* c = w_.find(name))
      if (action >= BrowseAction::Insert && action <= BrowseAction::View && !offered(action)) c->disable();
  if (!sheet_.empty() && w_.has(sheet_)) {
    const int tab = std::max(1, w_[sheet_].selection());
    if (tab <= static_cast<int>(order_of_tab_.size())) order_ = order_of_tab_[tab - 1];
  }
  if (selecting()) start_key_ = key_of(primed);
  apply_self_service();
  if (const long long n = count(std::nullopt); n >= 0) total_ = n;
  if (start_key_)
    position_on(*start_key_, true);
  else
    top();
  while (auto ev = w_.next_event()) {
    if (frame_ && frame_->take_event(*ev)) continue;
    if (handler && handler(*ev)) continue;
    take(*ev);
  }
  if (frame_) frame_->kill();
  runtime::GlobalResponse() = response_;
  return response_;
}

}  // namespace ui
