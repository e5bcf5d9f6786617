/*
 * Appends text, lines, boxes and images to a page's item list in call order, which is also the
 * order they are painted in, so a later item covers an earlier one.
 */
#include "platform/report/page.h"

namespace report {

void Page::text(int x, int y, int w, int h, std::string s, const Font& f, Align a) {
  Item it;
  it.kind = Item::Kind::Text;
  it.x = x, it.y = y, it.w = w, it.h = h;
  it.text = std::move(s);
  it.font = f;
  it.align = a;
  items.push_back(std::move(it));
}

void Page::line(int x1, int y1, int x2, int y2, int pen, int color) {
  Item it;
  it.kind = Item::Kind::Line;
  // The end point is kept as an offset: (177, 1290) to (10479, 1290) gives w 10302 and h 0. A line
  // drawn leftwards or upwards gets negative values.
  it.x = x1, it.y = y1, it.w = x2 - x1, it.h = y2 - y1;
  it.pen = pen;
  it.color = color;
  items.push_back(std::move(it));
}

void Page::box(int x, int y, int w, int h, int pen, int fill, int color) {
  Item it;
  it.kind = Item::Kind::Box;
  it.x = x, it.y = y, it.w = w, it.h = h;
  it.pen = pen;
  it.fill = fill;
  it.color = color;
  items.push_back(std::move(it));
}

void Page::image(int x, int y, int w, int h, std::string file) {
  Item it;
  it.kind = Item::Kind::Image;
  it.x = x, it.y = y, it.w = w, it.h = h;
  it.text = std::move(file);
  items.push_back(std::move(it));
}

}  // namespace report
