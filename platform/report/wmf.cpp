/*
 * Turns a page into the bytes of a placeable metafile and plays such bytes back into a page.
 * Writer walks the items in order, gathers 16-bit words in words_, and puts the two headers in
 * front only at the end, because they hold the total size, the largest record and the object
 * count. Reader checks the placeable header, then follows the records by their sizes, keeping the
 * current position, text state and selected objects, and makes items from the drawing records.
 * Both sides give a new object the lowest free slot, so an index in a select or delete record
 * means the same object to either.
 */
#include "platform/report/wmf.h"

#include <QBuffer>
#include <QImage>
#include <algorithm>
#include <cmath>
#include <fstream>
#include <iterator>

#include "platform/textfile/private_file.h"
#include "platform/textfile/textfile.h"

namespace report {

namespace {

constexpr std::uint32_t kPlaceableKey = 0x9AC6CDD7;
constexpr int kUnitsPerInch = 1000;

enum Record : std::uint16_t {
  kEof = 0x0000,
  kSetBkMode = 0x0102,
  kSetMapMode = 0x0103,
  kSetTextAlign = 0x012E,
  kSelectObject = 0x012D,
  kDeleteObject = 0x01F0,
  kSetTextColor = 0x0209,
  kSetWindowOrg = 0x020B,
  kSetWindowExt = 0x020C,
  kLineTo = 0x0213,
  kMoveTo = 0x0214,
  kCreatePen = 0x02FA,
  kCreateFont = 0x02FB,
  kCreateBrush = 0x02FC,
  kRectangle = 0x041B,
  kExtTextOut = 0x0A32,
  kStretchDib = 0x0F43,
};

// Centre contains the bit of right (6 is 4 + 2), so the two are told apart by comparing the whole
// value, not by testing a bit.
constexpr std::uint16_t kTaLeft = 0, kTaRight = 2, kTaCenter = 6;

// Swaps red and blue: a page colour is 0xRRGGBB, a metafile colour 0x00BBGGRR, so 0xFF8000 becomes
// 0x000080FF. rgb_of() turns it back and drops the top byte.
std::uint32_t colorref(int rgb) {
  const std::uint32_t r = (rgb >> 16) & 0xFF, g = (rgb >> 8) & 0xFF, b = rgb & 0xFF;
  return r | (g << 8) | (b << 16);
}
int rgb_of(std::uint32_t cr) { return static_cast<int>(((cr & 0xFF) << 16) | (cr & 0xFF00) | ((cr >> 16) & 0xFF)); }

// Record coordinates are signed 16-bit. A value out of range sticks at the limit instead of
// wrapping: 40000 becomes 32767, not -25536.
std::int16_t clamp16(int v) { return static_cast<std::int16_t>(std::clamp(v, -32768, 32767)); }

// Keeps a reference to the page, which must outlive the writer. One writer serves one run(), since
// words_ is never emptied.
class Writer {
 public:
  explicit Writer(const Page& p) : page_(p) {}

  std::vector<std::uint8_t> run() {
    rec(kSetMapMode, {8});  // MM_ANISOTROPIC: the placeable header maps the units
    // Parameters stand in reverse of the drawing call's order, so y comes before x and height
    // before width, here and in the records below.
    rec(kSetWindowOrg, {0, 0});
    rec(kSetWindowExt, {w16(page_.height), w16(page_.width)});
    rec(kSetBkMode, {1});  // transparent
    for (const Item& it : page_.items) item(it);
    rec(kEof, {});
    return finish();
  }

 private:
  static std::uint16_t w16(int v) { return static_cast<std::uint16_t>(clamp16(v)); }

