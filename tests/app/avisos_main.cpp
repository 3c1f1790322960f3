#include <gtest/gtest.h>

#include <QCoreApplication>

// The presenter posts its work to the main thread's event loop, which needs an application object.
int main(int argc, char** argv) {
    ::testing::InitGoogleTest(&argc, argv);
    QCoreApplication app(argc, argv);
    return RUN_ALL_TESTS();
}
