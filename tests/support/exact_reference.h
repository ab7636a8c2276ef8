// Exact reference arithmetic for the conversion tests: a small natural-number
// type and, built on it, the decimal digits of a float and the nearest double
// to a ratio, straight from their definitions. Written separately from the
// program's own wide integers and slow on purpose: clarity over speed.
#pragma once

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdint>
#include <string>

namespace keldoran::reference {

// Natural numbers below 2^1280.
class Natural {
 public:
  static constexpr int limbs = 40;

  Natural() = default;
  explicit Natural(std::uint64_t v) {
    d_[0] = static_cast<std::uint32_t>(v);
    d_[1] = static_cast<std::uint32_t>(v >> 32);
    n_ = d_[1] ? 2 : (d_[0] ? 1 : 0);
  }

  // 0 <= k <= 380.
  static const Natural& power_of_ten(int k) {
    static const auto table = [] {
      auto* t = new Natural[381];
      t[0] = Natural(1);
      for (int i = 1; i <= 380; ++i) t[i] = t[i - 1].times_small(10);
      return t;
    }();
    return table[k];
  }
  static Natural power_of_two(int k) { return Natural(1).shifted_left(k); }

  bool is_zero() const { return n_ == 0; }
  int bit_length() const { return n_ == 0 ? 0 : 32 * (n_ - 1) + static_cast<int>(std::bit_width(d_[n_ - 1])); }
  bool bit(int i) const { return i / 32 < n_ && ((d_[i / 32] >> (i % 32)) & 1u); }
  void set_bit(int i) {
    d_[i / 32] |= 1u << (i % 32);
    n_ = std::max(n_, i / 32 + 1);
  }
  std::uint64_t low64() const { return d_[0] | (std::uint64_t{d_[1]} << 32); }

  Natural times_small(std::uint32_t f) const {
    Natural r;
    std::uint64_t carry = 0;
    for (int i = 0; i < n_; ++i) {
      const std::uint64_t p = std::uint64_t{d_[i]} * f + carry;
      r.d_[i] = static_cast<std::uint32_t>(p);
      carry = p >> 32;
    }
    r.n_ = n_;
    if (carry) r.d_[r.n_++] = static_cast<std::uint32_t>(carry);
    r.trim();
    return r;
  }

  friend Natural operator*(const Natural& a, const Natural& b) {
    Natural r;
    for (int i = 0; i < a.n_; ++i) {
      std::uint64_t carry = 0;
      for (int j = 0; j < b.n_; ++j) {
        const std::uint64_t p = std::uint64_t{a.d_[i]} * b.d_[j] + r.d_[i + j] + carry;
        r.d_[i + j] = static_cast<std::uint32_t>(p);
        carry = p >> 32;
      }
      r.d_[i + b.n_] = static_cast<std::uint32_t>(carry);
    }
    r.n_ = a.n_ + b.n_;
    r.trim();
    return r;
  }

  friend Natural operator+(const Natural& a, const Natural& b) {
    Natural r;
    std::uint64_t carry = 0;
    const int n = std::max(a.n_, b.n_);
    for (int i = 0; i < n; ++i) {
      const std::uint64_t s = std::uint64_t{a.d_[i]} + b.d_[i] + carry;
      r.d_[i] = static_cast<std::uint32_t>(s);
      carry = s >> 32;
    }
    r.n_ = n;
    if (carry) r.d_[r.n_++] = 1;
    return r;
  }

  // *this -= b, for *this >= b.
  void subtract(const Natural& b) {
    std::int64_t borrow = 0;
    for (int i = 0; i < n_; ++i) {
      std::int64_t s = std::int64_t{d_[i]} - b.d_[i] - borrow;
      borrow = s < 0;
      if (s < 0) s += std::int64_t{1} << 32;
      d_[i] = static_cast<std::uint32_t>(s);
    }
    trim();
  }

  Natural shifted_left(int k) const {
    Natural r;
    const int w = k / 32, b = k % 32;
    for (int i = n_ - 1; i >= 0; --i) {
      r.d_[i + w + 1] |= b ? d_[i] >> (32 - b) : 0u;
      r.d_[i + w] |= d_[i] << b;
    }
    r.n_ = n_ + w + 1;
    r.trim();
    return r;
  }

  void shift_right_one() {
    for (int i = 0; i < n_; ++i) d_[i] = (d_[i] >> 1) | (i + 1 < n_ ? d_[i + 1] << 31 : 0u);
    trim();
  }

