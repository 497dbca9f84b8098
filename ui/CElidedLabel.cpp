// SPDX-License-Identifier: GPL-3.0-or-later
#include "CElidedLabel.h"

#include <QFontMetrics>

CElidedLabel::CElidedLabel(QWidget* parent)
    : QLabel(parent)
{
    // Markup in a message stays literal, so Elide() measures the same characters that are drawn.
    setTextFormat(Qt::PlainText);
    setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
}

void CElidedLabel::SetFullText(const QString& text)
{
    if (text == m_strFull)
        return;
    m_strFull = text;
    setAccessibleDescription(text);
    Elide();
}

QSize CElidedLabel::minimumSizeHint() const
{
    // Zero width lets a layout squeeze the label below the width of its current text.
    return {0, QLabel::minimumSizeHint().height()};
}

QSize CElidedLabel::sizeHint() const
{
    return {0, QLabel::sizeHint().height()};
}

void CElidedLabel::resizeEvent(QResizeEvent* event)
{
    QLabel::resizeEvent(event);
    Elide();
}

void CElidedLabel::Elide()
{
    // Cutting starts from m_strFull, not from the text shown, so widening the label brings words
    // back.
    const QString shown =
        fontMetrics().elidedText(m_strFull, Qt::ElideRight, contentsRect().width());
    setText(shown);
    setToolTip(shown == m_strFull ? QString() : m_strFull);
}
