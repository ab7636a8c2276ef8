// The commas of 64 characters as bits and as places: random text of commas
// and other characters, no two commas neighbours for the placing (as the
// comma records' reading gives it them), against the same done one
// character at a time.
#include <random>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "records/internal/comma_places.h"
#include "records/internal/four_at_a_time.h"

namespace keldoran::records {
namespace {

TEST(CommaPlaces, BitsAndPlacesAsOneCharacterAtATime) {
  std::mt19937_64 random(20270105);
  for (int round = 0; round < 20000; ++round) {
    // From no commas to one every other character.
    const unsigned density = static_cast<unsigned>(random() % 9);
    std::string text(comma_step, '7');
    for (char& c : text) c = "0123456789.-+e ,\t\n"[random() % 18];
    for (std::size_t i = 0; i < comma_step; ++i) {
      if (text[i] == ',' || random() % 8 < density) text[i] = i > 0 && text[i - 1] == ',' ? '5' : ',';
    }
    std::uint64_t expected = 0;
    std::vector<const char*> expected_places;
    for (std::size_t i = 0; i < comma_step; ++i) {
      if (text[i] != ',') continue;
      expected |= std::uint64_t{1} << i;
      expected_places.push_back(text.data() + i);
    }
    ASSERT_EQ(comma_bits(text.data()), expected) << text;
    auto check_places = [&](auto place, const char* name) {
      std::vector<const char*> places(32, nullptr);
      const std::size_t placed = place(text.data(), expected, places.data());
      ASSERT_EQ(placed, expected_places.size()) << name << ": " << text;
      for (std::size_t i = 0; i < placed; ++i) ASSERT_EQ(places[i], expected_places[i]) << name << ": " << text;
    };
    check_places(place_commas, "one at a time");
#if KELDORAN_AVX512_READINGS
    if (packs_bytes()) {
      ASSERT_EQ(comma_bits_avx512(text.data()), expected) << text;
      check_places(place_commas_avx512, "packed");
    }
#endif
  }
}

}  // namespace
}  // namespace keldoran::records
