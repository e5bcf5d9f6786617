// RENU:DISRMPTO: the break key, its column names, descriptions and subtitle from the used entries
// of the classification queue and the row in the NAX and EMP buffers.
#include "authorization/reports/break_key.h"

#include <gtest/gtest.h>

#include "data/catalogs.h"
#include "data/emp.h"
#include "data/globals.h"
#include "data/labor.h"
#include "data/nax.h"
#include "data/payroll.h"
#include "authorization/reports/testing.h"
#include "frame/testing.h"

namespace {

// One queue entry as a test case states it: its priority `cns` (0 leaves it unused), the
// classification name and the dotted column or columns it stands for.
struct Used {
  int cns;
  const char* clasifica;
  const char* campo;
};

// Replaces the whole queue with the given entries and sorts it highest priority first, so the
// order in which a case lists them does not matter: {1, Area}, {3, Depto} is read as Depto, Area.
// The LLAVE_ copies of priority and name are filled too, because the queue is built here by hand
// and not by reports::fill_queue.
void queue(const std::vector<Used>& used) {
  auto& q = glo.QCL;
  q.free();
  for (const Used& u : used) {
    q.buffer = {};
    q.buffer.CNS = u.cns;
    q.buffer.LLAVE_CNS = u.cns;
    q.buffer.CLASIFICA = u.clasifica;
    q.buffer.LLAVE_CLASIFICA = u.clasifica;
    q.buffer.CAMPO = u.campo;
    q.add_sorted();
  }
  q.sort_descending();
}

using reports::testing::insert;

// The tests start from the same catalogs and from one employee, 1001, whose codes sit in the
// thread's EMP and NAX buffers. No EMP or NAX row is inserted: the key is computed from the
// buffers, so a test changes a field there to key another row.
class BreakKeyTest : public frame::testing::ClerkTest {
 protected:
  void SetUp() override {
    ClerkTest::SetUp();
    insert(data::DTR{"Area", 0, "Área"});
    insert(data::DTR{"Depto", 0, ""});
    // The flag 1 makes the cost centre a per-company dimension, so its descriptions are looked up
    // in DTX with a company, while Area and Depto with 0 use DTS.
    insert(data::DTR{"Ccosto", 1, "Centro de costo"});
    insert(data::DTS{"Area", "ADM", "Administración"});
    insert(data::DTS{"Area", "0", "Área cero"});
    insert(data::DTS{"Depto", "CONT", "Contabilidad"});
    insert(data::DTX{"Ccosto", "1101", "CIA01", "Contabilidad general"});
    // The same code 1101 under a company named like the area value ADM: the description found
    // tells which company the lookup used.
    insert(data::DTX{"Ccosto", "1101", "ADM", "Contabilidad de la compañía ADM"});
    insert(data::OFI{"CONTADOR", "Contador público"});
    insert(data::NOM{"MEN", "ADM", "Mensual administrativa"});
    insert(data::INC{"01", "Enfermedad general", });
    glo.CIAUSR = "CIA01";
    glo.TRCINDICECIA = "";
    glo.TIPO_NV = "T";
    auto& emp = db::buf<data::EMP>();
    emp = {};
    emp.EMPLEADO = "1001";
    emp.AREA = "ADM";
    emp.DPTO = "CONT";
    emp.CCOSTO = "1101";
    emp.OFICIO = "CONTADOR";
    emp.TIPO_NOM = "MEN";
    emp.CLASE_NOM = "ADM";
    auto& nax = db::buf<data::NAX>();
    nax = {};
    nax.EMPLEADO = "1001";
    nax.TIPO = "I";
    nax.CLASE = "01";
  }
};

struct Expect {
  const char* name;
  std::vector<Used> used;
  const char* tipo_nv;
  const char* rpmto;
  const char* camrpmto;
  const char* descpmto;
  const char* string99;
};

TEST_F(BreakKeyTest, KeyNamesDescriptionsAndSubtitle) {
  const Expect cases[] = {
      {"nothing used", {{0, "Area", "EMP.Area"}}, "T", "", "", "", ""},
      {"area then department", {{2, "Area", "EMP.Area"}, {1, "Depto", "EMP.Dpto"}}, "T", "ADMCONT",
       "EMP:Area,EMP:Dpto", "Administración,Contabilidad", "EMP:Area,EMP:Dpto"},
      {"the highest priority first", {{1, "Area", "EMP.Area"}, {3, "Depto", "EMP.Dpto"}}, "T", "CONTADM",
       "EMP:Dpto,EMP:Area", "Contabilidad,Administración", "EMP:Dpto,EMP:Area"},
      {"payroll type and class", {{1, "Nomina", "EMP.tipo_nom,EMP.clase_nom"}}, "T", "MENADM",
       "EMP:tipo_nom,EMP:clase_nom", "Mensual administrativa", "EMP:tipo_nom,EMP:cla"},
      {"employee", {{1, "Empleado", "NAX.empleado"}}, "T", "1001", "NAX:empleado", "1001", "NAX:empleado"},
      {"trade", {{1, "Oficio", "EMP.Oficio"}}, "T", "CONTADOR", "EMP:Oficio", "Contador público", "EMP:Oficio"},
      {"class of sick leave", {{1, "Clase", "NAX.clase"}}, "I", "01", "NAX:clase", "Enfermedad general", "NAX:clase"},
      {"class of a loan has no description", {{1, "Clase", "NAX.clase"}}, "P", "01", "NAX:clase", "", "NAX:clase"},
      {"per-company cost centre", {{1, "Ccosto", "EMP.Ccosto"}}, "T", "1101", "EMP:Ccosto", "Contabilidad general",
       "EMP:Ccosto"},
      {"a structure name no dimension knows adds nothing", {{2, "Grupo", "EMP.Grupo"}, {1, "Area", "EMP.Area"}}, "T",
       "ADM", "EMP:Grupo,EMP:Area", "Administración", "EMP:Grupo,EMP:Area"},
  };
  // Each case is checked twice, first through DISRMPTO and the globals, then through break_key
  // with an input of its own.
  for (const Expect& c : cases) {
    SCOPED_TRACE(c.name);
    queue(c.used);
    glo.TIPO_NV = c.tipo_nv;
    // Any non-blank text would do here; it shows that DISRMPTO blanks GLO:CIA_TRC and does not
    // just find it blank.
    glo.CIA_TRC = "x";
    renu::DISRMPTO();
    EXPECT_EQ(glo.RPMTO.str(), c.rpmto);
    EXPECT_EQ(glo.CAMRPMTO.str(), c.camrpmto);
    EXPECT_EQ(glo.DESCPMTO.str(), c.descpmto);
    EXPECT_EQ(glo.STRING99.str(), c.string99);
    EXPECT_TRUE(glo.CIA_TRC.blank());
    // The key itself, from an input of its own with the globals blank: the same texts, and the
    // globals untouched.
    reports::BreakInput input{glo.QCL.entries(), "CIA01", "", c.tipo_nv};
    // The input already holds its copy of the entries, so from here on a read of the queue, the
    // type or the user's company from the globals would give blanks and fail the case.
    glo.QCL.free();
    glo.TIPO_NV.clear();
    glo.CIAUSR.clear();
    glo.RPMTO = "antes";
    const reports::BreakKey key = reports::break_key(reports::novelty_break_member(), input);
    EXPECT_EQ(key.rpmto, c.rpmto);
    EXPECT_EQ(key.camrpmto, c.camrpmto);
    EXPECT_EQ(key.descpmto, c.descpmto);
    EXPECT_EQ(key.string99, c.string99);
    EXPECT_EQ(glo.RPMTO.str(), "antes");
    // SetUp runs once per test, not per case, so the next case needs the company back; the queue
    // and the type are set anew at the top of the loop.
    glo.CIAUSR = "CIA01";
  }
}

TEST_F(BreakKeyTest, MissingDescriptionRowsKeepTheirPlaceOnlyAfterTheFirst) {
  auto& emp = db::buf<data::EMP>();
  // An area without its row, then a trade: the comma stays.
  emp.AREA = "XYZ";
  queue({{2, "Area", "EMP.Area"}, {1, "Oficio", "EMP.Oficio"}});
  renu::DISRMPTO();
  EXPECT_EQ(glo.DESCPMTO.str(), ",Contador público");
  // A trade without its row, then an area: the area's description alone.
  emp.AREA = "ADM";
  // No OFI row has this code, so the first description is empty and no comma is written before the
  // area's.
  emp.OFICIO = "NINGUNO";
  queue({{2, "Oficio", "EMP.Oficio"}, {1, "Area", "EMP.Area"}});
  renu::DISRMPTO();
  EXPECT_EQ(glo.DESCPMTO.str(), "Administración");
}

TEST_F(BreakKeyTest, GroupsWhoseJoinedValuesLookAlikeStayApart) {
  queue({{2, "Area", "EMP.Area"}, {1, "Depto", "EMP.Dpto"}});
  auto& emp = db::buf<data::EMP>();
  emp.AREA = "0";
  emp.DPTO = "1100";
  renu::DISRMPTO();
  // Both texts are copied out before the second DISRMPTO overwrites the globals.
  const std::string printed1 = glo.RPMTO.str(), key1 = glo.RPMTO_GRUPO;
  emp.AREA = "01";
  emp.DPTO = "100";
  renu::DISRMPTO();
  EXPECT_EQ(printed1, "01100");
  EXPECT_EQ(glo.RPMTO.str(), "01100") << "the printed key stays as it is";
  EXPECT_NE(glo.RPMTO_GRUPO, key1) << "the compared key tells them apart";
}

TEST_F(BreakKeyTest, CompanyOfPerCompanyValues) {
  // The company classification's value in the row is the company of per-company codes.
  queue({{1, "Ccosto", "EMP.Ccosto"}, {0, "Area", "EMP.Area"}});
  // The name matches the entry "Area" although the letter case differs. The row's area is ADM, so
  // cost centre 1101 is described from the DTX row of company ADM.
  glo.TRCINDICECIA = "AREA";
  renu::DISRMPTO();
  EXPECT_EQ(glo.DESCPMTO.str(), "Contabilidad de la compañía ADM") << "an unused entry sets the company too";
  // One that matches no entry leaves the user's company.
  glo.TRCINDICECIA = "Division";
  renu::DISRMPTO();
  EXPECT_EQ(glo.DESCPMTO.str(), "Contabilidad general");
  EXPECT_TRUE(glo.CIA_TRC.blank());
}

TEST_F(BreakKeyTest, QueueEntriesAreNotChanged) {
  queue({{2, "Area", "EMP.Area"}, {1, "Ccosto", "EMP.Ccosto"}});
  // A copy taken before the run. Looking up Ccosto sets the per-company flag in the work buffer,
  // so a step that put the buffer back would turn the stored PORCIA from 0 to 1 and fail the
  // comparison.
  const auto before = glo.QCL.entries();
  renu::DISRMPTO();
  ASSERT_EQ(glo.QCL.entries().size(), before.size());
  for (std::size_t i = 0; i < before.size(); ++i) {
    EXPECT_EQ(glo.QCL.entries()[i].PORCIA, before[i].PORCIA);
    EXPECT_EQ(glo.QCL.entries()[i].CLASIFICA, before[i].CLASIFICA);
  }
}

}  // namespace
