// KOIV:WINEXPNAX's run: the novelties created in a range of dates, one interchange line each.
#include <cstdio>
#include <memory>
#include <vector>

#include "authorization/interchange/nax_line.h"
#include "authorization/interchange/runs.h"
#include "data/globals.h"
#include "data/nax.h"
#include "data/support.h"
#include "novelties/message_file.h"
#include "platform/core/date.h"
#include "platform/db/session.h"
#include "platform/db/sqltext.h"
#include "suite/sqlsupport/davu.h"
#include "platform/textfile/textfile.h"
#include "platform/ui/dialogs.h"

namespace interchange {

namespace {

constexpr long kRowsPerYield = 500;

// The creation date as the three text columns hold it: yyyymmdd.
std::string date_digits(core::Date d) {
  const core::Ymd v = core::ymd(d);
  char buf[16];
  std::snprintf(buf, sizeof buf, "%04d%02d%02d", v.year, v.month, v.day);
  return buf;
}

// " NAX.ANO_GENERA || NAX.MES_GENERA || NAX.DIA_GENERA <= '20240131' AND  NAX.ANO_GENERA ... >= ..."
std::string creation_range(const ExportRequest& r) {
  const std::string op = glo.DRIVERPEGAR.clip();
  const std::string joined = " NAX.ANO_GENERA " + op + " NAX.MES_GENERA " + op + " NAX.DIA_GENERA ";
  return joined + "<= " + FNSQLFMT(date_digits(r.to)) + " AND " + joined + ">= " + FNSQLFMT(date_digits(r.from));
}

void refused_statement() { ui::Dialogs::message(db::last_error().file_error); }

void write_error(const std::string& text, int code) {
  ui::Dialogs::message("Error " + std::string(core::clip(text)) + "  " + std::to_string(code));
}

}  // namespace

ExportOutcome export_novelties(const ExportRequest& request, const RunHooks& hooks) {
  ExportOutcome out;
  textfile::LineFile file;
  // A missing file is created in either mode: the lines then have somewhere to go.
  if (!file.open(request.path, request.recreate ? textfile::LineFile::Mode::Create
                                                : textfile::LineFile::Mode::Append)) {
    write_error(file.error(), file.error_code());
    ui::Dialogs::message("Proceso No Realizado", kExportCaption, ui::Icon::Question);
    return out;
  }

  double total = 0;
  auto& count = db::access<data::WDUM>();
  if (count.sql(db::SqlText(" SELECT COUNT(*) FROM NAX WHERE " + creation_range(request))) != 0)
    refused_statement();
  else if (count.next() == 0)
    total = count.buffer().CUENTA;

  auto& nax = db::access<data::NAX>();
  // The loop reads nothing else from the database: the rows come one by one.
  if (nax.sql(db::SqlText(" SELECT * FROM NAX WHERE " + creation_range(request)), db::Reading::RowByRow) != 0)
    refused_statement();
  std::string line, why;
  bool failed = false;
  std::vector<LineCut> cuts;
  std::unique_ptr<novelties::MessageFile> log;  // started by the first text that did not fit
  while (nax.next() == 0) {
    ++out.rows_read;
    if (hooks.progress) hooks.progress(total > 0 ? static_cast<double>(out.rows_read) * 100.0 / total : 0.0);
    cuts.clear();
    const bool written = write_nax_line(nax.buffer(), line, &why, &cuts);
    for (const LineCut& c : cuts) {
      if (!log) {
        log = std::make_unique<novelties::MessageFile>(kHeadingExport);
        log->CreateMessageFile();
      }
      ++out.cut;
      novelties::add_message_line(" Novedad " + nax.buffer().NUMERO.clip() + ": el campo " + c.field +
                                  " no cabe en la línea y se cortó (\"" + c.value + "\")");
    }
    if (!written) {
      write_error("Novedad " + nax.buffer().NUMERO.clip() + ": " + why, 0);
    } else if (!file.write_line(line)) {
      // The file takes no more (a full disk): what it holds may end in a cut line, so the run
      // stops here and does not claim the export.
      write_error(file.error(), file.error_code());
      failed = true;
      break;
    } else {
      ++out.lines_written;
    }
    if (hooks.yield && out.rows_read % kRowsPerYield == 0) hooks.yield();
  }
  // The lines kept in the buffer reach the file only here; if they do not, the file is incomplete
  // and the run says so.
  if (!file.close() && !failed) {
    write_error(file.error(), file.error_code());
    failed = true;
  }
  if (failed) out.lines_written = 0;
  if (hooks.progress) hooks.progress(0);
  if (log) log->ShowMessageFile();
  // A line with a cut text does not carry its novelty as it is: the export is not claimed.
  if (out.lines_written > 0 && out.cut == 0)
    ui::Dialogs::message("Proceso Realizado", kExportCaption, ui::Icon::Information);
  else
    ui::Dialogs::message("Proceso No Realizado", kExportCaption, ui::Icon::Question);
  return out;
}

}  // namespace interchange
