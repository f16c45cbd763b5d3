#include "data/system_read.h"

namespace gj {

void ReadValues::Add(const AcceptedNumber& number, std::string_view token) {
  // Room for the tokens of the data file's own form at once.
  constexpr std::size_t kUsualTokenLength = 16;
  if (count_ == 0) text_.reserve(kMaxSystemValues * kUsualTokenLength);
  values_[count_] = number.value;
  exacts_[count_] = number.exact;
  text_.append(token);
  ends_[count_] = static_cast<std::uint32_t>(text_.size());
  ++count_;
}

std::string_view ReadValues::Token(std::size_t k) const {
  const std::size_t start = k == 0 ? 0 : ends_[k - 1];
  return std::string_view(text_).substr(start, ends_[k] - start);
}

void PutIntoSystem(const SystemRead& read, std::int8_t& rowCount, AugmentedMatrix& matrix) {
  if (!read.orderAccepted) return;
  const int n = read.order;
  rowCount = static_cast<std::int8_t>(n);
  const std::size_t count = read.values.Count();
  // The order of the values is decided once, outside the loop over them.
  const auto put = [&](auto cellOf) {
    for (std::size_t k = 0; k < count; ++k) {
      const CellIndex cell = cellOf(n, k);
      matrix(cell.row, cell.column) = read.values.Value(k);
    }
  };
  if (read.ByRows()) {
    put([](int order, std::size_t k) { return CellOfRowValue(order, k); });
  } else {
    put([](int order, std::size_t k) { return CellOfValue(order, k); });
  }
  if (count < read.ValuesExpected()) {
    const CellIndex cell = read.CellOf(count);
    matrix(cell.row, cell.column) = Real6{};
  }
}

}  // namespace gj
