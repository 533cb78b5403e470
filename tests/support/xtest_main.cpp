// The main of every test program that drives real windows (library wormxtest_main):
// it starts an X server of the program's own and points DISPLAY at it, so that the
// programs a test starts, xdotool and the test's own connection all meet there, and
// tests in other processes never share its focus or pointer. A window test cannot
// pass unseen: without its server, without xdotool or with a test skipped, the
// program fails.
#include <gtest/gtest.h>
#include <stdlib.h>

#include <cstdio>
#include <cstdlib>
#include <string>

#include "tests/support/xserver.h"

int main(int argc, char** argv) {
  ::testing::InitGoogleTest(&argc, argv);
  // Listing the tests (CTest's discovery at build time) needs no server.
  if (GTEST_FLAG_GET(list_tests)) return RUN_ALL_TESTS();

  testsupport::XServer server;
  std::string why;
  if (!server.start(why)) {
    std::fprintf(stderr, "FAILED: no X server for the window tests: %s\n", why.c_str());
    return 1;
  }
  ::setenv("DISPLAY", server.display().c_str(), 1);
  if (std::system("xdotool version >/dev/null 2>&1") != 0) {
    std::fprintf(stderr, "FAILED: xdotool is not installed; the window tests need it\n");
    return 1;
  }
  const int result = RUN_ALL_TESTS();
  const int skipped = ::testing::UnitTest::GetInstance()->skipped_test_count();
  if (skipped > 0) {
    std::fprintf(stderr, "FAILED: %d window test(s) skipped; a window test must run\n", skipped);
    return 1;
  }
  return result;
}
