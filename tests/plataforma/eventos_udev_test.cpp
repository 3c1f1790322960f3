#include <gtest/gtest.h>

#include "plataforma/linux/eventos_udev.hpp"
#include "tests/support/laco_de_eventos.hpp"

// The kernel's events cannot be played here; what can go wrong is the monitor's own life.
TEST(EventosUdev, StartsOnceAndLeavesNothingBehind) {
    int chamadas = 0;
    {
        plataforma::EventosUdev eventos("power_supply");
        const bool iniciou = eventos.iniciar([&] { ++chamadas; });
        if (iniciou) {
            EXPECT_FALSE(eventos.iniciar([&] { ++chamadas; }));  // one consumer per stream
        }
        rodarLaco(20);
    }
    rodarLaco(5);
    EXPECT_EQ(chamadas, 0);
}
