#pragma once
// A record buffer reached field by field in declaration order, whatever its type: through the
// toolkit's values (get, set) and, for the file managers on SQLite, bound to and read from a
// statement of the connection's native handle. The conversions of each field are built once per
// record type from its declaration.
#include <cstddef>
#include <cstdint>
#include <type_traits>
#include <vector>

#include "platform/db/record.h"
#include "platform/db/sqlite_native.h"
#include "platform/db/value.h"

namespace db {

// Type-erased access to one record buffer, field by field in declaration order.
class RecordIO {
 public:
  virtual ~RecordIO() = default;
  virtual const TableDef& def() const = 0;
  virtual QVariant get(int i) const = 0;
  virtual void set(int i, const QVariant& v) = 0;
  // Field i bound to parameter `param` of a native SQLite statement, and read from its column.
  virtual void bind_native(sqlite3_stmt* st, int param, int i) const = 0;
  virtual void read_native(sqlite3_stmt* st, int col, int i) = 0;
  virtual void clear() = 0;
};

namespace sqlite_native {
template <std::size_t N, bool K>
void bind(sqlite3_stmt* st, int p, const core::BasicText<N, K>& t) { bind_text(st, p, core::clip(t.str())); }
inline void bind(sqlite3_stmt* st, int p, const core::Date& d) { bind_integer(st, p, core::to_yyyymmdd(d)); }
inline void bind(sqlite3_stmt* st, int p, const core::Time& t) { bind_integer(st, p, t.hundredths); }
inline void bind(sqlite3_stmt* st, int p, std::int32_t v) { bind_integer(st, p, v); }
inline void bind(sqlite3_stmt* st, int p, std::int16_t v) { bind_integer(st, p, v); }
inline void bind(sqlite3_stmt* st, int p, std::uint8_t v) { bind_integer(st, p, v); }
inline void bind(sqlite3_stmt* st, int p, double v) { bind_real(st, p, v); }

template <std::size_t N, bool K>
void read(sqlite3_stmt* st, int c, core::BasicText<N, K>& t) { t = column_text(st, c); }
inline void read(sqlite3_stmt* st, int c, core::Date& d) {
  d = core::from_yyyymmdd(static_cast<std::int32_t>(column_integer(st, c)));
}
inline void read(sqlite3_stmt* st, int c, core::Time& t) { t = static_cast<std::int32_t>(column_integer(st, c)); }
inline void read(sqlite3_stmt* st, int c, std::int32_t& x) { x = static_cast<std::int32_t>(column_integer(st, c)); }
inline void read(sqlite3_stmt* st, int c, std::int16_t& x) { x = static_cast<std::int16_t>(column_integer(st, c)); }
inline void read(sqlite3_stmt* st, int c, std::uint8_t& x) { x = static_cast<std::uint8_t>(column_integer(st, c)); }
inline void read(sqlite3_stmt* st, int c, double& x) { x = column_real(st, c); }
}  // namespace sqlite_native

// How to read and write field i of a record of type R: its byte offset in the record and a pair
// of conversions for its type. Built once per record type from the declaration, so that field
// access by index costs the same for the first and the ninety-sixth field.
struct FieldAccessor {
  std::ptrdiff_t offset;
  QVariant (*get)(const void* field);
  void (*set)(const QVariant& v, void* field);
  void (*bind)(sqlite3_stmt* st, int param, const void* field);
  void (*read)(sqlite3_stmt* st, int col, void* field);
};

template <class F>
QVariant field_to_db(const void* f) {
  return to_db(*static_cast<const F*>(f));
}
template <class F>
void field_from_db(const QVariant& v, void* f) {
  from_db(v, *static_cast<F*>(f));
}
template <class F>
void field_bind_native(sqlite3_stmt* st, int param, const void* f) {
  sqlite_native::bind(st, param, *static_cast<const F*>(f));
}
template <class F>
void field_read_native(sqlite3_stmt* st, int col, void* f) {
  sqlite_native::read(st, col, *static_cast<F*>(f));
}

template <class R>
const std::vector<FieldAccessor>& field_accessors() {
  static const std::vector<FieldAccessor> table = [] {
    std::vector<FieldAccessor> t;
    R proto{};
    const char* base = reinterpret_cast<const char*>(&proto);
    proto.visit([&](const char*, const auto& f) {
      using F = std::decay_t<decltype(f)>;
      t.push_back({reinterpret_cast<const char*>(&f) - base, &field_to_db<F>, &field_from_db<F>, &field_bind_native<F>,
                   &field_read_native<F>});
    });
    return t;
  }();
  return table;
}

template <class R>
class RecordIOImpl final : public RecordIO {
 public:
  explicit RecordIOImpl(R& r) : r_(r), fields_(field_accessors<R>()) {}
  const TableDef& def() const override { return R::def(); }
  QVariant get(int i) const override {
    const FieldAccessor& a = fields_.at(static_cast<std::size_t>(i));
    return a.get(reinterpret_cast<const char*>(&r_) + a.offset);
  }
  void set(int i, const QVariant& v) override {
    const FieldAccessor& a = fields_.at(static_cast<std::size_t>(i));
    a.set(v, reinterpret_cast<char*>(&r_) + a.offset);
  }
  void bind_native(sqlite3_stmt* st, int param, int i) const override {
    const FieldAccessor& a = fields_.at(static_cast<std::size_t>(i));
    a.bind(st, param, reinterpret_cast<const char*>(&r_) + a.offset);
  }
  void read_native(sqlite3_stmt* st, int col, int i) override {
    const FieldAccessor& a = fields_.at(static_cast<std::size_t>(i));
    a.read(st, col, reinterpret_cast<char*>(&r_) + a.offset);
  }
  void clear() override { r_ = R{}; }

 private:
  R& r_;
  const std::vector<FieldAccessor>& fields_;
};

}  // namespace db
