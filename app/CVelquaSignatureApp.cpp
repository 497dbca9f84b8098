// SPDX-License-Identifier: GPL-3.0-or-later
#include "CVelquaSignatureApp.h"

#include "ApplicationAccessible.h"
#include "CMainDialog.h"
#include "GuardedHandler.h"

#include <QLocale>
#include <QWidget>

#include <cstdio>
#include <functional>

CVelquaSignatureApp::CVelquaSignatureApp(int& argc, char** argv)
    : QApplication(argc, argv)
{
    // Desktops match the window to its menu entry and icon by this name.
    setDesktopFileName(QStringLiteral("com.velqua.SignatureDesign"));
    // What the window remembers goes to ~/.config/Velqua/VelquaSignatureDesign.conf,
    // whatever name the program was started by.
    setOrganizationName(QStringLiteral("Velqua"));
    setApplicationName(QStringLiteral("VelquaSignatureDesign"));
    ApplicationAccessible::Install();
}

CVelquaSignatureApp::~CVelquaSignatureApp() = default;

void CVelquaSignatureApp::InitInstance()
{
    // The save dialog and the message boxes speak the interface's language;
    // without Qt's translations installed they stay in English. The style
    // names stay Chinese in every language, drawn in Simplified forms.
    m_language.Install(*this, QLocale::system());
    m_gdiplusToken = imaging::Startup();
    {
        // The window, its panel, list and pictures all go at the end of this
        // block, before ExitInstance() stops the imaging layer.
        CMainDialog dlg;
        OpenGivenDesign(dlg);
        dlg.exec();
    }
}

void CVelquaSignatureApp::OpenGivenDesign(CMainDialog& window) const
{
    // A design's address or query, as the page or "复制设计链接" gives it.
    QStringList given = arguments().mid(1);
    // What Qt left of the line that reads as an option is not a design.
    given.removeIf([](const QString& argument) { return argument.startsWith(QLatin1Char('-')); });
    if (given.isEmpty())
        return;
    const auto read = DesignParameters::ReadQuery(given.first(), window.ParameterContext());
    if (const auto* refused = std::get_if<DesignParameters::Refusal>(&read)) {
        std::fprintf(stderr, "velqua-signature: not a design: %s%s%s\n",
                     qPrintable(refused->parameter), refused->parameter.isEmpty() ? "" : ": ",
                     qPrintable(refused->message));
        return;
    }
    window.ShowDesign(std::get<DesignSettings>(read));
}

bool CVelquaSignatureApp::notify(QObject* receiver, QEvent* event)
{
    QWidget* owner = receiver && receiver->isWidgetType()
                         ? static_cast<QWidget*>(receiver)->window()
                         : activeWindow();
    bool handled = false;
    const auto deliver = [&] { handled = QApplication::notify(receiver, event); };
    // Passed by reference: nothing is allocated for each event.
    RunGuarded(owner, std::cref(deliver));
    return handled;
}

int CVelquaSignatureApp::ExitInstance()
{
    imaging::Shutdown(m_gdiplusToken);
    return 0;
}
