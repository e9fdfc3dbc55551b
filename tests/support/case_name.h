#pragma once
// Names each case of a parameterised test after its `name` field, so the test
// list reads as sentences instead of the bytes of the parameter.
#include <string>

inline constexpr auto case_name = [](const auto& info) { return std::string(info.param.name); };
