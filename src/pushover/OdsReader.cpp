// OpenDocument spreadsheets through orcus: the import interfaces that keep columns A to C of the
// first sheet, the helper's reader and the call that starts it.

#include "pushover/WorkbookParts.h"
#include "pushover/WorkbookReader.h"

#include "base/Error.h"
#include "text/Numbers.h"

#include <orcus/exception.hpp>
#include <orcus/orcus_ods.hpp>
#include <orcus/spreadsheet/import_interface.hpp>
#include <orcus/zip_archive.hpp>
#include <orcus/zip_archive_stream.hpp>

#include <cmath>
#include <cstdio>
#include <exception>
#include <string>
#include <unordered_map>
#include <utility>

namespace quelvar {

using detail::cellAt;
using detail::keptSheetRows;
using detail::odsKind;
using detail::putCell;

namespace {

namespace ss = orcus::spreadsheet;

// Shared strings of a workbook, by index.
class SharedStrings final : public ss::iface::import_shared_strings {
public:
    // An index past the end gives the empty text, so a wrong index leaves a cell empty instead of
    // reading outside the vector. The empty string is static because the returned reference must
    // outlive the call.
    const std::string& at(std::size_t index) const {
        static const std::string empty;
        return index < strings_.size() ? strings_[index] : empty;
    }

