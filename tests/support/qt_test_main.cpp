#include <QApplication>

#include <gtest/gtest.h>

// Under the sanitizers: findings in the libraries of others are listed, each with its reason,
// in the suppression files beside this one.
#if defined(__SANITIZE_ADDRESS__)
extern "C" const char* __lsan_default_options() {
    return "suppressions=" LAUNCHER_SOURCE_DIR "/tests/support/lsan.supp";
}
#endif
#if defined(__SANITIZE_THREAD__)
extern "C" const char* __tsan_default_options() {
    return "suppressions=" LAUNCHER_SOURCE_DIR "/tests/support/tsan.supp";
}
#endif

int main(int argc, char** argv) {
    ::testing::InitGoogleTest(&argc, argv);
    // Widgets are real but need no screen; listing the tests must work without one too.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    return RUN_ALL_TESTS();
}
