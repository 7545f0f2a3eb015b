#pragma once

#include "table/Table.h"

#include <any>
#include <functional>
#include <memory>
#include <optional>
#include <utility>

namespace db {

// Work a statement's user does on a run's rows on the worker thread, once they are all in, making
// a value of its own type (search copies, sort ranks): the statement carries it without knowing
// what it is.
template <class Prepared>
using RowsPreparation = std::function<Prepared(const table::TablePtr& rows)>;

// A prepared value on its way from the worker to the statement's thread. It keeps its type: taken
// as another type it gives nothing, never a value misread.
class PreparedRows {
public:
    PreparedRows() = default;

    template <class Prepared> static PreparedRows of(Prepared value)
    {
        PreparedRows rows;
        rows.m_value = std::make_shared<Prepared>(std::move(value));
        return rows;
    }

    // The value, if it is of that type; the holder is empty afterwards either way.
    template <class Prepared> std::optional<Prepared> take()
    {
        std::optional<Prepared> value;
        if (auto* held = std::any_cast<std::shared_ptr<Prepared>>(&m_value); held && *held)
            value.emplace(std::move(**held));
        m_value.reset();
        return value;
    }

private:
    std::any m_value; // a std::shared_ptr<Prepared>: std::any holds copyable values only
};

// A preparation as a run holds it, whatever it makes.
using AnyRowsPreparation = std::function<PreparedRows(const table::TablePtr& rows)>;

} // namespace db
