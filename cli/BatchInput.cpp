// SPDX-License-Identifier: GPL-3.0-or-later
#include "BatchInput.h"

#include <QStringDecoder>

namespace {

// The end of the line starting at from, and where the next one starts.
std::pair<qsizetype, qsizetype> LineEnd(const QByteArray& text, qsizetype from)
{
    for (qsizetype at = from; at < text.size(); ++at) {
        if (text[at] == '\n')
            return {at, at + 1};
        if (text[at] == '\r')
            return {at, at + 1 < text.size() && text[at + 1] == '\n' ? at + 2 : at + 1};
    }
    return {text.size(), text.size()};
}

} // namespace

BatchInput BatchInput::Parse(const QByteArray& text)
{
    BatchInput input;
    int number = 0;
    for (qsizetype start = 0; start < text.size();) {
        const auto [end, next] = LineEnd(text, start);
        ++number;
        // Decoded one line at a time, so that a broken line cannot run into the next.
        QStringDecoder utf8(QStringDecoder::Utf8);
        const QString name =
            QString(utf8(QByteArrayView(text).sliced(start, end - start))).trimmed();
        if (utf8.hasError())
            input.invalidLines << number;
        else if (name.isEmpty())
            input.blankLines << number;
        else
            input.names << Line{number, name};
        start = next;
    }
    return input;
}
