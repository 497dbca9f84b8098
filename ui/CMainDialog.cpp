// SPDX-License-Identifier: GPL-3.0-or-later
// Construction, initialisation, the design update and the key filter.
#include "CMainDialog.h"

#include "GuardedHandler.h"
#include "LinkOpener.h"
#include "NameSeal.h"
#include "ProductInfo.h"
#include "Resources.h"
#include "WindowSettings.h"

#include <QAccessibleWidget>
#include <QAction>
#include <QComboBox>
#include <QCoreApplication>
#include <QItemSelectionModel>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QSignalBlocker>
#include <QUrl>

#include <mutex>
#include <utility>

namespace {

// The smallest window: the layout's fixed columns need 640 pixels.
constexpr QSize kMinimumSize(640, 480);

// Long enough that a name typed at speed updates the design once, short
// enough that the preview seems to follow the typing.
constexpr int kTypingPauseMilliseconds = 300;

// Qt tells screen readers a QDialog is a dialog, something the program asks
// and waits on. This one is the program's own window, its frame, which they
// announce as a window.
QAccessibleInterface* FrameInterface(const QString& className, QObject* object)
{
    if (className != QLatin1String(CMainDialog::staticMetaObject.className()))
        return nullptr;
    return new QAccessibleWidget(static_cast<QWidget*>(object), QAccessible::Window);
}

} // namespace

CMainDialog::CMainDialog(QWidget* parent)
    : CMainDialog(StyleCatalogue::Shared(), parent)
{
}

CMainDialog::CMainDialog(std::span<const res::EmbeddedFont> fonts, QWidget* parent)
    : CMainDialog(std::make_shared<const StyleCatalogue>(fonts), parent)
{
}

CMainDialog::CMainDialog(std::shared_ptr<const StyleCatalogue> catalogue, QWidget* parent)
    : QDialog(parent, Qt::Window)
    , m_wndPanel(std::move(catalogue))
    , m_askSavePath(AskSavePathWithDialog)
{
    static std::once_flag frameRole;
    std::call_once(frameRole, [] { QAccessible::installFactory(FrameInterface); });
    setWindowTitle(QCoreApplication::translate("product", product::kProductName));
    setMinimumSize(kMinimumSize);
    resize(kMinimumSize);
    restoreGeometry(WindowSettings::MainWindowGeometry());
    CreateControls();
    OnInitDialog();
    ConnectHandlers();
    // Enter and Escape are taken before the control with the focus sees them.
    QCoreApplication::instance()->installEventFilter(this);
}

CMainDialog::~CMainDialog() = default;

void CMainDialog::DoDataExchange()
{
    m_ctrlLink.setText(QStringLiteral("<a href=\"%1\">%2</a>")
                           .arg(QString::fromUtf8(product::kWebsiteUrl).toHtmlEscaped(),
                                tr("岚澈工作室 出品").toHtmlEscaped()));

    m_listStyle.setParent(&m_wndClient);
    m_listStyle.show();
}

void CMainDialog::OnInitDialog()
{
    DoDataExchange();
    LoadMenu();
    AssignShortcuts();
    m_editName->setText(CSignatureDesign::DefaultName());

    m_wndPanel.setParent(&m_wndClient);
    m_wndPanel.setGeometry(0, 0, 50, 50);
    m_wndPanel.show();

    CreateStatusBar();
    OrderTabStops();
    DescribeControls();
    // Once the window is shown: a message given before would lie over the
    // panes that showing the window shows again.
    QMetaObject::invokeMethod(this, &CMainDialog::ShowDroppedStyles, Qt::QueuedConnection);

    for (int colorStyle = 0; colorStyle < kColorStyleCount; ++colorStyle)
        m_comboColor->addItem(
            QCoreApplication::translate("ColorStyle", ColorStyleRow(colorStyle)->name));
    const CSignatureDesign& design = m_wndPanel.Design();
    for (int style = 0; style < design.m_nStyleCount; ++style)
        m_listStyle.AddStyle(design.StyleAt(style).strName, &design.StyleAt(style).fontFamily,
                             design.Catalogue().FillFaces(style));
    ShowDesign(WindowSettings::LastDesign(ParameterContext()));

    // QDialog centres the window on the screen when it is first shown.
    LayoutControls();
    QCoreApplication::postEvent(this, new QEvent(WM_UPDATE_DESIGN));
}

