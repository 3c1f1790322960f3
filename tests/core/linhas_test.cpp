// SPDX-License-Identifier: GPL-3.0-or-later
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/linhas.hpp"

// A newline closes a line instead of separating two, so "a\n" is one line and "\n" one empty line.
// The row with a null byte passes explicit lengths, since a plain literal would stop at that byte.
TEST(Linhas, SplitAsGetlineDoes) {
    struct Caso {
        std::string texto;
        std::vector<std::string> linhas;
    };
    const std::vector<Caso> casos = {
        {"", {}},
        {"\n", {""}},
        {"a", {"a"}},
        {"a\n", {"a"}},
        {"a\nb", {"a", "b"}},
        {"a\n\nb\n", {"a", "", "b"}},
        {"a\r\nb", {"a\r", "b"}},  // a carriage return is the line's own
        {std::string("a\0b\nc", 5), {std::string("a\0b", 3), "c"}},
    };
    for (const auto& caso : casos) {
        std::vector<std::string> linhas;
        for (const std::string_view linha : lumora::Linhas(caso.texto)) linhas.emplace_back(linha);
        EXPECT_EQ(linhas, caso.linhas) << caso.texto;
    }
}
