#pragma once
// Names for the cases of parameterised tables, so that a test is named by its case, never by the
// bytes of its parameter: a case's own text, with the characters that a test name cannot hold
// spelt as words.

#include <gtest/gtest.h>

#include <cstddef>
#include <string>
#include <string_view>

namespace gj::test {

// The index in front keeps every name unique: "3_Minus5", "12_Dollar1F", "0_Empty".
std::string TextCaseName(std::size_t index, std::string_view text);

// The name generator for a table whose cases have a text field: NameByText<&Case::input>{}.
template <auto Field>
struct NameByText {
  template <typename Case>
  std::string operator()(const ::testing::TestParamInfo<Case>& info) const {
    return TextCaseName(info.index, std::string_view(info.param.*Field));
  }
};

// The name generator for a table of plain texts.
template <typename Text>
std::string NameOfText(const ::testing::TestParamInfo<Text>& info) {
  return TextCaseName(info.index, info.param);
}

}  // namespace gj::test
