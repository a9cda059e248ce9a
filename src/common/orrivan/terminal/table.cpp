#include "common/orrivan/terminal/table.h"

#include <algorithm>
#include <cstring>

#include "common/helpers/ascii.h"
#include "common/helpers/copy_bytes.h"
#include "common/helpers/visible_text.h"
#include "common/orrivan/terminal/color.h"
#include "common/orrivan/terminal/terminal_width.h"

namespace offerdesk::common::terminal {
namespace {

// The columns a cell takes on screen. Most cells are printable ASCII, a column a byte; most others
// hold no colour sequence and need no copy without them. A cell coloured as a whole (a heading, a row's first
// cell) takes what it takes without the colour.
std::size_t WidthWithoutColours(std::string_view cell) {
  if (helpers::PrintableAsciiEnd(cell) == cell.size()) return cell.size();
  if (cell.find('\x1B') == std::string_view::npos) return TerminalWidth(cell);
  return TerminalWidth(Decolorize(cell));
}

// Appends `cell` to a column's text as it is; returns the columns it takes when `measure`, 0
// otherwise.
std::size_t AppendCell(helpers::GrowingArray<char>& text, std::string_view cell, bool measure) {
  text.append(std::span(cell.data(), cell.size()));
  return measure ? WidthWithoutColours(cell) : 0;
}

// Appends the visible form of `cell` (helpers::AppendVisibleText) to a column's text; returns the
// columns it takes when `measure`, 0 otherwise. The run of printable ASCII the cell starts with,
// most often all of it, is found once: it stays as it is, is copied once and takes a column a byte.
// The rest is made visible straight into the column and measured there by TerminalWidth: a visible
// form holds no colour sequence (ESC is shown as "\x1b", which counts like any text). Measured in
// two parts, the cell takes what it takes whole because TerminalWidth adds up its characters one
// by one.
std::size_t AppendVisibleCell(helpers::GrowingArray<char>& text, std::string_view cell, bool measure) {
  const std::size_t ascii = helpers::PrintableAsciiEnd(cell);
  text.append(std::span(cell.data(), ascii));
  if (ascii == cell.size()) return measure ? ascii : 0;
  const std::size_t at = text.size();
  helpers::AppendVisibleText(text, cell.substr(ascii));
  return measure ? ascii + TerminalWidth(helpers::AsText(text).substr(at)) : 0;
}

// A cell of a line being printed: its text and the blanks after it (its padding and three more).
struct Piece {
  std::string_view text;
  std::size_t blanks = 0;
};

// Sixteen blanks, the padding's unit.
constexpr char kBlanks[16] = {' ', ' ', ' ', ' ', ' ', ' ', ' ', ' ', ' ', ' ', ' ', ' ', ' ', ' ', ' ', ' '};

// Appends a line of cells and its line feed to `out`: its length added up first, room made once,
// then each cell copied in and its blanks written sixteen at a time (the last of them past the
// line's end are cut off again).
void AppendLine(std::string& out, std::span<const Piece> pieces) {
  std::size_t length = 1;
  for (const Piece& piece : pieces) length += piece.text.size() + piece.blanks;
  const std::size_t at = out.size();
  out.resize_and_overwrite(at + length + sizeof kBlanks, [&](char* line, std::size_t) {
    char* to = line + at;
    for (const Piece& piece : pieces) {
      helpers::CopyBytes(to, piece.text.data(), piece.text.size());
      to += piece.text.size();
      for (std::size_t k = 0; k < piece.blanks; k += sizeof kBlanks)
        std::memcpy(to + k, kBlanks, sizeof kBlanks);
      to += piece.blanks;
    }
    *to = '\n';
    return at + length;
  });
}

// Lines are gathered and handed to the stream in pieces of about this size, so that a table
// of ten thousand rows costs a few dozen writes rather than one per line.
constexpr std::size_t kPieceSize = 64 * 1024;

}  // namespace

void Table::AddRow(const std::vector<std::string>& cells) {
  std::vector<std::string_view> row(cells.begin(), cells.end());
  AddCells(row);
}

void PrintableTable::Column::AddLongCell(std::size_t size, std::size_t width) {
  cells.push_back(Cell{kLong, 0});
  long_cells.push_back(LongCell{size, width});
}

std::size_t PrintableTable::Column::Width() const {
  std::size_t width = 0;
  for (const Cell& cell : cells.view()) width = std::max<std::size_t>(width, cell.width);
  for (const LongCell& cell : long_cells.view()) width = std::max(width, cell.width);
  return width;
}

PrintableTable::PrintableTable(std::ostream& writer, std::vector<std::string> headers)
    : writer_(writer),
      headers_(std::move(headers)),
      max_sizes_(headers_.size(), 0),
      columns_(headers_.size()) {
  header_widths_.reserve(headers_.size());
  for (const auto& header : headers_) header_widths_.push_back(WidthWithoutColours(header));
}

void PrintableTable::AddCells(std::span<const std::string_view> cells) { addRow(cells, false); }

void PrintableTable::AddVisibleCells(std::span<const std::string_view> cells) { addRow(cells, true); }

void PrintableTable::addRow(std::span<const std::string_view> cells, bool visible) {
  const std::size_t rows = row_sizes_.size();
  // A row longer than any before: its extra columns start with an empty cell for every row.
  while (columns_.size() < cells.size()) columns_.emplace_back().cells.append(rows, Cell{});
  for (std::size_t i = 0; i < columns_.size(); ++i) {
    Column& column = columns_[i];
    const std::string_view cell = i < cells.size() ? cells[i] : std::string_view();
    const std::size_t start = column.text.size();
    // Only the padded columns need a width: not the last heading's, nor those beyond it.
    const bool measure = i + 1 < headers_.size();
    const std::size_t width =
        visible ? AppendVisibleCell(column.text, cell, measure) : AppendCell(column.text, cell, measure);
    column.AddCell(column.text.size() - start, width);
  }
  row_sizes_.push_back(static_cast<std::uint32_t>(cells.size()));
}

void PrintableTable::DropRows() {
  for (auto& column : columns_) {
    column.text.clear();
    column.cells.clear();
    column.long_cells.clear();
  }
  row_sizes_.clear();
}

void PrintableTable::Print() {
  for (std::size_t i = 0; i + 1 < headers_.size(); ++i) {
    max_sizes_[i] = std::max({max_sizes_[i], header_widths_[i], columns_[i].Width()});
  }
  // The blanks after a cell: its padding up to its column's width (the padded columns only), and
  // three more.
  const auto blanks = [&](std::size_t col, std::size_t width) {
    const std::size_t pad_to = col + 1 < headers_.size() ? max_sizes_[col] : 0;
    return (pad_to > width ? pad_to - width : 0) + 3;
  };
  std::vector<Piece> line(columns_.size());
  std::string out;
  out.reserve(kPieceSize + 1024);
  if (!header_printed_) {
    std::vector<std::string> headings;
    headings.reserve(headers_.size());
    for (std::size_t i = 0; i < headers_.size(); ++i) {
      headings.push_back(HeaderColor(headers_[i]));
      line[i] = Piece{headings.back(), blanks(i, header_widths_[i])};
    }
    AppendLine(out, std::span(line).first(headers_.size()));
    header_printed_ = true;
  }
  // A row's first cell is highlighted; with colours off it is written as it is, from its column.
  const bool highlight = ColorsOn();
  std::string first;
  std::vector<Cursor> cursors(columns_.size());
  for (std::size_t row = 0; row < row_sizes_.size(); ++row) {
    const std::size_t size = row_sizes_[row];
    for (std::size_t i = 0; i < size; ++i) {
      const Column& column = columns_[i];
      Cursor& cursor = cursors[i];
      const Cell cell = column.cells[row];
      // A long cell's numbers are the next of its column's long cells.
      const LongCell numbers =
          cell.size == kLong ? column.long_cells[cursor.long_cell++] : LongCell{cell.size, cell.width};
      line[i] =
          Piece{std::string_view(column.text.data() + cursor.text, numbers.size), blanks(i, numbers.width)};
      cursor.text += numbers.size;
    }
    if (highlight && size != 0) {
      first = TableContentHeaderColor(line[0].text);
      line[0].text = first;
    }
    AppendLine(out, std::span(line).first(size));
    if (out.size() >= kPieceSize) {
      writer_.write(out.data(), static_cast<std::streamsize>(out.size()));
      out.clear();
    }
  }
  writer_.write(out.data(), static_cast<std::streamsize>(out.size()));
  DropRows();
  writer_.flush();
}

std::unique_ptr<Table> NewPrintableTable(std::ostream& writer, std::vector<std::string> headers) {
  return std::make_unique<PrintableTable>(writer, std::move(headers));
}

}  // namespace offerdesk::common::terminal
