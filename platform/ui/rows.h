#pragma once
// The rows of a list or tree, shared between the window model and what the drivers were shown.
//
// Publishing a window copies the state of each control that changed; for a list that copy must
// not cost in proportion to its rows, or a list filled row by row with a publish after each row
// (a load with a progress bar) costs the square of its rows. Rows therefore keeps its rows in
// chunks held by shared pointers: a copy shares every chunk and every row (a few pointers per 64
// rows), and a change copies only the chunk and the row it touches, and only when a copy still
// shares them. A driver can tell which rows changed between two copies by identity (same()), so
// that its work follows what changed too.
//
//   ui::Rows rows;
//   rows.push_back(row);                 // appends
//   rows.edit(0).cells[2].bg = 0xFFFFFF; // the row, copied first when a published copy shares it
//   ui::Rows shown = rows;               // what a snapshot holds: shares everything
//   rows.edit(1).level = -1;
//   shown.same(0, rows) == true; shown.same(1, rows) == false;
//
// Reading is as a vector's (size, operator[], iteration, front, back). A Rows is changed only by
// the thread that owns it (the procedure's, holding the module lock); copies may be read and
// dropped on any thread.
#include <compare>
#include <cstddef>
#include <initializer_list>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

namespace ui {

struct Cell {
  std::string value;  // stored
  std::string text;   // shown (the value through the column's picture)
  int fg = -1, bg = -1;                    // colours 0xRRGGBB; -1 = the list's default
  int selected_fg = -1, selected_bg = -1;  // colours when the row is selected
  std::string icon{};  // icon file shown in the cell, empty = none
};

struct Row {
  std::vector<Cell> cells;
  int level = 0;  // trees: depth; negative = shown collapsed, its absolute value is the depth
};

class Rows {
 public:
  Rows() = default;
  Rows(std::vector<Row> rows);  // NOLINT: a vector of rows is a Rows
  Rows(std::initializer_list<Row> rows) : Rows(std::vector<Row>(rows)) {}

  std::size_t size() const { return size_; }
  bool empty() const { return size_ == 0; }
  const Row& operator[](std::size_t i) const { return *chunks_[i / kChunk]->rows[i % kChunk]; }
  const Row& at(std::size_t i) const;  // throws std::out_of_range
  const Row& front() const { return (*this)[0]; }
  const Row& back() const { return (*this)[size_ - 1]; }

  void push_back(Row r);
  // Row i to change in place; a copy shares it no longer.
  Row& edit(std::size_t i);
  void clear();
  // Keeps the first n rows.
  void truncate(std::size_t n);
  std::vector<Row> to_vector() const;

  // Whether row i here is the very row i of other: neither was changed since one was copied from
  // the other. Rows beyond either's end are never the same.
  bool same(std::size_t i, const Rows& other) const;
  // The first row from `from` on that is not the same in both (min of the sizes when none).
  std::size_t next_difference(const Rows& other, std::size_t from) const;

  class const_iterator {
   public:
    using iterator_category = std::random_access_iterator_tag;
    using value_type = Row;
    using difference_type = std::ptrdiff_t;
    using pointer = const Row*;
    using reference = const Row&;
    const_iterator() = default;
    const_iterator(const Rows* r, std::size_t i) : r_(r), i_(i) {}
    reference operator*() const { return (*r_)[i_]; }
    pointer operator->() const { return &(*r_)[i_]; }
    reference operator[](difference_type n) const { return (*r_)[i_ + n]; }
    const_iterator& operator++() { ++i_; return *this; }
    const_iterator operator++(int) { auto t = *this; ++i_; return t; }
    const_iterator& operator--() { --i_; return *this; }
    const_iterator operator--(int) { auto t = *this; --i_; return t; }
    const_iterator& operator+=(difference_type n) { i_ += n; return *this; }
    const_iterator& operator-=(difference_type n) { i_ -= n; return *this; }
    friend const_iterator operator+(const_iterator a, difference_type n) { return a += n; }
    friend const_iterator operator+(difference_type n, const_iterator a) { return a += n; }
    friend const_iterator operator-(const_iterator a, difference_type n) { return a -= n; }
    friend difference_type operator-(const const_iterator& a, const const_iterator& b) {
      return static_cast<difference_type>(a.i_) - static_cast<difference_type>(b.i_);
    }
    friend bool operator==(const const_iterator& a, const const_iterator& b) { return a.i_ == b.i_; }
    friend auto operator<=>(const const_iterator& a, const const_iterator& b) { return a.i_ <=> b.i_; }

   private:
    const Rows* r_ = nullptr;
    std::size_t i_ = 0;
  };
  const_iterator begin() const { return {this, 0}; }
  const_iterator end() const { return {this, size_}; }

 private:
  static constexpr std::size_t kChunk = 64;
  struct Chunk {
    std::vector<std::shared_ptr<Row>> rows;
  };
  Chunk& own_chunk(std::size_t c);

  std::vector<std::shared_ptr<Chunk>> chunks_;
  std::size_t size_ = 0;
};

}  // namespace ui
