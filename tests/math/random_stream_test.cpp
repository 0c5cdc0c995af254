#include "math/random_stream.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <vector>

namespace {

// The streams repeat the C library's numbers for the same seed: races and pictures seeded
// before each part had a stream of its own come out as they did.
TEST(RandomStream, RepeatsTheCLibraryGeneratorForEverySeed) {
  for (unsigned seed : {0u, 1u, 7u, 11u, 7919u, 4000000000u}) {
    std::srand(seed);
    RandomStream stream(seed);
    for (int i = 0; i < 1000; ++i) {
      ASSERT_EQ(stream.Next(), std::rand()) << "seed " << seed << " draw " << i;
    }
  }
}

TEST(RandomStream, StreamsAreIndependentAndSeedingStartsAgain) {
  RandomStream a(5), b(5);
  std::vector<double> first;
  for (int i = 0; i < 50; ++i) first.push_back(a.Fraction());
  // Drawing from a third stream in between takes nothing from b.
  RandomStream other(5);
  for (int i = 0; i < 500; ++i) other.Next();
  for (int i = 0; i < 50; ++i) ASSERT_EQ(b.Fraction(), first[i]);
  a.Seed(5);
  EXPECT_EQ(a.Fraction(), first[0]);
  RandomStream c(6);
  EXPECT_NE(c.Fraction(), first[0]);
}

TEST(RandomStream, RangesHoldTheirBounds) {
  RandomStream r(3);
  for (int i = 0; i < 5000; ++i) {
    const double f = r.Fraction(), x = r.Between(-2, 3);
    const int k = r.Below(4);
    ASSERT_TRUE(f >= 0 && f <= 1) << f;
    ASSERT_TRUE(x >= -2 && x <= 3) << x;
    ASSERT_TRUE(k >= 0 && k < 4) << k;
  }
}

}  // namespace