    // There is no lookup for an equal string: the same text appended twice gets two indexes. Cells
    // name a shared string by its position in the file's table, so each one must take the next
    // index even when it repeats.
    std::size_t append(std::string_view s) override {
        strings_.emplace_back(s);
        return strings_.size() - 1;
    }
    // Gives back the index of an equal string added before: "a", "b", "a" on an empty table give
    // 0, 1, 0. index_ knows only the strings that came through here, not those that append or
    // commit_segments stored directly.
    std::size_t add(std::string_view s) override {
        const auto found = index_.find(std::string(s));
        if (found != index_.end()) return found->second;
        const std::size_t i = append(s);
        index_.emplace(strings_.back(), i);
        return i;
    }
    void set_segment_font(std::size_t) override {}
    void set_segment_bold(bool) override {}
    void set_segment_italic(bool) override {}
    void set_segment_font_name(std::string_view) override {}
    void set_segment_font_size(double) override {}
    void set_segment_font_color(ss::color_elem_t, ss::color_elem_t, ss::color_elem_t, ss::color_elem_t) override {}
    void append_segment(std::string_view s) override { segments_.append(s); }
    // Stores the collected pieces as one string: "Base " and "force" become "Base force".
    // segments_ must be emptied here, or the next string built from pieces would begin with this
    // one's text.
    std::size_t commit_segments() override {
        const std::size_t i = append(segments_);
        segments_.clear();
        return i;
    }

private:
    std::vector<std::string> strings_;
    std::unordered_map<std::string, std::size_t> index_;
    std::string segments_;
};

std::string dateTimeText(int year, int month, int day, int hour, int minute, double second) {
    char text[64];
    // A time of exactly midnight counts as a plain date: 2021, 3, 5 with 0, 0, 0 gives
    // "2021-03-05". Half a second past midnight is not zero and gives "2021-03-05 00:00:00".
    if (hour == 0 && minute == 0 && second == 0) {
        std::snprintf(text, sizeof text, "%04d-%02d-%02d", year, month, day);
    } else {
        // The cast cuts the fraction off, so 59.9 seconds print as 59, where rounding would give
        // 60.
        std::snprintf(text, sizeof text, "%04d-%02d-%02d %02d:%02d:%02d", year, month, day, hour, minute,
                      static_cast<int>(second));
    }
    return text;
}

// The cached result of a formula cell is the cell's value.
class FormulaResults final : public ss::iface::import_formula {
public:
    explicit FormulaResults(SheetCells* cells) : cells_(cells) {}
    // Starts the next formula cell. The same object takes one formula after another, so the result
    // and the flag of the cell before must be reset, or a formula without a stored result would
    // take over the earlier one's text.
    void set_position(ss::row_t row, ss::col_t col) override {
        row_ = row;
        col_ = col;
        result_.clear();
        cached_ = false;
    }
    // The expression is neither kept nor computed; only the result stored beside it counts.
    void set_formula(ss::formula_grammar_t, std::string_view) override {}
    void set_shared_formula_index(std::size_t) override {}
    void set_result_string(std::string_view value) override { cache(std::string(value)); }
    void set_result_value(double value) override { cache(shortestText(value)); }
    void set_result_bool(bool value) override { cache(value ? "TRUE" : "FALSE"); }
    // An empty result is still a stored one: cached_ becomes true, and commit does not count the
    // cell in uncachedFormulas.
    void set_result_empty() override { cache({}); }
    // Ends the cell that set_position began. If no result setter ran in between, result_ is still
    // empty and the cell is passed on as an empty text.
    void commit() override {
        if (!cells_) return;
        // A formula counts as held even when its text is empty, unlike a plain cell in
        // CellSheet::put. workbookTable needs this to tell a sheet of formulas without results
        // from a blank one.
        if (col_ >= 0 && col_ <= 2) {
            ++cells_->heldCells;
            if (!cached_) ++cells_->uncachedFormulas;
        }
        putCell(*cells_, row_, col_, result_);
    }

private:
    void cache(std::string text) {
        result_ = std::move(text);
        cached_ = true;
    }
    SheetCells* cells_;
    ss::row_t row_ = 0;
    ss::col_t col_ = 0;
    std::string result_;
    bool cached_ = false;
};

// The results of an array formula. Each comes with its own row and column and is written at once,
// so neither the range nor commit has anything to do.
class ArrayFormulaResults final : public ss::iface::import_array_formula {
public:
    explicit ArrayFormulaResults(SheetCells* cells) : cells_(cells) {}
    void set_range(const ss::range_t&) override {}
    void set_formula(ss::formula_grammar_t, std::string_view) override {}
    void set_result_string(ss::row_t row, ss::col_t col, std::string_view value) override {
        put(row, col, std::string(value));
    }
    void set_result_value(ss::row_t row, ss::col_t col, double value) override { put(row, col, shortestText(value)); }
    void set_result_bool(ss::row_t row, ss::col_t col, bool value) override { put(row, col, value ? "TRUE" : "FALSE"); }
    void set_result_empty(ss::row_t row, ss::col_t col) override { put(row, col, {}); }
    void commit() override {}

private:
    void put(ss::row_t row, ss::col_t col, std::string text) {
        if (cells_) putCell(*cells_, row, col, std::move(text));
    }
    SheetCells* cells_;
};

// One worksheet; with no cells given (a later sheet) it takes everything and keeps nothing.
class CellSheet final : public ss::iface::import_sheet {
public:
    // The same pointer goes to both formula receivers, so a null shuts every way into the table
    // together. The string table is held by reference and must outlive the sheet.
    CellSheet(SheetCells* cells, const SharedStrings& strings)
        : cells_(cells), strings_(strings), formula_(cells), arrayFormula_(cells) {}

    ss::iface::import_formula* get_formula() override { return &formula_; }
    ss::iface::import_array_formula* get_array_formula() override { return &arrayFormula_; }

