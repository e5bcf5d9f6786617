#include <QApplication>

#include "bench/ratio.h"

int main(int argc, char** argv) {
  // The report engine measures its texts with the toolkit's fonts, as the desktop host does; the
  // grid's benchmark shows its windows through the desktop front end.
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  int qt_argc = 1;
  QApplication app(qt_argc, argv);
  return bench::run(argc, argv);
}
