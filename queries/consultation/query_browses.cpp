// The five query browses by type and state, one declaration over a table of members: each member
// gives its type, its form of the state test, its columns and the labels of its detail area.
#include <string>
#include <vector>

#include "data/catalogs.h"
#include "data/emp.h"
#include "data/globals.h"
#include "data/nax.h"
#include "data/novelty_type.h"
#include "data/structure.h"
#include "frame/self_service.h"
#include "frame/window_frame.h"
#include "suite/sqlsupport/davu.h"
#include "platform/ui/engines/declare.h"
#include "queries/consultation/consultation.h"
#include "queries/consultation/state.h"

namespace queries {
namespace {

using data::NAX;
using ui::col;
using ui::Column;

// One row of the detail area: its label, the employee's code and the description of that code.
struct DetailRow {
  // The two control names serve twice: query_browse creates the read-only entries under them, and
  // the highlight handler finds the entries by them again to set their values.
  const char* label;
  const char* code_control;
  const char* code_picture;
  const char* description_control;
  const char* description_picture;
};

// What sets one query apart from the others; query_browse itself is common to them. The functions
// in namespace renu fill this by position, so a field that is added or moved has to be followed
// there.
struct Member {
  const char* procedure;
  data::NoveltyType type;
  StateForm form;
  bool row_self_service;  // the absence browse checks every row against the self-service rule too
  bool classes;           // the class columns read CLX
  // The highlight handler indexes rows 0 to 5 directly, so there must be kDetailCount of them, in
  // the order of Detail.
  std::vector<DetailRow> detail;
};

// The detail codes and descriptions, in the order each row carries them after its shown columns.
enum Detail { kUbicacion, kCcosto, kDpto, kArea, kGrupo, kSubgrupo };
// Also the distance from a code's cell to its description's cell, since the row carries the six
// codes first and then the six descriptions. A further dimension means changing Detail,
// detail_rows and detail_columns together with this count.
constexpr int kDetailCount = 6;

// Only the wording that differs between the queries and the picture of the cost centre code are
// parameters. The control names are fixed, because every query shows the same six fields of EMP.
std::vector<DetailRow> detail_rows(const char* ubicacion, const char* ccosto, const char* ccosto_picture,
                                   const char* dpto, const char* subgrupo) {
  return {{ubicacion, "?EMP:UBICACION", "@s16", "?LOC:DESCRIP", "@s60"},
          {ccosto, "?EMP:CCOSTO", ccosto_picture, "?LOC:CCODESCRIPCION", "@s30"},
          {dpto, "?EMP:DPTO", "@s3", "?LOC:DPTDESCRIPCION", "@s30"},
          {"Area :", "?EMP:AREA", "@s4", "?LOC:AREDESCRIPCION", "@s30"},
          {"Grupo :", "?EMP:GRUPO", "@s16", "?LOC:GRUPO", "@s60"},
          {subgrupo, "?EMP:SUBGRUPO", "@s16", "?LOC:SUBGRUPO", "@s60"}};
}

// A structure description of the employee's code: DTS when the library answers 1, else DTX.
std::string description(const core::Text<20>& code, const char* dimension, std::size_t capacity) {
  // The lookup leaves its answer in a record buffer and its return value tells which one, so the
  // buffer is read right after the call.
  const int where = O_TRAEDST_DTX("EMP", code.str(), dimension);
  const std::string d = where == 1 ? db::buf<data::DTS>().DESCRIPCION.str() : db::buf<data::DTX>().DESCRIPCION.str();
  // The capacities passed in match the pictures of the detail entries: a description of 45
  // characters stays whole for "Ubicacion" (60, "@s60") and is cut to 30 for "Depto" ("@s30").
  return std::string(core::cut(d, capacity));
}

// The name column has a side effect: each evaluation stores the name in glo.NMBEMP and the cell
// takes its text from that assignment. The global therefore holds the name of the row evaluated
// last, not necessarily of the highlighted one.
std::vector<ui::BrowseColumn> employee_columns() {
  return {col(&NAX::EMPLEADO, "Codigo", "@s12", "Empleado"),
          col([] { return (glo.NMBEMP = data::employee_display_name(db::buf<data::EMP>())).str(); },
              Column("Nombre", "@s30", 0, "Empleado"))};
}

// Reads the CLX buffer, so it belongs only in the columns of a member whose classes flag is set,
// which makes query_browse join CLX.
ui::BrowseColumn class_description(const char* group) {
  return col([] { return db::buf<data::CLX>().DESCRIPCION.str(); }, Column("Descripción", "@s20", 0, group));
}

// The columns that follow the code and name of the employee. Their number differs by type, and
// query_browse measures it instead of assuming it, so a column can be added here without touching
// the detail area. The last text of a column, where given, is the heading it shares with its
// neighbours.
std::vector<ui::BrowseColumn> own_columns(data::NoveltyType type) {
  switch (type) {
    case data::NoveltyType::Absence:
      return {col(&NAX::CLASE, "Clase", "@s20", "Ausencia"),     class_description("Ausencia"),
              col(&NAX::F1, "Inicial", "@d6.", "Fechas Ausencia"), col(&NAX::F2, "Final", "@d6.", "Fechas Ausencia"),
              col(&NAX::HORAS, "Horas", "@n12.2"),                 col(&NAX::TIPO, "Tipo de Novedad", "@s1"),
              col(&NAX::NROCTROL, "Número", "@s12"),               col(&NAX::ESTADO_APROB, "Estado de Aprobacion", "@s1")};
    case data::NoveltyType::SickLeave:
      return {col(&NAX::CLASE, "Clase", "@s20", "Incapacidad"),
              class_description("Incapacidad"),
              col(&NAX::F1, "Inicial", "@d6.", "Fechas Incapacidad"),
              col(&NAX::F2, "Final", "@d6.", "Fechas Incapacidad"),
              col(&NAX::F3, "Anterior de la Inc.", "@d6.", "Fechas Incapacidad"),
              col(&NAX::TIPO_I, "Tipo", "@s1"),
              col(&NAX::D_INCAPC, "Dias", "@n3"),
              col(&NAX::N_INCAPC, "Número", "@s12"),
              col(&NAX::COD_ENF, "Enfermedad", "@s8"),
              col(&NAX::ESTADO_APROB, "Estado de Aprobacion", "@s1"),
              col(&NAX::NROCTROL, "Número", "@s12"),
              col(&NAX::TIPO, "Tipo de Novedad", "@s1")};
    case data::NoveltyType::Loan:
      return {col(&NAX::CLASE, "Clase", "@s20", "Prestamo"),
              class_description("Prestamo"),
              col(&NAX::F1, "Solicitud", "@d6.", "Fechas"),
              col(&NAX::F2, "Inicio", "@d6.", "Fechas"),
              col(&NAX::FORMAPAGO, "Forma de Pago", "@s1"),
              col(&NAX::TP_AMORTIZA, "Tipo de Amortización", "@s1"),
              col(&NAX::AMORTIZACION, "Amortización", "@n5"),
              col(&NAX::PLAZO, "Plazo", "@n5"),
              col(&NAX::VALOR, "Valor", "@n-13.2"),
              col(&NAX::CUOTA, "Cuota", "@n12"),
              col(&NAX::TIPO, "Tipo de Novedad", "@s1"),
              col(&NAX::NROCTROL, "Número", "@s12"),
              col(&NAX::ESTADO_APROB, "Estado de Aprobacion", "@s1")};
    case data::NoveltyType::Overtime:
      return {col(&NAX::CLASE, "Clase", "@s20", "Novedad"),
              class_description("Novedad"),
              col(&NAX::F1, "Fecha Novedad", "@d6."),
              col(&NAX::ANO, "Año", "@s4", "Periodo de Pago"),
              col(&NAX::MES, "Mes", "@s2", "Periodo de Pago"),
              col(&NAX::PERIODO, "Periodo", "@s2", "Periodo de Pago"),
              col(&NAX::HORAS, "Horas", "@n12.2"),
              col(&NAX::VALOR, "Valor", "@n-13.2"),
              col(&NAX::NROCTROL, "Número", "@s12"),
              col(&NAX::ESTADO_APROB, "Estado de Aprobacion", "@s1"),
              col(&NAX::TIPO, "Tipo de Novedad", "@s1")};
    // Any type without a case of its own gets these columns, so a new type needs a case above.
    default:  // Vacation
      return {col(&NAX::ANOVAC, "Año", "@n4"),
              col(&NAX::CNS, "Cns", "@n2"),
              col(&NAX::F1, "Salida", "@d6.", "Fechas Programadas"),
              col(&NAX::F2, "Regreso", "@d6.", "Fechas Programadas"),
              col(&NAX::F3, "Salida", "@d6.", "Fecha Real"),
              col(&NAX::F4, "Regreso", "@d6.", "Fecha Real"),
              col(&NAX::ANO, "Año", "@s4", "Periodo de Pago"),
              col(&NAX::MES, "Mes", "@s2", "Periodo de Pago"),
              col(&NAX::PERIODO, "Periodo", "@s2", "Periodo de Pago"),
              col(&NAX::DIASVAC, "Vacaciones", "@n3", "Dias"),
              col(&NAX::DIASPROG, "Programados", "@n3", "Dias"),
              col(&NAX::TIPO_VAC, "Tipo Vacacion", "@s7"),
              col(&NAX::TIPO, "Tipo de Novedad", "@s1"),
              col(&NAX::ESTADO_APROB, "Estado de Aprobacion", "@s1"),
              col(&NAX::NROCTROL, "Número", "@s12")};
  }
}

// QueryRowDescriptions: the employee's six codes and their descriptions, carried by the row.
std::vector<ui::BrowseColumn> detail_columns() {
  // Both helpers return closures that run later, once per row, against whatever EMP record is then
  // in the buffer. They capture the member pointer, dimension and capacity by value because this
  // function has returned by then.
  auto code = [](core::Text<20> data::EMP::*m) { return [m] { return (db::buf<data::EMP>().*m).str(); }; };
  auto desc = [](core::Text<20> data::EMP::*m, const char* dimension, std::size_t capacity) {
    return [m, dimension, capacity] { return description(db::buf<data::EMP>().*m, dimension, capacity); };
  };
  using data::EMP;
  // The order is a contract with the highlight handler: six codes in the order of Detail, then
  // their six descriptions in the same order. The handler finds them by position, not by name.
  return {ui::unseen("EMP:UBICACION", code(&EMP::UBICACION)),
          ui::unseen("EMP:CCOSTO", code(&EMP::CCOSTO)),
          ui::unseen("EMP:DPTO", code(&EMP::DPTO)),
          ui::unseen("EMP:AREA", code(&EMP::AREA)),
          ui::unseen("EMP:GRUPO", code(&EMP::GRUPO)),
          ui::unseen("EMP:SUBGRUPO", code(&EMP::SUBGRUPO)),
          ui::unseen("LOC:DESCRIP", desc(&EMP::UBICACION, "Ubicacion", 60)),
          ui::unseen("LOC:CCODESCRIPCION", desc(&EMP::CCOSTO, "Ccosto", 30)),
          ui::unseen("LOC:DPTDESCRIPCION", desc(&EMP::DPTO, "Depto", 30)),
          ui::unseen("LOC:AREDESCRIPCION", desc(&EMP::AREA, "Area", 30)),
          ui::unseen("LOC:GRUPO", desc(&EMP::GRUPO, "Grupo", 60)),
          ui::unseen("LOC:SUBGRUPO", desc(&EMP::SUBGRUPO, "SubGrupo", 60))};
}

// Builds and runs one browse from its member: columns first, then tabs and detail entries, then
// the filter and the row logic, and last the run itself.
void query_browse(const Member& m) {
  // What the query window chose, taken once as the browse opens.
  const std::string state = known_state(glo.ESTADO_NV.str());
  ui::BrowseWindow<NAX> b(std::string(glo.TITULO_NV.clip()));
  std::vector<ui::BrowseColumn> columns = employee_columns();
  // The loop keeps the returned vector alive until it ends, so its columns can be moved out of it.
  for (ui::BrowseColumn& c : own_columns(m.type)) columns.push_back(std::move(c));
  // Index of the first detail cell. For absences it is 2 + 8 = 10, so the codes are cells 10 to 15
  // and the descriptions 16 to 21; for vacations it is 2 + 15 = 17. It must be taken before the
  // unseen columns are added.
  const std::size_t shown = columns.size();
  for (ui::BrowseColumn& c : detail_columns()) columns.push_back(std::move(c));
  // Further unseen columns go after the detail ones, where they leave the positions counted from
  // shown unchanged.
  columns.push_back(ui::unseen("NAX:NUMERO", [] { return db::buf<NAX>().NUMERO.str(); }));
  // The other types already show CLASE among their own columns; vacations do not, so the row
  // carries it unseen.
  if (m.type == data::NoveltyType::Vacation) columns.push_back(ui::unseen("NAX:CLASE", [] { return db::buf<NAX>().CLASE.str(); }));
  b.list(std::move(columns));
  b.select_buttons();
  b.tab("Por Empleado", "NAXLLAVE", &NAX::EMPLEADO, "Empleado :", "@s12");
  b.tab("Por Tipo", "NAXLLAVE1", &NAX::TIPO, "Tipo de Novedad :", "@s1");
  ui::Window& w = b.window();
  // The entries start without values here; the highlight handler fills them. A prompt is named
  // after its code entry, as in "?EMP:AREA:Prompt".
  for (std::size_t i = 0; i < m.detail.size(); ++i) {
    const DetailRow& r = m.detail[i];
    w.prompt(std::string(r.code_control) + ":Prompt", r.label);
    w.entry(r.code_control, r.code_picture).set_read_only().set_beside();
    w.entry(r.description_control, r.description_picture).set_read_only().set_beside();
  }
  // The value of the type enumerator is its letter, so absences give NAX.TIPO IN ('A', 'a'),
  // followed by the state's condition when there is one.
  b.filter(query_condition(static_cast<char>(m.type), state, m.form));
  b.self_service("NAX");
  // The closures own copies of the member and the state. The window is captured by reference
  // instead; it belongs to b, which lives until run returns.
  const Member member = m;
  b.setup([&w, state, member, shown](ui::Browse<NAX>& browse) {
    // The name column and the twelve detail columns read the EMP buffer, so every member needs
    // this join.
    browse.join<data::EMP>({{"EMPLEADO", "EMPLEADO"}});
    if (member.classes) browse.join<data::CLX>({{"TIPO", "TIPO"}, {"CLASE", "CLASE"}});
    browse.set_row_test([state, member] {
      // Repeats in memory the state test that the filter makes in SQL; both take the same state
      // and form, so they agree on each row.
      if (!state_row_test(state, db::buf<NAX>(), member.form)) return false;
      // For a member without the flag the first operand is already true and the check is not
      // called.
      return !member.row_self_service || frame::SelfServiceRowCheck(db::buf<NAX>().EMPLEADO.str());
    });
    // The detail area shows what the highlighted row carries.
    browse.set_on_highlight([&w, member, shown] {
      const ui::Control& list = w["?Browse:1"];
      const int s = list.selection();
      const auto& rows = list.rows();
      // The selection counts from 1. With an empty list or a selection outside it, have is false
      // and all twelve entries are set to empty text, so no earlier employee's details stay on the
      // window.
      const bool have = s >= 1 && s <= static_cast<int>(rows.size());
      for (int i = 0; i < kDetailCount; ++i) {
        const auto cell = [&](std::size_t k) {
          return have ? rows[static_cast<std::size_t>(s) - 1].cells.at(k).value : std::string();
        };
        // For absences and i = 2 (kDpto) the code comes from cell 10 + 2 = 12 and its description
        // from cell 10 + 6 + 2 = 18.
        w[member.detail[static_cast<std::size_t>(i)].code_control].set_value(cell(shown + static_cast<std::size_t>(i)));
        w[member.detail[static_cast<std::size_t>(i)].description_control].set_value(
            cell(shown + kDetailCount + static_cast<std::size_t>(i)));
      }
    });
  });
  b.run<frame::WindowFrame>(m.procedure);
}

const std::vector<DetailRow> kAbsenceDetail =
    detail_rows("Ubicacion :", "Centro de Costo :", "@s6", "Departamento :", "Subgrupo :");

}  // namespace
}  // namespace queries