  // The size counts words and includes the three of the record's own head, so a record without
  // parameters has size 3. Records must pass through here for the header's largest-record field to
  // be right.
  void rec(std::uint16_t fn, const std::vector<std::uint16_t>& params) {
    const std::uint32_t size = 3 + static_cast<std::uint32_t>(params.size());
    max_record_ = std::max(max_record_, size);
    words_.push_back(static_cast<std::uint16_t>(size & 0xFFFF));
    words_.push_back(static_cast<std::uint16_t>(size >> 16));
    words_.push_back(fn);
    words_.insert(words_.end(), params.begin(), params.end());
  }
  static void dword(std::vector<std::uint16_t>& p, std::uint32_t v) {
    p.push_back(static_cast<std::uint16_t>(v & 0xFFFF));
    p.push_back(static_cast<std::uint16_t>(v >> 16));
  }
  // Packs two bytes to a word, low byte first, and pads an odd end with zero: "abc" gives 0x6261
  // and 0x0063. The padding is not part of the length that text() stores.
  static void bytes(std::vector<std::uint16_t>& p, const std::string& b) {
    for (std::size_t i = 0; i < b.size(); i += 2) {
      const auto lo = static_cast<std::uint8_t>(b[i]);
      const auto hi = i + 1 < b.size() ? static_cast<std::uint8_t>(b[i + 1]) : 0;
      p.push_back(static_cast<std::uint16_t>(lo | (hi << 8)));
    }
  }

  // Objects take the lowest free slot of the object table, as a player assigns them.
  int create(std::uint16_t fn, const std::vector<std::uint16_t>& params) {
    rec(fn, params);
    auto free = std::find(slots_.begin(), slots_.end(), false);
    const int index = static_cast<int>(free - slots_.begin());
    if (free == slots_.end()) slots_.push_back(true);
    else *free = true;
    // The header needs the most slots ever in use at once, not the number of objects created;
    // slots_ never shrinks, so its size is that peak.
    objects_ = std::max<std::size_t>(objects_, slots_.size());
    return index;
  }
  // Selects a new object of a kind, then deletes the one it replaces.
  void select(int& current, int index) {
    rec(kSelectObject, {static_cast<std::uint16_t>(index)});
    if (current >= 0) {
      // The old object goes only after the new one is selected, so the two never share a slot:
      // successive fonts alone take slots 0, 1, 0, 1. With one live object for each of three kinds
      // and one being exchanged, four slots are enough.
      rec(kDeleteObject, {static_cast<std::uint16_t>(current)});
      slots_[current] = false;
    }
    current = index;
  }

  void use_font(const Font& f) {
    // An unchanged font needs no record, since the selected one stays in force from item to item.
    if (font_ >= 0 && f == last_font_) return;
    std::vector<std::uint16_t> p;
    // A negative height asks for the character height without internal leading. Points become
    // thousandths of an inch: 12 points give -167, and Reader gets 12 back from 167 * 72 / 1000
    // after rounding.
    const int height = -static_cast<int>(std::lround(f.size * static_cast<double>(kUnitsPerInch) / 72.0));
    p.push_back(w16(height));
    p.push_back(0);  // width
    p.push_back(0);  // escapement
    p.push_back(0);  // orientation
    p.push_back(f.bold ? 700 : 400);
    // Two one-byte flags share this word, italic in the low byte and underline in the high one;
    // both set give 0x0101.
    p.push_back(static_cast<std::uint16_t>((f.italic ? 1 : 0) | ((f.underline ? 1 : 0) << 8)));
    p.push_back(0);  // strike-out, ANSI character set
    p.push_back(0);  // precisions
    p.push_back(0);  // quality, pitch and family
    // The name field is a fixed 32 bytes, and cutting at 31 keeps a terminating zero in it.
    std::string face = textfile::to_cp1252(f.face).substr(0, 31);
    face.resize(32, '\0');
    bytes(p, face);
    select(font_, create(kCreateFont, p));
    last_font_ = f;
  }
  void use_pen(int width, int color) {
    if (pen_ >= 0 && width == pen_width_ && color == pen_color_) return;
    // Width 0 chooses the null pen, which draws nothing; a box with pen 0 therefore has no border.
    std::vector<std::uint16_t> p{static_cast<std::uint16_t>(width > 0 ? 0 : 5)};  // solid or null
    p.push_back(w16(width));
    p.push_back(0);
    dword(p, colorref(color));
    select(pen_, create(kCreatePen, p));
    pen_width_ = width;
    pen_color_ = color;
  }
  void use_brush(int fill) {
    if (brush_ >= 0 && fill == brush_fill_) return;
    // A negative fill means a hollow box: the null brush leaves what lies beneath visible, and its
    // colour is written as 0.
    std::vector<std::uint16_t> p{static_cast<std::uint16_t>(fill >= 0 ? 0 : 1)};  // solid or null
    dword(p, colorref(fill >= 0 ? fill : 0));
    p.push_back(0);
    select(brush_, create(kCreateBrush, p));
    brush_fill_ = fill;
  }

