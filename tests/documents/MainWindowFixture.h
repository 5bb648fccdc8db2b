// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "app/frmMain.h"
#include "support/TestEnvironment.h"

#include <QTest>

#include <memory>

// A shown main window over a fresh test environment, for the document tests.
struct MainWindowFixture
{
    // Call from init(); fails the test when the window does not come up.
    void start()
    {
        env = std::make_unique<TestEnvironment>();
        main = env->loadMainWindow();
        main->show();
        QVERIFY(QTest::qWaitForWindowExposed(main));
    }

    // Call from cleanup(): a prompt the test did not script is a failure.
    void finish()
    {
        QVERIFY2(env->prompter.unexpected().isEmpty(), qPrintable(env->prompter.unexpected().join(", ")));
        env.reset();
        main = nullptr;
    }

    std::unique_ptr<TestEnvironment> env;
    frmMain *main = nullptr;
};
