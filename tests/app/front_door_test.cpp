// The Makefile as a new user meets it, in a build tree of the suite's own (BUILD_DIR=) with the
// release program only, the least that the front door builds: a configure that failed is run
// again, and make install puts the program's documents and its bash completion in place. The
// tree is built once for the suite (which ctest runs as one test for that reason).

#include <gtest/gtest.h>

#include <array>
#include <filesystem>
#include <optional>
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

// The suite's tree as its first make leaves it: made twice with GoogleTest missing, then once
// with nothing missing.
struct FirstBuild {
  std::array<ProgramRun, 2> failed;
  bool cacheLeft = false;  // the failed configures' cache, before the build
  ProgramRun built;
  ProgramRun version;  // the built program's --version
};

class FrontDoorTest : public testing::Test {
 protected:
  static void SetUpTestSuite() { directory_.emplace(); }
  static void TearDownTestSuite() {
    first_.reset();
    directory_.reset();
  }

  void SetUp() override {
    for (const char* tool : {"make", "cmake", "bash"}) {
      if (!OnPath(tool)) GTEST_SKIP() << tool << " is not on the PATH";
    }
  }

  // make in the project's root with the suite's build tree; the jobserver of a make that runs the
  // tests is none of its business.
  static ProgramRun Make(const std::string& arguments) {
    return RunShell("env -u MAKEFLAGS -u MFLAGS -u MAKELEVEL make -C " + ShellQuoted(kSource) +
                        " BUILD_DIR=" + ShellQuoted(directory_->File("build")) + " " + arguments,
                    *directory_);
  }

  // The first build, made by the first test that asks for it.
  static const FirstBuild& First() {
    if (!first_) first_ = MakeFirstBuild();
    return *first_;
  }

  static const TemporaryDirectory& Directory() { return *directory_; }

 private:
  // GoogleTest missing, as CMAKE_DISABLE_FIND_PACKAGE_GTest makes it, fails the configure.
  static FirstBuild MakeFirstBuild() {
    const std::string missing =
        "build CMAKE_FLAGS='-DGJ_BUILD_TESTS=ON -DCMAKE_DISABLE_FIND_PACKAGE_GTest=ON'";
    FirstBuild first;
    for (ProgramRun& failed : first.failed) failed = Make(missing);
    first.cacheLeft = Exists(directory_->File("build/release/CMakeCache.txt"));
    first.built = Make("build");
    first.version = RunShell(
        ShellQuoted(directory_->File("build/release/gaussjordan")) + " --version", *directory_);
    return first;
  }

  inline static std::optional<TemporaryDirectory> directory_;
  inline static std::optional<FirstBuild> first_;
};

// A failed configure leaves its cache without a build file. Every later make configures again
// and says what is missing; once nothing is, it builds.
TEST_F(FrontDoorTest, ConfiguresAgainAfterAFailedConfigure) {
  const FirstBuild& first = First();
  for (int attempt = 1; attempt <= 2; ++attempt) {
    SCOPED_TRACE(attempt);
    const ProgramRun& failed = first.failed[static_cast<std::size_t>(attempt - 1)];
    EXPECT_NE(failed.exitCode, 0);
    EXPECT_NE(failed.errors.find("GoogleTest was not found"), std::string::npos) << failed.errors;
    EXPECT_EQ(failed.errors.find("No such file or directory"), std::string::npos) << failed.errors;
  }
  ASSERT_TRUE(first.cacheLeft);

  const ProgramRun& built = first.built;
  ASSERT_EQ(built.exitCode, 0) << built.errors;
  const ProgramRun& version = first.version;
  EXPECT_EQ(version.output.rfind("gaussjordan ", 0), 0u) << version.output;
}

// Into a staging tree, as for a package: the README and the example data files in the
// documentation directory, the completion where bash looks for it, and working there; uninstall
// takes everything away again.
TEST_F(FrontDoorTest, InstallsTheDocumentsAndTheCompletionAndUninstallRemovesThem) {
  First();  // the suite's tree, built: make install only installs from it
  const std::string stage = Directory().File("stage");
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
  EXPECT_EQ(CompletionsFor(completion, {"gaussjordan", "s"}, stage), (Words{"solve", "steps"}));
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
