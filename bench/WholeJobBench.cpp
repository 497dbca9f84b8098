// SPDX-License-Identifier: GPL-3.0-or-later
// The whole command-line job, process start to file written, beside
// ImageMagick's convert doing the same job with the same font, size and
// point size. The two run in turn, so each pair sees the same machine; the
// figure to quote is the median of the pairwise ratios.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <fcntl.h>
#include <unistd.h>
#include <spawn.h>
#include <string>
#include <sys/wait.h>
#include <vector>

extern char** environ;

namespace {

const std::string kText = "艺术签名";

double SecondsToRun(const std::vector<std::string>& command)
{
    std::vector<char*> argv;
    for (const std::string& word : command)
        argv.push_back(const_cast<char*>(word.c_str()));
    argv.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, "/dev/null", O_WRONLY, 0);
    const auto start = std::chrono::steady_clock::now();
    pid_t pid = 0;
    int status = -1;
    if (posix_spawnp(&pid, argv[0], &actions, nullptr, argv.data(), environ) == 0)
        waitpid(pid, &status, 0);
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    posix_spawn_file_actions_destroy(&actions);
    return status == 0 ? seconds : -1;
}

double Median(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

std::vector<std::string> MagickAnnotate(std::vector<std::string> command)
{
    for (std::string word : {"-density", "96", "-font", VELQUA_FONT_FILE, "-pointsize", "550",
                             "-fill", "black", "-gravity", "center", "-annotate", "+0+0"})
        command.push_back(word);
    command.push_back(kText);
    command.push_back("/tmp/velqua-bench-magick.png");
    return command;
}

void Paired(benchmark::State& state, const std::vector<std::string>& ours,
            const std::vector<std::string>& theirs, const char* oursName = "ours_ms",
            const char* theirsName = "magick_ms")
{
    std::vector<double> ourTimes, theirTimes, ratios;
    for (auto _ : state) {
        const double a = SecondsToRun(ours);
        const double b = SecondsToRun(theirs);
        if (a < 0 || b < 0) {
            state.SkipWithError("a command failed");
            return;
        }
        ourTimes.push_back(a);
        theirTimes.push_back(b);
        ratios.push_back(a / b);
        state.SetIterationTime(a);
    }
    state.counters[oursName] = Median(ourTimes) * 1000;
    state.counters[theirsName] = Median(theirTimes) * 1000;
    state.counters["ratio"] = Median(ratios);
}

void BM_WholeJobTransparentPng(benchmark::State& state)
{
    Paired(state,
           {VELQUA_SIGN_PATH, "--text", kText, "--color", "3", "--size", "large", "--output",
            "/tmp/velqua-bench-ours.png"},
           MagickAnnotate({"convert", "-size", "5000x2500", "xc:none"}));
}
BENCHMARK(BM_WholeJobTransparentPng)->Iterations(7)->UseManualTime()->Unit(benchmark::kMillisecond);

void BM_WholeJobClassicPng(benchmark::State& state)
{
    Paired(state,
           {VELQUA_SIGN_PATH, "--text", kText, "--color", "0", "--size", "large", "--output",
            "/tmp/velqua-bench-ours.png"},
           MagickAnnotate({"convert", VELQUA_CLASSIC_PICTURE, "-resize", "5000x2500!"}));
}
BENCHMARK(BM_WholeJobClassicPng)->Iterations(3)->UseManualTime()->Unit(benchmark::kMillisecond);

// The vector files of the medium transparent design against our own PNG of it.
std::vector<std::string> MediumTransparent(const std::string& output)
{
    return {VELQUA_SIGN_PATH, "--text", kText,      "--color", "3",
            "--size",         "medium", "--output", output};
}

void BM_WholeJobSvgAgainstPng(benchmark::State& state)
{
    Paired(state, MediumTransparent("/tmp/velqua-bench-ours.svg"),
           MediumTransparent("/tmp/velqua-bench-ours.png"), "svg_ms", "png_ms");
}
BENCHMARK(BM_WholeJobSvgAgainstPng)->Iterations(11)->UseManualTime()->Unit(benchmark::kMillisecond);

void BM_WholeJobPdfAgainstPng(benchmark::State& state)
{
    Paired(state, MediumTransparent("/tmp/velqua-bench-ours.pdf"),
           MediumTransparent("/tmp/velqua-bench-ours.png"), "pdf_ms", "png_ms");
}
BENCHMARK(BM_WholeJobPdfAgainstPng)->Iterations(11)->UseManualTime()->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
