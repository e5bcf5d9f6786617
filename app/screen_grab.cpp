// screen_grab FILE.png                 saves what the X display in DISPLAY shows, the whole screen
// screen_grab --drawn X Y WIDTH HEIGHT  ends with 0 when that part of the screen is drawn: not one
//                                      flat colour (a window mapped but never painted is black)
// screen_grab --steady FILE.png [X Y WIDTH HEIGHT]
//                                      waits until the screen (or that region of it) shows the same
//                                      in two grabs a tenth of a second apart, what was being drawn
//                                      done, and saves it; ends with 1 when it never settles in a
//                                      minute of grabs
// For the desktop session test, which looks at the real program from outside.
#include <QGuiApplication>
#include <QImage>
#include <QPixmap>
#include <QScreen>
#include <cstdio>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <thread>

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

QRect rect_of(char** at) {
  return QRect(std::atoi(at[0]), std::atoi(at[1]), std::atoi(at[2]), std::atoi(at[3]));
}

// The screen, or the region of it, once two grabs in a row show the same; a null image when it
// keeps changing.
QImage steady(QScreen* screen, const QRect& part) {
  auto grab = [&] {
    const QImage whole = screen->grabWindow(0).toImage();
    return part.isNull() ? whole : whole.copy(part.intersected(whole.rect()));
  };
  QImage last = grab();
  for (int i = 0; i < 600; ++i) {
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
    QImage now = grab();
    if (now == last) return now;
    last = std::move(now);
  }
  return {};
}

}  // namespace

int main(int argc, char** argv) {
  const bool check = argc == 6 && std::strcmp(argv[1], "--drawn") == 0;
  const bool settle = (argc == 3 || argc == 7) && std::strcmp(argv[1], "--steady") == 0;
  if (argc != 2 && !check && !settle) {
    std::fprintf(stderr,
                 "uso: screen_grab ARCHIVO.png | screen_grab --drawn X Y ANCHO ALTO |"
                 " screen_grab --steady ARCHIVO.png [X Y ANCHO ALTO]\n");
    return 2;
  }
  qputenv("QT_QPA_PLATFORM", "xcb");
  QGuiApplication app(argc, argv);
  QScreen* screen = QGuiApplication::primaryScreen();
  if (!screen) return 1;
  if (settle) {
    const QImage shot = steady(screen, argc == 7 ? rect_of(argv + 3) : QRect());
    return !shot.isNull() && shot.save(QString::fromLocal8Bit(argv[2]), "PNG") ? 0 : 1;
  }
  const QPixmap shot = screen->grabWindow(0);
  if (check) {
    return drawn(shot.toImage(), rect_of(argv + 2)) ? 0 : 1;
  }
  return shot.save(QString::fromLocal8Bit(argv[1]), "PNG") ? 0 : 1;
}
