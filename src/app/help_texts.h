/*
 * Supplies the fixed wording of the help texts as compile-time string views, to be written one
 * after another around lines that come from the tables. Each piece ends with a line feed, so the
 * next one starts on a line of its own; a piece whose text starts on the line below its opening
 * parenthesis begins with an empty line. Being raw strings, they keep quotes and backslashes as
 * typed, and the prose must not contain a closing parenthesis directly followed by a double quote.
 * Nothing is filled in at run time, so limits, message wording and exit statuses quoted here have
 * to change together with the code.
 */
#pragma once
// The prose of --help and of each subcommand's --help. The menu's key list comes from the menu's
// own rows (app/menu_table.h), each subcommand's name, usage line and options from its row
// (app/subcommands.h).

#include <string_view>

namespace gj {

// The program's --help: its usage lines, the head, the menu's key list, then the tail.
inline constexpr std::string_view kProgramHelpHead =
    R"(
Solves a square system of linear equations A x = B of order 2 to 20 by
Gauss-Jordan elimination without row exchanges, and shows the determinant of A,
the inverse of A and the solution x. Every number is a 6-byte binary
floating-point value of about 12 significant digits. Without arguments the
program starts its menu, which reads no environment variables and no settings.

Menu keys (one key, no Enter; lower case works too):
)";
// The text opens without an empty line, so a gap after the key list has to come from the code that
// joins them. In the printf example each \n stays a backslash and an n, as the shell's printf
// expects: l asks for the file name, sys and Enter answer, r reads, s solves, Enter leaves the
// result and e exits. By the format described, a file of order 3 has 1 + 9 + 3 = 13 lines.
inline constexpr std::string_view kProgramHelpTail =
    R"(A result or a notice waits at " CR:" for Enter. The elimination works in place:
after a successful D, I or S the system held, and what W writes, is the identity
with x as its right-hand side.

Ctrl+Z is an ordinary key. To stop the program, send it SIGTSTP from another
terminal (kill -TSTP PID); fg brings it back with its screen redrawn.

Data file: plain text, one number per line, CR LF line ends (LF alone is read
too). Line 1 is the order N; then the N*N coefficients row by row, then the N
right-hand sides, each in 17 characters such as " 2.5000000000E+00".

Commands for scripts: solve, inverse and determinant read each FILE (a path as
given; - or no FILE: standard input) as R reads the data file, solve the system
as written in exact rational arithmetic, with row exchanges, and print the
solution, the inverse or the determinant on standard output, each digit right,
with LF line ends and no menu. With --elimination they give the menu's answer
instead, digit for digit; check prints how far it can be trusted. Their
options: gaussjordan solve --help. For example:
  gaussjordan solve examples/EXCHANGE.DAT
  gaussjordan solve --elimination -w 12 -d -1 examples/SYSTEM3.DAT
With --rows a FILE holds the augmented matrix one row a line (a CSV file, a
table of numbers), and convert writes the system of a FILE as a data file:
  gaussjordan convert --rows A.csv > SYS.DAT
steps shows every row operation of the elimination, in exact fractions:
  gaussjordan steps examples/EXCHANGE.DAT

Scripting the menu: when standard input is not a terminal, every byte is one
keystroke, and CR, LF or CR LF is Enter. To read SYS.DAT and show its solution:
  printf 'lsys\nrs\ne' | gaussjordan

Exit status: 0 after E, or when a command gave the result of every FILE; 1 when
a FILE failed; 2 for a bad argument; 255 after Ctrl+C or when the input ends;
NNN after the report "Runtime error NNN at SSSS:OOOO.".

Options:
  --help     show this text and exit
  --version  show the name and version and exit

The manual page gaussjordan(1) tells more.
)";

// A subcommand's --help: "Usage: ...", its own text, the common text, the option lines (made from
// the table of options, app/option_table.h; its own --plain line among them), the end.
inline constexpr std::string_view kSolveDoes =
    R"(Solves A x = B of each FILE as written, in exact rational arithmetic with row
exchanges, and prints the rows of the solution x as the S screen lays them out
for the same field width and decimals: each value is the exact one rounded once
at its last digit shown. A singular matrix fails the file. With --elimination x
is the elimination's of S, digit for digit as S shows it; when fewer than 4 of
its digits are right (see gaussjordan check --help), a warning line follows on
standard error, and the exit status stays 0.
)";
// The description starts after 20 characters on both lines: 6 blanks, the 7 of the option and 7
// more blanks. An added line needs the same indent to stay in the column.
inline constexpr std::string_view kSolvePlainOption =
    R"(      --plain       each value in the data file's 17-character form, one a
                    line, with no row numbers
)";
// The two modes can disagree on whether an inverse exists. For A with rows (0, 1) and (1, 0) the
// exact way exchanges the rows and gives the inverse, while --elimination exchanges none and meets
// a zero pivot at once.
inline constexpr std::string_view kInverseDoes =
    R"(Inverts A of each FILE as written, in exact rational arithmetic with row
exchanges, and prints the rows of the inverse as the I screen lays them out for
the same field width and decimals, each value the exact one rounded once at its
last digit shown. A singular matrix fails the file. With --elimination the
inverse is the elimination's of I, digit for digit as I shows it, with a warning
line on standard error when fewer than 4 of its digits are right.
)";
// Unlike solve, a line here holds a whole row: for order 3 that is three values of 17 characters
// and two blanks, 53 characters.
inline constexpr std::string_view kInversePlainOption =
    R"(      --plain       each row on a line, its values in the data file's
                    17-character form separated by a blank, with no row numbers
)";
// The 17 characters are the sign place, one digit, the point, ten digits and a four-character
// exponent, which is why the rounding falls on the 11th digit: -6 reads "-6.0000000000E+00".
inline constexpr std::string_view kDeterminantDoes =
    R"(Computes the determinant of A of each FILE as written, in exact rational