  void item(const Item& it) {
    switch (it.kind) {
      case Item::Kind::Text: text(it); break;
      case Item::Kind::Line:
        // At least 1, because width 0 would select the null pen and the line would vanish.
        use_pen(std::max(it.pen, 1), it.color);
        rec(kMoveTo, {w16(it.y), w16(it.x)});
        rec(kLineTo, {w16(it.y + it.h), w16(it.x + it.w)});
        break;
      case Item::Kind::Box:
        use_pen(it.pen, it.color);
        use_brush(it.fill);
        rec(kRectangle, {w16(it.y + it.h), w16(it.x + it.w), w16(it.y), w16(it.x)});
        break;
      case Item::Kind::Image: image(it); break;
    }
  }

  void text(const Item& it) {
    const std::string s = textfile::to_cp1252(it.text);
    if (s.empty()) return;
    use_font(it.font);
    // The colour is set by a record of its own, as the font record carries none.
    if (it.font.color != text_color_) {
      std::vector<std::uint16_t> p;
      dword(p, colorref(it.font.color));
      rec(kSetTextColor, p);
      text_color_ = it.font.color;
    }
    std::uint16_t align = kTaLeft;
    int x = it.x;
    // With a width, the anchor moves to the middle or right edge of the field: x 100 and w 50 give
    // 125 centred and 150 right-aligned.
    if (it.w > 0 && it.align == Align::Center) align = kTaCenter, x = it.x + it.w / 2;
    if (it.w > 0 && it.align == Align::Right) align = kTaRight, x = it.x + it.w;
    // Without a width, x already is the anchor. Texts that come from Reader have this form, so
    // writing them again leaves them in place.
    if (it.w == 0 && it.align == Align::Center) align = kTaCenter;
    if (it.w == 0 && it.align == Align::Right) align = kTaRight;
    if (align != text_align_) {
      rec(kSetTextAlign, {align});
      text_align_ = align;
    }
    // Keeps the byte count within the record's 16-bit length field.
    const std::string cut = s.substr(0, 32000);
    std::vector<std::uint16_t> p{w16(it.y), w16(x), static_cast<std::uint16_t>(cut.size()), 0};
    bytes(p, cut);
    rec(kExtTextOut, p);
  }

  void image(const Item& it) {
    QImage img;
    // Image bytes held in the item win over the path in its text. An image that cannot be loaded
    // is left out without a message.
    if (!it.data.empty()) img.loadFromData(reinterpret_cast<const uchar*>(it.data.data()), static_cast<int>(it.data.size()));
    else img.load(QString::fromStdString(it.text));
    if (img.isNull()) return;
    // Limits the stored pixels, not the size on the page: 800 x 600 is stored as 400 x 300 and
    // stretched to the item's w and h.
    if (img.width() > 400 || img.height() > 400) img = img.scaled(400, 400, Qt::KeepAspectRatio, Qt::SmoothTransformation);
    img = img.convertToFormat(QImage::Format_RGB888);
    const int w = img.width(), h = img.height();
    // DIB rows are padded to a multiple of four bytes: 5 pixels take 15 bytes and a stride of 16.
    const int stride = (w * 3 + 3) & ~3;
    // The 40-byte info header starts as zeros, so the fields not set below, compression among
    // them, mean plain uncompressed pixels.
    std::string dib(40, '\0');
    auto put32 = [&](std::size_t at, std::uint32_t v) {
      for (int i = 0; i < 4; ++i) dib[at + i] = static_cast<char>((v >> (8 * i)) & 0xFF);
    };
    put32(0, 40);
    put32(4, static_cast<std::uint32_t>(w));
    put32(8, static_cast<std::uint32_t>(h));
    dib[12] = 1;   // planes
    dib[14] = 24;  // bits per pixel
    put32(20, static_cast<std::uint32_t>(stride * h));
    // A positive height in the header means that the lowest row comes first. Qt's RGB888 stores
    // red first, so the outer bytes of each pixel change places.
    for (int row = h - 1; row >= 0; --row) {  // bottom-up rows, blue-green-red
      const uchar* line = img.constScanLine(row);
      std::string out(stride, '\0');
      for (int x = 0; x < w; ++x) {
        out[x * 3] = static_cast<char>(line[x * 3 + 2]);
        out[x * 3 + 1] = static_cast<char>(line[x * 3 + 1]);
        out[x * 3 + 2] = static_cast<char>(line[x * 3]);
      }
      dib += out;
    }
    std::vector<std::uint16_t> p;
    dword(p, 0x00CC0020);  // SRCCOPY
    p.push_back(0);        // RGB colours
    p.push_back(w16(h));
    p.push_back(w16(w));
    p.push_back(0);
    p.push_back(0);
    p.push_back(w16(it.h));
    p.push_back(w16(it.w));
    p.push_back(w16(it.y));
    p.push_back(w16(it.x));
    bytes(p, dib);
    rec(kStretchDib, p);
  }

