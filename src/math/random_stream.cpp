/*
 * Seeds and steps the additive generator declared in the header. Seed spreads the seed over 31
 * words through a congruence computed by Schrage's method, then discards 310 outputs. Next adds
 * the rear tap into the front word and returns that sum shifted right by one.
 */
#include "math/random_stream.h"

void RandomStream::Seed(unsigned seed) {
  std::int32_t word = seed == 0 ? 1 : static_cast<std::int32_t>(seed);
  state_[0] = static_cast<std::uint32_t>(word);
  for (std::size_t i = 1; i < state_.size(); ++i) {
    // 16807 * word mod (2^31 - 1) without overflow (Schrage's method).
    const std::int32_t hi = word / 127773, lo = word % 127773;
    word = 16807 * lo - 2836 * hi;
    if (word < 0) word += kMax;
    state_[i] = static_cast<std::uint32_t>(word);
  }
  front_ = 3;
  rear_ = 0;
  for (int i = 0; i < 310; ++i) Next();
}

std::int32_t RandomStream::Next() {
  const int size = static_cast<int>(state_.size());
  const std::uint32_t value = state_[front_] += state_[rear_];
  front_ = (front_ + 1) % size;
  rear_ = (rear_ + 1) % size;
  return static_cast<std::int32_t>(value >> 1);
}
