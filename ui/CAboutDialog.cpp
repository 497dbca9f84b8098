// SPDX-License-Identifier: GPL-3.0-or-later
#include "CAboutDialog.h"

#include "LinkOpener.h"
#include "ObjectNames.h"
#include "ProductInfo.h"
#include "ResourceIds.h"
#include "Resources.h"
#include "StaticControl.h"

#include <QCoreApplication>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QUrl>

namespace {

// Two lines, the second indented by a tab.
constexpr char kUsageNote[] = QT_TRANSLATE_NOOP(
    "CAboutDialog", "使用说明：\n\t个别签名样式文字不完整，请换一种签名样式继续设计。");

// A tab stop every eight average characters, as in a classic edit box.
constexpr int kTabStopChars = 8;

} // namespace

// Builds the controls without an owner window; Create attaches one later and fills in the note.
// Each control is a child of the dialog and is deleted with it.
CAboutDialog::CAboutDialog()
    : QDialog(nullptr, Qt::Dialog | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                           Qt::WindowCloseButtonHint)
{
    setWindowTitle(tr("关于"));
    setFixedSize(kClientWidth, kClientHeight);

    // Created first, so it also comes first in the tab order, ahead of the link and the note.
    m_buttonOk = new QPushButton(tr("确定"), this);
    m_buttonOk->setDefault(true);
    connect(m_buttonOk, &QPushButton::clicked, this, &QDialog::accept);

    m_banner = new QLabel(this);
    m_banner->setPixmap(QPixmap::fromImage(res::LoadBitmapResource(IDB_ABOUT_BANNER)));
    // LayoutControls never places the banner: it stays at the top left corner in the size its
    // pixmap asks for, so the pixmap must be set before this.
    m_banner->resize(m_banner->sizeHint());

    m_staticProduct =
        NewStatic(*this, QCoreApplication::translate("product", product::kProductName));
    m_staticRights = NewStatic(*this, QString::fromUtf8(product::kRightsNotice));
    m_staticVersion = NewStatic(*this, tr("版本 %1").arg(QString::fromUtf8(product::kVersion)));

    const QString url = QString::fromUtf8(product::kWebsiteUrl);
    // Escaped in both places because the label parses this as HTML: an ampersand in the address
    // would otherwise be read as the start of an entity.
    m_ctrlLink = NewStatic(
        *this,
        QStringLiteral("<a href=\"%1\">%2</a>").arg(url.toHtmlEscaped(), url.toHtmlEscaped()));
    m_ctrlLink->setTextFormat(Qt::RichText);
    m_ctrlLink->setTextInteractionFlags(Qt::LinksAccessibleByMouse | Qt::LinksAccessibleByKeyboard);
    // Must follow the interaction flags: allowing links by keyboard makes QLabel set a strong
    // focus policy, which would also take focus on a click.
    m_ctrlLink->setFocusPolicy(Qt::TabFocus);
    connect(m_ctrlLink, &QLabel::linkActivated, this, &CAboutDialog::OnClickLink);

    m_editNote = new QPlainTextEdit(this);
    m_editNote->setReadOnly(true);
    m_editNote->setLineWrapMode(QPlainTextEdit::NoWrap);
    m_editNote->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    // Measured in the note's font at this moment; a font set later would need the distance worked
    // out again.
    m_editNote->setTabStopDistance(m_editNote->fontMetrics().averageCharWidth() * kTabStopChars);

    NameObjects({
        {m_buttonOk, "okButton"},
        {m_banner, "banner"},
        {m_staticProduct, "productLabel"},
        {m_staticRights, "rightsLabel"},
        {m_staticVersion, "versionLabel"},
        {m_ctrlLink, "websiteLink"},
        {m_editNote, "usageNote"},
    });
}

CAboutDialog::~CAboutDialog() = default;

void CAboutDialog::Create(QWidget& parent)
{
    // Meant to be called once per dialog; the assertion checks this only in builds that keep
    // assertions.
    Q_ASSERT(!m_bCreated);
    // The flags are passed on because setParent without them would clear the window type and embed
    // the dialog in parent as a plain child.
    setParent(&parent, windowFlags());
    OnInitDialog();
    m_bCreated = true;
}

void CAboutDialog::OnInitDialog()
{
    // Placed once, here: QDialog would centre it again on every show.
    adjustPosition(parentWidget());

    m_editNote->setPlainText(tr(kUsageNote));
    LayoutControls();
}

// Works from the fixed client size, so one call is enough. Margins and gaps at the bottom are 8
// pixels: the note ends at 160 + (ch - 200) = ch - 40, above the button row at ch - 32. With cw =
// 400 the version label ends at 8 + 296 = 304 and the button starts at 312.
void CAboutDialog::LayoutControls()
{
    const int cw = width();
    const int ch = height();
    m_staticProduct->setGeometry(8, 88, cw - 16, 16);
    m_staticRights->setGeometry(8, 112, cw - 16, 16);
    m_ctrlLink->setGeometry(8, 136, cw - 16, 16);
    m_buttonOk->setGeometry(cw - 88, ch - 32, 80, 24);
    // Beside the button, in the only row the other controls leave free.
    m_staticVersion->setGeometry(8, ch - 32, cw - 104, 24);
    m_editNote->setGeometry(8, 160, cw - 16, ch - 200);
}

void CAboutDialog::OnClickLink()
{
    // Opens the product's address directly; the link text that linkActivated carries is not used.
    LinkOpener::Open(*this, QUrl(QString::fromUtf8(product::kWebsiteUrl)));
}
