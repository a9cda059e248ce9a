#include "common/orrivan/terminal/table.h"

#include "common/orrivan/terminal/color.h"

namespace offerdesk::common::terminal {

namespace {

bool isContinuation(unsigned char c) { return (c & 0xC0) == 0x80; }

// The length of the valid UTF-8 sequence at the start of `s`, or 0 when there is none.
std::size_t sequenceLength(std::string_view s) {
  const auto b0 = static_cast<unsigned char>(s[0]);
  if (b0 < 0x80) return 1;
  std::size_t len = 0;
  unsigned lo = 0x80, hi = 0xBF;  // allowed range of the second byte
  if (b0 >= 0xC2 && b0 <= 0xDF) {
    len = 2;
  } else if (b0 >= 0xE0 && b0 <= 0xEF) {
    len = 3;
    if (b0 == 0xE0) lo = 0xA0;  // no overlong forms
    if (b0 == 0xED) hi = 0x9F;  // no surrogates
  } else if (b0 >= 0xF0 && b0 <= 0xF4) {
    len = 4;
    if (b0 == 0xF0) lo = 0x90;
    if (b0 == 0xF4) hi = 0x8F;  // nothing above U+10FFFF
  } else {
    return 0;
  }
  if (s.size() < len) return 0;
  const auto b1 = static_cast<unsigned char>(s[1]);
  if (b1 < lo || b1 > hi) return 0;
  for (std::size_t i = 2; i < len; ++i) {
    if (!isContinuation(static_cast<unsigned char>(s[i]))) return 0;
  }
  return len;
}

}  // namespace

std::size_t CodePointCount(std::string_view text) {
  std::size_t count = 0;
  while (!text.empty()) {
    const std::size_t len = sequenceLength(text);
    text.remove_prefix(len == 0 ? 1 : len);
    ++count;
  }
  return count;
}

PrintableTable::PrintableTable(std::ostream& writer, std::vector<std::string> headers)
    : writer_(writer), headers_(std::move(headers)), maxSizes_(headers_.size(), 0) {}

void PrintableTable::AddRow(std::vector<std::string> cells) { rows_.push_back(std::move(cells)); }

void PrintableTable::Print() {
  for (const auto& row : rows_) calculateMaxSize(row);
  calculateMaxSize(headers_);
  if (!headerPrinted_) {
    printHeader();
    headerPrinted_ = true;
  }
  for (const auto& row : rows_) printRow(row);
  rows_.clear();
  writer_.flush();
}

void PrintableTable::calculateMaxSize(const std::vector<std::string>& row) {
  // Cells beyond the headings have no column width: they are printed unpadded.
  for (std::size_t i = 0; i < row.size() && i < maxSizes_.size(); ++i) {
    const std::size_t size = CodePointCount(Decolorize(row[i]));
    if (size > maxSizes_[i]) maxSizes_[i] = size;
  }
}

void PrintableTable::printHeader() {
  std::string line;
  for (std::size_t i = 0; i < headers_.size(); ++i) line += cellValue(i, HeaderColor(headers_[i]));
  line.push_back('\n');
  writer_ << line;
}

void PrintableTable::printRow(const std::vector<std::string>& row) {
  std::string line;
  for (std::size_t i = 0; i < row.size(); ++i) {
    line += cellValue(i, i == 0 ? TableContentHeaderColor(row[i]) : row[i]);
  }
  line.push_back('\n');
  writer_ << line;
}

std::string PrintableTable::cellValue(std::size_t col, std::string_view value) const {
  std::string cell(value);
  if (col + 1 < headers_.size()) {
    const std::size_t size = CodePointCount(Decolorize(value));
    if (maxSizes_[col] > size) cell.append(maxSizes_[col] - size, ' ');
  }
  cell += "   ";
  return cell;
}

std::unique_ptr<Table> NewPrintableTable(std::ostream& writer, std::vector<std::string> headers) {
  return std::make_unique<PrintableTable>(writer, std::move(headers));
}

}  // namespace offerdesk::common::terminal
