#include "record_order.h"

#include <algorithm>
#include <utility>

std::vector<size_t> order_by_bytes(size_t count,
                                   const std::function<std::string_view(size_t)>& key) {
    // Each key is taken once; the sort then compares views, the position breaking
    // ties. string_view compares through char_traits<char>, which orders bytes as
    // unsigned values.
    std::vector<std::pair<std::string_view, size_t>> keyed;
    keyed.reserve(count);
    for (size_t i = 0; i < count; ++i)
        keyed.emplace_back(key(i), i);
    std::sort(keyed.begin(), keyed.end());
    std::vector<size_t> order;
    order.reserve(count);
    for (const auto& entry : keyed)
        order.push_back(entry.second);
    return order;
}
