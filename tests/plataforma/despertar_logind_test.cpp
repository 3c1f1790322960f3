// SPDX-License-Identifier: GPL-3.0-or-later
#include <gtest/gtest.h>

#include <QDBusConnection>
#include <QDBusMessage>

#include "plataforma/linux/dispositivos/despertar_logind.hpp"
#include "tests/support/barramento_privado.hpp"
#include "tests/support/laco_de_eventos.hpp"

namespace {

void emitir(QDBusConnection& c, bool vaiDormir) {
    QDBusMessage sinal = QDBusMessage::createSignal(
        "/org/freedesktop/login1", "org.freedesktop.login1.Manager", "PrepareForSleep");
    sinal << vaiDormir;
    ASSERT_TRUE(c.send(sinal));
}

}  // namespace

// Only logind's own "woke up" counts: not the "going to sleep" half, not anyone else's signal.
TEST(DespertarLogind, ReportsOnlyLogindsWakeUp) {
    BarramentoPrivado sistema;
    QDBusConnection logind = sistema.conectar("despertar-logind");
    ASSERT_TRUE(logind.registerService("org.freedesktop.login1"));
    QDBusConnection intruso = sistema.conectar("despertar-intruso");

    plataforma::DespertarLogind despertar(sistema.conectar("despertar-nembra"));
    int acordou = 0;
    despertar.aoAcordar([&] { ++acordou; });
    rodarLaco(50);  // let the match rule reach the bus

    emitir(intruso, false);
    emitir(logind, true);
    emitir(logind, false);
    ASSERT_TRUE(esperarAte([&] { return acordou > 0; }));
    rodarLaco(50);
    EXPECT_EQ(acordou, 1);
}
