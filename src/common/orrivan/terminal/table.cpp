#include "common/orrivan/terminal/table.h"

#include "common/orrivan/terminal/color.h"
#include "common/orrivan/terminal/terminal_width.h"

namespace offerdesk::common::terminal {
namespace {

// The columns a cell takes on screen. Most cells hold no colour sequence and need no copy
// without them.
std::size_t VisibleWidth(std::string_view cell) {
  if (cell.find('\x1B') == std::string_view::npos) return TerminalWidth(cell);
  return TerminalWidth(Decolorize(cell));
}

// Lines are gathered and handed to the stream in pieces of about this size, so that a table
// of ten thousand rows costs a few dozen writes rather than one per line.
constexpr std::size_t kPieceSize = 64 * 1024;

}  // namespace

PrintableTable::PrintableTable(std::ostream& writer, std::vector<std::string> headers)
    : writer_(writer), headers_(std::move(headers)), max_sizes_(headers_.size(), 0) {}

void PrintableTable::AddRow(std::vector<std::string> cells) { rows_.push_back(std::move(cells)); }

void PrintableTable::Print() {
  for (const auto& row : rows_) calculateMaxSize(row);
  calculateMaxSize(headers_);
  std::string out;
  out.reserve(kPieceSize + 1024);
  if (!header_printed_) {
    appendHeader(out);
    header_printed_ = true;
  }
  for (const auto& row : rows_) {
    appendRow(out, row);
    if (out.size() >= kPieceSize) {
      writer_.write(out.data(), static_cast<std::streamsize>(out.size()));
      out.clear();
    }
  }
  writer_.write(out.data(), static_cast<std::streamsize>(out.size()));
  rows_.clear();
  writer_.flush();
}

void PrintableTable::calculateMaxSize(const std::vector<std::string>& row) {
  // Cells beyond the headings have no column width: they are printed unpadded.
  for (std::size_t i = 0; i < row.size() && i < max_sizes_.size(); ++i) {
    const std::size_t size = VisibleWidth(row[i]);
    if (size > max_sizes_[i]) max_sizes_[i] = size;
  }
}

void PrintableTable::appendHeader(std::string& out) const {
  for (std::size_t i = 0; i < headers_.size(); ++i) appendCell(out, i, HeaderColor(headers_[i]));
  out.push_back('\n');
}

void PrintableTable::appendRow(std::string& out, const std::vector<std::string>& row) const {
  for (std::size_t i = 0; i < row.size(); ++i) {
    if (i == 0) {
      appendCell(out, i, TableContentHeaderColor(row[i]));
    } else {
      appendCell(out, i, row[i]);
    }
  }
  out.push_back('\n');
}

void PrintableTable::appendCell(std::string& out, std::size_t col, std::string_view value) const {
  out.append(value);
  if (col + 1 < headers_.size()) {
    const std::size_t size = VisibleWidth(value);
    if (max_sizes_[col] > size) out.append(max_sizes_[col] - size, ' ');
  }
  out.append("   ");
}

std::unique_ptr<Table> NewPrintableTable(std::ostream& writer, std::vector<std::string> headers) {
  return std::make_unique<PrintableTable>(writer, std::move(headers));
}

}  // namespace offerdesk::common::terminal
