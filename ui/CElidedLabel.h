// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QLabel>
#include <QString>

//! A one-line label that shows as much of its text as its width allows,
//! ending in an ellipsis, and the whole text as its tooltip when cut. Screen
//! readers get the whole text as its accessible description.
//!
//! Unlike a plain label it never asks for the width of its text, so a long
//! message cannot push its neighbours in a status bar aside.
class CElidedLabel final : public QLabel {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(CElidedLabel)

public:
    explicit CElidedLabel(QWidget* parent = nullptr);

    void SetFullText(const QString& text);
    const QString& FullText() const { return m_strFull; }

    QSize minimumSizeHint() const override;
    QSize sizeHint() const override;

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    void Elide();

    QString m_strFull;
};
