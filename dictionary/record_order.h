#pragma once
// The order a dictionary is saved in: by a field's bytes as unsigned values (the
// program's byte order), records with equal values kept in the order they came.

#include <cstddef>
#include <functional>
#include <string_view>
#include <vector>

// The positions 0 to count - 1 in that order, key(i) being the field of record i.
std::vector<size_t> order_by_bytes(size_t count,
                                   const std::function<std::string_view(size_t)>& key);
