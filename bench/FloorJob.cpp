// SPDX-License-Identifier: GPL-3.0-or-later
// velqua-floor-job FONT TEXT POINTS WIDTHxHEIGHT OUTPUT: the small
// transparent job done the plain way Qt offers, with nothing of ours: the
// font registered from memory, the text drawn with drawText in the middle of
// a clear picture, saved as PNG by QImage::save. WholeJobBench times it
// beside ImageMagick, to show what a Qt program costs here before any work
// of its own.
#include <QFile>
#include <QFont>
#include <QFontDatabase>
#include <QGuiApplication>
#include <QImage>
#include <QPainter>

#include <cstdio>

int main(int argc, char** argv)
{
    if (argc != 6) {
        std::fputs("usage: velqua-floor-job FONT TEXT POINTS WIDTHxHEIGHT OUTPUT\n", stderr);
        return 2;
    }
    qputenv("QT_QPA_PLATFORM", "offscreen");
    int qtArgumentCount = 1;
    QGuiApplication app(qtArgumentCount, argv);
    QFile file(QString::fromLocal8Bit(argv[1]));
    if (!file.open(QIODevice::ReadOnly))
        return 1;
    const int id = QFontDatabase::addApplicationFontFromData(file.readAll());
    const QStringList families = QFontDatabase::applicationFontFamilies(id);
    const QStringList size = QString::fromLocal8Bit(argv[4]).split(QLatin1Char('x'));
    if (families.isEmpty() || size.size() != 2)
        return 1;
    QImage picture(size[0].toInt(), size[1].toInt(), QImage::Format_ARGB32_Premultiplied);
    picture.fill(Qt::transparent);
    QFont font(families.first());
    // ImageMagick's -density 96 -pointsize: points at 96 dots an inch.
    font.setPixelSize(qRound(QString::fromLocal8Bit(argv[3]).toDouble() * 96 / 72));
    QPainter painter(&picture);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setFont(font);
    painter.setPen(Qt::black);
    painter.drawText(picture.rect(), Qt::AlignCenter, QString::fromUtf8(argv[2]));
    painter.end();
    return picture.save(QString::fromLocal8Bit(argv[5]), "PNG") ? 0 : 1;
}
