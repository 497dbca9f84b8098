// SPDX-License-Identifier: GPL-3.0-or-later
// pack-picture IN.png OUT: writes the picture packed (imaging::Bitmap::Packed)
// so that the program loads it at memory speed. Run at build time.
#include "Bitmap.h"

#include <QFile>
#include <QGuiApplication>

#include <cstdio>

int main(int argc, char** argv)
{
    if (argc != 3) {
        std::fputs("usage: pack-picture IN.png OUT\n", stderr);
        return 2;
    }
    QFile in(QString::fromLocal8Bit(argv[1]));
    if (!in.open(QIODevice::ReadOnly)) {
        std::fprintf(stderr, "pack-picture: cannot read %s\n", argv[1]);
        return 1;
    }
    const auto picture = imaging::Bitmap::FromEncoded(in.readAll());
    const QByteArray packed = picture ? picture->Packed() : QByteArray();
    QFile out(QString::fromLocal8Bit(argv[2]));
    if (packed.isEmpty() || !out.open(QIODevice::WriteOnly) || out.write(packed) != packed.size() ||
        !out.flush()) {
        std::fprintf(stderr, "pack-picture: cannot write %s\n", argv[2]);
        return 1;
    }
    return 0;
}
