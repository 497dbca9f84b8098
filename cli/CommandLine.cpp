// SPDX-License-Identifier: GPL-3.0-or-later
#include "CommandLine.h"

#include "CSignatureDesign.h"
#include "ColorStyle.h"
#include "DesignChoices.h"
#include "DesignParameters.h"
#include "ExitStatus.h"
#include "ExportDestination.h"
#include "ExportFormat.h"
#include "InkContrast.h"
#include "PrintResolution.h"
#include "SignatureExport.h"

#include <QCommandLineParser>

#include <algorithm>
#include <cmath>

namespace {

// The help text, the check of --format in ReadValues and the message that refuses a format all
// read this one list, so what is offered and what is accepted stay the same.
const QStringList& Formats()
{
    return DesignChoices::FormatNames();
}

// "small, medium (the default) or large".
QString Alternatives(const QStringList& names, qsizetype chosen)
{
    // Works on a copy because the chosen item gets a suffix and the last is taken off. A chosen
    // index outside the list, such as the -1 Usage passes or indexOf gives for an unknown name,
    // marks nothing.
    QStringList items = names;
    if (chosen >= 0 && chosen < items.size())
        items[chosen] += QStringLiteral(" (the default)");
    // Needs at least one name, since takeLast must not be called on an empty list. A single name
    // comes back alone, with neither comma nor "or".
    const QString last = items.takeLast();
    return items.isEmpty() ? last
                           : items.join(QStringLiteral(", ")) + QStringLiteral(" or ") + last;
}

// "0, 1, 2" for three.
QString Numbers(qsizetype count)
{
    // Counts from 0 because these numbers are shown as the indexes a user may type instead of a
    // name.
    QStringList numbers;
    for (qsizetype i = 0; i < count; ++i)
        numbers << QString::number(i);
    return numbers.join(QStringLiteral(", "));
}

// Serves the help of --ink alone; the value itself is read by the "ink" row of DesignParameters.
// The key for the colour style's own ink comes first, ahead of the named inks.
QStringList InkNames()
{
    QStringList names = {InkColor::StyleKey()};
    for (const InkColor::Named& ink : InkColor::NamedInks())
        names << QString::fromLatin1(ink.key);
    return names;
}

// In the order of PdfPlacer::Placement::Corner after None.
const QStringList& CornerNames()
{
    // The order carries meaning: ReadPlace turns an index into a corner by adding 1, and the help
    // names the last entry as the default, which has to match the RightBottom that ReadSigning
    // sets when --at is absent.
    static const QStringList names = {QStringLiteral("left-top"), QStringLiteral("right-top"),
                                      QStringLiteral("left-bottom"),
                                      QStringLiteral("right-bottom")};
    return names;
}

// "X,Y" in millimetres, or a corner's name.
bool ReadPlace(const QString& value, PdfPlacer::Placement& place)
{
    // Trimming and lower case apply to both forms, so " Left-Top " is a corner too. The corner
    // names are tried first, and whatever is not one of them has to be a pair of numbers.
    const QString given = value.trimmed().toLower();
    if (const qsizetype corner = CornerNames().indexOf(given); corner >= 0) {
        // Index 0 is left-top and Corner starts with None, hence the 1: "left-bottom" is found at
        // 2 and becomes the value 3. The point in place.at is left as it was.
        place.corner = PdfPlacer::Placement::Corner(corner + 1);
        return true;
    }
    // The comma separates the two numbers, so decimals need a point: "20,30.5" is x 20 and y 30.5,
    // while "20,30,5" has three parts and is refused.
    const QStringList parts = given.split(QLatin1Char(','));
    bool xOk = false, yOk = false;
    if (parts.size() != 2)
        return false;
    // The place is written before the numbers are known to be good, and a part that does not parse
    // leaves 0 there. A caller must drop the place when this returns false.
    place.at = QPointF(parts[0].trimmed().toDouble(&xOk), parts[1].trimmed().toDouble(&yOk));
    place.corner = PdfPlacer::Placement::Corner::None;
    return xOk && yOk && std::isfinite(place.at.x()) && std::isfinite(place.at.y());
}

// One row of the table that Configure, TakesValue, IsOption and Unfitting all walk. An option
// added here is parsed and shown in the help at once, but is refused in a mode until that mode's
// fits in ModeRules lists it.
struct OptionText {
    const char* name;
    const char* valueName; //!< null for a switch
    QString description;
};

// The defaults shown are the values a command line starts from, so that the
// help cannot name another.
const QList<OptionText>& Options()
{
    // Built once, on the first call, and kept, so the references handed out stay valid. A
    // default-constructed CommandLine supplies the defaults, the same start Parse gives its own
    // line.
    static const QList<OptionText> options = [] {
        const CommandLine defaults;
        // Some descriptions hold characters outside ASCII, such as the ellipsis in --design, so
        // the literals are read as UTF-8 and not as Latin-1 like the option names.
        const auto text = [](const char* utf8) { return QString::fromUtf8(utf8); };
        return QList<OptionText>{
            {"design", "QUERY",
             text("A design as the page's address or a query holds it (text=…&style=…&ink=…); "
                  "the other options add to it and may not contradict it. A batch takes its "
                  "choices and leaves its text.")},
            {"text", "TEXT",
             text("The name to draw (default %1).").arg(CSignatureDesign::DefaultName())},
            {"style", "S",
             text("The style, by index or name (default %1).").arg(defaults.design.style)},
            {"color", "C",
             text("The colour style, by index or name (default %1).")
                 .arg(defaults.design.colorStyle)},
            {"ink", "INK",
             text("The name's colour: %1 or #RRGGBB (default %2, the colour style's own).")
                 .arg(InkNames().join(QStringLiteral(", ")), InkColor::StyleKey())},
            {"size", "Z",
             text("%1, or %2.")
                 .arg(Alternatives(CommandLine::SizeNames(), defaults.design.sizePreset),
                      Numbers(CommandLine::SizeNames().size()))},
            {"output", "PATH",
             text("Where the picture goes: a file, a folder, or - for standard output.")},
            {"format", "F",
             text("%1: the format of a batch, or of a picture written to -, a folder, a device or "
                  "a pipe.")
                 .arg(Alternatives(Formats(), Formats().indexOf(defaults.format)))},
            {"dpi", "N",
             text("The print resolution the file records, %1 to %2 (default %3).")
                 .arg(kMinDotsPerInch)
                 .arg(kMaxDotsPerInch)
                 .arg(defaults.design.dotsPerInch)},
            {"trim", nullptr,
             text("Cut the picture to what is drawn, with a margin of %1 % of its height.")
                 .arg(qRound(CSignatureDesign::kTrimMargin * 100))},
            {"stamp", "KIND",
             text("What is pressed beside the name: maker (its stamp, the default), name (a "
                  "seal cut from the name) or none.")},
            {"no-stamp", nullptr, text("The same as --stamp none.")},
            {"composition", "KIND",
             text("How the name is set: plain (type, the default), designed (spaced by its "
                  "ink, the surname larger, the line rising) or flowing (designed, the "
                  "characters running on, with a closing stroke).")},
            {"seal-cut", "CUT",
             text("How the name seal is cut: zhuwen (red strokes, the default) or baiwen (white "
                  "strokes in red).")},
            {"seal-only", nullptr,
             text("Write the name seal alone, %1 x %1 pixels, instead of the picture.")
                 .arg(CommandLine::kSealSide)},
            {"seal-side", "SIDE",
             text("The side of the seal alone: pixels (%1 to %2), or millimetres printed at "
                  "--dpi, as in 20mm.")
                 .arg(CommandLine::kMinSealSide)
                 .arg(CommandLine::kMaxSealSide)},
            {"fill-missing", nullptr,
             text("Draw the characters the style lacks in the %1 face.")
                 .arg(CSignatureDesign::FillStyleName())},
            {"strict", nullptr,
             text("Write nothing for a name with characters the style lacks, too long "
                  "to fit whole or in an ink hard to read (status 3), nor for an empty "
                  "--text (status 2).")},
            {"batch", "FILE",
             text("Draw every name of FILE, one a line (- reads standard input).")},
            {"output-dir", "DIR", text("The folder a batch writes into; made when missing.")},
            {"overwrite", nullptr, text("Let a batch replace files already in DIR.")},
            {"skip-existing", nullptr,
             text("Pass over a name whose picture is already in DIR, whole: finishes a batch "
                  "that was stopped.")},
            {"sign-pdf", "FILE",
             text("Place the signature on a page of the PDF FILE, written as a new PDF: "
                  "--output, or FILE-signed.pdf beside it.")},
            {"page", "N", text("The page --sign-pdf signs, from 1 (default 1).")},
            {"at", "X,Y",
             text("Where the signature's top-left corner goes, in mm from the page's "
                  "top-left corner, or a corner: %1, %2 mm in (default %3).")
                 .arg(CornerNames().join(QStringLiteral(", ")))
                 .arg(PdfPlacer::Placement::kCornerMargin)
                 .arg(CornerNames().last())},
            {"width", "W",
             text("The signature's width on the page in mm (default %1).")
                 .arg(PdfPlacer::Placement::kDefaultWidth)},
            {"force", nullptr,
             text("Sign a PDF that carries a digital signature, which the change breaks.")},
            {"list-styles", nullptr,
             text("List the styles; with --text, mark those that cannot draw it.")},
            {"list-colors", nullptr, text("List the colour styles.")},
            {"list-sizes", nullptr, text("List the sizes with their width and height in pixels.")},
            {"sign-url", "KEYFILE",
             text("Print the link to this picture on velqua-server, signed with the key in "
                  "KEYFILE, instead of drawing it.")},
            {"download", nullptr,
             text("With --sign-url: the link asks the browser to save the picture under the "
                  "name the save dialog proposes.")},
            {"version", nullptr, text("Print the version.")},
        };
    }();
    return options;
}

// Parse and Usage both set up their parser here, so the help lists the options the line is read
// with. Help is added by hand because it has a short name as well, which the table has no room
// for; IsOption therefore knows it separately.
void Configure(QCommandLineParser& parser)
{
    parser.addOption(
        {{QStringLiteral("h"), QStringLiteral("help")}, QStringLiteral("Print this help.")});
    for (const OptionText& option : Options()) {
        // A switch has a null valueName, which fromLatin1 turns into an empty string, and Qt takes
        // an option with an empty value name as one without a value.
        parser.addOption({QString::fromLatin1(option.name), option.description,
                          QString::fromLatin1(option.valueName)});
    }
}

// Expects the name without its dashes. Given "text=Ann" it finds no match and answers false, which
// is what the scans below rely on: an option carrying its value after "=" does not claim the next
// argument.
bool TakesValue(const QString& name)
{
    for (const OptionText& option : Options()) {
        if (option.valueName && name == QLatin1String(option.name))
            return true;
    }
    return false;
}

// Takes the argument as typed, dashes included, and looks at the part before "=": "--size=2" is
// tested as "size". A bare "-", a bare "--" and an unknown "--foo" are not options here.
bool IsOption(const QString& argument)
{
    if (argument == QLatin1String("-h"))
        return true;
    if (!argument.startsWith(QLatin1String("--")))
        return false;
    const QString name = argument.mid(2).section(QLatin1Char('='), 0, 0);
    if (name == QLatin1String("help"))
        return true;
    for (const OptionText& option : Options()) {
        if (name == QLatin1String(option.name))
            return true;
    }
    return false;
}

// Qt's parser takes whatever follows an option as its value, even another
// option: "--text --output y.png" would draw the name "--output". An option
// of ours in a value's place means the value was left out. (A name that
// looks like an option can still be given as --text=--output.)
QString MissingValue(const QStringList& arguments)
{
    // Works on the raw arguments, because once Qt has parsed them a swallowed option can no longer
    // be told from a value. An empty result means nothing is missing.
    for (qsizetype i = 0; i < arguments.size(); ++i) {
        const QString& argument = arguments[i];
        // Qt reads everything after a bare "--" as positional, so nothing from there on can be an
        // option lacking its value.
        if (argument == QLatin1String("--"))
            break;
        if (!argument.startsWith(QLatin1String("--")) || !TakesValue(argument.mid(2)))
            continue;
        // Only our own options count as a sign of a left-out value. "--output -" passes, and so
        // does "--text --foo", which draws the name "--foo".
        if (i + 1 == arguments.size() || IsOption(arguments[i + 1]))
            return QStringLiteral("%1 is missing its value").arg(argument);
        // Steps over the value. Without this, a value that is itself "--" would be met on the next
        // turn and end the scan early.
        ++i;
    }
    return {};
}

// The first option that is not ours, as it was typed: Qt would name only the
// first letter of "-platform", read as a row of one-letter options.
QString UnknownOption(const QStringList& arguments)
{
    // Follows the same walk as MissingValue, so both agree on which arguments are values. It has a
    // use once Qt has refused the line, to give the message a better name.
    for (qsizetype i = 0; i < arguments.size(); ++i) {
        const QString& argument = arguments[i];
        if (argument == QLatin1String("--"))
            break;
        // The value after an option is skipped, so a name such as "-Ann" given to --text is not
        // reported as an option. A lone "-" is left out by the size test.
        if (argument.startsWith(QLatin1String("--")) && TakesValue(argument.mid(2)))
            ++i;
        else if (argument.startsWith(QLatin1Char('-')) && argument.size() > 1 &&
                 !IsOption(argument))
            return argument;
    }
    return {};
}

// When every option is known, the fault lies elsewhere, as with a value given to a switch in
// "--trim=1", and Qt's own text describes it.
QString ParseError(const QCommandLineParser& parser, const QStringList& arguments)
{
    const QString unknown = UnknownOption(arguments);
    return unknown.isEmpty() ? parser.errorText()
                             : QStringLiteral("unknown option '%1'").arg(unknown);
}

// One mode with the options it accepts. The option that chooses the mode is not repeated in fits,
// as Unfitting lets it through by itself.
struct ModeRule {
    CommandLine::Mode mode;
    const char* chosenBy; //!< null for the default mode
    QStringList fits;     //!< the options that mean something in this mode
    const char* refusal;  //!< why another option does not: %1 is the option
};

const QList<ModeRule>& ModeRules()
{
    using Mode = CommandLine::Mode;
    // Render has to stay last: ChooseMode stops at the row without chosenBy and takes it only if
    // no row before it matched. A row placed after it would never be looked at.
    static const QList<ModeRule> rules = {
        {Mode::Batch,
         "batch",
         {"output-dir", "design", "style", "color", "ink", "size", "format", "overwrite",
          "skip-existing", "fill-missing", "strict", "dpi", "trim", "no-stamp", "stamp", "seal-cut",
          "composition"},
         "%1 does not fit --batch: a batch takes its names from FILE and writes into --output-dir"},
        {Mode::SignPdf,
         "sign-pdf",
         {"design", "text", "style", "color", "ink", "size", "output", "page", "at", "width",
          "force", "fill-missing", "strict", "no-stamp", "stamp", "seal-cut", "composition"},
         "%1 does not fit --sign-pdf, which writes one signed PDF"},
        {Mode::ListStyles,
         "list-styles",
         {"text"},
         "%1 does not fit --list-styles, which only prints the styles (--text marks those that "
         "cannot draw it)"},
        {Mode::ListColors,
         "list-colors",
         {},
         "%1 does not fit --list-colors, which only prints the colour styles"},
        {Mode::ListSizes,
         "list-sizes",
         {},
         "%1 does not fit --list-sizes, which only prints the sizes"},
        {Mode::SignUrl,
         "sign-url",
         {"design", "text", "style", "color", "ink", "size", "format", "fill-missing", "strict",
          "dpi", "trim", "no-stamp", "stamp", "seal-cut", "composition", "download"},
         "%1 does not fit --sign-url, which prints a link to the picture rather than drawing it"},
        {Mode::Render,
         nullptr,
         {"design", "text", "style", "color", "ink", "size", "output", "format", "fill-missing",
          "strict", "dpi", "trim", "no-stamp", "stamp", "seal-cut", "composition", "seal-only",
          "seal-side"},
         "%1 applies only to a batch (--batch)"},
    };
    return rules;
}

// The one mode the options choose, or an error when they choose two.
std::optional<ModeRule> ChooseMode(const QCommandLineParser& parser, QString* error)
{
    // The error is set in the one case where nothing is returned, so a caller can test either.
    // Options that merely do not fit the mode are left to Unfitting.
    std::optional<ModeRule> chosen;
    for (const ModeRule& rule : ModeRules()) {
        if (!rule.chosenBy) {
            if (!chosen)
                chosen = rule;
            break;
        }
        if (!parser.isSet(QString::fromLatin1(rule.chosenBy)))
            continue;
        // The two names come in table order, not as typed: "--list-sizes --batch f" reports
        // "--batch and --list-sizes cannot be used together".
        if (chosen) {
            *error = QStringLiteral("--%1 and --%2 cannot be used together")
                         .arg(QLatin1String(chosen->chosenBy), QLatin1String(rule.chosenBy));
            return std::nullopt;
        }
        chosen = rule;
    }
    return chosen;
}

// These four need a message of their own in the default mode, whose refusal speaks of a batch. In
// the other modes the mode's own refusal already says enough.
bool OnlyForSigning(const QString& name)
{
    static const QStringList names = {QStringLiteral("page"), QStringLiteral("at"),
                                      QStringLiteral("width"), QStringLiteral("force")};
    return names.contains(name);
}

// Returns the message for the first option that does not fit, in the order of Options and not of
// the command line, or an empty string when all of them fit.
QString Unfitting(const QCommandLineParser& parser, const ModeRule& rule)
{
    for (const OptionText& option : Options()) {
        const QString name = QString::fromLatin1(option.name);
        if (!parser.isSet(name) || rule.fits.contains(name) ||
            (rule.chosenBy && name == QLatin1String(rule.chosenBy)))
            continue;
        // A null chosenBy means the default mode. This and the test for download must come before
        // the general refusal: in the default mode they leave it just output-dir, overwrite and
        // skip-existing, for which "applies only to a batch" is true.
        if (OnlyForSigning(name) && !rule.chosenBy)
            return QStringLiteral("--%1 applies only to --sign-pdf").arg(name);
        if (name == QLatin1String("download"))
            return QStringLiteral("--download applies only to --sign-url");
        return QString::fromLatin1(rule.refusal).arg(QStringLiteral("--") + name);
    }
    return {};
}

// The options that set a choice of the design, and the parameter each sets;
// a switch sets it on.
struct DesignOption {
    // The two names differ in places, as "fill-missing" sets "fill" and "seal-cut" sets
    // "seal_cut", so messages about an option and lookups of a parameter each use their own field.
    const char* option;
    const char* parameter;
    bool isSwitch = false;
};

// ReadDesign goes through these in order and stops at the first refusal. Each parameter must have
// a row in DesignParameters, since the row Find returns is used straight away. --no-stamp and
// --text are missing here because they need steps of their own.
constexpr DesignOption kDesignOptions[] = {
    {"style", "style"},
    {"color", "color"},
    {"ink", "ink"},
    {"size", "size"},
    {"dpi", "dpi"},
    {"trim", "trim", true},
    {"stamp", "stamp"},
    {"seal-cut", "seal_cut"},
    {"fill-missing", "fill", true},
    {"composition", "composition"},
};

// The design: --design's query first, then the options, which add to it. An
// option that gives another value than --design for the same choice is refused.
bool ReadDesign(const QCommandLineParser& parser, const QStringList& styleNames, CommandLine& line,
                QString* error)
{
    // The style names let a style be given by name as well as by index. The same context is used
    // to read and to write values, so the comparisons below are between like and like.
    const DesignParameters::Context context{styleNames};
    QStringList designed; // the parameters --design names
    if (parser.isSet(QStringLiteral("design"))) {
        const QString query = parser.value(QStringLiteral("design"));
        const auto read = DesignParameters::ReadQuery(query, context);
        if (const auto* refused = std::get_if<DesignParameters::Refusal>(&read)) {
            *error =
                QStringLiteral("--design: %1%2")
                    .arg(refused->parameter.isEmpty() ? QString()
                                                      : refused->parameter + QStringLiteral(": "),
                         refused->message);
            return false;
        }
        // The whole design is replaced by the query's, so this has to come before any option is
        // applied. The parameter names are taken from the canonical form of the design that was
        // read, not from the query as typed.
        line.design = std::get<DesignSettings>(read);
        for (const QueryString::Parameter& parameter :
             DesignParameters::Canonical(line.design, context))
            designed << parameter.name;
    }
    // A copy from before the options are applied. The loop below changes line.design in place, and
    // without the copy there would be nothing left to compare with.
    const DesignSettings fromDesign = line.design;
    // To be called after the option has been read into line.design. It compares the values as the
    // row writes them, so a choice given by index in one place and by name in the other agrees
    // when both read as the same value. A parameter that --design does not name cannot be
    // contradicted.
    const auto contradicts = [&](const char* option, const char* parameter) {
        const DesignParameters::Row* row = DesignParameters::Find(QLatin1String(parameter));
        if (!designed.contains(QLatin1String(parameter)) ||
            row->write(line.design, context) == row->write(fromDesign, context))
            return false;
        *error = QStringLiteral("--%1 contradicts --design, which gives %2=%3")
                     .arg(QLatin1String(option), QLatin1String(parameter),
                          row->write(fromDesign, context));
        return true;
    };
    for (const DesignOption& option : kDesignOptions) {
        const QString name = QString::fromLatin1(option.option);
        if (!parser.isSet(name))
            continue;
        const DesignParameters::Row* row = DesignParameters::Find(QLatin1String(option.parameter));
        // A switch carries no value on the command line, so it is read as if "1" had been given
        // for its parameter.
        const QString value = option.isSwitch ? QStringLiteral("1") : parser.value(name);
        // Here a result means refusal: read returns the message when the value is bad and nothing
        // when it was stored.
        if (const std::optional<QString> refused = row->read(line.design, value, context)) {
            *error = *refused;
            return false;
        }
        if (contradicts(option.option, option.parameter))
            return false;
    }
    // Runs after the loop, so line.design.stamp already holds what --stamp asked for. "--no-stamp
    // --stamp none" passes as the same wish said twice, while "--no-stamp --stamp name" is
    // refused.
    if (parser.isSet(QStringLiteral("no-stamp"))) {
        if (parser.isSet(QStringLiteral("stamp")) && line.design.stamp != Stamp::None) {
            *error = QStringLiteral("--no-stamp and --stamp %1 cannot be used together")
                         .arg(parser.value(QStringLiteral("stamp")));
            return false;
        }
        line.design.stamp = Stamp::None;
        if (contradicts("no-stamp", "stamp"))
            return false;
    }
    // The text is kept as typed, spaces at its ends included; trimming serves just to find out
    // whether it is blank.
    if (parser.isSet(QStringLiteral("text"))) {
        const QString text = parser.value(QStringLiteral("text"));
        // Spaces alone draw the default name, with a word: a script's empty variable.
        line.blankText = text.trimmed().isEmpty();
        // The default name goes in before the comparison, so a blank --text beside a --design that
        // names another text is refused as a contradiction, like any other differing name.
        line.design.text = line.blankText ? DesignSettings::DefaultName() : text;
        if (contradicts("text", "text"))
            return false;
    }
    return true;
}

// --seal-side, after --dpi: a side in millimetres is printed at it.
bool ReadSealSide(const QCommandLineParser& parser, CommandLine& line, QString* error)
{
    // Without the option the side keeps the value the line started with.
    if (!parser.isSet(QStringLiteral("seal-side")))
        return true;
    // Relies on ReadValues having stored sealOnly already.
    if (!line.sealOnly) {
        *error = QStringLiteral("--seal-side applies only to --seal-only");
        return false;
    }
    // At 300 dots per inch, "20mm" gives 20 / 25.4 * 300 = 236.2, stored as 236 pixels. Without
    // the unit the value must be a whole number, so "236.5" is refused.
    const QString value = parser.value(QStringLiteral("seal-side")).trimmed();
    bool isNumber = false;
    double side = 0;
    if (value.endsWith(QLatin1String("mm"), Qt::CaseInsensitive))
        side = value.chopped(2).trimmed().toDouble(&isNumber) / 25.4 * line.design.dotsPerInch;
    else
        side = value.toInt(&isNumber);
    // The limits are tested on the rounded side, the same number that is stored below, so a length
    // that rounds to just within them is accepted. The test for a finite value comes first because
    // "infmm" also converts.
    if (!isNumber || !std::isfinite(side) || qRound(side) < CommandLine::kMinSealSide ||
        qRound(side) > CommandLine::kMaxSealSide) {
        *error = QStringLiteral("--seal-side takes %1 to %2 pixels, or millimetres as in 20mm, "
                                "not '%3'")
                     .arg(CommandLine::kMinSealSide)
                     .arg(CommandLine::kMaxSealSide)
                     .arg(value);
        return false;
    }
    line.sealSide = qRound(side);
    return true;
}

// The document, page, place and width of --sign-pdf; false with error set on a bad one.
bool ReadSigning(const QCommandLineParser& parser, CommandLine& line, QString* error)
{
    // This runs in every mode. Outside --sign-pdf its options have been refused by Unfitting, so
    // the values read are empty or defaults and no error can come from here.
    line.signPdf = parser.value(QStringLiteral("sign-pdf"));
    line.force = parser.isSet(QStringLiteral("force"));
    if (parser.isSet(QStringLiteral("page"))) {
        const QString value = parser.value(QStringLiteral("page"));
        bool isNumber = false;
        line.place.page = value.trimmed().toInt(&isNumber);
        // A failed conversion leaves 0 in the page. Whether the document has that many pages
        // cannot be known here, as it has not been opened.
        if (!isNumber || line.place.page < 1) {
            *error = QStringLiteral("--page takes a page number from 1, not '%1'").arg(value);
            return false;
        }
    }
    if (parser.isSet(QStringLiteral("at"))) {
        const QString value = parser.value(QStringLiteral("at"));
        if (!ReadPlace(value, line.place)) {
            *error = QStringLiteral("--at takes X,Y in millimetres or one of %1, not '%2'")
                         .arg(CornerNames().join(QStringLiteral(", ")), value);
            return false;
        }
    } else {
        // The default corner is set here and not taken from the placement itself. It must agree
        // with the last entry of CornerNames, which the help shows as the default.
        line.place.corner = PdfPlacer::Placement::Corner::RightBottom;
    }
    if (parser.isSet(QStringLiteral("width"))) {
        const QString value = parser.value(QStringLiteral("width"));
        bool isNumber = false;
        line.place.width = value.trimmed().toDouble(&isNumber);
        // The finite test is not covered by the one beside it: "nan" converts, and comparing it
        // with 0 is false, so it would otherwise pass as a width.
        if (!isNumber || !std::isfinite(line.place.width) || line.place.width <= 0) {
            *error =
                QStringLiteral("--width takes a width in millimetres above 0, not '%1'").arg(value);
            return false;
        }
    }
    return true;
}

// Reads the values the mode takes; false with error set on a bad one.
bool ReadValues(const QCommandLineParser& parser, const QStringList& styleNames, CommandLine& line,
                QString* error)
{
    // Values are read whatever the mode, which works because Parse has already refused the options
    // that do not fit. An option that was not given reads as an empty string or false.
    line.output = parser.value(QStringLiteral("output"));
    line.batchFile = parser.value(QStringLiteral("batch"));
    line.urlKeyFile = parser.value(QStringLiteral("sign-url"));
    line.outputDir = parser.value(QStringLiteral("output-dir"));
    line.overwrite = parser.isSet(QStringLiteral("overwrite"));
    line.skipExisting = parser.isSet(QStringLiteral("skip-existing"));
    line.strict = parser.isSet(QStringLiteral("strict"));
    line.download = parser.isSet(QStringLiteral("download"));
    line.sealOnly = parser.isSet(QStringLiteral("seal-only"));
    // The order matters: ReadSealSide needs the resolution that ReadDesign stores and the sealOnly
    // flag set above. The first one to fail ends the chain, so its message is not overwritten.
    if (!ReadDesign(parser, styleNames, line, error) || !ReadSigning(parser, line, error) ||
        !ReadSealSide(parser, line, error))
        return false;
    if (parser.isSet(QStringLiteral("format"))) {
        const QString value = parser.value(QStringLiteral("format"));
        // Lowered before the lookup, so "PNG" is found as "png". The message below quotes the
        // value as it was typed.
        line.format = value.trimmed().toLower();
        if (!Formats().contains(line.format)) {
            *error = QStringLiteral("no format '%1'; the formats are: %2")
                         .arg(value, Formats().join(QStringLiteral(", ")));
            return false;
        }
    }
    return true;
}

// A single picture's format is its extension's unless the path leaves it open.
QString FormatOverruled(const CommandLine& line)
{
    // Asks the same resolver that knows folders, devices and standard output where the picture
    // would go. If it answers with the format asked for, the path either left the choice open or
    // agrees; "--output a.svg --format png" gets svg back and is refused.
    const ExportDestination destination =
        ExportDestination::Resolve(line.output, line.design.text, line.format);
    if (destination.extension == line.format)
        return {};
    return QStringLiteral("--format %1 does not fit --output %2, which is written as %3; --format "
                          "decides only for a batch, -, a folder, a device or a pipe")
        .arg(line.format, line.output, destination.extension);
}

// Checks what a mode cannot do without, after the values are read. An option left out and one
// given as an empty string get different messages, since the latter often comes from an unset
// variable in a script.
QString Required(const CommandLine& line, const QCommandLineParser& parser)
{
    if (line.mode == CommandLine::Mode::Render && !parser.isSet(QStringLiteral("output")))
        return QStringLiteral("--output PATH is missing");
    if (line.mode == CommandLine::Mode::Render && line.output.isEmpty())
        return QStringLiteral("--output needs a file name, a folder or -");
    if (line.mode == CommandLine::Mode::SignPdf && line.signPdf.isEmpty())
        return QStringLiteral("--sign-pdf needs the name of a PDF file");
    // --output is optional when signing, so it is faulted just when it was given and is empty.
    if (line.mode == CommandLine::Mode::SignPdf && parser.isSet(QStringLiteral("output")) &&
        line.output.isEmpty())
        return QStringLiteral("--output needs a file name, a folder or -");
    if (line.mode == CommandLine::Mode::Batch && !parser.isSet(QStringLiteral("output-dir")))
        return QStringLiteral("--batch needs --output-dir DIR");
    if (line.mode == CommandLine::Mode::Batch && line.outputDir.isEmpty())
        return QStringLiteral("--output-dir is empty: it needs the name of a folder");
    return {};
}

// Qt keeps the last of an option given twice, so "--output a.png --output
// b.png" would silently drop a.png: a second one is refused as extra input.
QString Repeated(const QCommandLineParser& parser)
{
    // optionNames lists an option once for each time it was given, so a name met again is a
    // repeat. Switches are held to this too, even though a second one would change nothing.
    QStringList seen;
    for (const QString& name : parser.optionNames()) {
        if (seen.contains(name))
            return QStringLiteral("--%1 is given more than once").arg(name);
        seen << name;
    }
    return {};
}

} // namespace

