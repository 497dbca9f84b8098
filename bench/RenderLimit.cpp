// SPDX-License-Identifier: GPL-3.0-or-later
// velqua-render-limit THREADS SECONDS: the service's own limit, without HTTP.
// THREADS threads, each with a design of its own as a worker of velqua-server
// has, judge the text's characters, render a medium transparent picture and
// encode it as PNG into memory, again and again for SECONDS; prints the
// pictures made per second.
#include "CSignatureDesign.h"
#include "CoverageReport.h"
#include "Imaging.h"

#include <QBuffer>
#include <QGuiApplication>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <memory>
#include <thread>
#include <vector>

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    const int threads = argc > 1 ? std::atoi(argv[1]) : 2;
    const double seconds = argc > 2 ? std::atof(argv[2]) : 10;
    int qtArgumentCount = 1;
    QGuiApplication app(qtArgumentCount, argv);
    const imaging::StartupToken token = imaging::Startup();
    {
        std::vector<std::unique_ptr<CSignatureDesign>> designs;
        for (int i = 0; i < threads; ++i) {
            designs.push_back(std::make_unique<CSignatureDesign>());
            DesignSettings settings;
            settings.style = 4;
            settings.colorStyle = Transparent;
            settings.sizePreset = Medium;
            settings.text = QStringLiteral("王玥");
            designs.back()->SetSettings(settings);
        }
        std::atomic<long> made{0};
        const auto end =
            std::chrono::steady_clock::now() + std::chrono::milliseconds(qint64(seconds * 1000));
        std::vector<std::thread> workers;
        for (auto& design : designs) {
            workers.emplace_back([&, d = design.get()] {
                while (std::chrono::steady_clock::now() < end) {
                    const CoverageReport coverage(*d, d->Settings().text, d->Settings().style,
                                                  false);
                    d->RenderSignature();
                    QBuffer buffer;
                    buffer.open(QIODevice::WriteOnly);
                    if (d->WriteSignature(buffer, QStringLiteral("png")) && coverage.IsComplete())
                        ++made;
                }
            });
        }
        for (std::thread& worker : workers)
            worker.join();
        std::printf("%.2f\n", double(made) / seconds);
    }
    imaging::Shutdown(token);
    return 0;
}