  // Runs after the EOF record, when words_, objects_ and max_record_ are final.
  std::vector<std::uint8_t> finish() {
    std::vector<std::uint16_t> head;
    head.push_back(1);       // in memory
    head.push_back(9);       // header words
    head.push_back(0x0300);  // version
    // The size is in words and covers this 9-word header and the records, but not the 22-byte
    // placeable header.
    dword(head, static_cast<std::uint32_t>(9 + words_.size()));
    head.push_back(static_cast<std::uint16_t>(objects_));
    dword(head, max_record_);
    head.push_back(0);
    std::vector<std::uint16_t> placeable;
    dword(placeable, kPlaceableKey);
    placeable.push_back(0);
    placeable.push_back(0);
    placeable.push_back(0);
    placeable.push_back(w16(page_.width));
    placeable.push_back(w16(page_.height));
    placeable.push_back(kUnitsPerInch);
    dword(placeable, 0);
    // The checksum is the XOR of the ten words before it; Reader computes the same over bytes 0 to
    // 19.
    std::uint16_t sum = 0;
    for (std::uint16_t w : placeable) sum ^= w;
    placeable.push_back(sum);
    std::vector<std::uint8_t> out;
    auto out_words = [&](const std::vector<std::uint16_t>& ws) {
      for (std::uint16_t w : ws) {
        out.push_back(static_cast<std::uint8_t>(w & 0xFF));
        out.push_back(static_cast<std::uint8_t>(w >> 8));
      }
    };
    out_words(placeable);
    out_words(head);
    out_words(words_);
    return out;
  }

  const Page& page_;
  std::vector<std::uint16_t> words_;
  // Starts at 3, the size of the smallest record.
  std::uint32_t max_record_ = 3;
  std::vector<bool> slots_;
  std::size_t objects_ = 0;
  // Slots of the selected objects; -1 means none yet, so the first use creates one and deletes
  // nothing.
  int font_ = -1, pen_ = -1, brush_ = -1;
  Font last_font_;
  int pen_width_ = -1, pen_color_ = -1, brush_fill_ = -2;
  // Black and left-aligned are a player's starting state, so no record is written until an item
  // differs.
  int text_color_ = 0;
  std::uint16_t text_align_ = kTaLeft;
};

// ---- Reading ------------------------------------------------------------------------------------

struct Object {
  // None marks a free slot in Reader's table, which add() may fill again.
  enum Kind { None, FontObject, PenObject, BrushObject } kind = None;
  report::Font font;
  int width = 0, color = 0;  // pen
  int fill = -1;             // brush
};

class Reader {
 public:
  explicit Reader(const std::vector<std::uint8_t>& b) : b_(b) {}

