// The build installed into a scratch prefix, as `cmake --install build` puts
// it under /usr/local and the package under /usr.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "res/version.h"

namespace {

namespace fs = std::filesystem;

// The status stays -1 unless the shell started and exited normally, so a check for 0 also fails
// for a command that never ran.
struct CommandRun {
  int status = -1;
  std::string out;
};

// `command` through the shell, its standard output and error together.
CommandRun RunCommand(const std::string& command) {
  CommandRun run;
  // The redirection comes last, so in a pipeline it applies to the last command only: after
  // `printf ... |` it is the converter's messages that join the output.
  FILE* pipe = popen((command + " 2>&1").c_str(), "r");
  if (pipe == nullptr)
    return run;
  char buffer[4096];
  std::size_t got = 0;
  while ((got = std::fread(buffer, 1, sizeof buffer, pipe)) > 0)
    run.out.append(buffer, got);
  const int status = pclose(pipe);
  // pclose returns a wait status, not the exit code, so the code must be unpacked; a shell ended
  // by a signal has none and gives -1.
  run.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  return run;
}

// Single quotes make the shell take blanks and $ in a path literally; the path must hold no single
// quote, as none is escaped here.
std::string Quoted(const fs::path& path) {
  // Built up in steps: GCC 12 warns falsely (-Wrestrict) on "'" + string.
  std::string quoted = "'";
  quoted += path.string();
  quoted += '\'';
  return quoted;
}

bool Gzipped(const fs::path& path) {
  std::ifstream file(path, std::ios::binary);
  char magic[2] = {};
  file.read(magic, sizeof magic);
  // A missing file, or one shorter than two bytes, leaves the stream failed and so counts as not
  // gzipped.
  return file && magic[0] == '\x1f' && magic[1] == '\x8b';
}

class InstallTest : public testing::Test {
 protected:
  void SetUp() override {
    // The process id keeps test processes that run at the same time out of each other's prefix.
    prefix_ = fs::temp_directory_path() / ("skerrit-install-" + std::to_string(getpid()));
    fs::remove_all(prefix_);
    // The result is kept, not checked, so each test must assert its status before it looks at the
    // prefix.
    install_ = RunCommand(std::string(SKERRIT_CMAKE) + " --install " + Quoted(SKERRIT_BUILD_DIR) +
                          " --prefix " + Quoted(prefix_));
  }
  void TearDown() override { fs::remove_all(prefix_); }

  fs::path prefix_;
  CommandRun install_;
};

TEST_F(InstallTest, PutsEverythingUnderThePrefixAndNothingElsewhere) {
  ASSERT_EQ(install_.status, 0) << install_.out;

  std::vector<std::string> expected = {"share/doc/skerrit/copyright",
                                       "share/doc/skerrit/changelog.Debian.gz",
                                       "share/lintian/overrides/skerrit"};
  // The two lists add up: a build with both flags set expects 3 + 8 + 7 = 18 files.
  if (SKERRIT_INSTALLS_CONVERTER) {
    expected.insert(expected.end(),
                    {"bin/skerrit-convert", "bin/skerrit-lattice", "bin/skerrit-gps",
                     "share/doc/skerrit/skerrit.html", "share/doc-base/skerrit",
                     "share/man/man1/skerrit-convert.1.gz", "share/man/man1/skerrit-lattice.1.gz",
                     "share/man/man1/skerrit-gps.1.gz"});
  }
  if (SKERRIT_INSTALLS_DIALOG) {
    expected.insert(expected.end(), {"bin/skerrit", "share/man/man1/skerrit.1.gz",
                                     "share/applications/skerrit.desktop",
                                     "share/metainfo/dk.skerrit.Skerrit.metainfo.xml",
                                     "share/icons/hicolor/scalable/apps/skerrit.svg",
                                     "share/icons/hicolor/48x48/apps/skerrit.png",
                                     "share/icons/hicolor/256x256/apps/skerrit.png"});
  }
  for (const std::string& file : expected) {
    EXPECT_TRUE(fs::is_regular_file(prefix_ / file)) << file;
    if (file.ends_with(".gz")) {
      EXPECT_TRUE(Gzipped(prefix_ / file)) << file;
    }
  }

  // Every file the install wrote lies under the prefix: no destination is
  // an absolute path of its own.
  std::ifstream manifest(fs::path(SKERRIT_BUILD_DIR) / "install_manifest.txt");
  ASSERT_TRUE(manifest) << "no install_manifest.txt";
  std::size_t written = 0;
  // Searching from position 0 makes rfind a starts-with test, and the added slash rules out a
  // sibling directory whose name merely begins like the prefix.
  for (std::string line; std::getline(manifest, line); ++written)
    EXPECT_EQ(line.rfind(prefix_.string() + "/", 0), 0u) << line;
  // At least, not exactly: the install may write files that the list leaves out.
  EXPECT_GE(written, expected.size());
}

TEST_F(InstallTest, TheInstalledProgramsRunFromThePrefix) {
  ASSERT_EQ(install_.status, 0) << install_.out;
  if (!SKERRIT_INSTALLS_CONVERTER)
    GTEST_SKIP() << "the command-line programs are not built here";
  for (const std::string program : {"skerrit-convert", "skerrit-lattice", "skerrit-gps"}) {
    const CommandRun version = RunCommand(Quoted(prefix_ / "bin" / program) + " --version");
    EXPECT_EQ(version.status, 0) << version.out;
    // The output holds standard error too, so a stray warning also fails this exact match.
    EXPECT_EQ(version.out, program + " " + skerrit::kApplicationVersion + "\n");
  }
  const CommandRun converted = RunCommand("printf 'chain;lat;lon\\n7B;56:09;10:13\\n' | " +
                                          Quoted(prefix_ / "bin" / "skerrit-convert") + " -");
  EXPECT_EQ(converted.status, 0) << converted.out;
  EXPECT_NE(converted.out.find(";1A 0.059;1B 38.963;1C 72.532;"), std::string::npos)
      << converted.out;
}

}  // namespace
