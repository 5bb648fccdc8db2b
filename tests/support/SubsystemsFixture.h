// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "app/Subsystems.h"
#include "support/BareMainWindow.h"
#include "support/TestEnvironment.h"

#include <QTest>

#include <memory>

// The subsystems over bare widgets in a shown window, for a test of one
// subsystem that needs none of the main window's own menus, docks or steps.
struct SubsystemsFixture
{
    ~SubsystemsFixture() { tearDown(); }

    // Call from init(); fails the test when the window does not come up.
    void start()
    {
        // A check failed in finish() leaves the last test's subsystems here.
        tearDown();
        env = std::make_unique<TestEnvironment>();
        main = std::make_unique<BareMainWindow>(*env->tlv);
        subsystems = std::make_unique<Subsystems>(*env->tlv, *main);
        main->window().show();
        QVERIFY(QTest::qWaitForWindowExposed(&main->window()));
    }

    // Call from cleanup(): a prompt the test did not script is a failure.
    void finish()
    {
        QVERIFY2(env->prompter.unexpected().isEmpty(), qPrintable(env->prompter.unexpected().join(", ")));
        tearDown();
    }

    // Subsystems first: they hold the widgets and the shared state.
    void tearDown()
    {
        subsystems.reset();
        main.reset();
        env.reset();
    }

    std::unique_ptr<TestEnvironment> env;
    std::unique_ptr<BareMainWindow> main;
    std::unique_ptr<Subsystems> subsystems;
};
