// Waits for the event loop instead of for a time: a marker posted behind the events
// already waiting runs only once they have all been handled.
#pragma once

#include <QCoreApplication>
#include <QTest>

// Whether every event posted before the call, and Rounds - 1 rounds of the events those
// posted in turn, have been handled (false after TimeoutMs without it).
inline bool PostedEventsHandled(int Rounds = 1, int TimeoutMs = 60000) {
    for (int Round = 0; Round < Rounds; ++Round) {
        bool Reached = false;
        QMetaObject::invokeMethod(
            QCoreApplication::instance(), [&Reached] { Reached = true; }, Qt::QueuedConnection);
        if (!QTest::qWaitFor([&Reached] { return Reached; }, TimeoutMs)) {
            return false;
        }
    }
    return true;
}
