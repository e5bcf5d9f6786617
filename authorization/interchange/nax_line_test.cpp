// The interchange line: every field at its offset, the text forms of numbers and dates, the line
// through a real file and back, and the lines a reader must refuse.
#include "authorization/interchange/nax_line.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <random>

#include "platform/core/date.h"
#include "platform/core/utf8.h"
#include "platform/textfile/textfile.h"

namespace {

using interchange::kNaxLineWidth;

// A novelty with every carried field set, several longer than their place in the line.
data::NAX full_novelty() {
  // The golden table, the number test, the question mark test and the file round trip all start
  // from this record. A value changed here must change in kGolden too, and in the round trip's
  // expectations when it is wider than its place.
  data::NAX n;
  n.EMPLEADO = "1001";
  n.TIPO = "P";
  // Five characters for a place of two, so the line carries "LI". EMP_SS (two places) and SUCURSAL
  // (twelve) are cut in the same way.
  n.CLASE = "LIBRE";
  n.NUMERO = "200606014501543";
  // Dates are day counts: F2 is 29 days later, 30.6.2006. The 0 in F3 means no date and is written
  // as the digit "0", not as blanks.
  n.F1 = 75030;  // 1.6.2006
  n.F2 = 75059;
  n.F3 = 0;
  n.F4 = 81517;
  n.VALOR = 1234.5;
  n.HORAS = -2.25;
  n.COD_ENF = "A09X";
  n.TIPO_I = "N";
  n.ANOVAC = 2006;
  n.CNS = 2;
  n.PLAZO = 24;
  n.AMORTIZACION = 30;
  n.TP_AMORTIZA = "MENSUAL";
  n.PAG_INTERES = "V";
  n.CUOTA = 51437.5;
  n.CALENDAR = "C";
  n.FORMAPAGO = "NOMINA";
  n.REMISION = "R-0042";
  n.CONCEPTO = "DESC";
  n.RESOLUCION = "RES-2006-118";
  n.FORMA_D = "%";
  n.AGR_DVG = "BAS";
  n.SLD_MXM = 9000000;
  n.ESTADO = "A";
  n.JUZGADO = "JUZ-03-CIVIL";
  n.NRO_REL = "REL-7";
  n.NROCTROL = "200600000015";
  n.F_CTROL = 75059;
  n.ANO = "2006";
  n.MES = "06";
  n.PERIODO = "02";
  n.ESTADO_APROB = "1";
  n.F_APROBACION = 75031;
  n.N_INCAPC = "CERT-991";
  n.DIASVAC = 12.5;
  n.DIASPROG = 15;
  n.TIPO_VAC = "Dinero";
  n.D_INCAPC = 3;
  n.F_NOVEDAD = 0;
  n.INDICE = "CCOSTO";
  n.CODIGO_D = "ADM";
  n.CODIGO_H = "VEN";
  n.SALARIO_A = 1300000.75;
  n.SALARIO_N = 1450000;
  n.COD_MOTIVO = "AS";
  n.INCAPC = "01";
  // The accented letter takes two bytes in UTF-8 and one in the file's code page. If the writer
  // padded by bytes, each field after this one would start a place too early.
  n.LEXPEDICION = "Medellín";
  n.AREA = "ADMINISTRACION";
  n.DPTO = "CONTABILIDAD";
  n.IDTERCERO = "900123456";
  n.TIPOBENEF = "E";
  n.TIPO_CES = "P";
  n.EMP_SS = "EPS001";
  n.SUCURSAL = "SUCURSAL-NORTE-01";
  n.SERVICIO = "SV";
  n.DOCTO_IDENT = "CC79123456";
  n.CODIGO_CT = "CT00042";
  n.F_GENERA = 75030;
  n.ANO_GENERA = "2006";
  n.MES_GENERA = "06";
  n.DIA_GENERA = "01";
  // Past the carried fields: never in the line.
  n.TIPO_NOM = "NOM1";
  // Given values so that the round trip can prove they are dropped: it expects these two and
  // TIPO_NOM to come back blank.
  n.CCOSTO = "CC-99";
  n.NROCONTRATO = "K-1";
  return n;
}

// Offsets count from 0 and, like the widths, are in characters, not in UTF-8 bytes.
struct Slot {
  std::size_t offset, width;
  const char* text;  // left-aligned in its width
};

// The line of full_novelty(), field by field, as another installation expects it.
const Slot kGolden[] = {
    {0, 20, "1001"},          {20, 1, "P"},
    {21, 2, "LI"},            {23, 40, "200606014501543"},
    {63, 10, "75030"},        {73, 10, "75059"},
    {83, 10, "0"},            {93, 10, "81517"},
    {103, 20, "1234.5"},      {123, 20, "-2.25"},
    {143, 8, "A09X"},         {151, 1, "N"},
    {152, 15, "2006"},        {167, 10, "2"},
    {177, 15, "24"},          {192, 15, "30"},
    {207, 12, "MENSUAL"},     {219, 1, "V"},
    {220, 20, "51437.5"},     {240, 1, "C"},
    {241, 16, "NOMINA"},      {257, 6, "R-0042"},
    {263, 4, "DESC"},         {267, 16, "RES-2006-118"},
    {283, 1, "%"},            {284, 4, "BAS"},
    {288, 20, "9000000"},     {308, 1, "A"},
    {309, 20, "JUZ-03-CIVIL"}, {329, 12, "REL-7"},
    {341, 12, "200600000015"}, {353, 10, "75059"},
    {363, 4, "2006"},         {367, 2, "06"},
    {369, 2, "02"},           {371, 1, "1"},
    {372, 10, "75031"},       {382, 12, "CERT-991"},
    {394, 15, "12.5"},        {409, 15, "15"},
    {424, 7, "Dinero"},       {431, 15, "3"},
    {446, 10, "0"},           {456, 20, "CCOSTO"},
    {476, 20, "ADM"},         {496, 20, "VEN"},
    {516, 20, "1300000.75"},  {536, 20, "1450000"},
    {556, 2, "AS"},           {558, 2, "01"},
    {560, 50, "Medellín"},    {610, 20, "ADMINISTRACION"},
    {630, 20, "CONTABILIDAD"}, {650, 20, "900123456"},
    {670, 1, "E"},            {671, 1, "P"},
    {672, 2, "EP"},           {674, 12, "SUCURSAL-NOR"},
    {686, 2, "SV"},           {688, 20, "CC79123456"},
    {708, 7, "CT00042"},      {715, 10, "75030"},
    {725, 10, "2006"},        {735, 10, "06"},
    {745, 10, "01"},
};

// The expected places are spelled out in kGolden instead of being taken from nax_line_layout(), so
// a shifted or resized field fails here; a table derived from the layout would move along with the
// mistake.
TEST(InterchangeLine, GoldenLineHasEveryFieldAtItsOffset) {
  std::string line;
  ASSERT_TRUE(interchange::write_nax_line(full_novelty(), line));
  // Fatal on purpose: with a wrong total width, the slot comparisons below would only repeat the
  // same fault for field after field.
  ASSERT_EQ(core::char_count(line), kNaxLineWidth);
  // One byte a character on disk, the accented letter too.
  EXPECT_EQ(textfile::to_cp1252(line).size(), kNaxLineWidth);
  // Where the next slot must begin. 0 + 20 gives 20 for TIPO, 20 + 1 gives 21 for CLASE, and so
  // on, so a gap or an overlap shows at the first slot after it.
  std::size_t next = 0;
  for (const Slot& s : kGolden) {
    SCOPED_TRACE(s.offset);
    EXPECT_EQ(s.offset, next) << "the slots tile the line";
    // core::sub counts positions from 1, hence the + 1. Padding the expected text also checks that
    // the rest of the field is blanks: "1001" must be followed by sixteen of them.
    EXPECT_EQ(core::sub(line, s.offset + 1, s.width), core::pad(s.text, s.width));
    next = s.offset + s.width;
  }
  EXPECT_EQ(next, kNaxLineWidth);
  // A carried field added to the record without a slot in the table fails here, even if the slots
  // listed still tile the line.
  EXPECT_EQ(std::size(kGolden), static_cast<std::size_t>(data::kNaxInterchangeFields));
  // The writer's own layout must end where the table does: the last field starts at 745 and is 10
  // wide, which makes 755.
  EXPECT_EQ(interchange::nax_line_layout().back().offset, 745u);
}

// Each value is written into two fields of different widths, to show that decimals are rounded
// only as far as the room demands. 1234567.123456789 takes 17 characters and stands whole in 20
// places; in 15 there is room for seven decimals, so it becomes 1234567.1234568. Negative zero
// loses its sign, and small values are written out without an exponent.
TEST(InterchangeLine, NumbersAreShortestDecimalsThatFitTheirField) {
  const struct {
    double value;
    const char* valor;     // in the 20 positions of TXT:VALOR
    const char* diasvac;   // in the 15 positions of TXT:DIASVAC
  } cases[] = {
      {1234.5, "1234.5", "1234.5"},
      {0.0, "0", "0"},
      {-0.0, "0", "0"},
      {0.1, "0.1", "0.1"},
      {-7.0, "-7", "-7"},
      {0.0000001, "0.0000001", "0.0000001"},
      {1.0 / 3.0, "0.3333333333333333", "0.3333333333333"},  // rounded to the room of the field
      {123456789012.5, "123456789012.5", "123456789012.5"},
      {1234567.123456789, "1234567.123456789", "1234567.1234568"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.valor);
    data::NAX n = full_novelty();
    n.VALOR = c.value;
    n.DIASVAC = c.value;
    std::string line;
    ASSERT_TRUE(interchange::write_nax_line(n, line));
    // Positions 104 and 395 are the offsets 103 and 394 of the golden table, counted from 1.
    EXPECT_EQ(core::sub(line, 104, 20), core::pad(c.valor, 20));
    EXPECT_EQ(core::sub(line, 395, 15), core::pad(c.diasvac, 15));
  }
  // A number whose whole part does not fit cannot be written at all.
  data::NAX n = full_novelty();
  // 1e16 has 17 digits before the point and the field has 15 places. Dropping decimals cannot
  // help, and cutting digits would store another number, so the whole line is refused.
  n.DIASVAC = 1e16;
  std::string line, why;
  EXPECT_FALSE(interchange::write_nax_line(n, line, &why));
  // The reason must name the field, since the other fields of this record can all be written.
  EXPECT_NE(why.find("TXT:DIASVAC"), std::string::npos);
}

TEST(InterchangeLine, TextThatCannotStandInTheFileBecomesAQuestionMark) {
  data::NAX n = full_novelty();
  // The tab, the CR, the LF, Ł and ź each become one question mark, while ó and € exist in the
  // code page and stay. One character replaces one character, so the fields that follow keep their
  // offsets.
  n.LEXPEDICION = "Cali\tValle\r\nŁódź €";  // control characters would break the line
  std::string line;
  ASSERT_TRUE(interchange::write_nax_line(n, line));
  EXPECT_EQ(core::char_count(line), kNaxLineWidth);
  EXPECT_EQ(core::sub(line, 561, 50), core::pad("Cali?Valle???ód? €", 50));
  data::NAX back;
  // What the writer puts out must be readable again: the reader refuses control characters but
  // takes the question marks that replaced them.
  EXPECT_EQ(interchange::read_nax_line(line, back), std::nullopt);
}

class InterchangeFileTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // A random number in the name keeps test processes running at the same time off each other's
    // file. Nothing is created here; the test itself makes the file.
    path_ = (std::filesystem::temp_directory_path() / ("kovi_line_" + std::to_string(std::random_device{}()))).string();
  }
  // Removing a file that was never created is not an error, so this also holds when a test stops
  // early.
  void TearDown() override { std::filesystem::remove(path_); }
  std::string bytes() const {
    // Binary mode, so that the CR LF pairs are seen as they lie on disk on any platform.
    std::ifstream in(path_, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
  }
  std::string path_;
};

