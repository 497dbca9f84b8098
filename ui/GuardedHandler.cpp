// SPDX-License-Identifier: GPL-3.0-or-later
#include "GuardedHandler.h"

#include "CInvalidArgException.h"
#include "ProductInfo.h"

#include <QCoreApplication>
#include <QMessageBox>
#include <QWidget>

#include <new>

namespace {

QString Title(QWidget* owner)
{
    return owner ? owner->window()->windowTitle()
                 : QCoreApplication::translate("product", product::kProductName);
}

// "std::bad_alloc" would tell the user nothing.
QString Reason(const std::exception& error)
{
    if (dynamic_cast<const std::bad_alloc*>(&error))
        return QCoreApplication::translate("GuardedHandler", "内存不足");
    return QString::fromLocal8Bit(error.what());
}

// Plain text: a reason may carry a name or a path, never markup.
void Report(QWidget* owner, const QString& text)
{
    QMessageBox box(QMessageBox::Critical, Title(owner), text, QMessageBox::Ok, owner);
    box.setTextFormat(Qt::PlainText);
    box.exec();
}

} // namespace

void RunGuarded(QWidget& owner, const std::function<void()>& handler)
{
    RunGuarded(&owner, handler);
}

void RunGuarded(QWidget* owner, const std::function<void()>& handler)
{
    try {
        handler();
    } catch (const CInvalidArgException&) {
        // The window speaks the interface's language; the exception's own
        // text is velqua-sign's, in English.
        Report(owner, QCoreApplication::translate("GuardedHandler", "遇到了不恰当的参数。"));
    } catch (const std::exception& error) {
        Report(owner, QCoreApplication::translate("GuardedHandler",
                                                  "操作没有完成，出现了意外的错误。\n原因：%1")
                          .arg(Reason(error)));
    }
}
