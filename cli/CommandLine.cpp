// SPDX-License-Identifier: GPL-3.0-or-later
#include "CommandLine.h"

#include "ColorStyle.h"
#include "ExportFormat.h"
#include "PrintResolution.h"
#include "SizePreset.h"

namespace {

const QStringList& SizeNames()
{
    static const QStringList names = {QStringLiteral("small"), QStringLiteral("medium"),
                                      QStringLiteral("large")};
    return names;
}

QStringList ColorNames()
{
    QStringList names;
    for (int i = 0; i < kColorStyleCount; ++i)
        names << ColorStyleName(i);
    return names;
}

QString Listed(const QStringList& names)
{
    QStringList items;
    for (qsizetype i = 0; i < names.size(); ++i)
        items << QStringLiteral("%1 (%2)").arg(i).arg(names[i]);
    return items.join(QStringLiteral(", "));
}

// A choice given as its index or its name.
std::optional<int> Choose(const QString& value, const QStringList& names)
{
    bool isNumber = false;
    const int index = value.toInt(&isNumber);
    if (isNumber)
        return index >= 0 && index < names.size() ? std::optional<int>(index) : std::nullopt;
    const qsizetype found = names.indexOf(value);
    return found >= 0 ? std::optional<int>(int(found)) : std::nullopt;
}

QStringList FormatNames()
{
    QStringList names;
    for (const ExportFormat& format : ExportFormats())
        names << QString::fromLatin1(format.extension);
    return names;
}

} // namespace

std::optional<CommandLine> CommandLine::Parse(const QStringList& arguments,
                                              const QStringList& styleNames, QString* error)
{
    CommandLine line;
    bool outputGiven = false;
    for (qsizetype i = 0; i < arguments.size(); ++i) {
        const QString& option = arguments[i];
        if (option == QLatin1String("--help") || option == QLatin1String("-h")) {
            line.mode = Mode::Help;
            return line;
        }
        if (option == QLatin1String("--list-styles")) {
            line.mode = Mode::ListStyles;
            continue;
        }
        if (option == QLatin1String("--overwrite")) {
            line.overwrite = true;
            continue;
        }
        if (option == QLatin1String("--fill-missing") || option == QLatin1String("--strict")) {
            (option == QLatin1String("--strict") ? line.strict : line.fillMissing) = true;
            continue;
        }
        if (option == QLatin1String("--trim")) {
            line.trim = true;
            continue;
        }
        if (option == QLatin1String("--no-stamp")) {
            line.stamp = false;
            continue;
        }
        static const QStringList withValue = {
            QStringLiteral("--text"),       QStringLiteral("--style"),  QStringLiteral("--color"),
            QStringLiteral("--size"),       QStringLiteral("--output"), QStringLiteral("--batch"),
            QStringLiteral("--output-dir"), QStringLiteral("--format"), QStringLiteral("--dpi")};
        if (!withValue.contains(option)) {
            *error = QStringLiteral("unknown option '%1'").arg(option);
            return std::nullopt;
        }
        if (i + 1 >= arguments.size()) {
            *error = QStringLiteral("%1 needs a value").arg(option);
            return std::nullopt;
        }
        const QString& value = arguments[++i];
        if (option == QLatin1String("--text")) {
            line.text = value;
        } else if (option == QLatin1String("--style")) {
            const auto style = Choose(value, styleNames);
            if (!style) {
                *error = QStringLiteral("no style '%1'; the styles are: %2").arg(value, Listed(styleNames));
                return std::nullopt;
            }
            line.style = *style;
        } else if (option == QLatin1String("--color")) {
            const auto color = Choose(value, ColorNames());
            if (!color) {
                *error = QStringLiteral("no colour style '%1'; the colour styles are: %2")
                             .arg(value, Listed(ColorNames()));
                return std::nullopt;
            }
            line.colorStyle = *color;
        } else if (option == QLatin1String("--size")) {
            const auto size = Choose(value, SizeNames());
            if (!size) {
                *error = QStringLiteral("no size '%1'; the sizes are: %2").arg(value, Listed(SizeNames()));
                return std::nullopt;
            }
            line.sizePreset = *size;
        } else if (option == QLatin1String("--output")) {
            if (value.isEmpty()) {
                *error = QStringLiteral("--output needs a file name, a folder or -");
                return std::nullopt;
            }
            line.output = value;
            outputGiven = true;
        } else if (option == QLatin1String("--batch")) {
            line.batchFile = value;
            line.mode = line.mode == Mode::ListStyles ? line.mode : Mode::Batch;
        } else if (option == QLatin1String("--output-dir")) {
            line.outputDir = value;
        } else if (option == QLatin1String("--format")) {
            if (!FormatNames().contains(value)) {
                *error = QStringLiteral("no format '%1'; the formats are: %2")
                             .arg(value, FormatNames().join(QStringLiteral(", ")));
                return std::nullopt;
            }
            line.format = value;
        } else if (option == QLatin1String("--dpi")) {
            bool isNumber = false;
            const int dpi = value.toInt(&isNumber);
            if (!isNumber || dpi < kMinDotsPerInch || dpi > kMaxDotsPerInch) {
                *error = QStringLiteral("--dpi takes a whole number from %1 to %2, not '%3'")
                             .arg(kMinDotsPerInch)
                             .arg(kMaxDotsPerInch)
                             .arg(value);
                return std::nullopt;
            }
            line.dotsPerInch = dpi;
        }
    }
    if (line.mode == Mode::Render && !outputGiven) {
        *error = QStringLiteral("--output PATH is missing");
        return std::nullopt;
    }
    if (line.mode == Mode::Batch && line.outputDir.isEmpty()) {
        *error = QStringLiteral("--batch needs --output-dir DIR");
        return std::nullopt;
    }
    return line;
}