arithmetic, and prints it as D does after "DETERMINANT = ": 17 characters, a
blank or - first, the exact value rounded once at its 11th digit; 0 for a
singular matrix. With --elimination it is the elimination's of D, digit for
digit, with a warning line when fewer than 4 of its digits are right.
)";
// The option changes nothing here, so a script can pass --plain alike to solve, inverse and
// determinant.
inline constexpr std::string_view kDeterminantPlainOption =
    R"(      --plain       accepted; the determinant is always in that form
)";
// Worked figures: an error bound of 3E-5 gives 4 digits, as it is at most 10^-4 but more than
// 10^-5. With x* = (1, 2) and x = (1, 2.001) the largest error 0.001 is within 2 * 10^-3 but not
// within 2 * 10^-4, so correct is 3. A matrix row (1, -2) adds 3 to the comparison for |A|, since
// magnitudes are summed.
inline constexpr std::string_view kCheckDoes =
    R"(Solves A x = B of each FILE as solve --elimination does (the menu's S) and
prints how far x can be trusted, one fact a line, its name first:
  order      N
  residual   max |B - A x| / (|A| |x| + |B|), B - A x summed exactly from the
             numbers as they are held; |.| is the largest row sum of magnitudes
  condition  |A| |X|, X the inverse that the elimination left
  digits     the significant digits of x that can be trusted, 0 to 11: the
             largest d with the error bound at most 10^-d, the bound counting
             the rounding of the numbers as written into 6-byte values
  correct    the significant digits of x that are right, 0 to 11: the largest
             d with max |x - x*| at most 10^-d max |x*|, x* the exact solution
             of the numbers as written (0 when they make a singular system)
)";
// Without their names the values are told apart by position alone, so their sequence is part of
// what scripts rely on; the order N is not among them.
inline constexpr std::string_view kCheckPlainOption =
    R"(      --plain       the residual, the condition, the digits and the correct
                    digits alone, one a line
)";
// This output keeps CR LF, whereas the other results for scripts end their lines with LF, because
// it has to match the menu's own file byte for byte.
inline constexpr std::string_view kConvertDoes =
    R"(Reads the system of FILE and writes it on standard output in the data file's
own form, byte for byte as the menu's W writes it (CR LF line ends), so that the
menu's R reads it. With --rows it makes a data file of a CSV file or a table:
  gaussjordan convert --rows A.csv > SYS.DAT
)";
// For A with rows (0, 2) and (3, 1) the exact steps are R1 <-> R2, R1 <- R1 / 3, R2 <- R2 / 2 and
// R1 <- R1 - 1/3 R2. The same matrix with --elimination stops with a zero pivot at step 1, as no
// row is exchanged there.
inline constexpr std::string_view kStepsDoes =
    R"(Shows how Gauss-Jordan elimination reaches the answer of FILE, one row
operation at a time: the augmented matrix [A | B] as read, then each
operation's line and the matrix after it, then the end. The steps are exact,
as a textbook does them: for each column of A the pivot is the first nonzero
value at or below the current row; a row exchange brings it up (R2 <-> R3),
its row is divided by it (R1 <- R1 / -2/3), and its column is cleared in every
other row from the top down (R3 <- R3 - 3/2 R1, R3 <- R3 + 2 R1). Every value
is a fraction in lowest terms, each column as wide as its widest value. A
regular system ends with x1 = ... to xN = ...; a singular one with
"rank R of N", then "no solution: row K reads 0 = C" or the general solution,
each free unknown a parameter t1, t2, ... (x1 = 2 - 3/2 t1 + t2, x3 = t1).
With --inverse the steps work on [A | I] and end with [I | the inverse], or
with the rank and "no inverse". With --elimination they are the menu's own
elimination in 6-byte values, without row exchanges, each value in the display
format of solve; a zero pivot ends them with "no solution: zero pivot at step
K", an overflow with "number out of range at step K". The exit status is 0 for
every system that was read; the text is written as it is made (order 20 of
12-digit values writes tens of megabytes).
)";
// FileOutput::Result writes the heading that is described here, at a file's first output. A file
// that fails before writing gets no heading and leaves the next one the first, without an empty
// line above it. The operand - shows in the heading as "standard input".
inline constexpr std::string_view kCommandCommonHelp =
    R"(
Each FILE is a path used as given; - or no FILE reads standard input. It is read
as the menu's R reads the data file, or as rows with --rows. With more than one
FILE, each result comes under a line "==> FILE <==", after an empty line but the
first.

Options:
)";
// Stands in place of kCommandCommonHelp where a single FILE is allowed; it leaves out the heading
// line, which RunFileCommand asks for only with two or more operands.
inline constexpr std::string_view kOneFileHelp =
    R"(
FILE is a path used as given; - or no FILE reads standard input. It is read as
the menu's R reads the data file, or as rows with --rows. One FILE at most.

Options:
)";
// Statuses 0 and 1 are kExitEveryFileGiven and kExitSomeFileFailed. A failed file does not stop
// the run: the files after it are still done, and the status stays 1 even when they succeed.
inline constexpr std::string_view kCommandEndHelp =
    R"(
Exit status: 0 when every FILE gave its result; 1 when any failed, which writes
"gaussjordan: FILE: MESSAGE" on standard error, with the line and the reason
where the data is refused; 2 for a usage error.
)";

}  // namespace gj