// The order is part of the interface: the help numbers these names from 0 and marks the default by
// using the design's size preset as an index.
const QStringList& CommandLine::SizeNames()
{
    return DesignChoices::SizeNames();
}

// Takes the arguments without the program's name. On success the line is complete; otherwise
// nothing is returned and error says why. The error pointer must not be null. The checks go from
// the form of the line to its meaning, so the later ones can count on options being known and
// given once.
std::optional<CommandLine> CommandLine::Parse(const QStringList& arguments,
                                              const QStringList& styleNames, QString* error)
{
    QCommandLineParser parser;
    Configure(parser);
    // Qt skips the first entry as the program's name, so one is put in front; without it the first
    // real argument would be lost. parse, unlike process, leaves errors and help to the caller
    // instead of ending the program.
    const bool parsed = parser.parse(QStringList(QStringLiteral("velqua-sign")) + arguments);
    CommandLine line;
    // Help is given whatever else is wrong with the line.
    if (parser.isSet(QStringLiteral("help"))) {
        line.mode = Mode::Help;
        return line;
    }
    *error = MissingValue(arguments);
    // Comes before the parse result is looked at, because Qt parses "--text --output" without
    // complaint. "--text --help" ends here too: Qt took --help as the text, so the test for help
    // above did not see it.
    if (!error->isEmpty())
        return std::nullopt;
    if (!parsed) {
        *error = ParseError(parser, arguments);
        return std::nullopt;
    }
    // Names and paths are all given through options, so a stray word is refused. A common cause is
    // a name with a space that was not quoted: "--text Ann Lee" leaves "Lee" over.
    if (!parser.positionalArguments().isEmpty()) {
        *error =
            QStringLiteral("unexpected argument '%1'").arg(parser.positionalArguments().first());
        return std::nullopt;
    }
    *error = Repeated(parser);
    if (!error->isEmpty())
        return std::nullopt;
    // Answered before a mode is chosen, so --version wins over options that would not fit
    // together. Unlike help, it still needs a line free of unknown, repeated or incomplete
    // options.
    if (parser.isSet(QStringLiteral("version"))) {
        line.mode = Mode::Version;
        return line;
    }
    // ChooseMode has set the error whenever it returns nothing.
    const std::optional<ModeRule> rule = ChooseMode(parser, error);
    if (!rule)
        return std::nullopt;
    line.mode = rule->mode;
    *error = Unfitting(parser, *rule);
    // From here an empty error stands for "all well so far". ReadValues fills it when it fails,
    // and Required then does not run, so the first message is the one reported.
    if (error->isEmpty() && ReadValues(parser, styleNames, line, error))
        *error = Required(line, parser);
    // The test for --format being given is needed because line.format otherwise holds the default,
    // which would be held against a path with another extension.
    if (error->isEmpty() && line.mode == Mode::Render && parser.isSet(QStringLiteral("format")))
        *error = FormatOverruled(line);
    if (!error->isEmpty())
        return std::nullopt;
    return line;
}

