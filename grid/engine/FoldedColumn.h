#pragma once

#include "table/Column.h"

#include <QString>

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace grid {

// Case-folds text the way filters compare it (simple Unicode case folding, so "Ș" meets "ș";
// the cedilla s and t become the comma forms, so "ş" meets "ș" too). Column values and typed
// filter texts both go through this one function.
std::string foldText(std::string_view utf8);
std::string foldText(const QString& text);
void appendFolded(std::string& out, std::string_view utf8);

// A case-folded copy of a column's texts, laid out like the column: the stored texts folded,
// in one buffer with an end offset each, and the column's own per-row indexes when it keeps its
// texts as a dictionary (each distinct text is then folded once). Where folding keeps every
// text's byte length (ASCII, and the Romanian letters) it reuses the column's offsets, and where
// it changes nothing it reuses the column's bytes too, so a column already in lower case costs
// nothing.
class FoldedColumn {
public:
    FoldedColumn() = default;
    // Folds a text column (the column must outlive this copy).
    explicit FoldedColumn(const table::Column& column);
    // An empty copy to fill with append() (display texts of numbers and dates).
    static FoldedColumn forAppending(std::size_t rows);
    void append(std::string_view folded);

    std::size_t size() const { return m_rows; }
    // The raw layout for scans: the stored texts (bytes, and the end offset of each) and, for a
    // dictionary, the index of each row's stored text. A scan tests each stored text once:
    // without indexes stored text i is row i's.
    bool isDictionary() const { return m_dictionary; }
    std::size_t storedCount() const { return m_source ? m_source->storedTextCount() : m_rows; }
    const char* storedBytes() const
    {
        return m_source && m_sharesBytes ? m_source->textBytes().data() : m_bytes.data();
    }
    const std::uint32_t* storedEnds() const
    {
        return m_source && m_sharesEnds ? m_source->textEnds().data() : m_ends.data();
    }
    const std::uint32_t* indexes() const
    {
        return m_dictionary ? m_source->textIndexes().data() : nullptr;
    }
    std::string_view storedAt(std::size_t index) const
    {
        const std::uint32_t* e = storedEnds();
        const std::uint32_t begin = index == 0 ? 0 : e[index - 1];
        return std::string_view(storedBytes() + begin, e[index] - begin);
    }
    std::string_view at(std::size_t row) const
    {
        return storedAt(m_dictionary ? m_source->textIndexes()[row] : row);
    }
    std::size_t memoryBytes() const
    {
        return m_bytes.capacity() + m_ends.capacity() * sizeof(std::uint32_t);
    }

private:
    const table::Column* m_source = nullptr;
    bool m_dictionary = false;
    bool m_sharesBytes = false;
    bool m_sharesEnds = false;
    std::size_t m_rows = 0;
    std::string m_bytes;
    std::vector<std::uint32_t> m_ends;
};

} // namespace grid
