#pragma once
// The SQL support library of the suite: value formatting for SQL, user variables and per-concept
// parameters, the self-service restriction, consecutives, the current salary row, structure
// dimensions and the descriptions of their codes, and the part-time factor. Every call works on the
// calling thread's database session and record buffers.
#include <cstdint>
#include <string>
#include <string_view>

#include "platform/core/date.h"

namespace davu {
// Start and stop with the other sibling libraries; the host's two managers are passed on unchanged.
void INIT(void* error_manager, void* settings_manager);
void KILL();
bool initialized();
}  // namespace davu

// A value as an SQL literal: the text without trailing blanks between single quotes, each quote
// doubled. A blank value gives ''. Numbers are passed as their text.
std::string FNSQLFMT(std::string_view value);

namespace davu {
// A date as a condition compares it with a stored date column: the FNSQLFMT literal of the date
// in GLO:FORMATFECHA ('20270103'), and no date (day 0 or before) as the stored 0 ('0'). Both back
// ends take the quoted digits as a number against the INTEGER column, so the same text runs on
// SQLite and PostgreSQL. Every condition that holds a date writes it through here.
std::string sql_date(core::Date d);
// The same in a picture the caller read itself (a statement whose picture comes from a variable
// when GLO:FORMATFECHA is blank).
std::string sql_date(core::Date d, std::string_view picture);
}  // namespace davu

// The text value of user variable `id` (table VSV); `def` when it is not defined. With flag 1 a
// missing variable is recorded with its description, type and default, so that it shows in the
// variables table for the user to set.
std::string LEERVSV(std::string_view id, std::uint8_t flag, std::string_view description,
                    std::string_view type, std::string_view def, std::string_view = {}, std::string_view = {});

// The text value of the per-concept payroll parameter `variable` of `payroll_concept` (table VCP);
// blank when it is not defined.
std::string VARCPTGEN(std::string_view payroll_concept, std::string_view, std::string_view, std::string_view variable,
                      std::uint8_t = 0);

// Self-service check for the current user (PUX:USUARIO), over the rules of selfservice.h. Reads
// the first field of PUX:SELFSV.
// - Modes (0, 1) and (0, 0): the field holds an employee code; returns 0 when the user may not see
//   that employee. GLO:FILTRO_SELF is not touched.
// - Any other modes ((0, 9) for a browse view, (9, 9) for a statement): the field holds a table
//   name; returns 0 when the user is restricted on that table and leaves the rule's SQL condition
//   in GLO:FILTRO_SELF (blank when the user is not restricted, or restricted by a blank rule).
std::uint8_t O_VERSELFSV(std::uint8_t mode1, std::uint8_t mode2);

// Blank when `name` is no structure dimension; else the dimension name, with its DTR row left in
// the DTR buffer.
std::string VERDTR(std::string_view name, std::uint8_t = 0);

// Description of a structure code: 1 = it is in DTS:DESCRIPCION, 2 = in DTX:DESCRIPCION (the
// record is cleared, and the description blank, when the code is not found).
int O_TRAEDST_DTX(std::string_view entity, std::string_view code, std::string_view dimension);

// Loads the current salary row of the employee in the EMP buffer into the HSL buffer; 0 = done.
int O_CNSHSL();

// Advances the consecutive of the module code in GLO:MODULO and leaves its CNS row in the CNS
// buffer. Safe against draws on other threads and other processes. Returns 0 when done; else the
// error status holds the driver's message and the CNS buffer is unchanged.
int OGENCNS();

namespace davu {
// The draw of OGENCNS under a code given by the caller (GLO:MODULO is neither read nor changed).
// The first draw of a code creates its row and gives 1. Inside a transaction the draw is undone
// with it.
int draw_consecutive(std::string_view module_code);
}  // namespace davu

// `text` with every occurrence of `from` replaced by `to`.
std::string OCHGCAMPO(std::string_view text, std::string_view from, std::string_view to);

// Called by the classification choosers after they build their filter; answers the length of the
// back end's concatenation operator.
std::int32_t ODRIVERPEGAR(std::string_view);

// Part-time factor of the employee in the EMP buffer: the employee's hours per payroll period over
// a full period's hours (user variables "Davu:HorasDia", default 8, and "Davu:DiasPeriodo",
// default 30). 1 for a marker other than "P" or no part-time hours.
double O_FACTOR(std::string_view ind_parcial);
