// SPDX-License-Identifier: GPL-3.0-or-later
#include "ServerOptions.h"

#include <QCommandLineParser>
#include <QRegularExpression>

#include <functional>
#include <thread>

namespace {

// Turns command-line arguments and environment variables into a ServerOptions, driven by one
// table. Each Setting joins an option's name, variable and help text to a function that checks a
// value and stores it. Configure registers the rows of Settings() for both Parse and Usage, so the
// help lists the same options that are accepted. Parse then walks the table again, prefers an
// option to its variable, and stops at the first value that is refused.
struct Setting {
    const char* name;
    // The placeholder in the help; because it is not empty, the parser expects a value after the
    // option.
    const char* valueName;
    // Read only when the option is absent from the command line.
    const char* variable;
    // Ends the error message for a refused value as well as the help line, so it should state the
    // range that read accepts.
    const char* description;
    //! Reads a value into the options; false when it is not one the setting takes.
    std::function<bool(ServerOptions&, const QString&)> read;
    //! Given as often as wanted (its variable holds the values apart by spaces).
    bool repeatable = false;
};

// A whole number from low to high.
std::function<bool(ServerOptions&, const QString&)> Whole(int ServerOptions::*field, int low,
                                                          int high)
{
    // Captured by value, since the function lives on in the static table after this call has
    // returned.
    return [=](ServerOptions& options, const QString& value) {
        bool isNumber = false;
        // Text that is no whole number or overflows an int clears isNumber: " 8 " gives 8, while
        // "8.5" and "99999999999" are refused.
        const int number = value.trimmed().toInt(&isNumber);
        if (!isNumber || number < low || number > high)
            return false;
        options.*field = number;
        return true;
    };
}

// Seconds, up to an hour; zero only when the setting can be off.
std::function<bool(ServerOptions&, const QString&)> Duration(double ServerOptions::*field,
                                                             bool zeroTaken = false)
{
    return [=](ServerOptions& options, const QString& value) {
        bool isNumber = false;
        const double seconds = value.trimmed().toDouble(&isNumber);
        // The test asks for what is accepted and negates it, so a NaN, for which every comparison
        // is false, is refused too. 0.5 and 3600 pass, 3600.5 does not.
        if (!isNumber || !(seconds > 0 || (zeroTaken && seconds == 0)) || seconds > 3600)
            return false;
        options.*field = seconds;
        return true;
    };
}

// ADDRESS:PORT, an IPv6 address in brackets.
bool ReadAddress(const QString& value, QString* host, int* port)
{
    // The last colon is the one before the port: "[::1]:8080" splits into "[::1]" and "8080".
    const qsizetype colon = value.lastIndexOf(QLatin1Char(':'));
    // Covers both no colon at all (-1) and nothing in front of it (0).
    if (colon <= 0)
        return false;
    QString hostName = value.left(colon);
    // The brackets only set the address apart from the port, so the host is kept without them. A
    // bare "::1:8080" is refused, since its last group could be either a port or part of the
    // address.
    if (hostName.startsWith(QLatin1Char('[')) && hostName.endsWith(QLatin1Char(']')))
        hostName = hostName.mid(1, hostName.size() - 2);
    else if (hostName.contains(QLatin1Char(':')))
        return false;
    bool isNumber = false;
    const int number = value.mid(colon + 1).toInt(&isNumber);
    // "[]:80" gets this far with an empty host. Whether the host is a numeric address is not
    // checked here, and the outputs are written only once everything has passed.
    if (hostName.isEmpty() || !isNumber || number < 0 || number > 65535)
        return false;
    *host = hostName;
    *port = number;
    return true;
}

// An origin as a browser sends it: scheme, host and port, nothing after.
bool ReadOrigin(ServerOptions& options, const QString& value)
{
    static const QRegularExpression origin(QStringLiteral(
        R"(^(\*|https?://[A-Za-z0-9.-]+(:[0-9]{1,5})?|https?://\[[0-9A-Fa-f:.]+\](:[0-9]{1,5})?)$)"));
    if (!origin.match(value).hasMatch())
        return false;
    // Appends rather than replaces, which is what makes the setting repeatable.
    options.allowedOrigins << value;
    return true;
}

// The table is built on first use and shared from then on. Its order is the order of the options
// in the help and the order in which Parse checks them, so with two bad values the earlier row is
// the one reported.
const QList<Setting>& Settings()
{
    static const QList<Setting> settings = {
        {"listen", "ADDR:PORT", "VELQUA_LISTEN",
         "The address and port to listen on (default 127.0.0.1:8080; port 0 picks a free one).",
         [](ServerOptions& options, const QString& value) {
             return ReadAddress(value, &options.host, &options.port);
         }},
        {"workers", "N", "VELQUA_WORKERS",
         "Pictures drawn at once, 1 to 256 (default: one per processor).",
         Whole(&ServerOptions::workers, 1, 256)},
        {"queue", "N", "VELQUA_QUEUE",
         "Requests that may wait for a worker, 0 to 100000 (default 16); past them, 503.",
         Whole(&ServerOptions::queue, 0, 100000)},
        {"cache-mb", "N", "VELQUA_CACHE_MB",
         "Megabytes of encoded pictures kept in memory, 0 to 65536 (default 64).",
         Whole(&ServerOptions::cacheMb, 0, 65536)},
        {"max-text", "N", "VELQUA_MAX_TEXT",
         "The most characters a name may have, 1 to 10000 (default 100).",
         Whole(&ServerOptions::maxText, 1, 10000)},
        {"drain-delay", "SECONDS", "VELQUA_DRAIN_DELAY",
         "After SIGTERM or SIGINT, how long /readyz answers 503 while new requests are still "
         "taken, so that load balancers stop sending first (default 0).",
         Duration(&ServerOptions::drainDelaySeconds, true)},
        {"grace", "SECONDS", "VELQUA_GRACE",
         "How long requests in flight may take to finish once the listening socket is closed "
         "(default 10).",
         Duration(&ServerOptions::graceSeconds)},
        {"deadline", "SECONDS", "VELQUA_DEADLINE",
         "How long a picture may take, waiting included, before the answer is 503 (default 10).",
         Duration(&ServerOptions::deadlineSeconds)},
        {"idle-timeout", "SECONDS", "VELQUA_IDLE_TIMEOUT",
         "How long a connection may stay silent before it is closed, 1 to 3600 (default 10).",
         Whole(&ServerOptions::idleSeconds, 1, 3600)},
        {"head-deadline", "SECONDS", "VELQUA_HEAD_DEADLINE",
         "How long a client may take from the first byte of a request's head to its last, "
         "whatever it trickles, before the connection is closed (default 10).",
         Duration(&ServerOptions::headDeadlineSeconds)},
        {"connections-per-client", "N", "VELQUA_CONNECTIONS_PER_CLIENT",
         "Connections one client address may hold at once, 0 to 65535; 0, the default, sets no "
         "limit (behind a balancer every client has its address).",
         Whole(&ServerOptions::connectionsPerClient, 0, 65535)},
        {"allow-origin", "ORIGIN", "VELQUA_ALLOW_ORIGIN",
         "Let pages of ORIGIN (https://example.com, or * for any) read the API's answers; "
         "repeat it for each origin (the variable takes them apart by spaces). Off by default.",
         ReadOrigin, true},
        {"metrics-listen", "ADDR:PORT", "VELQUA_METRICS_LISTEN",
         "Serve /metrics on this address and port alone, not with the rest (default: with the "
         "rest).",
         [](ServerOptions& options, const QString& value) {
             // metricsHost stays empty unless this succeeds, and an empty host means the metrics
             // are served with the rest.
             return ReadAddress(value, &options.metricsHost, &options.metricsPort);
         }},
        {"url-key-file", "FILE", "VELQUA_URL_KEY_FILE",
         "Draw only links signed with the key in FILE, at least 32 bytes (velqua-sign signs "
         "them).",
         [](ServerOptions& options, const QString& value) {
             // Only the path is kept; the file is not opened here, so a missing one does not make
             // Parse fail.
             options.urlKeyFile = value;
             return !value.isEmpty();
         }},
    };
    return settings;
}

void Configure(QCommandLineParser& parser)
{
    parser.addOption(
        {{QStringLiteral("h"), QStringLiteral("help")}, QStringLiteral("Print this help.")});
    parser.addOption({QStringLiteral("version"), QStringLiteral("Print the version.")});
    for (const Setting& setting : Settings()) {
        parser.addOption({QString::fromLatin1(setting.name),
                          QStringLiteral("%1 [%2]").arg(QString::fromUtf8(setting.description),
                                                        QLatin1String(setting.variable)),
                          QString::fromLatin1(setting.valueName)});
    }
}

} // namespace

