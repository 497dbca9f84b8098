// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QApplication>
#include <QList>
#include <QPointer>
#include <QTimer>
#include <QWidget>

#include <functional>
#include <utility>

// Answers the modal windows a test opens, in order, from inside their own
// loops: each step is given the next new modal window and closes it.
class ModalScript final {
public:
    using Step = std::function<void(QWidget&)>;

    explicit ModalScript(QList<Step> steps)
        : m_steps(std::move(steps))
    {
        m_timer.setInterval(20);
        QObject::connect(&m_timer, &QTimer::timeout, [this] { Next(); });
        m_timer.start();
    }

    bool Finished() const { return m_next == m_steps.size(); }

private:
    void Next()
    {
        QWidget* modal = QApplication::activeModalWidget();
        // A window at the address of one already answered is a new one only
        // if the old one is gone.
        if (!modal || (modal == m_answered && !m_answered.isNull()) || Finished())
            return;
        m_answered = modal;
        m_steps[m_next++](*modal);
    }

    QList<Step> m_steps;
    qsizetype m_next = 0;
    QPointer<QWidget> m_answered;
    QTimer m_timer;
};
