// The qx_fbm command line as a user runs it: the file it writes, its determinism, the committed
// example series it must reproduce byte for byte, and its refusals.
#include <gtest/gtest.h>

#include <sys/wait.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

// Each test gets its own directory, named after the test and emptied before use so files of an
// earlier run cannot pass a check; it is removed afterwards.
struct Workdir {
  Workdir() {
    path = fs::path(testing::TempDir()) /
           ("qx_fbm_" + std::string(testing::UnitTest::GetInstance()->current_test_info()->name()));
    fs::remove_all(path);
    fs::create_directories(path);
  }
  ~Workdir() { fs::remove_all(path); }
  fs::path path;
};

// Runs qx_fbm with the given arguments (each passed through the shell single-quoted); returns its
// exit status, or -1 if it did not exit normally.
int runFbm(const std::vector<std::string>& args) {
  // Each argument is wrapped in single quotes, so an empty string still arrives as an argument,
  // and standard error goes to /dev/null. std::system returns the wait status, decoded with
  // WIFEXITED and WEXITSTATUS.
  std::string command = QX_FBM_BINARY;
  for (const std::string& a : args) command += " '" + a + "'";
  command += " 2>/dev/null";
  const int status = std::system(command.c_str());
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

std::string readFile(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

TEST(FbmCommand, WritesOneValuePerLineAndRepeatsItselfForTheSameSeed) {
  Workdir dir;
  const fs::path a = dir.path / "a.txt", b = dir.path / "b.txt", c = dir.path / "c.txt", d = dir.path / "d.txt";
  // Same H, length and seed twice, then a different seed and a different H, each of which must
  // change the bytes.
  ASSERT_EQ(runFbm({"0.7", "1000", "7", a.string()}), 0);
  ASSERT_EQ(runFbm({"0.7", "1000", "7", b.string()}), 0);
  ASSERT_EQ(runFbm({"0.7", "1000", "8", c.string()}), 0);
  ASSERT_EQ(runFbm({"0.6", "1000", "7", d.string()}), 0);
  const std::string text = readFile(a);
  EXPECT_EQ(text, readFile(b));
  EXPECT_NE(text, readFile(c));
  EXPECT_NE(text, readFile(d));

  std::istringstream lines(text);
  std::string line;
  int count = 0;
  // Every line must parse whole with strtod: end reaching '\0' means no trailing text, and an
  // empty line is refused.
  while (std::getline(lines, line)) {
    char* end = nullptr;
    std::strtod(line.c_str(), &end);
    ASSERT_TRUE(!line.empty() && *end == '\0') << "line " << count + 1 << ": '" << line << "'";
    ++count;
  }
  EXPECT_EQ(count, 1000);
  // The final newline means the last of the 1000 values is terminated like the others.
  EXPECT_EQ(text.back(), '\n');
}

TEST(FbmCommand, ReproducesTheCommittedExampleSeries) {
  // The commands listed in examples/README.md.
  struct Case {
    const char *hurst, *seed, *file;
  };
  const Case cases[] = {{"0.2", "2", "fbm_h02.txt"}, {"0.5", "5", "fbm_h05.txt"}, {"0.8", "8", "fbm_h08.txt"}};
  Workdir dir;
  for (const Case& c : cases) {
    const fs::path committed = fs::path(QX_EXAMPLES_DIR) / "fbm" / c.file;
    ASSERT_TRUE(fs::exists(committed)) << committed;
    // Each series has 4096 values. The committed file is asserted to exist first, so a missing
    // example fails here instead of in the comparison.
    ASSERT_EQ(runFbm({c.hurst, "4096", c.seed, (dir.path / c.file).string()}), 0);
    // == inside EXPECT_TRUE reports only the file name on a mismatch, not two whole series.
    EXPECT_TRUE(readFile(dir.path / c.file) == readFile(committed)) << c.file << " differs from a fresh run";
  }
}

TEST(FbmCommand, RefusesBadArgumentsWithoutWritingAFile) {
  Workdir dir;
  const std::string out = (dir.path / "out.txt").string();
  struct Case {
    std::vector<std::string> args;
    int status;
  };
  // Argument errors must exit with 2, and a missing output folder with 1.
  const Case cases[] = {
      {{"0.5", "100", "1"}, 2},                     // too few
      {{"0.5", "100", "1", out, "extra"}, 2},       // too many
      {{"0", "100", "1", out}, 2},                  // H on the bounds or outside
      {{"1", "100", "1", out}, 2},
      {{"-0.3", "100", "1", out}, 2},
      {{"nan", "100", "1", out}, 2},
      {{"0.5x", "100", "1", out}, 2},               // trailing text
      {{"", "100", "1", out}, 2},
      {{"0.5", "0", "1", out}, 2},                  // length
      {{"0.5", "-5", "1", out}, 2},
      {{"0.5", "67108865", "1", out}, 2},
      {{"0.5", "1e3", "1", out}, 2},
      {{"0.5", "100", "-1", out}, 2},               // seed: no sign, no overflow
      {{"0.5", "100", "18446744073709551616", out}, 2},
      {{"0.5", "100", "+1", out}, 2},
      {{"0.5", "100", "1", (dir.path / "missing" / "out.txt").string()}, 1},
  };
  for (const Case& c : cases) {
    std::string shown;
    for (const std::string& a : c.args) shown += "'" + a + "' ";
    EXPECT_EQ(runFbm(c.args), c.status) << shown;
    // Every refused case names the same path out, and none may create it.
    EXPECT_FALSE(fs::exists(out)) << shown;
  }
  // The largest 64-bit seed is accepted. This check runs last, so out is created only after all
  // the refusal checks.
  EXPECT_EQ(runFbm({"0.5", "100", "18446744073709551615", out}), 0) << "largest seed";
}

}  // namespace
