#include "data/opened_target.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#include <filesystem>
#include <optional>
#include <ostream>
#include <string>

#include "support/run_program.h"

namespace gj {
namespace {

// The place that a path names: the directory that holds its last name, and that name. Relative
// paths are taken from the test's directory, which is the working directory meanwhile.
struct PlaceCase {
  const char* name;
  const char* path;
  int error;
  const char* directory;  // the directory expected open, when there is no error
  const char* lastName;
};

void PrintTo(const PlaceCase& c, std::ostream* out) {
  *out << c.name;
}

const PlaceCase kPlaces[] = {
    {"ABareNameIsInTheWorkingDirectory", "x", 0, ".", "x"},
    {"ANameBelowTheRootIsInTheRoot", "/x", 0, "/", "x"},
    {"APathIsCutAtItsLastSlash", "sub/deeper/x", 0, "sub/deeper", "x"},
    {"ATrailingSlashNamesNoFile", "sub/", EISDIR, "", ""},
    {"TheRootNamesNoFile", "/", EISDIR, "", ""},
    {"AMissingDirectoryIsRefused", "missing/x", ENOENT, "", ""},
    {"AFileIsNoDirectory", "plain/x", ENOTDIR, "", ""},
};

class OpenPlaceTest : public testing::TestWithParam<PlaceCase> {
 protected:
  OpenPlaceTest() {
    std::filesystem::create_directories(directory_.File("sub/deeper"));
    test::WriteWholeFile(directory_.File("plain"), "2");
    EXPECT_EQ(chdir(directory_.Path().c_str()), 0);
  }
  ~OpenPlaceTest() override { EXPECT_EQ(fchdir(before_.Get()), 0); }

 private:
  test::TemporaryDirectory directory_;
  // The working directory before the test, open before the constructor leaves it.
  const Descriptor before_{open(".", O_PATH | O_DIRECTORY | O_CLOEXEC)};
};

TEST_P(OpenPlaceTest, FindsTheDirectoryAndTheLastName) {
  const PlaceCase& c = GetParam();
  const OpenedPlace opened = OpenPlace(c.path);
  ASSERT_EQ(opened.error, c.error);
  if (c.error != 0) return;
  EXPECT_EQ(opened.place.name, c.lastName);
  struct stat expected {};
  struct stat found {};
  ASSERT_EQ(stat(c.directory, &expected), 0);
  ASSERT_EQ(fstat(opened.place.directory.Get(), &found), 0);
  EXPECT_TRUE(SameInode(found, expected)) << "not the directory " << c.directory;
}

INSTANTIATE_TEST_SUITE_P(Paths, OpenPlaceTest, testing::ValuesIn(kPlaces),
                         [](const testing::TestParamInfo<PlaceCase>& info) {
                           return std::string(info.param.name);
                         });

// The place of an open file is found through the kernel's name for it, and only while that name
// still holds the file.
TEST(PlaceOf, FindsTheDirectoryThatHoldsAnOpenFile) {
  test::TemporaryDirectory directory;
  test::WriteWholeFile(directory.File("f.dat"), "2");
  const Descriptor file(open(directory.File("f.dat").c_str(), O_RDONLY | O_CLOEXEC));
  ASSERT_TRUE(file.Valid());
  const std::optional<FilePlace> place = PlaceOf(file.Get());
  ASSERT_TRUE(place.has_value());
  EXPECT_EQ(place->name, "f.dat");
  struct stat expected {};
  struct stat found {};
  ASSERT_EQ(stat(directory.Path().c_str(), &expected), 0);
  ASSERT_EQ(fstat(place->directory.Get(), &found), 0);
  EXPECT_TRUE(SameInode(found, expected));
}

TEST(PlaceOf, AFileWithoutANameHasNone) {
  test::TemporaryDirectory directory;
  test::WriteWholeFile(directory.File("f.dat"), "2");
  const Descriptor removed(open(directory.File("f.dat").c_str(), O_RDONLY | O_CLOEXEC));
  ASSERT_TRUE(removed.Valid());
  ASSERT_EQ(unlink(directory.File("f.dat").c_str()), 0);
  EXPECT_FALSE(PlaceOf(removed.Get()).has_value());
  std::array<int, 2> ends{};
  ASSERT_EQ(pipe2(ends.data(), O_CLOEXEC), 0);
  const Descriptor readEnd(ends[0]);
  const Descriptor writeEnd(ends[1]);
  EXPECT_FALSE(PlaceOf(readEnd.Get()).has_value());
}

}  // namespace
}  // namespace gj
