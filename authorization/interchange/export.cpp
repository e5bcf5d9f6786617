// KOIV:WINEXPNAX's run: the novelties created in a range of dates, one interchange line each.
#include <cstdio>
#include <optional>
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

runtime::Notice refused_statement() { return {db::last_error().file_error}; }

runtime::Notice write_error(const std::string& text, int code) {
  return {"Error " + std::string(core::clip(text)) + "  " + std::to_string(code)};
}

runtime::Notice summary(bool done) {
  return {done ? "Proceso Realizado" : "Proceso No Realizado", kExportCaption,
          done ? runtime::Icon::Information : runtime::Icon::Question};
}

}  // namespace

ExportOutcome export_novelties(const ExportRequest& request, const RunHooks& hooks) {
  ExportOutcome out;
  textfile::LineFile file;
  // A missing file is created in either mode: the lines then have somewhere to go.
  if (!file.open(request.path, request.recreate ? textfile::LineFile::Mode::Create
                                                : textfile::LineFile::Mode::Append)) {
    hooks.say(write_error(file.error(), file.error_code()));
    out.summary = summary(false);
    return out;
  }

  double total = 0;
  auto& count = db::access<data::WDUM>();
  if (count.sql(db::SqlText(" SELECT COUNT(*) FROM NAX WHERE " + creation_range(request))) != 0)
    hooks.say(refused_statement());
  else if (count.next() == 0)
    total = count.buffer().CUENTA;

  auto& nax = db::access<data::NAX>();
  // The loop reads nothing else from the database: the rows come one by one.
  if (nax.sql(db::SqlText(" SELECT * FROM NAX WHERE " + creation_range(request)), db::Reading::RowByRow) != 0)
    hooks.say(refused_statement());
  std::string line, why;
  bool failed = false;
  std::vector<LineCut> cuts;
  std::optional<novelties::MessageFile>& log = out.log;  // started by the first text that did not fit
  while (nax.next() == 0) {
    ++out.rows_read;
    hooks.show_progress(total > 0 ? static_cast<double>(out.rows_read) * 100.0 / total : 0.0);
    cuts.clear();
    const bool written = write_nax_line(nax.buffer(), line, &why, &cuts);
    for (const LineCut& c : cuts) {
      if (!log) {
        log.emplace(kHeadingExport);
        log->CreateMessageFile();
      }
      ++out.cut;
      novelties::add_message_line(" Novedad " + nax.buffer().NUMERO.clip() + ": el campo " + c.field +
                                  " no cabe en la línea y se cortó (\"" + c.value + "\")");
    }
    if (!written) {
      hooks.say(write_error("Novedad " + nax.buffer().NUMERO.clip() + ": " + why, 0));
    } else if (!file.write_line(line)) {
      // The file takes no more (a full disk): what it holds may end in a cut line, so the run
      // stops here and does not claim the export.
      hooks.say(write_error(file.error(), file.error_code()));
      failed = true;
      break;
    } else {
      ++out.lines_written;
    }
    if (out.rows_read % kRowsPerYield == 0) hooks.take_yield();
  }
  // The lines kept in the buffer reach the file only here; if they do not, the file is incomplete
  // and the run says so.
  if (!file.close() && !failed) {
    hooks.say(write_error(file.error(), file.error_code()));
    failed = true;
  }
  if (failed) out.lines_written = 0;
  hooks.show_progress(0);
  // A line with a cut text does not carry its novelty as it is: the export is not claimed.
  out.summary = summary(out.lines_written > 0 && out.cut == 0);
  return out;
}

}  // namespace interchange