namespace renu {
using queries::Member;
using queries::StateForm;

// The only query that sets the self-service check per row, on top of the browse's own self_service
// call.
void SLCNAXAPE() {
  queries::query_browse({"RENU:SLCNAXAPE", data::NoveltyType::Absence, StateForm::Full, true, true, queries::kAbsenceDetail});
}
void SLCNAXINE() {
  queries::query_browse({"RENU:SLCNAXINE", data::NoveltyType::SickLeave, StateForm::Full, false, true,
                         queries::detail_rows("Ubicación :", "Centro de Costos :", "@s6", "Departamento :", "Subgrupo :")});
}
// Loans show the cost centre code with "@s16", where the other queries use "@s6".
void SLCNAXMSP() {
  queries::query_browse({"RENU:SLCNAXMSP", data::NoveltyType::Loan, StateForm::Full, false, true,
                         queries::detail_rows("Ubicación :", "Centro de Costo :", "@s16", "Departamento :", "Sugrupo :")});
}
// With the text form the state rests on NROCTROL and ESTADO_APROB alone: a row with a control
// number but no F_CTROL date counts as generated here, and would not in the full form.
void SLCNAXNVN() {
  queries::query_browse({"RENU:SLCNAXNVN", data::NoveltyType::Overtime, StateForm::Text, false, true,
                         queries::detail_rows("Ubicación :", "Centro de Costo :", "@s6", "Departamento:", "Subgrupo :")});
}
// The one member without class columns, so CLX is not joined.
void SLCNAXVAC() {
  queries::query_browse({"RENU:SLCNAXVAC", data::NoveltyType::Vacation, StateForm::Text, false, false,
                         queries::detail_rows("Ubicación :", "Centro de Costo :", "@s6", "Departamento :", "Subgrupo :")});
}

}  // namespace renu