void CMainDialog::ConnectHandlers()
{
    // Every handler that reaches the design runs guarded (GuardedHandler.h).
    connect(m_buttonPreview, &QPushButton::clicked, this,
            Guarded(*this, &CMainDialog::UpdateDesign));
    connect(m_comboColor, &QComboBox::activated, this, Guarded(*this, &CMainDialog::UpdateDesign));
    connect(m_buttonSave, &QPushButton::clicked, this, Guarded(*this, &CMainDialog::OnSave));
    ConnectCommands();
    connect(&m_ctrlLink, &QLabel::linkActivated, this, &CMainDialog::OnWebsite);
    connect(&m_listStyle, &QListWidget::itemSelectionChanged, this,
            Guarded(*this, &CMainDialog::UpdateDesign));
    // The marks follow the name as it is typed; the picture and the cards
    // follow once typing pauses, so that they never lag behind the marks.
    connect(m_editName, &QLineEdit::textChanged, this, Guarded(*this, &CMainDialog::ShowCoverage));
    connect(&m_wndPanel, &CDrawPanel::Drawn, this, &CMainDialog::OnPreviewDrawn);
    m_typingPause.setSingleShot(true);
    m_typingPause.setInterval(kTypingPauseMilliseconds);
    connect(m_editName, &QLineEdit::textChanged, this, [this] { m_typingPause.start(); });
    // Only what the user typed or pasted: a link shown on purpose is no offer.
    // An edit is told before the change, so the length is still the one before it.
    connect(m_editName, &QLineEdit::textEdited, this, Guarded(*this, [this] {
                const QString text = m_editName->text();
                // Many characters at once: a paste (or an input method's phrase), not a key.
                if (text.size() - m_nNameLength > 1)
                    OfferPastedLink(text);
            }));
    connect(m_editName, &QLineEdit::textChanged, this,
            [this](const QString& text) { m_nNameLength = text.size(); });
    connect(&m_typingPause, &QTimer::timeout, this, Guarded(*this, &CMainDialog::UpdateDesign));
}

bool CMainDialog::event(QEvent* event)
{
    if (event->type() == WM_UPDATE_DESIGN) {
        // A shown window first appears with its controls; the preview and
        // the cards, which load every style's font, follow a moment later.
        if (isVisible() && !m_bPainted) {
            m_bUpdateWhenPainted = true;
            return true;
        }
        RunGuarded(*this, [this] { UpdateDesign(); });
        return true;
    }
    if (event->type() == QEvent::Paint && !m_bPainted) {
        m_bPainted = true;
        // A zero timer fires once the window system's events are through:
        // the paint reaches the screen before this work begins.
        QTimer::singleShot(0, this, Guarded(*this, &CMainDialog::OnFirstPaint));
    }
    return QDialog::event(event);
}

void CMainDialog::OnFirstPaint()
{
    // The icon's pictures are the first any image plugin is looked for, which
    // reads every plugin's details and the MIME database.
    setWindowIcon(res::LoadProgramIcon());
    if (std::exchange(m_bUpdateWhenPainted, false))
        UpdateDesign();
}

bool CMainDialog::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::ShortcutOverride &&
        LeavesCopyToTheMenu(watched, static_cast<const QKeyEvent&>(*event)))
        return true;
    if (event->type() == QEvent::KeyPress && watched->isWidgetType()) {
        // Only keys for this window; its pop-ups (the colour list, the
        // About window) keep their own keys.
        auto* widget = static_cast<QWidget*>(watched);
        if ((widget == this || isAncestorOf(widget)) &&
            PreTranslateMessage(static_cast<const QKeyEvent&>(*event)))
            return true;
    }
    return QDialog::eventFilter(watched, event);
}

bool CMainDialog::PreTranslateMessage(const QKeyEvent& key)
{
    switch (key.key()) {
    case Qt::Key_Return:
    case Qt::Key_Enter:
        RunGuarded(*this, [this] { UpdateDesign(); });
        return true;
    case Qt::Key_Escape:
        // The window never closes on Escape.
        return true;
    default:
        return false;
    }
}

void CMainDialog::resizeEvent(QResizeEvent* event)
{
    QDialog::resizeEvent(event);
    LayoutControls();
}

QAction* CMainDialog::GetCommand(int nID) const
{
    return m_commands.value(nID);
}

