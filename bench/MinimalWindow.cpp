// SPDX-License-Identifier: GPL-3.0-or-later
// The yardstick for the first paint: a Qt Widgets window with one label, the
// least a Qt program shows.
#include <QApplication>
#include <QLabel>

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    QLabel label(QStringLiteral("艺术签名"));
    label.resize(800, 600);
    label.show();
    return app.exec();
}
