// SPDX-License-Identifier: GPL-3.0-or-later
// The floor for the designer's first paint: a Qt Widgets window with the
// designer's kinds of controls, in its places and with its texts, and nothing
// of its own drawn: a menu bar of five menus, the name box, the colour list,
// two buttons, a list of the six style names, an empty panel and a status
// bar. What it costs beyond the minimal window, any window with these
// controls costs.
#include <QApplication>
#include <QComboBox>
#include <QDialog>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QStatusBar>

namespace {

void AddMenu(QMenuBar& bar, const QString& title, const QStringList& items)
{
    QMenu* menu = bar.addMenu(title);
    for (const QString& item : items)
        menu->addAction(item)->setCheckable(true);
}

} // namespace

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    QDialog window(nullptr, Qt::Window);
    window.resize(640, 480);

    QMenuBar menu(&window);
    AddMenu(menu, QStringLiteral("文件(&F)"),
            {QStringLiteral("预览(&P)"), QStringLiteral("保存图片(&S)..."),
             QStringLiteral("复制图片(&C)"), QStringLiteral("签入PDF文档(&D)..."),
             QStringLiteral("退出(&X)")});
    const QStringList styles = {QStringLiteral("合文签"), QStringLiteral("艺术签"),
                                QStringLiteral("篆体签"), QStringLiteral("草书签"),
                                QStringLiteral("行书签"), QStringLiteral("商务签")};
    AddMenu(menu, QStringLiteral("签名样式(&Y)"), styles);
    AddMenu(menu, QStringLiteral("颜色风格(&C)"),
            {QStringLiteral("古典风格"), QStringLiteral("透明风格"), QStringLiteral("白底风格"),
             QStringLiteral("黑底风格"), QStringLiteral("风格本色"),
             QStringLiteral("其他颜色...")});
    AddMenu(menu, QStringLiteral("图片尺寸(&T)"),
            {QStringLiteral("小"), QStringLiteral("中"), QStringLiteral("大")});
    AddMenu(menu, QStringLiteral("帮助(&H)"),
            {QStringLiteral("官方网站(&W)"), QStringLiteral("关于(&A)")});
    menu.setGeometry(0, 0, 640, menu.sizeHint().height());

    const int top = menu.height() + 8;
    QLabel nameLabel(QStringLiteral("输入姓名(&N)："), &window);
    nameLabel.setGeometry(8, top, 90, 24);
    QLineEdit name(QStringLiteral("艺术签名"), &window);
    name.setGeometry(100, top, 160, 24);
    nameLabel.setBuddy(&name);
    QLabel colourLabel(QStringLiteral("颜色风格(&O)："), &window);
    colourLabel.setGeometry(268, top, 90, 24);
    QComboBox colour(&window);
    colour.addItems({QStringLiteral("古典风格"), QStringLiteral("透明风格"),
                     QStringLiteral("白底风格"), QStringLiteral("黑底风格")});
    colour.setGeometry(360, top, 90, 24);
    colourLabel.setBuddy(&colour);
    QPushButton preview(QStringLiteral("预览(&P)"), &window);
    preview.setGeometry(458, top, 80, 24);
    QPushButton save(QStringLiteral("保存图片(&S)"), &window);
    save.setGeometry(546, top, 86, 24);

    const int body = top + 32;
    QListWidget list(&window);
    list.addItems(styles);
    list.setCurrentRow(0);
    list.setGeometry(460, body, 180, 480 - body - 24);
    QWidget panel(&window);
    panel.setGeometry(0, body, 460, 480 - body - 24);
    QStatusBar status(&window);
    status.addWidget(new QLabel(QStringLiteral("图片尺寸：600 X 300")));
    status.addPermanentWidget(new QLabel(QStringLiteral("岚澈工作室 出品")));
    status.setGeometry(0, 480 - 24, 640, 24);

    window.show();
    return app.exec();
}
