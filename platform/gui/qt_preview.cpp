/*
 * Builds a dialog that shows a report's pages one at a time and sends a single answer back through
 * a callback. The widgets come first, then a set of lambdas that share the page list, the page
 * index, the page read and the zoom. A change of page goes through show, which reads the file and
 * then calls draw; zooming, fitting and resizing call draw alone and reuse the page already read.
 * Print, close and the dialog's finished signal meet in reply, which passes on just the first
 * answer.
 */
#include "platform/gui/qt_preview.h"

#include <QDialog>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QPixmap>
#include <QPushButton>
#include <QScreen>
#include <QScrollArea>
#include <QVBoxLayout>
#include <QKeySequence>
#include <algorithm>
#include <memory>
#include <optional>

#include "platform/gui/qt_dialogs.h"
#include "platform/report/render.h"
#include "platform/report/wmf.h"

namespace gui {

namespace {
// The page's area: tells its new size, so that a page fitted to the width follows the window.
class PageArea : public QScrollArea {
 public:
  std::function<void()> on_resize;

 protected:
  void resizeEvent(QResizeEvent* e) override {
    QScrollArea::resizeEvent(e);
    if (on_resize) on_resize();
  }
};

// Must stay in ascending order: step takes the first larger entry going up and the last smaller
// one going down.
constexpr double kZoomSteps[] = {0.25, 0.5, 0.75, 1.0, 1.25, 1.5, 2.0, 3.0, 4.0};
// The resolution that counts as 100 %: at zoom 1.5 a page is drawn at 144 dpi.
constexpr int kScreenDpi = 96;
}  // namespace

// Returns at once; the answer comes later through done. The dialog deletes itself when it closes,
// so the returned pointer must not be used after that.
QWidget* show_preview(const ui::DialogRequest& r, QWidget* parent, std::function<void(const ui::DialogAnswer&)> done) {
  auto* d = new QDialog(parent);
  d->setObjectName("preview");
  d->setAttribute(Qt::WA_DeleteOnClose);
  d->setWindowTitle(r.caption.empty() ? QStringLiteral("Vista previa") : QString::fromStdString(r.caption));
  auto* lay = new QVBoxLayout(d);
  auto* bar = new QHBoxLayout;
  auto* prev = new QPushButton(QStringLiteral("< &Anterior"));
  prev->setObjectName("previous");
  auto* next = new QPushButton(QStringLiteral("&Siguiente >"));
  next->setObjectName("next");
  auto* label = new QLabel;
  label->setObjectName("page");
  auto* zoom_out = new QPushButton(QStringLiteral("A&lejar"));
  zoom_out->setObjectName("zoom_out");
  zoom_out->setShortcut(QKeySequence::ZoomOut);
  auto* zoom_in = new QPushButton(QStringLiteral("Ac&ercar"));
  zoom_in->setObjectName("zoom_in");
  zoom_in->setShortcut(QKeySequence::ZoomIn);
  auto* fit = new QPushButton(QStringLiteral("Ajustar al a&ncho"));
  fit->setObjectName("fit_width");
  fit->setCheckable(true);
  auto* zoom_label = new QLabel;
  zoom_label->setObjectName("zoom");
  auto* print = new QPushButton(QStringLiteral("&Imprimir"));
  print->setObjectName("print");
  auto* close = new QPushButton(QStringLiteral("&Cerrar"));
  close->setObjectName("close");
  bar->addWidget(prev);
  bar->addWidget(next);
  bar->addWidget(label, 1);
  bar->addWidget(zoom_out);
  bar->addWidget(zoom_in);
  bar->addWidget(fit);
  bar->addWidget(zoom_label);
  bar->addWidget(print);
  bar->addWidget(close);
  lay->addLayout(bar);
  auto* where = new QLabel(message_text(r.text));
  where->setObjectName("where");
  where->setWordWrap(true);
  where->setTextInteractionFlags(Qt::TextSelectableByMouse);  // a path can be copied
  where->setHidden(r.text.empty());
  lay->addWidget(where);
  auto* scroll = new PageArea;
  scroll->setBackgroundRole(QPalette::Dark);
  scroll->setAlignment(Qt::AlignHCenter);
  auto* image = new QLabel;
  image->setObjectName("image");
  image->setAlignment(Qt::AlignCenter);
  scroll->setWidget(image);
  scroll->setWidgetResizable(true);
  lay->addWidget(scroll, 1);

  // The lambdas capture by copy, so whatever they change together has to sit behind shared
  // pointers.
  auto pages = std::make_shared<std::vector<QString>>();
  for (const auto& p : r.pages) pages->push_back(QString::fromStdString(p));
  auto current = std::make_shared<int>(0);
  auto page = std::make_shared<std::optional<report::Page>>();  // the page shown, read once
  // The scale: 1 (how the preview opens) is the page's own size at the screen's resolution; 0
  // fits the page's width to the window and follows its resizes.
  auto zoom = std::make_shared<double>(1);
  auto draw = [=] {
    zoom_out->setEnabled(page->has_value());
    zoom_in->setEnabled(page->has_value());
    // A click on a checkable button toggles it, so its state is set again from the zoom; a second
    // click leaves it down.
    fit->setChecked(*zoom == 0);
    if (!page->has_value()) return;
    const report::Page& p = **page;
    int dpi = static_cast<int>(kScreenDpi * *zoom);
    if (*zoom == 0 && p.width > 0) {
      const int room = scroll->viewport()->width() - 2 * image->margin() - 8;
      // Page widths are in thousandths of an inch. With 800 pixels of room and a width of 8500
      // this gives 94 dpi, shown as 97 %.
      dpi = std::max(1, static_cast<int>(room * 1000.0 / p.width));
    }
    // A fitted page with no width arrives here with dpi 0 and is lifted to 8; the upper end, 768,
    // bounds the size of the image.
    dpi = std::clamp(dpi, 8, 8 * kScreenDpi);
    image->setPixmap(QPixmap::fromImage(report::page_image(p, dpi)));
    // step reads this text back for a fitted page, so it must stay a plain number with a space and
    // a percent sign.
    zoom_label->setText(QStringLiteral("%1 %").arg(dpi * 100 / kScreenDpi));
  };
  auto show = [=] {
    const int n = static_cast<int>(pages->size());
    // Cleared first, so that with no pages or a failed read draw returns early and leaves the
    // message in the image label.
    page->reset();
    if (n == 0) {
      image->setText(QStringLiteral("El informe no tiene páginas"));
      label->setText(QString());
    } else {
      // Each page file is played back when it is shown.
      *page = report::read_wmf((*pages)[*current].toStdString());
      if (!page->has_value()) image->setText(QStringLiteral("No se puede leer la página"));
      label->setText(QStringLiteral("Página %1 de %2").arg(*current + 1).arg(n));
    }
    draw();
    prev->setEnabled(*current > 0);
    next->setEnabled(*current + 1 < n);
    print->setEnabled(n > 0);
  };
  // A zoom step from the scale shown now (a fitted page starts from the scale it was fitted at).
  auto step = [=](int direction) {
    double now = *zoom;
    // A label of "97 %" gives 0.97, from which zooming in goes to 1.0 and zooming out to 0.75.
    if (now == 0) now = zoom_label->text().remove(' ').remove('%').toDouble() / 100.0;
    double to = now;
    if (direction > 0) {
      for (double z : kZoomSteps)
        if (z > now + 1e-9) {
          to = z;
          break;
        }
    } else {
      // There is no break here: from 1.25 the entries 0.25 to 1.0 each overwrite the target, and
      // 1.0 remains.
      for (double z : kZoomSteps)
        if (z < now - 1e-9) to = z;
    }
    // No step lies further that way, so the zoom stays as it is, and a fitted page stays fitted.
    if (to == now && now > 0) return;
    *zoom = to > 0 ? to : kZoomSteps[0];
    draw();
  };
  QObject::connect(zoom_in, &QPushButton::clicked, d, [=] { step(1); });
  QObject::connect(zoom_out, &QPushButton::clicked, d, [=] { step(-1); });
  QObject::connect(fit, &QPushButton::clicked, d, [=] {
    *zoom = 0;
    draw();
  });
  scroll->on_resize = [=] {
    if (*zoom == 0) draw();
  };
  QObject::connect(prev, &QPushButton::clicked, d, [=] {
    if (*current > 0) --*current;
    show();
  });
  QObject::connect(next, &QPushButton::clicked, d, [=] {
    if (*current + 1 < static_cast<int>(pages->size())) ++*current;
    show();
  });
  auto answered = std::make_shared<bool>(false);
  auto reply = [done, answered](int button) {
    if (*answered) return;
    *answered = true;
    ui::DialogAnswer a;
    a.button = button;
    done(a);
  };
  // The reply must come before accept(), which emits finished; the handler below would otherwise
  // answer Cancel first.
  QObject::connect(print, &QPushButton::clicked, d, [d, reply] {
    reply(ui::button::OK);
    d->accept();
  });
  QObject::connect(close, &QPushButton::clicked, d, &QDialog::reject);
  QObject::connect(d, &QDialog::finished, d, [reply](int) { reply(ui::button::Cancel); });
  // Reads the first page now, because the window's width is worked out from it.
  show();
  // Wide enough for the whole width of the first page, within the screen (a 768-pixel screen
  // keeps the buttons in sight).
  QSize size(900, 760);
  // A page 11000 wide asks for 1056 + 80 = 1136 pixels; an unreadable one leaves the width at 900.
  if (page->has_value()) size.setWidth(std::max(size.width(), (*page)->width * kScreenDpi / 1000 + 80));
  if (QScreen* screen = parent ? parent->screen() : QGuiApplication::primaryScreen()) {
    const QSize room = screen->availableGeometry().size() - QSize(40, 60);
    size = size.boundedTo(room);
  }
  d->resize(size);
  draw();
  // open() blocks the parent window but not this call; without a parent the dialog is shown
  // non-modal.
  if (parent) d->open();
  else d->show();
  d->raise();
  return d;
}

}  // namespace gui
