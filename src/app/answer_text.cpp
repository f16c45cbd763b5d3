/*
 * Turns answers, held as Real6 or as exact rationals, into the text that goes to a TextTarget. The
 * exact writers share two helpers, one for the plain form and one for the display format, and both
 * end in WriteExactField, so a rational is never first converted to a Real6. Nothing is kept
 * between calls.
 */
#include "app/answer_text.h"

#include <array>
#include <cstdio>

#include "app/script_lines.h"
#include "display/matrix_table.h"
#include "numeric/real_text.h"
#include "solver/exact_rational.h"
#include "solver/exact_text.h"
#include "text/string_stream.h"

namespace gj {

void WriteDeterminantLine(TextTarget& target, Real6 determinant) {
  WriteFullPrecision(target, determinant);
  target.Write(kScriptLineEnd);
}

void WriteRows(TextTarget& target, const RealTable& table, DisplaySettings display, bool plain) {
  for (int i = 1; i <= table.Rows(); ++i) {
    if (plain) {
      for (int c = 1; c <= table.Columns(); ++c) {
        if (c > 1) target.Write(" ");
        WriteFullPrecision(target, table(i, c));
      }
    } else {
      PrintTableRow(target, table, i, display);
    }
    target.Write(kScriptLineEnd);
  }
}

namespace {

void WriteExactFullPrecision(TextTarget& target, const mpq_class& value) {
  WriteExactField(target, value.get_num(), value.get_den(), kFullPrecisionWidth,
                  kFloatingPointNotation);
}

void WriteExactElement(TextTarget& target, const mpq_class& value, DisplaySettings display) {
  // A value below the range shows as 0, with no sign.
  const bool negative =
      sgn(value) < 0 && RangeOfExact(value.get_num(), value.get_den()) == ExactRange::Inside;
  // The sign is settled before the digits: a tiny negative such as -1/10^60 passes negative as
  // false, so its 0 gets no minus.
  WriteTableElement(target, negative, display,
                    [&](bool magnitude, std::int16_t width, std::int16_t decimals) {
                      const mpz_class& numerator = value.get_num();
                      // The explicit mpz_class evaluates GMP's lazy abs expression, giving both
                      // arms of the conditional one type.
                      WriteExactField(target, magnitude ? mpz_class(abs(numerator)) : numerator,
                                      value.get_den(), width, decimals);
                    });
}

}  // namespace

// Uses the same helpers as WriteRows, since InverseRowsByBall puts this text in a row in place of
// the entry; the two must change together.
std::string ExactEntryText(const mpq_class& value, DisplaySettings display, bool plain) {
  StringTarget text;
  if (plain) {
    WriteExactFullPrecision(text, value);
  } else {
    WriteExactElement(text, value, display);
  }
  return text.Text();
}

void WriteRows(TextTarget& target, const RationalTable& table, DisplaySettings display,
               bool plain) {
  WriteRowsOf(target, table.Rows(), table.Columns(), plain, [&](int i, int c) {
    if (plain) {
      WriteExactFullPrecision(target, table(i, c));
    } else {
      WriteExactElement(target, table(i, c), display);
    }
    // Every value counts as written, so WriteRowsOf never stops early and its result can be
    // ignored.
    return true;
  });
}

void WriteDeterminantLine(TextTarget& target, const mpq_class& determinant) {
  WriteExactFullPrecision(target, determinant);
  target.Write(kScriptLineEnd);
}

void WriteFractions(TextTarget& target, const RationalTable& table) {
  for (int i = 1; i <= table.Rows(); ++i) {
    for (int c = 1; c <= table.Columns(); ++c) {
      target.Write(FractionText(table(i, c)));
      target.Write(c == table.Columns() ? kScriptLineEnd : " ");
    }
  }
}

std::string FigureText(double value) {
  std::array<char, 32> text{};
  // One digit after the point: 0.000347 gives "3.5E-04". Even "-1.8E+308" fits the buffer easily.
  std::snprintf(text.data(), text.size(), "%.1E", value);
  return text.data();
}

}  // namespace gj
