#pragma once
// Page images in the Windows metafile format: a placeable header (the page's bounding box in
// thousandths of an inch, 1000 units an inch), the metafile header, and records for text
// (EXTTEXTOUT with its font, colour and alignment), lines (MOVETO, LINETO), boxes (RECTANGLE with
// pen and brush) and images (STRETCHDIB, 24-bit), ended by EOF. Texts are Windows-1252.
//
//   report::write_wmf(page, folder + "/out001.wmf");       // false when the file cannot be written
//   std::optional<report::Page> back = report::read_wmf(folder + "/out001.wmf");
//
// read_wmf() plays the records back into a page: texts come back at their anchor point (the left
// edge, centre or right edge the alignment names) with width 0, lines and boxes as drawn, images
// as the pixels stored in the file (Item::data holds them as a BMP file; Item::text is empty).
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "platform/report/page.h"

namespace report {

// The metafile bytes of a page.
std::vector<std::uint8_t> wmf_bytes(const Page& page);
// The file is made anew for the user alone; a link or another user's file under the name is
// refused (`why`, when given, tells what stood in the way).
bool write_wmf(const Page& page, const std::string& path, std::string* why = nullptr);

// The page of a metafile written by wmf_bytes (or any placeable metafile that uses only these
// records; others are skipped). Nothing when the file is missing, too short, or its placeable
// key or checksum is wrong.
std::optional<Page> read_wmf(const std::string& path);
std::optional<Page> parse_wmf(const std::vector<std::uint8_t>& bytes);

}  // namespace report
