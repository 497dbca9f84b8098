// SPDX-License-Identifier: GPL-3.0-or-later
// A design's text form: read back to the same value, refused with the same
// words everywhere, and the same picture whichever surface draws it.
#include "CMainDialog.h"
#include "DesignParameters.h"
#include "HttpConnection.h"
#include "ModalScript.h"
#include "ResourceIds.h"
#include "ServerProcess.h"
#include "ShownWindow.h"
#include "WindowSettings.h"

#include <QAbstractButton>
#include <QAction>
#include <QClipboard>
#include <QDir>
#include <QFile>
#include <QGuiApplication>
#include <QLineEdit>
#include <QMessageBox>
#include <QProcess>
#include <QSettings>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

#include <memory>

// Stands outside the unnamed namespace because GoogleTest finds it by argument-dependent lookup,
// in the namespace of QString. Failures then show readable text.
void PrintTo(const QString& text, std::ostream* os)
{
    *os << text.toStdString();
}

namespace {

DesignParameters::Context Context()
{
    // The style names let a design's text carry a style by name, while DesignSettings holds its
    // index.
    return {CSignatureDesign::StyleNames()};
}

QString Utf8(const char* text)
{
    return QString::fromUtf8(text);
}

// Designs that between them use every choice.
struct Design {
    // The exact text that Write must give, not just one that reads as the same design.
    const char* query;
    DesignSettings settings;
};

// Starts from the defaults, so each entry states only what it changes.
DesignSettings Made(const std::function<void(DesignSettings&)>& change)
{
    DesignSettings settings;
    change(settings);
    return settings;
}

const QList<Design>& Designs()
{
    // Built once, at the first call. The link tests pick entries 1 and 2 by index, so new designs
    // belong at the end. The first entry shows that a design made of defaults is written as an
    // empty string.
    static const QList<Design> designs = {
        {"", DesignSettings()},
        {"text=%E7%8E%8B%E7%8E%A5&ink=vermilion&stamp=name&seal_cut=baiwen",
         Made([](DesignSettings& s) {
             s.text = Utf8("王玥");
             // The result is dereferenced without a check, so the key must be one that the inks
             // include.
             s.ink = *InkColor::FromKey(QStringLiteral("vermilion"));
             s.stamp = Stamp::Name;
             s.sealCut = SealCut::Baiwen;
         })},
        {"text=%E6%AC%A7%E9%98%B3%E5%A8%9C%E5%A8%9C&style=%E8%A1%8C%E4%B9%A6%E7%AD%BE&color=%E7%99%"
         "BD%E5%BA%95%E9%BB%91%E5%AD%97&ink=%2312345a&size=small&dpi=300&trim=1&stamp=name",
         Made([](DesignSettings& s) {
             s.text = Utf8("欧阳娜娜");
             s.style = 4;
             s.colorStyle = 1;
             // The leading FF is full opacity, which the text form leaves out: this colour is
             // written as #12345a, with the # escaped as %23.
             s.ink = InkColor(0xFF12345A);
             s.sizePreset = Small;
             s.dotsPerInch = 300;
             s.trim = true;
             s.stamp = Stamp::Name;
         })},
        {"text=Mary%20Wang&style=%E5%95%86%E5%8A%A1%E7%AD%BE&color=%E9%BB%91%E5%BA%95%E7%99%BD%E5%"
         "AD%97&ink=blue&stamp=none",
         Made([](DesignSettings& s) {
             s.text = QStringLiteral("Mary Wang");
             s.style = 5;
             s.colorStyle = 2;
             s.ink = *InkColor::FromKey(QStringLiteral("blue"));
             s.stamp = Stamp::None;
         })},
        {"text=%E7%8E%8B%E7%8E%A5&style=%E7%AF%86%E4%BD%93%E7%AD%BE&color=%E9%80%8F%E6%98%8E%E8%83%"
         "8C%E6%99%AF&ink=blue-black&size=large&dpi=150&fill=1",
         Made([](DesignSettings& s) {
             s.text = Utf8("王玥");
             s.style = 2;
             s.colorStyle = 3;
             s.ink = *InkColor::FromKey(QStringLiteral("blue-black"));
             s.sizePreset = Large;
             s.dotsPerInch = 150;
             s.fillMissing = true;
         })},
    };
    return designs;
}

TEST(DesignText, EveryDesignIsWrittenCanonicallyAndReadsBack)
{
    for (const Design& design : Designs()) {
        const QString written = DesignParameters::Write(design.settings, Context());
        EXPECT_EQ(written, QString::fromLatin1(design.query));
        const auto read = DesignParameters::ReadQuery(written, Context());
        // ASSERT, because std::get below throws when the variant holds a refusal instead.
        ASSERT_TRUE(std::holds_alternative<DesignSettings>(read)) << design.query;
        EXPECT_TRUE(std::get<DesignSettings>(read) == design.settings) << design.query;
        // As a page's address, in another order and spelling, the same design.
        const auto address = DesignParameters::ReadQuery(
            QStringLiteral("https://example.org/sign/?") + written + QStringLiteral("#top"),
            Context());
        ASSERT_TRUE(std::holds_alternative<DesignSettings>(address));
        // What stands before the question mark and from the # on has no effect on the design.
        EXPECT_TRUE(std::get<DesignSettings>(address) == design.settings);
    }
    // Reading is looser than writing: indices stand in for names, case is free and the order is
    // open.
    const auto spelled = DesignParameters::ReadQuery(
        QStringLiteral("fill=true&stamp=1&size=LARGE&color=2&style=4&ink=%23ABCDEF"), Context());
    ASSERT_TRUE(std::holds_alternative<DesignSettings>(spelled));
    // Written back in one fixed form: style 4 and colour 2 become names, LARGE becomes large, the
    // hex digits turn lower case and fill=true becomes fill=1.
    EXPECT_EQ(DesignParameters::Write(std::get<DesignSettings>(spelled), Context()),
              QStringLiteral("style=%E8%A1%8C%E4%B9%A6%E7%AD%BE&color=%E9%BB%91%E5%BA%95%E7%99%BD%"
                             "E5%AD%97&ink=%23abcdef&size=large&fill=1"));
}

// What is refused, and the words every surface refuses it with.
struct Refused {
    const char* query;
    const char* parameter;
    // Only the beginning of the message, so a row need not repeat a whole list: the style row
    // stops after the first style.
    const char* message;
};

// Each row breaks a single rule, so which refusal comes back does not depend on the order of the
// checks.
constexpr Refused kRefused[] = {
    {"colour=1", "colour", "unknown parameter"},
    {"style=1&style=2", "style", "the parameter is given more than once"},
    {"style=%E6%A5%B7%E4%B9%A6", "style", "no style '楷书'; the styles are: 0 (合文签)"},
    {"ink=red", "ink", "no ink 'red'; the inks are: style, blue-black, blue, vermilion or #RRGGBB"},
    {"size=huge", "size", "no size 'huge'; the sizes are: 0 (small), 1 (medium), 2 (large)"},
    {"dpi=10", "dpi", "dpi takes a whole number from 72 to 2400, not '10'"},
    {"stamp=seal", "stamp", "no stamp 'seal'; the stamps are: 0 (maker), 1 (name), 2 (none)"},
    {"seal_cut=red", "seal_cut", "no seal cut 'red'; the seal cuts are: 0 (zhuwen), 1 (baiwen)"},
    {"trim=yes", "trim", "'yes' is neither 1 nor 0"},
    {"text=%20", "text", "the text is empty"},
};

// Runs velqua-sign with arguments; its standard error.
QString SignError(const QStringList& arguments, int* status = nullptr)
{
    QProcess process;
    // The arguments go as a list without a shell, so the & between parameters needs no quoting.
    process.start(QStringLiteral(VELQUA_SIGN_PATH), arguments);
    process.waitForFinished(60000);
    // Callers that look only at the written file leave status null.
    if (status)
        *status = process.exitCode();
    return QString::fromUtf8(process.readAllStandardError());
}

// The server is started once and shared by the tests, while m_dir belongs to the fixture object
// and is new for each test.
class DesignSurfaces : public ::testing::Test {
protected:
    static void SetUpTestSuite() { s_server = std::make_unique<ServerProcess>(); }
    static void TearDownTestSuite() { s_server.reset(); }

