/*
 * Checks the start-up window's initial texts and size, then sends steps through StartupInfo, first
 * with fFirst set and then with it cleared.
 */
#include "vortelin/startup/TfFirst.h"

#include <QLabel>
#include <QTest>

class TestStartup : public QObject {
    Q_OBJECT
private slots:
    void showsVersionDateAndSteps()
    {
        TfFirst w;
        // StartupInfo takes no window argument; it finds this one through the global.
        fFirst = &w;
        w.show();
        QCOMPARE(w.windowTitle(), QStringLiteral("Запуск Vortelin"));
        QCOMPARE(w.size(), QSize(380, 238));
        QCOMPARE(w.findChild<QLabel*>("lbProgramVersion")->text(), QStringLiteral("Версия: 2.2.553"));
        QCOMPARE(w.findChild<QLabel*>("lbProgramDate")->text(), QStringLiteral("Дата: 18 февраля 2011 г."));
        QCOMPARE(w.Info(), QStringLiteral("Запуск программы"));
        StartupInfo(QStringLiteral("Подключение к базе данных"));
        QCOMPARE(w.findChild<QLabel*>("lbInfo")->text(), QStringLiteral("Подключение к базе данных"));
        // Cleared while w still exists, so its unchanged text can be read afterwards.
        fFirst = nullptr;
        StartupInfo(QStringLiteral("ничего")); // no window: nothing happens
        QCOMPARE(w.Info(), QStringLiteral("Подключение к базе данных"));
    }
};

// Supplies main() with the application object that widgets need before construction.
QTEST_MAIN(TestStartup)
#include "test_startup.moc"
