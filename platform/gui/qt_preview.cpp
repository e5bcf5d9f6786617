/*
 * Builds the preview dialog, shows it and returns at once, so the user's choice arrives later
 * through done. The page paths and the current index are held by shared pointers that the handlers
 * copy, which keeps them alive after show_preview() has returned. The page buttons change the
 * index and then call one lambda that redraws everything from it.
 */
#include "platform/gui/qt_preview.h"

#include <QDialog>
#include <QHBoxLayout>
#include <QLabel>
#include <QPixmap>
#include <QPushButton>
#include <QScrollArea>
#include <QVBoxLayout>
#include <memory>
#include <optional>

#include "platform/report/render.h"
#include "platform/report/wmf.h"

namespace gui {

QWidget* show_preview(const ui::DialogRequest& r, QWidget* parent, std::function<void(const ui::DialogAnswer&)> done) {
  auto* d = new QDialog(parent);
  d->setObjectName("preview");
  // The dialog deletes itself once closed, so the returned pointer must not be used after that.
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
  auto* print = new QPushButton(QStringLiteral("&Imprimir"));
  print->setObjectName("print");
  auto* close = new QPushButton(QStringLiteral("&Cerrar"));
  close->setObjectName("close");
  bar->addWidget(prev);
  bar->addWidget(next);
  bar->addWidget(label, 1);
  bar->addWidget(print);
  bar->addWidget(close);
  lay->addLayout(bar);
  auto* scroll = new QScrollArea;
  scroll->setBackgroundRole(QPalette::Dark);
  scroll->setAlignment(Qt::AlignHCenter);
  auto* image = new QLabel;
  image->setObjectName("image");
  image->setAlignment(Qt::AlignCenter);
  scroll->setWidget(image);
  scroll->setWidgetResizable(true);
  lay->addWidget(scroll, 1);

  auto pages = std::make_shared<std::vector<QString>>();
  for (const auto& p : r.pages) pages->push_back(QString::fromStdString(p));
  auto current = std::make_shared<int>(0);
  auto show = [=] {
    const int n = static_cast<int>(pages->size());
    if (n == 0) {
      image->setText(QStringLiteral("El informe no tiene páginas"));
      label->setText(QString());
    } else {
      // Each page file is played back when it is shown.
      const std::optional<report::Page> page = report::read_wmf((*pages)[*current].toStdString());
      // An unreadable page replaces the picture with a message but keeps its number and the page
      // buttons, so the user can move past it.
      if (page)
        image->setPixmap(QPixmap::fromImage(report::page_image(*page, 96)));
      else
        image->setText(QStringLiteral("No se puede leer la página"));
      label->setText(QStringLiteral("Página %1 de %2").arg(*current + 1).arg(n));
    }
    // The index counts from 0: with three pages, "previous" is off at 0 and "next" is off at 2.
    // With no pages all three buttons are off.
    prev->setEnabled(*current > 0);
    next->setEnabled(*current + 1 < n);
    print->setEnabled(n > 0);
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
    // accept() also emits finished, whose handler answers Cancel; this flag drops that second
    // answer after a print.
    if (*answered) return;
    *answered = true;
    ui::DialogAnswer a;
    a.button = button;
    done(a);
  };
  QObject::connect(print, &QPushButton::clicked, d, [d, reply] {
    // The OK answer must go out before accept(), or the finished handler would answer Cancel
    // first.
    reply(ui::button::OK);
    d->accept();
  });
  QObject::connect(close, &QPushButton::clicked, d, &QDialog::reject);
  // The close button, Escape and the window frame all end here, so each gives Cancel.
  QObject::connect(d, &QDialog::finished, d, [reply](int) { reply(ui::button::Cancel); });
  show();
  d->resize(900, 760);
  // With a parent, open() blocks input to that window only and still returns immediately.
  if (parent) d->open();
  else d->show();
  d->raise();
  return d;
}

}  // namespace gui
