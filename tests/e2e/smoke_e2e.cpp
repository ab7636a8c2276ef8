/*
 * Passes once the test program compiles, links and starts.
 */
#include <gtest/gtest.h>
TEST(SmokeE2E, Builds) { SUCCEED(); }