  std::optional<Page> run() {
    // The 22-byte placeable header and the 18-byte metafile header must both be there before any
    // field is read.
    if (b_.size() < 22 + 18) return std::nullopt;
    if (u32(0) != kPlaceableKey) return std::nullopt;
    std::uint16_t sum = 0;
    for (std::size_t i = 0; i < 20; i += 2) sum ^= u16(i);
    if (sum != u16(20)) return std::nullopt;
    Page page;
    page.width = s16(10) - s16(6);
    page.height = s16(12) - s16(8);
    const int inch = u16(14);
    if (inch <= 0) return std::nullopt;
    // Converts the file's units to thousandths of an inch: at 1440 units an inch, 720 becomes 500.
    const double k = static_cast<double>(kUnitsPerInch) / inch;
    auto X = [&](int v) { return static_cast<int>(std::lround(v * k)); };
    page.width = X(page.width);
    page.height = X(page.height);
    const std::size_t header_words = u16(22 + 2);
    std::size_t at = 22 + header_words * 2;
    int cx = 0, cy = 0, text_color = 0;
    std::uint16_t align = kTaLeft;
    Object font, pen, brush;
    pen.kind = Object::PenObject;
    pen.width = 10;
    brush.kind = Object::BrushObject;
    while (at + 6 <= b_.size()) {
      const std::uint32_t size = u32(at);
      const std::uint16_t fn = u16(at + 4);
      // A size below 3 could not cover the record's own head, and 0 would keep the loop on the
      // same spot. Such a record, or one that runs past the end, stops the reading without a page.
      if (size < 3 || at + size * 2 > b_.size()) break;
      const std::size_t p = at + 6;
      auto P = [&](int i) { return s16(p + 2 * i); };
      switch (fn) {
        case kEof: return page;
        case kSetTextColor: text_color = rgb_of(u32(p)); break;
        // Keeps only the horizontal bits; the vertical ones and the update flag are dropped.
        case kSetTextAlign: align = u16(p) & 0x6; break;
        case kCreateFont: {
          Object o;
          o.kind = Object::FontObject;
          // The sign is dropped, so both ways of giving a font height are read as the same size.
          o.font.size = static_cast<int>(std::lround(std::abs(P(0)) * k * 72.0 / kUnitsPerInch));
          o.font.bold = P(4) >= 600;
          o.font.italic = (u16(p + 10) & 0xFF) != 0;
          o.font.underline = (u16(p + 10) >> 8) != 0;
          std::string face;
          // The name ends at the first zero, after 32 bytes or at the end of the record, whichever
          // comes first.
          for (std::size_t i = p + 18; i < p + 18 + 32 && i < at + size * 2 && b_[i]; ++i) face.push_back(static_cast<char>(b_[i]));
          o.font.face = textfile::from_cp1252(face);
          add(o);
          break;
        }
        case kCreatePen: {
          Object o;
          o.kind = Object::PenObject;
          o.width = u16(p) == 5 ? 0 : X(P(1));
          o.color = rgb_of(u32(p + 6));
          add(o);
          break;
        }
        case kCreateBrush: {
          Object o;
          o.kind = Object::BrushObject;
          o.fill = u16(p) == 1 ? -1 : rgb_of(u32(p + 2));
          add(o);
          break;
        }
        case kSelectObject: {
          const std::size_t i = u16(p);
          if (i < table_.size()) {
            const Object& o = table_[i];
            // A selected object is copied, so it stays in force after its slot is deleted or
            // filled again.
            if (o.kind == Object::FontObject) font = o;
            if (o.kind == Object::PenObject) pen = o;
            if (o.kind == Object::BrushObject) brush = o;
          }
          break;
        }
        case kDeleteObject: {
          const std::size_t i = u16(p);
          if (i < table_.size()) table_[i].kind = Object::None;
          break;
        }
        case kMoveTo: cy = X(P(0)), cx = X(P(1)); break;
        case kLineTo: {
          Item it;
          it.kind = Item::Kind::Line;
          it.x = cx, it.y = cy;
          it.w = X(P(1)) - cx, it.h = X(P(0)) - cy;
          it.pen = pen.width, it.color = pen.color;
          page.items.push_back(it);
          // The end of a line is the start of the next, so a run of LINETO records after one
          // MOVETO draws a connected path.
          cy = X(P(0)), cx = X(P(1));
          break;
        }
        case kRectangle: {
          Item it;
          it.kind = Item::Kind::Box;
          // The record holds bottom, right, top, left, so the origin comes from the last two and
          // the size from the differences.
          it.x = X(P(3)), it.y = X(P(2));
          it.w = X(P(1)) - it.x, it.h = X(P(0)) - it.y;
          it.pen = pen.width, it.color = pen.color, it.fill = brush.fill;
          page.items.push_back(it);
          break;
        }
        case kExtTextOut: {
          Item it;
          it.kind = Item::Kind::Text;
          it.y = X(P(0)), it.x = X(P(1));
          const int count = u16(p + 4);
          const std::uint16_t opts = u16(p + 6);
          // The opaque and clip options put a rectangle of four words before the string, which is
          // skipped here.
          std::size_t s = p + 8 + ((opts & 0x6) ? 8 : 0);
          // Leaves only the switch: a text longer than its record is dropped and reading goes on
          // with the next record.
          if (s + count > at + size * 2) break;
          it.text = textfile::from_cp1252(std::string(b_.begin() + s, b_.begin() + s + count));
          it.font = font.kind == Object::FontObject ? font.font : report::Font{};
          // The colour comes from the last SETTEXTCOLOR record, as font objects carry none.
          it.font.color = text_color;
          it.align = align == kTaCenter ? Align::Center : align == kTaRight ? Align::Right : Align::Left;
          page.items.push_back(it);
          break;
        }
        case kStretchDib: {
          Item it;
          it.kind = Item::Kind::Image;
          it.h = X(P(7)), it.w = X(P(8)), it.y = X(P(9)), it.x = X(P(10));
          const std::size_t dib = p + 22;
          const std::size_t end = at + size * 2;
          if (dib + 40 > end) break;
          // A BMP file is the DIB after a 14-byte file header.
          std::string bmp = "BM";
          const std::uint32_t total = static_cast<std::uint32_t>(14 + (end - dib));
          for (int i = 0; i < 4; ++i) bmp.push_back(static_cast<char>((total >> (8 * i)) & 0xFF));
          bmp.append(4, '\0');
          // The pixels follow the info header, whose first field is its length: 14 + 40 = 54 for
          // images made by Writer.
          const std::uint32_t offset = 14 + u32(dib);
          for (int i = 0; i < 4; ++i) bmp.push_back(static_cast<char>((offset >> (8 * i)) & 0xFF));
          bmp.append(b_.begin() + dib, b_.begin() + end);
          it.data = bmp;
          page.items.push_back(it);
          break;
        }
        default: break;
      }
      at += size * 2;
    }
    return std::nullopt;  // no EOF record: cut short
  }

