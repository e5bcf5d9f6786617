#pragma once
// Conversions between record fields and database values, under the storage rules: texts without
// trailing blanks and never NULL, dates as yyyymmdd integers (0 = no date), times as integers,
// whole numbers as integers, reals as doubles.
#include <QVariant>
#include <cstdint>

#include "platform/core/date.h"
#include "platform/core/text.h"

namespace db {

template <std::size_t N, bool K>
QVariant to_db(const core::BasicText<N, K>& t) {
  std::string_view c = core::clip(t.str());
  return QVariant(QString::fromUtf8(c.data(), static_cast<qsizetype>(c.size())));
}
inline QVariant to_db(const core::Date& d) { return QVariant(static_cast<int>(core::to_yyyymmdd(d))); }
inline QVariant to_db(const core::Time& t) { return QVariant(static_cast<int>(t.hundredths)); }
inline QVariant to_db(std::int32_t v) { return QVariant(static_cast<int>(v)); }
inline QVariant to_db(std::int16_t v) { return QVariant(static_cast<int>(v)); }
inline QVariant to_db(std::uint8_t v) { return QVariant(static_cast<int>(v)); }
inline QVariant to_db(double v) { return QVariant(v); }

long long variant_integer(const QVariant& v);
double variant_real(const QVariant& v);
std::string variant_text(const QVariant& v);

template <std::size_t N, bool K>
void from_db(const QVariant& v, core::BasicText<N, K>& t) { t = variant_text(v); }
inline void from_db(const QVariant& v, core::Date& d) {
  d = core::from_yyyymmdd(static_cast<std::int32_t>(variant_integer(v)));
}
inline void from_db(const QVariant& v, core::Time& t) { t = static_cast<std::int32_t>(variant_integer(v)); }
inline void from_db(const QVariant& v, std::int32_t& x) { x = static_cast<std::int32_t>(variant_integer(v)); }
inline void from_db(const QVariant& v, std::int16_t& x) { x = static_cast<std::int16_t>(variant_integer(v)); }
inline void from_db(const QVariant& v, std::uint8_t& x) { x = static_cast<std::uint8_t>(variant_integer(v)); }
inline void from_db(const QVariant& v, double& x) { x = variant_real(v); }

}  // namespace db