QString CommandLine::Usage()
{
    return QStringLiteral(
        "Usage:\n"
        "  velqua-sign [--text TEXT] [--style S] [--color C] [--size Z] [PRINT] --output PATH\n"
        "              [--fill-missing] [--strict]\n"
        "  velqua-sign --list-styles [--text TEXT]\n"
        "  velqua-sign --batch FILE --output-dir DIR [--style S] [--color C] [--size Z]\n"
        "              [--format png|jpg|gif|bmp|svg|pdf] [--overwrite] [--fill-missing]\n"
        "              [--strict] [PRINT]\n"
        "\n"
        "PRINT: --dpi N (72 to 2400, default 96) is the print resolution the file\n"
        "records; --trim cuts the picture to what is drawn and a margin; --no-stamp\n"
        "leaves the maker's stamp out.\n"
        "\n"
        "S is a style index or name, C a colour-style index or name, Z small, medium,\n"
        "large or 0, 1, 2. The text defaults to 艺术签名. SVG and PDF are drawn as\n"
        "vectors. A PATH whose extension is not png, jpg, gif, bmp, svg or pdf is\n"
        "written as PNG with .png appended. A PATH that is a\n"
        "folder, or ends in /, gets the proposed file name inside it; - is standard\n"
        "output; a device or pipe is written as it is. Those three take --format (PNG\n"
        "when it is not given).\n"
        "\n"
        "A batch FILE holds one name a line (- reads standard input). Each name gets a\n"
        "file of its own: a file name already taken gets a number, as in 签名设计_a (2).png;\n"
        "with --overwrite, files already in DIR are replaced instead. A missing DIR is\n"
        "created.\n"
        "\n"
        "Characters the style's font lacks are left blank and named on standard error.\n"
        "--fill-missing draws them in the 行书签 face instead. --strict writes nothing\n"
        "for such a name: exit status 3, or in a batch the name counts as failed.\n"
        "--list-styles --text TEXT names what each style lacks of TEXT.\n");
}
