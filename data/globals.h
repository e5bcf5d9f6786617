#pragma once
// The process-wide globals: the module's and the data library's (glo) and the security
// framework's (pux). They are shared by all procedure threads; the module lock keeps C++ free of
// data races, but two windows on two threads can still overwrite each other's values, as the
// procedures that use them expect.
#include <cstdint>

#include "platform/core/date.h"
#include "platform/core/text.h"
#include "platform/core/types.h"
#include "data/classification.h"

namespace data {

struct Glo {
  // Back end, set outside the module before the tree runs.
  core::Text<10> FORMATFECHA = "@D12";  // date picture of SQL text
  core::Text<10> DRIVERPEGAR = "||";    // text concatenation operator
  // Module code under which consecutives are drawn.
  core::Text<8> MODULO = "KOVI";
  // Self-service restriction left by the SQL support library.
  core::Text<10040> FILTRO_SELF;
  // Employee display name and structure helpers.
  core::Text<160> NMBEMP;
  core::Text<20> INDICE;
  core::Text<20> CIAUSR;
  // Output file name of the reports, and the administration program's command line.
  core::Text<80> ARCHIVORPT;
  core::Text<300> COMANDOQEBIT;
  // User and company named in the heading of the message file, set outside the module.
  core::Text<30> USUARIO;
  core::Text<100> EMPRESA;
  // Full path of the message file last handed to its associated program.
  core::Text<255> ARCHIVOLOG;
  // Payroll period found by KOVI:CALCPRD when it answers in globals: year, month, period.
  core::Text<4> ANONAX;
  core::Text<2> MESNAX;
  core::Text<2> PRDNAX;
  // Set by the host before the tree runs: the option string (character 1 "S": the suite's own
  // caption; character 90 "S": no administration branch), and the administration parameters.
  core::Text<100> BOTON;
  core::Text<64> PASSWORD;
  core::Text<20> GRUPO;
  core::Text<20> COMPANIA;
  // Employee and date range handed to a called window (the earlier-incapacities lookup, the
  // interchange windows, the operations menu).
  core::Text<20> EMPLEADO;
  core::Date F_D;
  core::Date F_H;

  // ---- Reports ------------------------------------------------------------------------------
  // Novelty type chosen for a report or process ("T": every type).
  core::VarText<2> TIPO_NV;
  // Today's date and the clock at the start of a report (page header).
  core::Date FECHA;
  core::Time HORA;
  // Classification queue of the choosers, and the filter and ORDER BY list built from it.
  ClassificationQueue QCL;
  core::VarText<10040> FILTRADO;
  core::VarText<10040> ORDEN;
  // Break values of a classified report, set per row by the break key: the printed key (values
  // joined), the field names, the descriptions, and the key the report layer compares (the same
  // values with a separator between them, so that two different groups never look alike).
  core::VarText<256> RPMTO;
  core::VarText<256> CAMRPMTO;
  core::VarText<256> DESCPMTO;
  std::string RPMTO_GRUPO;
  // Company classification: its name, whether the company structure is active, and the range of
  // companies the chooser presets; the company code of per-company values during a break.
  core::VarText<21> TRCINDICECIA;
  core::Byte ACTIVAEMPRESTRUC = 0;
  core::VarText<21> CIA_TRC_D;
  core::VarText<21> CIA_TRC_H;
  core::VarText<21> CIA_TRC;
  // The registration form's hand-over: the employee's payroll type and class, the class
  // description (also the class text of a report's printed row), and the start of the earlier
  // incapacity an extension continues.
  core::Text<4> TIPO_NOM;
  core::Text<4> CLASE_NOM;
  core::Text<30> DSCNMN;
  core::Date F_ANT;
  // Shared with the libraries the registration form calls by name: the folder of the libraries
  // (set outside the module), the table whose buffer holds the novelty, and the answer of a
  // novelty policy (1 on the way in; 0 on the way out refuses the save). STRING99 is also the
  // reports' page-header subtitle: the break field list cut to 20 characters, or the state title
  // of the authorization reports.
  core::Text<255> PATHDLL;
  core::Text<99> STRING99;
  std::int32_t NUMERO = 0;
  // The short-line import: the file (the same global names the interchange file), "1" to delete
  // every novelty first, 1 to check each line's employee, class and catalog row.
  core::Text<50> ARCHIVO;
  core::Text<1> BORRA;
  core::Byte VALIDA = 0;
  // Progress in percent of the long processes (suite global).
  core::Long TREG = 0;
  // Decision hand-over of the approval and denial windows and the batch approval: the decision
  // code ("1" approve, "2" deny) and the decision date, 0 at process start. The date is the one
  // value that every decision window edits, so each opens with the date used last.
  core::Text<20> TIPORSP;
  core::Date FCHRSP;
  // Key of the novelty handed to the generation and to the batch approval's approval step:
  // employee (the data library's GLO:E_D), type, the whole class (as wide as NAX:CLASE, so that a
  // class of more than four characters still finds its novelty), first date, number.
  core::Text<20> E_D;
  core::Text<1> TIPONAX;
  core::Text<20> CLASENAX;
  core::Date F1NAX;
  core::Text<40> NUMERONAX;
  // Payroll batch under which the generation writes overtime lines.
  core::Text<2> ENVIO_;
  // Selection of the generation and the batch approval: the type letter is TIPO_NV above; the
  // payroll period of the vacations (payroll type and class are TIPO_NOM and CLASE_NOM above).
  core::Text<4> ANO;
  core::Text<2> MES;
  core::Text<2> PRD;
  // The state line of the generation and batch-approval windows.
  core::Text<30> ACCION;

