#include "platform/gui/window_memory.h"

#include <QGuiApplication>
#include <QHeaderView>
#include <QScreen>
#include <algorithm>
#include <charconv>

#include "platform/gui/control_view.h"
#include "platform/runtime/managers.h"
#include "platform/ui/window.h"

namespace gui {

namespace {

bool plain_char(unsigned char c) {
  return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '-';
}

std::string escaped(std::string_view name) {
  static constexpr char hex[] = "0123456789ABCDEF";
  std::string out;
  out.reserve(name.size());
  for (unsigned char c : name) {
    if (plain_char(c)) {
      out += static_cast<char>(c);
    } else {
      out += '_';
      out += hex[c >> 4];
      out += hex[c & 0xF];
    }
  }
  return out;
}

std::vector<std::string_view> split(std::string_view s, char by) {
  std::vector<std::string_view> parts;
  for (;;) {
    const std::size_t at = s.find(by);
    parts.push_back(s.substr(0, at));
    if (at == std::string_view::npos) return parts;
    s.remove_prefix(at + 1);
  }
}

// A whole decimal number of [low, high], nothing else.
std::optional<int> number(std::string_view s, int low, int high) {
  int v = 0;
  if (s.empty()) return std::nullopt;
  const auto [end, ec] = std::from_chars(s.data(), s.data() + s.size(), v);
  if (ec != std::errc() || end != s.data() + s.size() || v < low || v > high) return std::nullopt;
  return v;
}

bool readable_name(const std::string& name) {
  return !name.empty() && name.find_first_of("|=,") == std::string::npos;
}

}  // namespace

std::string window_memory_entry(std::string_view procedure, std::string_view user) {
  if (procedure.empty() || user.empty()) return {};
  return escaped(procedure) + "." + escaped(user);
}

std::optional<WindowMemory> parse_window_memory(std::string_view value) {
  WindowMemory m;
  if (value.empty()) return m;
  const std::vector<std::string_view> parts = split(value, '|');
  if (!parts[0].empty()) {
    const std::vector<std::string_view> size = split(parts[0], 'x');
    if (size.size() != 2) return std::nullopt;
    const auto w = number(size[0], 1, kMaxWindowSide), h = number(size[1], 1, kMaxWindowSide);
    if (!w || !h) return std::nullopt;
    m.width = *w;
    m.height = *h;
  }
  for (std::size_t p = 1; p < parts.size(); ++p) {
    const std::size_t eq = parts[p].find('=');
    if (eq == std::string_view::npos || eq == 0) return std::nullopt;
    const std::string name(parts[p].substr(0, eq));
    std::vector<int> widths;
    for (std::string_view cell : split(parts[p].substr(eq + 1), ',')) {
      if (cell == "-") {
        widths.push_back(-1);
      } else if (auto v = number(cell, 1, kMaxColumnWidth)) {
        widths.push_back(*v);
      } else {
        return std::nullopt;
      }
    }
    if (!m.columns.emplace(name, std::move(widths)).second) return std::nullopt;  // a list twice
  }
  return m;
}

std::string format_window_memory(const WindowMemory& m) {
  std::string out;
  if (m.width > 0 && m.height > 0) out = std::to_string(m.width) + "x" + std::to_string(m.height);
  for (const auto& [name, widths] : m.columns) {
    if (!readable_name(name) || widths.empty()) continue;
    out += "|" + name + "=";
    for (std::size_t c = 0; c < widths.size(); ++c) {
      if (c) out += ',';
      const int w = widths[c];
      out += w >= 1 && w <= kMaxColumnWidth ? std::to_string(w) : std::string("-");
    }
  }
  return out;
}

std::optional<WindowMemory> recall_window(const runtime::SettingsManager& s, std::string_view procedure,
                                          std::string_view user) {
  const std::string entry = window_memory_entry(procedure, user);
  if (entry.empty()) return std::nullopt;
  const std::optional<std::string> value = s.try_fetch(kWindowMemorySection, entry);
  if (!value) return std::nullopt;
  return parse_window_memory(*value);
}

bool keep_window(runtime::SettingsManager& s, std::string_view procedure, std::string_view user,
                 const WindowMemory& m) {
  const std::string entry = window_memory_entry(procedure, user);
  if (entry.empty()) return false;
  std::string error;  // a size that cannot be kept is not worth a message: the window opens as it is made
  return s.write(kWindowMemorySection, entry, format_window_memory(m), error);
}

// ---- The window view's side: given back when it opens, kept when it closes ---------------------

using view::npos;

namespace {

// The room a window has on its screen: the available area less its frame. Before the window is
// first shown the frame is not known yet; room is left for a title bar and borders.
QSize room_on(const QWidget* top, const QWidget* owner) {
  const QScreen* screen = owner ? owner->screen() : QGuiApplication::primaryScreen();
  if (!screen) return {};
  const QSize frame = top->frameGeometry().size() - top->geometry().size();
  constexpr int kBorders = 16, kTitleBar = 40;
  return screen->availableGeometry().size() - QSize(std::max(frame.width(), kBorders), std::max(frame.height(), kTitleBar));
}

// The column that stretches to the list's right edge: its width is the list's, not the user's.
bool stretched(const QTreeWidget* t, int column) {
  if (!t->header()->stretchLastSection()) return false;
  for (int c = t->columnCount(); c-- > 0;)
    if (!t->isColumnHidden(c)) return c == column;
  return false;
}

}  // namespace

void WindowView::recall() {
  opened_size_ = top_->size();
  if (!memory_) return;
  const std::optional<WindowMemory> m = recall_window(*memory_, snap_->procedure, snap_->user);
  if (!m) return;
  widths_ = m->columns;
  hold_columns();
  if (m->width > 0 && m->height > 0) {
    QSize want(m->width, m->height);
    if (const QSize room = room_on(top_, owner_); room.isValid()) want = want.boundedTo(room);
    top_->resize(want);  // never below what the window's content needs (its minimum size)
    opened_size_ = top_->size();
    kept_size_ = true;
  }
}

void WindowView::watch_columns() {
  for (std::size_t i = 0; i < views_.size(); ++i) {
    ListWidget* t = views_[i]->list;
    if (!t) continue;
    QObject::connect(t->header(), &QHeaderView::sectionResized, t, [this, i, t](int column, int, int now) {
      if (applying_ || stretched(t, column)) return;
      const std::string& name = views_[i]->st->name;
      std::vector<int>& held = widths_[name];
      if (held.size() != static_cast<std::size_t>(t->columnCount())) held.assign(t->columnCount(), -1);
      held[column] = now;
      widened_.insert(name);
    });
  }
}

void WindowView::hold_columns() {
  const bool was = applying_;
  applying_ = true;  // the widths laid again are not the user's resizing
  for (const auto& [name, widths] : widths_) {
    const std::size_t i = find_index(name);
    ListWidget* t = i == npos ? nullptr : views_[i]->list;
    // Widths kept for other columns (the list's columns changed since) are not these columns'.
    if (!t || static_cast<std::size_t>(t->columnCount()) != widths.size()) continue;
    for (int c = 0; c < t->columnCount(); ++c)
      if (widths[c] > 0 && !t->isColumnHidden(c) && !stretched(t, c) && t->columnWidth(c) != widths[c])
        t->setColumnWidth(c, widths[c]);
  }
  applying_ = was;
}

void WindowView::keep() const {
  if (!memory_ || !guard_) return;
  const QSize now = top_->isMaximized() || top_->isFullScreen() ? top_->normalGeometry().size() : top_->size();
  const bool sized = resized_ && now != opened_size_ && now.isValid();
  if (!sized && widened_.empty()) return;
  // What this opening did not change stays as it was kept (a damaged entry is written anew).
  WindowMemory m = recall_window(*memory_, snap_->procedure, snap_->user).value_or(WindowMemory{});
  if (sized) {
    m.width = std::min(now.width(), kMaxWindowSide);
    m.height = std::min(now.height(), kMaxWindowSide);
  }
  for (const std::string& name : widened_) {
    const std::size_t i = find_index(name);
    const ListWidget* t = i == npos ? nullptr : views_[i]->list;
    if (!t) continue;
    std::vector<int> widths;
    for (int c = 0; c < t->columnCount(); ++c)
      widths.push_back(t->isColumnHidden(c) || stretched(t, c) ? -1 : std::min(t->columnWidth(c), kMaxColumnWidth));
    for (auto it = m.columns.begin(); it != m.columns.end();)  // the same list under another letter case
      it = ui::Window::is(it->first, name) ? m.columns.erase(it) : std::next(it);
    m.columns[name] = std::move(widths);
  }
  keep_window(*memory_, snap_->procedure, snap_->user, m);
}

}  // namespace gui
