// The Makefile as a new user meets it, each test in a build tree of its own (BUILD_DIR=) with the
// release program only, the least that the front door builds: a configure that failed is run
// again, and make install puts the program's documents and its bash completion in place.

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "support/completion.h"
#include "support/run_program.h"
#include "support/run_shell.h"

namespace gj::test {
namespace {

const std::string kSource = GJ_SOURCE_DIR;

bool Exists(const std::string& path) {
  return std::filesystem::exists(path);
}

class FrontDoorTest : public testing::Test {
 protected:
  void SetUp() override {
    for (const char* tool : {"make", "cmake", "bash"}) {
      if (!OnPath(tool)) GTEST_SKIP() << tool << " is not on the PATH";
    }
  }

  // make in the project's root with the build tree in the test's directory; the jobserver of a make
  // that runs the tests is none of its business.
  ProgramRun Make(const std::string& arguments) {
    return RunShell("env -u MAKEFLAGS -u MFLAGS -u MAKELEVEL make -C " + ShellQuoted(kSource) +
                        " BUILD_DIR=" + ShellQuoted(directory_.File("build")) + " " + arguments,
                    directory_);
  }

  TemporaryDirectory directory_;
};

// GoogleTest missing, as CMAKE_DISABLE_FIND_PACKAGE_GTest makes it, fails the configure and leaves
// its cache without a build file. Every later make configures again and says what is missing;
// once nothing is, it builds.
TEST_F(FrontDoorTest, ConfiguresAgainAfterAFailedConfigure) {
  const std::string missing =
      "build CMAKE_FLAGS='-DGJ_BUILD_TESTS=ON -DCMAKE_DISABLE_FIND_PACKAGE_GTest=ON'";
  for (int attempt = 1; attempt <= 2; ++attempt) {
    SCOPED_TRACE(attempt);
    const ProgramRun failed = Make(missing);
    EXPECT_NE(failed.exitCode, 0);
    EXPECT_NE(failed.errors.find("GoogleTest was not found"), std::string::npos) << failed.errors;
    EXPECT_EQ(failed.errors.find("No such file or directory"), std::string::npos) << failed.errors;
  }
  ASSERT_TRUE(Exists(directory_.File("build/release/CMakeCache.txt")));

  const ProgramRun built = Make("build");
  ASSERT_EQ(built.exitCode, 0) << built.errors;
  const ProgramRun version = RunShell(
      ShellQuoted(directory_.File("build/release/gaussjordan")) + " --version", directory_);
  EXPECT_EQ(version.output.rfind("gaussjordan ", 0), 0u) << version.output;
}

// Into a staging tree, as for a package: the README and the example data files in the
// documentation directory, the completion where bash looks for it, and working there; uninstall
// takes everything away again.
TEST_F(FrontDoorTest, InstallsTheDocumentsAndTheCompletionAndUninstallRemovesThem) {
  const std::string stage = directory_.File("stage");
  const std::string where = " PREFIX=/usr DESTDIR=" + ShellQuoted(stage);
  const ProgramRun installed = Make("install" + where);
  ASSERT_EQ(installed.exitCode, 0) << installed.errors;

  const std::string program = stage + "/usr/bin/gaussjordan";
  const std::string documents = stage + "/usr/share/doc/gaussjordan";
  const std::string completion = stage + "/usr/share/bash-completion/completions/gaussjordan";
  EXPECT_TRUE(Exists(program));
  EXPECT_EQ(ReadWholeFile(documents + "/README.md"), ReadWholeFile(kSource + "/README.md"));
  std::vector<std::string> examples;
  for (const std::string& name : DirectoryEntries(kSource + "/examples")) {
    if (name.ends_with(".DAT") || name.ends_with(".CSV")) examples.push_back(name);
  }
  ASSERT_FALSE(examples.empty());
  EXPECT_EQ(DirectoryEntries(documents + "/examples"), examples);
  for (const std::string& name : examples) {
    EXPECT_EQ(ReadWholeFile(documents + "/examples/" + name),
              ReadWholeFile(kSource + "/examples/" + name))
        << name;
  }
  using Words = std::vector<std::string>;
  EXPECT_EQ(CompletionsFor(completion, {"gaussjordan", "s"}, stage), Words{"solve"});
  EXPECT_EQ(CompletionsFor(completion, {"gaussjordan", "solve", "--q"}, stage), Words{"--quiet"});
  EXPECT_EQ(CompletionsFor(completion, {"gaussjordan", "check", "examples/SY"}, documents),
            (Words{"examples/SYSTEM20.DAT", "examples/SYSTEM3.CSV", "examples/SYSTEM3.DAT"}));

  const ProgramRun removed = Make("uninstall" + where);
  ASSERT_EQ(removed.exitCode, 0) << removed.errors;
  EXPECT_FALSE(Exists(program));
  EXPECT_FALSE(Exists(documents));
  EXPECT_FALSE(Exists(completion));
}

}  // namespace
}  // namespace gj::test
