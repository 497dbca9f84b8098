// SPDX-License-Identifier: GPL-3.0-or-later
#include "DesignParameters.h"

#include "DesignChoices.h"

#include <QCoreApplication>
#include <QSet>
#include <QUrl>

#include <algorithm>

namespace {

using Context = DesignParameters::Context;
using Label = DesignParameters::Label;
using Value = DesignParameters::Value;
using Row = DesignParameters::Row;
using Message = std::optional<QString>;

// The source is kept as it stands, untranslated, so the rows, which are built once and shared, do
// not depend on the language in force at that time.
Label Window(const char* source)
{
    return {QStringLiteral("CMainDialog"), QString::fromUtf8(source)};
}

// A choice by its index or one of names; the message names what is chosen ("colour style").
Message ReadChoice(int& field, const QString& value, const QStringList& names, const char* what,
                   Qt::CaseSensitivity sensitivity = Qt::CaseSensitive)
{
    const std::optional<int> chosen = DesignChoices::Choose(value, names, sensitivity);
    if (!chosen) {
        // The three texts go in through one arg call, which fills all the places in a single pass:
        // a "%1" inside value stays as typed. With "style" for what, the message begins "no style
        // '...'; the styles are:".
        return QStringLiteral("no %1 '%2'; the %1s are: %3")
            .arg(QLatin1String(what), value, DesignChoices::Listed(names));
    }
    // Written only once a choice is made, so a refused value leaves field as it was.
    field = *chosen;
    return std::nullopt;
}

// A choice of an enumeration by its index or its name, in any case.
template <typename Enum>
Message ReadEnum(Enum& field, const QString& value, const QStringList& names, const char* what)
{
    // ReadChoice writes to an int, which an enumeration cannot be bound to, hence the detour
    // through a local.
    int chosen = 0;
    const Message refused = ReadChoice(chosen, value, names, what, Qt::CaseInsensitive);
    // The index is taken as the enumerator's value, so names must list the enumerators in order,
    // starting with the one that equals 0.
    if (!refused)
        field = Enum(chosen);
    return refused;
}

// An index outside names is written as its number instead of reading past the list: with three
// names, 7 gives "7".
QString NameOf(int index, const QStringList& names)
{
    return index >= 0 && index < names.size() ? names[index] : QString::number(index);
}

// Keeps the order of names, so a value's position in the result is its index. label is called with
// that same index and must have an answer for each name.
QList<Value> Values(const QStringList& names, const QString& context,
                    const std::function<QString(int)>& label)
{
    QList<Value> values;
    for (int i = 0; i < names.size(); ++i)
        values.append({names[i], {context, label(i)}});
    return values;
}

// The two lambdas that use field capture the pointer to member by value. It belongs to no
// particular settings object, so the row outlives this call and works on whichever settings it is
// handed.
Row SwitchRow(const char* name, const char* label, const char* help, bool DesignSettings::*field)
{
    return {name,
            DesignParameters::Kind::Switch,
            Window(label),
            help,
            [](const Context&) {
                return QList<Value>{{QStringLiteral("0"), {}}, {QStringLiteral("1"), {}}};
            },
            [field](DesignSettings& settings, const QString& value, const Context&) -> Message {
                const std::optional<bool> on = DesignParameters::Switch(value);
                if (!on)
                    return QStringLiteral("'%1' is neither 1 nor 0").arg(value);
                settings.*field = *on;
                return std::nullopt;
            },
            [field](const DesignSettings& settings, const Context&) {
                // Writes 1 or 0 whichever spelling was read, so "true" comes back as "1".
                return QString::number(int(settings.*field));
            }};
}

// The index of the value value is an alias of.
std::optional<int> Aliased(const QString& value, const QList<Value>& values)
{
    for (int i = 0; i < values.size(); ++i) {
        // Outer spaces and case do not count: " TRUE " matches the alias "true". The first value
        // that has the alias wins.
        if (values[i].aliases.contains(value.trimmed(), Qt::CaseInsensitive))
            return i;
    }
    return std::nullopt;
}

QList<Value> StampValues()
{
    // The lambda below reads labels without a capture because it is static. One index serves both
    // lists, so the labels must follow the order of StampNames.
    static const char* const labels[] = {QT_TRANSLATE_NOOP("CMainDialog", "加盖印章(&M)"),
                                         QT_TRANSLATE_NOOP("CMainDialog", "姓名印章(&N)"),
                                         QT_TRANSLATE_NOOP("CMainDialog", "不盖印章(&O)")};
    QList<Value> values = Values(DesignChoices::StampNames(), QStringLiteral("CMainDialog"),
                                 [](int i) { return QString::fromUtf8(labels[i]); });
    // Before the name seal the stamp was a switch: 1 the maker's, 0 none.
    values[int(Stamp::Maker)].aliases = {QStringLiteral("1"), QStringLiteral("true")};
    // An enumerator is used as a position in values here too, which holds only while StampNames
    // lists the names in the order of the enumeration.
    values[int(Stamp::None)].aliases = {QStringLiteral("0"), QStringLiteral("false")};
    return values;
}

QList<Value> CompositionValues()
{
    // In the order of CompositionNames, whose index picks the label.
    static const char* const labels[] = {QT_TRANSLATE_NOOP("CMainDialog", "平排(&P)"),
                                         QT_TRANSLATE_NOOP("CMainDialog", "签名式(&D)"),
                                         QT_TRANSLATE_NOOP("CMainDialog", "连笔式(&F)")};
    return Values(DesignChoices::CompositionNames(), QStringLiteral("CMainDialog"),
                  [](int i) { return QString::fromUtf8(labels[i]); });
}

// The keys that InkColor::FromKey takes by name, for the message of a refused ink: the colour
// style's own first, then the named inks.
QStringList InkKeys()
{
    QStringList keys = {InkColor::StyleKey()};
    for (const InkColor::Named& named : InkColor::NamedInks())
        keys << QString::fromLatin1(named.key);
    return keys;
}

// The order of the rows is the order in which Canonical writes the parameters, so moving a row
// changes the canonical query. Within a row, read must accept what write gives, or a written
// design could not be read back. A row added here is picked up by Find, Read and Canonical without
// further changes.
QList<Row> MakeRows()
{
    using Kind = DesignParameters::Kind;
    return {
        {"text", Kind::Text, Window(QT_TRANSLATE_NOOP("CMainDialog", "输入姓名(&N)：")),
         "The name to draw; spaces alone are no name.",
         [](const Context&) { return QList<Value>(); },
         [](DesignSettings& settings, const QString& value, const Context& context) -> Message {
             // Only the test ignores outer spaces; the text is stored with them.
             if (value.trimmed().isEmpty())
                 return QStringLiteral("the text is empty");
             // Counted in code points, since a character outside the basic plane takes two QChars:
             // "𠮷" has a QString size of 2 but counts as one character against maxText.
             const qsizetype length = value.toUcs4().size();
             if (length > context.maxText) {
                 return QStringLiteral("the text has %1 characters; at most %2 are drawn")
                     .arg(length)
                     .arg(context.maxText);
             }
             settings.text = value;
             return std::nullopt;
         },
         [](const DesignSettings& settings, const Context&) { return settings.text; }},
        {"style", Kind::Choice, Window(QT_TRANSLATE_NOOP("CMainDialog", "签名样式(&Y)")),
         "The style, by name or index in the catalogue.",
         [](const Context& context) {
             // A style's name is also its label's source text. Capturing context by reference is
             // sound because Values calls the lambda before it returns.
             return Values(context.styleNames, QStringLiteral("CStyleListBox"),
                           [&](int i) { return context.styleNames[i]; });
         },
         [](DesignSettings& settings, const QString& value, const Context& context) {
             // ReadChoice's default applies, so the case of a style's name matters, unlike in the
             // size row and the enumerations. The message lists the styles of the context given,
             // not a fixed set.
             return ReadChoice(settings.style, value, context.styleNames, "style");
         },
         [](const DesignSettings& settings, const Context& context) {
             // With a shorter catalogue than the one the style was chosen from, the index may have
             // no name and is written as a number.
             return NameOf(settings.style, context.styleNames);
         }},
        {"composition", Kind::Choice, Window(QT_TRANSLATE_NOOP("CMainDialog", "构图")),
         "How the name is set: plain type, designed (spaced by its ink, the surname larger, "
         "rising) or flowing (designed, its characters running on).",
         [](const Context&) { return CompositionValues(); },
         [](DesignSettings& settings, const QString& value, const Context&) {
             return ReadEnum(settings.composition, value, DesignChoices::CompositionNames(),
                             "composition");
         },
         [](const DesignSettings& settings, const Context&) {
             // Indexed directly, without NameOf's range check: the setting must hold one of the
             // enumeration's own values.
             return DesignChoices::CompositionNames()[int(settings.composition)];
         }},
        {"color", Kind::Choice, Window(QT_TRANSLATE_NOOP("CMainDialog", "颜色风格(&C)")),
         "The colour style: the picture's ground and the text's own colour.",
         [](const Context&) {
             return Values(DesignChoices::ColorNames(), QStringLiteral("ColorStyle"),
                           [](int i) { return DesignChoices::ColorNames()[i]; });
         },
         [](DesignSettings& settings, const QString& value, const Context&) {
             return ReadChoice(settings.colorStyle, value, DesignChoices::ColorNames(),
                               "colour style");
         },
         [](const DesignSettings& settings, const Context&) {
             return NameOf(settings.colorStyle, DesignChoices::ColorNames());
         }},
        {"ink", Kind::Color, Window(QT_TRANSLATE_NOOP("CMainDialog", "墨色(&I)")),
         "The name's colour: the colour style's own, a named ink or #RRGGBB; the stamp keeps "
         "its own.",
         [](const Context&) {
             // A #RRGGBB colour cannot be listed, so these are only the values that have a name.
             QList<Value> values = {
                 {InkColor::StyleKey(), Window(QT_TRANSLATE_NOOP("CMainDialog", "风格本色(&S)"))}};
             for (const InkColor::Named& named : InkColor::NamedInks())
                 values.append({QString::fromLatin1(named.key),
                                {QStringLiteral("InkColor"), QString::fromUtf8(named.name)}});
             return values;
         },
         [](DesignSettings& settings, const QString& value, const Context&) -> Message {
             // FromKey compares keys exactly, so spaces and case are dealt with here: " Blue "
             // becomes "blue", and "#E34234" becomes "#e34234", whose colour is the one named
             // vermilion.
             const std::optional<InkColor> ink = InkColor::FromKey(value.trimmed().toLower());
             if (!ink) {
                 return QStringLiteral("no ink '%1'; the inks are: %2 or #RRGGBB")
                     .arg(value, InkKeys().join(QStringLiteral(", ")));
             }
             settings.ink = *ink;
             return std::nullopt;
         },
         [](const DesignSettings& settings, const Context&) { return settings.ink.Key(); }},
        {"size", Kind::Choice, Window(QT_TRANSLATE_NOOP("CMainDialog", "图片尺寸(&T)")),
         "The picture's size.",
         [](const Context&) {
             // The result of SizePresetRow is used without a null test, so each index of SizeNames
             // needs its row in the presets.
             return Values(DesignChoices::SizeNames(), QStringLiteral("SizePreset"),
                           [](int i) { return QString::fromUtf8(SizePresetRow(i)->menuText); });
         },
         [](DesignSettings& settings, const QString& value, const Context&) {
             return ReadChoice(settings.sizePreset, value, DesignChoices::SizeNames(), "size",
                               Qt::CaseInsensitive);
         },
         [](const DesignSettings& settings, const Context&) {
             return NameOf(settings.sizePreset, DesignChoices::SizeNames());
         }},
        {"dpi", Kind::Number, Window(QT_TRANSLATE_NOOP("CMainDialog", "打印分辨率")),
         "The print resolution the file records, in dots per inch.",
         [](const Context&) {
             QList<Value> values;
             // These are suggestions: reading goes through ChooseDotsPerInch and does not consult
             // this list.
             for (const int dpi : kPrintResolutions)
                 values.append({QString::number(dpi), {{}, QStringLiteral("%1 dpi").arg(dpi)}});
             return values;
         },
         [](DesignSettings& settings, const QString& value, const Context&) -> Message {
             const std::optional<int> dpi = DesignChoices::ChooseDotsPerInch(value);
             if (!dpi) {
                 // value goes in last. Each arg call scans the text so far, so a "%2" typed by the
                 // user would be filled in if a later call followed.
                 return QStringLiteral("dpi takes a whole number from %1 to %2, not '%3'")
                     .arg(kMinDotsPerInch)
                     .arg(kMaxDotsPerInch)
                     .arg(value);
             }
             settings.dotsPerInch = *dpi;
             return std::nullopt;
         },
         [](const DesignSettings& settings, const Context&) {
             return QString::number(settings.dotsPerInch);
         }},
        SwitchRow("trim", QT_TRANSLATE_NOOP("CMainDialog", "裁去空白(&R)"),
                  "Saved pictures keep only what is drawn and a margin.", &DesignSettings::trim),
        {"stamp", Kind::Choice, Window(QT_TRANSLATE_NOOP("CMainDialog", "印章")),
         "What is pressed beside the name: the maker's stamp, a seal cut from the name, or "
         "none.",
         [](const Context&) { return StampValues(); },
         [](DesignSettings& settings, const QString& value, const Context&) -> Message {
             // The aliases must be tried before the indexes, because "1" and "0" are both. "1"
             // means the maker's stamp here, while as an index it would pick the second value, the
             // name seal; "0" means none, not the first value. "2" is no alias and goes on to
             // ReadEnum.
             if (const std::optional<int> aliased = Aliased(value, StampValues())) {
                 settings.stamp = Stamp(*aliased);
                 return std::nullopt;
             }
             return ReadEnum(settings.stamp, value, DesignChoices::StampNames(), "stamp");
         },
         [](const DesignSettings& settings, const Context&) {
             return DesignChoices::StampNames()[int(settings.stamp)];
         }},
        {"seal_cut", Kind::Choice, Window(QT_TRANSLATE_NOOP("CMainDialog", "印章刻法")),
         "How a name seal is cut: red strokes (zhuwen) or white strokes in red (baiwen).",
         [](const Context&) {
             static const char* const labels[] = {QT_TRANSLATE_NOOP("CMainDialog", "朱文(&Z)"),
                                                  QT_TRANSLATE_NOOP("CMainDialog", "白文(&W)")};
             return Values(DesignChoices::SealCutNames(), QStringLiteral("CMainDialog"),
                           [](int i) { return QString::fromUtf8(labels[i]); });
         },
         [](DesignSettings& settings, const QString& value, const Context&) {
             // The last argument is wording for the message, so a refusal says "seal cut" although
             // the parameter is called seal_cut.
             return ReadEnum(settings.sealCut, value, DesignChoices::SealCutNames(), "seal cut");
         },
         [](const DesignSettings& settings, const Context&) {
             return DesignChoices::SealCutNames()[int(settings.sealCut)];
         }},
        SwitchRow("fill", QT_TRANSLATE_NOOP("CMainDialog", "缺字补全(&B)"),
                  "Characters the style lacks are drawn in the fill face.",
                  &DesignSettings::fillMissing),
    };
}

} // namespace

