#include <gtest/gtest.h>
TEST(Loopback, Pending) {}