QString CMainDialog::GetPaneText(int nIndex) const
{
    return nIndex == 0 ? m_paneSize.text() : m_paneLink.text();
}

QString CMainDialog::GetCoverageText() const
{
    return m_paneCoverage.FullText();
}

void CMainDialog::SetSavePathPrompt(SavePathPrompt prompt)
{
    m_askSavePath = std::move(prompt);
}

void CMainDialog::UpdateDesign()
{
    // Enter, F5 and the buttons take the name as it is: the pause has nothing left to do.
    m_typingPause.stop();
    const QString text = NameToDraw();
    DesignSettings settings = Settings();
    settings.text = text;
    settings.style = SelectedStyle();
    settings.colorStyle = m_comboColor->currentIndex();
    SetSettings(settings);
    m_wndPanel.NameAfterDesign();
    CheckMenuItems();
    CSignatureDesign& design = m_wndPanel.Design();
    m_paneSize.setText(SizeText(design.Width(), design.Height()));
    m_paneSize.setAccessibleDescription(m_paneSize.text());
    m_listStyle.SetFillFamily(FillFamily());
    m_listStyle.SetInk(settings.ink.Chosen());
    m_listStyle.SetSeal(settings.stamp == Stamp::Name
                            ? std::optional<NameSeal>(design.NameSealFor(text))
                            : std::nullopt,
                        settings.sealCut);
    m_listStyle.SetComposition(settings.composition);
    m_listStyle.SetSampleText(text);
    ShowCoverage();
    ShowInkContrast();
    // The full picture is rendered when it is saved, copied or dragged.
    design.DeferRender();
}

const imaging::FontFamily* CMainDialog::FillFamily() const
{
    const int fillStyle = m_wndPanel.Design().FillStyle();
    if (!Settings().fillMissing || fillStyle < 0)
        return nullptr;
    return &m_wndPanel.Design().StyleAt(fillStyle).fontFamily;
}

void CMainDialog::ShowDesign(const DesignSettings& settings)
{
    {
        // The controls follow the design; their own signals would update it half-way.
        const QSignalBlocker quietName(m_editName);
        const QSignalBlocker quietColor(m_comboColor);
        m_editName->setText(settings.text);
        m_comboColor->setCurrentIndex(settings.colorStyle);
    }
    m_nNameLength = m_editName->text().size();
    SelectStyle(settings.style);
    SetSettings(settings);
}

DesignParameters::Context CMainDialog::ParameterContext() const
{
    return {CSignatureDesign::StyleNames()};
}

QString CMainDialog::DesignLink() const
{
    DesignSettings settings = Settings();
    // The name as typed: the picture of an empty box is the default name's.
    settings.text = NameToDraw();
    const QString query = DesignParameters::Write(settings, ParameterContext());
    const QString page = WindowSettings::PageAddress();
    return query.isEmpty() ? page : page + QLatin1Char('?') + query;
}

void CMainDialog::SetSettings(const DesignSettings& settings)
{
    m_wndPanel.Design().SetSettings(settings);
    WindowSettings::RememberDesign(DesignParameters::Write(settings, ParameterContext()));
}

void CMainDialog::Change(const std::function<void(DesignSettings&)>& change)
{
    DesignSettings settings = Settings();
    change(settings);
    SetSettings(settings);
}

QString CMainDialog::NameToDraw() const
{
    // Spaces alone draw nothing a user would want: they ask for the default as an empty box does.
    const QString text = m_editName->text();
    return text.trimmed().isEmpty() ? CSignatureDesign::DefaultName() : text;
}

QString CMainDialog::SizeText(int width, int height)
{
    return tr("图片尺寸：%1 X %2").arg(width).arg(height);
}

int CMainDialog::SelectedStyle() const
{
    const QModelIndexList selected = m_listStyle.selectionModel()->selectedIndexes();
    return selected.isEmpty() ? -1 : selected.first().row();
}

void CMainDialog::SelectStyle(int position)
{
    // Choosing from code is not a user's choice: no update of its own.
    const QSignalBlocker quiet(m_listStyle);
    m_listStyle.setCurrentRow(position);
}

void CMainDialog::OnWebsite()
{
    LinkOpener::Open(*this, QUrl(QString::fromUtf8(product::kWebsiteUrl)));
}

void CMainDialog::OnMicroblog()
{
    LinkOpener::Open(*this, QUrl(QString::fromUtf8(product::kMicroblogUrl)));
}
