#pragma once
// The page model of the report layer: what one printed page holds, at report positions in
// thousandths of an inch from the page's top left corner.
//
//   report::Page p{8500, 11000};
//   p.text(177, 240, 3000, 200, "Informe de Novedades a Nómina", {"Arial", 12, true});
//   p.line(177, 1290, 10479, 1290);
//   p.box(167, 1292, 10302, 6698);
//   p.image(9000, 240, 1200, 600, "logo.png");
//
// Pages are written as page images (wmf.h), shown in the preview and printed (render.h).
#include <string>
#include <vector>

namespace report {

struct Font {
  std::string face = "Arial";
  int size = 8;  // points
  bool bold = false;
  bool italic = false;
  bool underline = false;
  int color = 0x000000;  // 0xRRGGBB
  bool operator==(const Font&) const = default;
};

enum class Align { Left, Center, Right };

struct Item {
  enum class Kind { Text, Line, Box, Image };
  Kind kind = Kind::Text;
  int x = 0, y = 0, w = 0, h = 0;  // a line runs from (x, y) to (x + w, y + h)
  std::string text;                // text; for an image, the image file
  Font font;
  Align align = Align::Left;
  int pen = 10;        // line and box border width, thousandths of an inch (0: no border)
  int color = 0;       // line and border colour, 0xRRGGBB
  int fill = -1;       // box fill colour, -1 = none
  std::string data;    // an image's bytes in a format Qt reads, when it comes from no file
  bool operator==(const Item&) const = default;
};

struct Page {
  int width = 8500;
  int height = 11000;
  std::vector<Item> items;

  void text(int x, int y, int w, int h, std::string s, const Font& f = {}, Align a = Align::Left);
  void line(int x1, int y1, int x2, int y2, int pen = 10, int color = 0);
  void box(int x, int y, int w, int h, int pen = 10, int fill = -1, int color = 0);
  void image(int x, int y, int w, int h, std::string file);
  bool empty() const { return items.empty(); }
};

}  // namespace report
