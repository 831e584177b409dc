// The tests of widgets need one QApplication that lives exactly as long as the tests,
// ended before the process's static objects go (Qt's input devices among them).
#include <gtest/gtest.h>

#include <QApplication>

int main(int argc, char** argv) {
    ::testing::InitGoogleTest(&argc, argv);
    QApplication app(argc, argv);
    return RUN_ALL_TESTS();
}
