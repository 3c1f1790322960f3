#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/linhas.hpp"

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
        const auto linhas = lumora::linhasDe(caso.texto);
        EXPECT_EQ(std::vector<std::string>(linhas.begin(), linhas.end()), caso.linhas) << caso.texto;
    }
}