const QList<Row>& DesignParameters::Rows()
{
    // Built on the first call and never changed after that. Find hands out pointers into this
    // list, which therefore stay valid until the program ends.
    static const QList<Row> rows = MakeRows();
    return rows;
}

// Compares the name exactly, case and spaces included: "Style" finds no row.
const Row* DesignParameters::Find(const QString& name)
{
    const QList<Row>& rows = Rows();
    const auto found = std::find_if(rows.cbegin(), rows.cend(), [&](const Row& row) {
        return name == QLatin1String(row.name);
    });
    return found != rows.cend() ? &*found : nullptr;
}

// Works on a copy of start and stops at the first refusal, so the caller gets either the whole
// design or the reason, never settings read halfway. *rest is filled along the way and may hold
// parameters even when a later one is refused.
std::variant<DesignSettings, DesignParameters::Refusal>
DesignParameters::Read(const QList<QueryString::Parameter>& parameters, const Context& context,
                       const DesignSettings& start, const QStringList& others,
                       QList<QueryString::Parameter>* rest)
{
    DesignSettings settings = start;
    QSet<QString> seen;
    for (const QueryString::Parameter& parameter : parameters) {
        // A row goes before others: a name found in both is read as a choice and is not passed on
        // to rest.
        const Row* row = Find(parameter.name);
        if (!row && !others.contains(parameter.name))
            return Refusal{parameter.name, QStringLiteral("unknown parameter")};
        // Tested ahead of the value and for the names in others too, so a repeated name is refused
        // even when both values agree.
        if (seen.contains(parameter.name))
            return Refusal{parameter.name, QStringLiteral("the parameter is given more than once")};
        seen.insert(parameter.name);
        if (!row) {
            if (rest)
                rest->append(parameter);
            continue;
        }
        // A message means refusal; an empty optional means the row has written its value into
        // settings.
        if (const Message refused = row->read(settings, parameter.value, context))
            return Refusal{parameter.name, *refused};
    }
    return settings;
}

