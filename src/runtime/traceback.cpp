/*
 * Lays out a fixed-column table behind the text already in the caller's buffer: a heading, a row
 * for each frame up to the row limit, and a closing line. TextBuffer does the bounding, so the
 * returned length counts only what was stored.
 */
#include "runtime/traceback.h"

#include "runtime/text_buffer.h"

namespace keldoran::runtime {

std::size_t append_traceback(char* out, std::size_t length, std::size_t capacity,
                             const platform::StackFrame* frames, int frame_count) {
  TextBuffer text(out, capacity, length);
  text.append_left("Image", 19);
  text.append_left("PC", 10);
  text.append_left("Routine", 19);
  text.append_left("Line", 12);
  text.append_left("Source", 19);
  text.append('\n');
  // Program counters are not correlated with routines, lines or sources.
  for (int i = 0; i < frame_count && i < max_traceback_rows; ++i) {
    static constexpr char hex[] = "0123456789ABCDEF";
    char pc[8];
    // The shift runs from 28 down to 0, so 0x40A1B2 gives 0040A1B2.
    for (int digit = 0; digit < 8; ++digit) pc[digit] = hex[(frames[i].pc >> (28 - 4 * digit)) & 0xFu];
    // An image name may fill its array without a NUL, so the array size bounds the scan too.
    std::size_t image_length = 0;
    while (image_length < sizeof frames[i].image && frames[i].image[image_length] != '\0') ++image_length;
    // 17 columns and two blanks match the heading's 19.
    text.append_left(std::string_view(frames[i].image, image_length), 17);
    text.append("  ");
    text.append(std::string_view(pc, 8));
    text.append("  ");
    text.append_left("Unknown", 17);
    text.append("  ");
    text.append_right("Unknown", 10);
    text.append("  ");
    text.append("Unknown");
    text.append('\n');
  }
  text.append('\n');
  text.append("Incrementally linked image--PC correlation disabled.\n");
  return text.size();
}

}  // namespace keldoran::runtime
