// The one main() of the test programs. The application object lives on main's stack:
// it exists before the first test and is gone before the process's static objects
// (Qt's input devices among them) are destroyed. Programs with windows get a
// QApplication; those built with VARNEL_TEST_CORE_APP get a QCoreApplication, which
// is all the serial port and the child-process tests need.
#include <gtest/gtest.h>

#ifdef VARNEL_TEST_CORE_APP
#include <QCoreApplication>
using TestApplication = QCoreApplication;
#else
#include <QApplication>
using TestApplication = QApplication;
#endif

int main(int argc, char** argv) {
    ::testing::InitGoogleTest(&argc, argv);
#ifndef VARNEL_TEST_CORE_APP
    // Run by hand without a display, the windows are drawn off screen all the same.
    if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
#endif
    TestApplication app(argc, argv);
    return RUN_ALL_TESTS();
}
