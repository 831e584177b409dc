#pragma once
// The window tests share the one application object their main makes.
#include <gtest/gtest.h>

#include <QApplication>

inline void App() {
    ASSERT_NE(qApp, nullptr);
}