    static HttpAnswer Get(const QString& target)
    {
        return HttpConnection::Get(s_server->Port(), target.toUtf8());
    }

    QTemporaryDir m_dir;
    static std::unique_ptr<ServerProcess> s_server;
};

std::unique_ptr<ServerProcess> DesignSurfaces::s_server;

TEST_F(DesignSurfaces, RefuseWithTheSameWords)
{
    for (const Refused& refused : kRefused) {
        const QString query = QString::fromLatin1(refused.query);
        const auto read = DesignParameters::ReadQuery(query, Context());
        ASSERT_TRUE(std::holds_alternative<DesignParameters::Refusal>(read)) << refused.query;
        const DesignParameters::Refusal& refusal = std::get<DesignParameters::Refusal>(read);
        EXPECT_EQ(refusal.parameter, QLatin1String(refused.parameter));
        // The table fixes the start of the words. The service and the command line are then held
        // to the reader's complete message, so a difference further on is caught too.
        EXPECT_TRUE(refusal.message.startsWith(Utf8(refused.message)))
            << qPrintable(refusal.message);

        const HttpAnswer answer = Get(QStringLiteral("/v1/signature.png?") + query);
        EXPECT_EQ(answer.status, 400) << refused.query;
        EXPECT_TRUE(QString::fromUtf8(answer.body).contains(refusal.message))
            << answer.body.toStdString();

        int status = 0;
        const QString error = SignError({QStringLiteral("--design"), query,
                                         QStringLiteral("--output"), m_dir.filePath("x.png")},
                                        &status);
        // A refused design ends the program with status 2, just as the service answers 400.
        EXPECT_EQ(status, 2) << refused.query;
        EXPECT_TRUE(error.contains(refusal.message)) << error.toStdString();
    }
}

QByteArray Bytes(const QString& path)
{
    QFile file(path);
    // A file that cannot be opened reads as empty, so a caller comparing two results must first
    // know that one of them is not empty.
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// The window's saved file of settings.
QByteArray SavedByWindow(const DesignSettings& settings, const QString& path)
{
    CMainDialog window;
    // Stands in for the file dialog, which would wait for a user. The lambda holds path by
    // reference, which is sound because window ends with this function.
    window.SetSavePathPrompt([&](QWidget&, const QString&) { return path; });
    EXPECT_TRUE(ShowAndUpdate(window));
    window.ShowDesign(settings);
    window.UpdateDesign();
    // Saves through the menu command, so the bytes are those a user would get. The file is read
    // straight after, which relies on the save being done when trigger returns.
    window.GetCommand(ID_FILE_SAVE)->trigger();
    return Bytes(path);
}

TEST_F(DesignSurfaces, GiveTheSameBytes)
{
    int n = 0;
    for (const Design& design : Designs()) {
        SCOPED_TRACE(design.query);
        const QString query = QString::fromLatin1(design.query);
        // A folder for each design, numbered from 1, so that a file left by an earlier design
        // cannot pass for this one's.
        const QString folder = m_dir.filePath(QString::number(++n));
        ASSERT_TRUE(QDir().mkpath(folder));

        const QByteArray window = SavedByWindow(design.settings, folder + "/window.png");
        // The window's file is what the other surfaces are compared with; were it empty, a missing
        // file would count as equal.
        ASSERT_FALSE(window.isEmpty());

        SignError(
            {QStringLiteral("--design"), query, QStringLiteral("--output"), folder + "/sign.png"});
        EXPECT_EQ(Bytes(folder + "/sign.png"), window) << "velqua-sign --design";

        // A batch takes the design's choices and each line's name.
        QFile names(folder + "/names.txt");
        ASSERT_TRUE(names.open(QIODevice::WriteOnly));
        names.write(design.settings.text.toUtf8() + '\n');
        // Closing flushes the name to disk before the other process reads it.
        names.close();
        SignError({QStringLiteral("--batch"), names.fileName(), QStringLiteral("--output-dir"),
                   folder + "/batch", QStringLiteral("--design"), query});
        // The batch chooses the file name itself, so the test lists the folder and expects exactly
        // one file.
        const QStringList batch = QDir(folder + "/batch").entryList(QDir::Files);
        ASSERT_EQ(batch.size(), 1);
        EXPECT_EQ(Bytes(folder + "/batch/" + batch.first()), window) << "a batch with --design";

        const HttpAnswer answer = Get(QStringLiteral("/v1/signature.png?") + query);
        EXPECT_EQ(answer.status, 200);
        EXPECT_EQ(answer.body, window) << "the service";
    }
}

// Windows open with the stored design, so settings are cleared on both sides of each test: one
// left over would change what the next window shows.
class DesignLinkTest : public ::testing::Test {
protected:
    void SetUp() override { QSettings().clear(); }
    void TearDown() override { QSettings().clear(); }
};

TEST_F(DesignLinkTest, ACopiedLinkOpensTheSameDesignInANewWindow)
{
    const DesignSettings chosen = Designs()[2].settings;
    CMainDialog first;
    ASSERT_TRUE(ShowAndUpdate(first));
    first.ShowDesign(chosen);
    first.UpdateDesign();
    first.GetCommand(ID_FILE_COPY_LINK)->trigger();
    const QString link = QGuiApplication::clipboard()->text();
    // The link is a fixed page address followed by the canonical query, so it can be compared as
    // text.
    EXPECT_EQ(link,
              QStringLiteral("http://127.0.0.1:8080/?") + QString::fromLatin1(Designs()[2].query));

    // Pasted into the name box of another window, which offers to open it.
    QSettings().clear();
    // Opened on cleared settings, or it would start with the design the first window stored and
    // the final comparison would prove nothing. The check that it differs at first makes sure of
    // this.
    CMainDialog second;
    ASSERT_TRUE(ShowAndUpdate(second));
    EXPECT_FALSE(second.Settings() == chosen);
    auto* name = second.findChild<QLineEdit*>();
    ASSERT_NE(name, nullptr);
    name->setFocus();
    name->clear();
    {
        // Typed, an address is a name like any other: no question at each key.
        bool asked = false;
        // If a question did appear it would block the test, so this script notes it and dismisses
        // it. It goes out of scope before the next script is set up.
        ModalScript never({[&](QWidget& modal) {
            asked = true;
            qobject_cast<QDialog*>(&modal)->reject();
        }});
        QTest::keyClicks(name, link);
        EXPECT_FALSE(asked);
        EXPECT_EQ(name->text(), link);
    }
    name->clear();
    // Set up before the paste, because the message box runs inside the key press and must be
    // answered from there.
    ModalScript script({[](QWidget& modal) {
        auto* box = qobject_cast<QMessageBox*>(&modal);
        ASSERT_NE(box, nullptr);
        box->button(QMessageBox::Open)->click();
    }});
    QTest::keyClick(name, Qt::Key_V, Qt::ControlModifier);
    // Fails if the paste never brought up the question.
    EXPECT_TRUE(script.Finished());
    EXPECT_TRUE(second.Settings() == chosen);
    // The box ends up with the design's name, not the pasted address.
    EXPECT_EQ(name->text(), chosen.text);
}

TEST_F(DesignLinkTest, TheSettingsKeepTheLastDesignInItsTextForm)
{
    {
        // The block closes the window before the stored value is read and the next window opens.
        CMainDialog window;
        ASSERT_TRUE(ShowAndUpdate(window));
        window.ShowDesign(Designs()[1].settings);
        window.UpdateDesign();
    }
    // Compared as text, so the stored form has to be the canonical one and not merely readable.
    EXPECT_EQ(QSettings().value("design/last").toString(), QString::fromLatin1(Designs()[1].query));
    CMainDialog next;
    ASSERT_TRUE(ShowAndUpdate(next));
    EXPECT_TRUE(next.Settings() == Designs()[1].settings);
}

TEST_F(DesignLinkTest, SettingsOfTheVersionBeforeStillOpen)
{
    // That version kept only the ink of the design.
    QSettings().setValue("design/ink", "vermilion");
    QSettings().setValue("save/type", "svg");
    CMainDialog window;
    ASSERT_TRUE(ShowAndUpdate(window));
    // Everything but the ink is expected at its default.
    DesignSettings expected;
    expected.ink = *InkColor::FromKey(QStringLiteral("vermilion"));
    EXPECT_TRUE(window.Settings() == expected);
    EXPECT_EQ(WindowSettings::SaveType(), QStringLiteral("svg"));
    // A stored design that no longer reads opens the default one.
    QSettings().setValue("design/last", "style=%E6%A5%B7%E4%B9%A6");
    CMainDialog other;
    ASSERT_TRUE(ShowAndUpdate(other));
    // Equality with the defaults covers the ink too: the vermilion stored earlier must not show up
    // in this window.
    EXPECT_TRUE(other.Settings() == DesignSettings());
}

} // namespace