 private:
  std::uint16_t u16(std::size_t i) const { return static_cast<std::uint16_t>(b_[i] | (b_[i + 1] << 8)); }
  std::int16_t s16(std::size_t i) const { return static_cast<std::int16_t>(u16(i)); }
  std::uint32_t u32(std::size_t i) const { return u16(i) | (static_cast<std::uint32_t>(u16(i + 2)) << 16); }
  void add(const Object& o) {
    // Must choose slots just as Writer::create() does, or later select records would name the
    // wrong objects.
    for (auto& slot : table_)
      if (slot.kind == Object::None) {
        slot = o;
        return;
      }
    table_.push_back(o);
  }

  const std::vector<std::uint8_t>& b_;
  std::vector<Object> table_;
};

}  // namespace

std::vector<std::uint8_t> wmf_bytes(const Page& page) { return Writer(page).run(); }

bool write_wmf(const Page& page, const std::string& path, std::string* why) {
  const std::vector<std::uint8_t> b = wmf_bytes(page);
  // The bytes are complete before the file is touched; the view passed on is valid because b lives
  // until the call returns.
  return textfile::write_private_file(path, std::string_view(reinterpret_cast<const char*>(b.data()), b.size()), why);
}

std::optional<Page> parse_wmf(const std::vector<std::uint8_t>& bytes) { return Reader(bytes).run(); }

std::optional<Page> read_wmf(const std::string& path) {
  std::ifstream f(path, std::ios::binary);
  if (!f) return std::nullopt;
  // An empty file gives an empty vector, which the size check in Reader::run() turns away.
  std::vector<std::uint8_t> b((std::istreambuf_iterator<char>(f)), std::istreambuf_iterator<char>());
  return parse_wmf(b);
}

}  // namespace report