    // Each setter turns its value into text, since a row of SheetCells is three strings;
    // pushoverTableFromCells takes the numbers out of the texts later.
    void set_auto(ss::row_t row, ss::col_t col, std::string_view s) override { put(row, col, std::string(s)); }
    // The index is turned into its text at once, so the string must be stored before the cell
    // arrives; an unknown index gives an empty text.
    void set_string(ss::row_t row, ss::col_t col, ss::string_id_t index) override { put(row, col, strings_.at(index)); }
    void set_value(ss::row_t row, ss::col_t col, double value) override { put(row, col, shortestText(value)); }
    void set_bool(ss::row_t row, ss::col_t col, bool value) override { put(row, col, value ? "TRUE" : "FALSE"); }
    void set_date_time(ss::row_t row, ss::col_t col, int year, int month, int day, int hour, int minute,
                       double second) override {
        put(row, col, dateTimeText(year, month, day, hour, minute, second));
    }
    void set_format(ss::row_t, ss::col_t, std::size_t) override {}
    void set_format(ss::row_t, ss::col_t, ss::row_t, ss::col_t, std::size_t) override {}
    // Repeated rows of an OpenDocument sheet: the source cell's value goes to the rows below it,
    // as far as rows are kept.
    void fill_down_cells(ss::row_t row, ss::col_t col, ss::row_t count) override {
        // The source must lie in columns A to C of the kept rows. Negative positions have to be
        // turned away before the casts below, which would make a huge index of -1.
        if (!cells_ || col < 0 || col > 2 || row < 0 || row >= keptSheetRows) return;
        // A copy and not a reference, because the loop writes into the table that holds the
        // source.
        const std::string text = cellAt(*cells_, static_cast<std::size_t>(row), static_cast<std::size_t>(col));
        // The count leaves out the source row: row 4 with a count of 3 fills rows 5 to 7. The cap
        // matters because a sheet can repeat a row down to its very end, which would mean about a
        // million copies.
        const long last = std::min<long>(static_cast<long>(row) + count, keptSheetRows - 1);
        for (long r = row + 1L; r <= last; ++r) putCell(*cells_, r, col, text);
    }
    // The full grid of an .xlsx sheet, rows first, not the part that is kept.
    ss::range_size_t get_sheet_size() const override { return {1048576, 16384}; }

private:
    void put(ss::row_t row, ss::col_t col, std::string text) {
        if (!cells_) return;
        // Counts what the sheet holds, not what is kept: the row is not looked at, so a cell far
        // down counts too. Empty texts are left out, as they would make a blank sheet look unread.
        if (col >= 0 && col <= 2 && !text.empty()) ++cells_->heldCells;
        putCell(*cells_, row, col, std::move(text));
    }
    SheetCells* cells_;
    const SharedStrings& strings_;
    FormulaResults formula_;
    ArrayFormulaResults arrayFormula_;
};

// Cell references in A1 notation ("C7", "$A$1", "A1:C7"), which the .xlsx reader asks for where a
// sheet states its used range; a sheet name before "!" is ignored, as only one sheet is kept.
class A1References final : public ss::iface::import_reference_resolver {
public:
    // Reads the letters as a base-26 number in which A is 1, then makes both parts zero-based:
    // "$AB$12" gives 1 * 26 + 2 = 28, hence column 27, and row 11. The sheet is left at 0.
    ss::src_address_t resolve_address(std::string_view address) override {
        // The last "!" is the separator, as a quoted sheet name may contain one itself.
        const std::size_t bang = address.rfind('!');
        if (bang != std::string_view::npos) address.remove_prefix(bang + 1);
        ss::src_address_t result{0, 0, 0};
        std::size_t i = 0;
        long column = 0, row = 0;
        if (i < address.size() && address[i] == '$') ++i;
        for (; i < address.size() && std::isalpha(static_cast<unsigned char>(address[i])); ++i) {
            // The cap is applied at every letter, so a long run of them cannot overflow: the next
            // step multiplies 2^20 by 26 at most. The row below is held at 2^24 in the same way.
            column = std::min(column * 26 + (std::toupper(static_cast<unsigned char>(address[i])) - 'A' + 1), 1L << 20);
        }
        if (i < address.size() && address[i] == '$') ++i;
        for (; i < address.size() && std::isdigit(static_cast<unsigned char>(address[i])); ++i) {
            row = std::min(row * 10 + (address[i] - '0'), 1L << 24);
        }
        // Both parts are needed and nothing may follow them: "C", "7", "A0" and "C7x" are all
        // refused. A part that was not found is still 0, which no valid address gives.
        if (column == 0 || row == 0 || i != address.size()) throw orcus::invalid_arg_error("not an A1 address");
        result.row = static_cast<ss::row_t>(row - 1);
        result.column = static_cast<ss::col_t>(column - 1);
        return result;
    }
    ss::src_range_t resolve_range(std::string_view range) override {
        // Without a colon the one cell is both ends of the range. "A1:C7" gives rows 0 to 6 and
        // columns 0 to 2.
        const std::size_t colon = range.find(':');
        const ss::src_address_t first = resolve_address(range.substr(0, colon));
        return {first, colon == std::string_view::npos ? first : resolve_address(range.substr(colon + 1))};
    }
};

// The formats of a workbook, which are not needed: everything is taken and nothing kept.
class IgnoredStyles final : public ss::iface::import_styles {
public:
    void set_font_count(std::size_t) override {}
    void set_font_bold(bool) override {}
    void set_font_italic(bool) override {}
    void set_font_name(std::string_view) override {}
    void set_font_size(double) override {}
    void set_font_underline(ss::underline_t) override {}
    void set_font_underline_width(ss::underline_width_t) override {}
    void set_font_underline_mode(ss::underline_mode_t) override {}
    void set_font_underline_type(ss::underline_type_t) override {}
    void set_font_underline_color(ss::color_elem_t, ss::color_elem_t, ss::color_elem_t, ss::color_elem_t) override {}
    void set_font_color(ss::color_elem_t, ss::color_elem_t, ss::color_elem_t, ss::color_elem_t) override {}
    void set_strikethrough_style(ss::strikethrough_style_t) override {}
    void set_strikethrough_type(ss::strikethrough_type_t) override {}
    void set_strikethrough_width(ss::strikethrough_width_t) override {}
    void set_strikethrough_text(ss::strikethrough_text_t) override {}
    // The commit functions of this class all return index 0, so every format that a cell refers to
    // is number 0, which CellSheet::set_format then drops.
    std::size_t commit_font() override { return 0; }
    void set_fill_count(std::size_t) override {}
    void set_fill_pattern_type(ss::fill_pattern_t) override {}
    void set_fill_fg_color(ss::color_elem_t, ss::color_elem_t, ss::color_elem_t, ss::color_elem_t) override {}
    void set_fill_bg_color(ss::color_elem_t, ss::color_elem_t, ss::color_elem_t, ss::color_elem_t) override {}
    std::size_t commit_fill() override { return 0; }
    void set_border_count(std::size_t) override {}
    void set_border_style(ss::border_direction_t, ss::border_style_t) override {}
    void set_border_color(ss::border_direction_t, ss::color_elem_t, ss::color_elem_t, ss::color_elem_t,
                          ss::color_elem_t) override {}
    void set_border_width(ss::border_direction_t, double, orcus::length_unit_t) override {}
    std::size_t commit_border() override { return 0; }
    void set_cell_hidden(bool) override {}
    void set_cell_locked(bool) override {}
    void set_cell_print_content(bool) override {}
    void set_cell_formula_hidden(bool) override {}
    std::size_t commit_cell_protection() override { return 0; }
    void set_number_format_count(std::size_t) override {}
    void set_number_format_identifier(std::size_t) override {}
    void set_number_format_code(std::string_view) override {}
    std::size_t commit_number_format() override { return 0; }
    void set_cell_xf_count(std::size_t) override {}
    void set_cell_style_xf_count(std::size_t) override {}
    void set_dxf_count(std::size_t) override {}
    void set_xf_font(std::size_t) override {}
    void set_xf_fill(std::size_t) override {}
    void set_xf_border(std::size_t) override {}
    void set_xf_protection(std::size_t) override {}
    void set_xf_number_format(std::size_t) override {}
    void set_xf_style_xf(std::size_t) override {}
    void set_xf_apply_alignment(bool) override {}
    void set_xf_horizontal_alignment(ss::hor_alignment_t) override {}
    void set_xf_vertical_alignment(ss::ver_alignment_t) override {}
    std::size_t commit_cell_xf() override { return 0; }
    std::size_t commit_cell_style_xf() override { return 0; }
    std::size_t commit_dxf() override { return 0; }
    void set_cell_style_count(std::size_t) override {}
    void set_cell_style_name(std::string_view) override {}
    void set_cell_style_xf(std::size_t) override {}
    void set_cell_style_builtin(std::size_t) override {}
    void set_cell_style_parent_name(std::string_view) override {}
    std::size_t commit_cell_style() override { return 0; }
};

// The workbook's settings; the readers ask for the formula grammar before they read a formula.
class Settings final : public ss::iface::import_global_settings {
public:
    void set_origin_date(int, int, int) override {}
    // The grammar is only handed back to the reader that set it; the formula receivers here ignore
    // it.
    void set_default_formula_grammar(ss::formula_grammar_t grammar) override { grammar_ = grammar; }
    ss::formula_grammar_t get_default_formula_grammar() const override { return grammar_; }
    void set_character_set(orcus::character_set_t) override {}

private:
    ss::formula_grammar_t grammar_ = ss::formula_grammar_t::unknown;
};

// Gives orcus the first worksheet to fill and a sheet that keeps nothing for every other.
class FirstSheetFactory final : public ss::iface::import_factory {
public:
    // Both sheets use one string table. others_ gets no cells and therefore keeps nothing, so this
    // single object can stand for all later sheets at once.
    FirstSheetFactory() : first_(&cells, strings_), others_(nullptr, strings_) {}

