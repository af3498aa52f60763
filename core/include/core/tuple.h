#pragma once
// One row of values, counted so that cursors can hand rows out without copying them.

#include "core/refcount.h"
#include "core/values.h"

#include <vector>

class Tuple : public RefCntObject {
public:
    explicit Tuple(std::vector<DataValue> values) : m_values(std::move(values)) {}
    size_t Size() const { return m_values.size(); }
    // A column past the end is a logic error.
    const DataValue& GetValue(size_t column) const {
        VEL_LOGIC_ASSERT(column < m_values.size(), "column < Size()", "core/Tuple");
        return m_values[column];
    }

private:
    std::vector<DataValue> m_values;
};
