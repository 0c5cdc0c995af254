// A seeded stream of random numbers that one owner draws from alone. The numbers are those
// of the C library's additive generator (31 words of state, the seed spread by a
// multiplicative congruence and the first 310 outputs dropped), so that a stream seeded
// with N repeats what `srand(N)` followed by `rand()` gave the game before each part of it
// had a stream of its own.
#pragma once

#include <array>
#include <cstdint>

class RandomStream {
 public:
  static constexpr std::int32_t kMax = 2147483647;  // the largest Next()

  explicit RandomStream(unsigned seed = 1) { Seed(seed); }

  // Starts the stream again; seed 0 is taken as 1, as the C library does.
  void Seed(unsigned seed);
  // The next number, 0..kMax.
  std::int32_t Next();
  // 0..32767 of the next number as a fraction 0..1, both ends included.
  double Fraction() { return (Next() % 32768) / 32767.0; }
  // Uniform between lo and hi (both may come out).
  double Between(double lo, double hi) { return lo + Fraction() * (hi - lo); }
  // 0..n-1 for n of 1 to 32768.
  int Below(int n) { return Next() % 32768 % n; }

 private:
  std::array<std::uint32_t, 31> state_{};
  int front_ = 3, rear_ = 0;  // the two taps, three words apart
};
