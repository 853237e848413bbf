/*
 * Reads the cells of a query result by position and converts between integers and text, as the two
 * databases deliver values differently.
 */
#include "server/store/Sql.h"

#include <cstdlib>

namespace server::sql {

const Rows::Cell* Rows::cell(int row, int column) const {
    // A failed statement has no rows, so its cells end here as null and read as empty or 0.
    if (row < 0 || row >= rows() || column < 0) return nullptr;
    const auto& cells = cells_[static_cast<std::size_t>(row)];
    if (static_cast<std::size_t>(column) >= cells.size()) return nullptr;
    return &cells[static_cast<std::size_t>(column)];
}

std::string Rows::text(int row, int column) const {
    const Cell* value = cell(row, column);
    if (value == nullptr) return {};
    if (const auto* number = std::get_if<std::int64_t>(value)) return std::to_string(*number);
    if (const auto* text = std::get_if<std::string>(value)) return *text;
    return {};
}

std::int64_t Rows::integer(int row, int column) const {
    const Cell* value = cell(row, column);
    if (value == nullptr) return 0;
    if (const auto* number = std::get_if<std::int64_t>(value)) return *number;
    const auto* text = std::get_if<std::string>(value);
    if (text == nullptr || text->empty()) return 0;
    // PostgreSQL answers in text; its booleans are t and f.
    if (*text == "t") return 1;
    if (*text == "f") return 0;
    // Reading stops at the first character that does not fit a whole number: 12.5 gives 12, and
    // text without a leading number gives 0.
    return std::strtoll(text->c_str(), nullptr, 10);
}

}  // namespace server::sql
