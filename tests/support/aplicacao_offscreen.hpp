#pragma once

#include <QApplication>

// The widget tests' QApplication, on the offscreen platform whatever display the caller has.
// Created on first use and kept for the life of the process.
inline QApplication& aplicacaoOffscreen() {
    static QApplication* app = [] {
        qputenv("QT_QPA_PLATFORM", "offscreen");
        static int argc = 1;
        static char nome[] = "nembra-tests";
        static char* argv[] = {nome, nullptr};
        return new QApplication(argc, argv);
    }();
    return *app;
}
