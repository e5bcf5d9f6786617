// Page images: what is written reads back as the same page, and plays back as a picture.
#include "platform/report/wmf.h"

#include <gtest/gtest.h>

#include <QImage>
#include <QTemporaryDir>
#include <fstream>

#include "platform/gui/testing.h"
#include "platform/report/render.h"

namespace {

// Six items in a fixed order, since the tests look each one up by index in what is read back. The
// page is 8500 by 11000 units, which is 8.5 by 11 inches at the 1000 units per inch written to the
// header.
report::Page sample() {
  report::Page p{8500, 11000, {}};
  p.text(177, 240, 3000, 200, "Informe de Novedades a Nómina", {"Arial", 12, true, false, false, 0x000080});
  p.text(5000, 600, 2000, 200, "Pagina 1", {"Times New Roman", 8, false, true}, report::Align::Right);
  p.text(1000, 600, 2000, 200, "Centro", {}, report::Align::Center);
  // The end point lies beyond the page width of 8500, and the read-back test expects the full
  // length, so coordinates must not be clipped.
  p.line(167, 1290, 10469, 1290, 20);
  p.box(167, 1292, 4000, 3000, 10, 0xE0E0E0);
  p.box(4500, 1292, 2000, 1000, 0);  // no border, no fill
  return p;
}

TEST(PageImage, PlaceableHeaderAndChecksum) {
  const std::vector<std::uint8_t> b = report::wmf_bytes(sample());
  // 40 is the 22-byte placeable header plus the 18 bytes of the 9-word metafile header; stopping
  // here also keeps the fixed offsets below inside the buffer.
  ASSERT_GT(b.size(), 40u);
  EXPECT_EQ(b[0], 0xD7);
  EXPECT_EQ(b[1], 0xCD);
  EXPECT_EQ(b[2], 0xC6);
  EXPECT_EQ(b[3], 0x9A);
  // Reads a 16-bit little-endian word at a byte offset, not at a word index.
  auto w = [&](std::size_t i) { return static_cast<unsigned>(b[i] | (b[i + 1] << 8)); };
  EXPECT_EQ(w(10), 8500u);   // right
  EXPECT_EQ(w(12), 11000u);  // bottom
  EXPECT_EQ(w(14), 1000u);   // units per inch
  unsigned sum = 0;
  for (std::size_t i = 0; i < 20; i += 2) sum ^= w(i);
  EXPECT_EQ(sum, w(20));
  // Metafile header: in memory, 9 words, version 3; its size counts every word after the
  // placeable header; the last record is EOF.
  EXPECT_EQ(w(22), 1u);
  EXPECT_EQ(w(24), 9u);
  EXPECT_EQ(w(26), 0x0300u);
  const unsigned size = w(28) | (w(30) << 16);
  EXPECT_EQ(size * 2 + 22, b.size());
  // The closing record is 3 words long, 6 bytes: its size in the first two words and function 0 in
  // the last.
  EXPECT_EQ(w(b.size() - 6), 3u);
  EXPECT_EQ(w(b.size() - 2), 0u);
}

TEST(PageImage, RecordsReadBackAsThePage) {
  QTemporaryDir dir;
  const std::string file = (dir.path() + "/p001.wmf").toStdString();
  const report::Page p = sample();
  ASSERT_TRUE(report::write_wmf(p, file));
  const std::optional<report::Page> back = report::read_wmf(file);
  ASSERT_TRUE(back);
  EXPECT_EQ(back->width, 8500);
  EXPECT_EQ(back->height, 11000);
  ASSERT_EQ(back->items.size(), p.items.size());
  // Texts come back at their anchor: the left edge, the right edge, the centre.
  const report::Item& t = back->items[0];
  EXPECT_EQ(t.text, "Informe de Novedades a Nómina");
  EXPECT_EQ(t.x, 177);
  EXPECT_EQ(t.y, 240);
  EXPECT_EQ(t.font.face, "Arial");
  EXPECT_EQ(t.font.size, 12);
  EXPECT_TRUE(t.font.bold);
  EXPECT_EQ(t.font.color, 0x000080);
  // Anchor of a right-aligned text: 5000 + 2000 = 7000. The centred one below gives 1000 + 2000 /
  // 2 = 2000.
  EXPECT_EQ(back->items[1].x, 7000);
  EXPECT_EQ(back->items[1].align, report::Align::Right);
  EXPECT_TRUE(back->items[1].font.italic);
  EXPECT_EQ(back->items[1].font.face, "Times New Roman");
  EXPECT_EQ(back->items[2].x, 2000);
  EXPECT_EQ(back->items[2].align, report::Align::Center);
  const report::Item& l = back->items[3];
  EXPECT_EQ(l.kind, report::Item::Kind::Line);
  // A line comes back as an extent rather than an end point: 10469 - 167 = 10302 wide and 1290 -
  // 1290 = 0 high.
  EXPECT_EQ(std::make_tuple(l.x, l.y, l.w, l.h, l.pen), std::make_tuple(167, 1290, 10302, 0, 20));
  const report::Item& b = back->items[4];
  EXPECT_EQ(b.kind, report::Item::Kind::Box);
  EXPECT_EQ(std::make_tuple(b.x, b.y, b.w, b.h, b.fill), std::make_tuple(167, 1292, 4000, 3000, 0xE0E0E0));
  EXPECT_EQ(back->items[5].pen, 0);
  EXPECT_EQ(back->items[5].fill, -1);
}

TEST(PageImage, DamagedFilesAreNoPages) {
  std::vector<std::uint8_t> b = report::wmf_bytes(sample());
  std::vector<std::uint8_t> bad_key = b;
  bad_key[0] ^= 1;
  EXPECT_FALSE(report::parse_wmf(bad_key));
  std::vector<std::uint8_t> bad_sum = b;
  // Changes the stored checksum and leaves the words it covers intact, so it takes the comparison
  // of the two to notice.
  bad_sum[20] ^= 1;
  EXPECT_FALSE(report::parse_wmf(bad_sum));
  std::vector<std::uint8_t> cut(b.begin(), b.begin() + static_cast<long>(b.size() / 2));
  EXPECT_FALSE(report::parse_wmf(cut));
  EXPECT_FALSE(report::read_wmf("/nonexistent/page.wmf"));
}

TEST(PageImage, PlaysBackAsAPicture) {
  // The page read back from its file draws ink where the box and the title are, and nothing in
  // an empty corner.
  QTemporaryDir dir;
  const std::string file = (dir.path() + "/p.wmf").toStdString();
  report::Page p{2000, 2000, {}};
  p.box(100, 100, 800, 800, 10, 0x000000);
  p.text(1000, 1200, 900, 300, "MMMM", {"Arial", 20, true});
  ASSERT_TRUE(report::write_wmf(p, file));
  const auto back = report::read_wmf(file);
  ASSERT_TRUE(back);
  // At 100 pixels per inch a pixel covers 10 units, so the box spans pixels 10 to 90 both ways and
  // the text's rectangle 100 to 190 by 120 to 150.
  const QImage img = report::page_image(*back, 100);  // 200 x 200 pixels
  ASSERT_EQ(img.width(), 200);
  EXPECT_EQ(qGray(img.pixel(50, 50)), 0);      // inside the filled box
  EXPECT_EQ(qGray(img.pixel(180, 20)), 255);   // empty corner
  int ink = 0;
  for (int y = 120; y < 150; ++y)
    for (int x = 100; x < 190; ++x) ink += qGray(img.pixel(x, y)) < 128;
  EXPECT_GT(ink, 20);  // the title's letters
}

TEST(PageImage, ImagesKeepTheirPixels) {
  QTemporaryDir dir;
  const QString png = dir.path() + "/logo.png";
  QImage logo(20, 10, QImage::Format_RGB32);
  logo.fill(QColor(200, 0, 0));
  // One odd pixel in the corner shows up a picture stored upside down or mirrored, which a plain
  // red one would hide.
  logo.setPixel(0, 0, qRgb(0, 0, 255));
  ASSERT_TRUE(logo.save(png));
  report::Page p{2000, 2000, {}};
  p.image(100, 200, 400, 200, png.toStdString());
  const auto back = report::parse_wmf(report::wmf_bytes(p));
  ASSERT_TRUE(back);
  ASSERT_EQ(back->items.size(), 1u);
  const report::Item& it = back->items[0];
  EXPECT_EQ(std::make_tuple(it.x, it.y, it.w, it.h), std::make_tuple(100, 200, 400, 200));
  QImage img;
  // No format is named, so Qt recognises it from the bytes; the item must therefore carry a
  // complete image file rather than bare pixels. The size stays 20 by 10, not scaled to the 400 by
  // 200 units of its box.
  ASSERT_TRUE(img.loadFromData(reinterpret_cast<const uchar*>(it.data.data()), static_cast<int>(it.data.size())));
  EXPECT_EQ(img.size(), QSize(20, 10));
  EXPECT_EQ(img.pixel(0, 0) & 0xFFFFFF, 0x0000FFu);
  EXPECT_EQ(img.pixel(5, 5) & 0xFFFFFF, 0xC80000u);
}

}  // namespace
