// A fixed-size unsigned integer of 320 bits, for the rare exact steps of
// digit generation. 32-bit limbs, least significant first, with 64-bit
// intermediate products only, so that it needs nothing a 32-bit target lacks.
// Every operation runs over all limbs: no allocation, no length to keep, and
// callers keep their values within the capacity (their bounds are argued
// where they are used).
#pragma once

#include <cstdint>

namespace keldoran::numbers {

class WideUnsigned {
 public:
  static constexpr int capacity = 10;

  explicit WideUnsigned(std::uint64_t value)
      : limb_{static_cast<std::uint32_t>(value), static_cast<std::uint32_t>(value >> 32)} {}

  void multiply(std::uint32_t factor) {
    std::uint64_t carry = 0;
    for (std::uint32_t& limb : limb_) {
      const std::uint64_t product = std::uint64_t{limb} * factor + carry;
      limb = static_cast<std::uint32_t>(product);
      carry = product >> 32;
    }
  }

  void multiply_power_of_5(int exponent) {
    constexpr std::uint32_t five_13 = 1220703125;  // 5^13, the largest below 2^32
    for (; exponent >= 13; exponent -= 13) multiply(five_13);
    std::uint32_t rest = 1;
    for (; exponent > 0; --exponent) rest *= 5;
    if (rest != 1) multiply(rest);
  }

  void multiply_power_of_10(int exponent) {
    multiply_power_of_5(exponent);
    shift_left(exponent);
  }

  void shift_left(int bits) {
    const int limbs = bits / 32;
    const int rest = bits % 32;
    for (int i = capacity - 1; i >= 0; --i) {
      const int from = i - limbs;
      const std::uint32_t high = from >= 0 ? limb_[from] : 0u;
      const std::uint32_t low = from >= 1 ? limb_[from - 1] : 0u;
      limb_[i] = rest == 0 ? high : (high << rest) | (low >> (32 - rest));
    }
  }

  // Requires *this >= other.
  void subtract(const WideUnsigned& other) {
    std::uint64_t borrow = 0;
    for (int i = 0; i < capacity; ++i) {
      const std::uint64_t subtrahend = other.limb_[i] + borrow;
      borrow = limb_[i] < subtrahend ? 1 : 0;
      limb_[i] = static_cast<std::uint32_t>(limb_[i] - subtrahend);
    }
  }

  // Negative, zero or positive as a <, ==, > b.
  friend int compare(const WideUnsigned& a, const WideUnsigned& b) {
    for (int i = capacity - 1; i >= 0; --i) {
      if (a.limb_[i] != b.limb_[i]) return a.limb_[i] < b.limb_[i] ? -1 : 1;
    }
    return 0;
  }

 private:
  std::uint32_t limb_[capacity];
};

}  // namespace keldoran::numbers
