#ifndef KRO_TABLE_ROWS_H
#define KRO_TABLE_ROWS_H

#include <cstddef>

// A table's rows, for range-for: a view of rows someone else keeps for as long as it is used.
template <typename Row>
struct kroTableRows {
    const Row* d_begin;
    const Row* d_end;
    const Row* begin() const { return d_begin; }
    const Row* end() const { return d_end; }
    std::size_t size() const { return static_cast<std::size_t>(d_end - d_begin); }
    const Row& operator[](std::size_t index) const { return d_begin[index]; }
};

#endif
