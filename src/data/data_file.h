#pragma once
// The data file's format: the reader that R and the commands for scripts use, and the text that
// W writes.
//
// The file is plain text, one number per line: the order N, then A row by row, then B. The reader
// skips blanks, tabs and empty lines before a number, ignores the rest of a number's line, takes
// CR, LF and CR LF as line ends and a character 26 as the end of the data, and reads only the
// N x N + N values after the order.

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>

#include "data/file_source.h"
#include "data/system_read.h"
#include "text/text_stream.h"
#include "workspace/workspace_system.h"

namespace gj {

// The forms a file may give its system in: the data file's, or the rows form (data/rows_file.h).
enum class SystemForm : std::uint8_t { DataFile, Rows };

// What the data file's reader does with a token longer than a number token may be (32 characters
// for the order, 64 for a value): the commands for scripts refuse it, so that they never solve a
// number other than the one written; the menu's R reads its first characters and passes over the
// rest with the rest of the line. An order whose first 32 characters are refused anyway is
// refused for them in both.
enum class LongTokens : std::uint8_t { Refuse, Cut };

// Reads the order and the N x N + N values from the source, stopping at the first that is
// refused or missing, and notes the signs of a file written as rows. Nothing is written anywhere.
SystemRead ReadSystem(TextSource& source, LongTokens longTokens = LongTokens::Refuse);
// The same, in either form, from a file source, whose failed reads of the file system refuse the
// file.
SystemRead ReadSystem(FileSource& file, SystemForm form = SystemForm::DataFile,
                      LongTokens longTokens = LongTokens::Refuse);
// Opens the named file for reading only, reads it and closes it; OpenFailed with errno when it
// cannot be opened (EISDIR for a directory). A file whose lock another process holds for the
// whole wait (data/file_lock.h) is read without it, `unlocked` set: since a rewrite in place may
// be under way then, its size and change time are compared before and after the read, and it is
// read again while they move, up to kUnlockedRereads times; if they still move, the read fails
// with FileChanged. `afterBlock`, a test's seam, is called after each block of an unlocked read.
inline constexpr int kUnlockedRereads = 5;
SystemRead ReadSystemFile(const std::string& path, SystemForm form = SystemForm::DataFile,
                          LongTokens longTokens = LongTokens::Refuse,
                          const std::function<void()>& afterBlock = {});

// The file's content for the system of order n: the order, then A row by row and B, each value
// in floating-point notation of width 17, every line ending in CR LF.
std::string DataFileText(int n, const AugmentedMatrix& matrix);

// The values read whose exact decimal the data file's 17-character form of their Real6 does not
// hold: the file that DataFileText writes of them is another system than the one read.
std::size_t ValuesLosingDigits(const ReadValues& values);

}  // namespace gj
