#pragma once
// The application object that the shared test main() (tests/support/TestMain.cpp)
// makes for the test programs with windows.
#include <gtest/gtest.h>

#include <QApplication>
#include <cstdlib>

namespace testsupport {

inline QApplication& App() {
    auto* app = qobject_cast<QApplication*>(QCoreApplication::instance());
    if (!app) {
        ADD_FAILURE() << "the test program must be linked with varnel_test_main";
        std::abort();
    }
    return *app;
}

}  // namespace testsupport
