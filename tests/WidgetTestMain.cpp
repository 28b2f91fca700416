// Test entry point for the window's tests: a widget application without a display.
#include <QApplication>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <cstdlib>

int main(int argc, char** argv) {
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
    // What the window remembers between runs goes to a folder of the run's own.
    QTemporaryDir Config;
    setenv("XDG_CONFIG_HOME", QFile::encodeName(Config.path()).constData(), 1);
    QApplication App(argc, argv);
    QApplication::setOrganizationName(QStringLiteral("Tessavane"));
    QApplication::setApplicationName(QStringLiteral("Tessavane"));
    testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
