#pragma once
// Table declarations. A record is a plain struct whose fields are declared once, in order, with
// an X-macro; the same list gives the struct members, a visitor over them (name and reference) and
// the table's description from which the schema is generated. SELECT * fills a buffer by position,
// so the declaration order is the column order.
//
//   #define EMP_FIELDS(F) F(EMPLEADO, core::Text<20>) F(F_ANTIGUEDAD, core::Date) ...
//   KOVI_RECORD(EMP, EMP_FIELDS, KOVI_KEYS(KOVI_KEY(EMPLLAVE, "EMPLEADO", true)))
#include <cstdint>
#include <string>
#include <type_traits>
#include <vector>

#include "platform/core/date.h"
#include "platform/core/text.h"
#include "platform/core/types.h"

namespace db {

enum class Kind { Text, Date, Time, Long, Short, Byte, Real };

struct FieldDef {
  std::string name;
  Kind kind;
  int capacity = 0;  // characters, for texts
};

struct KeyDef {
  std::string name;                 // e.g. "NAXLLAVE"
  std::vector<std::string> fields;  // components in order
  std::vector<int> columns;         // their field indexes in the table
  bool unique = false;
};

struct TableDef {
  std::string name;
  std::vector<FieldDef> fields;
  std::vector<KeyDef> keys;  // the first unique key identifies a row for update and delete
  int field_index(std::string_view name) const;
  const KeyDef* key(std::string_view name) const;
  // The first unique key, which identifies a row for update and delete (nullptr when none).
  const KeyDef* primary() const;
};

template <class T>
struct FieldTraits;
template <std::size_t N, bool K>
struct FieldTraits<core::BasicText<N, K>> {
  static constexpr Kind kind = Kind::Text;
  static constexpr int capacity = static_cast<int>(N);
};
template <>
struct FieldTraits<core::Date> {
  static constexpr Kind kind = Kind::Date;
  static constexpr int capacity = 0;
};
template <>
struct FieldTraits<core::Time> {
  static constexpr Kind kind = Kind::Time;
  static constexpr int capacity = 0;
};
template <>
struct FieldTraits<std::int32_t> {
  static constexpr Kind kind = Kind::Long;
  static constexpr int capacity = 0;
};
template <>
struct FieldTraits<std::int16_t> {
  static constexpr Kind kind = Kind::Short;
  static constexpr int capacity = 0;
};
template <>
struct FieldTraits<std::uint8_t> {
  static constexpr Kind kind = Kind::Byte;
  static constexpr int capacity = 0;
};
template <>
struct FieldTraits<double> {
  static constexpr Kind kind = Kind::Real;
  static constexpr int capacity = 0;
};

struct KeySpec {
  const char* name;
  const char* fields;  // comma-separated component names
  bool unique;
};

TableDef make_table_def(const char* name, std::vector<FieldDef> fields, std::initializer_list<KeySpec> keys);

}  // namespace db

#define KOVI_FIELD_MEMBER(fname, ...) __VA_ARGS__ fname{};
#define KOVI_FIELD_VISIT(fname, ...) v(#fname, fname);
#define KOVI_FIELD_DEF(fname, ...) \
  ::db::FieldDef{#fname, ::db::FieldTraits<__VA_ARGS__>::kind, ::db::FieldTraits<__VA_ARGS__>::capacity},
#define KOVI_KEY(kname, kfields, kunique) ::db::KeySpec{#kname, kfields, kunique}

// Declares struct NAME with the fields of FIELDS and the keys given as KOVI_KEY(...) items.
#define KOVI_RECORD(NAME, FIELDS, ...)                                               \
  struct NAME {                                                                      \
    FIELDS(KOVI_FIELD_MEMBER)                                                        \
    template <class V>                                                               \
    void visit(V&& v) {                                                              \
      FIELDS(KOVI_FIELD_VISIT)                                                       \
    }                                                                                \
    template <class V>                                                               \
    void visit(V&& v) const {                                                        \
      FIELDS(KOVI_FIELD_VISIT)                                                       \
    }                                                                                \
    static const ::db::TableDef& def() {                                             \
      static const ::db::TableDef d = ::db::make_table_def(#NAME, {FIELDS(KOVI_FIELD_DEF)}, {__VA_ARGS__}); \
      return d;                                                                      \
    }                                                                                \
  };
