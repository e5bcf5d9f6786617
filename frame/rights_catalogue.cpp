/*
 * Holds a fixed table of the module's windows and reports with the controls listed for each, and
 * looks up rows in it. The lookups build on each other: rights_name calls rights_for, which scans
 * rights_catalogue from the top. Nothing changes the table once it is built, so callers may keep
 * references and pointers into it for as long as the process runs normally, and lookups from
 * several threads need no lock.
 */
#include "frame/rights_catalogue.h"

namespace frame {

// The table is a function-local static: the first call builds it, and the language makes that safe
// when several threads arrive together. Later calls return the same vector. It has to stay const,
// because rights_for hands out addresses of its elements, and adding a row at run time could move
// them all and leave those pointers dangling.
const std::vector<RightsEntry>& rights_catalogue() {
  using Kind = RightsEntry::Kind;
  // Rows are filled by position, and three of the five values are strings, so a swapped pair would
  // still compile. In every row the first string is the fourth in upper case, as in RENU:FRMGRE
  // and Renu:FrmGRE. The KOVI numbers rise but have gaps, so they are no index: KOVI003 is the
  // second row. Control names repeat between rows, ?Button4 for one, and mean something only
  // together with their row. An empty list is valid, as RENU:FRMNAX and RENU:RPTNAX show.
  static const std::vector<RightsEntry> k = {
    {"KOVIM:TREEAPP", "KOVI001", Kind::Window, "Kovim:TreeApp", {"?loc:find", "?Button7", "?Button3", "?Button8", "?Button4"}},
    {"RENU:AUTORIZ", "KOVI003", Kind::QuickWindow, "Renu:Autoriz", {"?Loc:Usuario", "?Button4", "?Cancel", "?Button5", "?Aceptar"}},
    {"RENU:MENUAUT", "KOVI004", Kind::Window, "Renu:MenuAut", {"?Button2", "?Button3", "?Close"}},
    {"RENU:NEGACION", "KOVI005", Kind::QuickWindow, "Renu:Negacion", {"?Loc:Usuario", "?Button5", "?Aceptar", "?Button6", "?Ayuda", "?Close"}},
    {"RENU:BRWNAXEST", "KOVI006", Kind::QuickWindow, "Renu:BrwNAXEst", {"?Select:2", "?Insert:3", "?Change:3", "?Delete:3", "?Button7", "?NAX:EMPLEADO", "?NAX:TIPO", "?Close", "?Help"}},
    {"RENU:FRMNAXEST", "KOVI007", Kind::QuickWindow, "Renu:FrmNAXEst", {"?CallLookup", "?CallLookup:2", "?Button4:3", "?CallLookup:3", "?Button11", "?Button9", "?Button10", "?OK", "?Cancel", "?Help"}},
    {"RENU:FRMCLX", "KOVI008", Kind::QuickWindow, "Renu:FrmCLX", {"?CLX:CLASE", "?Button4", "?CLX:DESCRIPCION", "?OK", "?Cancel", "?Help"}},
    {"RENU:BRWCLX", "KOVI009", Kind::QuickWindow, "Renu:BrwCLX", {"?Select:2", "?Insert:3", "?Change:3", "?Delete:3", "?CLX:TIPO", "?Close", "?Help"}},
    {"RENU:SLCINEN", "KOVI010", Kind::QuickWindow, "Renu:SlcINeN", {"?Select:2", "?Close", "?Help"}},
    {"RENU:BRWNAX", "KOVI011", Kind::QuickWindow, "Renu:BrwNAX", {"?Select:2", "?Insert:3", "?Change:3", "?Delete:3", "?NAX:EMPLEADO", "?NAX:TIPO", "?Close", "?Help", "?Button7"}},
    {"RENU:FRMNAX", "KOVI012", Kind::QuickWindow, "Renu:FrmNAX", {}},
    {"RENU:FRMGRE", "KOVI013", Kind::QuickWindow, "Renu:FrmGRE", {"?GRE:GRUPO_ENF", "?GRE:DESCRIPCION", "?OK", "?Cancel", "?Help"}},
    {"RENU:BRWGRE", "KOVI014", Kind::QuickWindow, "Renu:BrwGRE", {"?Select:2", "?GRE:GRUPO_ENF", "?Insert", "?Change", "?Delete", "?Close", "?Help"}},
    {"RENU:FRMENF", "KOVI015", Kind::QuickWindow, "Renu:FrmENF", {"?ENF:COD_ENF", "?ENF:DESCRIPCION", "?CallLookup", "?ENF:GRUPO_ENF", "?OK", "?Cancel", "?Help"}},
    {"RENU:BRWENF", "KOVI016", Kind::QuickWindow, "Renu:BrwENF", {"?Select:2", "?Insert:3", "?Change:3", "?Delete:3", "?ENF:COD_ENF", "?ENF:GRUPO_ENF", "?Close", "?Help"}},
    {"RENU:IMPNAX", "KOVI018", Kind::Window, "Renu:impNAX", {"?glo:archivo", "?LookupFile", "?Button3", "?Close"}},
    {"RENU:MENUNAX", "KOVI019", Kind::Window, "Renu:MenuNAX", {"?glo:f_d", "?Button9", "?glo:f_h", "?Button10", "?glo:envio_", "?CallLookup", "?Button5", "?Button7", "?Button6", "?Close"}},
    {"RENU:SLCNAXFEC", "KOVI020", Kind::QuickWindow, "Renu:SlcNAXFec", {"?Select:2", "?NAX:EMPLEADO", "?Close", "?Help"}},
    {"RENU:EXTRANAX", "KOVI021", Kind::Window, "Renu:ExtraNAX", {"?Button4", "?Close"}},
    {"RENU:FRMQCL", "KOVI022", Kind::Window, "Renu:FrmQCL", {"?QCL:DESDE", "?Button3", "?QCL:HASTA", "?Button4", "?Button2", "?Cancel"}},
    {"RENU:WINCLANAX", "KOVI023", Kind::Window, "Renu:WinClaNAX", {"?Button2", "?Button3", "?Cancel"}},
    {"RENU:RPTNAX", "KOVI025", Kind::Report, "Renu:RptNAX", {}},
    {"RENU:SLCNAX", "KOVI026", Kind::QuickWindow, "Renu:SlcNAX", {"?Select:2", "?Close", "?Help"}},
    {"RENU:FRMQCLVAC", "KOVI027", Kind::Window, "Renu:FrmQCLVac", {"?LOC:TIPO_NOM", "?LOC:CLASE_NOM", "?CallLookup", "?QCL:DESDE", "?Button3", "?QCL:HASTA", "?Button4", "?loc:f_desde", "?loc:f_hasta", "?Button2", "?Cancel"}},
    {"RENU:WINCLAINF", "KOVI028", Kind::Window, "Renu:WinClainf", {"?GLO:ANO", "?glo:f_d", "?glo:f_h", "?Button5", "?Button4", "?Button2", "?Button3", "?Cancel"}},
    {"RENU:RPTVACPRO", "KOVI030", Kind::Report, "Renu:RptVacPro", {"?Progress:Cancel"}},
    {"RENU:RPTVACV", "KOVI031", Kind::Report, "Renu:RptVacV", {"?Progress:Cancel"}},
    {"RENU:SLCNAXAPE", "KOVI032", Kind::QuickWindow, "Renu:SlcNAXApe", {"?Select:2", "?NAX:EMPLEADO", "?NAX:TIPO", "?Close", "?Help"}},
    {"RENU:WINCONNAX", "KOVI033", Kind::Window, "Renu:WinConNAX", {"?Button5", "?Button7", "?Button6", "?Button8", "?Button8:2", "?Close"}},
    {"RENU:SLCNAXINE", "KOVI034", Kind::QuickWindow, "Renu:SlcNAXIne", {"?Select:2", "?NAX:EMPLEADO", "?NAX:TIPO", "?Close", "?Help"}},
    {"RENU:SLCNAXMSP", "KOVI035", Kind::QuickWindow, "Renu:SlcNAXMsp", {"?Select:2", "?NAX:EMPLEADO", "?NAX:TIPO", "?Close", "?Help"}},
    {"RENU:SLCNAXNVN", "KOVI036", Kind::QuickWindow, "Renu:SlcNAXNVN", {"?Select:2", "?NAX:EMPLEADO", "?NAX:TIPO", "?Close", "?Help"}},
    {"RENU:SLCNAXVAC", "KOVI037", Kind::QuickWindow, "Renu:SlcNAXVac", {"?Select:2", "?NAX:EMPLEADO", "?NAX:TIPO", "?Close", "?Help"}},
    {"RENU:WINCONVAC", "KOVI038", Kind::Window, "Renu:WinConVAC", {"?glo:f_d", "?Button9", "?glo:f_h", "?Button10", "?Button5", "?Button7", "?Button11", "?Button6", "?Button8", "?Close"}},
    {"RENU:SLCNAXMAES", "KOVI039", Kind::QuickWindow, "Renu:SlcNAXMAES", {"?glo:envio_", "?CallLookup:3", "?NAX:EMPLEADO", "?Button7", "?Button8", "?Liquidar", "?Close", "?Help"}},
    {"RENU:WINGENMAEST", "KOVI041", Kind::Window, "Renu:WinGenMAEST", {"?CallLookup", "?GLO:ANO", "?GLO:MES", "?GLO:PRD", "?CallLookup:2", "?GLO:TIPO_NOM", "?GLO:CLASE_NOM", "?Close", "?Button4"}},
    {"RENU:RPTNAXAPE", "KOVI042", Kind::Report, "Renu:RptNAXApe", {"?Progress:Cancel"}},
    {"RENU:WININFNAX", "KOVI043", Kind::Window, "Renu:WinInfNAX", {"?glo:f_h", "?Button10", "?glo:f_d", "?Button9", "?Button5", "?Button7", "?Button6", "?Button8", "?Button8:2", "?Close"}},
    {"RENU:RPTNAXHEXT", "KOVI044", Kind::Report, "Renu:RptNAXHExt", {"?Progress:Cancel"}},
    {"RENU:RPTNAXINE", "KOVI045", Kind::Report, "Renu:RptNAXIne", {"?Progress:Cancel"}},
    {"RENU:RPTNAXMSP", "KOVI046", Kind::Report, "Renu:RptNAXMsp", {"?Progress:Cancel"}},
    {"RENU:WINCLANAXVAC", "KOVI047", Kind::Window, "Renu:WinClaNAXVac", {"?Button2", "?Button3", "?Cancel"}},
    {"RENU:RPTNAXVAC", "KOVI048", Kind::Report, "Renu:RptNAXVac", {"?Progress:Cancel"}},
    {"RENU:WINMEMO", "KOVI049", Kind::Window, "Renu:WinMemo", {"?GLO:ANO", "?glo:f_d", "?Button4", "?glo:f_h", "?Button5", "?GLO:E_D", "?CallLookup", "?Glo:e_Hasta", "?CallLookup:2", "?Close"}},
    {"RENU:MEMOVAC", "KOVI050", Kind::Report, "Renu:memovac", {"?Progress:Cancel"}},
    {"RENU:SLCNAXAUTOR", "KOVI051", Kind::QuickWindow, "Renu:SlcNAXAutor", {"?NAX:EMPLEADO", "?Button7", "?Button8", "?Liquidar", "?Close", "?Help"}},
    {"RENU:WINMNUAUT", "KOVI052", Kind::Window, "Renu:WinMnuAut", {"?Button5", "?CallLookup", "?GLO:ANO", "?GLO:MES", "?GLO:PRD", "?CallLookup:2", "?GLO:TIPO_NOM", "?GLO:CLASE_NOM", "?Close", "?Button4"}},
    {"KOIV:WINEXPNAX", "KOVI053", Kind::Window, "Koiv:WinExpNAX", {"?glo:f_d", "?Button3", "?glo:f_h", "?Button4", "?glo:archivo", "?LookupFile", "?Ok", "?Close"}},
    {"KOIV:WINIMPNAX", "KOVI054", Kind::Window, "Koiv:WinImpNAX", {"?glo:f_d", "?Button3", "?glo:f_h", "?Button4", "?glo:archivo", "?LookupFile", "?Ok", "?Close"}},
    {"RENU:BRWCLXV", "KOVI055", Kind::QuickWindow, "Renu:BrwCLXV", {"?Select:2", "?CLX:TIPO", "?Close", "?Help"}},
    {"RENU:WINPROGVAC", "KOVI056", Kind::Window, "Renu:winprogvac", {"?GLO:ANO", "?Button4", "?Calendar", "?glo:f_d", "?Button9", "?GLO:TIPOVAC", "?GLO:CLASEVAC", "?CallLookup", "?loc:conceptovac", "?CallLookup:2", "?Button3", "?Close"}},
    {"RENU:PROGVAC", "KOVI057", Kind::Window, "Renu:progvac", {"?EvoExportar", "?Calendar", "?Calendar:2", "?LOC:FIND", "?Button4", "?Button3", "?Button7", "?Close"}},
    {"REUN:FRMPROGVAC", "KOVI058", Kind::Window, "Reun:frmprogVAC", {"?CallLookup", "?loc:conceptovac", "?glo:fechasal", "?Button4", "?glo:diasvac", "?Calendar", "?GLO:ANONAX", "?GLO:MESNAX", "?GLO:PRDNAX", "?Button5", "?OK", "?Close"}},
    {"KOVI:WINCLA", "KOVI061", Kind::Window, "Kovi:WinCla", {"?Button2", "?Button3", "?Cancel"}},
  };
  // Returned by reference, so a caller that stores the result in a plain vector copies all 54
  // rows.
  return k;
}

// Finds a row by exact, case-sensitive comparison with its procedure field. Nothing is clipped or
// upper-cased first, so Renu:FrmGRE and RENU:FRMGRE are different keys and a trailing blank makes
// a name unknown. The view is read only during the call, so it may refer to a temporary string.
const RightsEntry* rights_for(std::string_view procedure) {
  // The reference in the loop matters: with a copy of each row, the address returned would point
  // at a local that is gone after the return. The scan stops at the first match, so if two rows
  // shared a procedure the later one would never be found.
  for (const auto& e : rights_catalogue())
    if (procedure == e.procedure) return &e;
  // Reached after all rows were compared, also for an empty name, since no row holds an empty
  // string outside its control list. Callers have to test for null before using the row.
  return nullptr;
}

// Gives the name by value, so the caller owns its string and has no null to test. An unknown
// procedure gives an empty string, which no row uses as a name, so empty reliably means that no
// row was found.
std::string rights_name(std::string_view procedure) {
  const RightsEntry* e = rights_for(procedure);
  // The test must come first, since reading the field through a null row would be undefined.
  return e ? e->rights_name : std::string();
}

}  // namespace frame