    ss::iface::import_shared_strings* get_shared_strings() override { return &strings_; }
    ss::iface::import_global_settings* get_global_settings() override { return &settings_; }
    ss::iface::import_styles* get_styles() override { return &styles_; }
    ss::iface::import_reference_resolver* get_reference_resolver(ss::formula_ref_context_t) override {
        return &references_;
    }
    ss::iface::import_sheet* append_sheet(ss::sheet_t index, std::string_view name) override {
        // Kept as a copy so that get_sheet can find the first sheet by name afterwards; that
        // lookup needs this call to have come first.
        if (index == 0) firstName_ = name;
        return index == 0 ? &first_ : &others_;
    }
    ss::iface::import_sheet* get_sheet(std::string_view name) override {
        return name == firstName_ ? &first_ : &others_;
    }
    ss::iface::import_sheet* get_sheet(ss::sheet_t index) override { return index == 0 ? &first_ : &others_; }
    void finalize() override {}

    // Public so that odsCellsHere can move the result out once the filter is done.
    SheetCells cells;

private:
    SharedStrings strings_;
    A1References references_;
    Settings settings_;
    IgnoredStyles styles_;
    // Declared after cells and strings_, which they point to, so they are built after them and
    // destroyed before them.
    CellSheet first_, others_;
    std::string firstName_;
};

}  // namespace

// An OpenDocument file saved with a password keeps its manifest readable and its content encrypted.
bool detail::encryptedOpenDocument(std::string_view content) {
    // False means only that no sign of encryption was found. Content that is no readable archive
    // ends here as well, through the catch, and is left for the later steps to report.
    try {
        orcus::zip_archive_stream_blob stream(reinterpret_cast<const std::uint8_t*>(content.data()), content.size());
        orcus::zip_archive archive(&stream);
        archive.load();
        std::vector<unsigned char> manifest;
        if (!archive.read_file_entry("META-INF/manifest.xml", manifest)) return false;
        const std::string_view text(reinterpret_cast<const char*>(manifest.data()), manifest.size());
        // A plain search of the bytes is enough: the manifest names this element for an encrypted
        // entry, and the search finds it whatever namespace prefix stands before it.
        return text.find("encryption-data") != std::string_view::npos;
    } catch (const std::exception&) {
        return false;
    }
}

SheetCells detail::odsCellsHere(std::string_view content) {
    // Asked first and outside readAsKind, so that the user is told about the password and not
    // about content that fails to parse.
    if (encryptedOpenDocument(content)) {
        throw Error("The spreadsheet is password-protected (encrypted); save it without a password.");
    }
    return detail::readAsKind(odsKind, [&] {
        // Has to come before the filter runs, as orcus would otherwise already be working through
        // a sheet of the size in question.
        detail::checkOdsDeclaredSize(content);
        // The filter holds a pointer to the factory, so the factory is made first and outlives it.
        FirstSheetFactory factory;
        orcus::orcus_ods filter(&factory);
        filter.read_stream(content);
        // A member of a local object is not moved by itself on return; without std::move all rows
        // would be copied.
        return std::move(factory.cells);
    });
}

SheetCells odsCells(std::string_view content, std::chrono::milliseconds limit) {
    // Done in this process before the helper is started, so an archive refused here costs no
    // helper. The time limit applies to the helper's call alone.
    detail::checkZipArchive(content, odsKind);
    return detail::readWorkbookInHelper({"ods"}, content, limit);
}

}  // namespace quelvar
