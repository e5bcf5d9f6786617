// The short import line: where each field sits, what each type takes from it, and the lines and
// values a reader must refuse.
#include "authorization/interchange/short_line.h"

#include <gtest/gtest.h>

#include "platform/core/date.h"
#include "platform/core/utf8.h"
#include "platform/textfile/textfile.h"

namespace {

using interchange::ShortLine;

// A line with the given fields at their offsets, trailing blanks left out.
std::string short_line(std::initializer_list<std::pair<std::size_t, std::string>> fields) {
  // Starts from a full line of blanks so that replace finds every offset in range. The texts
  // passed in are ASCII, so bytes and characters agree; one that ran past the end would lengthen
  // the line.
  std::string l(interchange::kShortLineWidth, ' ');
  for (const auto& [offset, text] : fields) l.replace(offset, text.size(), text);
  return std::string(core::clip(l));
}

// Every field of the line, also those the import does not read, so each read field is found at its
// own offset and nowhere else.
std::string every_field(const std::string& type) {
  // Values at offsets the import passes over, such as "20251231" from 53, differ from those in the
  // neighbouring fields it reads, so a shifted offset or width shows up as a wrong value.
  return short_line({{0, "   E1001    "}, {12, type},        {13, "01X "},       {17, "  9000012345"}, {29, "2024"},
                     {33, "03"},           {35, "05"},        {37, "2024"},       {41, "03"},           {43, "09"},
                     {45, "2024"},         {49, "02"},        {51, "20"},         {53, "2025"},         {57, "12"},
                     {59, "31"},           {61, "45000.50"},  {71, "3.5"},        {79, "J45"},          {87, "P"},
                     {88, "2023"},         {92, "1"},         {99, "12"},         {109, "30"},          {119, "M"},
                     {120, "1000"},        {130, "C"},        {131, "DESC"},      {135, "RES-1"},       {151, "V"},
                     {152, "BAS"},         {156, "99"},       {166, "JUZGADO-1"}, {186, "50"},          {194, "2020"},
                     {198, "01"},          {200, "02"},       {202, "1"},         {203, "REL-9"},       {215, "CTRL-1"},
                     {227, "2021"},        {231, "04"},       {233, "05"},        {235, "2024"},        {239, "03"},
                     {241, "02"}});
}

// Leading blanks survive this step: "   E1001    " comes back as "   E1001". They are removed
// later, when the novelty is filled.
TEST(ShortLine, FieldsAtTheirOffsets) {
  ShortLine s;
  ASSERT_EQ(interchange::read_short_line(every_field("H"), s), std::nullopt);
  EXPECT_EQ(s.EMPLEADO, "   E1001");
  EXPECT_EQ(s.TIPO, "H");
  EXPECT_EQ(s.CLASE, "01X");
  EXPECT_EQ(s.NUMERO, "  9000012345");
  EXPECT_EQ(s.ANO1 + s.MES1 + s.DIA1, "20240305");
  EXPECT_EQ(s.ANO2 + s.MES2 + s.DIA2, "20240309");
  EXPECT_EQ(s.ANO3 + s.MES3 + s.DIA3, "20240220");
  EXPECT_EQ(s.VALOR, "45000.50");
  EXPECT_EQ(s.HORAS, "3.5");
  EXPECT_EQ(s.COD_ENF, "J45");
  EXPECT_EQ(s.TIPO_I, "P");
  EXPECT_EQ(s.ANO + s.MES + s.PERIODO, "20240302");
}

// The types are read from the same fully filled line, so a blank or zero in a row means the type
// left that field alone, not that the line lacked it.
TEST(ShortLine, EachTypeTakesItsOwnFields) {
  const std::int32_t d0305 = core::date_mdy(3, 5, 2024), d0309 = core::date_mdy(3, 9, 2024),
                     d0220 = core::date_mdy(2, 20, 2024);
  const struct {
    const char* type;
    // Day numbers as date_mdy returns them; 0 is no date.
    std::int32_t f2, f3;
    const char* tipo_i;
    const char* cod_enf;
    double horas, valor;
    const char* periodo;  // ANO, MES and PERIODO joined
  } cases[] = {
      {"I", d0309, d0220, "P", "J45", 0, 0, ""},
      {"i", d0309, d0220, "P", "J45", 0, 0, ""},  // lower case: a sick leave that keeps its letter
      {"A", 0, 0, "", "", 3.5, 0, ""},
      {"H", 0, 0, "", "", 3.5, 45000.5, "20240302"},
      {"h", 0, 0, "", "", 3.5, 45000.5, "20240302"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.type);
    ShortLine s;
    ASSERT_EQ(interchange::read_short_line(every_field(c.type), s), std::nullopt);
    data::NAX n;
    ASSERT_EQ(interchange::short_line_novelty(s, n), std::nullopt);
    EXPECT_EQ(n.EMPLEADO.str(), "E1001");     // leading blanks removed
    EXPECT_EQ(n.NUMERO.str(), "9000012345");
    EXPECT_EQ(n.TIPO.str(), c.type);         // as written
    EXPECT_EQ(n.CLASE.str(), "01X");
    EXPECT_EQ(n.F1, core::Date(d0305));      // the first date is the novelty's first date
    EXPECT_EQ(n.F2, core::Date(c.f2));
    EXPECT_EQ(n.F3, core::Date(c.f3));
    EXPECT_EQ(n.F4, core::Date(0));
    EXPECT_EQ(n.TIPO_I, c.tipo_i);
    EXPECT_EQ(n.COD_ENF, c.cod_enf);
    EXPECT_EQ(n.HORAS, c.horas);
    EXPECT_EQ(n.VALOR, c.valor);
    // For sick leave and absence the expected text is empty, so none of the three fields may hold
    // anything.
    EXPECT_EQ(n.ANO + n.MES + n.PERIODO, c.periodo);
    // Nothing of the line's other fields, and a pending state.
    EXPECT_EQ(n.ANOVAC, 0);
    EXPECT_EQ(n.PLAZO, 0);
    EXPECT_TRUE(n.CONCEPTO.blank());
    EXPECT_TRUE(n.JUZGADO.blank());
    EXPECT_TRUE(n.NRO_REL.blank());
    EXPECT_TRUE(n.ESTADO_APROB.blank());
    EXPECT_TRUE(n.NROCTROL.blank());
    EXPECT_EQ(n.F_CTROL, core::Date(0));
    EXPECT_EQ(n.F_GENERA, core::Date(0));
  }
  // An unknown type is no fault of the line itself: read_short_line takes it, and the blank from
  // short_line_type is what makes short_line_novelty refuse it. The last entry, a blank type, is
  // cut down to an empty TIPO.
  for (const char* other : {"V", "v", "P", "X", " "}) {
    ShortLine s;
    ASSERT_EQ(interchange::read_short_line(every_field(other), s), std::nullopt);
    EXPECT_EQ(interchange::short_line_type(s), ' ') << other;
  }
}

TEST(ShortLine, RefusesLinesAndValuesThatAreNotWhatTheTypeTakes) {
  // The base line has a valid first date, written over its three parts at once, and blank hours
  // and value, which the reader accepts. extra is applied afterwards and overwrites the base: {33,
  // "0230"} turns 20240305 into 20240230.
  const auto h = [](std::initializer_list<std::pair<std::size_t, std::string>> extra, const char* type = "H") {
    std::string l = short_line({{0, "E1001"}, {12, type}, {13, "HED"}, {17, "77"}, {29, "20240305"}});
    // short_line trims its result to 37 characters here, and replace throws when its offset lies
    // past the end, so the blanks are put back before extra is written at 61 or 100.
    l.resize(interchange::kShortLineWidth, ' ');
    for (const auto& [offset, text] : extra) l.replace(offset, text.size(), text);
    return l;
  };
  const struct {
    const char* name;
    std::string line;
    // A piece of the message, looked up with find, so a case names just the part that tells its
    // cause. Character faults count positions from 1: offset 100 is reported as 101.
    const char* fault;  // nullptr: the line is taken
  } cases[] = {
      {"empty", "", "vacía"},
      {"blanks only", std::string(100, ' '), "vacía"},
      {"too long", h({}) + "Z", "244 caracteres"},
      {"control character", h({{100, "\x1b"}}), "posición 101"},
      {"undefined byte", h({{20, textfile::from_cp1252("\x9d")}}), "posición 21"},
      {"month 13", h({{33, "13"}}), "primera fecha no es una fecha válida"},
      {"30 February", h({{33, "0230"}}), "primera fecha no es una fecha válida"},
      {"year before 1801", h({{29, "1800"}}), "primera fecha no es una fecha válida"},
      {"letters in the year", h({{29, "20X4"}}), "primera fecha no es una fecha"},
      {"only the year", h({{33, "    "}}), "primera fecha no es una fecha válida"},
      {"no first date", h({{29, "        "}}), nullptr},
      {"zero first date", h({{29, "00000000"}}), nullptr},
      {"letters in the value", h({{61, "45.000,50"}}), "NV1:VALOR no es un número"},
      {"letters in the hours", h({{71, "3h"}}), "NV1:HORAS no es un número"},
      {"bad second date of a sick leave", h({{37, "20241301"}}, "I"), "segunda fecha"},
      {"bad third date of a sick leave", h({{45, "2024xx01"}}, "I"), "tercera fecha"},
      {"hours of an absence", h({{71, "--1"}}, "A"), "NV1:HORAS"},
      // What a type does not take is not looked at.
      {"value of an absence", h({{61, "abc"}}, "A"), nullptr},
      {"second date of overtime", h({{37, "abcdefgh"}}), nullptr},
      {"hours of a sick leave", h({{71, "abc"}}, "I"), nullptr},
      // A line cut inside a date: "2024030" is no day.
      {"cut inside the day", h({}).substr(0, 36), "posición 36, dentro de la primera fecha"},
      {"cut inside the year", h({}).substr(0, 31), "dentro de la primera fecha"},
      {"cut inside the second date", h({{37, "20240309"}}, "I").substr(0, 42), "dentro de la segunda fecha"},
      {"cut before the first date", h({}).substr(0, 29), nullptr},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    ShortLine s;
    auto fault = interchange::read_short_line(c.line, s);
    data::NAX n;
    // The second step runs when the first has passed, so one table covers both: the cut and
    // character cases stop at read_short_line, the bad dates and numbers here.
    if (!fault) fault = interchange::short_line_novelty(s, n);
    if (!c.fault) {
      EXPECT_EQ(fault, std::nullopt);
      continue;
    }
    // Ends the test when a refusal is missing, since the next check dereferences fault.
    ASSERT_TRUE(fault.has_value());
    EXPECT_NE(fault->find(c.fault), std::string::npos) << *fault;
    // With a bad date or number, NUMERO had already been set to "77" when the fault came up, so
    // this holds only if short_line_novelty clears its output. After a refusal by read_short_line,
    // n was never filled.
    EXPECT_TRUE(n.NUMERO.blank());
  }
}

}  // namespace