std::variant<DesignSettings, DesignParameters::Refusal>
DesignParameters::ReadQuery(const QString& queryOrAddress, const Context& context,
                            const DesignSettings& start)
{
    QString query = queryOrAddress.trimmed();
    // An address: what follows its '?', without a fragment.
    if (const qsizetype mark = query.indexOf(QLatin1Char('?')); mark >= 0)
        query = query.mid(mark + 1);
    else if (query.contains(QLatin1String("://")) || query.startsWith(QLatin1Char('/')))
        query.clear();
    // Bare queries are cut at '#' as well, so the '#' of an ink has to be percent-encoded:
    // "ink=#1F3FB4" shrinks to "ink=", while "ink=%231F3FB4" passes whole.
    query = query.section(QLatin1Char('#'), 0, 0);
    QueryString::Fault fault;
    const std::optional<QList<QueryString::Parameter>> parameters =
        QueryString::Parse(query.toUtf8(), &fault);
    // A query that cannot be parsed is reported in the same form as a refused value, so callers
    // handle a single kind of failure.
    if (!parameters)
        return Refusal{fault.parameter, fault.reason};
    // Without others, any name that has no row is refused.
    return Read(*parameters, context, start);
}

// Compares what the rows write, not the fields themselves, so two settings with the same written
// form give the same list. What equals the default is left out, so the list restores the design
// only when read over default settings; over another start, the omitted choices would keep that
// start's values.
QList<QueryString::Parameter> DesignParameters::Canonical(const DesignSettings& settings,
                                                          const Context& context)
{
    static const DesignSettings defaults;
    QList<QueryString::Parameter> parameters;
    for (const Row& row : Rows()) {
        const QString value = row.write(settings, context);
        // Both sides are written with the same context, so the default style is compared under the
        // name it has in this catalogue.
        if (value != row.write(defaults, context))
            parameters.append({QString::fromLatin1(row.name), value});
    }
    return parameters;
}

