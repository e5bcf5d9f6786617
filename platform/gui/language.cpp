#include "platform/gui/language.h"

#include <QCoreApplication>
#include <QLibraryInfo>
#include <QLocale>
#include <QPointer>
#include <QTranslator>

namespace gui {

bool use_spanish() {
  const QLocale spanish(QLocale::Spanish, QLocale::Spain);
  QLocale::setDefault(spanish);
  // One translator for the application, which owns it (a later application gets its own).
  static QPointer<QTranslator> toolkit;
  static bool loaded = false;
  if (toolkit) return loaded;
  toolkit = new QTranslator(QCoreApplication::instance());
  loaded = toolkit->load(spanish, QStringLiteral("qtbase"), QStringLiteral("_"),
                         QLibraryInfo::path(QLibraryInfo::TranslationsPath));
  if (loaded) QCoreApplication::installTranslator(toolkit);
  return loaded;
}

}  // namespace gui
