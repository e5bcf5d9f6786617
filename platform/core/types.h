#pragma once
// Whole-number types of the records and globals: BYTE, SHORT, LONG; REAL is double.
#include <cstdint>

namespace core {
using Byte = std::uint8_t;
using Short = std::int16_t;
using Long = std::int32_t;
using Real = double;
}  // namespace core
