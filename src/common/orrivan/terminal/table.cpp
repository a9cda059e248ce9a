#include "common/orrivan/terminal/table.h"

#include <algorithm>
#include <cstring>
#include <limits>
#include <stdexcept>

#include "common/helpers/ascii.h"
#include "common/orrivan/terminal/color.h"
#include "common/orrivan/terminal/terminal_width.h"

namespace offerdesk::common::terminal {
namespace {

// The columns a cell takes on screen. Most cells are printable ASCII, a column a byte; most others
// hold no colour sequence and need no copy without them. A cell coloured as a whole (a heading, a row's first
// cell) takes what it takes without the colour.
std::size_t VisibleWidth(std::string_view cell) {
  if (helpers::PrintableAsciiEnd(cell) == cell.size()) return cell.size();
  if (cell.find('\x1B') == std::string_view::npos) return TerminalWidth(cell);
  return TerminalWidth(Decolorize(cell));
}

// Lines are gathered and handed to the stream in pieces of about this size, so that a table
// of ten thousand rows costs a few dozen writes rather than one per line.
constexpr std::size_t kPieceSize = 64 * 1024;

// The most text one column holds before it is printed: its cells' ends are 32-bit.
constexpr std::size_t kMaxColumnText = std::numeric_limits<std::uint32_t>::max();

}  // namespace

void Table::AddRow(const std::vector<std::string>& cells) {
  std::vector<std::string_view> row(cells.begin(), cells.end());
  AddCells(row);
}

std::string_view PrintableTable::Column::CellText(std::size_t row) const {
  const std::size_t start = row == 0 ? 0 : cells[row - 1].end;
  return helpers::AsText(text).substr(start, cells[row].end - start);
}

PrintableTable::PrintableTable(std::ostream& writer, std::vector<std::string> headers)
    : writer_(writer),
      headers_(std::move(headers)),
      max_sizes_(headers_.size(), 0),
      columns_(headers_.size()) {
  header_widths_.reserve(headers_.size());
  for (const auto& header : headers_) header_widths_.push_back(VisibleWidth(header));
}

void PrintableTable::AddCells(std::span<const std::string_view> cells) {
  const std::size_t rows = row_sizes_.size();
  // A row longer than any before: its extra columns start with an empty cell for every row.
  while (columns_.size() < cells.size()) columns_.emplace_back().cells.append(rows, Cell{});
  for (std::size_t i = 0; i < columns_.size(); ++i) {
    Column& column = columns_[i];
    const std::string_view cell = i < cells.size() ? cells[i] : std::string_view();
    if (cell.size() > kMaxColumnText - column.text.size())
      throw std::length_error("a table column holds at most 4 GiB of text");
    column.text.append(std::span(cell.data(), cell.size()));
    // Only the padded columns need a width: not the last heading's, nor those beyond it.
    const std::size_t width = i + 1 < headers_.size() ? VisibleWidth(cell) : 0;
    column.cells.push_back(
        Cell{static_cast<std::uint32_t>(column.text.size()), static_cast<std::uint32_t>(width)});
  }
  row_sizes_.push_back(static_cast<std::uint32_t>(cells.size()));
}

void PrintableTable::DropRows() {
  for (auto& column : columns_) {
    column.text.clear();
    column.cells.clear();
  }
  row_sizes_.clear();
}

void PrintableTable::Print() {
  for (std::size_t i = 0; i + 1 < headers_.size(); ++i) {
    std::size_t& width = max_sizes_[i];
    width = std::max(width, header_widths_[i]);
    for (const Cell& cell : columns_[i].cells.view()) width = std::max<std::size_t>(width, cell.width);
  }
  std::string out;
  out.reserve(kPieceSize + 1024);
  if (!header_printed_) {
    for (std::size_t i = 0; i < headers_.size(); ++i)
      appendCell(out, i, HeaderColor(headers_[i]), header_widths_[i]);
    out.push_back('\n');
    header_printed_ = true;
  }
  // A row's first cell is highlighted; with colours off it is written as it is, from its column.
  const bool highlight = ColorsOn();
  for (std::size_t row = 0; row < row_sizes_.size(); ++row) {
    for (std::size_t i = 0; i < row_sizes_[row]; ++i) {
      const Column& column = columns_[i];
      const std::string_view cell = column.CellText(row);
      const std::size_t width = column.cells[row].width;
      if (i == 0 && highlight) {
        appendCell(out, i, TableContentHeaderColor(cell), width);
      } else {
        appendCell(out, i, cell, width);
      }
    }
    out.push_back('\n');
    if (out.size() >= kPieceSize) {
      writer_.write(out.data(), static_cast<std::streamsize>(out.size()));
      out.clear();
    }
  }
  writer_.write(out.data(), static_cast<std::streamsize>(out.size()));
  DropRows();
  writer_.flush();
}

void PrintableTable::appendCell(std::string& out, std::size_t col, std::string_view value,
                                std::size_t width) const {
  const std::size_t pad = col + 1 < headers_.size() && max_sizes_[col] > width ? max_sizes_[col] - width : 0;
  // The cell, its padding and the three blanks after it in one step: this runs for every cell.
  const std::size_t at = out.size();
  out.resize_and_overwrite(at + value.size() + pad + 3, [&](char* line, std::size_t size) {
    std::memcpy(line + at, value.data(), value.size());
    std::memset(line + at + value.size(), ' ', pad + 3);
    return size;
  });
}

std::unique_ptr<Table> NewPrintableTable(std::ostream& writer, std::vector<std::string> headers) {
  return std::make_unique<PrintableTable>(writer, std::move(headers));
}

}  // namespace offerdesk::common::terminal
