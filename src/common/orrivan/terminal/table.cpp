#include "common/orrivan/terminal/table.h"

#include "common/orrivan/terminal/color.h"
#include "common/orrivan/terminal/terminal_width.h"

namespace offerdesk::common::terminal {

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
    const std::size_t size = TerminalWidth(Decolorize(row[i]));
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
    const std::size_t size = TerminalWidth(Decolorize(value));
    if (maxSizes_[col] > size) cell.append(maxSizes_[col] - size, ' ');
  }
  cell += "   ";
  return cell;
}

std::unique_ptr<Table> NewPrintableTable(std::ostream& writer, std::vector<std::string> headers) {
  return std::make_unique<PrintableTable>(writer, std::move(headers));
}

}  // namespace offerdesk::common::terminal
