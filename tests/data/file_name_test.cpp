#include "data/file_name.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <string>
#include <vector>

#include "support/case_names.h"
#include "support/run_program.h"

namespace gj {
namespace {

struct PathCase {
  std::string fileName;
  std::string path;
};

class FileNameToPathTest : public testing::TestWithParam<PathCase> {};

TEST_P(FileNameToPathTest, GivesTheFileSystemPath) {
  EXPECT_EQ(FileNameToPath(GetParam().fileName), GetParam().path);
}

INSTANTIATE_TEST_SUITE_P(
    Names, FileNameToPathTest,
    testing::Values(PathCase{"TMP.DAT", "TMP.DAT"},
                    PathCase{"B:\\SYS.TXT", "B:/SYS.TXT"},     // a backslash separates directories
                    PathCase{"\\DATA\\A.DAT", "/DATA/A.DAT"},  // and makes the name absolute
                    PathCase{"   .DAT", "   .DAT"},            // blanks are kept
                    PathCase{"\x81"
                             "BER.DAT",
                             "\xC3\xBC"
                             "BER.DAT"},  // code page 437 as UTF-8
                    PathCase{"\xE1.DAT", "\xC3\x9F.DAT"}),
    test::NameByText<&PathCase::fileName>{});

// Lookups in a directory of given entries; the expected path is relative to it.
struct LookupCase {
  std::vector<std::string> entries;
  std::string fileName;
  std::string resolved;
};

class ResolveFileNameTest : public testing::TestWithParam<LookupCase> {
 protected:
  test::TemporaryDirectory directory;
};

TEST_P(ResolveFileNameTest, FindsTheSingleMatchIgnoringAsciiCase) {
  std::filesystem::create_directory(directory.File("SUB"));
  for (const std::string& entry : GetParam().entries)
    test::WriteWholeFile(directory.File(entry), "x");
  EXPECT_EQ(ResolveFileName(directory.Path() + "\\" + GetParam().fileName),
            directory.File(GetParam().resolved));
}

INSTANTIATE_TEST_SUITE_P(
    Entries, ResolveFileNameTest,
    testing::Values(
        LookupCase{{"data.dat"}, "DATA.DAT", "data.dat"},
        LookupCase{{"Data.Dat"}, "DATA.DAT", "Data.Dat"},
        LookupCase{{"DATA.DAT", "data.dat"}, "DATA.DAT", "DATA.DAT"},  // an exact name wins
        LookupCase{{"data.dat", "Data.dat"}, "DATA.DAT", "DATA.DAT"},  // several: as shown
        LookupCase{{}, "DATA.DAT", "DATA.DAT"},                        // none: as shown
        LookupCase{{"data.dat.bak"}, "DATA.DAT", "DATA.DAT"},          // whole names only
        LookupCase{{"SUB/sys.txt"}, "SUB\\SYS.TXT", "SUB/sys.txt"},    // in a subdirectory
        // Directories are looked up the same way, so upper-cased names find them.
        LookupCase{{"SUB/x.dat"}, "sub\\X.DAT", "SUB/x.dat"},
        LookupCase{{"SUB/x.dat"}, "sub\\NEW.DAT", "SUB/NEW.DAT"},  // a new file's directory
        LookupCase{{"SUB/x.dat"}, "none\\X.DAT", "none/X.DAT"},
        LookupCase{{"\xC3\xBC"
                    "ber.dat"},
                   "\x81"
                   "BER.DAT",
                   "\xC3\xBC"
                   "ber.dat"},
        // Only ASCII letters have a case: the glyph of code 81h is not that of 9Ah.
        LookupCase{{"\xC3\x9C"
                    "BER.DAT"},
                   "\x81"
                   "BER.DAT",
                   "\xC3\xBC"
                   "BER.DAT"}),
    test::NameByText<&LookupCase::fileName>{});

TEST(ResolveFileName, LooksInTheWorkingDirectoryForARelativeName) {
  test::TemporaryDirectory directory;
  test::WriteWholeFile(directory.File("tmp.dat"), "x");
  const auto previous = std::filesystem::current_path();
  std::filesystem::current_path(directory.Path());
  const std::string resolved = ResolveFileName("TMP.DAT");
  std::filesystem::current_path(previous);
  EXPECT_EQ(resolved, "tmp.dat");
}

}  // namespace
}  // namespace gj
