// Writing the tools' outputs: the old file or the new one whole, and no
// temporary file left behind, whatever step fails.
#include <gtest/gtest.h>

#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <set>

#include "tests/data/datatestutil.h"
#include "tests/support/testsupport.h"
#include "tools/wormdata/pngout.h"
#include "tools/wormdata/sourcetext.h"

using namespace wormdata;
using namespace datatest;
namespace fs = std::filesystem;

namespace {

std::set<std::string> entriesOf(const std::string& dir) {
  std::set<std::string> names;
  for (const fs::directory_entry& e : fs::directory_iterator(dir))
    names.insert(e.path().filename().string());
  return names;
}

class OutputWrites : public testsupport::ScratchTest {};

TEST_F(OutputWrites, ReplaceTheOldFileWholeAndLeaveNothingBeside) {
  fs::create_directory("out");
  writeText("out/level", "old");
  const std::vector<uint8_t> bytes(5000, 7);
  std::string error;
  ASSERT_TRUE(writeFileAtomically("out/level", bytes, error)) << error;
  EXPECT_EQ(readText("out/level"), std::string(5000, '\7'));
  ASSERT_TRUE(writeFileAtomically("out/new", {}, error)) << error;
  EXPECT_EQ(fs::file_size("out/new"), 0u);
  EXPECT_EQ(entriesOf("out"), (std::set<std::string>{"level", "new"}));
}

// A write past the file-size limit, a rename over a directory and a missing
// directory each refuse, keep what was there, and leave no temporary file.
TEST_F(OutputWrites, AFailedStepKeepsTheOldFileAndRemovesTheTemporaryOne) {
  fs::create_directory("out");
  writeText("out/level", "old");
  fs::create_directories("out/taken/inside");
  const std::vector<uint8_t> bytes(5000, 7);

  // In a child, since the limit and the ignored signal are the process's.
  const pid_t child = fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    const struct rlimit limit = {1000, 1000};
    std::string error;
    const bool refused = setrlimit(RLIMIT_FSIZE, &limit) == 0 &&
                         !writeFileAtomically("out/level", bytes, error) &&
                         error.find("out/level: cannot write the output") == 0;
    _exit(refused ? 0 : 1);
  }
  int status = 0;
  ASSERT_EQ(waitpid(child, &status, 0), child);
  EXPECT_TRUE(WIFEXITED(status)) << "killed by signal " << WTERMSIG(status);
  EXPECT_EQ(WEXITSTATUS(status), 0);

  std::string error;
  EXPECT_FALSE(writeFileAtomically("out/taken", bytes, error));
  EXPECT_EQ(error.find("out/taken: cannot replace the output"), 0u) << error;
  EXPECT_TRUE(fs::is_directory("out/taken/inside"));
  EXPECT_FALSE(writeFileAtomically("out/none/level", bytes, error));
  EXPECT_EQ(error.find("out/none/level: cannot create the output"), 0u) << error;

  EXPECT_EQ(readText("out/level"), "old");
  EXPECT_EQ(entriesOf("out"), (std::set<std::string>{"level", "taken"}));
}

// The tool's outputs and its review pictures go the same way.
TEST_F(OutputWrites, TheToolWritesItsOutputsThisWay) {
  writeText("count.txt", "7\n");
  fs::create_directories("out/taken.png/inside");
  const ToolRun count = runTool("count count.txt out/mapedit.dat");
  EXPECT_EQ(count.exitCode, 0) << count.err;
  EXPECT_EQ(readText("out/mapedit.dat"), "\7");
  const std::string data = WORM_DATA_DIR;
  const ToolRun picture = runTool("render-picture " + data + "/temp.tmp --palette " + data +
                                  "/zorpal.pal out/frame.png");
  EXPECT_EQ(picture.exitCode, 0) << picture.err;
  EXPECT_EQ(readText("out/frame.png").substr(1, 3), "PNG");
  const ToolRun refused = runTool("render-picture " + data + "/temp.tmp --palette " + data +
                                  "/zorpal.pal out/taken.png");
  EXPECT_EQ(refused.exitCode, 1);
  EXPECT_NE(refused.err.find("out/taken.png: cannot replace the output"), std::string::npos)
      << refused.err;
  EXPECT_EQ(entriesOf("out"), (std::set<std::string>{"mapedit.dat", "frame.png", "taken.png"}));
}

// libpng refuses a picture wider than its limit of a million pixels from inside
// its own frames: the error comes back as a refusal, with libpng's message, and
// nothing is written (the sanitizer build also checks that nothing leaks).
TEST_F(OutputWrites, ALibpngErrorIsARefusal) {
  const int width = 1000001;
  const std::vector<uint8_t> rgb(static_cast<size_t>(width) * 3, 9);
  std::string error;
  EXPECT_FALSE(writeRgbPng("wide.png", width, 1, rgb, error));
  EXPECT_EQ(error.find("wide.png: cannot encode the picture ("), 0u) << error;
  EXPECT_TRUE(entriesOf(".").empty());
  EXPECT_TRUE(writeRgbPng("narrow.png", 2, 1, std::vector<uint8_t>(6, 9), error)) << error;
}

}  // namespace
