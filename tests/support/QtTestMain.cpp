// Entry of the test programs with real windows: one QApplication for all cases.
#include <gtest/gtest.h>

#include <QApplication>

int main(int argc, char** argv) {
    testing::InitGoogleTest(&argc, argv);
    QApplication Application(argc, argv);
    return RUN_ALL_TESTS();
}
