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

namespace {

using ::testing::TestEventListener;
using ::testing::TestInfo;
using ::testing::TestPartResult;
using ::testing::TestSuite;
using ::testing::UnitTest;

// GoogleTest's own report, but with a skipped test reported as failed: CTest takes
// "[  SKIPPED ]" in a test's output for a test that did not run, whatever its exit
// code, and a window test that did not run must fail.
class SkipIsFailure : public TestEventListener {
 public:
  explicit SkipIsFailure(TestEventListener* printer) : printer_(printer) {}
  ~SkipIsFailure() override { delete printer_; }
  SkipIsFailure(const SkipIsFailure&) = delete;
  SkipIsFailure& operator=(const SkipIsFailure&) = delete;

  void OnTestProgramStart(const UnitTest& u) override { printer_->OnTestProgramStart(u); }
  void OnTestIterationStart(const UnitTest& u, int i) override {
    printer_->OnTestIterationStart(u, i);
  }
  void OnEnvironmentsSetUpStart(const UnitTest& u) override {
    printer_->OnEnvironmentsSetUpStart(u);
  }
  void OnEnvironmentsSetUpEnd(const UnitTest& u) override { printer_->OnEnvironmentsSetUpEnd(u); }
  void OnTestSuiteStart(const TestSuite& s) override { printer_->OnTestSuiteStart(s); }
  void OnTestStart(const TestInfo& t) override { printer_->OnTestStart(t); }
  void OnTestPartResult(const TestPartResult& r) override {
    if (r.skipped()) {
      std::printf("%s:%d: Failure\nThe window test skipped, which fails it: %s\n",
                  r.file_name() != nullptr ? r.file_name() : "?", r.line_number(), r.message());
      return;
    }
    printer_->OnTestPartResult(r);
  }
  void OnTestEnd(const TestInfo& t) override {
    if (t.result()->Skipped()) {
      std::printf("[  FAILED  ] %s.%s (skipped)\n", t.test_suite_name(), t.name());
      return;
    }
    printer_->OnTestEnd(t);
  }
  void OnTestSuiteEnd(const TestSuite& s) override { printer_->OnTestSuiteEnd(s); }
#ifndef GTEST_REMOVE_LEGACY_TEST_CASEAPI_
  // The printer of this GoogleTest reports suites through the older names.
  void OnTestCaseStart(const ::testing::TestCase& c) override { printer_->OnTestCaseStart(c); }
  void OnTestCaseEnd(const ::testing::TestCase& c) override { printer_->OnTestCaseEnd(c); }
#endif
  void OnEnvironmentsTearDownStart(const UnitTest& u) override {
    printer_->OnEnvironmentsTearDownStart(u);
  }
  void OnEnvironmentsTearDownEnd(const UnitTest& u) override {
    printer_->OnEnvironmentsTearDownEnd(u);
  }
  void OnTestIterationEnd(const UnitTest& u, int i) override {
    if (u.skipped_test_count() > 0) {
      std::printf("[==========] %d tests ran; %d skipped, which fails them.\n",
                  u.test_to_run_count(), u.skipped_test_count());
      return;
    }
    printer_->OnTestIterationEnd(u, i);
  }
  void OnTestProgramEnd(const UnitTest& u) override { printer_->OnTestProgramEnd(u); }

 private:
  TestEventListener* printer_;
};

}  // namespace

int main(int argc, char** argv) {
  ::testing::InitGoogleTest(&argc, argv);
  // Listing the tests (CTest's discovery at build time) needs no server.
  if (GTEST_FLAG_GET(list_tests)) return RUN_ALL_TESTS();

  ::testing::TestEventListeners& listeners = UnitTest::GetInstance()->listeners();
  listeners.Append(new SkipIsFailure(listeners.Release(listeners.default_result_printer())));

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
  const int skipped = UnitTest::GetInstance()->skipped_test_count();
  if (skipped > 0) {
    std::fprintf(stderr, "FAILED: %d window test(s) skipped; a window test must run\n", skipped);
    return 1;
  }
  return result;
}