  friend int compare(const Natural& a, const Natural& b) {
    if (a.n_ != b.n_) return a.n_ < b.n_ ? -1 : 1;
    for (int i = a.n_ - 1; i >= 0; --i)
      if (a.d_[i] != b.d_[i]) return a.d_[i] < b.d_[i] ? -1 : 1;
    return 0;
  }
  friend bool operator<(const Natural& a, const Natural& b) { return compare(a, b) < 0; }
  friend bool operator==(const Natural& a, const Natural& b) { return compare(a, b) == 0; }

  // Quotient and remainder by binary long division.
  friend void divide(const Natural& a, const Natural& b, Natural& quotient, Natural& remainder) {
    quotient = Natural();
    remainder = a;
    if (a < b) return;
    int s = a.bit_length() - b.bit_length();
    Natural shifted = b.shifted_left(s);
    for (; s >= 0; --s) {
      if (!(remainder < shifted)) {
        remainder.subtract(shifted);
        quotient.set_bit(s);
      }
      shifted.shift_right_one();
    }
  }

  std::string decimal() const {
    if (is_zero()) return "0";
    std::string s;
    Natural v = *this;
    const Natural ten(10);
    while (!v.is_zero()) {
      Natural q, r;
      divide(v, ten, q, r);
      s.insert(s.begin(), static_cast<char>('0' + r.low64()));
      v = q;
    }
    return s;
  }

 private:
  void trim() {
    while (n_ > 0 && d_[n_ - 1] == 0) --n_;
  }
  std::uint32_t d_[limbs + 2] = {};
  int n_ = 0;
};

// A positive rational num / den.
struct Ratio {
  Natural num;
  Natural den;
};

// x * 10^k for x = m * 2^e.
inline Ratio scaled_binary(std::uint64_t m, int e, int k) {
  Ratio r{Natural(m), Natural(1)};
  if (e >= 0) r.num = r.num.shifted_left(e); else r.den = r.den.shifted_left(-e);
  if (k >= 0) r.num = r.num * Natural::power_of_ten(k); else r.den = r.den * Natural::power_of_ten(-k);
  return r;
}

// The integer nearest to num / den, ties to the even one.
inline Natural round_half_even(const Ratio& r) {
  Natural q, rem;
  divide(r.num, r.den, q, rem);
  const int side = compare(rem.shifted_left(1), r.den);
  if (side > 0 || (side == 0 && q.bit(0))) q = q + Natural(1);
  return q;
}

struct Digits {
  std::string digits;  // n characters, the first nonzero
  int exponent = 0;    // x = 0.digits x 10^exponent, rounded
};

// For a finite nonzero float magnitude: R with 10^(R-1) <= x < 10^R, q the
// integer nearest x * 10^(n-R), ties to even, 10^n carried to 10^(n-1), R+1.
inline Digits decimal_digits(float value, int n) {
  const std::uint32_t bits = std::bit_cast<std::uint32_t>(value) & 0x7FFFFFFFu;
  const std::uint32_t biased = bits >> 23;
  const std::uint64_t m = biased ? (bits & 0x7FFFFFu) | 0x800000u : bits;
  const int e = biased ? static_cast<int>(biased) - 150 : -149;

  // Start from a floating estimate, then settle R with exact comparisons.
  int r = static_cast<int>(std::floor(std::log10(static_cast<double>(std::bit_cast<float>(bits))))) + 1;
  const auto below_power = [&](int k) {  // x < 10^k
    const Ratio x = scaled_binary(m, e, -k);  // x / 10^k
    return x.num < x.den;
  };
  while (!below_power(r)) ++r;
  while (below_power(r - 1)) --r;

  Natural q = round_half_even(scaled_binary(m, e, n - r));
  if (q == Natural::power_of_ten(n)) {
    q = Natural::power_of_ten(n - 1);
    ++r;
  }
  return {q.decimal(), r};
}

// The double nearest to num / den (> 0), ties to even, for a ratio within the
// normal range of doubles.
inline double nearest_double(const Ratio& r) {
  // Find t with 2^52 <= (num / den) / 2^t < 2^53.
  int t = r.num.bit_length() - r.den.bit_length() - 53;
  for (;;) {
    Ratio s = r;
    if (t >= 0) s.den = s.den.shifted_left(t); else s.num = s.num.shifted_left(-t);
    Natural q, rem;
    divide(s.num, s.den, q, rem);
    if (q.bit_length() > 53) { ++t; continue; }
    if (q.bit_length() < 53) { --t; continue; }
    const Natural rounded = round_half_even(s);
    return std::ldexp(static_cast<double>(rounded.low64()), t);  // 2^53 rounds exactly too
  }
}

}  // namespace keldoran::reference
