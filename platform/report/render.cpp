/*
 * Draws report pages with Qt, on an image or on a printer. Both ways go through paint, which
 * scales the painter so that the item drawing can use page units for positions, pen widths and
 * font sizes alike; the preview and the paper thus share one drawing routine. Printing first
 * settles whether the job goes to a device or to a PDF file, then sets the paper from the first
 * page and paints the pages in order.
 */
#include "platform/report/render.h"

#include <QFileInfo>
#include <QImage>
#include <QPainter>
#include <QPageLayout>
#include <QPageSize>
#include <QPrinter>
#include <QPrinterInfo>
#include <unistd.h>

#include "platform/textfile/private_file.h"

namespace report {

namespace {

QString q(const std::string& s) { return QString::fromStdString(s); }

QColor color_of(int rgb) { return QColor((rgb >> 16) & 0xFF, (rgb >> 8) & 0xFF, rgb & 0xFF); }

QFont qfont(const Font& f) {
  // The size is set in pixels because a pixel here is one page unit, which paint scales with
  // everything else. A point size would be converted by the device's resolution as well. 8 points
  // become 111 units.
  QFont font(q(f.face));
  // In page units: a point is 1000 / 72 thousandths of an inch.
  font.setPixelSize(std::max(1, static_cast<int>(f.size * 1000 / 72)));
  font.setBold(f.bold);
  font.setItalic(f.italic);
  font.setUnderline(f.underline);
  return font;
}

void draw(QPainter& p, const Item& it) {
  switch (it.kind) {
    case Item::Kind::Text: {
      p.setFont(qfont(it.font));
      p.setPen(color_of(it.font.color));
      int flags = Qt::AlignTop | Qt::TextSingleLine;
      QRect r(it.x, it.y, it.w, std::max(it.h, 1));
      // With no width to align in, a wide rectangle is placed so that the alignment falls on x.
      // Centred text at x = 5000 gets a rectangle from -5000 to 15000, whose middle is 5000.
      if (it.w <= 0) {  // an anchor point (a page read back from its image)
        const int span = 20000;
        r = it.align == Align::Right ? QRect(it.x - span, it.y, span, 2000)
            : it.align == Align::Center ? QRect(it.x - span / 2, it.y, span, 2000)
                                        : QRect(it.x, it.y, span, 2000);
      }
      flags |= it.align == Align::Right ? Qt::AlignRight : it.align == Align::Center ? Qt::AlignHCenter : Qt::AlignLeft;
      // Text longer than its rectangle runs on past the edge instead of being cut.
      p.drawText(r, flags | Qt::TextDontClip, q(it.text));
      break;
    }
    case Item::Kind::Line: {
      QPen pen(color_of(it.color));
      // Unlike a box border, a line of width 0 is still drawn, one unit wide.
      pen.setWidth(std::max(it.pen, 1));
      p.setPen(pen);
      p.drawLine(it.x, it.y, it.x + it.w, it.y + it.h);
      break;
    }
    case Item::Kind::Box: {
      if (it.pen > 0) {
        QPen pen(color_of(it.color));
        pen.setWidth(it.pen);
        p.setPen(pen);
      } else {
        // The painter keeps the pen of the item before, so a box without a border has to switch it
        // off.
        p.setPen(Qt::NoPen);
      }
      p.setBrush(it.fill >= 0 ? QBrush(color_of(it.fill)) : QBrush(Qt::NoBrush));
      p.drawRect(it.x, it.y, it.w, it.h);
      p.setBrush(Qt::NoBrush);
      break;
    }
    case Item::Kind::Image: {
      QImage img;
      // Bytes held in the item take precedence over a file name.
      if (!it.data.empty())
        img.loadFromData(reinterpret_cast<const uchar*>(it.data.data()), static_cast<int>(it.data.size()));
      else if (!it.text.empty())
        img.load(q(it.text));
      // An image that cannot be read leaves its place blank and the rest of the page is still
      // drawn. Otherwise it is stretched to the rectangle, whatever its proportions.
      if (!img.isNull()) p.drawImage(QRect(it.x, it.y, it.w, it.h), img);
      break;
    }
  }
}

}  // namespace

void paint(QPainter& p, const Page& page, double scale) {
  // Saving and restoring keeps the scale from piling up when print paints several pages with one
  // painter.
  p.save();
  p.scale(scale, scale);
  p.setRenderHint(QPainter::Antialiasing, true);
  p.setRenderHint(QPainter::TextAntialiasing, true);
  for (const Item& it : page.items) draw(p, it);
  p.restore();
}

QImage page_image(const Page& page, int dpi) {
  const double scale = dpi / 1000.0;
  // At 100 dpi a page of 8500 by 11000 becomes 850 by 1100 pixels. The minimum of 1 keeps the
  // image valid for a tiny page.
  QImage img(std::max(1, static_cast<int>(page.width * scale)), std::max(1, static_cast<int>(page.height * scale)),
             QImage::Format_RGB32);
  // A new QImage has undefined contents, so the paper colour must be filled in first.
  img.fill(Qt::white);
  QPainter p(&img);
  paint(p, page, scale);
  // The painter must let go of the image before it is returned.
  p.end();
  return img;
}

bool save_page_image(const Page& page, int dpi, const std::string& png_path) {
  return page_image(page, dpi).save(q(png_path), "PNG");
}

std::vector<std::string> printers() {
  std::vector<std::string> out;
  for (const QString& n : QPrinterInfo::availablePrinterNames()) out.push_back(n.toStdString());
  return out;
}

std::string default_printer() { return QPrinterInfo::defaultPrinterName().toStdString(); }

PrintResult print(const std::vector<Page>& pages, const PrintJob& job) {
  PrintResult r;
  // Nothing to print counts as success, and no printer or file is touched.
  if (pages.empty()) {
    r.ok = true;
    return r;
  }
  QPrinter printer(QPrinter::HighResolution);
  printer.setDocName(q(job.title));
  printer.setCopyCount(std::max(1, job.copies));
  std::string to_file = job.file;
  if (to_file.empty()) {
    // A file in the job has priority over any printer. A named printer that does not exist leads
    // to the fallback file, not to the default printer; only a blank name selects the default.
    const QString wanted = job.printer.empty() ? QPrinterInfo::defaultPrinterName() : q(job.printer);
    const QPrinterInfo info = QPrinterInfo::printerInfo(wanted);
    if (!wanted.isEmpty() && !info.isNull()) {
      printer.setPrinterName(wanted);
      r.printer = wanted.toStdString();
    } else {
      to_file = job.fallback;
    }
  }
  if (!to_file.empty()) {
    // The PDF file is made anew for the user alone before the printer writes into it, so that a
    // link or another user's file under the name is refused rather than written through.
    std::string why;
    const int fd = textfile::open_private(to_file, textfile::PrivateMode::Create, &why);
    if (fd < 0) {
      r.error = to_file + ": " + why;
      return r;
    }
    ::close(fd);
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setOutputFileName(q(to_file));
    r.file = to_file;
  } else if (r.printer.empty()) {
    r.error = "No hay impresora";
    return r;
  }
  const Page& first = pages.front();
  const bool landscape = job.landscape;
  const QSizeF inches(first.width / 1000.0, first.height / 1000.0);
  // The first page sets the paper size for the whole job. ExactMatch keeps Qt from replacing it
  // with a standard size that is merely close.
  printer.setPageSize(QPageSize(inches, QPageSize::Inch, QString(), QPageSize::ExactMatch));
  printer.setPageOrientation(landscape ? QPageLayout::Landscape : QPageLayout::Portrait);
  // Page positions count from the corner of the paper, so the origin must not be shifted by the
  // printer's margins.
  printer.setFullPage(true);
  QPainter p;
  if (!p.begin(&printer)) {
    r.error = "No se pudo imprimir";
    return r;
  }
  const double scale = printer.resolution() / 1000.0;
  for (std::size_t i = 0; i < pages.size(); ++i) {
    // Beginning the painter already opened the first page, so a new one is asked for only between
    // pages.
    if (i > 0) printer.newPage();
    paint(p, pages[i], scale);
  }
  // The job is completed only when the painter ends, so success is decided here.
  r.ok = p.end();
  if (!r.ok) r.error = "No se pudo imprimir";
  return r;
}

}  // namespace report