// Puts together three parts: a synopsis written out below, the description and option list that Qt
// lays out, and the exit statuses. A new option reaches the list by itself, but the synopsis and
// the description have to be edited by hand.
QString CommandLine::Usage()
{
    QCommandLineParser parser;
    Configure(parser);
    // The names and formats are the ones the line is read with.
    const QString description = QString::fromUtf8(
        "S is a style index or name, C a colour-style index or name, INK the name's\n"
        "colour (the stamp keeps its own), Z a size:\n"
        "%1 or %2. Names are matched after trimming spaces,\n"
        "sizes and formats in any case. SVG and PDF are drawn as vectors. A PATH\n"
        "whose extension is not %3 is written as PNG\n"
        "with .png appended. A PATH that is a folder, or ends in /, gets the\n"
        "proposed file name inside it; - is standard output; a device or pipe is\n"
        "written as it is. Those three take --format (PNG when it is not given).\n"
        "\n"
        "PRINT: --dpi N is the print resolution the file records (GIF records none);\n"
        "--trim cuts the picture to what is drawn and a margin. --stamp name presses a\n"
        "red seal cut from the name at the end of its last line (a Latin name gives its\n"
        "initials, in a round seal); --seal-cut baiwen cuts its strokes white out of\n"
        "red; --seal-only writes that seal alone. --no-stamp is --stamp none.\n"
        "\n"
        "A batch FILE holds one name a line (- reads standard input). Each name gets a\n"
        "file of its own: a file name already taken gets a number, as in %4 (2).png;\n"
        "with --overwrite, files already in DIR are replaced instead. A missing DIR is\n"
        "created. Stopped (SIGINT, SIGTERM, SIGHUP), a batch finishes the pictures\n"
        "being written, prints its summary and exits with 128 + the signal's number;\n"
        "--skip-existing then passes over the names whose pictures are there whole.\n"
        "\n"
        "Characters the style's font lacks are left blank and named on standard error.\n"
        "--fill-missing draws them in the %5 face instead. A name too long to fit\n"
        "whole even at the least size ends with the last line that fits, and the rest\n"
        "is named too. --strict writes nothing for such a name: exit status %6, or in\n"
        "a batch the name counts as failed.\n"
        "\n"
        "An ink whose contrast with the colour style's ground is under %7:1, or a red\n"
        "like the name seal's beside it, is named on standard error too; with\n"
        "--strict nothing is written, a batch included: exit status %6.");
    // All seven values go into a single arg call, which fills the places in one pass; chained
    // calls could take a percent sign inside an inserted value for another place. Their order must
    // follow %1 to %7 in the text.
    parser.setApplicationDescription(
        description.arg(CommandLine::SizeNames().join(QStringLiteral(", ")),
                        Numbers(CommandLine::SizeNames().size()), Alternatives(Formats(), -1),
                        ProposedFileName(QStringLiteral("a")), CSignatureDesign::FillStyleName(),
                        QString::number(kExitNotWhole), QString::number(InkContrast::kLeastRatio)));
    // Qt's first line names only [options]; the synopsis shows what goes with what.
    const QString generated = parser.helpText();
    // Qt's text is cut at its first line break, and the break itself is kept. As the synopsis ends
    // with one too, a blank line separates it from the description.
    return QStringLiteral(
               "Usage:\n"
               "  velqua-sign [--design QUERY] [--text TEXT] [--style S] [--color C] [--ink INK]\n"
               "              [--size Z] [--format F] [--fill-missing] [--strict] [PRINT]\n"
               "              --output PATH\n"
               "  velqua-sign --batch FILE --output-dir DIR [--design QUERY] [--style S]\n"
               "              [--color C] [--ink INK]\n"
               "              [--size Z] [--format F] [--overwrite] [--skip-existing]\n"
               "              [--fill-missing] [--strict] [PRINT]\n"
               "  velqua-sign --sign-url KEYFILE [--text TEXT] [--style S] [--color C] [--ink "
               "INK]\n"
               "              [--size Z] [--format F] [--fill-missing] [--strict] [PRINT] "
               "[--download]\n"
               "  velqua-sign --sign-pdf FILE [--page N] [--at X,Y] [--width W] [--force]\n"
               "              [--text TEXT] [--style S] [--color C] [--ink INK] [--size Z]\n"
               "              [--fill-missing] [--strict] [--no-stamp] [--output PATH]\n"
               "  velqua-sign --list-styles [--text TEXT] | --list-colors | --list-sizes\n"
               "  velqua-sign --help | --version\n") +
           generated.mid(generated.indexOf(QLatin1Char('\n'))) + ExitStatus::Usage();
}