std::optional<ServerOptions> ServerOptions::Parse(const QStringList& arguments,
                                                  const QProcessEnvironment& environment,
                                                  QString* error)
{
    QCommandLineParser parser;
    Configure(parser);
    ServerOptions options;
    // QCommandLineParser takes the first string for the program's name and skips it; without this
    // one the first real argument would be lost.
    if (!parser.parse(QStringList(QStringLiteral("velqua-server")) + arguments)) {
        *error = parser.errorText();
        return std::nullopt;
    }
    // Help and version return before any setting is read, so they work even when a variable holds
    // a bad value.
    if (parser.isSet(QStringLiteral("help"))) {
        options.mode = Mode::Help;
        return options;
    }
    if (parser.isSet(QStringLiteral("version"))) {
        options.mode = Mode::Version;
        return options;
    }
    if (!parser.positionalArguments().isEmpty()) {
        *error =
            QStringLiteral("unexpected argument '%1'").arg(parser.positionalArguments().first());
        return std::nullopt;
    }
    for (const Setting& setting : Settings()) {
        const QString name = QString::fromLatin1(setting.name);
        const QString variable = QString::fromLatin1(setting.variable);
        const bool given = parser.isSet(name);
        // With neither given, the field keeps its default. A variable that is set but empty still
        // counts as given, so an empty VELQUA_QUEUE is an error rather than the default.
        if (!given && !environment.contains(variable))
            continue;
        // An option given twice without being repeatable yields its last value: "--queue 4 --queue
        // 8" reads 8. For a repeatable one, the command line replaces the variable's list and does
        // not add to it.
        const QStringList values =
            !setting.repeatable
                ? QStringList{given ? parser.value(name) : environment.value(variable)}
            : given ? parser.values(name)
                    : environment.value(variable).split(QLatin1Char(' '), Qt::SkipEmptyParts);
        for (const QString& value : values) {
            if (!setting.read(options, value)) {
                *error = QStringLiteral("%1 does not take '%2': %3")
                             .arg(given ? QStringLiteral("--") + name : variable, value,
                                  QString::fromUtf8(setting.description));
                return std::nullopt;
            }
        }
    }
    // Whole refuses 0 for workers, so 0 here means nothing was given. hardware_concurrency may
    // return 0 when it cannot tell, which becomes 1; the upper bound matches the setting's own.
    if (options.workers == 0)
        options.workers = int(qBound(1U, std::thread::hardware_concurrency(), 256U));
    return options;
}

QString ServerOptions::Usage()
{
    QCommandLineParser parser;
    Configure(parser);
    parser.setApplicationDescription(QStringLiteral(
        "Serves signature pictures over HTTP: GET /v1/signature.png?text=NAME and the\n"
        "same for jpg, gif, bmp, svg and pdf, with the values velqua-sign takes;\n"
        "GET /v1/seal.png?text=NAME&side=N, the name seal alone, likewise;\n"
        "GET /v1/catalogue (or /v1/styles), /healthz, /readyz and /metrics. Each option\n"
        "can also be set by the environment variable in brackets; an option given wins."));
    const QString generated = parser.helpText();
    // Everything before the first newline is the parser's own usage line, which the fixed one
    // replaces.
    return QStringLiteral("Usage: velqua-server [OPTION]...\n") +
           generated.mid(generated.indexOf(QLatin1Char('\n')));
}
