#pragma once
// FORMAT and DEFORMAT through the display pictures of the module:
//   @sN       text of N characters (cut or blank-filled)
//   @nN       number right-aligned in N positions, no decimals, no grouping
//   @n0N      the same with leading zeros          @nN.M   M decimals
//   @n-N.M    signed (a minus sign before the digits)
//   ...b      a trailing b shows zero as blanks (@n3b, @n-13.2b, @d6.b)
//   @NN.      digits grouped by three with periods (@N14.)
//   @d6.      day.month.year (four-digit year); @d6 with slashes; @d6.b blank for no date
//   @D10      year/month/day        @D12   yyyymmdd
//   @t4.      hh.mm.ss              (time of day: hundredths after midnight plus one)
//   @p...p    pattern: < a digit shown blank when a leading zero, # a digit ("@pPagina <<<#p")
//   @P####P   the same with upper-case delimiters
// Picture letters are case-insensitive. An unknown picture formats the value's plain text.
#include <string>
#include <string_view>

#include "platform/core/decimal.h"

namespace core {

std::string format(long long value, std::string_view picture);
std::string format(int value, std::string_view picture);
std::string format(double value, std::string_view picture);
std::string format(const Decimal& value, std::string_view picture);
// Text pictures (@s); a number or date picture applied to a text formats its numeric reading.
std::string format_text(std::string_view value, std::string_view picture);

// DEFORMAT: the value that a displayed text stands for, as plain text: a number's digits
// ("-1234.5"), a date's day number ("75030"), a time's hundredths-plus-one, a text as it stands
// (trailing blanks removed). Text that is no valid value gives "0" for number, date and time pictures.
std::string deformat(std::string_view text, std::string_view picture);
// DEFORMAT read as a number (0 when not a number).
Decimal deformat_number(std::string_view text, std::string_view picture);
long long deformat_integer(std::string_view text, std::string_view picture);

// The numeric value of a text as the runtime reads it when a text is assigned to a number:
// leading blanks skipped, an optional sign, digits and one decimal point; reading stops at the
// first other character; no digits gives 0.
Decimal numeric_value(std::string_view text);

}  // namespace core
