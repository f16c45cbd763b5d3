// The manual page renders without warnings, has the usual sections and carries the build's
// version.

#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cstdlib>
#include <regex>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "support/run_program.h"
#include "support/run_shell.h"

namespace gj::test {
namespace {

const std::string kPage = std::string(GJ_SOURCE_DIR) + "/docs/gaussjordan.1";

struct Rendering {
  std::string text;
  std::string warnings;
  int exitCode = -1;
};

// Formats the page with groff, all warnings on, into plain text without overstriking.
Rendering Render(const std::string& page) {
  TemporaryDirectory directory;
  const std::string command = "groff -man -Tutf8 -ww -P-cbou " + ShellQuoted(page) + " >" +
                              ShellQuoted(directory.File("page")) + " 2>" +
                              ShellQuoted(directory.File("warnings"));
  const int status = std::system(command.c_str());
  return {ReadWholeFile(directory.File("page")), ReadWholeFile(directory.File("warnings")),
          WIFEXITED(status) ? WEXITSTATUS(status) : -1};
}

class ManPageTest : public testing::Test {
 protected:
  void SetUp() override {
    if (!OnPath("groff")) GTEST_SKIP() << "groff is not installed";
  }
};

TEST_F(ManPageTest, RendersWithoutWarnings) {
  const Rendering rendering = Render(kPage);
  EXPECT_EQ(rendering.exitCode, 0);
  EXPECT_EQ(rendering.warnings, "");
  EXPECT_FALSE(rendering.text.empty());
}

// The check itself catches a broken page: a misspelt macro is reported.
TEST_F(ManPageTest, WarningsOfABrokenPageAreSeen) {
  TemporaryDirectory directory;
  const std::string broken = directory.File("broken.1");
  WriteWholeFile(broken, ReadWholeFile(kPage) + ".XY not a macro\n\\fQ\n");
  EXPECT_NE(Render(broken).warnings, "");
}

TEST_F(ManPageTest, HasTheUsualSections) {
  const std::string text = Render(kPage).text;
  for (const char* section : {"NAME", "SYNOPSIS", "DESCRIPTION", "COMMANDS FOR SCRIPTS", "SOLVE",
                              "INVERSE", "DETERMINANT", "CHECK", "OPTIONS", "DATA FILE", "KEYS",
                              "SCRIPTING", "EXIT STATUS", "ENVIRONMENT", "FILES", "EXAMPLES"}) {
    EXPECT_NE(text.find("\n" + std::string(section) + "\n"), std::string::npos) << section;
  }
}

// The install rules put a working program and a page that man can show under a fresh prefix.
TEST_F(ManPageTest, InstallGivesTheProgramAndItsPage) {
  if (!OnPath("cmake")) GTEST_SKIP() << "cmake is not on the PATH";
  const std::string binary = GAUSSJORDAN_BINARY;
  // The program sits at the top of its build tree.
  const std::string buildRoot = binary.substr(0, binary.rfind('/'));
  ASSERT_FALSE(ReadWholeFile(buildRoot + "/cmake_install.cmake").empty()) << buildRoot;

  TemporaryDirectory prefix;
  const std::string log = prefix.File("install.log");
  ASSERT_EQ(std::system(("cmake --install " + ShellQuoted(buildRoot) + " --prefix " +
                         ShellQuoted(prefix.Path()) + " >" + ShellQuoted(log) + " 2>&1")
                            .c_str()),
            0)
      << ReadWholeFile(log);
  const std::string version = prefix.File("version");
  ASSERT_EQ(std::system((ShellQuoted(prefix.File("bin/gaussjordan")) + " --version >" +
                         ShellQuoted(version))
                            .c_str()),
            0);
  EXPECT_EQ(ReadWholeFile(version).rfind("gaussjordan ", 0), 0u);

  const Rendering installed = Render(prefix.File("share/man/man1/gaussjordan.1"));
  EXPECT_EQ(installed.warnings, "");
  EXPECT_EQ(installed.text, Render(kPage).text);
  if (OnPath("man")) {
    const std::string shown = prefix.File("shown");
    EXPECT_EQ(std::system(("man -l " + ShellQuoted(prefix.File("share/man/man1/gaussjordan.1")) +
                           " >" + ShellQuoted(shown) + " 2>&1")
                              .c_str()),
              0);
    EXPECT_NE(ReadWholeFile(shown).find("GAUSSJORDAN(1)"), std::string::npos);
  }
}

// The scripting examples of the page, as it renders them, run in order in one directory: the first
// writes SYS.DAT and shows the determinant, the second reads it back and shows the solution.
TEST_F(ManPageTest, ExamplesWorkAsPrinted) {
  std::istringstream lines(Render(kPage).text);
  std::vector<std::string> examples;
  for (std::string line; std::getline(lines, line);) {
    const std::size_t start = line.find("printf '");
    if (start != std::string::npos && line.ends_with("| gaussjordan")) {
      examples.push_back(line.substr(start));
    }
  }
  ASSERT_EQ(examples.size(), 2u);

  TemporaryDirectory directory;
  const std::string binary = GAUSSJORDAN_BINARY;
  const std::string setup = "cd " + ShellQuoted(directory.Path()) +
                            " && PATH=" + ShellQuoted(binary.substr(0, binary.rfind('/'))) +
                            ":\"$PATH\" && ";
  const std::string output = directory.File("output");
  ASSERT_EQ(std::system((setup + examples[0] + " >" + ShellQuoted(output)).c_str()), 0);
  EXPECT_NE(ReadWholeFile(output).find("DETERMINANT =  5.0000000000E+00\r\n"), std::string::npos);
  EXPECT_EQ(ReadWholeFile(directory.File("SYS.DAT")),
            "2\r\n 2.0000000000E+00\r\n 1.0000000000E+00\r\n 1.0000000000E+00\r\n"
            " 3.0000000000E+00\r\n 3.0000000000E+00\r\n 4.0000000000E+00\r\n");
  ASSERT_EQ(std::system((setup + examples[1] + " >" + ShellQuoted(output)).c_str()), 0);
  EXPECT_NE(ReadWholeFile(output).find("SOLUTION:\r\n\r\n 1:     1.0000 \r\n 2:     1.0000 \r\n"),
            std::string::npos);
}

// The commands for scripts that the page's examples show, as it renders them, run from the
// project's root: each prints the lines under it (the page cannot show the blank that ends each
// table row, so the program's lines are compared without it).
TEST_F(ManPageTest, CommandExamplesPrintWhatIsShown) {
  std::istringstream lines(Render(kPage).text);
  std::vector<std::pair<std::string, std::string>> shown;  // command, output
  std::size_t indent = std::string::npos;
  for (std::string line; std::getline(lines, line);) {
    const std::size_t start = line.find("$ gaussjordan ");
    if (start != std::string::npos && line.find_first_not_of(' ') == start) {
      shown.emplace_back(line.substr(start + 2), "");
      indent = start;
    } else if (indent != std::string::npos && line.size() > indent &&
               line.find_first_not_of(' ') >= indent) {
      shown.back().second += line.substr(indent) + "\n";
    } else {
      indent = std::string::npos;
    }
  }
  ASSERT_GE(shown.size(), 3u);
  const std::string binary = GAUSSJORDAN_BINARY;
  const std::string setup = "cd " + ShellQuoted(GJ_SOURCE_DIR) +
                            " && PATH=" + ShellQuoted(binary.substr(0, binary.rfind('/'))) +
                            ":\"$PATH\" && ";
  TemporaryDirectory directory;
  for (const auto& [command, output] : shown) {
    const std::string printed = directory.File("printed");
    EXPECT_EQ(
        std::system(
            (setup + "(" + command + ") 2>&1 | sed 's/ *$//' >" + ShellQuoted(printed)).c_str()),
        0);
    EXPECT_EQ(ReadWholeFile(printed), output) << command;
  }
}

TEST(ManPage, CarriesTheBuildsVersion) {
  const std::string cmake = ReadWholeFile(std::string(GJ_SOURCE_DIR) + "/CMakeLists.txt");
  std::smatch version;
  ASSERT_TRUE(
      std::regex_search(cmake, version, std::regex(R"(project\(gaussjordan VERSION ([0-9.]+))")));
  const std::string page = ReadWholeFile(kPage);
  EXPECT_EQ(page.rfind(".TH GAUSSJORDAN 1 \"\" \"gaussjordan " + version[1].str() + "\"", 0), 0u)
      << page.substr(0, page.find('\n'));
}

}  // namespace
}  // namespace gj::test