TEST_F(InterchangeFileTest, LineGoesThroughAFileAndComesBack) {
  data::NAX zero;  // every number 0 and every date none
  zero.EMPLEADO = "2002";
  zero.TIPO = "A";
  zero.CLASE = "01";
  zero.NUMERO = "20240305101";
  {
    // The inner block ends the writer's life before the file is read back. The close is checked as
    // well, because lines may wait in a buffer until then and a failed write would show only
    // there.
    textfile::LineFile f;
    ASSERT_TRUE(f.open(path_, textfile::LineFile::Mode::Create));
    std::string line;
    ASSERT_TRUE(interchange::write_nax_line(full_novelty(), line));
    ASSERT_TRUE(f.write_line(line));
    ASSERT_TRUE(interchange::write_nax_line(zero, line));
    ASSERT_TRUE(f.write_line(line));
    ASSERT_TRUE(f.close());
  }
  const std::string b = bytes();
  // Two lines of 755 bytes with two bytes of line end each, 1514 in all. The second line starts at
  // 757, so its own line end is at 1512.
  ASSERT_EQ(b.size(), 2 * (kNaxLineWidth + 2));
  EXPECT_EQ(b.substr(kNaxLineWidth, 2), "\r\n");
  EXPECT_EQ(b.substr(2 * kNaxLineWidth + 2, 2), "\r\n");
  // The character offset 560 serves as a byte offset here because each character takes one byte on
  // disk.
  EXPECT_EQ(b.substr(560, 8), "Medell\xEDn");  // the accented letter is one byte

  textfile::LineFile f;
  ASSERT_TRUE(f.open(path_, textfile::LineFile::Mode::Read));
  std::string line;
  data::NAX back;
  ASSERT_TRUE(f.read_line(line));
  ASSERT_EQ(interchange::read_nax_line(line, back), std::nullopt);
  data::NAX want = full_novelty();
  // Cut to the line's width, and nothing past the carried fields.
  want.CLASE = "LI";
  want.EMP_SS = "EP";
  want.SUCURSAL = "SUCURSAL-NOR";
  want.TIPO_NOM.clear();
  want.CCOSTO.clear();
  want.NROCONTRATO.clear();
  // visit hands over one record's fields at a time, so the two records are paired by position: for
  // field i of the record read, the inner visit walks the expected record and compares only where
  // its own counter k equals i. Fields added to visit later are compared without any change here.
  int i = 0;
  back.visit([&](const char* name, const auto& field) {
    SCOPED_TRACE(name);
    int k = 0;
    want.visit([&](const char*, const auto& expected) {
      // The lambda is instantiated for each pair of field types, and comparing a text with a
      // number or a date need not compile. Fields at the same position have the same type, so no
      // wanted comparison is skipped.
      if constexpr (std::is_same_v<std::decay_t<decltype(expected)>, std::decay_t<decltype(field)>>) {
        if (k == i) {
          EXPECT_EQ(field, expected);
        }
      }
      ++k;
    });
    ++i;
  });
  ASSERT_TRUE(f.read_line(line));
  // The same record is read into again on purpose: F1, VALOR and ANOVAC held 75030, 1234.5 and
  // 2006 from the first line and must now be 0.
  ASSERT_EQ(interchange::read_nax_line(line, back), std::nullopt);
  EXPECT_EQ(back.NUMERO, "20240305101");
  EXPECT_EQ(back.F1, core::Date(0));
  EXPECT_EQ(back.VALOR, 0.0);
  EXPECT_EQ(back.ANOVAC, 0);
  // The CR LF after the second line ends that line and does not start an empty third one.
  EXPECT_FALSE(f.read_line(line));
}