// A design that is all defaults gives an empty string.
QString DesignParameters::Write(const DesignSettings& settings, const Context& context)
{
    return Encode(Canonical(settings, context));
}

// toPercentEncoding leaves only ASCII letters, digits and "-._~" as they are, so a '&', '=' or '#'
// inside a value cannot pass for a separator: "#1f3fb4" becomes "%231f3fb4", and a space becomes
// "%20". The result is pure ASCII, which fromLatin1 converts without loss.
QString DesignParameters::Encode(const QList<QueryString::Parameter>& parameters)
{
    QStringList parts;
    for (const QueryString::Parameter& parameter : parameters) {
        parts << QString::fromLatin1(QUrl::toPercentEncoding(parameter.name) + '=' +
                                     QUrl::toPercentEncoding(parameter.value));
    }
    return parts.join(QLatin1Char('&'));
}

// The empty optional keeps a value that is no switch apart from one that is off: " True " is true,
// "0" is false, "yes" is neither.
std::optional<bool> DesignParameters::Switch(const QString& value)
{
    const QString given = value.trimmed().toLower();
    if (given == QLatin1String("1") || given == QLatin1String("true"))
        return true;
    if (given == QLatin1String("0") || given == QLatin1String("false"))
        return false;
    return std::nullopt;
}
