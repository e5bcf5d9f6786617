// screen_grab FILE.png                 saves what the X display in DISPLAY shows, the whole screen
// screen_grab --drawn X Y WIDTH HEIGHT  ends with 0 when that part of the screen is drawn: not one
//                                      flat colour (a window mapped but never painted is black)
// For the desktop session test, which looks at the real program from outside.
#include <QGuiApplication>
#include <QImage>
#include <QPixmap>
#include <QScreen>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace {

// More than one colour among the pixels of the rectangle.
bool drawn(const QImage& screen, const QRect& r) {
  const QRect in = r.intersected(screen.rect());
  if (in.isEmpty()) return false;
  const QRgb first = screen.pixel(in.topLeft());
  for (int y = in.top(); y <= in.bottom(); ++y)
    for (int x = in.left(); x <= in.right(); ++x)
      if (screen.pixel(x, y) != first) return true;
  return false;
}

}  // namespace

int main(int argc, char** argv) {
  const bool check = argc == 6 && std::strcmp(argv[1], "--drawn") == 0;
  if (argc != 2 && !check) {
    std::fprintf(stderr, "uso: screen_grab ARCHIVO.png | screen_grab --drawn X Y ANCHO ALTO\n");
    return 2;
  }
  qputenv("QT_QPA_PLATFORM", "xcb");
  QGuiApplication app(argc, argv);
  QScreen* screen = QGuiApplication::primaryScreen();
  if (!screen) return 1;
  const QPixmap shot = screen->grabWindow(0);
  if (check) {
    const QRect r(std::atoi(argv[2]), std::atoi(argv[3]), std::atoi(argv[4]), std::atoi(argv[5]));
    return drawn(shot.toImage(), r) ? 0 : 1;
  }
  return shot.save(QString::fromLocal8Bit(argv[1]), "PNG") ? 0 : 1;
}