  // ---- Vacation programme ---------------------------------------------------------------------
  // Set by the programme's parameter window and read by the grid and its period form: 1 to
  // restrict the employees by FILTRADO, 1 to read only periods whose programmed exit is today or
  // earlier, the novelty type and class of programmed vacations, the payroll concept of vacations.
  core::Byte PORCLA = 0;
  core::Byte FECHAPROG = 0;
  core::Text<1> TIPOVAC;
  core::Text<4> CLASEVAC;
  core::Text<4> CONCEPTOVAC;
  // Answer of the accrued-days calculation (0 when it cannot be computed; may be negative).
  core::Real DIAS_VR = 0;
  // Hand-over of a clicked week to the period form: its first day and the days available.
  core::Date FECHASAL;
  core::Long DIASVAC = 0;

  // ---- Queries and reports of novelties and vacations -----------------------------------------
  // State selector: "1" generated, "2" not generated, "3" approved, "4" undecided, "5" denied;
  // and the title a query browse shows.
  core::Text<1> ESTADO_NV;
  core::Text<40> TITULO_NV;
  // Vacation reports: the report kind, 1 = a new page after each classification group, the
  // printed employee name of the current row.
  core::Text<30> INF;
  core::Byte SALTO = 0;
  core::Text<60> APENMB;
  // Last employee code of a range (a whole code), and the date range of the vacation queries.
  core::Text<20> E_HASTA;
  core::Date F_I;
  core::Date F_F;
};

struct SelfServiceGroup {
  core::Text<20> TABLA;  // first field: a table name, or an employee code for a row check
  core::Text<20> C2;
  core::Text<20> C3;
  void clear() { *this = SelfServiceGroup{}; }
};

struct Pux {
  SelfServiceGroup SELFSV;
  core::Text<30> USUARIO;
  core::Text<20> GRUPO;
  // Session of the logged-in user, set at login and by the host.
  core::Text<20> APLICACION;  // application code under which rights are kept
  core::Text<20> COMPANIA;
  core::Text<1> PASO;         // step flag handed on to the administration program
  core::Text<1> OCULTAARBOL;  // "1": the tree hides itself after starting a procedure
  core::Text<20> CNFOPCION;   // version shown in the caption of the rights dialog
  // Rights name of the procedure that checked its access last (any thread).
  core::Text<40> PROCESO;
  // The four rights bytes left by the last access check (any thread).
  core::Byte A_ADI = 0;
  core::Byte A_MOD = 0;
  core::Byte A_BOR = 0;
  core::Byte A_VERONLY = 0;
  // Output device of a report, chosen in the output-device dialog.
  core::Text<9> DESTINO;        // "Disco", "Archivo", "MetaFile", "Email", or the printer
  core::Text<60> TMPFILE;       // base path of every output file
  core::VarText<31> GENPRINT;   // printer device for "Disco"
  core::Text<30> SAVPRINTER;    // the printer device in use before "Disco" redirected it
  std::int16_t NCOPIAS = 1;
  core::VarText<256> LOGO;      // logo image file
  core::Byte SLCFONT = 0;       // non-zero: every report control takes the font below
  core::Text<20> TYPEFACE;
  std::int32_t FONTSIZE = 0;
  std::int32_t FONTCOLOR = 0;   // 0xBBGGRR
  std::int32_t FONTSTYLE = 0;   // weight (400 normal, 700 bold) plus 0x1000 italic, 0x2000 underline
  core::Byte LANDSCAPE = 0;
};

Glo& glo_instance();
Pux& pux_instance();

}  // namespace data

// glo.X and pux.X, as the procedures name them.
inline data::Glo& glo = data::glo_instance();
inline data::Pux& pux = data::pux_instance();
