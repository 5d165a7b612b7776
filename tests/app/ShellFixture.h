#pragma once
// What every screen test of the shell needs: a fresh data folder, the
// scripted message service, English as the stored language, every screen
// created as at start-up, and a serial link that records what it is asked.
#include "app/Application.h"
#include "app/Forms.h"
#include "app/Kiestaal.h"
#include "app/LinkAccess.h"
#include "app/SettingsRecord.h"
#include "base/Registry.h"
#include "base/Strings.h"
#include "common/ScriptedMessages.h"
#include "common/TempData.h"

#include <QtTest>

struct ShellFixture {
    TempData data;
    ScriptedMessages messages;
    QList<int> opened;       // ports the link was asked to open
    bool portOpens = true;   // what Open answers
    int connectionTests = 0;
    int portWhenTested = -1; // ComPoort at the moment of the connection test

    void create()
    {
        QApplication::setQuitOnLastWindowClosed(false);
        openUserSettings()->clear(); // no window places of an earlier run

        FormKiesTaal = new TFormKiesTaal; // created before the others, as at start-up
        storeLanguage(englishBase);
        setLanguageBase(0);
        linkAccess().open = [this](int port) {
            opened << port;
            return portOpens;
        };
        linkAccess().testConnection = [this] {
            ++connectionTests;
            portWhenTested = D1->comPoort();
            return true;
        };
        QVERIFY(!createForms().has_value());
    }

    // Back to a fresh installation's settings before each test.
    void reset()
    {
        storeSetting(QStringLiteral("ComPoort"), 0);
        storeSetting(QStringLiteral("TypeSoftware"), -1);
        storeSetting(QStringLiteral("Wachtwoord"), QStringLiteral("tomelu"));
        opened.clear();
        portOpens = true;
        connectionTests = 0;
        portWhenTested = -1;
        messages.clear();
    }
};

// A test executable whose application object is the program's own, so that
// its error box for escaped exceptions is in place.
#define SHELL_TEST_MAIN(TestClass)                                                                  \
    int main(int argc, char *argv[])                                                                \
    {                                                                                               \
        TApplication app(argc, argv);                                                               \
        TestClass test;                                                                             \
        return QTest::qExec(&test, argc, argv);                                                     \
    }
