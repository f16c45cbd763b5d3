#include "data/system_stream.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <ostream>
#include <string>
#include <string_view>
#include <vector>

#include "data/system_read.h"

namespace gj {
namespace {

// What one read gave: a whole system as its order and tokens, else why it stopped.
std::string Outcome(const SystemRead& read) {
  switch (read.problem) {
    case ReadProblem::None: {
      std::string text = std::to_string(read.order) + ":";
      for (std::size_t k = 0; k < read.values.Count(); ++k) {
        text += " " + std::string(read.values.Token(k));
      }
      return text;
    }
    case ReadProblem::OpenFailed:
      return "open failed";
    case ReadProblem::ReadFailed:
      return "read failed";
    case ReadProblem::OrderRefused:
      return "order refused";
    case ReadProblem::OrderTooLong:
      return "order too long";
    case ReadProblem::OrderOutOfRange:
      return "order out of range";
    case ReadProblem::ValueRefused:
      return "value refused";
    case ReadProblem::ValueTooLong:
      return "value too long";
    case ReadProblem::DataEnded:
      return "data ended";
    case ReadProblem::FileChanged:
      return "file changed";
    case ReadProblem::RowLength:
    case ReadProblem::TooManyRows:
      return "rows refused";
  }
  return "?";
}

// A pipe whose read end a stream reads; `input` is in it, and more may follow.
class Pipe {
 public:
  Pipe() {
    if (pipe2(ends_, O_CLOEXEC | O_NONBLOCK) != 0) ends_[0] = ends_[1] = -1;
  }
  ~Pipe() {
    for (int fd : ends_) {
      if (fd >= 0) close(fd);
    }
  }
  Pipe(const Pipe&) = delete;
  Pipe& operator=(const Pipe&) = delete;
  int ReadEnd() const { return ends_[0]; }
  bool Put(std::string_view bytes) const {
    return write(ends_[1], bytes.data(), bytes.size()) == static_cast<ssize_t>(bytes.size());
  }
  void CloseWriteEnd() {
    close(ends_[1]);
    ends_[1] = -1;
  }

 private:
  int ends_[2];
};

constexpr std::string_view kFirst = "2\n1\n0\n0\n1\n5\n6\n";
constexpr std::string_view kSecond = "2\r\n2\r\n1\r\n1\r\n3\r\n3\r\n4\r\n";
const std::string kFirstSystem = "2: 1 0 0 1 5 6";
const std::string kSecondSystem = "2: 2 1 1 3 3 4";

struct StreamCase {
  const char* name;
  std::string input;
  std::vector<std::string> outcomes;  // of one Next each
};

void PrintTo(const StreamCase& c, std::ostream* out) {
  *out << c.name;
}

class SystemStreamTest : public testing::TestWithParam<StreamCase> {};

// Each system starts after the line end of the previous one's last value and past the
// character 26 that ended it; what is left of a refused system is passed over.
TEST_P(SystemStreamTest, GivesTheSystemsOneAfterAnother) {
  const StreamCase& c = GetParam();
  Pipe pipe;
  ASSERT_TRUE(pipe.Put(c.input));
  pipe.CloseWriteEnd();
  SystemStream stream(pipe.ReadEnd());
  for (std::size_t k = 0; k < c.outcomes.size(); ++k) {
    EXPECT_EQ(Outcome(stream.Next()), c.outcomes[k]) << "system " << k + 1;
  }
}

const std::string kFirstText(kFirst);
const std::string kSecondText(kSecond);

INSTANTIATE_TEST_SUITE_P(
    Streams, SystemStreamTest,
    testing::Values(StreamCase{"TwoSystemsThenNoMore",
                               kFirstText + kSecondText,
                               {kFirstSystem, kSecondSystem, "data ended", "data ended"}},
                    StreamCase{"ACarriageReturnEndsALineToo",
                               "2\r1\r0\r0\r1\r5\r6\r" + kSecondText,
                               {kFirstSystem, kSecondSystem}},
                    StreamCase{"TextAfterTheLastValueOnItsLineIsIgnored",
                               "2\n1\n0\n0\n1\n5\n6 the end\n" + kSecondText,
                               {kFirstSystem, kSecondSystem}},
                    StreamCase{"ACtrlZOnTheLineOfTheLastValueIsConsumed",
                               "2\n1\n0\n0\n1\n5\n6\x1a" + kSecondText,
                               {kFirstSystem, kSecondSystem}},
                    StreamCase{"ACtrlZOnALineOfItsOwnIsConsumed",
                               kFirstText + "\x1a" + kSecondText,
                               {kFirstSystem, kSecondSystem}},
                    StreamCase{"ACtrlZAfterEmptyLinesIsConsumed",
                               kFirstText + "\n \t\n\x1a\n" + kSecondText,
                               {kFirstSystem, kSecondSystem}},
                    StreamCase{"ASecondCtrlZEndsAnEmptySystem",
                               kFirstText + "\x1a\x1a" + kSecondText,
                               {kFirstSystem, "data ended", kSecondSystem}},
                    StreamCase{"ASystemCutShortByCtrlZ",
                               "2\n1\n0\n\x1a" + kSecondText,
                               {"data ended", kSecondSystem}},
                    StreamCase{"TheRestOfASystemWithARefusedValueIsPassedOver",
                               "2\n1\nx\n0\n1\n5\n6\n" + kSecondText,
                               {"value refused", kSecondSystem}},
                    StreamCase{"TheRestOfASystemWithATooLongValueIsPassedOver",
                               "2\n1\n" + std::string(65, '1') + " 7\n0\n1\n5\n6\n" + kSecondText,
                               {"value too long", kSecondSystem}},
                    StreamCase{"ATooLongOrderLeavesOnlyItsLine",
                               std::string(40, '0') + "2 7\n" + kSecondText,
                               {"order too long", kSecondSystem}},
                    StreamCase{"TheValuesOfAnOrderOutOfRangeArePassedOver",
                               "1\n7\n8\n" + kSecondText,
                               {"order out of range", kSecondSystem}},
                    StreamCase{"ARefusedOrderLeavesOnlyItsLine",
                               "x y\n" + kSecondText,
                               {"order refused", kSecondSystem}},
                    StreamCase{"ALineAfterASystemIsTheNextOnesOrder",
                               kFirstText + "note\n" + kSecondText,
                               {kFirstSystem, "order refused", kSecondSystem}}),
    [](const auto& info) { return std::string(info.param.name); });

// A system is given once its last value's line has come, without a read past it: a reader that
// fed one system at a time, as a program in a pipe may, gets each at once. The pipe here does
// not wait: a read that found it empty would fail the read.
TEST(SystemStream, ReadsNothingBeyondTheSystemItGives) {
  Pipe pipe;
  SystemStream stream(pipe.ReadEnd());
  ASSERT_TRUE(pipe.Put(kFirst));
  EXPECT_EQ(Outcome(stream.Next()), kFirstSystem);
  ASSERT_TRUE(pipe.Put("\x1a"));
  ASSERT_TRUE(pipe.Put(kSecond));
  EXPECT_EQ(Outcome(stream.Next()), kSecondSystem);
}

}  // namespace
}  // namespace gj