// A line as another program writes it: fields at their offsets, trailing blanks left out.
std::string line_of(std::initializer_list<std::pair<std::size_t, std::string>> fields) {
  // Starts from a full line of blanks, so a field that is not given is blank; the final clip then
  // shortens the line as other programs do.
  std::string l(kNaxLineWidth, ' ');
  // Replaces as many characters as the text has, which keeps the offsets after it in place.
  for (const auto& [offset, text] : fields) l.replace(offset, text.size(), text);
  return std::string(core::clip(l));
}

TEST(InterchangeLine, ReaderTakesLinesOtherProgramsWrite) {
  // Ends after "777", 26 characters in. Stopping inside a text field is allowed, since only its
  // trailing blanks are gone.
  const std::string key = line_of({{0, "1001"}, {20, "I"}, {21, "01"}, {23, "777"}});
  const struct {
    const char* name;
    std::string line;
    // The three expected values stand for a real, a date and a short whole number; 0 is expected
    // wherever the line leaves the field out.
    double valor;
    std::int32_t f1;
    std::int16_t cns;
  } cases[] = {
      {"only the key, everything else left out", key, 0, 0, 0},
      {"blank numbers and dates", line_of({{0, "1001"}, {20, "I"}, {23, "777"}, {63, "     "}, {103, " "}}), 0, 0, 0},
      // A number that is not the line's last field is followed by the fields after it (the last date
      // here), as in every line of this layout: a line that ends inside one was cut.
      {"numbers right-aligned, signs", line_of({{0, "1001"}, {20, "I"}, {23, "777"}, {63, "     75030"}, {103, "   +12.50"},
                                               {167, "-3"}, {715, "0"}}),
       12.5, 75030, -3},
      {"a point without decimals", line_of({{0, "1001"}, {20, "I"}, {23, "777"}, {103, "5."}, {715, "0"}}), 5, 0, 0},
      {"decimals without units", line_of({{0, "1001"}, {20, "I"}, {23, "777"}, {103, ".25"}, {715, "0"}}), 0.25, 0, 0},
      {"a line that ends inside its last date", line_of({{0, "1001"}, {20, "I"}, {23, "777"}, {715, "82"}}), 0, 0, 0},
      {"the last day a date may be",
       line_of({{0, "1001"}, {20, "I"}, {23, "777"}, {63, std::to_string(core::date_mdy(12, 31, 9999))}, {715, "0"}}), 0,
       core::date_mdy(12, 31, 9999), 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    data::NAX n;
    ASSERT_EQ(interchange::read_nax_line(c.line, n), std::nullopt);
    EXPECT_EQ(n.EMPLEADO, "1001");
    EXPECT_EQ(n.NUMERO, "777");
    EXPECT_EQ(n.VALOR, c.valor);
    EXPECT_EQ(n.F1, core::Date(c.f1));
    EXPECT_EQ(n.CNS, c.cns);
  }
}

TEST(InterchangeLine, ReaderRefusesWhatNoWriterMakes) {
  // A full-width line with a valid key and one text laid over it, so the fault under test is the
  // only one. The overlay may also hit the key: three blanks at 23 wipe out the number "777".
  const auto with = [](std::size_t offset, std::string text) {
    std::string l(kNaxLineWidth, ' ');
    l.replace(0, 4, "1001");
    l.replace(20, 1, "I");
    l.replace(23, 3, "777");
    l.replace(offset, text.size(), text);
    return l;
  };
  const struct {
    const char* name;
    // A std::string and not a C string, because one case carries a NUL byte that would end the
    // text early.
    std::string line;
    // Matched as a substring. Positions in the reasons count from 1: the tab in "Cali\tValle" at
    // offset 560 lies at offset 564 and is told as 565. In the cut date, "82261" keeps only "822",
    // which would pass as a date of its own, so the reader must go by where the line ends.
    const char* fault;  // part of the reason given
  } cases[] = {
      {"empty", "", "vacía"},
      {"blanks only", std::string(40, ' '), "vacía"},
      {"too long", with(0, "1001") + "X", "756 caracteres"},
      {"letters in a real", with(103, "12a"), "TXT:VALOR no es un número"},
      {"comma decimals", with(103, "12,5"), "TXT:VALOR no es un número"},
      {"two points", with(123, "1.2.3"), "TXT:HORAS no es un número"},
      {"sign alone", with(220, "-"), "TXT:CUOTA no es un número"},
      {"blank inside a number", with(288, "1 000"), "TXT:SLD_MXM no es un número"},
      {"decimals in a whole number", with(152, "2006.5"), "TXT:ANOVAC no es un número entero"},
      {"short out of range", with(167, "40000"), "TXT:CNS está fuera de rango"},
      {"long out of range", with(177, "99999999999"), "TXT:PLAZO está fuera de rango"},
      {"negative date", with(63, "-5"), "TXT:F1 no es una fecha"},
      {"date past year 9999", with(73, "9999999"), "TXT:F2 no es una fecha"},
      {"the day after the last a date may be", with(63, std::to_string(core::date_mdy(12, 31, 9999) + 1)),
       "TXT:F1 no es una fecha"},
      {"letters in a date", with(715, "2024-03-05"), "TXT:F_GENERA no es una fecha"},
      {"tab", with(560, "Cali\tValle"), "posición 565"},
      {"DEL", with(560, "Cali\x7fValle"), "posición 565"},
      {"a C1 control", with(560, "Cali\xc2\x85Valle"), "posición 565"},
      {"NUL byte", with(30, std::string(1, '\0')), "posición 31"},
      {"byte the code page leaves undefined", with(600, textfile::from_cp1252("\x81")), "posición 601"},
      {"no employee", with(0, "    "), "empleado, tipo o número"},
      {"no type", with(20, " "), "empleado, tipo o número"},
      {"no number", with(23, "   "), "empleado, tipo o número"},
      {"cut after the employee", "1001", "empleado, tipo o número"},
      // A line cut inside a number or a date: what is left of the field is not its value.
      {"cut inside the first date", with(63, "82261").substr(0, 66), "posición 66, dentro del campo TXT:F1"},
      {"cut inside the hours", with(123, "12345").substr(0, 125), "dentro del campo TXT:HORAS"},
      {"cut inside a whole number", with(152, "2024").substr(0, 154), "dentro del campo TXT:ANOVAC"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    data::NAX n;
    // Filled beforehand, so that the blank number checked at the end proves the reader cleared the
    // record and did not merely leave it untouched.
    n.NUMERO = "left over";
    const auto fault = interchange::read_nax_line(c.line, n);
    // Fatal, because the next check dereferences the reason.
    ASSERT_TRUE(fault.has_value());
    EXPECT_NE(fault->find(c.fault), std::string::npos) << *fault;
    EXPECT_TRUE(n.NUMERO.blank()) << "a refused line leaves the record cleared";
  }
}

}  // namespace
